#pragma once
// The automatic download schedule ("AutoRead" settings section) and the computation of the next
// download time. Date and time values are stored in fixed formats ("dd.MM.yyyy hh:mm", "hh:mm"),
// independent of the desktop's locale.

#include "core/Routines.h"
#include <QString>
#include <optional>

class QSettings;

struct AutoReadSettings {
    bool Enabled = false;
    bool Clear = false;
    bool TimeSync = false;
    bool ClearCounters = false;
    bool AutoExport = false;
    bool Days[7] = {true, true, true, true, true, true, true};   // 0 Sunday .. 6 Saturday
    bool OnceDaily = true;
    TDateTime Interval = 4.0 / 24.0;   // fraction of a day, one of the listed intervals
    TDateTime Time = 0;                // time of day of the once-a-day mode
    TDateTime CycTime = 0;             // kept as read, not used
    TDateTime Last = DefaultAutoReadStamp();
    TDateTime Next = DefaultAutoReadStamp();
    bool RetryPending = false;         // a retry pass is due; never stored

    static TDateTime DefaultAutoReadStamp();   // 01.01.1901 00:00
};

// The schedule of this run (loaded by the main window at creation, saved at its destruction).
extern AutoReadSettings AutoRead;

// Settings keys of the weekdays, indexed 0 Sunday .. 6 Saturday ("Wen" is Wednesday).
extern const char *const AutoReadDayKeys[7];

// The intervals offered, in hours, by list index.
inline constexpr int AutoReadIntervalHours[7] = {1, 2, 3, 4, 6, 8, 12};
// List index of an interval value: below 1.1 h -> 0, below 2.1 h -> 1, ... else 6.
// A zero, negative or non-finite value gives the default 4 hours (index 3).
int AutoReadIntervalIndex(TDateTime interval);
// Interval value (fraction of a day) of a list index; an index out of range gives 4 hours.
TDateTime AutoReadIntervalByIndex(int index);
// The listed interval nearest below or at the value (by the index rule above).
TDateTime ClampAutoReadInterval(TDateTime interval);

// Fixed text forms. Parsing accepts "h:mm" / "hh:mm" with optional ":ss" and "d.M.yyyy" with an
// optional time; it returns nothing for other texts.
QString AutoReadTimeText(TDateTime timeOfDay);          // "hh:mm"
QString AutoReadDateTimeText(TDateTime value);          // "dd.MM.yyyy hh:mm"
std::optional<TDateTime> ParseAutoReadTime(const QString &text);
std::optional<TDateTime> ParseAutoReadDateTime(const QString &text);

// Reads the section; a missing key gives its default, a time text that cannot be read gives 0,
// an interval that cannot be read or is zero gives 4 hours, other intervals snap to the listed ones.
void ReadAutoReadSettings(QSettings &settings, AutoReadSettings &s);
// What the main window writes at its destruction (no "TimeSync", "ClearCounters", "AutoExport").
void WriteAutoReadSettingsAtExit(QSettings &settings, const AutoReadSettings &s);
// What the options window writes on OK (no "CycTime").
void WriteAutoReadSettingsFromOptions(QSettings &settings, const AutoReadSettings &s);
// "Last" and "Next" only.
void WriteAutoReadLastNext(QSettings &settings, const AutoReadSettings &s);

// Day of the week of a date-time, 0 Sunday .. 6 Saturday.
int AutoReadWeekday(TDateTime value);

// The next automatic download time after 'now'.
// Once a day: today at Time when the time of day of now is before Time (the weekday is not
// checked); otherwise Time on the first ticked day from tomorrow on, searched at most a week ahead.
// Several times a day: now + Interval rounded down to a multiple of the interval's hours counted
// from midnight, then Interval added while it is before now.
// The interval is clamped to the listed values. Nothing when the once-a-day mode has no day ticked.
std::optional<TDateTime> NextAutoReadTime(const AutoReadSettings &s, TDateTime now);
