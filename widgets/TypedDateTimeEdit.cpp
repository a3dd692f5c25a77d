#include "widgets/TypedDateTimeEdit.h"

#include "core/TypedDateTime.h"
#include "core/TypedNumber.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The refusal of a typed text: the field, what it takes and the range the user can use. A time of
// day names its bounds; a date names a bound where the field has one of its own (the first day of
// the date system and the last day a field can show are none), or where the typed date is beyond it.
QString refusalOf(const TypedDateTimeEdit &field, const QString &typed, const std::optional<QDateTime> &read)
{
    const bool date = field.displayedSections() & QDateTimeEdit::DateSections_Mask;
    const auto text = [&field](const QDateTime &v) { return field.locale().toString(v, field.displayFormat()); };
    const bool lowNamed = !date || field.minimumDate() > QDate(1899, 12, 30) || (read && *read < field.minimumDateTime());
    const bool highNamed = !date || field.maximumDate() < QDate(9999, 12, 31) || (read && *read > field.maximumDateTime());
    return TypedRangeMessage(field.caption(), typed, DateTimeKindWord(field.displayFormat()),
                             lowNamed ? text(field.minimumDateTime()) : QString(),
                             highNamed ? text(field.maximumDateTime()) : QString());
}

} // namespace

TypedDateTimeEdit::TypedDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Wall-clock values, as the units keep them: no time zone moves them or finds them missing.
    setTimeSpec(Qt::UTC);
    // The value changes when the field is left or Enter is pressed, never on a partial text.
    setKeyboardTracking(false);
    // The typed text is the user's until it is read: moving the cursor in it must not put the
    // previous value back, as the sectioned editing would.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this, nullptr);
}

QString TypedDateTimeEdit::caption() const
{
    return FieldCaption(this, fieldCaption);
}

bool TypedDateTimeEdit::pending() const
{
    const QString text = lineEdit()->text();
    return text != shownText()
           && ReadTypedDateTime(text.trimmed(), displayFormat(), dateTime()) != std::optional<QDateTime>(dateTime());
}

QString TypedDateTimeEdit::shownText() const
{
    return textFromDateTime(dateTime());
}

QValidator::State TypedDateTimeEdit::validate(QString &input, int &) const
{
    const std::optional<QDateTime> v = ReadTypedDateTime(input, displayFormat(), dateTime());
    return v && *v >= minimumDateTime() && *v <= maximumDateTime() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

void TypedDateTimeEdit::fixup(QString &) const
{
}

QDateTime TypedDateTimeEdit::dateTimeFromText(const QString &text) const
{
    // The value's own text stands for the value, also in the parts the form does not show (the
    // seconds of a "HH:mm" field): showing it again after a refusal changes nothing.
    if (text == textFromDateTime(dateTime()))
        return dateTime();
    return ReadTypedDateTime(text, displayFormat(), dateTime()).value_or(dateTime());
}

bool TypedDateTimeEdit::take(QString *refusal)
{
    const QString typed = lineEdit()->text().trimmed();
    const std::optional<QDateTime> v = ReadTypedDateTime(typed, displayFormat(), dateTime());
    if (v && *v >= minimumDateTime() && *v <= maximumDateTime()) {
        if (*v != dateTime())
            setDateTime(*v);
        showValue();
        return true;
    }
    // The message names the field and what it takes, whether the text is no date at all or one
    // outside the range.
    *refusal = refusalOf(*this, typed, v);
    return false;
}

void TypedDateTimeEdit::showValue()
{
    lineEdit()->setText(shownText());
}

void TypedDateTimeEdit::focusInEvent(QFocusEvent *event)
{
    // The sectioned editing shows the value again when the focus comes back; a typed text stays.
    if (pending())
        QAbstractSpinBox::focusInEvent(event);
    else
        QDateTimeEdit::focusInEvent(event);
    // Reached by the keyboard or given the focus by its window, the whole value is selected, ready
    // to be typed over (not one section of it); a click places the cursor.
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (byKeyboard || (!pending() && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason))
        lineEdit()->selectAll();
}

void TypedDateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // The spin box's own focus-out would show the value again: where the text stays, its editor
    // alone is told.
    leave(event, [this, event] { QDateTimeEdit::focusOutEvent(event); },
          [this, event] {
              QCoreApplication::sendEvent(lineEdit(), event);
              QWidget::focusOutEvent(event);
          });
}

void TypedDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:   // stepping starts from what was typed
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!commit()) {
            event->accept();
            return;
        }
        break;
    default: {
        const QString text = event->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint()
                            && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (typing) {
            // Into the text as typed: no jump to the next part on a separator, no part selected.
            QAbstractSpinBox::keyPressEvent(event);
            return;
        }
        break;
    }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TypedDateTimeEdit::wheelEvent(QWheelEvent *event)
{
    if (!commit())
        return;
    QDateTimeEdit::wheelEvent(event);
}

bool TypedDateTimeEdit::focusNextPrevChild(bool next)
{
    return QAbstractSpinBox::focusNextPrevChild(next);
}
