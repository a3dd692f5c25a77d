/*
 * Maps the twenty recording-period items to stored periods in day fractions and back, using a
 * table of seconds per item. Stored values are first rounded to whole seconds. Comparisons go
 * through "hh:mm:ss" texts, so small floating-point differences in a stored period do not count.
 */
#include "unitconfig/PeriodChoice.h"

#include "core/AppEnv.h"

#include <cmath>

namespace PeriodChoice {

namespace {

// Seconds for each item, in the order of ItemTexts. The last entry, 86400, is one day.
constexpr int Seconds[ItemCount] = {1,    2,    5,     10,    15,    30,    60,    120,   300,   600,
                                    900,  1800, 3600,  7200,  10800, 14400, 21600, 28800, 43200, 86400};

long wholeSeconds(TDateTime period)
{
    // NaN, infinite and negative periods count as 0 seconds, which gives item 0 and the text
    // "00:00:00".
    if (!std::isfinite(period) || period < 0)
        return 0;
    // The value is rounded to the nearest second: 1/1440 of a day, about 0.000694, gives 60.
    return std::lround(period * 86400.0);
}

} // namespace

QStringList ItemTexts()
{
    return {Res("1 s"),    Res("2 s"),    Res("5 s"),    Res("10 s"),
            Res("15 s"),   Res("30 s"),   Res("1 min"),  Res("2 min"),
            Res("5 min"),  Res("10 min"), Res("15 min"), Res("30 min"),
            Res("1 hod"),  Res("2 hod"),  Res("3 hod"),  Res("4 hod"),
            Res("6 hod"),  Res("8 hod"),  Res("12 hod"), Res("24 hod")};
}

int ItemForPeriod(TDateTime period)
{
    const long total = wholeSeconds(period);
    if (total >= 86400)
        return 19;
    // The seconds part is searched first, then the minutes, then the hours. No table entry is 0,
    // so a zero part never matches. For 90 s, s = 30 gives item 5 "30 s" and the minute is
    // ignored; for 7200 s, item 13.
    const long s = total % 60, m = (total / 60) % 60, h = total / 3600;
    auto find = [](long value, int from, int to, long unit) {
        for (int i = from; i <= to; ++i)
            if (Seconds[i] == value * unit)
                return i;
        return -1;
    };
    int item = find(s, 0, 5, 1);
    if (item < 0)
        item = find(m, 6, 11, 60);
    if (item < 0)
        item = find(h, 12, 19, 3600);
    // A period with no matching part, such as 45 s, falls back to item 0.
    return item < 0 ? 0 : item;
}

TDateTime PeriodOfItem(int item)
{
    // An item out of range, including -1, is treated as item 0 (1 s).
    if (item < 0 || item >= ItemCount)
        item = 0;
    return item == 19 ? 1.0 : Seconds[item] / 86400.0;
}

QString PeriodText(TDateTime period)
{
    const long total = wholeSeconds(period);
    // Any period of a day or more prints as "24:00:00", just as ItemForPeriod gives item 19 for
    // it.
    if (total >= 86400)
        return QStringLiteral("24:00:00");
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

bool Differs(TDateTime stored, int item)
{
    return PeriodText(stored) != PeriodText(PeriodOfItem(item));
}

} // namespace PeriodChoice
