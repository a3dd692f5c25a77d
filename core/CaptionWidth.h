#pragma once
// The width a window needs for the window manager to show its whole caption, and the height of the
// title bar the window manager draws above it.

#include <QString>

// The caption in the bold title font, with room for the window's icon and its three frame buttons.
int CaptionFitWidth(const QString &caption);

// The title bar's height: the bold title font's line with a little margin.
int CaptionBarHeight();
