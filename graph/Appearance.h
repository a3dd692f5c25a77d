#pragma once
// The look of a graph: colours, pens, fonts, the step-count limits of the axes and the cross at zero.

#include "graph/GraphSurface.h"

#include <QFont>
#include <QString>

class TxyGraph;

class TAppearance {
public:
    explicit TAppearance(TxyGraph *owner);

    bool AllowDuplicates() const { return allowDuplicates; }
    TColor AxesColor() const { return axesColor; }
    TColor BackgroundColor() const { return backgroundColor; }
    TColor MarginColor() const { return marginColor; }
    bool PrintBkgndColor() const { return printBkgndColor; }
    const QString &ErrorCaption() const { return errorCaption; }
    TColor GridColor() const { return gridColor; }
    int GridStyle() const { return gridStyle; }
    bool ShowGraphLabels() const { return showGraphLabels; }
    bool PlotOffGraph() const { return plotOffGraph; }
    bool ShowMarks() const { return showMarks; }
    bool ShowTicks() const { return showTicks; }
    const QString &GraphTitle() const { return graphTitle; }
    int MinSteps() const { return minSteps; }
    int MaxSteps() const { return maxSteps; }
    const QFont &TitleFont() const { return titleFont; }
    const QFont &CaptionFont() const { return captionFont; }
    const QFont &LabelFont() const { return labelFont; }
    // Text colours of the three fonts.
    TColor TitleFontColor() const { return titleFontColor; }
    TColor CaptionFontColor() const { return captionFontColor; }
    TColor LabelFontColor() const { return labelFontColor; }
    bool CrossAtZero() const { return crossAtZero; }
    TColor CrossColor() const { return crossColor; }
    int Crosslength() const { return crossLength; }
    bool PrintLineStyle() const { return printLineStyle; }
    bool PreventFlicker() const { return preventFlicker; }
    int LinesPenWidth() const { return linesPen; }
    int AxesPenWidth() const { return axesPen; }
    int GridsPenWidth() const { return gridsPen; }
    int AlarmsPenWidth() const { return alarmsPen; }
    int LinesScreenPenWidth() const { return linesScreenPen; }
    int AxesScreenPenWidth() const { return axesScreenPen; }
    int GridsScreenPenWidth() const { return gridsScreenPen; }
    int AlarmsScreenPenWidth() const { return alarmsScreenPen; }
    TColor Alarm1Color() const { return alarm1Color; }
    TColor Alarm2Color() const { return alarm2Color; }

    // Passed on to every series of the graph before the repaint.
    void SetAllowDuplicates(bool v);
    void SetAxesColor(TColor v);
    void SetBackgroundColor(TColor v);
    void SetMarginColor(TColor v);
    void SetPrintBkgndColor(bool v);
    // Repaints only when the last drawing found a range invalid.
    void SetErrorCaption(const QString &v);
    void SetGridColor(TColor v);
    void SetGridStyle(int v);
    void SetShowGraphLabels(bool v);
    void SetPlotOffGraph(bool v);
    void SetShowMarks(bool v);
    void SetShowTicks(bool v);
    void SetGraphTitle(const QString &v);
    // Taken only when 0 < v < MaxSteps / 2.5; repaints either way.
    void SetMinSteps(int v);
    // Taken only when MinSteps x 2.5 < v <= 290; repaints either way.
    void SetMaxSteps(int v);
    // The drawing sets the step counts directly, outside the setters' limits.
    void StoreMinSteps(int v) { minSteps = v; }
    void StoreMaxSteps(int v) { maxSteps = v; }
    // Fonts and their colours repaint unless the graph is printing; a font keeps its colour.
    void SetTitleFont(const QFont &f);
    void SetCaptionFont(const QFont &f);
    void SetLabelFont(const QFont &f);
    void SetTitleFontColor(TColor v);
    void SetCaptionFontColor(TColor v);
    void SetLabelFontColor(TColor v);
    void SetCrossAtZero(bool v);
    void SetCrossColor(TColor v);
    void SetCrosslength(int v);
    void SetPrintLineStyle(bool v);
    void SetPreventFlicker(bool v);
    // Pen widths: at most 10, no repaint.
    void SetLinesPenWidth(int v) { linesPen = capWidth(v); }
    void SetAxesPenWidth(int v) { axesPen = capWidth(v); }
    void SetGridsPenWidth(int v) { gridsPen = capWidth(v); }
    void SetAlarmsPenWidth(int v) { alarmsPen = capWidth(v); }
    void SetLinesScreenPenWidth(int v) { linesScreenPen = capWidth(v); }
    void SetAxesScreenPenWidth(int v) { axesScreenPen = capWidth(v); }
    void SetGridsScreenPenWidth(int v) { gridsScreenPen = capWidth(v); }
    void SetAlarmsScreenPenWidth(int v) { alarmsScreenPen = capWidth(v); }
    void SetAlarm1Color(TColor v);
    void SetAlarm2Color(TColor v);

    // Set by TDimensions when the tick length becomes 0 (its own repaint follows).
    void StoreShowTicks(bool v) { showTicks = v; }

    // The defaults; PreventFlicker, PrintBkgndColor, PrintLegend and BWPrint stay.
    void ResetDefaults();

    // Printing shows the legend.
    bool PrintLegend = false;
    // Black-and-white printing.
    bool BWPrint = false;

private:
    static int capWidth(int v) { return v > 10 ? 10 : v; }
    void changed();
    void fontChanged();

    TxyGraph *graph;
    bool allowDuplicates = false;
    TColor axesColor = clBlack;
    TColor backgroundColor = clWhite;
    TColor marginColor = clWhite;
    bool printBkgndColor = false;
    QString errorCaption;
    TColor gridColor = clBlack;
    int gridStyle = psSolid;
    bool showGraphLabels = true;
    bool plotOffGraph = false;
    bool showMarks = false;
    bool showTicks = true;
    QString graphTitle;
    int minSteps = 100;
    int maxSteps = 290;
    QFont titleFont;
    QFont captionFont;
    QFont labelFont;
    TColor titleFontColor = clBlack;
    TColor captionFontColor = clBlack;
    TColor labelFontColor = clBlack;
    bool crossAtZero = true;
    TColor crossColor = clRed;
    int crossLength = 4;
    bool printLineStyle = false;
    bool preventFlicker = false;
    int linesPen = 3;
    int axesPen = 3;
    int gridsPen = 3;
    int alarmsPen = 3;
    int linesScreenPen = 1;
    int axesScreenPen = 1;
    int gridsScreenPen = 1;
    int alarmsScreenPen = 1;
    TColor alarm1Color = clYellow;
    TColor alarm2Color = clRed;
};
