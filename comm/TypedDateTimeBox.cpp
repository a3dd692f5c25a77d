/*
 * Lets a date or time spin box keep typed text until it is committed. validate never rejects and
 * fixup does nothing, so keystrokes stay as typed; typedPending compares the text with the
 * formatted value, and commitTyped parses it with readTyped and either takes it or restores the
 * old text and shows the range message. focusOutEvent, keyPressEvent and commitAll call that
 * commit.
 */
#include "comm/TypedDateTimeBox.h"

#include "core/Prompts.h"
#include "core/TypedNumber.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

QVariant startValue(QMetaType::Type kind)
{
    if (kind == QMetaType::QTime)
        return QTime(0, 0);
    if (kind == QMetaType::QDate)
        return QDate(2000, 1, 1);
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

// The display format with each two-digit section also taking one digit ("dd.MM" -> "d.M").
QString lenientFormat(QString format)
{
    // A single-letter section reads one or two digits, so "HH:mm" becomes "H:m" and accepts both
    // "7:05" and "07:05"; "yyyy" is left as it is.
    for (const char *pair : {"dd", "MM", "HH", "hh", "mm", "ss"}) {
        const QString twice = QLatin1String(pair);
        format.replace(twice, twice.left(1));
    }
    return format;
}

} // namespace

TypedDateTimeBox::TypedDateTimeBox(QMetaType::Type type, QWidget *parent)
    : QDateTimeEdit(startValue(type), type, parent), kind(type)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(false);
}

QString TypedDateTimeBox::caption() const
{
    if (!fieldCaption.isEmpty())
        return fieldCaption;
    if (!accessibleName().isEmpty())
        return accessibleName();
    return objectName();
}

QDateTime TypedDateTimeBox::readTyped(const QString &text) const
{
    const QString t = text.trimmed();
    const QString format = lenientFormat(displayFormat());
    QDateTime moment;
    // A time or date alone is joined with the field's other half, so the range check below
    // compares whole moments with the minimum and maximum.
    if (kind == QMetaType::QTime) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            moment = QDateTime(date(), time);
    } else if (kind == QMetaType::QDate) {
        const QDate day = QDate::fromString(t, format);
        if (day.isValid())
            moment = QDateTime(day, time());
    } else {
        moment = QDateTime::fromString(t, format);
    }
    if (!moment.isValid() || moment < minimumDateTime() || moment > maximumDateTime())
        return QDateTime();
    return moment;
}

bool TypedDateTimeBox::typedPending() const
{
    // Pending means the shown text differs from the current value formatted: "7:05" against
    // "07:05" is pending.
    return lineEdit()->text() != textFromDateTime(dateTime());
}

QValidator::State TypedDateTimeBox::validate(QString &input, int &) const
{
    // The text is never rewritten while typed (the field's own parser would move a day 31 into
    // February's last day or drop keystrokes).
    return readTyped(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Falls back to the current value so the spin box never takes an unreadable text as a moment.
QDateTime TypedDateTimeBox::dateTimeFromText(const QString &text) const
{
    const QDateTime moment = readTyped(text);
    return moment.isValid() ? moment : dateTime();
}

void TypedDateTimeBox::fixup(QString &) const
{
}

bool TypedDateTimeBox::commitTyped()
{
    const QString typed = lineEdit()->text();
    const QDateTime moment = readTyped(typed);
    if (moment.isValid()) {
        if (moment != dateTime())
            setDateTime(moment);
        // Rewrites the text in the display format, so "7:05" shows as "07:05" and typedPending
        // turns false.
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    // The previous value is shown again before the message, so a focus change while the message
    // is up finds nothing left to refuse.
    lineEdit()->setText(textFromDateTime(dateTime()));
    const QString what = kind == QMetaType::QTime   ? QStringLiteral("čas")
                         : kind == QMetaType::QDate ? QStringLiteral("datum")
                                                    : QStringLiteral("datum a čas");
    ShowError(TypedValueRangeMessage(caption(), typed.trimmed(), what, textFromDateTime(minimumDateTime()),
                                     textFromDateTime(maximumDateTime())),
              this);
    return false;
}

bool TypedDateTimeBox::commitAll(QWidget *root)
{
    bool all = true;
    // Keeps going after a refusal, so every pending field is committed or shows its own message.
    for (TypedDateTimeBox *box : root->findChildren<TypedDateTimeBox *>())
        if (box->typedPending() && !box->commitTyped())
            all = false;
    return all;
}

void TypedDateTimeBox::focusOutEvent(QFocusEvent *event)
{
    if (typedPending())
        commitTyped();
    QDateTimeEdit::focusOutEvent(event);
}

void TypedDateTimeBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && typedPending() && !commitTyped()) {
        // A refused Enter is accepted here and not handed to the base class, so it travels no
        // further up to the parent widgets.
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}
