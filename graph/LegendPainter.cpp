/*
 * Lays out and paints a graph's legend in two passes. LayoutLegend measures the entry texts on the
 * surface's measuring device. It fixes the box across the plot width, the cell width, the column
 * count and the steps. It also reports any extra top margin the rows need. PaintLegend then fills
 * the box and walks the cells in that layout, drawing each text with line and symbol samples. Both
 * passes must use the same surface, since sizes scale with its size and print factors.
 */
#include "graph/LegendPainter.h"

#include "core/AppEnv.h"
#include "graph/Appearance.h"
#include "graph/Dimensions.h"
#include "graph/Legend.h"
#include "graph/PaintTools.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

int nearest(double v)
{
    return int(std::nearbyint(v));
}

QPen seriesLinePen(const TxyGraph &graph, const GraphSurface &g, const TSeries &s)
{
    const TAppearance &a = *graph.Appearance();
    // On black-and-white pages, the series' own pen style replaces its colour so that the lines
    // stay distinguishable. Otherwise the sample uses the series colour at the screen or print
    // width.
    if (g.printing && a.BWPrint)
        return GraphPen(clBlack, 1, WinPenStyle(s.LineStyle()));
    return GraphPen(s.LineColor(), g.printing ? a.LinesPenWidth() : a.LinesScreenPenWidth());
}

} // namespace

// Unknown shapes draw nothing. The circle's box runs from x - r to x + r as corner points.
void DrawPointSymbol(QPainter &p, int shape, int x, int y, int r)
{
    QPoint poly[4];
    switch (shape) {
    case psSquare:
        poly[0] = QPoint(x - r, y - r);
        poly[1] = QPoint(x + r, y - r);
        poly[2] = QPoint(x + r, y + r);
        poly[3] = QPoint(x - r, y + r);
        p.drawPolygon(poly, 4);
        break;
    case psCircle:
        p.drawEllipse(QRect(QPoint(x - r, y - r), QPoint(x + r, y + r)));
        break;
    case psDiamond:
        poly[0] = QPoint(x, y - r);
        poly[1] = QPoint(x + r, y);
        poly[2] = QPoint(x, y + r);
        poly[3] = QPoint(x - r, y);
        p.drawPolygon(poly, 4);
        break;
    case psCross:
        p.drawLine(x - r, y, x + r, y);
        p.drawLine(x, y - r, x, y + r);
        break;
    default:
        break;
    }
}

LegendLayout LayoutLegend(TxyGraph &graph, const GraphSurface &g)
{
    LegendLayout out;
    TLegend &legend = *graph.Legend();
    const TDimensions &dim = *graph.Dimensions();
    out.binary = graph.BinaryLegend;

    const QFontMetrics fm = MeasureFont(legend.font(), g);
    const QString secondAxis = QStringLiteral(" (") + Res("2.osa") + QStringLiteral(")");
    int widest = 0;
    for (const TLegendEntry &e : legend.Items()) {
        LegendLayout::Entry entry;
        entry.series = e.series;
        // In on/off mode the text splits at the first "||". For example, "on||off" gives high "on"
        // and low "off". Without the separator, the whole text is the high state and low stays
        // empty.
        if (out.binary) {
            entry.label = e.name;
            const int sep = e.text.indexOf(QLatin1String("||"));
            entry.high = sep < 0 ? e.text : e.text.left(sep);
            entry.low = sep < 0 ? QString() : e.text.mid(sep + 2).left(16);
        } else {
            entry.label = e.name + QLatin1Char(' ') + e.text;
        }
        // Entries whose series is on the second Y axis get that axis's resource name appended, and
        // that longer text is what gets measured.
        if (e.series && e.series->YAxis() == graph.YAxis_Second())
            entry.label += secondAxis;
        widest = std::max(widest, TextWidth(fm, entry.label));
        if (out.binary)
            widest = std::max({widest, TextWidth(fm, entry.high), TextWidth(fm, entry.low)});
        out.entries.push_back(entry);
    }
    // The sample takes half a cell; its text follows after the air and keeps the air from the
    // next cell's sample, also on paper.
    out.air = std::max(1, nearest(5 * g.s));
    // Worked example: with the widest text 60 pixels at size factor 1, air is 5 and itemWidth is 2
    // × (60 + 10) = 140. Half of that is the sample; the other half is the text and the air after
    // it.
    out.itemWidth = 2 * (widest + 2 * out.air);
    out.cells = int(out.entries.size()) * (out.binary ? 2 : 1);

    const int width = g.W - dim.EffectiveLeftMargin() - dim.EffectiveRightMargin();
    // Stored without a repaint, since this runs while drawing.
    legend.StoreWidth(width);
    // The box starts 3 pixels below the top margin line less the title offset. Only its height
    // scales, by the Y print factor.
    out.box = QRect(g.ox + dim.EffectiveLeftMargin(), g.oy + dim.TopMargin() - dim.GraphTitleOffset() + 3, width,
                    nearest(legend.height() * g.fy));
    // With width 600, XMargin 10, s 1 and itemWidth 140, this gives (600 - 20) / 140 = 4 columns.
    // It is never fewer than one, even when a single cell is wider than the box.
    out.columns = std::max(1, nearest(width - 2 * legend.XMargin() * g.s) / out.itemWidth);
    out.textHeight = TextHeight(fm);
    out.rowHeight = out.binary ? nearest(2.2 * out.textHeight) : out.textHeight;
    // Across, cells are spread evenly over the box. The same example gives (600 - 20) / 4 = 145
    // pixels between cells.
    out.stepAcross = (width - 2 * legend.XMargin()) / out.columns;
    out.first = QPoint(out.box.left() + nearest(legend.XMargin() * g.s), out.box.top() + legend.YMargin());
    // Without entries there are no cells to step through and no rows to make room for.
    if (out.cells > 0) {
        // Down, the box height less both margins is shared among the cells. For example, height
        // 20, YMargin 5 and 2 cells give a step of 5.
        out.stepDown = (out.box.height() - 2 * legend.YMargin()) / out.cells;
        // Allows cells / columns + 1 rows of rowHeight + air. For example, 5 cells in 4 columns
        // count as 2 rows. If these rows run past the top margin line, extraTop holds the extra
        // margin needed.
        const int rows = (out.cells / out.columns + 1) * (out.rowHeight + out.air);
        if (out.first.y() + rows > g.oy + dim.TopMargin())
            out.extraTop = nearest(5 * g.s + rows + out.first.y() - g.oy) - dim.TopMargin();
    }
    return out;
}

void PaintLegend(TxyGraph &graph, GraphSurface &g, const LegendLayout &layout)
{
    QPainter &p = *g.painter;
    const TLegend &legend = *graph.Legend();
    const TAppearance &a = *graph.Appearance();
    const QRect &box = layout.box;
    // The box is filled even when there are no entries to draw.
    FillArea(p, box.left(), box.top(), box.left() + box.width(), box.top() + box.height(), WinColor(legend.color()));
    if (layout.cells == 0)
        return;

    // The font, pen, brush and background mode set below are undone when the function returns.
    const PainterState state(p);
    p.setFont(a.LabelFont());
    p.setBackgroundMode(Qt::TransparentMode);
    const QPen textPen(WinColor(a.LabelFontColor()));
    const int half = layout.itemWidth / 2;
    const int th = layout.textHeight;
    int x = layout.first.x();
    int y = layout.first.y();
    int rowTop = y;
    int inRow = 0;
    // After `columns` cells, drawing wraps to the first column, one row height plus air lower.
    // Otherwise lsDown steps down and lsAcross steps right.
    auto nextCell = [&]() {
        if (++inRow == layout.columns) {
            inRow = 0;
            rowTop += layout.rowHeight + layout.air;
            x = layout.first.x();
            y = rowTop;
        } else if (legend.Layout() == lsDown) {
            y += layout.stepDown;
        } else {
            x += layout.stepAcross;
        }
    };

    for (const LegendLayout::Entry &e : layout.entries) {
        const TSeries *s = e.series;
        // Kinds 2 and 4 add a symbol sample and kinds 3 and 4 a line sample; other non-zero kinds
        // show the text only. A missing or inactive series, or kind 0, gets no cell here.
        const int kind = s ? s->ShowInLegend() : 0;
        if (s && kind != 0 && s->Active()) {
            p.setPen(textPen);
            TextAt(p, x + half + layout.air, y, e.label);
            const int yc = y + th / 2;
            if (s->DrawLine() && (kind == 3 || kind == 4)) {
                p.setPen(seriesLinePen(graph, g, *s));
                LineTo(p, x, yc, x + half, yc);
            }
            if (s->ShowPoints() && (kind == 2 || kind == 4)) {
                p.setPen(GraphPen(s->PointColor(), 1));
                p.setBrush(WinColor(s->FillPoints() ? s->PointColor() : graph.Color()));
                DrawPointSymbol(p, s->PointShape(), x + half, yc, nearest(g.s * (s->PointSize() / 2)));
                p.setBrush(Qt::NoBrush);
            }
            nextCell();
        }
        // In on/off mode each entry takes a further cell, even without a series. That cell holds
        // the high text with the low text one text height plus air below. The sample is a step
        // line that rises from the low row to the high row a quarter of the item width in.
        if (layout.binary) {
            const int lowTop = y + th + layout.air;
            p.setPen(textPen);
            TextAt(p, x + half + layout.air, y, e.high);
            TextAt(p, x + half + layout.air, lowTop, e.low);
            if (s && s->DrawLine() && (kind == 3 || kind == 4)) {
                const int yHigh = y + th / 2;
                const int yLow = lowTop + th / 2;
                const int rise = x + layout.itemWidth / 4;
                const QPoint step[] = {QPoint(x, yLow), QPoint(rise, yLow), QPoint(rise, yHigh),
                                       QPoint(x + half, yHigh)};
                p.setPen(seriesLinePen(graph, g, *s));
                PolylineTo(p, step, 4);
            }
            nextCell();
        }
    }
}
