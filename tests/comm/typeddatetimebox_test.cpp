// Time and date fields keep what is typed or refuse it with a word.
#include "comm/TypedDateTimeBox.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A shown, active dialog holding the box under test and a second button that can take focus from
// it. Leaving the box is what commits the typed text.
struct Form {
    QDialog dialog;
    TypedDateTimeBox *box;
    QPushButton *other = new QPushButton(QStringLiteral("OK"), &dialog);
    // The caption is set so refusal messages can be checked for it. The constructor fails the test
    // if the window never becomes active, because the focus changes the tests rely on need an
    // active window.
    Form(QMetaType::Type kind, const QString &format, const QDateTime &value)
        : box(new TypedDateTimeBox(kind, &dialog))
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(box);
        l->addWidget(other);
        box->setDisplayFormat(format);
        box->setDateTime(value);
        box->setFieldCaption(QStringLiteral("Čas"));
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
    }
    QLineEdit *edit() const { return box->findChild<QLineEdit *>(); }
    // Replaces the whole edit text: after selectAll, typing overwrites the selection, and for an
    // empty string Delete clears it.
    void type(const QString &text)
    {
        box->setFocus();
        edit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit(), Qt::Key_Delete);
        QTest::keyClicks(edit(), text);
    }
};

} // namespace

TEST(TypedDateTimeBox, TypedTextIsKeptOrRefusedOnLeaving)
{
    const QDateTime start(QDate(2025, 5, 13), QTime(6, 30));
    struct Case {
        QMetaType::Type kind;
        const char *format, *typed;
        bool taken;
        QDateTime after;
        const char *words;
    };
    // Each case types into a fresh box starting at 6:30 on 13 May 2025. A refused case must show
    // one message containing words and put the edit back to the start value in the case's format.
    const Case cases[] = {
        {QMetaType::QTime, "HH:mm", "99:99", false, start, "„Čas“ přijímá čas od 00:00 do 23:59"},
        {QMetaType::QTime, "HH:mm", "07:05", true, QDateTime(start.date(), QTime(7, 5)), nullptr},
        {QMetaType::QTime, "HH:mm", "7:5", true, QDateTime(start.date(), QTime(7, 5)), nullptr},
        {QMetaType::QTime, "HH:mm", "23:59", true, QDateTime(start.date(), QTime(23, 59)), nullptr},
        {QMetaType::QTime, "HH:mm", "1230", false, start, "'1230'"},
        {QMetaType::QTime, "HH:mm", "abc", false, start, "'abc'"},
        {QMetaType::QTime, "HH:mm", "", false, start, "od 00:00 do 23:59"},
        {QMetaType::QTime, "HH:mm:ss", "12:00:60", false, start, "od 00:00:00 do 23:59:59"},
        {QMetaType::QDate, "dd.MM.yyyy", "01.01.2026", true, QDateTime(QDate(2026, 1, 1), start.time()), nullptr},
        {QMetaType::QDate, "dd.MM.yyyy", "1.1.2026", true, QDateTime(QDate(2026, 1, 1), start.time()), nullptr},
        {QMetaType::QDate, "dd.MM.yyyy", "31.02.2026", false, start, "přijímá datum od"},
        {QMetaType::QDateTime, "dd.MM.yyyy HH:mm", "2.3.2026 8:15", true, QDateTime(QDate(2026, 3, 2), QTime(8, 15)), nullptr},
    };
    for (const Case &c : cases) {
        // The prompter is shared across forms, so its record of shown messages is cleared for each
        // case.
        DefaultTestPrompter().clear();
        Form f(c.kind, QLatin1String(c.format), start);
        f.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.box->dateTime(), start) << c.typed;   // nothing taken while typing
        f.other->setFocus();
        QApplication::processEvents();
        const QDateTime after = f.box->dateTime();
        // For a time-only box only the time part is compared.
        if (c.kind == QMetaType::QTime) {
            EXPECT_EQ(after.time(), c.after.time()) << c.typed;
        } else {
            EXPECT_EQ(after, c.after) << c.typed;
        }
        if (c.taken) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << c.typed;
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QString::fromUtf8(c.words)))
                << c.typed << " -> " << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(f.edit()->text(), start.toString(QLatin1String(c.format))) << c.typed;
        }
    }
}

TEST(TypedDateTimeBox, EnterCommitAllAndPassingThrough)
{
    DefaultTestPrompter().clear();
    Form f(QMetaType::QTime, QStringLiteral("HH:mm"), QDateTime(QDate(2025, 5, 13), QTime(6, 30)));
    f.type(QStringLiteral("99:99"));
    // Return commits just as leaving the field does: the invalid text is refused with one message
    // and the time stays 6:30.
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.box->time(), QTime(6, 30));
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    f.type(QStringLiteral("25:00"));
    // commitAll checks the boxes inside the dialog and returns false while typed text is refused.
    EXPECT_FALSE(TypedDateTimeBox::commitAll(&f.dialog));
    f.type(QStringLiteral("8:45"));
    EXPECT_TRUE(TypedDateTimeBox::commitAll(&f.dialog));
    EXPECT_EQ(f.box->time(), QTime(8, 45));
    DefaultTestPrompter().clear();
    // Passing focus through the box without typing commits nothing new and shows no message.
    f.box->setFocus();
    f.other->setFocus();
    EXPECT_TRUE(TypedDateTimeBox::commitAll(&f.dialog));
    EXPECT_EQ(f.box->time(), QTime(8, 45));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}
