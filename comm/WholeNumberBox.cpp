/*
 * A spin box for whole numbers that takes typed text only when the field is left or Enter is
 * pressed. At that point TakeTypedWhole checks the text against the range. If the text is refused,
 * the previous value is restored and the refusal message is shown. validate never rejects a
 * keystroke: text in range is Acceptable and anything else is Intermediate, so the user types
 * freely and the real check waits for commit. typedPending tells focusOutEvent and keyPressEvent
 * when the text differs from the shown value, and only then do they call commitTyped.
 */
#include "comm/WholeNumberBox.h"

#include "comm/TypedFields.h"
#include "core/Prompts.h"
#include "core/TypedNumber.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

WholeNumberBox::WholeNumberBox(QWidget *parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The value changes when the field is left or Enter is pressed, never on a partial text.
    setKeyboardTracking(false);
}

QString WholeNumberBox::caption() const
{
    return FieldCaption(this, fieldCaption);
}

bool WholeNumberBox::typedPending() const
{
    // Compares the text without prefix and suffix to the formatted current value, so text typed in
    // another form of the same number also counts as pending.
    return cleanText() != textFromValue(value());
}

QValidator::State WholeNumberBox::validate(QString &input, int &) const
{
    QString t = input;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    const std::optional<qint64> v = ReadTypedWhole(t);
    return v && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void WholeNumberBox::fixup(QString &) const
{
}

bool WholeNumberBox::commitTyped()
{
    const QString typed = cleanText();
    QString refusal;
    if (const std::optional<qint64> v = TakeTypedWhole(typed, caption(), minimum(), maximum(), &refusal)) {
        if (*v != value())
            setValue(int(*v));
        else
            lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
        return true;
    }
    // The previous value is shown again before the message, so a focus change while the message
    // is up finds nothing left to refuse.
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
    ShowError(refusal, this);
    return false;
}

bool WholeNumberBox::commitAll(QWidget *root)
{
    return CommitTypedFields<WholeNumberBox>(root);
}

void WholeNumberBox::focusOutEvent(QFocusEvent *event)
{
    if (typedPending()) {
        // When the typed text is kept for a popup, QSpinBox's handler is skipped, so its
        // correction mode cannot discard the text.
        if (KeepTypedTextForPopup(lineEdit(), event)) {
            QWidget::focusOutEvent(event);
            return;
        }
        commitTyped();
    }
    QSpinBox::focusOutEvent(event);
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (typedPending() && !commitTyped()) {
            // A refused Enter is consumed here, so neither the spin box nor the dialog around it
            // acts on it.
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}
