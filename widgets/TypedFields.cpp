/*
 * Decides what a typed field does with its text when it loses the focus, and handles a refused
 * text. LeaveTypedField sorts the focus-out by its reason (HowFieldIsLeft). It then keeps, drops
 * or takes the text, runs the widget's own focus-out and only then shows a refusal. TakeOrRefuse
 * and RefocusRefusedField put the focus back on a refused field, and PressEater swallows the press
 * that moved it away. RadioTabStops, installed once on the application, sends Tab into a radio
 * group to its checked button.
 */
#include "widgets/TypedFields.h"

#include "core/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {

const char CancelProperty[] = "kxCancelsWindow";

// Eats the mouse press whose focus change was refused, then goes (at the next pass of the event
// loop, after the press has been delivered, or not).
class PressEater : public QObject {
public:
    PressEater()
    {
        qApp->installEventFilter(this);
        // The zero-delay timer deletes the eater at the next pass of the event loop, whether or
        // not a press came.
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            // Only the first press or double click is eaten; the filter comes off at once and
            // later events pass.
            qApp->removeEventFilter(this);
            return true;
        }
        return false;
    }
};

// The checked button of the exclusive group button belongs to (its QButtonGroup, or its
// auto-exclusive siblings), or null.
QAbstractButton *CheckedOfGroup(const QAbstractButton *button)
{
    // A QButtonGroup decides alone: a non-exclusive group gives no button to go to.
    if (QButtonGroup *group = button->group())
        return group->exclusive() ? group->checkedButton() : nullptr;
    if (!button->autoExclusive() || !button->parentWidget())
        return nullptr;
    const auto siblings = button->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton *b : siblings)
        if (b != button && b->autoExclusive() && b->isCheckable() && !b->group() && b->isChecked())
            return b;
    return nullptr;
}

class RadioTabStops : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        auto *radio = qobject_cast<QRadioButton *>(watched);
        // A checked radio is itself the stop; only an unchecked one hands the focus on.
        if (!radio || radio->isChecked())
            return false;
        QAbstractButton *checked = CheckedOfGroup(radio);
        if (!checked || !checked->isEnabled() || !checked->isVisible() || checked->focusPolicy() == Qt::NoFocus)
            return false;
        // Example: A is checked and Tab reaches B; the focus goes to A with the same Tab reason,
        // and returning true keeps B's FocusIn from B.
        checked->setFocus(reason);
        return true;
    }
};

} // namespace

QString FieldCaption(const QWidget *field, const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}

bool KeepTypedTextForPopup(QLineEdit *editor, QFocusEvent *event)
{
    // Only a menu or calendar opened from the field counts; other reasons are left to the caller.
    if (event->reason() != Qt::PopupFocusReason)
        return false;
    // The focus-out goes to the editor alone, not through the container's own focus-out, so the
    // typed text stays.
    QCoreApplication::sendEvent(editor, event);
    return true;
}

FieldLeaving HowFieldIsLeft(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::PopupFocusReason:
        return FieldLeaving::Keep;
    case Qt::ActiveWindowFocusReason:
        // The window closed (Storno, Escape, its close button) or another application's window
        // took the focus.
        return FieldLeaving::Drop;
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        // Judged by the application's focus widget at the focus-out: a cancel button there drops
        // the text, any other control checks it.
        return IsCancelButton(QApplication::focusWidget()) ? FieldLeaving::Drop : FieldLeaving::Check;
    default:
        return FieldLeaving::Check;
    }
}

void MarkCancelButton(QAbstractButton *button)
{
    button->setProperty(CancelProperty, true);
}

bool IsCancelButton(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    if (button->property(CancelProperty).toBool())
        return true;
    if (const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget()))
        return box->buttonRole(const_cast<QAbstractButton *>(button)) == QDialogButtonBox::RejectRole;
    return false;
}

bool MousePressing()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void RefocusRefusedField(QWidget *field, QLineEdit *editor, bool pressing)
{
    // Read before setFocus below, so it tells whether the focus had gone elsewhere when the field
    // was left.
    const bool focusMoved = QApplication::focusWidget() != field;
    if (field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
    if (editor)
        editor->selectAll();
    // Only a press that took the focus away is eaten; a press on the field itself goes through.
    if (pressing && focusMoved)
        new PressEater;
}

bool TakeOrRefuse(QWidget *field, QLineEdit *editor, const std::function<bool(QString *refusal)> &take)
{
    // Read before the take and the message, so it records whether a button was down as the field
    // was left.
    const bool pressing = MousePressing();
    QString refusal;
    if (take(&refusal))
        return true;
    ShowError(refusal, field);
    RefocusRefusedField(field, editor, pressing);
    return false;
}

void LeaveTypedField(QFocusEvent *event, bool pending, const TypedFieldLeaving &how)
{
    QString refusal;
    bool refused = false;
    if (pending) {
        switch (HowFieldIsLeft(event)) {
        case FieldLeaving::Keep:
            // Without keptBase, the popup case falls through to base like a field with nothing
            // pending.
            if (how.keptBase) {
                KeepTypedTextForPopup(how.editor, event);
                how.keptBase();
                return;
            }
            break;
        case FieldLeaving::Drop:
            how.drop();
            break;
        case FieldLeaving::Check:
            refused = !how.take(&refusal);
            break;
        }
    }
    // The refusal comes after base: the widget finishes its own focus-out first, and the message
    // then takes the focus back.
    const bool pressing = MousePressing();
    how.base();
    if (refused) {
        ShowError(refusal, how.field);
        RefocusRefusedField(how.field, how.editor, pressing);
    }
}

void InstallRadioTabStops()
{
    // A QPointer becomes null once the filter dies with its application, so a later application
    // gets its own filter.
    static QPointer<RadioTabStops> installed;
    if (installed || !qApp)
        return;
    installed = new RadioTabStops;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}
