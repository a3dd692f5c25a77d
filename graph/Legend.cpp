/*
 * Keeps a graph's legend settings and its entries. Each setter stores only a changed value and
 * then asks the owning graph to repaint. The defaults follow the owner's background colour, width
 * and font when there is an owner, and fixed values when there is none.
 */
#include "graph/Legend.h"

#include "graph/Appearance.h"
#include "graph/XyGraph.h"

TLegend::TLegend(TxyGraph *owner) : graph(owner)
{
    ResetDefaults();
}

void TLegend::changed()
{
    if (graph)
        graph->PropertyChanged();
}

void TLegend::ResetDefaults()
{
    visible_ = false;
    color_ = graph ? graph->Appearance()->BackgroundColor() : clWhite;
    borderStyle_ = 0;
    layout = lsAcross;
    top_ = 10;
    left_ = 10;
    // With an owner, the width leaves 10 pixels on each side, matching the left offset of 10.
    width_ = graph ? graph->width() - 20 : 180;
    height_ = 20;
    font_ = graph ? graph->Font() : GraphFont(QStringLiteral("Arial"), 9);
    fontColor_ = clBlack;
    symbolSpace = 20;
    xMargin = 10;
    yMargin = 5;
}

// Each generated setter compares before storing, so setting an equal value causes no repaint.
#define KX_LEGEND_SETTER(name, field, type) \
    void TLegend::name(type v)              \
    {                                       \
        if (field == v)                     \
            return;                         \
        field = v;                          \
        changed();                          \
    }

KX_LEGEND_SETTER(setVisible, visible_, bool)
KX_LEGEND_SETTER(setColor, color_, TColor)
KX_LEGEND_SETTER(setBorderStyle, borderStyle_, int)
KX_LEGEND_SETTER(SetLayout, layout, TLegendStyle)
KX_LEGEND_SETTER(setTop, top_, int)
KX_LEGEND_SETTER(setLeft, left_, int)
KX_LEGEND_SETTER(setWidth, width_, int)
KX_LEGEND_SETTER(setHeight, height_, int)
KX_LEGEND_SETTER(setFont, font_, const QFont &)
KX_LEGEND_SETTER(setFontColor, fontColor_, TColor)
KX_LEGEND_SETTER(SetSymbolSpace, symbolSpace, int)
KX_LEGEND_SETTER(SetXMargin, xMargin, int)
KX_LEGEND_SETTER(SetYMargin, yMargin, int)

#undef KX_LEGEND_SETTER

void TLegend::AddItem(const TLegendEntry &entry)
{
    TLegendEntry e = entry;
    // The name and text are cut when stored, so longer input is shortened silently rather than
    // refused.
    e.name.truncate(16);
    e.text.truncate(255);
    items.push_back(e);
}

void TLegend::SeriesDestroyed(const TSeries *series)
{
    // Entries stay in the list and only lose their series pointer. Outside on/off mode, the
    // painter then gives such an entry no cell.
    for (TLegendEntry &e : items)
        if (e.series == series)
            e.series = nullptr;
}
