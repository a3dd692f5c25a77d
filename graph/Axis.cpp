/*
 * TAxis keeps one axis's shown range, step and mode: linear, logarithmic or time. SetDataLimits
 * stores the data limits, which SetMinMax turns into Min, Max and a step through linearRange,
 * logRange or time rounding. CalcMetrics then sets scale, which ValueToPixel, PixelToValue and
 * ChooseDateTickType rely on. Drawing brackets its work with TakeDrawingStep and DropDrawingStep
 * and takes tick positions and labels from Ticks. The owner receives repaints and rescales and
 * reports whether data exists and the minimum step count; without an owner there is no data and
 * the count is 100.
 */
#include "graph/Axis.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// More than n steps: a count that only rounding lifts above n does not count.
bool moreSteps(double span, double step, int n)
{
    // Example: span 10, step 1 and n 10 give 10, which is not above 10.00000001, so it is not more
    // steps; a span of 10.1 is.
    return span / step > n * (1 + 1e-9);
}

// Natural logarithm with every value at or below zero as minus infinity.
double lnOrMinusInf(double v)
{
    return v > 0 ? std::log(v) : -HUGE_VAL;
}

} // namespace

TAxis::TAxis(TAxisOwner *owner, TAxisRole role) : owner(owner), role(role)
{
    ResetDefaults();
}

void TAxis::ResetDefaults()
{
    const bool second = IsSecond();
    title.clear();
    labelDecimals = 1;
    autoLabelDecimals = true;
    logCycleDivisions = 2;
    logScale = false;
    max = 1.0;
    min = 0.0;
    stepSize = 0.2;
    minScaleLength = 0.0;
    showAsTime = false;
    dateTimeFormat = QStringLiteral("dd-mmm");
    showAxis = !second;
    reversed = second;
    offsetType = second ? ao_Maximum : ao_Minimum;
    offset = 0.0;
    gridlines = !second;
    autoSizing = false;
    autoStepping = false;
    stepSaved = false;
    RebuildDecadeTable();
}

void TAxis::repaint()
{
    if (owner)
        owner->AxisRepaint();
}

void TAxis::notifyRescale()
{
    if (owner)
        owner->AxisNotifyRescale();
}

bool TAxis::hasData() const
{
    return owner && owner->AxisHasData(*this);
}

int TAxis::minSteps() const
{
    return owner ? owner->AxisMinSteps() : 100;
}

void TAxis::SetTitle(const QString &value)
{
    title = value;
    repaint();
}

void TAxis::SetLabelDecimals(int value)
{
    labelDecimals = value;
    repaint();
}

void TAxis::SetAutoLabelDecimals(bool value)
{
    autoLabelDecimals = value;
    repaint();
}

void TAxis::SetLogCycleDivisions(int value)
{
    logCycleDivisions = value;
    RebuildDecadeTable();
    repaint();
}

void TAxis::SetLogScale(bool value)
{
    logScale = value;
    repaint();
}

void TAxis::SetMax(double value)
{
    // Setting a bound turns auto sizing off, and the owner is told of a rescale and a repaint even
    // when the value is unchanged.
    autoSizing = false;
    if (value != max) {
        max = value;
        if (showAsTime && !hasData())
            dataMax = value;
    }
    notifyRescale();
    repaint();
}

void TAxis::SetMin(double value)
{
    autoSizing = false;
    if (value != min) {
        min = value;
        if (showAsTime && !hasData())
            dataMin = value;
    }
    notifyRescale();
    repaint();
}

void TAxis::SetStepSize(double value)
{
    // Auto stepping is turned off even when the value is unchanged; only a change rescales and
    // repaints.
    autoStepping = false;
    if (value != stepSize) {
        stepSize = value;
        notifyRescale();
        repaint();
    }
}

void TAxis::SetMinScaleLength(double value)
{
    const double span = max - min;
    // A repaint happens when the new length exceeds the span, or when the span already equalled
    // the old length: with Min 0 and Max 10, 12 repaints, but 5 after 0 does not.
    const bool show = value > span || minScaleLength == span;
    minScaleLength = value;
    if (show)
        repaint();
}

void TAxis::SetShowAsTime(bool value)
{
    if (value != showAsTime) {
        showAsTime = value;
        if (value && !hasData()) {
            dataMin = min;
            dataMax = max;
        }
    }
    repaint();
}

void TAxis::SetDateTimeFormat(const QString &value)
{
    if (value != dateTimeFormat) {
        dateTimeFormat = value;
        repaint();
    }
}

void TAxis::SetDateTickType(Dateticks value)
{
    if (value != dateTickType) {
        dateTickType = value;
        repaint();
    }
}

void TAxis::SetShowAxis(bool value)
{
    if (value != showAxis) {
        showAxis = value;
        repaint();
    }
}

void TAxis::SetReversed(bool value)
{
    if (value != reversed) {
        reversed = value;
        repaint();
    }
}

void TAxis::SetOffsetType(TAxisOffsetType value)
{
    if (value != offsetType) {
        offsetType = value;
        repaint();
    }
}

void TAxis::SetOffset(double value)
{
    if (value != offset) {
        offset = value;
        repaint();
    }
}

void TAxis::SetGridlines(bool value)
{
    gridlines = value;
    repaint();
}

void TAxis::SetAutoSizing(bool value)
{
    autoSizing = value;
    repaint();
}

void TAxis::SetAutoStepping(bool value)
{
    autoStepping = value;
    repaint();
}

void TAxis::ScrollSteps(int n)
{
    if (n == 0)
        return;
    double move = n * stepSize;
    // Beyond one step in either direction the range moves a page, one step less than the span in
    // steps, and only the sign of n counts. Min 0, Max 10, step 2 and n 3 move by (5 - 1) x 2 = 8,
    // to 8..18.
    if (n != 1 && n != -1)
        move = (n > 0 ? 1.0 : -1.0) * (std::nearbyint((max - min) / stepSize) - 1.0) * stepSize;
    // A zero or broken step would turn the range into NaN: nothing moves then.
    if (!std::isfinite(move))
        return;
    min += move;
    max += move;
    notifyRescale();
    repaint();
}

void TAxis::ScrollTo(double start)
{
    // A start of exactly 0 leaves the range as it is.
    if (start == 0.0)
        return;
    const double span = max - min;
    min = start;
    max = start + span;
    notifyRescale();
    repaint();
}

void TAxis::SetDataLimits(double lo, double hi)
{
    dataMin = lo;
    dataMax = hi;
}

bool TAxis::CheckValid()
{
    // A valid range needs Min below Max, a positive Min on a logarithmic axis and a Min of at
    // least 1 on a time axis.
    valid = min < max && (!logScale || min > 0) && (!showAsTime || min >= 1);
    return valid;
}

void TAxis::RebuildDecadeTable()
{
    decades = BuildDecadeTable(logCycleDivisions);
    logCycleDivisions = decades.Divisions;
}

void TAxis::linearRange(double a, double b)
{
    if (a > b)
        throw EKxError(FixedText("Impossible: oMin > oMax in SetMinMax!"));
    // Equal limits: 0 gives -1..1; a positive v gives 0..1.2v and a negative v gives 1.2v..0, with
    // Max cut down to a whole number of steps.
    if (a == b) {
        if (a == 0) {
            min = -1;
            max = 1;
            stepSize = DecimalStep(min, max, minSteps());
            return;
        }
        if (a > 0) {
            min = 0;
            max = 1.2 * a;
        } else {
            min = 1.2 * a;
            max = 0;
        }
        stepSize = DecimalStep(min, max, minSteps());
        max = std::trunc(max / stepSize) * stepSize;
        return;
    }
    if (autoStepping || stepSize <= 0)
        stepSize = DecimalStep(a, b, minSteps());
    const double s = stepSize;
    // Example a 3, b 17, step 2: Min = trunc(1.5) x 2 = 2 and Max = trunc(8.5) x 2 + 2 = 18; then
    // 3 / 16 is under a quarter, so Min becomes 0, giving 0..18.
    min = std::trunc(a / s) * s;
    if (a < 0)
        min -= s;
    // The data may not sit within 1% of a step of either edge: a 2 with step 2 first gives Min 2,
    // which then drops to 0.
    if (min > a - 0.01 * s)
        min -= s;
    max = std::trunc(b / s) * s + s;
    if (b < 0)
        max -= s;
    if (max < b + 0.01 * s)
        max += s;
    // A range whose near end lies within a quarter of the span from 0 is extended to 0.
    if (a > 0 && a / (max - min) < 0.25)
        min = 0;
    else if (b < 0 && -b / (max - min) < 0.25)
        max = 0;
    if (min >= max)
        throw EKxError(FixedText("SetMinMax failed"));
}

void TAxis::logRange(double a, double b)
{
    // Equal limits use half the value as the low end: 8..8 becomes 4..8, a ratio of 2.
    const double lo = a == b ? 0.5 * b : a;
    const double hi = b;
    if (autoStepping) {
        // Divisions are chosen from the current Min and Max, not from lo and hi; for that reason
        // SetMinMax runs logRange twice under auto stepping, the second time with the range the
        // first run produced.
        logCycleDivisions = ChooseLogDivisions(minSteps(), min, max);
        RebuildDecadeTable();
    }
    const double r = hi / lo;
    // Below a ratio of 4 the axis falls back to linear steps, with every tick labelled.
    if (r < 4) {
        linearFallback = true;
        labelEveryTick = true;
        linearRange(lo, hi);
        // A step as large as the data would take Min to 0 or below, where the axis is invalid.
        if (min <= 0)
            min = lo;
        return;
    }
    linearFallback = false;
    const double dlo = std::pow(10.0, std::floor(std::log10(lo)));
    const double mlo = lo / dlo;
    const double lhi = std::log10(hi);
    const double dhi = std::pow(10.0, lhi == 0 ? -1.0 : std::floor(lhi));
    const double mhi = hi / dhi;
    // From a ratio of 30 the range spans whole decades: a 3 and b 250 give 1..1000.
    if (r >= 30) {
        min = dlo;
        max = 10 * dhi;
    } else {
        // A mantissa that lies on an entry within rounding counts as that entry.
        constexpr double tol = 1e-9;
        // low is the last table entry from index 1 on that is at most mlo, or 1 when there is
        // none; high is the first entry from index 1 on that is at least mhi, or 10 when there is
        // none.
        double low = 1;
        for (int i = 1; i < decades.Count; ++i)
            if (decades.Entries[i] <= mlo * (1 + tol))
                low = decades.Entries[i];
        double high = 10;
        for (int i = decades.Count - 1; i >= 1; --i)
            if (decades.Entries[i] >= mhi * (1 - tol))
                high = decades.Entries[i];
        min = dlo * low;
        max = dhi * high;
    }
    // Every tick is labelled when decades times divisions stay under 10: 1..100 with 2 divisions
    // gives 4.
    labelEveryTick = std::log10(max / min) * decades.Divisions < 10;
}

bool TAxis::SetMinMax()
{
    const double a = dataMin;
    double b = dataMax;
    if (b - a < minScaleLength)
        b = a + minScaleLength;
    // Without data the current range is only repaired: a logarithmic axis gets a positive Min, a
    // time axis the five nominal steps up to now, and a linear axis a nonzero span and a new step.
    if (!hasData()) {
        if (logScale) {
            if (min > max)
                std::swap(min, max);
            if (max > 0 && min <= 0)
                min = max / 10;
            if (max <= 0) {
                min = 1;
                max = 10;
            }
        } else if (showAsTime) {
            const double now = CurrentClock().now();
            max = now;
            min = now - 5 * NominalStep(dateTickType, stepSize);
        } else {
            if (min > max)
                std::swap(min, max);
            if (min == max && min != 0)
                min = 0;
            if (min == 0 && max == 0) {
                min = -1;
                max = 1;
            }
            stepSize = DecimalStep(min, max, minSteps());
        }
    } else if (logScale) {
        if (a > 0) {
            logRange(a, b);
            if (autoStepping && a < b && !linearFallback)
                logRange(a, b);
        }
    } else if (showAsTime && dateTickType != dt_custom) {
        RoundTimeRange(dateTickType, a, b, min, max);
    } else {
        linearRange(a, b);
    }
    return min != a || max != b;
}

void TAxis::ApplyAutoStepping()
{
    if (logScale && !linearFallback) {
        logCycleDivisions = ChooseLogDivisions(minSteps(), min, max);
        RebuildDecadeTable();
        labelEveryTick = std::log10(max / min) * decades.Divisions < 10;
        return;
    }
    stepSize = DecimalStep(min, max, minSteps());
}

void TAxis::CalcMetrics(double plotLength)
{
    if (!(min < max))
        throw EKxError(title + FixedText("CalcMetrics: XMin>=XMax"));
    // Pixels per unit, or per natural-log unit on a logarithmic axis: a plot length of 400 over
    // 0..10 gives 40.
    scale = logScale ? plotLength / (std::log(max) - std::log(min)) : plotLength / (max - min);
}

bool TAxis::ChooseDateTickType(int maxSteps, double plotLength)
{
    // An X axis always starts from seconds. Each pass moves to the next coarser type, rounds the
    // range and recomputes the scale, until the steps fit maxSteps or the custom type takes a
    // decimal step; the result is true when the search went past centuries.
    if (role == TAxisRole::X)
        dateTickType = dt_second;
    const double a = min;
    const double b = max;
    bool centuryExceeded = false;
    if (dateTickType == dt_custom) {
        stepSize = DecimalStep(min, max, minSteps());
        return false;
    }
    stepSize = NominalStep(dateTickType);
    while (moreSteps(max - min, stepSize, maxSteps)) {
        if (dateTickType == dt_century)
            centuryExceeded = true;
        dateTickType = Dateticks(dateTickType + 1);
        if (dateTickType == dt_custom) {
            stepSize = DecimalStep(min, max, minSteps());
            break;
        }
        stepSize = NominalStep(dateTickType);
        RoundTimeRange(dateTickType, a, b, min, max);
        if (min < max)
            CalcMetrics(plotLength);
    }
    return centuryExceeded;
}

void TAxis::TakeDrawingStep(int maxSteps)
{
    if (logScale && !linearFallback) {
        RebuildDecadeTable();
        return;
    }
    if (IsVertical()) {
        savedStep = stepSize;
        stepSaved = true;
    }
    if (!(stepSize > 0) || moreSteps(max - min, stepSize, maxSteps))
        stepSize = DecimalStep(min, max, minSteps());
}

void TAxis::DropDrawingStep()
{
    if (stepSaved)
        stepSize = savedStep;
    stepSaved = false;
}

std::vector<TAxisTick> TAxis::Ticks(int maxSteps)
{
    if (!(min < max))
        return {};
    if (logScale && !linearFallback)
        return logTicks(maxSteps);
    if (showAsTime)
        return timeTicks(maxSteps);
    return linearTicks(maxSteps);
}

std::vector<TAxisTick> TAxis::linearTicks(int maxSteps)
{
    std::vector<TAxisTick> ticks;
    const double s = stepSize;
    if (!(s > 0) || !std::isfinite(s))
        return ticks;
    if (autoLabelDecimals)
        labelDecimals = std::max(0, Decimals(1.01 * s));
    // The first tick is the first step multiple not below Min by more than 1% of a step. Min -3.5
    // with step 1 gives -3, then -4 for the negative Min, then -3 again, since -3.5 lies more than
    // 1% of a step above -4.
    double tick = std::trunc((min + 0.01 * s) / s) * s;
    if (min < 0)
        tick -= s;
    if (min > tick + 0.01 * s)
        tick += s;
    // The end allows 0.1% of the span past Max, so a tick on Max survives rounding; at most
    // maxSteps + 2 ticks are made.
    const double end = max + 0.001 * (max - min);
    const size_t limit = size_t(std::max(0, maxSteps)) + 2;
    while (tick < end && ticks.size() < limit) {
        // A logarithmic axis (linear fallback) has no place for values at or below zero.
        if (!logScale || tick > 0)
            ticks.push_back({tick, true, NumberLabel(tick, min, max, labelDecimals, s)});
        const double next = tick + s;
        if (!(next > tick))
            break;
        tick = next;
    }
    return ticks;
}

std::vector<TAxisTick> TAxis::timeTicks(int maxSteps)
{
    std::vector<TAxisTick> ticks;
    const double end = max + 0.001 * (max - min);
    const double left = min - 0.01 * stepSize;
    const size_t limit = size_t(std::max(0, maxSteps)) + 2;
    double tick = FirstTimeTick(dateTickType, min);
    // A first tick before the range (weekly and decade types) is passed over, not drawn.
    for (size_t pass = 0; tick < end && ticks.size() < limit && pass < limit + 8; ++pass) {
        if (tick >= left)
            ticks.push_back({tick, true, TimeLabel(tick)});
        const double next = NextTimeTick(dateTickType, tick, stepSize);
        if (!(next > tick))
            break;
        tick = next;
    }
    return ticks;
}

std::vector<TAxisTick> TAxis::logTicks(int maxSteps)
{
    std::vector<TAxisTick> ticks;
    const int count = decades.Count;
    const double *e = decades.Entries.data();
    const double lm = std::log10(min);
    // d is the power of ten at or below Min: 0.05 gives e1 = -2.301 and d = 0.01, and 5 gives d =
    // 1.
    const double e1 = lm >= 0 ? lm : lm - 1;
    double d = std::pow(10.0, std::trunc(e1 * 1.001));
    if (d > min)
        d /= 10;
    int i = 0;
    // The first entry not below 0.999 Min (within the first decade unless rounding says otherwise).
    for (int guard = 0; d * e[i] < 0.999 * min && guard < 4 * count; ++guard) {
        if (i == count - 1) {
            d *= 10;
            i = 1;
        } else {
            ++i;
        }
    }
    const double end = max + 0.001 * (max - min);
    const size_t limit = size_t(std::max(0, maxSteps)) + 2;
    const int extra = decades.Divisions > 4 ? 1 : 0;
    double tick = d * e[i];
    bool first = true;
    while (tick < end && ticks.size() < limit) {
        const bool decade = i == 0 || i == count - 1;
        if (first || decade)
            labelDecimals = std::max(0, Decimals(1.01 * tick)) + extra;
        // Decade ticks are always labelled, and so is a tick within one step of the end.
        const bool labelled = decade || labelEveryTick || end - tick <= stepSize;
        // The mantissas of a decade lie at least a tenth of a tick apart.
        const double spacing = 0.1 * tick;
        ticks.push_back({tick, labelled, labelled ? NumberLabel(tick, min, max, labelDecimals, spacing) : QString()});
        first = false;
        // After the last entry the walk moves to the next decade at index 1; index 0 is reached
        // only in the starting decade.
        if (i == count - 1) {
            d *= 10;
            i = 1;
        } else {
            ++i;
        }
        const double next = d * e[i];
        if (!(next > tick))
            break;
        tick = next;
    }
    return ticks;
}

double TAxis::ValueToPixelF(double v) const
{
    // X grows from Min to the right; other axes count down from Max, so with Min 0, Max 10 and
    // scale 40 the value 2.5 lies 300 pixels down.
    if (role == TAxisRole::X)
        return logScale ? scale * (lnOrMinusInf(v) - std::log(min)) : scale * (v - min);
    return logScale ? scale * (std::log(max) - lnOrMinusInf(v)) : scale * (max - v);
}

int TAxis::ValueToPixel(double v) const
{
    return NearestPixel(ValueToPixelF(v));
}

double TAxis::PixelToValue(double pixelOffset) const
{
    if (scale == 0)
        return 0;
    if (role == TAxisRole::X)
        return logScale ? min * std::exp(pixelOffset / scale) : pixelOffset / scale + min;
    return logScale ? max * std::exp(-pixelOffset / scale) : max - pixelOffset / scale;
}
