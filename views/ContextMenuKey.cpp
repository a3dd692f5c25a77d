/*
 * Turns Shift+F10 into a keyboard context menu event. An event filter owned by the area catches
 * the key press, picks the focus widget inside the area (or else the area itself) and sends that
 * widget the event.
 */
#include "views/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class ShiftF10Filter : public QObject {
public:
    explicit ShiftF10Filter(QWidget *area) : QObject(area), area(area) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift plus F10 matches: the keypad flag is masked out, and any other modifier, such
        // as Ctrl, lets the key through.
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        QWidget *target = QApplication::focusWidget();
        if (!target || (target != area && !area->isAncestorOf(target)))
            target = area;
        // A disabled target leaves the key unhandled.
        if (!target->isEnabled())
            return false;
        // Where the platform puts the Menu key's event: the middle of the text cursor, which is the
        // middle of a widget without one.
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(target, &menu);
        // Returning true swallows the key press once the menu event has been sent.
        return true;
    }

private:
    QWidget *area;
};

} // namespace

void OpenContextMenuOnShiftF10(QWidget *area)
{
    if (area)
        area->installEventFilter(new ShiftF10Filter(area));
}
