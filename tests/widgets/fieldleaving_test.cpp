// How the typed fields are left: cancelling drops a typed text quietly, moving on refuses it and
// keeps the focus on the field; Tab into a radio group lands on its checked button.
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedFields.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The three kinds of field, each with a text it refuses, the text of its value and a way to
// read the value.
struct FieldKind {
    const char *name;
    std::function<QWidget *(QWidget *)> make;
    const char *refused;
    const char *valueText;
    std::function<QString(QWidget *)> value;
};

QLineEdit *EditorOf(QWidget *field)
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        return e;
    return field->findChild<QLineEdit *>();
}

const FieldKind Kinds[] = {
    {"WholeNumberBox",
     [](QWidget *parent) {
         auto *b = new WholeNumberBox(parent);
         b->setRange(0, 4);
         b->setValue(2);
         b->setFieldCaption(QStringLiteral("Počet desetinných míst"));
         return b;
     },
     "7", "2", [](QWidget *w) { return QString::number(static_cast<WholeNumberBox *>(w)->value()); }},
    {"TypedLineEdit",
     [](QWidget *parent) {
         auto *e = new TypedLineEdit(parent);
         e->setFieldCaption(QStringLiteral("Alarm"));
         e->setValue(30);
         return e;
     },
     "abc", "30", [](QWidget *w) { return QString::number(static_cast<TypedLineEdit *>(w)->value()); }},
    {"TypedDateTimeEdit",
     [](QWidget *parent) {
         auto *e = new TypedDateTimeEdit(parent);
         e->setDisplayFormat(QStringLiteral("HH:mm"));
         e->setTime(QTime(6, 30));
         e->setFieldCaption(QStringLiteral("Čas automatického stahování"));
         return e;
     },
     "99:99", "06:30", [](QWidget *w) { return static_cast<TypedDateTimeEdit *>(w)->time().toString(QStringLiteral("HH:mm")); }},
};

// A dialog with the field, a second field after it, an OK-like button and Storno.
struct Form {
    QDialog dialog;
    QWidget *field;
    QLineEdit *next = new QLineEdit(&dialog);
    QPushButton *apply = new QPushButton(QStringLiteral("Použít"), &dialog);
    QPushButton *storno = new QPushButton(QStringLiteral("Storno"), &dialog);
    explicit Form(const FieldKind &kind) : field(kind.make(&dialog))
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(field);
        l->addWidget(next);
        l->addWidget(apply);
        l->addWidget(storno);
        QObject::connect(storno, &QPushButton::clicked, &dialog, &QDialog::reject);
        MarkCancelButton(storno);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus(Qt::TabFocusReason);
    }
    void type(const char *text)
    {
        EditorOf(field)->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        ASSERT_EQ(EditorOf(field)->text(), QString::fromUtf8(text));
    }
};

} // namespace

TEST(FieldLeaving, CancellingDropsTheTypedTextQuietly)
{
    struct Way {
        const char *name;
        std::function<void(Form &)> leave;
    };
    QWidget elsewhere;   // stands for another application's window
    const Way ways[] = {
        {"Storno clicked", [](Form &f) { QTest::mouseClick(f.storno, Qt::LeftButton); }},
        {"Escape", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the close button", [](Form &f) { f.dialog.close(); }},
        {"another window takes the focus",
         [&elsewhere](Form &) {
             elsewhere.show();
             elsewhere.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
         }},
    };
    for (const FieldKind &kind : Kinds) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            DefaultTestPrompter().clear();
            Form f(kind);
            QSignalSpy finished(&f.dialog, &QDialog::finished);
            f.type(kind.refused);
            way.leave(f);
            QApplication::processEvents();
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            // Nothing typed is kept: the field shows its value.
            EXPECT_EQ(EditorOf(f.field)->text(), QString::fromUtf8(kind.valueText));
            if (&way != &ways[3]) {
                EXPECT_FALSE(f.dialog.isVisible());
                ASSERT_EQ(finished.count(), 1);
                EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
            }
            elsewhere.hide();
        }
    }
}

TEST(FieldLeaving, MovingOnRefusesAndKeepsTheFocusOnTheField)
{
    struct Way {
        const char *name;
        std::function<void(Form &)> leave;
    };
    const Way ways[] = {
        {"Tab", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"a click on the next field", [](Form &f) { QTest::mouseClick(f.next, Qt::LeftButton); }},
        {"a click on a button", [](Form &f) { QTest::mouseClick(f.apply, Qt::LeftButton); }},
        {"Tab onto Storno", [](Form &f) { f.storno->setFocus(Qt::TabFocusReason); }},
        {"Enter", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
    };
    for (const FieldKind &kind : Kinds) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            DefaultTestPrompter().clear();
            Form f(kind);
            QSignalSpy applied(f.apply, &QPushButton::clicked);
            QSignalSpy finished(&f.dialog, &QDialog::finished);
            f.type(kind.refused);
            way.leave(f);
            QApplication::processEvents();
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("'%1'").arg(QString::fromUtf8(kind.refused))))
                << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            // The focus stays on the refused field, its text selected to be typed over.
            EXPECT_TRUE(f.field->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            QLineEdit *editor = EditorOf(f.field);
            EXPECT_EQ(editor->text(), QString::fromUtf8(kind.valueText));
            EXPECT_EQ(editor->selectedText(), editor->text());
            // The click that tried to move on does nothing else.
            EXPECT_EQ(applied.count(), 0);
            EXPECT_TRUE(f.dialog.isVisible());
            EXPECT_EQ(finished.count(), 0);
            // Storno still closes the dialog with one click.
            DefaultTestPrompter().clear();
            f.type(kind.refused);
            QTest::mouseClick(f.storno, Qt::LeftButton);
            EXPECT_FALSE(f.dialog.isVisible());
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
        }
    }
}

// ↑ in a number field at its maximum steps from the typed number (or refuses it), not from the
// value shown before typing.
TEST(FieldLeaving, StepsStartFromTheTypedNumber)
{
    struct Case { int key; const char *typed; int after; bool refused; };
    const Case cases[] = {
        {Qt::Key_Up, "10", 11, false},   {Qt::Key_Down, "10", 9, false}, {Qt::Key_Up, "60", 60, false},
        {Qt::Key_PageUp, "10", 20, false}, {Qt::Key_Up, "99", 60, true},  {Qt::Key_Up, "abc", 60, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        FieldKind kind = Kinds[0];
        kind.make = [](QWidget *parent) {
            auto *b = new WholeNumberBox(parent);
            b->setRange(1, 60);
            b->setValue(60);
            b->setFieldCaption(QStringLiteral("Počet minut"));
            return b;
        };
        Form f(kind);
        auto *box = static_cast<WholeNumberBox *>(f.field);
        f.type(c.typed);
        QTest::keyClick(box, Qt::Key(c.key));
        EXPECT_EQ(box->value(), c.after);
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.refused ? 1 : 0);
        EXPECT_TRUE(box->hasFocus());
    }
}

TEST(RadioTabStops, TabLandsOnTheCheckedButtonOfAGroup)
{
    InstallRadioTabStops();
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "QButtonGroup" : "auto-exclusive");
        QDialog d;
        auto *l = new QVBoxLayout(&d);
        auto *before = new QLineEdit(&d);
        auto *box = new QGroupBox(QStringLiteral("Interval záznamu"), &d);
        auto *bl = new QVBoxLayout(box);
        QRadioButton *r[3];
        auto *group = grouped ? new QButtonGroup(&d) : nullptr;
        for (int i = 0; i < 3; ++i) {
            r[i] = new QRadioButton(QStringLiteral("%1 s").arg(i + 1), box);
            bl->addWidget(r[i]);
            if (group)
                group->addButton(r[i], i);
        }
        auto *after = new QPushButton(QStringLiteral("OK"), &d);
        l->addWidget(before);
        l->addWidget(box);
        l->addWidget(after);
        r[1]->setChecked(true);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_TRUE(r[1]->hasFocus());
        // Space keeps the setting; the next Tab leaves the group.
        QTest::keyClick(r[1], Qt::Key_Space);
        EXPECT_TRUE(r[1]->isChecked());
        QTest::keyClick(r[1], Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab);
        EXPECT_TRUE(r[1]->hasFocus());
        // Checked from the program while the focus is elsewhere: Tab follows.
        before->setFocus();
        r[2]->setChecked(true);
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_TRUE(r[2]->hasFocus());
    }
}
