// TxyGraph::Print: the graph drawn on a page, alone or as one of two graphs sharing it, with its
// margins, offsets and fonts scaled to the page and everything given back afterwards.

#include "graph/XyGraph.h"

#include "core/ScopeExit.h"
#include "graph/GraphPage.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace {

int nearest(double v)
{
    return int(std::nearbyint(v));
}

// A font sized for paper: its points at the page's vertical resolution.
QFont pageFont(const QFont &screen, int dpiY)
{
    QFont f(screen);
    f.setPixelSize(qMax(1, nearest(GraphFontPoints(screen) * dpiY / 72.0)));
    return f;
}

} // namespace

void TxyGraph::paintEndAgain(GraphSurface &g)
{
    if (!OnPaintEnd)
        return;
    try {
        OnPaintEnd(this, g);
    } catch (...) {
        // The second notice is a courtesy; its failure does not spoil the picture.
    }
}

void TxyGraph::Print(GraphPage &page, bool withTop, bool withBottom, double &sharedFactor)
{
    TDimensions &dim = *dimensions;
    struct Saved {
        int left, right, top, bottom, tick, xTitle, xLabel, yTitle, yLabel, graphTitle, legendWidth;
        QFont title, caption, label, legendFont, control;
        bool legendVisible, plotting;
    } const saved{dim.LeftMargin(), dim.RightMargin(), dim.TopMargin(), dim.BottomMargin(), dim.TickLength(),
                  dim.XAxisTitleOffset(), dim.XAxisLabelOffset(), dim.YAxisTitleOffset(), dim.YAxisLabelOffset(),
                  dim.GraphTitleOffset(), legend->width(), appearance->TitleFont(), appearance->CaptionFont(),
                  appearance->LabelFont(), legend->font(), font(), legend->visible(), plotting};
    const bool tickShown = appearance->ShowTicks();

    PrintInProgress = true;
    plotting = true;
    appearance->SetPrintLineStyle(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ScopeExit restore([&] {
        appearance->SetTitleFont(saved.title);
        appearance->SetCaptionFont(saved.caption);
        appearance->SetLabelFont(saved.label);
        legend->setFont(saved.legendFont);
        appearance->SetPrintLineStyle(true);
        legend->setVisible(saved.legendVisible);
        legend->StoreWidth(saved.legendWidth);  // the page's drawing sized it to the page
        dim.SetLeftMargin(saved.left);
        dim.SetRightMargin(saved.right);
        dim.SetTopMargin(saved.top);  // also drops the legend's extra space
        dim.SetBottomMargin(saved.bottom);
        dim.SetTickLength(saved.tick);
        appearance->StoreShowTicks(tickShown);
        dim.SetXAxisTitleOffset(saved.xTitle);
        dim.SetXAxisLabelOffset(saved.xLabel);
        dim.SetYAxisTitleOffset(saved.yTitle);
        dim.SetYAxisLabelOffset(saved.yLabel);
        dim.SetGraphTitleOffset(saved.graphTitle);
        PrintInProgress = false;
        plotting = saved.plotting;
        QGuiApplication::restoreOverrideCursor();
        // The axes' scales belong to the screen again.
        Repaint();
    });

    if (appearance->PrintLegend)
        legend->setVisible(true);

    // A share of the printable height becomes a share of the whole page.
    const QMarginsF margins = page.Margins();
    if (dim.PrintScalePct() != 100) {
        const double pageUnits = page.PixelsToUnitsY(page.PageHeight());
        const double hu = std::nearbyint(pageUnits - margins.top() - margins.bottom());
        const int share = pageUnits > 0 ? nearest((dim.PrintScalePct() * hu / 100 + margins.top()) * 100 / pageUnits)
                                        : 100;
        // A lower graph starts where the upper one ends; a graph alone keeps the page's top.
        if (withBottom && !withTop) {
            dim.SetPrintYOffsetPct(share);
            dim.SetPrintScalePct(100 - share);
        } else {
            dim.SetPrintScalePct(share);
        }
    }

    const int pageLeft = page.UnitsToPixelsX(margins.left());
    const int pageRight = page.UnitsToPixelsX(margins.right());
    const int pageTop = withTop ? page.UnitsToPixelsY(margins.top()) : 0;
    const int pageBottom = withBottom ? page.UnitsToPixelsY(margins.bottom()) : 0;

    const int cw = qMax(1, width());
    const int ch = qMax(1, height());
    const double fx = double(page.PageWidth()) / cw;
    const double fy = double(page.PageHeight()) / ch;
    dim.SetPrintXOffsetPct(0);

    double s;
    if (!withTop)
        s = sharedFactor;
    else if (fx >= fy)
        s = fy * dim.PrintScalePct() / 100.0 * ch / 610.0;
    else
        s = fx * cw / 980.0;
    sharedFactor = s;

    GraphSurface g;
    g.printing = true;
    g.s = s;
    g.fx = fx;
    g.fy = fy * dim.PrintScalePct() / 100.0;
    g.ox = 0;
    g.oy = withBottom && !withTop ? nearest(page.PageHeight() * dim.PrintYOffsetPct() / 100.0) : 0;
    g.W = nearest(cw * g.fx);
    g.H = nearest(ch * g.fy);
    g.clear = QMargins(pageLeft, pageTop, pageRight, pageBottom);

    dim.SetLegendExtra(0);
    dim.SetLeftMargin(nearest(saved.left * s) + pageLeft);
    dim.SetRightMargin(nearest(saved.right * s) + pageRight);
    dim.SetTopMargin(nearest(saved.top * s) + pageTop);
    dim.SetBottomMargin(nearest(saved.bottom * s) + pageBottom);
    dim.SetTickLength(nearest(saved.tick * s));
    appearance->StoreShowTicks(tickShown);
    dim.SetXAxisTitleOffset(nearest(saved.xTitle * s));
    dim.SetXAxisLabelOffset(nearest(saved.xLabel * s));
    dim.SetYAxisTitleOffset(nearest(saved.yTitle * s));
    dim.SetYAxisLabelOffset(nearest(saved.yLabel * s));
    dim.SetGraphTitleOffset(nearest(saved.graphTitle * s));

    const int dpiY = page.ResolutionY();
    appearance->SetTitleFont(pageFont(saved.title, dpiY));
    appearance->SetCaptionFont(pageFont(saved.caption, dpiY));
    appearance->SetLabelFont(pageFont(saved.label, dpiY));
    legend->setFont(pageFont(saved.legendFont, dpiY));

    QPainter &canvas = page.Canvas();
    canvas.save();
    ScopeExit canvasBack([&] { canvas.restore(); });
    canvas.setBackground(Qt::white);
    QFont controlFont = pageFont(saved.control, dpiY);
    canvas.setFont(controlFont);
    canvas.setPen(Qt::black);
    canvas.setClipping(false);
    g.painter = &canvas;
    g.measure = nullptr;  // the page's own device
    DrawOn(g);
    paintEndAgain(g);
}
