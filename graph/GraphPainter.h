#pragma once
// The frame of a graph's full drawing on its current surface: the graph title, the legend, the
// three axes with grids, ticks, labels and titles, the bands of the on/off axis, the hatched alarm
// zones and the cross at zero. The control fills the background before and draws the series after.

#include "graph/GraphSurface.h"

#include <QRect>
#include <cstdint>
#include <vector>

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

class TDimensions;

// The air between an axis's ticks and its labels, beyond the label offset: a few screen pixels, so
// many times the size factor on paper.
int TickLabelAir(double sizeFactor);

// Where an axis's labels start from its line: the ticks, the label offset and the air.
int XLabelDistance(const TDimensions &dim, double sizeFactor);
int YLabelDistance(const TDimensions &dim, double sizeFactor);

// Where an axis title stands so that it never covers the labels. The X title's top row: below the
// line under the last label line (labelBlock: the height of the label lines, two with dates), or,
// reversed, its whole height above the labels. The first column of a turned vertical title: left
// of the widest label (labelWidth), or, reversed, right of it.
int XTitleTop(int line, bool reversed, const TDimensions &dim, int labelBlock, int titleHeight, double sizeFactor);
int VerticalTitleLeft(int line, bool reversed, const TDimensions &dim, int labelWidth, int titleHeight,
                      double sizeFactor);

// Where an axis line lies: the row of the X axis line, the column of a vertical axis line.
int XAxisLineRow(const TxyGraph &graph, const GraphSurface &g);
int YAxisLineColumn(const TxyGraph &graph, const TAxis &axis, const GraphSurface &g);

// Where a label lies along its axis, in pixels: from..to - 1 (rows of a vertical axis, columns of
// the X axis), and the tick's place for spacing the labels: its number on the step grid (value /
// step) where the ticks are multiples of a step, else its count from the first labelled tick.
struct AxisLabelSpan {
    int from = 0;
    int to = 0;
    std::int64_t place = 0;
};

// Which labels are drawn so that no two overlap (the spans in tick order). When all keep apart,
// all of them; otherwise every k-th by place (place divisible by k), k the smallest of 2, 5, 10,
// 20, 50, ... for which the chosen labels keep apart; only the first label when none does.
std::vector<bool> LabelsKeptApart(const std::vector<AxisLabelSpan> &spans);
