#pragma once
// The arithmetic and the texts of the statistics window, free of tables and widgets: the sums of
// one channel's values and their cell texts, the time an on/off channel spends in each state and
// its duration text, and the time span and bounds of the interval edits.

#include "core/Routines.h"

#include <QString>
#include <QtGlobal>

// Text of a cell without a value: seven blanks and three hyphens.
inline const QString NoStatisticsText = QStringLiteral("       ---");

// Sums of one channel's valid values. A missing value (the marker or below, NaN) is left out.
// The sums are kept of the values less the first valid one, so a channel with large values and a
// small spread keeps its deviation.
struct ChannelSums {
    double origin = 0;
    double sum = 0;
    double sumOfSquares = 0;
    qint64 count = 0;
    double minimum = 1E100;
    double maximum = -1E100;

    void add(double value);
    double mean() const { return origin + sum / double(count); }
};

// The cell texts of rows "Minimum" .. "Počet měření": values with width 10 and the channel's
// decimals, the count with width 10 and none; without values every text is NoStatisticsText.
struct ChannelStatisticsTexts {
    QString minimum, maximum, mean, deviation, count;
};
ChannelStatisticsTexts StatisticsTexts(const ChannelSums &sums, int decimals);
// Sample standard deviation: NoStatisticsText below two values or when the sums overflowed; a
// radicand made negative by rounding counts as 0.
QString StandardDeviationText(const ChannelSums &sums, int decimals);

// Time one on/off channel spends in each state between a start and an end, in days.
struct OnOffTimes {
    bool state = false;
    TDateTime lastChange = 0;
    double inState[2] = {0, 0};   // [false], [true]

    OnOffTimes() = default;
    OnOffTimes(bool startState, TDateTime start) : state(startState), lastChange(start) {}
    // A record at `when` with the channel's state.
    void record(TDateTime when, bool newState);
    // The time from the last change to end goes to the current state.
    void finish(TDateTime end);
};

// "1 den, 2 hod, 5 sek": the non-zero parts of a span of days, rounded to whole milliseconds;
// "---" when every part is zero (also for a negative or invalid span).
QString DurationText(double days);

// Earliest and latest time of the data for the interval edits.
struct DataTimeSpan {
    TDateTime earliest = 0;
    TDateTime latest = 0;
};
// From the first and last DATUM of the analog table (when its grid is shown) and of the on/off
// table (when its grid is shown); without either, the day before now .. now.
DataTimeSpan SpanOfData(bool analog, TDateTime analogFirst, TDateTime analogLast, bool binary,
                        TDateTime binaryFirst, TDateTime binaryLast, TDateTime now);
// A bound of the interval kept within the span: before the earliest it becomes the earliest,
// after the latest the latest.
TDateTime BoundWithinSpan(TDateTime value, const DataTimeSpan &span);
