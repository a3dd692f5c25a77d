#include "widgets/TypedLineEdit.h"

#include "widgets/TypedFields.h"
#include "core/Prompts.h"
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
    if (holding)
        showText(textFor(held));
}

QString TypedLineEdit::textFor(double value) const
{
    if (fieldKind == Kind::DateTime)
        return TypedDateTimeText(DateTimeToQt(value));
    return TypedDecimalText(value);
}

void TypedLineEdit::showText(const QString &text)
{
    shown = text;
    setText(text);
    setCursorPosition(0);
}

void TypedLineEdit::setValue(double value)
{
    held = value;
    holding = true;
    showText(textFor(value));
}

void TypedLineEdit::clearValue()
{
    holding = false;
    showText(QString());
}

bool TypedLineEdit::takeTyped(QString *refusal)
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
        if (positiveOnly && !(v && *v > 0)) {
            *refusal = TypedRangeMessage(caption(), typed, QStringLiteral("jen číslo větší než 0"), QString(), QString());
            v.reset();
        }
    }
    if (!v) {
        // The previous text is shown again before the message, so a focus change while the message
        // is up finds nothing left to refuse.
        showText(shown);
        return false;
    }
    setValue(*v);
    emit valueTyped(*v);
    return true;
}

bool TypedLineEdit::commitTyped()
{
    return TakeOrRefuse(this, this, [this](QString *refusal) { return takeTyped(refusal); });
}

bool TypedLineEdit::commitAll(QWidget *root)
{
    return CommitTypedFields<TypedLineEdit>(root);
}

void TypedLineEdit::focusOutEvent(QFocusEvent *event)
{
    // A menu opened from the field (e.g. to paste) keeps the typing going.
    LeaveTypedField(event, typedPending(),
                    {this, this, nullptr, [this] { showText(shown); },
                     [this](QString *refusal) { return takeTyped(refusal); },
                     [this, event] { QLineEdit::focusOutEvent(event); }});
}

void TypedLineEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && typedPending() && !commitTyped()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
