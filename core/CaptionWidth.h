#pragma once
// The width a window needs for the window manager to show its whole caption.

#include <QString>

// The caption in the bold title font, with room for the window's icon and its three frame buttons.
int CaptionFitWidth(const QString &caption);
