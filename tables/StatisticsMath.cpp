/*
 * Per-channel sums of valid values, kept as differences from the first one, become fixed-width
 * cell texts. Time spent in each on/off state is added up from state changes and written as a day,
 * hour, minute and second text. The interval edits get their earliest and latest time from the
 * data's first and last times. A caller feeds ChannelSums::add value by value and then reads
 * StatisticsTexts. OnOffTimes is built with the start state and time, gets record for each record,
 * and is closed with finish at the interval's end.
 */
#include "tables/StatisticsMath.h"
#include "core/AppEnv.h"
#include "data/OpenedFile.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

void ChannelSums::add(double value)
{
    // NaN and the missing-value marker neither count nor move the minimum or maximum.
    if (std::isnan(value) || IsMissingValue(value))
        return;
    // The first valid value becomes the origin. For 1000.1 then 1000.3 the differences are 0 and
    // 0.2, so sum = 0.2 and sumOfSquares = 0.04, and mean() gives 1000.1 + 0.2/2 = 1000.2.
    if (count == 0)
        origin = value;
    const double d = value - origin;
    sum += d;
    sumOfSquares += d * d;
    ++count;
    if (value < minimum)
        minimum = value;
    if (value > maximum)
        maximum = value;
}

QString StandardDeviationText(const ChannelSums &sums, int decimals)
{
    if (sums.count < 2)
        return NoStatisticsText;
    const double n = double(sums.count);
    // This is the sample variance of the shifted values. With the numbers above, (0.04 -
    // 0.2*0.2/2) / 1 = 0.02, which prints as about 0.1414.
    double radicand = (sums.sumOfSquares - sums.sum * sums.sum / n) / (n - 1);
    if (!std::isfinite(radicand))
        return NoStatisticsText;
    // Cancellation can leave a tiny negative radicand for equal values, and sqrt of that would be
    // NaN.
    if (radicand < 0)
        radicand = 0;
    return FloatToStrWD(10, decimals, std::sqrt(radicand));
}

ChannelStatisticsTexts StatisticsTexts(const ChannelSums &sums, int decimals)
{
    ChannelStatisticsTexts t;
    // Without values, mean() would divide by zero and the minimum and maximum would still hold
    // their ±1E100 starting values.
    if (sums.count <= 0) {
        t.minimum = t.maximum = t.mean = t.deviation = t.count = NoStatisticsText;
        return t;
    }
    t.minimum = FloatToStrWD(10, decimals, sums.minimum);
    t.maximum = FloatToStrWD(10, decimals, sums.maximum);
    t.mean = FloatToStrWD(10, decimals, sums.mean());
    t.deviation = StandardDeviationText(sums, decimals);
    t.count = FloatToStrWD(10, 0, double(sums.count));
    return t;
}

void OnOffTimes::record(TDateTime when, bool newState)
{
    // A record in the current state is not a change, so the running interval goes on.
    if (newState == state)
        return;
    // The time since the last change belongs to the state being left.
    inState[state ? 1 : 0] += when - lastChange;
    lastChange = when;
    state = newState;
}

void OnOffTimes::finish(TDateTime end)
{
    // The state is not changed, so a second finish adds only the time after the first one.
    inState[state ? 1 : 0] += end - lastChange;
    lastChange = end;
}

QString DurationText(double days)
{
    constexpr qint64 MsPerDay = 86400000;
    // Far beyond any recording; keeps the rounding inside 64 bits.
    constexpr double MaxDays = 1E9;
    // The negated test also sends NaN and zero to "---".
    if (!(days > 0))
        return QStringLiteral("---");
    // 1.25 days gives 108000000 ms, that is 1 whole day and 21600000 ms, so 6 hours and the text
    // "1 den, 6 hod". A span under half a second rounds to no parts, which also gives "---".
    const qint64 total = std::llround(std::min(days, MaxDays) * double(MsPerDay));
    const qint64 wholeDays = total / MsPerDay;
    const qint64 ms = total % MsPerDay;
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms % 3600000 / 60000;
    const qint64 seconds = ms % 60000 / 1000;

    QStringList parts;
    if (wholeDays != 0) {
        // The Czech plural: 1 takes "den", 2 to 4 take "dny", any other count takes "dnů".
        const char *word = wholeDays == 1                       ? ResLater("den")
                           : (wholeDays >= 2 && wholeDays <= 4) ? ResLater("dny")
                                                                : ResLater("dnů");
        parts << QString::number(wholeDays) + QLatin1Char(' ') + Res(word);
    }
    if (hours != 0)
        parts << QString::number(hours) + QLatin1Char(' ') + Res("hod");
    if (minutes != 0)
        parts << QString::number(minutes) + QLatin1Char(' ') + Res("min");
    if (seconds != 0)
        parts << QString::number(seconds) + QLatin1Char(' ') + Res("sek");
    if (parts.isEmpty())
        return QStringLiteral("---");
    return parts.join(QStringLiteral(", "));
}

DataTimeSpan SpanOfData(bool analog, TDateTime analogFirst, TDateTime analogLast, bool binary,
                        TDateTime binaryFirst, TDateTime binaryLast, TDateTime now)
{
    // None marks "no earliest yet". The latest starts at 0 because the binary branch raises it
    // with ">".
    constexpr double None = 1.7E308;
    double earliest = None;
    double latest = 0;
    if (analog) {
        earliest = analogFirst;
        latest = analogLast;
    }
    if (binary) {
        // When the analog first time is 0, the binary first time replaces it even though it is
        // later.
        if (binaryFirst < earliest || earliest == 0)
            earliest = binaryFirst;
        if (binaryLast > latest)
            latest = binaryLast;
    }
    // With neither table shown the span is the day before now up to now. A shown table with a zero
    // last time also gets now as its latest.
    if (earliest == None)
        earliest = now - 1;
    if (latest == 0)
        latest = now;
    return {earliest, latest};
}

TDateTime BoundWithinSpan(TDateTime value, const DataTimeSpan &span)
{
    if (value < span.earliest)
        value = span.earliest;
    if (value > span.latest)
        value = span.latest;
    return value;
}
