/*
 * Keeps one data series' drawing settings and draws it on a graph surface. The defaults are picked
 * from the series number. Each setter reports a change through Changed, which defers it under the
 * update lock and otherwise repaints the graph, or redraws only the series for an added point that
 * fits the axes. Draw checks log-scale validity, draws the line through PolylineSink clipped to
 * the plot unless off-graph plotting is on, then draws the symbols. On screen, symbols that land
 * on the same pixel are drawn once.
 */
#include "graph/Series.h"

#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/XyGraph.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <vector>

// When set, duplicate-symbol pruning is off for every series.
bool TSeries::PlainDrawing = false;

namespace {

TColor defaultPointColor(int n)
{
    // Numbers 2 to 5 get their own colour. Every other number, 1 included, gets the default.
    switch (n) {
    case 2: return 0xFF0000;  // blue
    case 3: return 0x0000FF;  // red
    case 4: return 8421504;   // grey
    case 5: return 0x000080;  // maroon
    default: return 0x008000; // green
    }
}

TPointShape defaultShape(int n)
{
    // Series 1 and 5 are squares, 3 diamonds and 4 crosses; any other number draws circles.
    switch (n) {
    case 1:
    case 5: return psSquare;
    case 3: return psDiamond;
    case 4: return psCross;
    default: return psCircle;
    }
}

int defaultLineStyle(int n)
{
    // Only numbers 2 to 4 get broken lines; every other number draws solid.
    switch (n) {
    case 2: return psDot;
    case 3: return psDashDotDot;
    case 4: return psDash;
    default: return psSolid;
    }
}

// Pixel coordinates are kept within this square so the painter gets values it accepts.
constexpr double SquareLow = -1.0;
constexpr double SquareHigh = 16383.0;

// Cuts the segment (x0, y0)-(x1, y1) to the square; false when nothing of it is inside.
// t0 and t1 tell where the kept part starts and ends along the segment.
bool cutToSquare(double x0, double y0, double x1, double y1, double &t0, double &t1)
{
    // Each edge gives a direction term p and a distance q. A parallel edge (p zero) rejects the
    // segment when it lies outside. An entering edge raises t0 and a leaving edge lowers t1. For
    // example, (-11,0) to (9,0) gets t0 = 0.5, keeping the part from x = -1.
    t0 = 0.0;
    t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - SquareLow, SquareHigh - x0, y0 - SquareLow, SquareHigh - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
    }
    return t0 <= t1;
}

// A point of the line: its exact position in double and its rounded pixel.
struct LinePoint {
    double dx = 0, dy = 0;
    QPoint px;
    bool finite = true;
};

// Collects the polyline and draws it in pieces of at most PieceSize points, each piece starting at
// the last point of the one before.
class PolylineSink {
public:
    static constexpr int PieceSize = 1500;

    explicit PolylineSink(QPainter &painter) : p(painter) { buf.reserve(PieceSize); }
    ~PolylineSink() { flush(); }

    bool empty() const { return buf.isEmpty(); }
    const QPoint &last() const { return buf.last(); }

    void add(const QPoint &pt)
    {
        buf.append(pt);
        // A full piece is drawn, and the buffer restarts with that piece's last point so the next
        // piece joins without a gap.
        if (buf.size() == PieceSize) {
            p.drawPolyline(buf);
            const QPoint tail = buf.last();
            buf.resize(1);
            buf[0] = tail;
        }
    }
    void flush()
    {
        // A lone leftover point draws nothing; the buffer is emptied either way.
        if (buf.size() >= 2)
            p.drawPolyline(buf);
        buf.resize(0);
    }

private:
    QPainter &p;
    QPolygon buf;
};

} // namespace

// Points are filled only for series numbers below 5. The line and point colours start out the
// same, and the series starts on the graph's first Y axis.
TSeries::TSeries(TxyGraph *owner, int n)
    : graph(owner), number(n), axis(owner ? owner->YAxis() : nullptr), fillPoints(n < 5),
      lineColor(defaultPointColor(n)), pointColor(defaultPointColor(n)), pointShape(defaultShape(n)),
      lineStyle(defaultLineStyle(n))
{
    SetSeriesName(QStringLiteral("Series ") + QString::number(n));
    if (graph && graph->Appearance()->AllowDuplicates())
        SetDuplicatesAllowed(true);
}

TSeries::~TSeries()
{
    if (graph)
        graph->SeriesDestroyed(this);
}

void TSeries::SetActive(bool v)
{
    if (active == v)
        return;
    active = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetShowPoints(bool v)
{
    if (showPoints == v)
        return;
    showPoints = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetLineColor(TColor v)
{
    if (lineColor == v)
        return;
    lineColor = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetLineStyle(int v)
{
    if (lineStyle == v)
        return;
    lineStyle = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetShowInLegend(int v)
{
    // Only the low byte is kept, so 0x104 is stored as 4.
    v &= 0xFF;
    if (showInLegend == v)
        return;
    showInLegend = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetYAxis(TAxis *v)
{
    // The call is ignored for a null or unchanged axis, and, when there is an owner, for any axis
    // that is not one of its two Y axes.
    if (axis == v || !v || (graph && v != graph->YAxis() && v != graph->YAxis_Second()))
        return;
    axis = v;
    Changed(ckDrawingChanged);
}

void TSeries::SetUpdateLock(bool v)
{
    if (updateLock == v)
        return;
    updateLock = v;
    // Locking discards an earlier pending flag. Unlocking after changes made under the lock sends
    // a single ckUpdateReleased in their place.
    if (v) {
        changePending = false;
    } else if (changePending) {
        changePending = false;
        Changed(ckUpdateReleased);
    }
}

void TSeries::Changed(int kind)
{
    // Under the lock, changes are only noted. Kind 0, a missing graph, or a graph that is not
    // plotting does nothing.
    if (updateLock) {
        changePending = true;
        return;
    }
    if (kind == 0 || !graph || !graph->Plotting())
        return;
    if (graph->Appearance()->PreventFlicker() && kind == ckPointAdded) {
        const TAxis *x = graph->XAxis();
        const double lx = LastPointX();
        const double ly = LastPointY();
        // A point counts as inside on an axis that does not auto-size, since that axis's range
        // cannot change. Then redrawing just the series is enough.
        const bool xInside = !x->AutoSizing() || (lx >= x->Min() && lx <= x->Max());
        const bool yInside = !axis->AutoSizing() || (ly >= axis->Min() && ly <= axis->Max());
        if (xInside && yInside) {
            graph->DrawSeriesOnly();
            return;
        }
    }
    graph->Repaint();
}

void TSeries::TooManyPoints()
{
    if (graph)
        graph->RaiseTooManyPoints(number);
    // The graph is told the series number before the base class's own handling runs.
    TDataSeries::TooManyPoints();
}

void TSeries::Draw(GraphSurface &g)
{
    if (!active || Count() == 0 || !graph || !g.painter)
        return;
    const TAxis *x = graph->XAxis();
    // Log axes need positive values. Stale limits are recomputed first, and a minimum at or below
    // zero raises the graph's log error and draws nothing.
    if (x->LogScale() || axis->LogScale()) {
        if (LimitsStale())
            RecalcLimits();
        if ((x->LogScale() && XMin() <= 0) || (axis->LogScale() && YMin() <= 0)) {
            graph->RaiseLogError(this);
            return;
        }
    }
    QPainter &p = *g.painter;
    const bool offGraph = graph->Appearance()->PlotOffGraph();
    // Points before the X range are skipped except the last of them.
    const int inRange = FirstIndexAtOrAfter(x->Min());
    if (!offGraph)
        p.setClipRect(graph->PlotRect(g));
    // Starting one point before the first in range lets the line come in from the left edge.
    if (drawLine)
        drawLineOn(g, inRange > 0 ? inRange - 1 : 0);
    if (!offGraph)
        p.setClipRect(QRect(g.ox, g.oy, g.W, g.H));
    // With off-graph plotting on, symbols are taken from the first point.
    if (showPoints)
        drawSymbolsOn(g, offGraph ? 0 : inRange);
}

namespace {

QPen seriesPen(const TxyGraph *graph, const GraphSurface &g, TColor color, int style)
{
    const TAppearance *a = graph->Appearance();
    QPen pen;
    if (g.printing && a->BWPrint) {
        // Black-and-white pages get a one-pixel black pen in the series' style. Otherwise the pen
        // is solid in the series colour, at least one pixel wide, and the stored style is not
        // used.
        pen = QPen(QColor(Qt::black), 1, WinPenStyle(style), Qt::RoundCap, Qt::RoundJoin);
    } else {
        const int w = g.printing ? a->LinesPenWidth() : a->LinesScreenPenWidth();
        // Round ends and joins, as wide pens of the Windows drawing have them.
        pen = QPen(WinColor(color), w > 0 ? w : 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    return pen;
}

} // namespace

void TSeries::drawLineOn(GraphSurface &g, int first)
{
    QPainter &p = *g.painter;
    p.setPen(seriesPen(graph, g, lineColor, lineStyle));
    p.setBrush(Qt::NoBrush);

    const TPixelMap xm = graph->PixelMap(graph->XAxis(), g);
    const TPixelMap ym = graph->PixelMap(axis, g);
    const double xMax = graph->XAxis()->Max();
    const int n = Count();
    const TDataPoint *pts = Points();

    PolylineSink sink(p);
    LinePoint prev;
    bool havePrev = false;
    for (int i = first; i < n; ++i) {
        LinePoint cur;
        const double rx = xm.Raw(pts[i].x);
        const double ry = ym.Raw(pts[i].y);
        // A non-finite coordinate breaks the line; the runs before and after it are drawn
        // separately.
        cur.finite = std::isfinite(rx) && std::isfinite(ry);
        if (cur.finite) {
            // The exact position is kept for cutting to the square, and the rounded pixel is used
            // where no cut happens.
            cur.dx = TPixelMap::Limit(rx) + xm.offset;
            cur.dy = TPixelMap::Limit(ry) + ym.offset;
            cur.px = QPoint(NearestPixel(rx) + xm.offset, NearestPixel(ry) + ym.offset);
        }
        if (havePrev) {
            double t0 = 0, t1 = 1;
            if (!prev.finite || !cur.finite || !cutToSquare(prev.dx, prev.dy, cur.dx, cur.dy, t0, t1)) {
                sink.flush();
            } else {
                const double ddx = cur.dx - prev.dx;
                const double ddy = cur.dy - prev.dy;
                // A new run starts after a cut at its start or when the sink is empty. With the
                // earlier example (t0 = 0.5), the run starts at (-1,0) and goes on to the current
                // pixel.
                if (t0 > 0.0 || sink.empty()) {
                    sink.flush();
                    sink.add(t0 > 0.0 ? QPoint(int(std::nearbyint(prev.dx + t0 * ddx)),
                                               int(std::nearbyint(prev.dy + t0 * ddy)))
                                      : prev.px);
                }
                // A segment that leaves the square ends at its exit point and closes the run.
                if (t1 < 1.0) {
                    sink.add(QPoint(int(std::nearbyint(prev.dx + t1 * ddx)), int(std::nearbyint(prev.dy + t1 * ddy))));
                    sink.flush();
                } else {
                    sink.add(cur.px);
                }
            }
        }
        prev = cur;
        havePrev = true;
        // The first point past the X maximum is still joined, so the line reaches the right edge.
        // Later points are not visited.
        if (pts[i].x > xMax)
            break;
    }
    sink.flush();
}

void TSeries::drawSymbolsOn(GraphSurface &g, int first)
{
    QPainter &p = *g.painter;
    // The line pen's width is kept, but made solid with square caps.
    QPen pen = p.pen();
    pen.setColor(WinColor(pointColor));
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setBrush(QBrush(WinColor(fillPoints ? pointColor : graph->Color())));

    // For example, point size 8 at size factor 1.5 gives r = 6.
    const int r = int(std::nearbyint(g.s * (pointSize / 2)));
    const bool offGraph = graph->Appearance()->PlotOffGraph();
    const TAxis *xa = graph->XAxis();
    const TPixelMap xm = graph->PixelMap(xa, g);
    const TPixelMap ym = graph->PixelMap(axis, g);
    const double xMin = xa->Min(), xMax = xa->Max();
    const double yMin = axis->Min(), yMax = axis->Max();
    // Symbols whose box lies wholly outside the surface leave no pixel.
    const QRect reach = QRect(g.ox, g.oy, g.W, g.H).adjusted(-r - 2, -r - 2, r + 2, r + 2);
    const int n = Count();
    const TDataPoint *pts = Points();
    std::vector<QPoint> centres;
    for (int i = first; i < n; ++i) {
        const double vx = pts[i].x;
        const double vy = pts[i].y;
        // Without off-graph plotting, points outside the axis ranges are skipped, and the walk
        // stops at the first point past the X maximum.
        if (!offGraph) {
            if (vx > xMax)
                break;
            if (vx < xMin || vy < yMin || vy > yMax)
                continue;
        }
        const QPoint c(NearestPixel(xm.Raw(vx)) + xm.offset, NearestPixel(ym.Raw(vy)) + ym.offset);
        if (reach.contains(c))
            centres.push_back(c);
    }

    // All symbols of a series are the same opaque stamp, so of several at one pixel only the last
    // one drawn shows: on screen and bitmaps the earlier ones are left out (the picture stays the
    // same). Pages keep every symbol.
    std::vector<char> keep;
    const qint64 area = qint64(reach.width()) * reach.height();
    // Pruning needs more than DedupeFrom centres and a reach area within DedupeMaxArea, since
    // `seen` holds one byte per pixel of the reach.
    if (!PlainDrawing && !g.printing && centres.size() > DedupeFrom && area <= DedupeMaxArea) {
        keep.assign(centres.size(), 0);
        std::vector<char> seen(size_t(area), 0);
        // Walking backward keeps the last-drawn symbol at each pixel, which is the one that would
        // show.
        for (size_t i = centres.size(); i-- > 0;) {
            // The index is row-major within the reach. For example, with the reach at (-7,-7) and
            // 814 wide, centre (3,2) maps to 9 × 814 + 10.
            const size_t at = size_t(centres[i].y() - reach.top()) * size_t(reach.width()) + size_t(centres[i].x() - reach.left());
            if (!seen[at]) {
                seen[at] = 1;
                keep[i] = 1;
            }
        }
    }

    QPoint poly[4];
    for (size_t i = 0; i < centres.size(); ++i) {
        // An empty keep list means no pruning took place, so every centre is drawn.
        if (!keep.empty() && !keep[i])
            continue;
        const int px = centres[i].x();
        const int py = centres[i].y();
        switch (pointShape) {
        case psSquare:
            poly[0] = QPoint(px - r, py - r);
            poly[1] = QPoint(px + r, py - r);
            poly[2] = QPoint(px + r, py + r);
            poly[3] = QPoint(px - r, py + r);
            p.drawPolygon(poly, 4);
            break;
        case psCircle:
            // The outline runs through x - r and x + r as the box corners give them.
            p.drawEllipse(QRect(px - r, py - r, 2 * r, 2 * r));
            break;
        case psDiamond:
            poly[0] = QPoint(px, py - r);
            poly[1] = QPoint(px + r, py);
            poly[2] = QPoint(px, py + r);
            poly[3] = QPoint(px - r, py);
            p.drawPolygon(poly, 4);
            break;
        case psCross:
            p.drawLine(px - r, py, px + r, py);
            p.drawLine(px, py - r, px, py + r);
            break;
        }
    }
    // The brush is cleared so that later drawing on this painter is not filled.
    p.setBrush(Qt::NoBrush);
}
