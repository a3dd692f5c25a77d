// Whole-number fields keep what is typed or refuse it with a word.
#include "widgets/WholeNumberBox.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds a shown dialog with the box and a button, sets the range and then the value, and leaves
// the focus in the box, so each test starts typing into a focused field; the button is where focus
// goes when the field must be left.
struct Form {
    QDialog dialog;
    WholeNumberBox *box = new WholeNumberBox(&dialog);
    QPushButton *other = new QPushButton(QStringLiteral("OK"), &dialog);
    Form(int lo, int hi, int value)
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(box);
        l->addWidget(other);
        box->setRange(lo, hi);
        box->setValue(value);
        // The refusal tests look for this caption in the prompt's text.
        box->setFieldCaption(QStringLiteral("Počet minut"));
        dialog.show();
        box->setFocus();
        QApplication::processEvents();
    }
    QLineEdit *edit() const { return box->findChild<QLineEdit *>(); }
    void type(const char *text)
    {
        // Selecting everything first makes the typed keys replace the current text instead of
        // adding to it.
        edit()->selectAll();
        QTest::keyClicks(edit(), QString::fromUtf8(text));
    }
};

} // namespace

TEST(WholeNumberBox, TypedTextIsKeptOrRefusedOnLeaving)
{
    // Example: {1, 10, 3, "11"} is above 10, so it is refused and the value stays 3; {1, 60, 5, "
    // 7 "} is taken as 7 despite the blanks; "2,5", "abc" and "0" in 1..60 are refused.
    struct Case { int lo, hi, before; const char *typed; bool taken; int after; };
    const Case cases[] = {
        {1, 60, 5, "99", false, 5}, {1, 60, 5, "60", true, 60}, {1, 10, 3, "11", false, 3},
        {1, 31, 1, "2,5", false, 1}, {0, 100, 10, "1,5", false, 10}, {1, 60, 5, "abc", false, 5},
        {1, 60, 5, "0", false, 5}, {-5, 5, 0, "-5", true, -5}, {1, 60, 5, " 7 ", true, 7},
    };
    for (const Case &c : cases) {
        // A fresh prompter record and a fresh form per case keep the prompt counts to that case
        // alone.
        DefaultTestPrompter().clear();
        Form f(c.lo, c.hi, c.before);
        f.type(c.typed);
        // Shown as typed while the field has the focus: no keystroke is dropped.
        EXPECT_EQ(f.edit()->text(), QString::fromUtf8(c.typed)) << c.typed;
        f.other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.box->value(), c.after) << c.typed;
        // A refused text stays as typed.
        EXPECT_EQ(f.box->text(), c.taken ? QString::number(c.after) : QString::fromUtf8(c.typed)) << c.typed;
        if (c.taken) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << c.typed;
        } else {
            // ASSERT ends this case before lastText is read when not exactly one prompt was
            // recorded.
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << c.typed;
            const QString text = DefaultTestPrompter().lastText();
            EXPECT_TRUE(text.contains(QStringLiteral("Počet minut"))) << text.toStdString();
            // The refusal names the range, e.g. "od 1 do 60" for the range 1..60.
            EXPECT_TRUE(text.contains(QStringLiteral("od %1 do %2").arg(c.lo).arg(c.hi))) << text.toStdString();
        }
    }
}

TEST(WholeNumberBox, EnterAndCommitAllRefuseTheSameWay)
{
    DefaultTestPrompter().clear();
    Form f(1, 10, 3);
    f.type("11");
    // Return refuses like leaving does: the value stays 3 and exactly one prompt is recorded.
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.box->value(), 3);
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);

    f.type("12");
    // commitAll returns false while a field holds refused text and leaves its value; after "9" it
    // returns true and the value is taken.
    EXPECT_FALSE(TypedField::commitAll(&f.dialog));
    EXPECT_EQ(f.box->value(), 3);
    f.type("9");
    EXPECT_TRUE(TypedField::commitAll(&f.dialog));
    EXPECT_EQ(f.box->value(), 9);
    // Passing through without typing changes nothing and says nothing.
    DefaultTestPrompter().clear();
    f.box->setFocus();
    f.other->setFocus();
    EXPECT_TRUE(TypedField::commitAll(&f.dialog));
    EXPECT_EQ(f.box->value(), 9);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

// A right-click menu opened over typed text neither takes nor refuses it; leaving the field does.
TEST(WholeNumberBox, ContextMenuKeepsTheTypedText)
{
    DefaultTestPrompter().clear();
    Form f(1, 60, 5);
    f.dialog.activateWindow();
    // The case stops here if the dialog never becomes active, since the focus and popup checks
    // below need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dialog));
    f.box->setFocus();
    f.type("99");
    bool menuShown = false;
    // After 50 ms the active popup, if any, is closed so a blocking menu returns from sendEvent;
    // menuShown records that one was open.
    QTimer::singleShot(50, [&menuShown] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), f.box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f.box, &menu);
    QApplication::processEvents();
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(f.edit()->text(), QStringLiteral("99"));
    // The menu neither took nor refused "99": the value is still 5 and no prompt was shown; only
    // the focus change below refuses it.
    EXPECT_EQ(f.box->value(), 5);
    f.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.box->value(), 5);
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("od 1 do 60")));
}
