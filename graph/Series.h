#pragma once
// One plotted line of a graph: a point list with a number, a vertical axis, drawing attributes, an
// update lock, and the drawing of its line and point symbols.

#include "graph/DataSeries.h"
#include "graph/GraphSurface.h"

class TAxis;
class TxyGraph;

enum TPointShape : int { psSquare = 0, psCircle = 1, psDiamond = 2, psCross = 3 };

class TSeries : public TDataSeries {
public:
    // The defaults by number; AllowDuplicates is copied from the graph.
    TSeries(TxyGraph *graph, int number);
    // Unlinks the series from its graph and raises the graph's OnDeleteSeries.
    ~TSeries() override;

    int Number() const { return number; }
    TxyGraph *Graph() const { return graph; }
    TAxis *YAxis() const { return axis; }
    bool Active() const { return active; }
    bool DrawLine() const { return drawLine; }
    bool ShowPoints() const { return showPoints; }
    bool FillPoints() const { return fillPoints; }
    TColor LineColor() const { return lineColor; }
    TColor PointColor() const { return pointColor; }
    TPointShape PointShape() const { return pointShape; }
    int LineStyle() const { return lineStyle; }
    int PointSize() const { return pointSize; }
    int ShowInLegend() const { return showInLegend; }
    bool UpdateLock() const { return updateLock; }

    // Each stores a different value and then reports a drawing change (kind 5).
    void SetActive(bool v);
    void SetShowPoints(bool v);
    void SetLineColor(TColor v);
    void SetLineStyle(int v);
    void SetShowInLegend(int v);
    // The graph's YAxis or YAxis_Second.
    void SetYAxis(TAxis *v);

    // While locked, changes only mark a pending repaint; unlocking with a change pending repaints.
    void SetUpdateLock(bool v);

    // Draws the line and the symbols on the graph's current surface.
    void Draw(GraphSurface &g);

    // Draws every symbol, also those hidden under a later one at the same pixel (the tests compare
    // the two pictures).
    static bool PlainDrawing;
    // Symbol counts and surface areas (pixels) between which the hidden symbols are left out.
    static constexpr size_t DedupeFrom = 1000;
    static constexpr qint64 DedupeMaxArea = 16 * 1024 * 1024;

    void Changed(int kind) override;
    void TooManyPoints() override;

    // The graph detaches a series it frees so that the destructor does not look for it.
    void Detach() { graph = nullptr; }

private:
    void drawLineOn(GraphSurface &g, int first);
    void drawSymbolsOn(GraphSurface &g, int first);

    TxyGraph *graph;
    int number;
    TAxis *axis;
    bool active = true;
    bool drawLine = true;
    bool showPoints = true;
    bool fillPoints;
    TColor lineColor;
    TColor pointColor;
    TPointShape pointShape;
    int lineStyle;
    int pointSize = 4;
    int showInLegend = 0;
    bool updateLock = false;
    bool changePending = false;
};
