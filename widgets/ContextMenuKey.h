#pragma once
// Shift+F10 opens the context menu the Menu key opens, in every window: the keyboard's context
// menu event goes to the focus widget at its middle (or its text cursor) and on to its parents
// until one takes it.

// Installs the key on the application (once; later calls do nothing).
void InstallShiftF10ContextMenus();
