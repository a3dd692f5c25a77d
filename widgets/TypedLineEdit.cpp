/*
 * Implements TypedLineEdit. setValue and clearValue record the value and show its text through
 * showText, which remembers that text as shown and emits valueShown. pending compares the current
 * text with shown, and take reads it, checks it and passes it back through setValue. Focus-out and
 * Enter go through leave and refusesEnter, from TypedField.
 */
#include "widgets/TypedLineEdit.h"

#include "core/AppEnv.h"
#include "core/Routines.h"
#include "core/TypedDateTime.h"
#include "core/TypedNumber.h"

#include <QKeyEvent>
#include <cfloat>

TypedLineEdit::TypedLineEdit(QWidget *parent) : QLineEdit(parent)
{
}

QString TypedLineEdit::caption() const
{
    return FieldCaption(this, fieldCaption);
}

void TypedLineEdit::setKind(Kind kind)
{
    fieldKind = kind;
    // A field with no value stays empty; only a held value is shown again in the new kind's form.
    if (holding)
        showText(textFor(held));
}

QString TypedLineEdit::textFor(double value) const
{
    if (fieldKind == Kind::DateTime)
        return TypedDateTimeText(DateTimeToQt(value));
    return TypedDecimalText(value, exponentForm);
}

void TypedLineEdit::setExponentForm(bool on)
{
    if (on == exponentForm)
        return;
    exponentForm = on;
    // A pending typed text is not overwritten; only the shown value changes its form.
    if (holding && !pending())
        showText(textFor(held));
}

void TypedLineEdit::shareOneNotation(const QList<TypedLineEdit *> &fields)
{
    // Runs again each time any of the fields shows a value. If any held decimal value needs the
    // exponent form, every field of the list takes it.
    const auto update = [fields] {
        bool exponent = false;
        for (const TypedLineEdit *f : fields)
            exponent = exponent || (f->fieldKind == Kind::Decimal && f->holding && NeedsExponentForm(f->held));
        for (TypedLineEdit *f : fields)
            f->setExponentForm(exponent);
    };
    for (TypedLineEdit *f : fields)
        connect(f, &TypedLineEdit::valueShown, f, update);
    // Lets the values already held decide before any of them changes.
    update();
}

void TypedLineEdit::showText(const QString &text)
{
    shown = text;
    setText(text);
    setCursorPosition(0);
    // This may run shareOneNotation's update, which calls showText again through setExponentForm.
    // That stops because setExponentForm returns when the form is unchanged.
    emit valueShown();
}

void TypedLineEdit::setValue(double value)
{
    held = value;
    holding = true;
    userTyped = false;
    showText(textFor(value));
}

void TypedLineEdit::clearValue()
{
    holding = false;
    userTyped = false;
    showText(QString());
}

std::optional<double> TypedLineEdit::read(const QString &text) const
{
    if (fieldKind == Kind::DateTime) {
        if (const std::optional<QDateTime> dt = ReadTypedDateTime(text.trimmed(), TypedDateTimeFormat()))
            return DateTimeFromQt(*dt);
        return std::nullopt;
    }
    return ReadTypedDecimal(text);
}

bool TypedLineEdit::pending() const
{
    if (text() == shown)
        return false;
    const std::optional<double> typed = read(text());
    // If both texts read to the same value, nothing is pending: "1,50" against shown "1,5" reads
    // 1.5 both ways. A text that does not read is always pending.
    return !typed || typed != read(shown);
}

bool TypedLineEdit::take(QString *refusal)
{
    const QString typed = text().trimmed();
    std::optional<double> v;
    if (fieldKind == Kind::DateTime) {
        if (const std::optional<QDateTime> dt = ReadTypedDateTime(typed, TypedDateTimeFormat()))
            v = DateTimeFromQt(*dt);
        else
            *refusal = TypedRangeMessage(caption(), typed, DateTimeKindWord(TypedDateTimeFormat()), QString(), QString());
    } else {
        v = TakeTypedDecimal(typed, caption(), -DBL_MAX, DBL_MAX, false, refusal);
        // With positiveOnly, this message also replaces a refusal from TakeTypedDecimal.
        if (positiveOnly && !(v && *v > 0)) {
            *refusal = TypedRangeMessage(caption(), typed, Res("jen číslo větší než 0"), QString(), QString());
            v.reset();
        }
    }
    if (v && valueCheck) {
        if (const QString refused = valueCheck(*v); !refused.isEmpty()) {
            *refusal = refused;
            v.reset();
        }
    }
    if (!v)
        return false;
    setValue(*v);
    // setValue clears userTyped, so it is set only after that call.
    userTyped = true;
    emit valueTyped(*v);
    return true;
}

void TypedLineEdit::focusOutEvent(QFocusEvent *event)
{
    leave(event, [this, event] { QLineEdit::focusOutEvent(event); });
}

void TypedLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The accepted key goes no further, to the line edit or elsewhere.
    if (refusesEnter(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
