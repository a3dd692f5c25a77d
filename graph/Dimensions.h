#pragma once
// The margins and offsets of a graph in screen pixels, and the print placement percentages.

#include <QMargins>

class TxyGraph;

class TDimensions {
public:
    explicit TDimensions(TxyGraph *owner) : graph(owner) {}

    int BottomMargin() const { return bottom; }
    int LeftMargin() const { return left; }
    int RightMargin() const { return right; }
    // The value set, without the legend's extra space.
    int TopMargin() const { return top; }
    int TickLength() const { return tickLength; }
    int XAxisTitleOffset() const { return xTitleOffset; }
    int XAxisLabelOffset() const { return xLabelOffset; }
    int YAxisTitleOffset() const { return yTitleOffset; }
    int YAxisLabelOffset() const { return yLabelOffset; }
    int GraphTitleOffset() const { return titleOffset; }
    int PrintXOffsetPct() const { return printXOffset; }
    int PrintYOffsetPct() const { return printYOffset; }
    int PrintScalePct() const { return printScale; }

    // Each also drops the axes' room on its side.
    void SetBottomMargin(int v);
    void SetLeftMargin(int v);
    void SetRightMargin(int v);
    // Also drops the legend's extra space and the axes' room above.
    void SetTopMargin(int v);
    // 0 also switches the graph's ticks off.
    void SetTickLength(int v);
    void SetXAxisTitleOffset(int v);
    void SetXAxisLabelOffset(int v);
    void SetYAxisTitleOffset(int v);
    void SetYAxisLabelOffset(int v);
    void SetGraphTitleOffset(int v);
    // Clamped to 0..100, no repaint.
    void SetPrintXOffsetPct(int v);
    void SetPrintYOffsetPct(int v);
    // Stored without repaint.
    void SetPrintScalePct(int v) { printScale = v; }

    // The margins the plot area uses: the values plus the room the axes' labels and titles need
    // beyond them (worked out by each full drawing, never stored; setting a margin drops its
    // room), at the top also the legend's extra space.
    int EffectiveTopMargin() const { return top + legendExtra + roomTop; }
    int EffectiveLeftMargin() const { return left + roomLeft; }
    int EffectiveRightMargin() const { return right + roomRight; }
    int EffectiveBottomMargin() const { return bottom + roomBottom; }
    int LegendExtra() const { return legendExtra; }
    void SetLegendExtra(int v) { legendExtra = v; }
    QMargins AxisRoom() const { return QMargins(roomLeft, roomTop, roomRight, roomBottom); }
    // Negative sides count as 0.
    void SetAxisRoom(const QMargins &room);
    // The left and right margins the graph's own margins, labels and titles ask for on screen,
    // before it lines its plot up with another graph (set by each full drawing on screen).
    int OwnLeftMargin() const { return ownLeft; }
    int OwnRightMargin() const { return ownRight; }
    void SetOwnMargins(int left, int right);
    // Effective left and right margins the graph takes at least on screen, so that its plot lines
    // up with another graph's (0: none); kept until set again, no repaint.
    int LinedUpLeftMargin() const { return linedUpLeft; }
    int LinedUpRightMargin() const { return linedUpRight; }
    void SetLinedUpMargins(int left, int right);
    // The same on paper, in the page's pixels: set by a printout that puts two graphs on one page.
    int PrintLinedUpLeftMargin() const { return printLinedUpLeft; }
    int PrintLinedUpRightMargin() const { return printLinedUpRight; }
    void SetPrintLinedUpMargins(int left, int right);

    void ResetDefaults();

private:
    void changed();

    TxyGraph *graph;
    int bottom = 40;
    int left = 40;
    int right = 15;
    int top = 30;
    int legendExtra = 0;
    int roomLeft = 0;
    int roomRight = 0;
    int roomBottom = 0;
    int roomTop = 0;
    int ownLeft = 0;
    int ownRight = 0;
    int linedUpLeft = 0;
    int linedUpRight = 0;
    int printLinedUpLeft = 0;
    int printLinedUpRight = 0;
    int tickLength = 4;
    int xTitleOffset = 4;
    int xLabelOffset = 2;
    int yTitleOffset = 4;
    int yLabelOffset = 2;
    int titleOffset = 7;
    int printXOffset = 5;
    int printYOffset = 20;
    int printScale = 90;
};
