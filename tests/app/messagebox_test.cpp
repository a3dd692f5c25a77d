#include "app/MessageBoxPrompter.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBoxPrompterTest, DefaultButtonIsNoWhenAsked)
{
    // The real message box: Enter must answer No where a wrong Yes would erase a unit.
    MessageBoxPrompter boxes;
    SetPrompter(&boxes);
    QStringList defaults;
    // The answers die with the test: one left unanswered must not touch this frame later.
    QObject scope;
    auto answer = [&defaults, &scope] {
        QTimer::singleShot(0, &scope, [&defaults] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            defaults << box->defaultButton()->text();
            box->defaultButton()->click();
        });
    };
    answer();
    const int plain = Prompts().message(PromptKind::Confirmation, QString(), QStringLiteral("q"), PbYes | PbNo);
    answer();
    const int guarded =
        Prompts().message(PromptKind::Warning, QString(), QStringLiteral("q"), PbYes | PbNo | PbDefaultNo);
    SetPrompter(nullptr);
    EXPECT_EQ(defaults, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
    EXPECT_EQ(plain, PbYes);
    EXPECT_EQ(guarded, PbNo);
}
