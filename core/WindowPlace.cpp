#include "core/WindowPlace.h"
#include "core/AppEnv.h"

#include <QGuiApplication>
#include <QScreen>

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
    if (state == WindowPlaceState::Normal) {
        WriteSettingInt(section, QStringLiteral("Top"), client.top());
        WriteSettingInt(section, QStringLiteral("Left"), client.left());
        WriteSettingInt(section, QStringLiteral("Width"), client.width());
        WriteSettingInt(section, QStringLiteral("Height"), client.height());
    }
    WriteSettingInt(section, QStringLiteral("Status"), int(state));
}

std::optional<QRect> PlacedClientRect(const StoredWindowPlace &place, const QSize &size,
                                      const QList<QRect> &screens)
{
    if (place.status == 0)
        return std::nullopt;
    const QRect placed(QPoint(place.left, place.top), size);
    if (screens.isEmpty())
        return placed;
    const QRect topEdge(placed.topLeft(), QSize(qMax(1, size.width()), 1));
    for (const QRect &screen : screens) {
        if (screen.intersects(topEdge))
            return placed;
    }
    return std::nullopt;
}

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}
