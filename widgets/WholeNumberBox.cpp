#include "widgets/WholeNumberBox.h"

#include "widgets/TypedFields.h"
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

void WholeNumberBox::showValue()
{
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
}

bool WholeNumberBox::takeTyped(QString *refusal)
{
    const QString typed = cleanText();
    if (const std::optional<qint64> v = TakeTypedWhole(typed, caption(), minimum(), maximum(), refusal)) {
        if (*v != value())
            setValue(int(*v));
        else
            showValue();
        return true;
    }
    // The previous value is shown again before the message, so a focus change while the message
    // is up finds nothing left to refuse.
    showValue();
    return false;
}

bool WholeNumberBox::commitTyped()
{
    return TakeOrRefuse(this, lineEdit(), [this](QString *refusal) { return takeTyped(refusal); });
}

bool WholeNumberBox::commitAll(QWidget *root)
{
    return CommitTypedFields<WholeNumberBox>(root);
}

void WholeNumberBox::focusOutEvent(QFocusEvent *event)
{
    LeaveTypedField(event, typedPending(),
                    {this, lineEdit(), [this, event] { QWidget::focusOutEvent(event); }, [this] { showValue(); },
                     [this](QString *refusal) { return takeTyped(refusal); },
                     [this, event] { QSpinBox::focusOutEvent(event); }});
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (typedPending() && !commitTyped()) {
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}

QAbstractSpinBox::StepEnabled WholeNumberBox::stepEnabled() const
{
    // A typed text is read first (stepBy): whether a step is left depends on it, not on the value.
    if (typedPending() && !isReadOnly())
        return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

void WholeNumberBox::stepBy(int steps)
{
    // The arrows, keys and wheel step from what was typed, or refuse it as leaving the field does.
    if (typedPending() && !commitTyped())
        return;
    QSpinBox::stepBy(steps);
}
