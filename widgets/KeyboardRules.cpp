#include "widgets/KeyboardRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace {

class ShiftF10Filter : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        // The press as it reaches the focus widget (or a window without one), not again on its way up.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = qobject_cast<QWidget *>(receiver);
        if (!target || receiver != target || !target->isEnabled())
            return false;
        // Where the platform puts the Menu key's event: the middle of the text cursor, which is the
        // middle of a widget without one.
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(target, &menu);
        return true;
    }
};

// The checked button of the exclusive group button belongs to (its QButtonGroup, or its
// auto-exclusive siblings), or null.
QAbstractButton *CheckedOfGroup(const QAbstractButton *button)
{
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
        if (!radio || radio->isChecked())
            return false;
        QAbstractButton *checked = CheckedOfGroup(radio);
        if (!checked || !checked->isEnabled() || !checked->isVisible() || checked->focusPolicy() == Qt::NoFocus)
            return false;
        checked->setFocus(reason);
        return true;
    }
};

// One filter of the kind on the application, whatever the number of calls.
template <class Filter>
void InstallOnce()
{
    static QPointer<Filter> installed;
    if (installed || !qApp)
        return;
    installed = new Filter;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

} // namespace

void InstallShiftF10ContextMenus()
{
    InstallOnce<ShiftF10Filter>();
}

void InstallRadioTabStops()
{
    InstallOnce<RadioTabStops>();
}

void InstallKeyboardRules()
{
    InstallRadioTabStops();
    InstallShiftF10ContextMenus();
}
