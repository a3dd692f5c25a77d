/*
 * Converts, stores and schedules the automatic-read times. A TDateTime is a double: whole days
 * since 30 December 1899 plus the fraction of the day. The local helpers split it into whole days
 * and milliseconds, rounding to the millisecond, so the arithmetic works on integers. The settings
 * of the "AutoRead" group are kept as "HH:MM" and "dd.MM.yyyy HH:MM" texts, which are parsed with
 * regular expressions and range-checked. The interval is always snapped to one of seven steps.
 * NextAutoReadTime gives the next due time, either once a day at Time on the ticked weekdays or on
 * a grid of interval-hour marks counted from midnight.
 */
#include "app/AutoReadSchedule.h"
#include "core/SettingsSync.h"

#include <QDate>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

AutoReadSettings AutoRead;

// The index is the weekday as AutoReadWeekday returns it (0 for Sunday). The keys are stored as
// they stand, so renaming one loses that day's stored value.
const char *const AutoReadDayKeys[7] = {"Sun", "Mon", "Tue", "Wen", "Thu", "Fri", "Sat"};

namespace {

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 MsPerHour = 3600000;
// Subtracting this from QDate::toJulianDay gives the TDateTime day count.
constexpr qint64 DelphiEpochJulianDay = 2415019;   // 30 December 1899

// A date-time split into whole days and milliseconds of the day (rounded to the millisecond).
struct DayMs {
    qint64 day;
    qint64 ms;
};

DayMs Split(TDateTime value)
{
    // Rounding before the split means a value with floating-point noise, such as 0.49999999999
    // day, still yields exactly 43200000 ms.
    const qint64 total = std::llround(value * double(MsPerDay));
    qint64 day = total / MsPerDay;
    qint64 ms = total % MsPerDay;
    // In C++, % truncates toward zero, so a negative remainder is moved into the previous day. For
    // -0.25, total is -21600000, which becomes day -1 at ms 64800000 (18:00).
    if (ms < 0) {
        ms += MsPerDay;
        --day;
    }
    return {day, ms};
}

TDateTime Join(qint64 day, qint64 ms)
{
    // Assumes ms is already in the range 0 to MsPerDay-1; it does not normalise.
    return double(day) + double(ms) / double(MsPerDay);
}

qint64 ToMs(TDateTime value)
{
    return std::llround(value * double(MsPerDay));
}

TDateTime FromMs(qint64 total)
{
    // Normalises the same way as Split, so FromMs(ToMs(x)) is x rounded to the millisecond.
    qint64 day = total / MsPerDay;
    qint64 ms = total % MsPerDay;
    if (ms < 0) {
        ms += MsPerDay;
        --day;
    }
    return Join(day, ms);
}

const QRegularExpression &TimeRe()
{
    // The hour takes one or two digits, the minutes exactly two, and seconds are optional. "7:05"
    // matches but "7:5" does not; "24:00" matches and is then rejected by TimeMs.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    return re;
}

const QRegularExpression &DateTimeRe()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    return re;
}

std::optional<qint64> TimeMs(const QString &h, const QString &m, const QString &s)
{
    const int hour = h.toInt();
    const int minute = m.toInt();
    const int second = s.isEmpty() ? 0 : s.toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // For example, "04:00" gives 14400000.
    return hour * MsPerHour + minute * 60000LL + second * 1000LL;
}

}   // namespace

TDateTime AutoReadSettings::DefaultAutoReadStamp()
{
    // 1 January 1901 is day 367 (31 December 1899 is day 1, and 1900 has 365 days).
    return double(QDate(1901, 1, 1).toJulianDay() - DelphiEpochJulianDay);
}

int AutoReadIntervalIndex(TDateTime interval)
{
    if (!std::isfinite(interval) || interval <= 0)
        return 3;
    const double hours = interval * 24.0;
    // Each limit sits just above a whole hour, so a value read back from "HH:MM" with rounding
    // noise still lands on its step. 4.0 hours gives index 3, 5 hours gives index 4, and anything
    // from 8.1 hours up gives 6.
    static const double limits[6] = {1.1, 2.1, 3.1, 4.1, 6.1, 8.1};
    for (int i = 0; i < 6; ++i)
        if (hours < limits[i])
            return i;
    return 6;
}

TDateTime AutoReadIntervalByIndex(int index)
{
    // An out-of-range index falls back to 3, the same step as an invalid interval.
    if (index < 0 || index > 6)
        index = 3;
    return AutoReadIntervalHours[index] / 24.0;
}

TDateTime ClampAutoReadInterval(TDateTime interval)
{
    return AutoReadIntervalByIndex(AutoReadIntervalIndex(interval));
}

QString AutoReadTimeText(TDateTime timeOfDay)
{
    // Only the time of day is kept, and seconds are truncated: 07:05:59 becomes "07:05".
    const qint64 ms = Split(timeOfDay).ms;
    const int minutes = int(ms / 60000);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString AutoReadDateTimeText(TDateTime value)
{
    const DayMs dm = Split(value);
    const QDate date = QDate::fromJulianDay(dm.day + DelphiEpochJulianDay);
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + AutoReadTimeText(value);
}

std::optional<TDateTime> ParseAutoReadTime(const QString &text)
{
    const QRegularExpressionMatch m = TimeRe().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<qint64> ms = TimeMs(m.captured(1), m.captured(2), m.captured(3));
    if (!ms)
        return std::nullopt;
    return Join(0, *ms);
}

std::optional<TDateTime> ParseAutoReadDateTime(const QString &text)
{
    const QRegularExpressionMatch m = DateTimeRe().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate rejects impossible dates such as 31.02.2020, and the whole text then fails to parse.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    qint64 ms = 0;
    // When the optional time part is absent, its captures are empty and the value is midnight of
    // the date.
    if (m.lastCapturedIndex() >= 5 && !m.captured(4).isEmpty()) {
        const std::optional<qint64> t = TimeMs(m.captured(4), m.captured(5), m.captured(6));
        if (!t)
            return std::nullopt;
        ms = *t;
    }
    return Join(date.toJulianDay() - DelphiEpochJulianDay, ms);
}

namespace {

bool ReadBool(QSettings &settings, const QString &key, bool def)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return def;
    const QString text = v.toString().trimmed().toLower();
    // Accepted case-insensitively and after trimming. Any other text falls back to the default,
    // just as a missing key does.
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return def;
}

TDateTime ReadTime(QSettings &settings, const QString &key, const QString &def)
{
    // The default text applies only to a missing key. A stored text that does not parse gives 0.0,
    // not the default.
    return ParseAutoReadTime(settings.value(key, def).toString()).value_or(0.0);
}

TDateTime ReadDateTime(QSettings &settings, const QString &key, const QString &def)
{
    return ParseAutoReadDateTime(settings.value(key, def).toString()).value_or(0.0);
}

void WriteCommon(QSettings &settings, const AutoReadSettings &s)
{
    settings.setValue(QStringLiteral("Enabled"), s.Enabled);
    settings.setValue(QStringLiteral("Clear"), s.Clear);
    for (int i = 0; i < 7; ++i)
        settings.setValue(QLatin1String(AutoReadDayKeys[i]), s.Days[i]);
    settings.setValue(QStringLiteral("OnceDaily"), s.OnceDaily);
    // The interval is snapped before writing, so the stored text is always one of the steps.
    settings.setValue(QStringLiteral("Interval"), AutoReadTimeText(ClampAutoReadInterval(s.Interval)));
    settings.setValue(QStringLiteral("Time"), AutoReadTimeText(s.Time));
}

}   // namespace

void ReadAutoReadSettings(QSettings &settings, AutoReadSettings &s)
{
    settings.beginGroup(QStringLiteral("AutoRead"));
    s.Enabled = ReadBool(settings, QStringLiteral("Enabled"), false);
    s.Clear = ReadBool(settings, QStringLiteral("Clear"), false);
    s.TimeSync = ReadBool(settings, QStringLiteral("TimeSync"), false);
    s.ClearCounters = ReadBool(settings, QStringLiteral("ClearCounters"), false);
    s.AutoExport = ReadBool(settings, QStringLiteral("AutoExport"), false);
    for (int i = 0; i < 7; ++i)
        s.Days[i] = ReadBool(settings, QLatin1String(AutoReadDayKeys[i]), true);
    s.OnceDaily = ReadBool(settings, QStringLiteral("OnceDaily"), true);
    s.Interval = ClampAutoReadInterval(ReadTime(settings, QStringLiteral("Interval"), QStringLiteral("04:00")));
    s.Time = ReadTime(settings, QStringLiteral("Time"), QStringLiteral("00:00"));
    s.CycTime = ReadTime(settings, QStringLiteral("CycTime"), QStringLiteral("00:00"));
    s.Last = ReadDateTime(settings, QStringLiteral("Last"), QStringLiteral("01.01.1901 00:00"));
    s.Next = ReadDateTime(settings, QStringLiteral("Next"), QStringLiteral("01.01.1901 00:00"));
    settings.endGroup();
}

void WriteAutoReadSettingsAtExit(QSettings &settings, const AutoReadSettings &s)
{
    settings.beginGroup(QStringLiteral("AutoRead"));
    WriteCommon(settings, s);
    // The exit write stores CycTime. TimeSync, ClearCounters and AutoExport are written only by
    // the options write.
    settings.setValue(QStringLiteral("CycTime"), AutoReadTimeText(s.CycTime));
    settings.setValue(QStringLiteral("Last"), AutoReadDateTimeText(s.Last));
    settings.setValue(QStringLiteral("Next"), AutoReadDateTimeText(s.Next));
    settings.endGroup();
    SyncSettings(settings);   // a failure is told by the save the user asked for, or at exit
}

void WriteAutoReadSettingsFromOptions(QSettings &settings, const AutoReadSettings &s)
{
    settings.beginGroup(QStringLiteral("AutoRead"));
    WriteCommon(settings, s);
    settings.setValue(QStringLiteral("TimeSync"), s.TimeSync);
    settings.setValue(QStringLiteral("ClearCounters"), s.ClearCounters);
    settings.setValue(QStringLiteral("AutoExport"), s.AutoExport);
    settings.setValue(QStringLiteral("Last"), AutoReadDateTimeText(s.Last));
    settings.setValue(QStringLiteral("Next"), AutoReadDateTimeText(s.Next));
    settings.endGroup();
    SyncSettings(settings);   // a failure is told by the save the user asked for, or at exit
}

void WriteAutoReadLastNext(QSettings &settings, const AutoReadSettings &s)
{
    settings.beginGroup(QStringLiteral("AutoRead"));
    // Only Last and Next are written; ComputeNextAutoRead calls this after each due pass.
    settings.setValue(QStringLiteral("Last"), AutoReadDateTimeText(s.Last));
    settings.setValue(QStringLiteral("Next"), AutoReadDateTimeText(s.Next));
    settings.endGroup();
    SyncSettings(settings);   // a failure is told by the save the user asked for, or at exit
}

int AutoReadWeekday(TDateTime value)
{
    // Day 1 (31 December 1899) was a Sunday.
    const qint64 r = (Split(value).day - 1) % 7;
    // Days before day 1 give a negative remainder, which is moved into 0 to 6.
    return int(r < 0 ? r + 7 : r);
}

std::optional<TDateTime> NextAutoReadTime(const AutoReadSettings &s, TDateTime now)
{
    // A non-finite now gives no time, and ComputeNextAutoRead then leaves Next unchanged.
    if (!std::isfinite(now))
        return std::nullopt;
    const DayMs n = Split(now);

    if (s.OnceDaily) {
        bool anyDay = false;
        for (bool d : s.Days)
            anyDay = anyDay || d;
        // With no weekday ticked there is no next time.
        if (!anyDay)
            return std::nullopt;
        const qint64 timeMs = std::isfinite(s.Time) ? Split(s.Time).ms : 0;
        // The comparison is strict, so a now exactly at Time moves on to a later day.
        if (n.ms < timeMs)
            return Join(n.day, timeMs);
        // From tomorrow on, the first ticked weekday (seven days cover every weekday).
        for (qint64 day = n.day + 1; day <= n.day + 7; ++day) {
            const TDateTime next = Join(day, timeMs);
            if (s.Days[AutoReadWeekday(next)])
                return next;
        }
        return std::nullopt;
    }

    const int hours = AutoReadIntervalHours[AutoReadIntervalIndex(s.Interval)];
    const qint64 intervalMs = hours * MsPerHour;
    const qint64 nowMs = ToMs(now);
    // For 4-hour steps and a now of 09:30: 13:30 lies in hour 13, 13 / 4 = 3, so Next is 12:00.
    // Marks restart at each midnight, so with 5-hour steps, 22:30 + 5 h = 03:30 gives 00:00.
    const DayMs t = Split(FromMs(nowMs + intervalMs));
    const qint64 hour = t.ms / MsPerHour;
    qint64 nextMs = t.day * MsPerDay + (hour / hours) * hours * MsPerHour;
    // Aligning loses less than one interval, so this adds at most once; bounded all the same.
    for (int i = 0; i < 2 && nextMs < nowMs; ++i)
        nextMs += intervalMs;
    return FromMs(nextMs);
}
