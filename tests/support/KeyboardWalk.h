#pragma once
// Keyboard use of the tests: key presses sent to the widget that has the focus, the walk of Tab
// through a window and the Menu key's context menu.

#include <QStringList>
#include <Qt>

class QMenu;
class QWidget;

// Presses and releases key on w (on the focus widget when w is null).
void PressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The object names of the widgets that hold the focus, from the one that has it now, as Tab is
// pressed up to `presses` times; a widget that keeps the focus for several presses (the sections
// of a date field) is named once. Stops when the focus comes back to where it started.
QStringList TabWalk(int presses);

// The Menu key pressed where the focus is, as the platform delivers it (a context menu event of
// the keyboard's kind); returns the menu that opened, or null.
QMenu *PressMenuKey();
// The Menu key opens menu (the menu that opened is closed again).
bool MenuKeyOpens(const QMenu *menu);
