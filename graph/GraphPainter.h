#pragma once
// The frame of a graph's full drawing on its current surface: the graph title, the legend, the
// three axes with grids, ticks, labels and titles, the bands of the on/off axis, the hatched alarm
// zones and the cross at zero. The control fills the background before and draws the series after.

#include "graph/GraphSurface.h"

#include <QRect>

class TAxis;
class TxyGraph;

// Paints the frame over the filled background. The legend may move the plot area down; the axes'
// scales then follow it and the background is filled again for the new plot area.
void PaintGraphFrame(TxyGraph &graph, GraphSurface &surface);

// The rows an alarm zone covers, top..bottom - 1; empty when there is no zone. limit is a value of
// the axis; a limit beyond the axis range counts as beyond the plot edge on that side.
struct AlarmZoneRows {
    int top = 0;
    int bottom = 0;
    bool empty() const { return bottom <= top; }
};
AlarmZoneRows AlarmZone(const TAxis &axis, int plotTop, int plotBottom, double limit, bool above);

// Hatches the rectangle with parallel 45-degree lines spaced step pixels along its edges: falling
// from upper left to lower right, or from upper right to lower left. The painter's pen is used.
void HatchArea(QPainter &p, const QRect &area, int step, bool fallingRight);

// Where an axis line lies: the row of the X axis line, the column of a vertical axis line.
int XAxisLineRow(const TxyGraph &graph, const GraphSurface &g);
int YAxisLineColumn(const TxyGraph &graph, const TAxis &axis, const GraphSurface &g);
