#pragma once
// The surface a graph draws on: the painter, the drawing size and offset, and the size and print
// factors. The screen, bitmaps and printed pages all go through it; on screen W x H is the control's
// size, the offsets are 0 and the factors 1.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPen>
#include <cstdint>

class QPainter;
class QPaintDevice;

// A colour as the Windows colour number (hex BBGGRR).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;

// Pen styles numbered as the Windows pens: solid 0, dash 1, dot 2, dash-dot 3, dash-dot-dot 4,
// clear 5, inside-frame 6 (drawn solid).
enum TPenStyle : int {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6,
};

struct GraphSurface {
    QPainter *painter = nullptr;
    // Text widths and heights are measured on this device (the painter's device when null).
    QPaintDevice *measure = nullptr;
    int W = 0;
    int H = 0;
    int ox = 0;
    int oy = 0;
    double s = 1.0;   // size factor (symbols, cross)
    double fx = 1.0;  // X print factor
    double fy = 1.0;  // Y print factor
    bool printing = false;
    // Edges of the surface that labels and titles keep off (the page's margins when printing).
    QMargins clear{};
};

// The painting colour of a colour number.
QColor WinColor(TColor c);
// The pen style of a stored ordinal; unknown ordinals draw solid.
Qt::PenStyle WinPenStyle(int style);
// A font of the given pixel height (height -9 in the stored form is 9 pixels).
QFont GraphFont(const QString &face, int pixelHeight);
// The size in points of a font: pixel height x 72 / 96, rounded, whatever the screen's resolution.
int GraphFontPoints(const QFont &font);
// The reverse: sets the pixel height from a size in points (points x 96 / 72, rounded).
void SetGraphFontPoints(QFont &font, int points);
