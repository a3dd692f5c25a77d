/*
 * Supplies the arithmetic behind graph axes: the decimal step and label decimals of linear axes,
 * the decade tables of logarithmic axes, tick boundaries and tick stepping on time axes, number
 * and date labels, and pixel rounding. Time values are day counts from 30 December 1899 with the
 * time of day as the fraction. split turns a value into whole days plus milliseconds so that
 * boundaries are found with integer arithmetic, and join and fromDate turn the results back into
 * day counts. A time axis rounds its range with RoundTimeRange, then walks its ticks with
 * FirstTimeTick followed by repeated NextTimeTick on the same type.
 */
#include "graph/AxisMath.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 MsDay = 86400000;
constexpr qint64 MsHour = 3600000;
constexpr qint64 MsMinute = 60000;
constexpr qint64 MsSecond = 1000;
// 31 December 9999; time values beyond it are read as that day.
constexpr double LastDay = 2958465.0;

qint64 epochJulian()
{
    // Computed once; the Julian day of the epoch, so day 0 of a time value is 30 December 1899.
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

// A day count split into whole days and milliseconds of the day (rounded to the millisecond).
struct Stamp {
    qint64 day = 0;
    qint64 ms = 0;
    QDate date() const { return QDate::fromJulianDay(epochJulian() + day); }
};

Stamp split(TDateTime v)
{
    if (!std::isfinite(v))
        v = 0.0;
    // The clamp keeps the millisecond count far inside the qint64 range before llround.
    v = std::clamp(v, -LastDay, LastDay);
    const qint64 total = std::llround(v * double(MsDay));
    Stamp s;
    // Floor division, so ms always lies in [0, MsDay): -0.25 gives total -21600000, day -1 and ms
    // 64800000, i.e. 18:00 on the previous day.
    s.day = total >= 0 ? total / MsDay : -((-total + MsDay - 1) / MsDay);
    s.ms = total - s.day * MsDay;
    return s;
}

TDateTime join(qint64 day, qint64 ms)
{
    return double(day) + double(ms) / double(MsDay);
}

TDateTime fromDate(const QDate &d)
{
    return double(d.toJulianDay() - epochJulian());
}

// Next multiple of unit (milliseconds) strictly above the part of the day given; the caller
// decides whether an exact value stays.
qint64 nextMultiple(qint64 ms, qint64 unit)
{
    // For example, 90000 ms with a minute unit gives 120000, and an exact 120000 gives 180000;
    // callers test the remainder first when an exact value must stay.
    return (ms / unit + 1) * unit;
}

qint64 floorMultiple(qint64 ms, qint64 unit)
{
    return ms / unit * unit;
}

int secondsK(Dateticks t)
{
    static const int k[] = {1, 2, 5, 10, 30};
    // The tables index by the offset from the first type of each group, so only types accepted by
    // the matching isSeconds, isMinutes and similar tests may be passed.
    return k[t - dt_second];
}

int minutesK(Dateticks t)
{
    static const int k[] = {1, 2, 5, 10};
    return k[t - dt_minute];
}

int hoursK(Dateticks t)
{
    static const int k[] = {1, 2, 3, 4, 6, 8, 12};
    return k[t - dt_hourly];
}

int monthsK(Dateticks t)
{
    static const int k[] = {1, 2, 3, 6};
    return k[t - dt_monthly];
}

int yearsK(Dateticks t)
{
    static const int k[] = {1, 2, 5, 10, 100};
    return k[t - dt_annually];
}

bool isSeconds(Dateticks t) { return t >= dt_second && t <= dt_halfminutly; }
bool isMinutes(Dateticks t) { return t >= dt_minute && t <= dt_10minute; }
bool isHours(Dateticks t) { return t >= dt_hourly && t <= dt_12hourly; }
bool isDays(Dateticks t) { return t >= dt_daily && t <= dt_3weekly; }
bool isMonths(Dateticks t) { return t >= dt_monthly && t <= dt_2quarterly; }
bool isYears(Dateticks t) { return t >= dt_annually && t <= dt_5anually; }
bool isDecades(Dateticks t) { return t == dt_decade || t == dt_century; }

// Rounds a year down to a multiple of k (years are positive on a time axis).
int yearDown(int year, int k)
{
    // The negative branch rounds towards minus infinity; yearDown(1987, 10) is 1980.
    return year >= 0 ? year / k * k : -((-year + k - 1) / k * k);
}

TDateTime january(int year)
{
    return fromDate(QDate(std::clamp(year, 1, 9999), 1, 1));
}

TDateTime firstOfMonth(int year, int month)
{
    // Adds months to a month number and carries into the year.
    year += (month - 1) / 12;
    // Carries months past December: month 14 of 2020 becomes February 2021. Month must be at least
    // 1, which holds for every caller.
    month = (month - 1) % 12 + 1;
    return fromDate(QDate(std::clamp(year, 1, 9999), month, 1));
}

} // namespace

Dateticks DateticksFromInt(int value)
{
    // Any integer outside the known types reads as dt_custom.
    return value >= dt_second && value <= dt_custom ? Dateticks(value) : dt_custom;
}

double NominalStep(Dateticks type, double customStep)
{
    // Indexed directly by the enum value; the first nine entries are seconds, converted to days
    // below. The month and longer entries are nominal lengths; NextTimeTick steps those types by
    // calendar fields instead.
    static const double days[] = {
        1, 2, 5, 10, 30, 60, 120, 300, 600,   // in seconds
        1.0 / 48, 1.0 / 24, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2,
        1, 2, 3, 4, 7, 14, 21, 30, 61, 91, 182, 365, 730, 1826, 3654, 36540};
    if (type < dt_second || type >= dt_custom)
        return customStep;
    if (type <= dt_10minute)
        return days[type] / 86400.0;
    return days[type];
}

double DecimalStep(double a, double b, int n)
{
    const double d = b - a;
    if (!(d > 0) || !std::isfinite(d))
        throw EKxError(FixedText("GetStep entered with bad range"));
    const double e = std::log10(d);
    const double e1 = e >= 0 ? e : e - 1;
    // m is the power of ten at or below the span; the 1.001 factor lifts a logarithm that falls a
    // hair below an integer past it. For d = 37: e = 1.57 and m = 10.
    const double m = std::pow(10.0, std::trunc(e1 * 1.001));
    for (double div : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const double step = m / div;
        // The first division giving at least n steps wins: with n = 5 and d = 37, step 10 gives
        // 3.7 steps and step 5 gives 7.4, so 5 is returned.
        if (d / step >= n)
            return step;
    }
    return m / 100.0;
}

int Decimals(double v)
{
    // The 1.01 factor keeps exact powers of ten from falling short: 0.1 needs 1 decimal, 0.05
    // needs 2, and 20 gives -1, so steps of 10 or more give negative counts.
    const double l = std::log10(1.01 * v);
    if (!(v > 0) || !std::isfinite(l))
        return 0;
    return l >= 0 ? -int(std::trunc(l)) : 1 - int(std::trunc(l));
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // The Gregorian leap-year rule.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 0;
    }
}

int EffectiveLogDivisions(int requested)
{
    // Requests map down to the supported counts 0, 1, 2, 5, 7 and 9; a request of 4 gives 5, and
    // 10 or more gives 9.
    if (requested <= 0)
        return 0;
    if (requested == 1)
        return 1;
    if (requested <= 3)
        return 2;
    if (requested <= 6)
        return 5;
    if (requested <= 8)
        return 7;
    return 9;
}

TDecadeTable BuildDecadeTable(int requested)
{
    TDecadeTable t;
    t.Divisions = EffectiveLogDivisions(requested);
    std::vector<double> e;
    switch (t.Divisions) {
    case 0: e = {1, 10}; break;
    case 1: e = {1, 5, 10}; break;
    case 2: e = {1, 2, 5, 10}; break;
    case 5: e = {1, 1.5, 2, 3, 5, 7, 10}; break;
    case 7: e = {1, 1.5, 2, 3, 4, 5, 6, 8, 10}; break;
    default: e = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10}; break;
    }
    // Count records how many leading Entries hold values; the rest of the array is left untouched.
    t.Count = int(e.size());
    std::copy(e.begin(), e.end(), t.Entries.begin());
    return t;
}

int ChooseLogDivisions(int minSteps, double min, double max)
{
    // c is the graph's minimum steps per decade: MinSteps 10 over 1 to 1000 spans 3 decades, so c
    // is about 3.3 and 2 divisions are chosen.
    const double c = double(minSteps) / std::log10(max / min);
    if (c > 10)
        return 9;
    if (c > 8)
        return 7;
    if (c > 6)
        return 5;
    if (c > 3)
        return 2;
    if (c > 2)
        return 1;
    return 0;
}

TDateTime TimeRangeLow(Dateticks type, TDateTime a)
{
    const Stamp s = split(a);
    // For example, 5-second ticks bring 12:00:07.300 down to 12:00:05.
    if (isSeconds(type))
        return join(s.day, floorMultiple(s.ms, secondsK(type) * MsSecond));
    if (isMinutes(type))
        return join(s.day, floorMultiple(s.ms, minutesK(type) * MsMinute));
    if (type == dt_halfhourly)
        return join(s.day, floorMultiple(s.ms, 30 * MsMinute));
    if (isHours(type))
        return join(s.day, floorMultiple(s.ms, hoursK(type) * MsHour));
    if (isDays(type))
        return join(s.day, 0);
    const QDate d = s.date();
    if (isMonths(type))
        return firstOfMonth(d.year(), d.month());
    if (isYears(type))
        return january(d.year());
    if (isDecades(type))
        return january(yearDown(d.year(), type == dt_decade ? 10 : 100));
    return a;
}

TDateTime TimeRangeHigh(Dateticks type, TDateTime b)
{
    const Stamp s = split(b);
    if (isSeconds(type)) {
        const qint64 unit = secondsK(type) * MsSecond;
        return s.ms % unit != 0 ? join(s.day, nextMultiple(s.ms, unit)) : b;
    }
    // Milliseconds beyond a boundary also round up, so that the range keeps b.
    if (isMinutes(type)) {
        const qint64 unit = minutesK(type) * MsMinute;
        return s.ms % unit != 0 ? join(s.day, nextMultiple(s.ms, unit)) : b;
    }
    if (type == dt_halfhourly) {
        // Half-hourly ends round up to the next half hour or full hour; an exact hour stays.
        const qint64 inHour = s.ms % MsHour;
        if (inHour == 0)
            return b;
        const qint64 hour = floorMultiple(s.ms, MsHour);
        return inHour < 30 * MsMinute ? join(s.day, hour + 30 * MsMinute) : join(s.day, hour + MsHour);
    }
    if (isHours(type)) {
        const qint64 unit = hoursK(type) * MsHour;
        return s.ms % unit != 0 ? join(s.day, nextMultiple(s.ms, unit)) : b;
    }
    if (isDays(type))
        return s.ms != 0 ? join(s.day + 1, 0) : join(s.day, 0);
    const QDate d = s.date();
    const bool midnight = s.ms == 0;
    if (isMonths(type))
        return d.day() == 1 && midnight ? b : firstOfMonth(d.year(), d.month() + 1);
    const bool newYear = d.month() == 1 && d.day() == 1 && midnight;
    if (isYears(type))
        return newYear ? b : january(d.year() + 1);
    if (isDecades(type)) {
        // The multiple of k at or above b's year (also for an exact 1 January between decades).
        const int k = type == dt_decade ? 10 : 100;
        // An exact 1 January 1990 stays at 1990 with decades, while any later moment in 1990
        // rounds to 2000.
        const int year = newYear ? d.year() + k - 1 : d.year() + k;
        return january(yearDown(year, k));
    }
    return b;
}

bool RoundTimeRange(Dateticks type, TDateTime a, TDateTime b, double &min, double &max)
{
    // Rejects custom ticks, empty or reversed ranges, and values before day 1.
    if (type == dt_custom || !(b - a > 0) || !(a >= 1))
        return false;
    min = TimeRangeLow(type, a);
    max = TimeRangeHigh(type, b);
    return true;
}

TDateTime FirstTimeTick(Dateticks type, TDateTime min)
{
    const Stamp s = split(min);
    if (isSeconds(type)) {
        const qint64 unit = secondsK(type) * MsSecond;
        return s.ms % unit != 0 ? join(s.day, nextMultiple(s.ms, unit)) : join(s.day, s.ms);
    }
    // The longer types look at seconds and coarser fields only.
    const qint64 noMs = floorMultiple(s.ms, MsSecond);
    if (isMinutes(type)) {
        const qint64 unit = minutesK(type) * MsMinute;
        return noMs % unit != 0 ? join(s.day, nextMultiple(noMs, unit)) : join(s.day, noMs);
    }
    if (type == dt_halfhourly) {
        const qint64 hour = floorMultiple(s.ms, MsHour);
        // At or after half past, the tick is the next full hour; otherwise it is half past this
        // hour.
        return s.ms - hour >= 30 * MsMinute ? join(s.day, hour + MsHour) : join(s.day, hour + 30 * MsMinute);
    }
    if (isHours(type)) {
        const qint64 unit = hoursK(type) * MsHour;
        return noMs % unit != 0 ? join(s.day, nextMultiple(noMs, unit)) : join(s.day, noMs);
    }
    if (type >= dt_daily && type <= dt_4daily)
        return noMs != 0 ? join(s.day + 1, 0) : join(s.day, 0);
    // Week types start at the midnight at or before min, while day types round up.
    if (type >= dt_weekly && type <= dt_3weekly)
        return join(s.day, 0);
    const QDate d = s.date();
    if (isMonths(type))
        return d.day() == 1 && noMs == 0 ? join(s.day, 0) : firstOfMonth(d.year(), d.month() + 1);
    const bool newYear = d.month() == 1 && d.day() == 1 && noMs == 0;
    if (isYears(type))
        return newYear ? join(s.day, 0) : january(d.year() + 1);
    if (isDecades(type))
        return january(yearDown(newYear ? d.year() : d.year() + 1, type == dt_decade ? 10 : 100));
    return min;
}

TDateTime NextTimeTick(Dateticks type, TDateTime tick, double customStep)
{
    // Fixed-length types add the nominal step; month, year and decade types step calendar fields,
    // so month lengths and leap years hold.
    if (type >= dt_second && type <= dt_3weekly)
        return tick + NominalStep(type);
    if (isMonths(type) || isYears(type) || isDecades(type)) {
        const QDate d = split(tick).date();
        if (isMonths(type))
            return firstOfMonth(d.year(), d.month() + monthsK(type));
        return january(d.year() + (isYears(type) ? yearsK(type) : type == dt_decade ? 10 : 100));
    }
    return tick + customStep;
}

int TimeAxisMaxSteps(int plotWidth, int labelWidth)
{
    // For example, a 600-pixel plot with 50-pixel labels: 600 / 55 + 1 = 11. The max keeps the
    // divisor positive.
    return plotWidth / std::max(1, NearestPixel(1.1 * labelWidth)) + 1;
}

int VerticalAxisMinSteps(int plotHeight, int textHeight)
{
    // For example, 400 pixels with 13-pixel text: 400 / 39 + 1 = 11.
    return plotHeight / std::max(1, NearestPixel(3.0 * textHeight)) + 1;
}

namespace {

// Exponent form with the given decimals of the mantissa, the exponent without leading zeros:
// "1.0E+5", "1.001E+5", "-3.0E-4".
QString exponentText(double v, int mantissaDecimals)
{
    QString s = QString::number(v, 'E', mantissaDecimals);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    // Skips the letter E and its sign, so an exponent written as 05 becomes 5.
    QString exp = s.mid(e + 2);
    while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
        exp.remove(0, 1);
    return s.left(e + 2) + exp;
}

} // namespace

QString NumberLabel(double v, double min, double max, int decimals, double spacing)
{
    const double a = std::fabs(v);
    // A text reads as the value when it lies within a thousandth of the spacing of the ticks.
    const bool exact = spacing > 0 && std::isfinite(spacing);
    const auto readsAsValue = [&](const QString &text) {
        return !exact || std::fabs(text.toDouble() - v) <= 0.001 * spacing;
    };
    QString s;
    if (!std::isfinite(v)) {
        s = QString::number(v);
    } else if (a >= 0.001 * (max - min) && (a <= 0.000999 || a >= 99999)) {
        // Two significant digits, more where the ticks need them.
        s = exponentText(v, 1);
        for (int d = 2; d <= 16 && !readsAsValue(s); ++d)
            s = exponentText(v, d);
    } else {
        // Rounding to five significant digits removes floating noise, so 0.30000000000000004
        // prints as 0.3.
        const double five = QString::number(v, 'e', 4).toDouble();   // five significant digits
        int d = std::clamp(decimals, 0, 15);
        s = QString::number(five, 'f', d);
        // Where the cut or the decimals lose the tick's value, the value with the decimals it needs.
        if (!readsAsValue(s)) {
            s = QString::number(v, 'f', d);
            while (d < 17 && !readsAsValue(s))
                s = QString::number(v, 'f', ++d);
        }
        // A rounded negative zero such as -0.0 loses its sign.
        if (s.startsWith(QLatin1Char('-')) && s.mid(1).toDouble() == 0.0)
            s.remove(0, 1);
    }
    s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return KXLanguageNumber(s);
}

QString TimeLabel(TDateTime v)
{
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(v, y, mo, d, h, mi, sec, ms);
    return QLocale().toString(QTime(h, mi, sec, ms), KXLongTimeFormat());
}

QString DateLabel(TDateTime v)
{
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(v, y, mo, d, h, mi, sec, ms);
    return QLocale().toString(QDate(y, mo, d), KXShortDateFormat());
}

int NearestPixel(double v)
{
    // NaN maps to the negative limit; the clamp keeps every other value inside int.
    if (std::isnan(v))
        return -PixelLimit;
    return int(std::nearbyint(std::clamp(v, -double(PixelLimit), double(PixelLimit))));
}
