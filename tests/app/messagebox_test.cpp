#include "app/MessageBoxPrompter.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdlib>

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

// A message or dialog raised while a progress window (always on top) is shown stays on top as
// well, so it opens in front of it; without one nothing changes.
TEST(MessageBoxPrompterTest, ShownInFrontOfAProgressWindow)
{
    MessageBoxPrompter boxes;
    SetPrompter(&boxes);
    QDialog progress(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    QObject scope;
    QList<bool> onTop;
    auto answer = [&onTop, &scope] {
        QTimer::singleShot(0, &scope, [&onTop] {
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            onTop << bool(w->windowFlags() & Qt::WindowStaysOnTopHint);
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->defaultButton()->click();
            else if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
    };
    QDialog dialog;
    for (bool shown : {false, true}) {
        progress.setVisible(shown);
        answer();
        Prompts().message(PromptKind::Error, QString(), QStringLiteral("e"), PbOk);
        answer();
        Prompts().execDialog(dialog);
    }
    SetPrompter(nullptr);
    EXPECT_EQ(onTop, (QList<bool>{false, false, true, true}));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);   // its own flags back
}

// A message raised by a window that is not shown (the communication object while the splash
// window is up) stands centred over the window on top, not over the hidden window's place.
TEST(MessageBoxPrompterTest, AMessageOfAHiddenWindowStandsOverTheWindowOnTop)
{
    MessageBoxPrompter boxes;
    SetPrompter(&boxes);
    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setGeometry(300, 250, 400, 260);
    splash.show();
    QDialog hidden;
    hidden.setGeometry(0, 0, 80, 60);
    QObject scope;
    QPoint boxCentre, splashCentre = splash.frameGeometry().center();
    QTimer::singleShot(0, &scope, [&boxCentre] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxCentre = box->frameGeometry().center();
        box->defaultButton()->click();
    });
    Prompts().message(PromptKind::Error, QString(), QStringLiteral("Nelze se připojit."), PbOk, &hidden);
    SetPrompter(nullptr);
    // Within what the toolkit allows for a window frame.
    EXPECT_LE(std::abs(boxCentre.x() - splashCentre.x()), 20) << boxCentre.x() << " " << splashCentre.x();
    EXPECT_LE(std::abs(boxCentre.y() - splashCentre.y()), 50) << boxCentre.y() << " " << splashCentre.y();
}

// A notice of a window that is not shown (the communication object saying at start-up that the
// unit cannot be reached) stands in the middle of the screen, where the main window comes, not
// over the place the hidden window would have.
TEST(MessageBoxPrompterTest, ANoticeOfAHiddenWindowStandsInTheMiddleOfTheScreen)
{
    MessageBoxPrompter boxes;
    SetPrompter(&boxes);
    QDialog hidden;
    hidden.setGeometry(0, 0, 80, 60);
    const QString text = QStringLiteral("Nelze se připojit k 127.0.0.1:1: spojení bylo odmítnuto.");
    Prompts().notice(PromptKind::Error, QString(), text, &hidden);
    SetPrompter(nullptr);
    QMessageBox *notice = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == text)
            notice = box;
    ASSERT_NE(notice, nullptr);
    const QPointer<QMessageBox> alive(notice);
    const QPoint centre = notice->frameGeometry().center();
    const QPoint middle = notice->screen()->availableGeometry().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 20) << centre.x() << " " << middle.x();
    EXPECT_LE(std::abs(centre.y() - middle.y()), 50) << centre.y() << " " << middle.y();
    notice->defaultButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
}

// A notice stays in front of the program's windows until it is answered: on top of them, and a
// modal dialog opened after it (a download's "Uložit jako", a question) takes it over while it is
// shown, so that it neither covers the notice nor keeps its button from being clicked; the window
// it stood over before takes it back when that dialog hides, also when that dialog is released.
TEST(MessageBoxPrompterTest, ANoticeStaysInFrontUntilItIsAnswered)
{
    MessageBoxPrompter boxes;
    SetPrompter(&boxes);
    QWidget main;
    main.show();
    Prompts().notice(PromptKind::Warning, QString(), QStringLiteral("Program je již spuštěn!"), &main);
    SetPrompter(nullptr);
    QMessageBox *notice = main.findChild<QMessageBox *>();
    ASSERT_NE(notice, nullptr);
    const QPointer<QMessageBox> alive(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    {
        QDialog later(&main);
        later.setWindowModality(Qt::ApplicationModal);
        // Taken over while the dialog is shown, before it blocks the other windows.
        later.show();
        ASSERT_TRUE(alive);
        EXPECT_EQ(notice->parentWidget(), &later);
        EXPECT_TRUE(notice->isVisible());
        later.hide();
        ASSERT_TRUE(alive);
        EXPECT_EQ(notice->parentWidget(), &main);
        // Shown again, it takes the notice again.
        later.show();
        EXPECT_EQ(notice->parentWidget(), &later);
    }   // released while shown: hidden first
    ASSERT_TRUE(alive);
    EXPECT_EQ(notice->parentWidget(), &main);
    EXPECT_TRUE(notice->isVisible());
    notice->defaultButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

// A notice that came up over a dialog of the preview (the print range) goes over the preview when
// that dialog hides, not to no window at all: an ownerless notice would be blocked by the modal
// preview and fall behind it. A file dialog opened over it and cancelled gives it back to the
// preview again, still on top and shown.
TEST(MessageBoxPrompterTest, ANoticeOverADialogOfThePreviewStaysOverThePreview)
{
    MessageBoxPrompter boxes;
    QWidget main;
    main.show();
    QDialog preview(&main);
    preview.setWindowModality(Qt::ApplicationModal);
    preview.show();
    QDialog range(&preview);
    range.setWindowModality(Qt::ApplicationModal);
    range.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &range);
    SetPrompter(&boxes);
    Prompts().notice(PromptKind::Warning, QString(), QStringLiteral("Program je již spuštěn!"), &range);
    SetPrompter(nullptr);
    QMessageBox *notice = range.findChild<QMessageBox *>();
    ASSERT_NE(notice, nullptr);
    const QPointer<QMessageBox> alive(notice);

    range.hide();
    ASSERT_TRUE(alive);
    EXPECT_EQ(notice->parentWidget(), &preview);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    {
        QDialog files(&preview);
        files.setWindowModality(Qt::ApplicationModal);
        files.show();
        EXPECT_EQ(notice->parentWidget(), &files);
        files.reject();
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(notice->parentWidget(), &preview);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    notice->defaultButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}
