/*
 * Splits a time range, given as day numbers, into paging windows of n minutes, hours, days or
 * months, keeping only those that overlap the data range. The times are worked in whole
 * milliseconds. PageEstimate gives a rough page count for the same settings. PageProgress turns a
 * page number into a percentage of that estimate.
 */
#include "views/GraphPageWindows.h"

#include <QDate>
#include <cmath>

namespace {

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 MsPerMinute = 60000;
constexpr qint64 MsPerHour = 3600000;

// Day numbers as whole milliseconds, so the unit boundaries are exact.
qint64 toMs(TDateTime t)
{
    return qint64(std::llround(t * MsPerDay));
}

TDateTime fromMs(qint64 ms)
{
    return double(ms) / MsPerDay;
}

qint64 floorTo(qint64 ms, qint64 unit)
{
    qint64 q = ms / unit;
    // Rounds toward minus infinity, not toward zero: ms = -1 with a minute unit gives q = -1, so
    // the result is -60000.
    if (ms % unit != 0 && ms < 0)
        --q;
    return q * unit;
}

qint64 unitMs(TPageUnit unit)
{
    switch (unit) {
    case puMinutes:
        return MsPerMinute;
    case puHours:
        return MsPerHour;
    default:
        return MsPerDay;
    }
}

// Keeps a window when it overlaps the data.
void take(std::vector<TPageWindow> &out, qint64 start, qint64 end, qint64 dataMin, qint64 dataMax)
{
    if (end >= dataMin && start <= dataMax)
        out.push_back({fromMs(start), fromMs(end)});
}

} // namespace

std::vector<TPageWindow> PageWindows(TDateTime from, TDateTime to, int n, TPageUnit unit, TDateTime dataMin,
                                     TDateTime dataMax)
{
    std::vector<TPageWindow> out;
    // The 1e7-day limit keeps every value below about 8.64e14 ms, well inside qint64.
    if (n < 1 || !std::isfinite(from) || !std::isfinite(to) || std::fabs(from) > 1e7 || std::fabs(to) > 1e7)
        return out;
    const qint64 endMs = toMs(to);
    const qint64 dMin = toMs(std::fmax(-1e7, std::fmin(1e7, dataMin)));
    const qint64 dMax = toMs(std::fmax(-1e7, std::fmin(1e7, dataMax)));
    // A window is started while it begins before the end of the range and not after the data.
    const auto goOn = [&](qint64 start) { return start < endMs && start <= dMax; };

    if (unit == puMonths) {
        const QDate base = QDate(1899, 12, 30);
        const qint64 dayOfFrom = floorTo(toMs(from), MsPerDay) / MsPerDay;
        const QDate first = base.addDays(dayOfFrom);
        QDate month(first.year(), first.month(), 1);
        // Month windows start one minute after the first day of the month. Each ends two minutes
        // before the next window's start.
        qint64 start = base.daysTo(month) * MsPerDay + MsPerMinute;
        do {
            month = month.addMonths(n);
            const qint64 next = base.daysTo(month) * MsPerDay + MsPerMinute;
            take(out, start, next - 2 * MsPerMinute, dMin, dMax);
            start = next;
        } while (goOn(start) && month.isValid());
        return out;
    }

    const qint64 step = unitMs(unit) * n;
    // For example, 2-hour windows from 10:30 start at 10:00:00.001. They end 1000 ms before the
    // next start, at 11:59:59.001.
    qint64 start = floorTo(toMs(from), unitMs(unit)) + 1;
    do {
        const qint64 next = start + step;
        take(out, start, next - 1000, dMin, dMax);
        start = next;
    } while (goOn(start));
    return out;
}

int PageEstimate(double d, int n, TPageUnit unit, bool channelPerPage, int analogCount)
{
    double pages = 1;
    if (n > 0 && std::isfinite(d)) {
        double perPage = n;   // days
        if (unit == puMinutes)
            perPage = n / 1440.0;
        else if (unit == puHours)
            perPage = n / 24.0;
        else if (unit == puMonths)
            perPage = 30.0 * n;
        // For example, d = 10 days with 3-day pages gives 10/3 + 1 = 4.33, which rounds to 4
        // pages.
        pages = std::nearbyint(d / perPage + 1);
    }
    if (channelPerPage)
        pages *= analogCount;
    // Also catches NaN, and zero pages when analogCount is 0.
    if (!(pages >= 1))
        return 1;
    return pages > 1e6 ? 1000000 : int(pages);
}

int PageProgress(int k, int estimate)
{
    if (estimate < 1 || k <= 0)
        return 0;
    // For example, k = 1 with an estimate of 3 gives 33.3, which rounds to 33.
    const double p = std::nearbyint(double(k) * 100.0 / estimate);
    return p >= 100 ? 100 : int(p);
}
