#pragma once
// Drawing primitives that cover the pixels the graph's layout is measured in: a line leaves out
// its end point, a filled rectangle leaves out its right column and bottom row, texts are placed
// by the top of their cell.

#include "graph/GraphSurface.h"

#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QString>

class QPainter;

// A pen of a colour number: one pixel wide for widths up to 1, wider pens with round ends.
QPen GraphPen(TColor color, int width, Qt::PenStyle style = Qt::SolidLine);
// The same for a painting colour.
QPen GraphPen(const QColor &color, int width, Qt::PenStyle style = Qt::SolidLine);

// A line from (x1, y1) towards (x2, y2), the end point left out (with a one-pixel pen).
void LineTo(QPainter &p, int x1, int y1, int x2, int y2);
// Consecutive lines through the points, the last point left out.
void PolylineTo(QPainter &p, const QPoint *points, int count);
// Fills the columns left..right - 1 and the rows top..bottom - 1.
void FillArea(QPainter &p, int left, int top, int right, int bottom, const QColor &color);

// Metrics of a font on the device texts are measured on (the painter's when null).
QFontMetrics MeasureFont(const QFont &font, const GraphSurface &g);
// The height of a text cell of the font.
int TextHeight(const QFontMetrics &fm);
int TextWidth(const QFontMetrics &fm, const QString &text);
// Saves the painter's state and restores it when leaving the scope, also by an exception.
class PainterState {
public:
    explicit PainterState(QPainter &p);
    ~PainterState();
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;

private:
    QPainter &painter;
};

// Draws the text with the top-left corner of its cell at (x, y) in the painter's font.
void TextAt(QPainter &p, int x, int y, const QString &text);
