/*
 * Stores each margin and offset of TDimensions, and for screen values asks the owning graph to
 * repaint through changed(). Setting a margin also zeroes that side's axis room, so that the next
 * full drawing works it out again. The room, own, lined-up and print setters only store the value:
 * negatives count as 0, and the print offsets are clamped to 0..100. ResetDefaults brings back the
 * declared values of the margins, offsets and print values without repainting, and leaves the own
 * and lined-up margins as they are.
 */
#include "graph/Dimensions.h"

#include "graph/Appearance.h"
#include "graph/XyGraph.h"

#include <algorithm>

void TDimensions::changed()
{
    // A TDimensions built without an owner only stores its values.
    if (graph)
        graph->PropertyChanged();
}

void TDimensions::SetBottomMargin(int v)
{
    bottom = v;
    roomBottom = 0;
    changed();
}

void TDimensions::SetLeftMargin(int v)
{
    left = v;
    roomLeft = 0;
    changed();
}

void TDimensions::SetRightMargin(int v)
{
    right = v;
    roomRight = 0;
    changed();
}

void TDimensions::SetTopMargin(int v)
{
    top = v;
    // The legend's extra space belongs to the top margin, so a new top margin drops it along with
    // the top room.
    legendExtra = 0;
    roomTop = 0;
    changed();
}

void TDimensions::SetAxisRoom(const QMargins &room)
{
    roomLeft = std::max(0, room.left());
    roomRight = std::max(0, room.right());
    roomTop = std::max(0, room.top());
    roomBottom = std::max(0, room.bottom());
}

void TDimensions::SetOwnMargins(int left, int right)
{
    ownLeft = left;
    ownRight = right;
}

void TDimensions::SetLinedUpMargins(int left, int right)
{
    linedUpLeft = std::max(0, left);
    linedUpRight = std::max(0, right);
}

void TDimensions::SetPrintLinedUpMargins(int left, int right)
{
    printLinedUpLeft = std::max(0, left);
    printLinedUpRight = std::max(0, right);
}

void TDimensions::SetTickLength(int v)
{
    tickLength = v;
    // A length of 0 also stores ShowTicks off in the appearance; a later non-zero length does not
    // switch the ticks back on.
    if (v == 0 && graph)
        graph->Appearance()->StoreShowTicks(false);
    changed();
}

void TDimensions::SetXAxisTitleOffset(int v)
{
    xTitleOffset = v;
    changed();
}

void TDimensions::SetXAxisLabelOffset(int v)
{
    xLabelOffset = v;
    changed();
}

void TDimensions::SetYAxisTitleOffset(int v)
{
    yTitleOffset = v;
    changed();
}

void TDimensions::SetYAxisLabelOffset(int v)
{
    yLabelOffset = v;
    changed();
}

void TDimensions::SetGraphTitleOffset(int v)
{
    titleOffset = v;
    changed();
}

void TDimensions::SetPrintXOffsetPct(int v)
{
    // For example, 130 is stored as 100 and -5 as 0.
    printXOffset = std::clamp(v, 0, 100);
}

void TDimensions::SetPrintYOffsetPct(int v)
{
    printYOffset = std::clamp(v, 0, 100);
}

void TDimensions::ResetDefaults()
{
    bottom = 40;
    left = 40;
    right = 15;
    top = 30;
    legendExtra = 0;
    roomLeft = roomRight = roomBottom = roomTop = 0;
    tickLength = 4;
    xTitleOffset = 4;
    xLabelOffset = 2;
    yTitleOffset = 4;
    yLabelOffset = 2;
    titleOffset = 7;
    printXOffset = 5;
    printYOffset = 20;
    printScale = 90;
}
