#include "widgets/WholeNumberBox.h"

#include "core/TypedNumber.h"

#include <QCoreApplication>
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

bool WholeNumberBox::pending() const
{
    return cleanText() != textFromValue(value()) && ReadTypedWhole(cleanText()) != std::optional<qint64>(value());
}

QString WholeNumberBox::shownText() const
{
    return prefix() + textFromValue(value()) + suffix();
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
    lineEdit()->setText(shownText());
}

bool WholeNumberBox::take(QString *refusal)
{
    const QString typed = cleanText();
    if (const std::optional<qint64> v = TakeTypedWhole(typed, caption(), minimum(), maximum(), refusal)) {
        if (*v != value())
            setValue(int(*v));
        else
            showValue();
        return true;
    }
    return false;
}

void WholeNumberBox::focusOutEvent(QFocusEvent *event)
{
    // The spin box's own focus-out would show the value again: where the text stays, its editor
    // alone is told.
    leave(event, [this, event] { QSpinBox::focusOutEvent(event); },
          [this, event] {
              QCoreApplication::sendEvent(lineEdit(), event);
              QWidget::focusOutEvent(event);
          });
}

void WholeNumberBox::keyPressEvent(QKeyEvent *event)
{
    if (refusesEnter(event)) {
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

QAbstractSpinBox::StepEnabled WholeNumberBox::stepEnabled() const
{
    // A typed text is read first (stepBy): whether a step is left depends on it, not on the value.
    if (pending() && !isReadOnly())
        return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

void WholeNumberBox::stepBy(int steps)
{
    // The arrows, keys and wheel step from what was typed, or refuse it as leaving the field does.
    if (!commit())
        return;
    QSpinBox::stepBy(steps);
}
