#pragma once
// Shift+F10 opens the context menu the Menu key opens: the keyboard's context menu event goes to
// the focus widget at its middle (or its text cursor) and on to its parents until one takes it.

class QWidget;

// For key presses of Shift+F10 that reach area or come up to it from its children.
void OpenContextMenuOnShiftF10(QWidget *area);
