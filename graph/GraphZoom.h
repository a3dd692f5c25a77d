#pragma once
// The zoom state of a graph: the ranges before the first zoom step, the stack of the steps since,
// and what a mouse drag (zoom band, legend, sizing or moving the control) is doing.

#include <QPoint>
#include <QRect>
#include <vector>

// Min and Max of the X, Y and second Y axes.
struct TZoomRanges {
    double xMin = 0, xMax = 0;
    double yMin = 0, yMax = 0;
    double y2Min = 0, y2Max = 0;
};

struct GraphZoomState {
    // Remembered when the first zoom step starts.
    TZoomRanges unzoomed;
    bool unzoomedAuto[3] = {false, false, false};
    // Newest last.
    std::vector<TZoomRanges> stack;

    QPoint anchor;
    bool legendDrag = false;
    int legendWidth = 0;
    int legendHeight = 0;

    // Sizing the control from its bottom-right corner or moving it from its top-left one.
    enum class Frame { None, Size, Move };
    Frame frame = Frame::None;
    QPoint frameStart;   // global position of the press
    QRect frameGeometry; // the control's geometry then
};
