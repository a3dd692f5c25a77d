/*
 * Converts stored Windows-style values for Qt painting: colour numbers become painting colours,
 * pen ordinals become pen styles, and font sizes move between pixel heights and points at a fixed
 * 96 pixels per inch.
 */
#include "graph/GraphSurface.h"

#include <cmath>

QColor WinColor(TColor c)
{
    const auto v = static_cast<std::uint32_t>(c);
    // The low byte is red, the next byte green and the third blue, so 0x0000FF gives pure red.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

Qt::PenStyle WinPenStyle(int style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QFont GraphFont(const QString &face, int pixelHeight)
{
    QFont f(face);
    f.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    return f;
}

int GraphFontPoints(const QFont &font)
{
    // A font set only in points is first turned into pixels. For example, 9 points gives 12
    // pixels, and 12 pixels then gives back 9 points.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    return int(std::lround(px * 72.0 / 96.0));
}

void SetGraphFontPoints(QFont &font, int points)
{
    const int px = int(std::lround(points * 96.0 / 72.0));
    font.setPixelSize(px > 0 ? px : 1);
}
