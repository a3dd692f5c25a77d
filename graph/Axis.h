#pragma once
// One axis of a graph: range, step, scale kind (linear, logarithmic, time), the automatic range,
// the tick sequence with its labels, and the conversions between values and pixels.

#include "graph/AxisMath.h"

#include <QString>
#include <vector>

class TAxis;

// What an axis needs from the graph that owns it. Without an owner the axis stands alone:
// nothing is repainted or notified, it has no series data and the decimal step uses 100 steps.
class TAxisOwner {
public:
    virtual ~TAxisOwner() = default;
    // A property changed: repaint when the graph is plotting.
    virtual void AxisRepaint() = 0;
    // The range or step changed: notify rescale (the graph decides whether OnRescale fires).
    virtual void AxisNotifyRescale() = 0;
    // Some series with points counts for this axis (any series for the X axis).
    virtual bool AxisHasData(const TAxis &axis) const = 0;
    // The graph's MinSteps (used by the decimal step rule and the choice of log divisions).
    virtual int AxisMinSteps() const = 0;
};

// Which of the graph's three axes this is.
enum class TAxisRole { X, Y, Y2 };

// A tick of the current sequence; Label is empty when the tick is not labelled.
struct TAxisTick {
    double Value = 0.0;
    bool Labelled = false;
    QString Label;
};

// How a graph drives its axes in a full drawing:
//   SetDataLimits (from the active series); SetMinMax for AutoSizing axes (the Y axis after
//   MinSteps = VerticalAxisMinSteps); CheckValid; ApplyAutoStepping for valid AutoStepping axes;
//   CalcMetrics with the plot width or height. Then per valid axis: a time axis runs
//   ChooseDateTickType (the X axis with MaxSteps = TimeAxisMaxSteps of the wider of DateLabel and
//   TimeLabel of Min), any other TakeDrawingStep; Ticks gives the ticks to draw; a vertical axis
//   ends with DropDrawingStep.
class TAxis {
public:
    explicit TAxis(TAxisOwner *owner = nullptr, TAxisRole role = TAxisRole::X);

    TAxisRole Role() const { return role; }
    bool IsSecond() const { return role == TAxisRole::Y2; }
    bool IsVertical() const { return role != TAxisRole::X; }

    // The defaults of a graph reset (the second axis with its own); DateTickType is kept.
    void ResetDefaults();

    // Published properties; every setter repaints the owner (see each for its own rule).
    QString Title() const { return title; }
    void SetTitle(const QString &value);
    int LabelDecimals() const { return labelDecimals; }
    void SetLabelDecimals(int value);
    bool AutoLabelDecimals() const { return autoLabelDecimals; }
    void SetAutoLabelDecimals(bool value);
    int LogCycleDivisions() const { return logCycleDivisions; }
    void SetLogCycleDivisions(int value);        // stores the effective value, rebuilds the table
    bool LogScale() const { return logScale; }
    void SetLogScale(bool value);
    double Max() const { return max; }
    void SetMax(double value);                   // switches AutoSizing off
    double Min() const { return min; }
    void SetMin(double value);                   // switches AutoSizing off
    double StepSize() const { return stepSize; }
    void SetStepSize(double value);              // switches AutoStepping off
    double MinScaleLength() const { return minScaleLength; }
    void SetMinScaleLength(double value);
    bool ShowAsTime() const { return showAsTime; }
    void SetShowAsTime(bool value);
    QString DateTimeFormat() const { return dateTimeFormat; }
    void SetDateTimeFormat(const QString &value);
    Dateticks DateTickType() const { return dateTickType; }
    void SetDateTickType(Dateticks value);
    bool ShowAxis() const { return showAxis; }
    void SetShowAxis(bool value);
    bool Reversed() const { return reversed; }
    void SetReversed(bool value);
    TAxisOffsetType OffsetType() const { return offsetType; }
    void SetOffsetType(TAxisOffsetType value);
    double Offset() const { return offset; }
    void SetOffset(double value);
    bool Gridlines() const { return gridlines; }
    void SetGridlines(bool value);
    bool AutoSizing() const { return autoSizing; }
    void SetAutoSizing(bool value);
    bool AutoStepping() const { return autoStepping; }
    void SetAutoStepping(bool value);

    // Moves the range by n steps (|n| > 1: a page of nearest(span / step) - 1 steps).
    void ScrollSteps(int n);
    // Moves the range to start at start, keeping its span; 0 does nothing.
    void ScrollTo(double start);

    // Data limits of the series bound to the axis (filled by the graph before a drawing).
    double DataMin() const { return dataMin; }
    double DataMax() const { return dataMax; }
    void SetDataLimits(double lo, double hi);

    // Validity before drawing: Min < Max, Min > 0 on a log axis, Min >= 1 on a time axis.
    bool CheckValid();
    bool Valid() const { return valid; }

    // The automatic range from the data limits (AutoSizing axes, every full drawing). Returns
    // true when Min or Max differs from the data limits. Throws EKxError
    // "Impossible: oMin > oMax in SetMinMax!" or "SetMinMax failed".
    bool SetMinMax();
    // AutoStepping of a valid axis before a drawing: the decimal step (linear) or the decade
    // divisions and the label flag (logarithmic).
    void ApplyAutoStepping();

    // Pixels per unit (per natural-log unit on log axes) for a plot length in pixels. Throws
    // EKxError with the title followed by "CalcMetrics: XMin>=XMax" when Min >= Max.
    void CalcMetrics(double plotLength);
    double Scale() const { return scale; }

    // Time tick type choice at drawing time (time axes): the X axis starts from dt_second, the
    // vertical axes from their current type; maxSteps is the graph's MaxSteps. Sets StepSize,
    // rounds the range to each type tried and recomputes the scale over plotLength. Returns true
    // when even dt_century gave more than maxSteps steps (the graph then offers MaxSteps 50).
    bool ChooseDateTickType(int maxSteps, double plotLength);
    // The step of a linear axis for this drawing: the decimal step when StepSize is 0 or gives
    // more than maxSteps steps. The X axis keeps it; a vertical axis gets its StepSize back with
    // DropDrawingStep. Logarithmic axes rebuild their decade table instead.
    void TakeDrawingStep(int maxSteps);
    void DropDrawingStep();

    // The tick sequence of the current range and kind, with labels (may update LabelDecimals).
    // At most maxSteps + 2 ticks; ticks left of Min - 0.01 step are left out.
    std::vector<TAxisTick> Ticks(int maxSteps);

    // Value to pixel offset from the plot area's left edge (X) or top edge (vertical axes),
    // rounded to the nearest pixel; ValueToPixelF unrounded (log axes: ln of values <= 0 is -inf).
    double ValueToPixelF(double v) const;
    int ValueToPixel(double v) const;
    // Pixel offset from the plot area's left or top edge to a value; a scale of 0 gives 0.
    double PixelToValue(double pixelOffset) const;

    // Internal state shown for the graph and the tests.
    const TDecadeTable &DecadeTable() const { return decades; }
    void RebuildDecadeTable();
    bool LinearFallback() const { return linearFallback; }
    bool LabelEveryTick() const { return labelEveryTick; }
    TAxisOwner *Owner() const { return owner; }

private:
    void repaint();
    void notifyRescale();
    bool hasData() const;
    int minSteps() const;
    void linearRange(double a, double b);
    void logRange(double a, double b);
    void roundTimeRange(double a, double b);
    std::vector<TAxisTick> linearTicks(int maxSteps);
    std::vector<TAxisTick> timeTicks(int maxSteps);
    std::vector<TAxisTick> logTicks(int maxSteps);

    TAxisOwner *owner;
    TAxisRole role;

    QString title;
    int labelDecimals = 1;
    bool autoLabelDecimals = true;
    int logCycleDivisions = 2;
    bool logScale = false;
    double max = 1.0;
    double min = 0.0;
    double stepSize = 0.2;
    double minScaleLength = 0.0;
    bool showAsTime = false;
    QString dateTimeFormat = QStringLiteral("dd-mmm");
    Dateticks dateTickType = dt_second;
    bool showAxis = true;
    bool reversed = false;
    TAxisOffsetType offsetType = ao_Minimum;
    double offset = 0.0;
    bool gridlines = true;
    bool autoSizing = false;
    bool autoStepping = false;

    bool valid = false;
    double scale = 0.0;
    double dataMin = 0.0;
    double dataMax = 0.0;
    TDecadeTable decades;
    bool linearFallback = false;
    bool labelEveryTick = false;
    double savedStep = 0.0;
    bool stepSaved = false;
};
