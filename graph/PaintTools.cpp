/*
 * Drawing helpers that make Qt cover the pixels the graph's layout counts on. One-pixel lines and
 * polylines stop one pixel short of their end, fills cover a half-open rectangle, and texts are
 * placed by the top of their cell. Wider pens are handed to Qt unshortened. Text metrics come from
 * the surface's measuring device, so layout and painting agree on paper too.
 */
#include "graph/PaintTools.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdlib>

QPen GraphPen(const QColor &color, int width, Qt::PenStyle style)
{
    QPen pen(color, width > 1 ? width : 1, style);
    // One-pixel lines cover both ends of what is drawn (LineTo leaves the end point out itself);
    // wide lines get round ends.
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

QPen GraphPen(TColor color, int width, Qt::PenStyle style)
{
    return GraphPen(WinColor(color), width, style);
}

namespace {

bool thinPen(const QPainter &p)
{
    return p.pen().widthF() <= 1.0;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The last pixel before b on the way from a: one step back along the longer axis, the shorter
// axis following in proportion.
QPoint stepBack(const QPoint &a, const QPoint &b)
{
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    // The longer axis decides the step. For example, from (0,0) to (10,4), x becomes 9, t is 0.9
    // and y rounds from 3.6 to 4, so the line ends at (9,4).
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = b.x() - sign(dx);
        const double t = double(x - a.x()) / dx;
        return QPoint(x, a.y() + int(std::lround(t * dy)));
    }
    const int y = b.y() - sign(dy);
    const double t = double(y - a.y()) / dy;
    return QPoint(a.x() + int(std::lround(t * dx)), y);
}

} // namespace

void LineTo(QPainter &p, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    if (!thinPen(p)) {
        p.drawLine(x1, y1, x2, y2);
        return;
    }
    const QPoint a(x1, y1);
    const QPoint end = stepBack(a, QPoint(x2, y2));
    // A one-pixel-long line, such as (0,0) to (1,0), steps back onto its start, so only that point
    // is drawn.
    if (end == a)
        p.drawPoint(a);
    else
        p.drawLine(a, end);
}

void PolylineTo(QPainter &p, const QPoint *points, int count)
{
    if (count < 2)
        return;
    if (!thinPen(p)) {
        p.drawPolyline(points, count);
        return;
    }
    QPolygon line(count);
    for (int i = 0; i < count; ++i)
        line[i] = points[i];
    // Only the last segment is shortened. If it collapses onto its start, that point is dropped,
    // and a polyline left with one point becomes a dot.
    const QPoint end = stepBack(points[count - 2], points[count - 1]);
    if (end == points[count - 2])
        line.removeLast();
    else
        line[count - 1] = end;
    if (line.size() == 1)
        p.drawPoint(line[0]);
    else
        p.drawPolyline(line);
}

void FillArea(QPainter &p, int left, int top, int right, int bottom, const QColor &color)
{
    // Empty or inverted rectangles draw nothing.
    if (right <= left || bottom <= top)
        return;
    p.fillRect(QRect(left, top, right - left, bottom - top), color);
}

QFontMetrics MeasureFont(const QFont &font, const GraphSurface &g)
{
    // Falls back to the painter's device, and to default metrics when there is no painter either.
    QPaintDevice *dev = g.measure ? g.measure : (g.painter ? g.painter->device() : nullptr);
    return dev ? QFontMetrics(font, dev) : QFontMetrics(font);
}

int TextHeight(const QFontMetrics &fm)
{
    return fm.height();
}

int TextWidth(const QFontMetrics &fm, const QString &text)
{
    return fm.horizontalAdvance(text);
}

void TextAt(QPainter &p, int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    // drawText places text by its baseline, so the ascent is added to put the cell's top at y.
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

PainterState::PainterState(QPainter &p) : painter(p)
{
    painter.save();
}

PainterState::~PainterState()
{
    painter.restore();
}
