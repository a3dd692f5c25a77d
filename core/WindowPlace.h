#pragma once
// The place of a top-level window as the settings keep it, in a section of its own: "Status" (0
// never stored, 1 normal, 2 minimised, 3 maximised) and, written from the normal state only,
// "Left", "Top", "Width" and "Height".
//
// Left and Top are the corner of the client area, the window without the frame that the window
// manager draws around it, and a stored place is given back as the client rectangle. The frame's
// size is not known before the window is shown and for a while after (a window shown, hidden and
// shown again before the window manager has framed it reports its frame corner where its client
// corner is), so a place read as a frame corner and given back as one moves the window by a title
// bar at every start. The client corner reads the same before, during and after showing.

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

enum class WindowPlaceState { Normal = 1, Minimised = 2, Maximised = 3 };

struct StoredWindowPlace {
    int status = 0;
    int left = 0;
    int top = 0;
    int width = 0;    // 0: not stored
    int height = 0;
};

StoredWindowPlace ReadWindowPlace(const QString &section);
// In the normal state the client rectangle and Status 1; minimised or maximised only the status,
// so that the last normal place is kept for the next start.
void WriteWindowPlace(const QString &section, WindowPlaceState state, const QRect &client);

// The client rectangle of the given size for a stored place: none when nothing was stored, or when
// the window's title bar could not be grabbed there to move the window (a screen that is gone, a
// place with only a corner on a screen). The title bar is taken as captionHeight high right above
// the client rectangle, its icon one captionHeight wide at the left and its three buttons three at
// the right: a piece of the bar's middle line between them, captionHeight long (or all of it on a
// narrow window), must lie on one screen. Without screens to check against the place is taken.
std::optional<QRect> PlacedClientRect(const StoredWindowPlace &place, const QSize &size,
                                      const QList<QRect> &screens, int captionHeight);

// The client rectangle moved onto the screen that holds the most of it (with its title bar,
// captionHeight high right above it), so that both lie wholly on that screen; a rectangle larger
// than the screen is cut to it. Unchanged without screens.
QRect WhollyOnScreen(const QRect &client, const QList<QRect> &screens, int captionHeight);

// The available areas of the screens there are now.
QList<QRect> ScreenAreas();
