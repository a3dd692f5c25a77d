/*
 * Keeps a window's place in a settings section and checks it against the screens before the place
 * is reused. ReadWindowPlace and WriteWindowPlace store Status, Left, Top, Width and Height.
 * PlacedClientRect accepts a stored place only when enough of its title bar lies on some screen.
 * WhollyOnScreen moves and shrinks a client rectangle into the screen it overlaps most.
 */
#include "core/WindowPlace.h"
#include "core/AppEnv.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

StoredWindowPlace ReadWindowPlace(const QString &section)
{
    StoredWindowPlace p;
    p.status = ReadSettingInt(section, QStringLiteral("Status"), 0);
    p.left = ReadSettingInt(section, QStringLiteral("Left"), 0);
    p.top = ReadSettingInt(section, QStringLiteral("Top"), 0);
    p.width = ReadSettingInt(section, QStringLiteral("Width"), 0);
    p.height = ReadSettingInt(section, QStringLiteral("Height"), 0);
    return p;
}

void WriteWindowPlace(const QString &section, WindowPlaceState state, const QRect &client)
{
    // Geometry is written only in the normal state, so other states keep the last normal
    // rectangle. Status is always written.
    if (state == WindowPlaceState::Normal) {
        WriteSettingInt(section, QStringLiteral("Top"), client.top());
        WriteSettingInt(section, QStringLiteral("Left"), client.left());
        WriteSettingInt(section, QStringLiteral("Width"), client.width());
        WriteSettingInt(section, QStringLiteral("Height"), client.height());
    }
    WriteSettingInt(section, QStringLiteral("Status"), int(state));
}

std::optional<QRect> PlacedClientRect(const StoredWindowPlace &place, const QSize &size,
                                      const QList<QRect> &screens, int captionHeight)
{
    // Status 0, which is also the default when nothing is stored, means there is no place to
    // restore.
    if (place.status == 0)
        return std::nullopt;
    const QRect placed(QPoint(place.left, place.top), size);
    if (screens.isEmpty())
        return placed;
    const int h = std::max(1, captionHeight);
    // The title bar sits above the client top, and y is its middle line.
    const int y = place.top - (h + 1) / 2;   // the title bar's middle line
    // The grab span leaves h at the left and 3h at the right. A window too narrow for that uses
    // its whole width.
    int from = place.left + h;
    int to = place.left + size.width() - 3 * h;
    if (to - from < h) {
        from = place.left;
        to = place.left + std::max(1, size.width());
    }
    const int needed = std::min(h, to - from);
    for (const QRect &screen : screens) {
        if (y < screen.top() || y > screen.bottom())
            continue;
        const int overlap = std::min(to, screen.right() + 1) - std::max(from, screen.left());
        // Example: with h=20, left=100 and width=400, the span is 120..440 and needs 20 pixels. A
        // screen whose right edge is 129 overlaps it by only 10, so that screen is not enough.
        if (overlap >= needed)
            return placed;
    }
    return std::nullopt;
}

QRect WhollyOnScreen(const QRect &client, const QList<QRect> &screens, int captionHeight)
{
    if (screens.isEmpty())
        return client;
    const int h = std::max(0, captionHeight);
    const QRect framed = client.adjusted(0, -h, 0, 0);
    QRect screen = screens.first();
    qint64 most = -1;
    for (const QRect &s : screens) {
        const QRect common = s.intersected(framed);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // When no screen overlaps, each area is 0, which beats -1 only for the first screen, so
        // the first screen is used.
        if (area > most) {
            most = area;
            screen = s;
        }
    }
    const int width = std::min(client.width(), screen.width());
    const int height = std::min(client.height(), std::max(1, screen.height() - h));
    const int left = std::clamp(client.left(), screen.left(), screen.left() + screen.width() - width);
    // The top stays at least h below the screen top so the title bar remains on screen.
    const int top = std::clamp(client.top(), std::min(screen.top() + h, screen.bottom()),
                               std::max(screen.top() + h, screen.top() + screen.height() - height));
    return QRect(left, top, width, height);
}

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}
