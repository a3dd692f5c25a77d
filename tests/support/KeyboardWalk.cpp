/*
 * Sends synthetic key and context-menu events straight to widgets and drains the event queue after
 * each one, so that focus changes and popups have settled before the caller looks. TabWalk and
 * MenuKeyOpens build on PressKey and PressMenuKey, and read the focus widget or the active popup
 * afterwards.
 */
#include "tests/support/KeyboardWalk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

void PressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers)
{
    // With no widget given and nothing focused, no event is sent.
    QWidget *target = w ? w : QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

QStringList TabWalk(int presses)
{
    QStringList names;
    QWidget *start = QApplication::focusWidget();
    QWidget *last = start;
    if (start)
        names << start->objectName();
    for (int i = 0; i < presses; ++i) {
        PressKey(nullptr, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A press that leaves the focus on the same widget adds no name. A null focus is recorded
        // as an empty name.
        if (now == last)
            continue;
        if (now == start)
            break;
        last = now;
        names << (now ? now->objectName() : QString());
    }
    return names;
}

QMenu *PressMenuKey()
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return nullptr;
    // The platform sends the keyboard's context menu event to the focus widget, at its middle.
    const QPoint middle = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

bool MenuKeyOpens(const QMenu *menu)
{
    QMenu *opened = PressMenuKey();
    if (opened)
        opened->close();
    // The popup is closed either way. The result is true only when a popup opened and it is menu.
    return opened != nullptr && opened == menu;
}
