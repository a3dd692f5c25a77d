#pragma once
// The legend of a graph: its box, layout and the entries the views add.

#include "graph/GraphSurface.h"

#include <QFont>
#include <QString>
#include <vector>

class TSeries;
class TxyGraph;

enum TLegendStyle : int { lsAcross = 0, lsDown = 1 };

struct TLegendEntry {
    QString name;          // up to 16 characters
    QString text;          // up to 255 characters; on/off entries hold the two state texts joined by "||"
    unsigned char flag = 0; // set by the caller, not read by the engine
    TSeries *series = nullptr; // cleared when the series is destroyed
};

class TLegend {
public:
    explicit TLegend(TxyGraph *owner);

    bool visible() const { return visible_; }
    TColor color() const { return color_; }
    int borderStyle() const { return borderStyle_; }
    TLegendStyle Layout() const { return layout; }
    int top() const { return top_; }
    int left() const { return left_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const QFont &font() const { return font_; }
    TColor fontColor() const { return fontColor_; }
    int SymbolSpace() const { return symbolSpace; }
    int XMargin() const { return xMargin; }
    int YMargin() const { return yMargin; }

    // Each setter stores and repaints only on a change.
    void setVisible(bool v);
    void setColor(TColor v);
    void setBorderStyle(int v);
    void SetLayout(TLegendStyle v);
    void setTop(int v);
    void setLeft(int v);
    void setWidth(int v);
    void setHeight(int v);
    void setFont(const QFont &f);
    void setFontColor(TColor v);
    void SetSymbolSpace(int v);
    void SetXMargin(int v);
    void SetYMargin(int v);
    // The drawing overwrites the width with the plot width, without a repaint.
    void StoreWidth(int v) { width_ = v; }

    // Appends a copy of the entry (name cut to 16, text to 255 characters).
    void AddItem(const TLegendEntry &entry);
    const std::vector<TLegendEntry> &Items() const { return items; }
    // Entries that described a destroyed series no longer point at it.
    void SeriesDestroyed(const TSeries *series);

    void ResetDefaults();

private:
    void changed();

    TxyGraph *graph;
    bool visible_ = false;
    TColor color_ = clWhite;
    int borderStyle_ = 0;
    TLegendStyle layout = lsAcross;
    int top_ = 10;
    int left_ = 10;
    int width_ = 180;
    int height_ = 20;
    QFont font_;
    TColor fontColor_ = clBlack;
    int symbolSpace = 20;
    int xMargin = 10;
    int yMargin = 5;
    std::vector<TLegendEntry> items;
};
