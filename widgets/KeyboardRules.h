#pragma once
// The application's keyboard rules, installed once on the application (later calls do nothing).

// Tab and Shift+Tab into a group of exclusive radio buttons land on its checked button, as the
// keyboard chooses within the group by the arrows.
void InstallRadioTabStops();

// Shift+F10 opens the context menu the Menu key opens, in every window: the keyboard's context
// menu event goes to the focus widget at its middle (or its text cursor) and on to its parents
// until one takes it.
void InstallShiftF10ContextMenus();

// Both of the above.
void InstallKeyboardRules();
