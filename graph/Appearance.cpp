/*
 * TAppearance holds the look of one graph and tells its owning graph about each change. Most
 * setters store the value and call changed(), which calls the graph's PropertyChanged; the font
 * and font-colour setters go through fontChanged(), which stays silent while the graph is
 * printing. A null owner is allowed: nothing is notified, and ResetDefaults falls back to white
 * and 9-point Arial instead of the graph's colour and font. ShowMarks, CrossAtZero, CrossColor and
 * Crosslength return early when the value is unchanged.
 */
#include "graph/Appearance.h"

#include "graph/XyGraph.h"

TAppearance::TAppearance(TxyGraph *owner) : graph(owner)
{
    // The graph pointer is set before this call, so the defaults can take the owner's colour and
    // font.
    ResetDefaults();
}

void TAppearance::changed()
{
    if (graph)
        graph->PropertyChanged();
}

void TAppearance::fontChanged()
{
    if (graph && !graph->IsPrinting())
        graph->PropertyChanged();
}

void TAppearance::ResetDefaults()
{
    // Background and margin share the graph's own colour; all three fonts start as the graph's
    // font.
    const TColor color = graph ? graph->Color() : clWhite;
    const QFont font = graph ? graph->Font() : GraphFont(QStringLiteral("Arial"), 9);
    allowDuplicates = false;
    axesColor = clBlack;
    backgroundColor = color;
    marginColor = color;
    errorCaption = QStringLiteral("MAX/MIN VALUES INCONSISTENT");
    gridColor = clBlack;
    gridStyle = psSolid;
    showGraphLabels = true;
    plotOffGraph = false;
    showMarks = false;
    showTicks = true;
    graphTitle.clear();
    // 100 and 290 satisfy the setters' rule, since 100 x 2.5 = 250 is below 290.
    minSteps = 100;
    maxSteps = 290;
    titleFont = font;
    captionFont = font;
    labelFont = font;
    titleFontColor = captionFontColor = labelFontColor = clBlack;
    crossAtZero = true;
    crossColor = clRed;
    crossLength = 4;
    printLineStyle = false;
    linesPen = axesPen = gridsPen = alarmsPen = 3;
    linesScreenPen = axesScreenPen = gridsScreenPen = alarmsScreenPen = 1;
    alarm1Color = clYellow;
    alarm2Color = clRed;
}

void TAppearance::SetAllowDuplicates(bool v)
{
    allowDuplicates = v;
    if (graph)
        graph->PassDuplicatesToSeries(v);
    changed();
}

void TAppearance::SetAxesColor(TColor v)
{
    axesColor = v;
    changed();
}

void TAppearance::SetBackgroundColor(TColor v)
{
    backgroundColor = v;
    changed();
}

void TAppearance::SetMarginColor(TColor v)
{
    marginColor = v;
    changed();
}

void TAppearance::SetPrintBkgndColor(bool v)
{
    printBkgndColor = v;
    changed();
}

void TAppearance::SetErrorCaption(const QString &v)
{
    errorCaption = v;
    if (graph && !graph->RangesValid())
        changed();
}

void TAppearance::SetGridColor(TColor v)
{
    gridColor = v;
    changed();
}

void TAppearance::SetGridStyle(int v)
{
    gridStyle = v;
    changed();
}

void TAppearance::SetShowGraphLabels(bool v)
{
    showGraphLabels = v;
    changed();
}

void TAppearance::SetPlotOffGraph(bool v)
{
    plotOffGraph = v;
    changed();
}

void TAppearance::SetShowMarks(bool v)
{
    // An unchanged value returns before changed(), so no repaint is asked for.
    if (showMarks == v)
        return;
    showMarks = v;
    changed();
}

void TAppearance::SetShowTicks(bool v)
{
    showTicks = v;
    changed();
}

void TAppearance::SetGraphTitle(const QString &v)
{
    graphTitle = v;
    changed();
}

void TAppearance::SetMinSteps(int v)
{
    // With MaxSteps 290 the bound is 116: 115 is taken and 116 is refused, yet changed() runs in
    // both cases.
    if (v > 0 && v < maxSteps / 2.5)
        minSteps = v;
    changed();
}

void TAppearance::SetMaxSteps(int v)
{
    // With MinSteps 100, only 251 to 290 are taken.
    if (minSteps * 2.5 < v && v <= 290)
        maxSteps = v;
    changed();
}

void TAppearance::SetTitleFont(const QFont &f)
{
    titleFont = f;
    fontChanged();
}

void TAppearance::SetCaptionFont(const QFont &f)
{
    captionFont = f;
    fontChanged();
}

void TAppearance::SetLabelFont(const QFont &f)
{
    labelFont = f;
    fontChanged();
}

void TAppearance::SetTitleFontColor(TColor v)
{
    titleFontColor = v;
    fontChanged();
}

void TAppearance::SetCaptionFontColor(TColor v)
{
    captionFontColor = v;
    fontChanged();
}

void TAppearance::SetLabelFontColor(TColor v)
{
    labelFontColor = v;
    fontChanged();
}

void TAppearance::SetCrossAtZero(bool v)
{
    if (crossAtZero == v)
        return;
    crossAtZero = v;
    changed();
}

void TAppearance::SetCrossColor(TColor v)
{
    if (crossColor == v)
        return;
    crossColor = v;
    changed();
}

void TAppearance::SetCrosslength(int v)
{
    if (crossLength == v)
        return;
    crossLength = v;
    changed();
}

void TAppearance::SetPrintLineStyle(bool v)
{
    printLineStyle = v;
    changed();
}

void TAppearance::SetPreventFlicker(bool v)
{
    preventFlicker = v;
    changed();
}

void TAppearance::SetAlarm1Color(TColor v)
{
    alarm1Color = v;
    changed();
}

void TAppearance::SetAlarm2Color(TColor v)
{
    alarm2Color = v;
    changed();
}
