// Date, time and decimal fields keep what is typed as a whole or refuse it with a word.
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "core/Routines.h"
#include "core/TypedDateTime.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A dialog with the field under test and a button to move the focus to.
template <class Field>
struct Form {
    // dialog is declared first, so it exists before the member initializers below create field and
    // other as its children. It then owns them and deletes them.
    QDialog dialog;
    Field *field = new Field(&dialog);
    QPushButton *other = new QPushButton(QStringLiteral("OK"), &dialog);
    Form()
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(field);
        l->addWidget(other);
        // This caption is the name that refusals put in quotes, and the cases below look for it.
        field->setFieldCaption(QStringLiteral("Začátek tisku"));
    }
    void open()
    {
        dialog.show();
        field->setFocus();
        QApplication::processEvents();
    }
    QLineEdit *edit() const
    {
        // if constexpr keeps the direct return for a field that is itself a line edit. For other
        // fields, the first QLineEdit child found is its text part.
        if constexpr (std::is_base_of_v<QLineEdit, Field>)
            return field;
        else
            return field->template findChild<QLineEdit *>();
    }
    // Selects the whole text and types over it, key by key, as the user does.
    void typeOver(const QString &text)
    {
        // Selecting first makes the keys replace the whole value rather than one section of it. An
        // empty text sends no keys, so a Delete press clears the selection instead.
        edit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void leave()
    {
        // Moving the focus to the button and running the event loop lets the field's leaving be
        // handled before the checks read the value.
        other->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

// Each row is typed over a field holding 13.3.2026 10:15:30 UTC, and then the field is left. A row
// gives the display form, the typed text, whether the text is taken and the value expected if it
// is.
TEST(TypedDateTimeEdit, WholeDatesTypedOverTheSelectedField)
{
    const QDate before(2026, 3, 13);
    // words: what the refusal says beyond the typed text, which it always names.
    struct Case { const char *form; const char *typed; bool taken; QDateTime after; const char *words = nullptr; };
    // The time parts default to the start's 10:15:30, so a date-only row keeps the time of day.
    // For example, "15.2.2026" expects at(2026, 2, 15), which is 15.2.2026 10:15:30.
    const auto at = [](int y, int mo, int d, int h = 10, int mi = 15, int s = 30) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // Refused rows carry kept only to fill the struct. What they actually expect is start, which
    // is read back from the field.
    const QDateTime kept = at(2026, 3, 13);
    const Case cases[] = {
        {"dd.MM.yyyy", "01.01.2026", true, at(2026, 1, 1)},
        {"dd.MM.yyyy", "1.1.2026", true, at(2026, 1, 1)},
        {"dd.MM.yyyy", "15.2.2026", true, at(2026, 2, 15)},
        {"dd.MM.yyyy", "13.03.2026", true, kept},
        {"dd.MM.yyyy", "01012026", false, kept},
        {"dd.MM.yyyy", "abc", false, kept, "„Začátek tisku“ přijímá datum."},
        {"dd.MM.yyyy", "", false, kept, "přijímá datum."},
        {"dd.MM.yyyy", "31.2.2026", false, kept, "přijímá datum."},
        {"dd.MM.yyyy", "31.02.2026", false, kept, "přijímá datum."},
        {"dd.MM.yyyy", "1.1.1800", false, kept, "přijímá datum od 30.12.1899."},   // before the field's first day
        {"dd.MM.yyyy", "1.1.-2026", false, kept, "přijímá datum."},
        {"HH:mm:ss", "-1:00", false, kept, "přijímá čas od 00:00:00 do 23:59:59."},
        {"HH:mm:ss", "8:05:00", true, at(2026, 3, 13, 8, 5, 0)},
        {"HH:mm:ss", "99:99", false, kept, "přijímá čas od 00:00:00 do 23:59:59"},
        {"HH:mm:ss", "12:00:60", false, kept, "přijímá čas od 00:00:00 do 23:59:59"},
        {"HH:mm", "99:99", false, kept, "„Začátek tisku“ přijímá čas od 00:00 do 23:59"},
        {"HH:mm", "07:05", true, at(2026, 3, 13, 7, 5, 0)},
        {"HH:mm", "7:5", true, at(2026, 3, 13, 7, 5, 0)},
        {"HH:mm", "23:59", true, at(2026, 3, 13, 23, 59, 0)},
        {"HH:mm", "1230", false, kept},
        {"HH:mm", "abc", false, kept, "přijímá čas od 00:00 do 23:59"},
        {"HH:mm", "", false, kept, "od 00:00 do 23:59"},
        {"dd.MM.yyyy HH:mm:ss", "2.1.2026 7:00", true, at(2026, 1, 2, 7, 0, 0)},
        {"dd.MM.yyyy HH:mm", "2.3.2026 8:15", true, at(2026, 3, 2, 8, 15, 0)},
        {"dd.MM.yyyy HH:mm", "2.3.2026 25:15", false, kept, "přijímá datum a čas."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " <- " + c.typed);
        DefaultTestPrompter().clear();
        Form<TypedDateTimeEdit> f;
        f.field->setTimeSpec(Qt::UTC);
        f.field->setDisplayFormat(QString::fromLatin1(c.form));
        // This lower bound is the first day that the "1.1.1800" row's refusal quotes.
        f.field->setMinimumDate(QDate(1899, 12, 30));
        f.field->setDateTime(QDateTime(before, QTime(10, 15, 30), Qt::UTC));
        const QDateTime start = f.field->dateTime();   // seconds dropped where the form shows none
        f.open();
        // The spy is connected after setup and open, so only changes caused by typing and leaving
        // are counted.
        QSignalSpy changes(f.field, &QDateTimeEdit::dateTimeChanged);
        f.typeOver(QString::fromLatin1(c.typed));
        // Shown as typed, and nothing taken on the way.
        EXPECT_EQ(f.edit()->text(), QString::fromLatin1(c.typed));
        // Zero here means the value is not taken key by key, only on leaving.
        EXPECT_EQ(changes.count(), 0);
        f.leave();
        const QDateTime after = c.taken ? c.after : start;
        EXPECT_EQ(f.field->dateTime(), after);
        // A refused text stays as typed.
        EXPECT_EQ(f.edit()->text(), c.taken ? after.toString(QString::fromLatin1(c.form)) : QString::fromLatin1(c.typed));
        // A taken row that gives the value the field already holds, such as "13.03.2026", emits no
        // change.
        EXPECT_EQ(changes.count(), c.taken && after != start ? 1 : 0);
        if (c.taken) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
        } else {
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            const QString text = DefaultTestPrompter().lastText();
            // The typed text is always looked for in single quotes, so the empty row expects '' in
            // the message. Rows without words, such as "01012026", check only this.
            EXPECT_TRUE(text.contains(QStringLiteral("'%1'").arg(QString::fromLatin1(c.typed)))) << text.toStdString();
            if (c.words) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
            }
        }
    }
}

// One field is walked through Return, focus events, TypedField::commitAll on the dialog and Tab,
// with its value and text checked along the way.
TEST(TypedDateTimeEdit, EnterCommitAllAndPassingThrough)
{
    DefaultTestPrompter().clear();
    Form<TypedDateTimeEdit> f;
    f.field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    f.field->setDate(QDate(2026, 3, 13));
    f.open();
    f.typeOver(QStringLiteral("32.1.2026"));
    // Return commits at once. The refused "32.1.2026" leaves 13.3.2026 in place and shows the full
    // refusal wording.
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_EQ(f.field->date(), QDate(2026, 3, 13));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Hodnotu '32.1.2026' nelze použít: pole „Začátek tisku“ přijímá datum."));

    f.typeOver(QStringLiteral("1.1.2026"));
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_EQ(f.field->date(), QDate(2026, 1, 1));

    f.typeOver(QStringLiteral("2.1.2026"));
    // The focus coming back (e.g. from another window) does not put the value back over it.
    QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(f.field, &back);
    EXPECT_EQ(f.edit()->text(), QStringLiteral("2.1.2026"));
    // Nor does a menu or the calendar opened from the field take or drop it.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(f.field, &popup);
    EXPECT_EQ(f.edit()->text(), QStringLiteral("2.1.2026"));
    // The popup focus-out neither commits nor drops the text, so the date is still the one that
    // Return took.
    EXPECT_EQ(f.field->date(), QDate(2026, 1, 1));
    // commitAll on the dialog takes the pending "2.1.2026" and returns true. With the refused "x",
    // it returns false and leaves both the value and the text as they were.
    EXPECT_TRUE(TypedField::commitAll(&f.dialog));
    EXPECT_EQ(f.field->date(), QDate(2026, 1, 2));
    f.typeOver(QStringLiteral("x"));
    EXPECT_FALSE(TypedField::commitAll(&f.dialog));
    EXPECT_EQ(f.field->date(), QDate(2026, 1, 2));
    EXPECT_EQ(f.edit()->text(), QStringLiteral("x"));
    // The value's own text typed again is no change.
    f.typeOver(QStringLiteral("02.01.2026"));
    EXPECT_TRUE(TypedField::commitAll(&f.dialog));

    // Tab into the field selects all of it; leaving without typing keeps the value and is silent.
    DefaultTestPrompter().clear();
    // The prompter is cleared and the spy is attached here, so only what the Tab walk causes is
    // counted.
    QSignalSpy changes(f.field, &QDateTimeEdit::dateTimeChanged);
    f.other->setFocus();
    // The focus is set on the button first, so the Backtab from it must land back in the field.
    QTest::keyClick(f.other, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_TRUE(f.field->hasFocus());
    EXPECT_EQ(f.edit()->selectedText(), f.edit()->text());
    QTest::keyClick(f.field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(f.field->hasFocus());   // Tab leaves the field rather than walking its parts
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

// The Czech locale makes decimals read and show with a comma. The system locale is restored at the
// end of the test.
TEST(TypedLineEdit, DecimalsAndDatesAsTyped)
{
    QLocale::setDefault(QLocale(QLocale::Czech));
    // shownAfter is what a taken row must show. A refused row must keep its typed text, so its
    // shownAfter is never compared.
    struct Case { TypedLineEdit::Kind kind; bool positive; double before; const char *typed; bool taken; double after; const char *shownAfter; };
    const double day = EncodeDateTime(2024, 3, 5, 10, 15, 0);
    // "12.5" and "12,5" are both taken and shown as "12,5", while "1.000,5" with a group separator
    // is refused. The positive-only rows refuse "0" and "-1" and keep 0.2.
    const Case cases[] = {
        {TypedLineEdit::Kind::Decimal, false, 3, "12.5", true, 12.5, "12,5"},
        {TypedLineEdit::Kind::Decimal, false, 3, "12,5", true, 12.5, "12,5"},
        {TypedLineEdit::Kind::Decimal, false, 3, "-0,05", true, -0.05, "-0,05"},
        {TypedLineEdit::Kind::Decimal, false, 3, "abc", false, 3, "3"},
        {TypedLineEdit::Kind::Decimal, false, 3, "", false, 3, "3"},
        {TypedLineEdit::Kind::Decimal, false, 3, "1.000,5", false, 3, "3"},
        {TypedLineEdit::Kind::Decimal, true, 0.2, "0", false, 0.2, "0,2"},
        {TypedLineEdit::Kind::Decimal, true, 0.2, "-1", false, 0.2, "0,2"},
        {TypedLineEdit::Kind::Decimal, true, 0.2, "0.05", true, 0.05, "0,05"},
        {TypedLineEdit::Kind::DateTime, false, day, "1.1.2026", true, EncodeDateTime(2026, 1, 1), nullptr},
        {TypedLineEdit::Kind::DateTime, false, day, "01.01.2026 8:30", true, EncodeDateTime(2026, 1, 1, 8, 30), nullptr},
        {TypedLineEdit::Kind::DateTime, false, day, "abc", false, day, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        Form<TypedLineEdit> f;
        f.field->setKind(c.kind);
        f.field->setPositiveOnly(c.positive);
        f.field->setValue(c.before);
        f.open();
        QSignalSpy typed(f.field, &TypedLineEdit::valueTyped);
        f.typeOver(QString::fromLatin1(c.typed));
        // valueTyped counts only values taken from typing: none while typing, and exactly one for
        // each taken row after leaving.
        EXPECT_EQ(typed.count(), 0);   // nothing on the way
        f.leave();
        EXPECT_DOUBLE_EQ(f.field->value(), c.after);
        // Dates in the program's form (that of the Czech locale here).
        const QString shownAfter = c.shownAfter ? QString::fromUtf8(c.shownAfter)
                                                : DateTimeToQt(c.after).toString(TypedDateTimeFormat());
        EXPECT_EQ(f.field->text(), c.taken ? shownAfter : QString::fromLatin1(c.typed));   // a refusal keeps the text
        EXPECT_EQ(typed.count(), c.taken ? 1 : 0);
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.taken ? 0 : 1);
    }
    // Shown by the shortest text that reads back, passed through without a change.
    DefaultTestPrompter().clear();
    Form<TypedLineEdit> f;
    // One third is shown with sixteen threes after the comma. Leaving without typing must emit
    // nothing and keep the value exactly, which is why EXPECT_EQ is used rather than
    // EXPECT_DOUBLE_EQ.
    f.field->setValue(1.0 / 3);
    f.open();
    QSignalSpy typed(f.field, &TypedLineEdit::valueTyped);
    f.leave();
    EXPECT_EQ(f.field->value(), 1.0 / 3);
    EXPECT_EQ(f.field->text(), QStringLiteral("0,3333333333333333"));
    EXPECT_EQ(typed.count(), 0);
    QLocale::setDefault(QLocale::system());
}

// Every kind of field refuses in the one wording: the value, the field's name, what it takes and
// the range the user can use (none where the field has no bounds of its own).
TEST(TypedFields, RefusalsNameTheFieldAndWhatItTakes)
{
    // Each builder makes a fresh field captioned "Pole", sets its text directly without keys or
    // focus, and commits. The cases array runs every builder while it is initialized, so all
    // refusals are collected before any comparison.
    QLocale::setDefault(QLocale(QLocale::Czech));
    const QString head = QStringLiteral("Hodnotu '%1' nelze použít: pole „Pole“ přijímá ");
    // Clearing first means lastText is the message from this commit alone. The commit must fail
    // for the row to count as a refusal.
    const auto refusal = [](const std::function<bool()> &commit) {
        DefaultTestPrompter().clear();
        EXPECT_FALSE(commit());
        return DefaultTestPrompter().lastText();
    };
    const auto decimal = [&refusal](bool positive, const QString &typed) {
        TypedLineEdit e;
        e.setFieldCaption(QStringLiteral("Pole"));
        e.setPositiveOnly(positive);
        e.setValue(1);
        e.setText(typed);
        return refusal([&e] { return e.commit(); });
    };
    const auto dateTimeLine = [&refusal](const QString &typed) {
        TypedLineEdit e;
        e.setFieldCaption(QStringLiteral("Pole"));
        e.setKind(TypedLineEdit::Kind::DateTime);
        e.setValue(EncodeDateTime(2026, 1, 1));
        e.setText(typed);
        return refusal([&e] { return e.commit(); });
    };
    const auto dateTimeEdit = [&refusal](const char *form, QDate low, QDate high, const QString &typed) {
        TypedDateTimeEdit e;
        e.setFieldCaption(QStringLiteral("Pole"));
        e.setDisplayFormat(QString::fromLatin1(form));
        // With invalid dates the range is left at the field's own default, which gives the
        // "1.1.1700" and "-1:00" rows their bounds.
        if (low.isValid())
            e.setDateRange(low, high);
        e.setDate(QDate(2026, 1, 1));
        e.findChild<QLineEdit *>()->setText(typed);
        return refusal([&e] { return e.commit(); });
    };
    const auto whole = [&refusal](const QString &typed) {
        WholeNumberBox e;
        e.setFieldCaption(QStringLiteral("Pole"));
        // Both whole-number refusals quote the range 1 to 10: one for text that is not a number,
        // one for 11 above the top.
        e.setRange(1, 10);
        e.findChild<QLineEdit *>()->setText(typed);
        return refusal([&e] { return e.commit(); });
    };
    const QDate none;
    struct Case { QString shown; const char *typed; const char *takes; };
    // A field set from 30.12.1899 to 31.12.9999 quotes no range. A field set from 1991 to 2059
    // quotes its range in full, with two-digit days and months.
    const Case cases[] = {
        {decimal(false, QStringLiteral("abc")), "abc", "číslo."},
        {decimal(false, QStringLiteral("1..5")), "1..5", "číslo."},
        {decimal(true, QStringLiteral("0")), "0", "jen číslo větší než 0."},
        {decimal(true, QStringLiteral("abc")), "abc", "jen číslo větší než 0."},
        {dateTimeLine(QStringLiteral("1.1.-2026")), "1.1.-2026", "datum a čas."},
        {dateTimeLine(QStringLiteral("abc")), "abc", "datum a čas."},
        {dateTimeEdit("dd.MM.yyyy", QDate(1991, 1, 1), QDate(2059, 12, 31), QStringLiteral("1.1.2077")), "1.1.2077",
         "datum od 01.01.1991 do 31.12.2059."},
        {dateTimeEdit("dd.MM.yyyy", QDate(1991, 1, 1), QDate(2059, 12, 31), QStringLiteral("abc")), "abc",
         "datum od 01.01.1991 do 31.12.2059."},
        {dateTimeEdit("dd.MM.yyyy", QDate(1899, 12, 30), QDate(9999, 12, 31), QStringLiteral("abc")), "abc", "datum."},
        {dateTimeEdit("dd.MM.yyyy", none, none, QStringLiteral("1.1.1700")), "1.1.1700", "datum od 14.09.1752."},
        {dateTimeEdit("HH:mm", none, none, QStringLiteral("-1:00")), "-1:00", "čas od 00:00 do 23:59."},
        {whole(QStringLiteral("abc")), "abc", "celé číslo od 1 do 10."},
        {whole(QStringLiteral("11")), "11", "celé číslo od 1 do 10."},
    };
    // Each expected text is head with the typed value put in for %1, followed by the words for
    // what the field takes.
    for (const Case &c : cases)
        EXPECT_EQ(c.shown, head.arg(QString::fromUtf8(c.typed)) + QString::fromUtf8(c.takes)) << c.typed;
    QLocale::setDefault(QLocale::system());
}

// A dialog that opens with the focus in a time field: what is typed replaces the whole value,
// not its first part alone (the clock dialog opens so).
TEST(TypedDateTimeEdit, FocusGivenByTheWindowSelectsTheWholeValue)
{
    DefaultTestPrompter().clear();
    Form<TypedDateTimeEdit> f;
    f.field->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    f.field->setTime(QTime(10, 50, 33));
    f.dialog.show();
    // The focus goes to the button first, so the field's setFocus is a real change carrying the
    // window-activation reason. The whole text must then be selected, so "7:05:00" replaces
    // 10:50:33 rather than just its hour part.
    f.other->setFocus();
    f.field->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.edit()->selectedText(), f.edit()->text());
    QTest::keyClicks(f.field, QStringLiteral("7:05:00"));
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_EQ(f.field->time(), QTime(7, 5, 0));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
}
