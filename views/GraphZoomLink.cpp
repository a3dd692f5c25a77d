/*
 * Sets the zoom flags and axes of a TxyGraph directly, and exports its backing image to the
 * clipboard or to a BMP file.
 */
#include "views/GraphZoomLink.h"

#include "graph/XyGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

// Plain forms over the axes until the graph control offers its own zoom stack.

void GraphZoomX(TxyGraph &graph, double min, double max)
{
    graph.ZoomArmed = false;
    graph.ZoomDragging = false;
    graph.Zoomed = true;
    // The axis limits change between SetPlotting(false) and SetPlotting(true). Zoomed is set
    // directly, so a later GraphSetZoomed(graph, true) does nothing.
    graph.SetPlotting(false);
    graph.XAxis()->SetMin(min);
    graph.XAxis()->SetMax(max);
    graph.ZoomSpan = max - min;
    graph.SetPlotting(true);
}

void GraphZoomBack(TxyGraph &graph)
{
    GraphSetZoomed(graph, false);
}

void GraphSetZoomed(TxyGraph &graph, bool zoomed)
{
    if (graph.Zoomed == zoomed)
        return;
    graph.Zoomed = zoomed;
    // Only unzooming touches the axes: all three go back to autosizing.
    if (zoomed)
        return;
    graph.SetPlotting(false);
    graph.XAxis()->SetAutoSizing(true);
    graph.YAxis()->SetAutoSizing(true);
    graph.YAxis_Second()->SetAutoSizing(true);
    graph.SetPlotting(true);
}

void GraphCopyToClipboard(TxyGraph &graph)
{
    QApplication::clipboard()->setImage(graph.BackingImage());
}

void GraphSaveToBitmapFile(TxyGraph &graph, const QString &fileName)
{
    graph.BackingImage().save(fileName, "BMP");
}
