// Zoom steps, the way back and the unzoomed ranges of TxyGraph.

#include "graph/XyGraph.h"

namespace {

TZoomRanges currentRanges(const TxyGraph &g)
{
    TZoomRanges r;
    r.xMin = g.XAxis()->Min();
    r.xMax = g.XAxis()->Max();
    r.yMin = g.YAxis()->Min();
    r.yMax = g.YAxis()->Max();
    r.y2Min = g.YAxis_Second()->Min();
    r.y2Max = g.YAxis_Second()->Max();
    return r;
}

} // namespace

// Saves the ranges and auto-sizing flags in the order X, Y, second Y, which is the order SetZoomed
// uses when it restores them.
void TxyGraph::rememberUnzoomed()
{
    zoom.unzoomed = currentRanges(*this);
    zoom.unzoomedAuto[0] = xAxis->AutoSizing();
    zoom.unzoomedAuto[1] = yAxis->AutoSizing();
    zoom.unzoomedAuto[2] = yAxis2->AutoSizing();
}

void TxyGraph::startZoomStep()
{
    // The first step records the unzoomed state. Later steps push the current ranges so that
    // ZoomBack can undo one step at a time.
    if (Zoomed)
        zoom.stack.push_back(currentRanges(*this));
    else
        rememberUnzoomed();
    Zoomed = true;
}

void TxyGraph::ZoomX(double min, double max)
{
    ZoomArmed = false;
    startZoomStep();
    ZoomDragging = false;
    // Plotting is off while both ends change, so no repaint sees half a range. ZoomSpan is read
    // afterwards, from what the axis accepted.
    SetPlotting(false);
    xAxis->SetMin(min);
    xAxis->SetMax(max);
    ZoomSpan = xAxis->Max() - xAxis->Min();
    SetPlotting(true);
}

void TxyGraph::ZoomBack()
{
    // With no step left to pop, going back means leaving zoom altogether, which restores the
    // unzoomed ranges.
    if (zoom.stack.empty()) {
        SetZoomed(false);
        return;
    }
    const TZoomRanges r = zoom.stack.back();
    SetPlotting(false);
    xAxis->SetMin(r.xMin);
    xAxis->SetMax(r.xMax);
    yAxis->SetMin(r.yMin);
    yAxis->SetMax(r.yMax);
    yAxis2->SetMin(r.y2Min);
    yAxis2->SetMax(r.y2Max);
    ZoomSpan = r.xMax - r.xMin;
    zoom.stack.pop_back();
    SetPlotting(true);
}

void TxyGraph::SetZoomed(bool value)
{
    if (value == Zoomed)
        return;
    if (value) {
        rememberUnzoomed();
        Zoomed = true;
        return;
    }
    // Leaving zoom restores each axis's auto-sizing flag. Only axes that were not auto-sizing get
    // their remembered Min and Max; the others size themselves. Clearing the stack makes the next
    // zoom start fresh.
    Zoomed = false;
    SetPlotting(false);
    TAxis *axes[3] = {xAxis.get(), yAxis.get(), yAxis2.get()};
    const double mins[3] = {zoom.unzoomed.xMin, zoom.unzoomed.yMin, zoom.unzoomed.y2Min};
    const double maxs[3] = {zoom.unzoomed.xMax, zoom.unzoomed.yMax, zoom.unzoomed.y2Max};
    for (int i = 0; i < 3; ++i) {
        axes[i]->SetAutoSizing(zoom.unzoomedAuto[i]);
        if (!zoom.unzoomedAuto[i]) {
            axes[i]->SetMin(mins[i]);
            axes[i]->SetMax(maxs[i]);
        }
    }
    zoom.stack.clear();
    SetPlotting(true);
}

// While zoomed, these return the ranges saved before the first step; otherwise they return the
// axes' current ones.
double TxyGraph::GetUnzoomedXMin() const { return Zoomed ? zoom.unzoomed.xMin : xAxis->Min(); }
double TxyGraph::GetUnzoomedXMax() const { return Zoomed ? zoom.unzoomed.xMax : xAxis->Max(); }
double TxyGraph::GetUnzoomedYMin() const { return Zoomed ? zoom.unzoomed.yMin : yAxis->Min(); }
double TxyGraph::GetUnzoomedYMax() const { return Zoomed ? zoom.unzoomed.yMax : yAxis->Max(); }
double TxyGraph::GetUnzoomedY2Min() const { return Zoomed ? zoom.unzoomed.y2Min : yAxis2->Min(); }
double TxyGraph::GetUnzoomedY2Max() const { return Zoomed ? zoom.unzoomed.y2Max : yAxis2->Max(); }

double TxyGraph::XPixelToValue(int column) const
{
    // Columns are made relative to the plot's left margin before the axis converts them. For
    // example, column 70 with a margin of 50 asks the axis about pixel 20.
    return xAxis->PixelToValue(column - dimensions->EffectiveLeftMargin());
}

double TxyGraph::YPixelToValue(int row) const
{
    return yAxis->PixelToValue(row - dimensions->EffectiveTopMargin());
}

double TxyGraph::Y2PixelToValue(int row) const
{
    return yAxis2->PixelToValue(row - dimensions->EffectiveTopMargin());
}
