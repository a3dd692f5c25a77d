// Automatic download schedule: the next-time computation and the "AutoRead" settings texts.

#include "app/AutoReadSchedule.h"
#include "core/Routines.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Weekday masks, indexed 0 Sunday .. 6 Saturday.
enum : unsigned { Sun = 1, Mon = 2, Tue = 4, Wed = 8, Thu = 16, Fri = 32, Sat = 64, All = 127, Workdays = 62 };

// Builds a once-a-day schedule. The date part is 30 Dec 1899, so the value holds only the time of
// day; elsewhere, 12.0 / 24.0 formats as 12:00 and a zero Time is the default.
AutoReadSettings OnceDaily(int hour, int minute, unsigned days)
{
    AutoReadSettings s;
    s.OnceDaily = true;
    s.Time = EncodeDateTime(1899, 12, 30, hour, minute);
    // Bit d of the mask goes to Days[d]. For example, Workdays = 62 = 0b0111110 sets Days[1]
    // through Days[5], Monday to Friday, and leaves Sunday and Saturday unset.
    for (int d = 0; d < 7; ++d)
        s.Days[d] = (days >> d) & 1u;
    return s;
}

// Keeps the weekday ticks from OnceDaily and then switches to interval mode. Interval is in days,
// so Every(4) stores 4 / 24 and Every(nan) stores NaN unchanged.
AutoReadSettings Every(double hours, unsigned days = All)
{
    AutoReadSettings s = OnceDaily(0, 0, days);
    s.OnceDaily = false;
    s.Interval = hours / 24.0;
    return s;
}

// January 2024: Monday 15 .. Sunday 21.
TDateTime Jan(int day, int hour, int minute, int second = 0, int msec = 0)
{
    return EncodeDateTime(2024, 1, day, hour, minute, second, msec);
}

// Renders an optional moment as fixed "yyyy-mm-dd hh:mm:ss.zzz" text, or "none" when empty. A
// failed comparison then shows readable values instead of raw day fractions, and millisecond slips
// are visible.
QString Text(std::optional<TDateTime> v)
{
    if (!v)
        return QStringLiteral("none");
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(*v, y, mo, d, h, mi, s, ms);
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(y).arg(mo, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

struct NextCase {
    const char *name;
    AutoReadSettings settings;
    TDateTime now;
    // Compared as text against Text() of the result.
    const char *expected;   // "yyyy-mm-dd hh:mm:ss.zzz" or "none"
};

// In once-daily mode a moment exactly at Time is already past, so the next run is on the next
// ticked day. With at least one day ticked, a Time still ahead today is taken even when today is
// not ticked. In interval mode the weekdays are ignored, and runs fall on whole multiples of the
// interval from midnight. Stored intervals off the list snap to a listed one, and zero, negative
// or NaN ones count as 4 h. For example, 5 h becomes 6 h, so from 10:20 the next run is 12:00.
TEST(NextAutoReadTime, TableOfCases)
{
    // NaN stands for an interval that could not be read.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NextCase cases[] = {
        // Once a day.
        {"before Time today, weekday not checked", OnceDaily(23, 0, Mon), Jan(16, 22, 0), "2024-01-16 23:00:00.000"},
        {"after Time, next ticked day is Monday", OnceDaily(6, 0, Mon), Jan(19, 7, 0), "2024-01-22 06:00:00.000"},
        {"exactly at Time goes to the next ticked day", OnceDaily(6, 0, Workdays), Jan(19, 6, 0), "2024-01-22 06:00:00.000"},
        {"one millisecond before Time", OnceDaily(6, 0, Workdays), Jan(19, 5, 59, 59, 999), "2024-01-19 06:00:00.000"},
        {"midnight Time at midnight", OnceDaily(0, 0, All), Jan(15, 0, 0), "2024-01-16 00:00:00.000"},
        {"Saturday noon, workdays only", OnceDaily(6, 0, Workdays), Jan(20, 12, 0), "2024-01-22 06:00:00.000"},
        {"only today's weekday ticked: a week ahead", OnceDaily(6, 0, Mon), Jan(15, 7, 0), "2024-01-22 06:00:00.000"},
        {"Sunday ticked from Saturday", OnceDaily(6, 30, Sun), Jan(20, 23, 59), "2024-01-21 06:30:00.000"},
        {"across the year end", OnceDaily(6, 0, All), EncodeDateTime(2024, 12, 31, 8, 0), "2025-01-01 06:00:00.000"},
        {"no day ticked, after Time", OnceDaily(6, 0, 0), Jan(19, 7, 0), "none"},
        {"no day ticked, before Time", OnceDaily(6, 0, 0), Jan(19, 5, 0), "none"},
        // Several times a day.
        {"4 h at 10:20", Every(4), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        {"1 h at 10:20", Every(1), Jan(15, 10, 20), "2024-01-15 11:00:00.000"},
        {"4 h at 10:17", Every(4), Jan(15, 10, 17), "2024-01-15 12:00:00.000"},
        {"12 h at 23:30 crosses midnight", Every(12), Jan(15, 23, 30), "2024-01-16 00:00:00.000"},
        {"4 h at 23:30 crosses midnight", Every(4), Jan(15, 23, 30), "2024-01-16 00:00:00.000"},
        {"8 h exactly at 16:00", Every(8), Jan(15, 16, 0), "2024-01-16 00:00:00.000"},
        {"8 h at 15:59", Every(8), Jan(15, 15, 59), "2024-01-15 16:00:00.000"},
        {"3 h exactly at 21:00", Every(3), Jan(15, 21, 0), "2024-01-16 00:00:00.000"},
        {"6 h at midnight", Every(6), Jan(15, 0, 0), "2024-01-15 06:00:00.000"},
        {"2 h one ms before midnight", Every(2), Jan(15, 23, 59, 59, 999), "2024-01-16 00:00:00.000"},
        {"interval mode ignores the weekdays", Every(4, 0), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        // Stored values the options window never writes.
        {"zero interval counts as 4 h", Every(0), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        {"negative interval counts as 4 h", Every(-3), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        {"unreadable interval counts as 4 h", Every(nan), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        {"half an hour snaps to 1 h", Every(0.5), Jan(15, 10, 20), "2024-01-15 11:00:00.000"},
        {"5 h snaps to 6 h", Every(5), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
        {"25 h snaps to 12 h", Every(25), Jan(15, 10, 20), "2024-01-15 12:00:00.000"},
    };
    for (const NextCase &c : cases) {
        // Names the failing case in the gtest output, because every case runs through the same
        // EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(NextAutoReadTime(c.settings, c.now)), QString::fromLatin1(c.expected));
    }
}

// Checks the interval rule as a property rather than by example, across the whole day for each of
// the seven listed intervals.
TEST(NextAutoReadTime, AlwaysAfterNowAndAlignedForEveryListedInterval)
{
    // Every minute of a day, for every listed interval: strictly after now, at most one interval
    // ahead, on a whole multiple of the interval from midnight.
    for (int index = 0; index < 7; ++index) {
        // Indexes 0 to 6 of AutoReadIntervalHours hold 1, 2, 3, 4, 6, 8 and 12 h, as the clamp
        // test below confirms. Each divides 24, so "aligned from midnight" is the same as "the
        // hour is a multiple".
        const int hours = AutoReadIntervalHours[index];
        const AutoReadSettings s = Every(hours);
        // A step of 7 minutes gives 206 sample times that drift across the hour boundaries. The 13
        // seconds added below keep now off whole minutes, so "strictly after" is never decided by
        // equality.
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            const TDateTime now = Jan(15, minute / 60, minute % 60, 13);
            const std::optional<TDateTime> next = NextAutoReadTime(s, now);
            ASSERT_TRUE(next.has_value());
            // TDateTime differences are in days, so multiplying by 24 gives hours.
            const double aheadHours = (*next - now) * 24.0;
            ASSERT_GT(aheadHours, 0.0) << hours << " h at minute " << minute;
            // The 1e-6 allows for rounding in the day-fraction arithmetic. A result exactly one
            // interval ahead, such as 16:00:13 giving 00:00 with 8 h, still passes.
            ASSERT_LE(aheadHours, hours + 1e-6) << hours << " h at minute " << minute;
            int y, mo, d, h, mi, sec, ms;
            DecodeDateTime(*next, y, mo, d, h, mi, sec, ms);
            ASSERT_EQ(h % hours, 0);
            // All three parts are non-negative, so a zero sum means the result lies on a whole
            // hour.
            ASSERT_EQ(mi + sec + ms, 0);
        }
    }
}

// A value up to about 0.09 h above a listed interval keeps that interval; anything further moves
// up to the next one. For example, 1.09 gives 1 h but 1.1 gives 2 h, and 8.1 gives 12 h. Values
// below 1 h go to 1 h, values above 12 h go to 12 h, and zero or negative values go to index 3,
// which is 4 h. The clamp must return exactly the listed value for that index.
TEST(AutoReadInterval, IndexRuleAndClamp)
{
    struct { double hours; int index; } cases[] = {
        {1.0, 0}, {1.09, 0}, {1.1, 1}, {2.0, 1}, {3.0, 2}, {4.0, 3}, {4.09, 3}, {4.1, 4}, {6.0, 4},
        {8.0, 5}, {8.1, 6}, {12.0, 6}, {24.0, 6}, {0.25, 0}, {0.0, 3}, {-1.0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(AutoReadIntervalIndex(c.hours / 24.0), c.index);
        EXPECT_DOUBLE_EQ(ClampAutoReadInterval(c.hours / 24.0), AutoReadIntervalHours[c.index] / 24.0);
    }
    // Infinity is treated like an unreadable value and falls back to index 3 rather than being
    // clamped to 12 h.
    EXPECT_EQ(AutoReadIntervalIndex(std::numeric_limits<double>::infinity()), 3);
    // An index outside 0 to 6, on either side, gives the 4 h default.
    EXPECT_DOUBLE_EQ(AutoReadIntervalByIndex(7), 4.0 / 24.0);
    EXPECT_DOUBLE_EQ(AutoReadIntervalByIndex(-1), 4.0 / 24.0);
}

// The default locale is switched to en_US before formatting, to show that the texts keep the
// dd.MM.yyyy HH:mm form whatever the locale. The saved locale is restored before the parsing
// checks.
TEST(AutoReadTexts, FixedFormatsWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(AutoReadDateTimeText(EncodeDateTime(2024, 3, 5, 7, 4)), QStringLiteral("05.03.2024 07:04"));
    EXPECT_EQ(AutoReadTimeText(EncodeDateTime(1899, 12, 30, 23, 59)), QStringLiteral("23:59"));
    EXPECT_EQ(AutoReadTimeText(12.0 / 24.0), QStringLiteral("12:00"));
    QLocale::setDefault(saved);

    // Hours may have one digit, surrounding spaces are trimmed, and seconds are accepted but
    // dropped. Out-of-range values, unit suffixes, AM/PM and empty text are all refused.
    struct { const char *text; bool ok; int hour, minute; } times[] = {
        {"04:00", true, 4, 0}, {"4:00", true, 4, 0}, {" 23:59 ", true, 23, 59}, {"12:00:30", true, 12, 0},
        {"24:00", false, 0, 0}, {"12:60", false, 0, 0}, {"4 h", false, 0, 0}, {"", false, 0, 0},
        {"4:00 PM", false, 0, 0},
    };
    for (const auto &t : times) {
        SCOPED_TRACE(t.text);
        const std::optional<TDateTime> v = ParseAutoReadTime(QString::fromLatin1(t.text));
        ASSERT_EQ(v.has_value(), t.ok);
        if (t.ok) {
            EXPECT_EQ(AutoReadTimeText(*v), QStringLiteral("%1:%2")
                                                .arg(t.hour, 2, 10, QLatin1Char('0'))
                                                .arg(t.minute, 2, 10, QLatin1Char('0')));
        }
    }

    // A null expected value means the text must be refused. Day and month may have one digit, a
    // missing time means midnight, and seconds are dropped. Impossible dates such as 29.02.2023
    // are refused, and ISO order is refused too.
    struct { const char *text; const char *expected; } stamps[] = {
        {"01.01.1901 00:00", "01.01.1901 00:00"}, {"5.3.2024 7:04", "05.03.2024 07:04"},
        {"29.02.2024 12:00:59", "29.02.2024 12:00"}, {"31.12.2024", "31.12.2024 00:00"},
        {"29.02.2023 12:00", nullptr}, {"2024-03-05 07:04", nullptr}, {"05.03.2024 25:00", nullptr},
        {"garbage", nullptr},
    };
    for (const auto &s : stamps) {
        SCOPED_TRACE(s.text);
        const std::optional<TDateTime> v = ParseAutoReadDateTime(QString::fromLatin1(s.text));
        if (!s.expected) {
            EXPECT_FALSE(v.has_value());
        } else {
            EXPECT_EQ(v ? AutoReadDateTimeText(*v) : QString(), QString::fromLatin1(s.expected));
        }
    }
    // Weekdays count from 0 for Sunday, the same indexing as Days and the masks above.
    EXPECT_EQ(AutoReadWeekday(Jan(15, 10, 0)), 1);   // Monday
    EXPECT_EQ(AutoReadWeekday(Jan(21, 23, 59)), 0);  // Sunday
}

// Each test gets a fresh QTemporaryDir, so settings.ini does not exist at the start.
class AutoReadSettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("settings.ini")); }
};

// The fields are set to non-default values first, to show that reading from an empty file
// overwrites every field instead of keeping what was there.
TEST_F(AutoReadSettingsFile, DefaultsWhenMissing)
{
    QSettings settings(path(), QSettings::IniFormat);
    AutoReadSettings s;
    s.Enabled = true;
    s.Days[3] = false;
    s.Time = 0.5;
    ReadAutoReadSettings(settings, s);
    EXPECT_FALSE(s.Enabled || s.Clear || s.TimeSync || s.ClearCounters || s.AutoExport);
    for (bool d : s.Days)
        EXPECT_TRUE(d);
    EXPECT_TRUE(s.OnceDaily);
    // Interval is shown through the time formatter, so 4 / 24 of a day reads as "04:00".
    EXPECT_EQ(AutoReadTimeText(s.Interval), QStringLiteral("04:00"));
    EXPECT_EQ(s.Time, 0.0);
    EXPECT_EQ(AutoReadDateTimeText(s.Last), QStringLiteral("01.01.1901 00:00"));
    EXPECT_EQ(AutoReadDateTimeText(s.Next), QStringLiteral("01.01.1901 00:00"));
}

// Writes through one QSettings in an inner scope; its destruction flushes the file before a second
// instance reads it back. The options writer stores Interval and Time as HH:MM text, stores Next
// in the date-time form, and leaves CycTime alone. Days 1, 3 and 5 are unticked, so one weekday
// key reads "false".
TEST_F(AutoReadSettingsFile, OptionsValuesSurviveARestart)
{
    AutoReadSettings s;
    s.Enabled = true;
    s.Clear = true;
    s.TimeSync = true;
    s.ClearCounters = true;
    s.AutoExport = true;
    for (int d = 0; d < 7; ++d)
        s.Days[d] = d % 2 == 0;
    s.OnceDaily = false;
    s.Interval = 8.0 / 24.0;
    s.Time = EncodeDateTime(1899, 12, 30, 6, 45);
    s.Last = Jan(15, 10, 20);
    s.Next = Jan(15, 16, 0);
    {
        QSettings settings(path(), QSettings::IniFormat);
        WriteAutoReadSettingsFromOptions(settings, s);
    }
    QSettings settings(path(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("AutoRead/Interval")).toString(), QStringLiteral("08:00"));
    EXPECT_EQ(settings.value(QStringLiteral("AutoRead/Time")).toString(), QStringLiteral("06:45"));
    EXPECT_EQ(settings.value(QStringLiteral("AutoRead/Next")).toString(), QStringLiteral("15.01.2024 16:00"));
    EXPECT_EQ(settings.value(QStringLiteral("AutoRead/Wen")).toString(), QStringLiteral("false"));
    EXPECT_FALSE(settings.contains(QStringLiteral("AutoRead/CycTime")));

    AutoReadSettings r;
    ReadAutoReadSettings(settings, r);
    EXPECT_TRUE(r.Enabled && r.Clear && r.TimeSync && r.ClearCounters && r.AutoExport);
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(r.Days[d], d % 2 == 0) << d;
    EXPECT_FALSE(r.OnceDaily);
    // Index 5 is 8 h, the interval written above.
    EXPECT_EQ(AutoReadIntervalIndex(r.Interval), 5);
    EXPECT_EQ(AutoReadTimeText(r.Time), QStringLiteral("06:45"));
    EXPECT_EQ(AutoReadDateTimeText(r.Last), QStringLiteral("15.01.2024 10:20"));
    EXPECT_EQ(AutoReadDateTimeText(r.Next), QStringLiteral("15.01.2024 16:00"));
}

// The exit writer stores CycTime but none of the options-only flags. Garbage is then written
// straight into the file: an interval of "00:00", a non-time, a US-style date and a non-boolean.
// The reader must fall back for each of these, to 4 h, 0, 0 and false, while the valid CycTime
// still reads as 01:30.
TEST_F(AutoReadSettingsFile, ExitWritesItsKeysOnlyAndBadTextsReadSafely)
{
    AutoReadSettings s;
    s.TimeSync = true;
    s.CycTime = EncodeDateTime(1899, 12, 30, 1, 30);
    {
        QSettings settings(path(), QSettings::IniFormat);
        WriteAutoReadSettingsAtExit(settings, s);
        EXPECT_FALSE(settings.contains(QStringLiteral("AutoRead/TimeSync")));
        EXPECT_FALSE(settings.contains(QStringLiteral("AutoRead/ClearCounters")));
        EXPECT_FALSE(settings.contains(QStringLiteral("AutoRead/AutoExport")));
        EXPECT_EQ(settings.value(QStringLiteral("AutoRead/CycTime")).toString(), QStringLiteral("01:30"));
        settings.setValue(QStringLiteral("AutoRead/Interval"), QStringLiteral("00:00"));
        settings.setValue(QStringLiteral("AutoRead/Time"), QStringLiteral("6 o'clock"));
        settings.setValue(QStringLiteral("AutoRead/Next"), QStringLiteral("3/5/2024 7:04 AM"));
        settings.setValue(QStringLiteral("AutoRead/Enabled"), QStringLiteral("maybe"));
    }
    QSettings settings(path(), QSettings::IniFormat);
    AutoReadSettings r;
    ReadAutoReadSettings(settings, r);
    EXPECT_EQ(AutoReadTimeText(r.Interval), QStringLiteral("04:00"));
    EXPECT_EQ(r.Time, 0.0);
    EXPECT_EQ(r.Next, 0.0);
    EXPECT_FALSE(r.Enabled);
    EXPECT_EQ(AutoReadTimeText(r.CycTime), QStringLiteral("01:30"));
}

}   // namespace
