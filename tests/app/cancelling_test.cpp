// Every dialog with typed fields closes quietly on Storno, Escape and its close button with a
// refused text in a field; Tab refuses the text, which stays as typed with the focus on the field,
// and Enter refuses it again.
#include "app/Options.h"
#include "commwin/LinkDialogs.h"
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedField.h"
#include "widgets/TypedLineEdit.h"
#include "graph/XyGraph.h"
#include "print/GoPage.h"
#include "print/SetMargins.h"
#include "tests/support/ScriptedPrompter.h"
#include "unitconfig/ZarukaUpres.h"
#include "views/XyEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a case opens. The field is the widget under test, and keep holds the object the dialog
// edits, such as the graph, so that it lives as long as the dialog.
struct Opened {
    std::shared_ptr<QDialog> dialog;
    QWidget *field = nullptr;
    std::shared_ptr<void> keep;   // what the dialog works on
};

struct DialogCase {
    const char *name;
    // A text the field refuses, which triggers its validation prompt.
    const char *refused;
    std::function<Opened()> open;
};

// A field is either a QLineEdit itself or a composite widget, such as a spin box or a date-time
// edit, whose first child QLineEdit holds the text.
QLineEdit *EditorOf(QWidget *field)
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        return e;
    return field->findChild<QLineEdit *>();
}

// Returns the first visible button that IsCancelButton accepts, or nullptr when there is none; the
// Storno way asserts that one exists.
QAbstractButton *CancelButtonOf(QDialog &dialog)
{
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        if (IsCancelButton(b) && b->isVisible())
            return b;
    return nullptr;
}

// Static so that the returned reference outlives the call. The fields are reset on each call, so
// every case starts from an enabled daily schedule at 0.25 of a day, which is 06:00.
AutoReadSettings &DailySchedule()
{
    static AutoReadSettings s;
    s.Enabled = true;
    s.OnceDaily = true;
    s.Time = 0.25;
    return s;
}

const DialogCase Dialogs[] = {
    {"options: download time", "99:99",
     [] {
         auto d = std::make_shared<TfMoznosti>(nullptr, DailySchedule());
         // Switches to the tab that holds the field, because Show requires the field to be
         // visible.
         d->PageControl1->setCurrentIndex(1);
         return Opened{d, d->DateTimePicker1, nullptr};
     }},
    {"graph design: axis minimum", "abc",
     [] {
         auto graph = std::make_shared<TxyGraph>();
         auto d = std::make_shared<TxyEdit>();
         d->SetGraph(graph.get());
         d->PageControl1->setCurrentIndex(2);
         return Opened{d, d->Edit4, graph};
     }},
    {"go to page", "abc", [] {
         auto d = std::make_shared<TGoPageForm>();
         return Opened{d, d->PageNum, nullptr};
     }},
    {"RS485 address", "abc", [] {
         auto d = std::make_shared<TfAdr485>();
         return Opened{d, d->SpinEdit1, nullptr};
     }},
    {"range top", "abc", [] {
         auto d = std::make_shared<TfZarukaUpres>();
         d->AskRangeTop(1);
         return Opened{d, d->seMez, nullptr};
     }},
};

struct Way {
    const char *name;
    std::function<void(QDialog &)> leave;
};

// The three ways of leaving a dialog without accepting it, each tried with a refused text still in
// the field.
const Way Cancelling[] = {
    {"Storno", [](QDialog &d) {
         QAbstractButton *cancel = CancelButtonOf(d);
         ASSERT_TRUE(cancel);
         QTest::mouseClick(cancel, Qt::LeftButton);
     }},
    {"Escape", [](QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    {"close button", [](QDialog &d) { d.close(); }},
};

// Tab focus reason plus select-all make the typed keys replace the field's whole text, as a user
// tabbing in would see.
void TypeOver(QWidget *field, const char *text)
{
    field->setFocus(Qt::TabFocusReason);
    EditorOf(field)->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
}

Opened Show(const DialogCase &c)
{
    Opened o = c.open();
    o.dialog->show();
    o.dialog->activateWindow();
    // The window must be active for QTest key clicks sent to the focus widget to reach the field.
    EXPECT_TRUE(QTest::qWaitForWindowActive(o.dialog.get()));
    EXPECT_TRUE(o.field->isVisible() && o.field->isEnabled());
    return o;
}

} // namespace

TEST(CancellingDialogs, ARefusedTextNeverHoldsStornoEscapeOrTheCloseButton)
{
    for (const DialogCase &c : Dialogs) {
        for (const Way &way : Cancelling) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            DefaultTestPrompter().clear();
            Opened o = Show(c);
            const QString before = EditorOf(o.field)->text();
            QSignalSpy finished(o.dialog.get(), &QDialog::finished);
            TypeOver(o.field, c.refused);
            way.leave(*o.dialog);
            // Lets queued close, focus and finished handling run before the checks.
            QApplication::processEvents();
            // No validation prompt may appear; on failure, the text of the last prompt is printed.
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_FALSE(o.dialog->isVisible());
            ASSERT_EQ(finished.count(), 1);
            EXPECT_NE(finished.first().first().toInt(), int(QDialog::Accepted));
            // Cancelling leaves the field's text as it was before the refused text was typed.
            EXPECT_EQ(EditorOf(o.field)->text(), before);
        }
    }
}

// Tab must show exactly one prompt that quotes the typed text. The field keeps the focus with that
// text still there and fully selected, ready to be typed over.
TEST(CancellingDialogs, TabRefusesTheTextAndTheFieldKeepsTheFocus)
{
    for (const DialogCase &c : Dialogs) {
        SCOPED_TRACE(c.name);
        DefaultTestPrompter().clear();
        Opened o = Show(c);
        const QString typed = QString::fromUtf8(c.refused);
        TypeOver(o.field, c.refused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
        EXPECT_TRUE(DefaultTestPrompter().lastText().contains(typed));
        EXPECT_TRUE(o.field->hasFocus());
        EXPECT_EQ(EditorOf(o.field)->text(), typed);
        EXPECT_EQ(EditorOf(o.field)->selectedText(), typed);
        EXPECT_TRUE(o.dialog->isVisible());
        // Enter (the dialog's default button) refuses it again and leaves the dialog open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(DefaultTestPrompter().shown.size(), 2);
        EXPECT_TRUE(o.dialog->isVisible());
        EXPECT_EQ(EditorOf(o.field)->text(), typed);
        // Closes the dialog so that the next case starts with no window open.
        o.dialog->reject();
    }
}
