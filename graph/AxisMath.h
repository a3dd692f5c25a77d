#pragma once
// Axis arithmetic without widgets: the decimal step rule, decade tables, calendar boundaries of
// the time tick types, label decimals and texts, and the rounding of values to pixels.

#include "core/Routines.h"

#include <QString>
#include <array>

// Kinds of time ticks, from one second to a century; dt_custom uses a decimal step.
enum Dateticks {
    dt_second, dt_2second, dt_5second, dt_10second, dt_halfminutly,
    dt_minute, dt_2minute, dt_5minute, dt_10minute, dt_halfhourly,
    dt_hourly, dt_2hourly, dt_3hourly, dt_4hourly, dt_6hourly, dt_8hourly, dt_12hourly,
    dt_daily, dt_2daily, dt_3daily, dt_4daily, dt_weekly, dt_2weekly, dt_3weekly,
    dt_monthly, dt_2monthly, dt_quarterly, dt_2quarterly,
    dt_annually, dt_2anually, dt_5anually, dt_decade, dt_century,
    dt_custom
};

// Where an axis line crosses the other axis.
enum TAxisOffsetType { ao_Minimum, ao_Maximum, ao_percentage, ao_absolute };

// A stored ordinal (stream, settings) as a tick type; out-of-range values give dt_custom.
Dateticks DateticksFromInt(int value);

// The nominal step of a tick type in days; dt_custom has none and gives customStep.
double NominalStep(Dateticks type, double customStep = 0.0);

// The decimal step for n steps over [a, b]: the first of m, m/2, m/5, m/10, m/20, m/50 giving at
// least n steps, else m/100 (m the power of ten of b - a). Throws EKxError
// "GetStep entered with bad range" when b <= a.
double DecimalStep(double a, double b, int n);

// Label decimals of a value: -trunc(log10(1.01 v)), or one more than that below 1.
// Zero for values that are not positive and finite.
int Decimals(double v);

// Days of a month; 0 for month 0 and for months above 12.
int DaysInMonth(int month, int year);

// The mantissas of one decade: index 0 holds 1, the last used index 10.
struct TDecadeTable {
    int Divisions = 0;                 // effective divisions (0, 1, 2, 5, 7 or 9)
    int Count = 2;                     // used entries
    std::array<double, 11> Entries{};  // 1, ..., 10
};
// Requested divisions to their effective value (above 9 counts as 9, below 0 as 0).
int EffectiveLogDivisions(int requested);
TDecadeTable BuildDecadeTable(int requested);
// Divisions chosen for a logarithmic range with minSteps steps over [min, max].
int ChooseLogDivisions(int minSteps, double min, double max);

// Calendar boundaries of a tick type (day counts from 1899-12-30, read at the millisecond).
// The range rounding: boundary at or below a, boundary at or above b.
TDateTime TimeRangeLow(Dateticks type, TDateTime a);
TDateTime TimeRangeHigh(Dateticks type, TDateTime b);
// Rounds [a, b] outwards when b - a > 0 and a >= 1 and the type is not dt_custom; returns false
// (min and max untouched) otherwise.
bool RoundTimeRange(Dateticks type, TDateTime a, TDateTime b, double &min, double &max);
// The first tick at or after min and the tick after tick (customStep for dt_custom).
TDateTime FirstTimeTick(Dateticks type, TDateTime min);
TDateTime NextTimeTick(Dateticks type, TDateTime tick, double customStep);

// The step count a time X axis may show: plotWidth div nearest(1.1 labelWidth) + 1 (divisor >= 1).
int TimeAxisMaxSteps(int plotWidth, int labelWidth);
// The minimum step count of a vertical axis: plotHeight div nearest(3 textHeight) + 1 (divisor >= 1).
int VerticalAxisMinSteps(int plotHeight, int textHeight);

// Label texts. Numbers: exponent form with two significant digits ("1.2E+5", "-3.0E-4") when
// |v| >= 0.001 (max - min) and (|v| <= 0.000999 or |v| >= 99999), else fixed with decimals
// decimals and at most five significant digits; the locale's decimal point.
// With a spacing (the distance to the neighbouring ticks) every label reads back within a
// thousandth of it: where the two digits, the five-digit cut or the decimals lose the value, the
// label gets the digits it needs, so that neighbouring ticks never share a label.
QString NumberLabel(double v, double min, double max, int decimals, double spacing = 0.0);
// Time of day in the platform's long time form, and the date in its short date form.
QString TimeLabel(TDateTime v);
QString DateLabel(TDateTime v);

// Nearest integer (halves to even) of a pixel position computed in double, clipped to
// +-PixelLimit first so that far-out values never overflow an int; NaN gives -PixelLimit.
constexpr int PixelLimit = 1 << 29;
int NearestPixel(double v);
