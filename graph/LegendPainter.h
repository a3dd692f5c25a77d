#pragma once
// The legend of a graph: its box over the top margin, the entries in cells of columns and rows,
// line and symbol samples, and in on/off mode the two state texts with a step symbol per entry.

#include "graph/GraphSurface.h"

#include <QRect>
#include <QString>
#include <vector>

class TSeries;
class TxyGraph;

struct LegendLayout {
    // The entry texts: the label, and in on/off mode the two state texts (the second cut to 16
    // characters).
    struct Entry {
        QString label;
        QString high;
        QString low;
        TSeries *series = nullptr;
    };
    std::vector<Entry> entries;
    bool binary = false;
    QRect box;            // drawn box (its height does not grow with the rows)
    int air = 5;          // between a sample and its text, a text and the next cell, two rows: 5 x size factor
    int itemWidth = 0;    // 2 x (the widest text + 2 x air): the sample, its text and air after it
    int cells = 0;        // entries, doubled in on/off mode
    int columns = 1;
    int rowHeight = 0;    // height of "T" in the legend's font, x 2.2 in on/off mode
    int textHeight = 0;   // height of "T" in the legend's font
    int stepAcross = 0;   // lsAcross: pixels to the next cell on the right
    int stepDown = 0;     // lsDown: pixels to the next cell below
    QPoint first;         // top-left corner of the first cell
    // The extra top margin the rows need (0 when they end above the top margin line).
    int extraTop = 0;
};

// Measures the legend on the surface. Also stores the plot width as the legend's width.
LegendLayout LayoutLegend(TxyGraph &graph, const GraphSurface &g);
// Draws the box and, when there are entries, the cells.
void PaintLegend(TxyGraph &graph, GraphSurface &g, const LegendLayout &layout);

// Draws a series' point symbol of half-size r centred at (x, y) with the painter's pen and brush.
void DrawPointSymbol(QPainter &p, int shape, int x, int y, int r);
