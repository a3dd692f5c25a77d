// How the typed fields are left, for every kind through the one interface: cancelling drops a
// typed text quietly; moving on refuses it, the text staying as typed and selected with the focus
// on the field, and OK or Enter refuse it again.
#include "widgets/LineEditField.h"
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedField.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "core/TypedNumber.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A plain edit made a field by its owner (as a table binder does): a number from 0 to 100.
class PercentField : public LineEditField {
public:
    explicit PercentField(QLineEdit *edit) : LineEditField(edit, QStringLiteral("Zaplnění")) { showValue(); }
    bool pending() const override { return !SameTypedNumber(editor()->text(), TypedDecimalText(value)); }
    QString shownText() const override { return TypedDecimalText(value); }
    bool take(QString *refusal) override
    {
        const std::optional<double> v = TakeTypedDecimal(editor()->text(), caption(), 0, 100, false, refusal);
        if (!v)
            return false;
        value = *v;
        showValue();
        return true;
    }
    void showValue() override { editor()->setText(TypedDecimalText(value)); }
    double value = 30;
};

// Every kind of field, each with a text it refuses, the text of its value and its value as text.
struct FieldKind {
    const char *name;
    std::function<TypedField *(QWidget *)> make;
    const char *refused;
    const char *valueText;
    std::function<QString(TypedField *)> value;
    const char *valid;         // a text it takes, and its value as text
    const char *validValue;
    const char *sameAsShown;   // the value's text written otherwise
};

const FieldKind Kinds[] = {
    {"WholeNumberBox",
     [](QWidget *parent) {
         auto *b = new WholeNumberBox(parent);
         b->setRange(0, 4);
         b->setValue(2);
         b->setFieldCaption(QStringLiteral("Počet desetinných míst"));
         return b;
     },
     "7", "2", [](TypedField *f) { return QString::number(static_cast<WholeNumberBox *>(f)->value()); }, "3", "3",
     "02"},
    {"TypedLineEdit",
     [](QWidget *parent) {
         auto *e = new TypedLineEdit(parent);
         e->setFieldCaption(QStringLiteral("Alarm"));
         e->setValue(30);
         return e;
     },
     "3,4028235e+39x", "30", [](TypedField *f) { return QString::number(static_cast<TypedLineEdit *>(f)->value()); },
     "77,5", "77.5", "30,000"},
    {"TypedDateTimeEdit (time)",
     [](QWidget *parent) {
         auto *e = new TypedDateTimeEdit(parent);
         e->setDisplayFormat(QStringLiteral("HH:mm"));
         e->setTime(QTime(6, 30));
         e->setFieldCaption(QStringLiteral("Čas automatického stahování"));
         return e;
     },
     "99:99", "06:30",
     [](TypedField *f) { return static_cast<TypedDateTimeEdit *>(f)->time().toString(QStringLiteral("HH:mm")); },
     "07:45", "07:45", "6:30"},
    {"TypedDateTimeEdit (date with a range)",
     [](QWidget *parent) {
         auto *e = new TypedDateTimeEdit(parent);
         e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
         e->setDateRange(QDate(2000, 1, 1), QDate(2069, 12, 31));
         e->setDate(QDate(2026, 12, 13));
         e->setFieldCaption(QStringLiteral("Datum"));
         return e;
     },
     "1.1.2077", "13.12.2026",
     [](TypedField *f) { return static_cast<TypedDateTimeEdit *>(f)->date().toString(QStringLiteral("dd.MM.yyyy")); },
     "1.1.2030", "01.01.2030", "13.12.2026 "},
    {"a plain edit made a field",
     [](QWidget *parent) { return new PercentField(new QLineEdit(parent)); }, "101", "30",
     [](TypedField *f) { return TypedDecimalText(static_cast<PercentField *>(f)->value); }, "55", "55", "30,0"},
};

// A dialog with the field, a second field after it, an OK button that commits every field and
// Storno.
struct Form {
    QDialog dialog;
    TypedField *field;
    QLineEdit *next = new QLineEdit(&dialog);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QPushButton *storno = new QPushButton(QStringLiteral("Storno"), &dialog);
    explicit Form(const FieldKind &kind) : field(kind.make(&dialog))
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(field->widget());
        l->addWidget(next);
        l->addWidget(ok);
        l->addWidget(storno);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            if (TypedField::commitAll(&dialog))
                dialog.accept();
        });
        QObject::connect(storno, &QPushButton::clicked, &dialog, &QDialog::reject);
        MarkCancelButton(storno);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->widget()->setFocus(Qt::TabFocusReason);
    }
    QLineEdit *editor() const { return field->editor(); }
    void type(const char *text)
    {
        editor()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        ASSERT_EQ(editor()->text(), QString::fromUtf8(text));
    }
};

} // namespace

TEST(FieldLeaving, CancellingDropsTheTypedTextQuietly)
{
    struct Way {
        const char *name;
        std::function<void(Form &)> leave;
    };
    const Way ways[] = {
        {"Storno clicked", [](Form &f) { QTest::mouseClick(f.storno, Qt::LeftButton); }},
        {"Escape", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the close button", [](Form &f) { f.dialog.close(); }},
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
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.valueText));
            EXPECT_FALSE(f.dialog.isVisible());
            ASSERT_EQ(finished.count(), 1);
            EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
        }
    }
}

TEST(FieldLeaving, ARefusedTextStaysAsTypedUntilCancelled)
{
    struct Way {
        const char *name;
        std::function<void(Form &)> leave;
    };
    const Way ways[] = {
        {"Tab", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"a click on the next field", [](Form &f) { QTest::mouseClick(f.next, Qt::LeftButton); }},
        {"a click on OK", [](Form &f) { QTest::mouseClick(f.ok, Qt::LeftButton); }},
        {"Tab onto Storno", [](Form &f) { f.storno->setFocus(Qt::TabFocusReason); }},
        {"Enter", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"OK by its shortcut", [](Form &f) { f.ok->click(); }},
    };
    const auto refusedOnce = [](const FieldKind &kind) {
        EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
        EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("'%1'").arg(QString::fromUtf8(kind.refused))))
            << DefaultTestPrompter().lastText().toStdString();
        DefaultTestPrompter().clear();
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
            refusedOnce(kind);
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            // The text stays as typed, selected to be typed over, the focus on the field.
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == f.field->widget()) << (focus ? focus->metaObject()->className() : "none");
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.refused));
            EXPECT_EQ(f.editor()->selectedText(), f.editor()->text());
            EXPECT_TRUE(f.field->pending());
            EXPECT_TRUE(f.dialog.isVisible());
            EXPECT_EQ(finished.count(), 0);
            // OK and Enter refuse it again, Tab too; the value never changes.
            QTest::mouseClick(f.ok, Qt::LeftButton);
            refusedOnce(kind);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            refusedOnce(kind);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            refusedOnce(kind);
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.refused));
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            EXPECT_EQ(finished.count(), 0);
            // Storno still closes the dialog with one click, quietly, and drops the text.
            QTest::mouseClick(f.storno, Qt::LeftButton);
            EXPECT_FALSE(f.dialog.isVisible());
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.valueText));
            ASSERT_EQ(finished.count(), 1);
            EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
        }
    }
}

// After a refusal, Escape and the close button still drop the text quietly.
TEST(FieldLeaving, ARefusedTextIsDroppedByCancelling)
{
    const struct {
        const char *name;
        std::function<void(Form &)> leave;
    } ways[] = {
        {"Escape", [](Form &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the close button", [](Form &f) { f.dialog.close(); }},
    };
    for (const FieldKind &kind : Kinds) {
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            DefaultTestPrompter().clear();
            Form f(kind);
            f.type(kind.refused);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            DefaultTestPrompter().clear();
            way.leave(f);
            QApplication::processEvents();
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.valueText));
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            EXPECT_FALSE(f.dialog.isVisible());
        }
    }
}

// Another application taking the focus and giving it back leaves a typed text as it was, valid or
// not, and says nothing; OK then takes the valid one and refuses the other.
TEST(FieldLeaving, LeavingTheApplicationKeepsTheTypedText)
{
    QWidget elsewhere;   // stands for another application's window
    for (const FieldKind &kind : Kinds) {
        for (const bool valid : {true, false}) {
            const char *typed = valid ? kind.valid : kind.refused;
            SCOPED_TRACE(std::string(kind.name) + ", " + typed);
            DefaultTestPrompter().clear();
            Form f(kind);
            QSignalSpy finished(&f.dialog, &QDialog::finished);
            f.type(typed);
            elsewhere.show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            QApplication::processEvents();
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(typed));
            elsewhere.hide();
            f.dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dialog));
            QApplication::processEvents();
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(typed));
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
            QTest::mouseClick(f.ok, Qt::LeftButton);
            if (valid) {
                EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
                EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.validValue));
                ASSERT_EQ(finished.count(), 1);
                EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));
            } else {
                EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
                EXPECT_EQ(f.editor()->text(), QString::fromUtf8(typed));
                EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
                EXPECT_EQ(finished.count(), 0);
            }
        }
    }
}

// The value the field was shown with is no change, however it is typed: passing through, or typing
// it again, in its own form or another, takes nothing and says nothing; the field shows its own
// text again.
TEST(FieldLeaving, TheShownValueIsNoChange)
{
    for (const FieldKind &kind : Kinds) {
        for (const char *typed : {kind.valueText, kind.sameAsShown}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + typed);
            DefaultTestPrompter().clear();
            Form f(kind);
            f.type(typed);
            EXPECT_FALSE(f.field->pending());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(f.next->hasFocus());
            EXPECT_EQ(f.editor()->text(), QString::fromUtf8(kind.valueText));
            EXPECT_TRUE(TypedField::commitAll(&f.dialog));
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
            EXPECT_EQ(kind.value(f.field), QString::fromUtf8(kind.valueText));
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
        kind.make = [](QWidget *parent) -> TypedField * {
            auto *b = new WholeNumberBox(parent);
            b->setRange(1, 60);
            b->setValue(60);
            b->setFieldCaption(QStringLiteral("Počet minut"));
            return b;
        };
        Form f(kind);
        auto *box = static_cast<WholeNumberBox *>(f.field->widget());
        f.type(c.typed);
        QTest::keyClick(box, Qt::Key(c.key));
        EXPECT_EQ(box->value(), c.after);
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.refused ? 1 : 0);
        EXPECT_TRUE(box->hasFocus());
    }
}

// A text refused while its page is turned away from (a tab takes no focus): the page comes back with
// the field, its text selected; OK then refuses it again. (A spin box drops a typed text as its page
// is hidden: it has none left to refuse.)
TEST(FieldLeaving, ARefusalTurnsBackToThePageOfItsField)
{
    for (const FieldKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        DefaultTestPrompter().clear();
        QDialog dialog;
        auto *tabs = new QTabWidget(&dialog);
        auto *first = new QWidget;
        auto *second = new QWidget;
        tabs->addTab(first, QStringLiteral("Obecné"));
        tabs->addTab(second, QStringLiteral("Osa X"));
        TypedField *field = kind.make(first);
        (new QVBoxLayout(first))->addWidget(field->widget());
        (new QVBoxLayout(&dialog))->addWidget(tabs);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->widget()->setFocus(Qt::TabFocusReason);
        field->editor()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(kind.refused));
        tabs->setCurrentWidget(second);
        QApplication::processEvents();
        if (!field->pending())
            continue;   // dropped as its page was hidden
        EXPECT_FALSE(TypedField::commitAll(&dialog));
        QApplication::processEvents();
        EXPECT_GE(DefaultTestPrompter().shown.size(), 1);
        EXPECT_EQ(tabs->currentWidget(), first);
        EXPECT_TRUE(field->widget()->hasFocus());
        EXPECT_EQ(field->editor()->text(), QString::fromUtf8(kind.refused));
        EXPECT_EQ(field->editor()->selectedText(), QString::fromUtf8(kind.refused));
    }
}
