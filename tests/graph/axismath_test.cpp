/*
 * Unit tests for the axis math routines: decimal and logarithmic step choice, decimal counts,
 * month lengths, time-range rounding, date tick sequences, pixel rounding, and the text of number,
 * time and date labels. Most tests are table-driven: a local Case struct lists inputs with the
 * expected result, and a loop checks every row, streaming the inputs into the failure message so
 * the failing row can be identified. Times are built with at() and compared with expectSameTime,
 * which checks both the formatted text and the day count. Label tests run under the AxisLabels
 * fixture, which pins the default locale for the length of each test.
 */
#include "graph/AxisMath.h"

#include "core/Errors.h"
#include "core/Routines.h"
#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Day count of a wall-clock time, and its text for failure messages.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

std::string text(TDateTime v)
{
    // Decodes the day count back into calendar fields so that a failed comparison prints a
    // readable time instead of a fraction of a day.
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(v, y, mo, d, h, mi, s, ms);
    char buf[64];
    // A four-digit year gives 23 characters, well inside the buffer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

// Equal at the millisecond.
void expectSameTime(TDateTime expected, TDateTime actual, const std::string &what)
{
    // The text check shows the difference at millisecond resolution, and the near check bounds it
    // at half a millisecond expressed in days (0.5 / 86400000), because TDateTime counts days.
    EXPECT_EQ(text(expected), text(actual)) << what;
    EXPECT_NEAR(expected, actual, 0.5 / 86400000.0) << what;
}

// Labels are checked in the program's own conventions (no locale configured).
class AxisLabels : public ::testing::Test {
protected:
    // The default locale is process-wide, so SetUp fixes it to C for a predictable decimal point,
    // and TearDown resets it even after a test such as NumberLabelsTakeTheLocaleDecimalPoint has
    // changed it.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST(DecimalStep, FirstStepGivingEnoughSteps)
{
    // Rows with a shifted range, such as -3..17 (width 20, step 5, exactly 4 steps) and 10..20
    // (width 10, step 2, exactly 5 steps), show that an exact fit of n steps is accepted.
    struct Case { double a, b; int n; double step; };
    const Case cases[] = {
        {0, 100, 4, 20},        // 50 gives 2 steps, 20 gives 5
        {0, 999, 1, 500},       // 999 counts as 1000: m = 1000 gives 0.999 steps
        {0, 1, 4, 0.2},
        {0, 6, 100, 0.05},
        {0, 1000, 100, 10},     // m / 50 gives 50 steps: m / 100
        {0, 1000, 1000, 10},    // m / 100 whatever the count
        {0.5, 1, 4, 0.1},       // below 1: m is the power of ten below
        {-3, 17, 4, 5},
        {10, 20, 5, 2},
        {0, 0.1, 10, 0.01},     // e = -1 exactly: e' = -2
        {1e6, 1e6 + 3, 3, 1},
        {0, 1, 0, 1},           // no steps asked: m itself
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DecimalStep(c.a, c.b, c.n), c.step) << c.a << ".." << c.b << " n=" << c.n;
}

TEST(DecimalStep, BadRangeFails)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equal, reversed, infinite and NaN bounds must each throw EKxError; reaching ADD_FAILURE
    // means the call returned, and the loop still goes on to the next pair.
    for (auto [a, b] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {0.0, inf}, {nan, 1.0}}) {
        try {
            DecimalStep(a, b, 4);
            ADD_FAILURE() << a << ".." << b << " accepted";
        } catch (const EKxError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("GetStep entered with bad range"));
        }
    }
}

TEST(AxisMath, DecimalsOfSteps)
{
    struct Case { double v; int decimals; };
    // The expected counts equal minus the floor of log10 v, e.g. 20.2 has log10 of about 1.31,
    // giving -1; the factor 1.01 keeps log10 off exact integers, and zero, negative and infinite
    // inputs give 0.
    const Case cases[] = {
        {1.01 * 0.2, 1}, {1.01 * 1, 0}, {1.01 * 20, -1}, {1.01 * 0.05, 2}, {1.01 * 0.001, 3},
        {1.01 * 1000, -3}, {0.99, 1},   // log10 just below 0: one decimal
        {0, 0}, {-5, 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimals(c.v), c.decimals) << c.v;
}

TEST(AxisMath, DaysInMonth)
{
    struct Case { int month, year, days; };
    // Every 31-day and 30-day month is covered, along with February under the century rules (1900
    // and 2100 have 28 days, 2000 has 29); months outside 1..12 give 0.
    const Case cases[] = {
        {1, 2023, 31}, {3, 2023, 31}, {5, 2023, 31}, {7, 2023, 31}, {8, 2023, 31}, {10, 2023, 31},
        {12, 2023, 31}, {4, 2023, 30}, {6, 2023, 30}, {9, 2023, 30}, {11, 2023, 30},
        {2, 2023, 28}, {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29}, {2, 2100, 28},
        {0, 2024, 0}, {13, 2024, 0}, {-1, 2024, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(AxisMath, DecadeTables)
{
    struct Case { int requested, effective; std::vector<double> entries; };
    // The requested count maps to one of 0, 1, 2, 5, 7 or 9: 3, 6 and 8 go down, 4 goes up to 5,
    // and anything above 9 gives 9; Count is always the effective count plus 2, for the end
    // entries 1 and 10, and only the first Count entries are compared.
    const std::vector<Case> cases = {
        {-3, 0, {1, 10}},       // negative counts as 0
        {0, 0, {1, 10}},
        {1, 1, {1, 5, 10}},
        {2, 2, {1, 2, 5, 10}},
        {3, 2, {1, 2, 5, 10}},
        {4, 5, {1, 1.5, 2, 3, 5, 7, 10}},
        {6, 5, {1, 1.5, 2, 3, 5, 7, 10}},
        {7, 7, {1, 1.5, 2, 3, 4, 5, 6, 8, 10}},
        {8, 7, {1, 1.5, 2, 3, 4, 5, 6, 8, 10}},
        {9, 9, {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10}},
        {12, 9, {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10}},
    };
    for (const Case &c : cases) {
        const TDecadeTable t = BuildDecadeTable(c.requested);
        EXPECT_EQ(t.Divisions, c.effective) << c.requested;
        EXPECT_EQ(std::vector<double>(t.Entries.begin(), t.Entries.begin() + t.Count), c.entries)
            << c.requested;
    }
}

TEST(AxisMath, LogDivisionsFromStepCount)
{
    struct Case { int minSteps; double min, max; int divisions; };
    // The row comments give minSteps divided by the three decades of 1..1000 (100 / 3 = 33.3); a
    // larger ratio picks a finer decade table, a ratio of exactly 2 picks none, and a minimum of 0
    // gives 0.
    const Case cases[] = {
        {100, 1, 1000, 9},   // c = 33.3
        {25, 1, 1000, 7},    // 8.33
        {20, 1, 1000, 5},    // 6.67
        {10, 1, 1000, 2},    // 3.33
        {7, 1, 1000, 1},     // 2.33
        {6, 1, 1000, 0},     // exactly 2
        {5, 0, 10, 0},       // broken range: no divisions
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseLogDivisions(c.minSteps, c.min, c.max), c.divisions) << c.minSteps;
}

TEST(AxisMath, NominalSteps)
{
    // s is one second in days; month and year types use fixed day counts (61 for two months, 1826
    // for five years, 36540 for a century), and dt_custom returns its second argument.
    const double s = 1.0 / 86400;
    EXPECT_DOUBLE_EQ(NominalStep(dt_second), s);
    EXPECT_DOUBLE_EQ(NominalStep(dt_halfminutly), 30 * s);
    EXPECT_DOUBLE_EQ(NominalStep(dt_10minute), 600 * s);
    EXPECT_DOUBLE_EQ(NominalStep(dt_halfhourly), 1.0 / 48);
    EXPECT_DOUBLE_EQ(NominalStep(dt_8hourly), 1.0 / 3);
    EXPECT_DOUBLE_EQ(NominalStep(dt_3weekly), 21);
    EXPECT_DOUBLE_EQ(NominalStep(dt_2monthly), 61);
    EXPECT_DOUBLE_EQ(NominalStep(dt_5anually), 1826);
    EXPECT_DOUBLE_EQ(NominalStep(dt_century), 36540);
    EXPECT_DOUBLE_EQ(NominalStep(dt_custom, 0.25), 0.25);
    // 33, the out-of-range -1 and 34 all map to dt_custom, while 21 maps to dt_weekly.
    EXPECT_EQ(DateticksFromInt(33), dt_custom);
    EXPECT_EQ(DateticksFromInt(21), dt_weekly);
    EXPECT_EQ(DateticksFromInt(-1), dt_custom);
    EXPECT_EQ(DateticksFromInt(34), dt_custom);
}

TEST(AxisMath, TimeRangeRounding)
{
    // Each row widens a..b outward to boundaries of the tick type, e.g. 10:00:07.250..10:00:12 at
    // five seconds becomes 10:00:05..10:00:15; an end already on a boundary stays there in the
    // second row, while one millisecond past it (10:00:15.001) moves up a whole step to 10:00:20,
    // and rounding can cross midnight (23:59:45 goes to the 13th).
    struct Case { Dateticks type; TDateTime a, b, min, max; };
    const Case cases[] = {
        {dt_5second, at(2024, 3, 12, 10, 0, 7, 250), at(2024, 3, 12, 10, 0, 12),
         at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 15)},
        {dt_5second, at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 15),
         at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 15)},
        {dt_5second, at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 15, 1),
         at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 20)},
        {dt_halfminutly, at(2024, 3, 12, 23, 59, 40), at(2024, 3, 12, 23, 59, 45),
         at(2024, 3, 12, 23, 59, 30), at(2024, 3, 13)},
        {dt_minute, at(2024, 3, 12, 10, 5, 30), at(2024, 3, 12, 10, 5, 45),
         at(2024, 3, 12, 10, 5), at(2024, 3, 12, 10, 6)},
        {dt_2minute, at(2024, 3, 12, 10, 3, 10), at(2024, 3, 12, 10, 5),
         at(2024, 3, 12, 10, 2), at(2024, 3, 12, 10, 6)},
        {dt_10minute, at(2024, 3, 12, 10, 7), at(2024, 3, 12, 10, 50),
         at(2024, 3, 12, 10, 0), at(2024, 3, 12, 10, 50)},
        // Milliseconds past a boundary round up too, so the range keeps the data.
        {dt_minute, at(2024, 3, 12, 10, 5), at(2024, 3, 12, 10, 5, 0, 400),
         at(2024, 3, 12, 10, 5), at(2024, 3, 12, 10, 6)},
        {dt_halfhourly, at(2024, 3, 12, 10, 5), at(2024, 3, 12, 10, 10),
         at(2024, 3, 12, 10, 0), at(2024, 3, 12, 10, 30)},
        {dt_halfhourly, at(2024, 3, 12, 10, 45), at(2024, 3, 12, 11, 10),
         at(2024, 3, 12, 10, 30), at(2024, 3, 12, 11, 30)},
        {dt_halfhourly, at(2024, 3, 12, 10, 0), at(2024, 3, 12, 10, 30),
         at(2024, 3, 12, 10, 0), at(2024, 3, 12, 11, 0)},   // exactly hh:30 goes to the hour
        {dt_halfhourly, at(2024, 3, 12, 10, 0), at(2024, 3, 12, 10, 45),
         at(2024, 3, 12, 10, 0), at(2024, 3, 12, 11, 0)},
        {dt_halfhourly, at(2024, 3, 12, 10, 0), at(2024, 3, 12, 12, 0),
         at(2024, 3, 12, 10, 0), at(2024, 3, 12, 12, 0)},
        {dt_3hourly, at(2024, 3, 12, 10, 20), at(2024, 3, 12, 10, 40),
         at(2024, 3, 12, 9, 0), at(2024, 3, 12, 12, 0)},
        {dt_3hourly, at(2024, 3, 12, 9, 0), at(2024, 3, 12, 12, 0, 30),
         at(2024, 3, 12, 9, 0), at(2024, 3, 12, 15, 0)},
        {dt_12hourly, at(2024, 3, 12, 13, 0), at(2024, 3, 12, 13, 0, 1),
         at(2024, 3, 12, 12, 0), at(2024, 3, 13)},
        {dt_daily, at(2024, 3, 12, 10, 0), at(2024, 3, 12, 18, 0), at(2024, 3, 12), at(2024, 3, 13)},
        {dt_2weekly, at(2024, 3, 12, 10, 0), at(2024, 3, 13), at(2024, 3, 12), at(2024, 3, 13)},
        {dt_monthly, at(2024, 3, 12), at(2024, 12, 12), at(2024, 3, 1), at(2025, 1, 1)},
        {dt_quarterly, at(2024, 3, 12), at(2024, 4, 1), at(2024, 3, 1), at(2024, 4, 1)},
        {dt_annually, at(2024, 6, 1), at(2025, 1, 1, 0, 0, 1), at(2024, 1, 1), at(2026, 1, 1)},
        {dt_5anually, at(2024, 6, 1), at(2025, 1, 1), at(2024, 1, 1), at(2025, 1, 1)},
        {dt_decade, at(2023, 5, 1), at(2023, 5, 2), at(2020, 1, 1), at(2030, 1, 1)},
        {dt_decade, at(2013, 5, 1), at(2020, 1, 1), at(2010, 1, 1), at(2020, 1, 1)},
        // An exact 1 January between decades goes up (the text's rule would cut it off).
        {dt_decade, at(2013, 5, 1), at(2021, 1, 1), at(2010, 1, 1), at(2030, 1, 1)},
        {dt_century, at(1999, 5, 1), at(1999, 6, 1), at(1900, 1, 1), at(2000, 1, 1)},
    };
    for (const Case &c : cases) {
        // Both outputs start at -1 so that a call that returns true without writing them fails the
        // comparison.
        double min = -1, max = -1;
        const std::string what = "type " + std::to_string(c.type) + " " + text(c.a) + " .. " + text(c.b);
        // ASSERT stops the test at the first refused range, since min and max would still hold -1.
        ASSERT_TRUE(RoundTimeRange(c.type, c.a, c.b, min, max)) << what;
        expectSameTime(c.min, min, what + " min");
        expectSameTime(c.max, max, what + " max");
    }
}

TEST(AxisMath, TimeRangeRoundingLeavesOddRangesAlone)
{
    // The custom type, an empty range, a reversed range and a range of small day counts are all
    // refused; the final checks prove that a refused call leaves min and max at 7 and 8.
    double min = 7, max = 8;
    EXPECT_FALSE(RoundTimeRange(dt_custom, at(2024, 1, 1), at(2024, 2, 1), min, max));
    EXPECT_FALSE(RoundTimeRange(dt_daily, at(2024, 1, 1, 5), at(2024, 1, 1, 5), min, max));
    EXPECT_FALSE(RoundTimeRange(dt_daily, at(2024, 2, 1), at(2024, 1, 1), min, max));
    EXPECT_FALSE(RoundTimeRange(dt_daily, 0.5, 3.5, min, max));
    EXPECT_EQ(min, 7);
    EXPECT_EQ(max, 8);
}

TEST(AxisMath, FirstTimeTicks)
{
    struct Case { Dateticks type; TDateTime min, first; };
    // The first tick is mostly the next boundary at or after min (10:00:05.250 goes to 10:00:06),
    // but the rows also fix the exceptions: minute ticks ignore milliseconds, a weekly tick stays
    // on the same day (the 12th), decades and centuries may start before min (2023 gives 2020,
    // 1950 gives 1900), and dt_custom returns min unchanged.
    const Case cases[] = {
        {dt_second, at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 5)},
        {dt_second, at(2024, 3, 12, 10, 0, 5, 250), at(2024, 3, 12, 10, 0, 6)},
        {dt_10second, at(2024, 3, 12, 10, 0, 5), at(2024, 3, 12, 10, 0, 10)},
        {dt_halfminutly, at(2024, 3, 12, 23, 59, 45), at(2024, 3, 13)},
        {dt_minute, at(2024, 3, 12, 10, 5, 0, 300), at(2024, 3, 12, 10, 5)},   // ms not looked at
        {dt_minute, at(2024, 3, 12, 10, 5, 1), at(2024, 3, 12, 10, 6)},
        {dt_2minute, at(2024, 3, 12, 10, 5), at(2024, 3, 12, 10, 6)},
        {dt_2minute, at(2024, 3, 12, 10, 4), at(2024, 3, 12, 10, 4)},
        {dt_10minute, at(2024, 3, 12, 10, 4), at(2024, 3, 12, 10, 10)},
        {dt_halfhourly, at(2024, 3, 12, 10, 0), at(2024, 3, 12, 10, 30)},
        {dt_halfhourly, at(2024, 3, 12, 10, 29, 59), at(2024, 3, 12, 10, 30)},
        {dt_halfhourly, at(2024, 3, 12, 10, 30), at(2024, 3, 12, 11, 0)},
        {dt_halfhourly, at(2024, 3, 12, 10, 45), at(2024, 3, 12, 11, 0)},
        {dt_2hourly, at(2024, 3, 12, 11, 0), at(2024, 3, 12, 12, 0)},
        {dt_2hourly, at(2024, 3, 12, 12, 0), at(2024, 3, 12, 12, 0)},
        {dt_6hourly, at(2024, 3, 12, 18, 0, 1), at(2024, 3, 13)},
        {dt_daily, at(2024, 3, 12, 10, 0), at(2024, 3, 13)},
        {dt_4daily, at(2024, 3, 12, 0, 0, 0, 500), at(2024, 3, 12)},
        {dt_weekly, at(2024, 3, 12, 10, 0), at(2024, 3, 12)},
        {dt_monthly, at(2024, 3, 12), at(2024, 4, 1)},
        {dt_monthly, at(2024, 3, 1), at(2024, 3, 1)},
        {dt_2quarterly, at(2024, 12, 5), at(2025, 1, 1)},
        {dt_annually, at(2024, 6, 1), at(2025, 1, 1)},
        {dt_2anually, at(2024, 1, 1), at(2024, 1, 1)},
        {dt_decade, at(2019, 5, 1), at(2020, 1, 1)},
        {dt_decade, at(2023, 5, 1), at(2020, 1, 1)},   // before Min: the tick sequence leaves it out
        {dt_decade, at(2020, 1, 1), at(2020, 1, 1)},
        {dt_century, at(1950, 1, 1), at(1900, 1, 1)},
        {dt_century, at(1999, 2, 1), at(2000, 1, 1)},
        {dt_custom, at(2024, 3, 12, 10, 7, 13), at(2024, 3, 12, 10, 7, 13)},
    };
    for (const Case &c : cases)
        expectSameTime(c.first, FirstTimeTick(c.type, c.min),
                       "type " + std::to_string(c.type) + " from " + text(c.min));
}

TEST(AxisMath, NextTimeTicks)
{
    struct Case { Dateticks type; TDateTime tick, next; };
    // Steps roll over their larger unit: a second past 23:59:59 reaches midnight, three weeks from
    // 12 March reach 2 April, and two months from November reach January of the next year.
    const Case cases[] = {
        {dt_second, at(2024, 3, 12, 23, 59, 59), at(2024, 3, 13)},
        {dt_2minute, at(2024, 3, 12, 10, 6), at(2024, 3, 12, 10, 8)},
        {dt_8hourly, at(2024, 3, 12, 16), at(2024, 3, 13)},
        {dt_weekly, at(2024, 3, 12), at(2024, 3, 19)},
        {dt_3weekly, at(2024, 3, 12), at(2024, 4, 2)},
        {dt_monthly, at(2024, 1, 1), at(2024, 2, 1)},
        {dt_2monthly, at(2024, 11, 1), at(2025, 1, 1)},
        {dt_quarterly, at(2024, 10, 1), at(2025, 1, 1)},
        {dt_2quarterly, at(2024, 7, 1), at(2025, 1, 1)},
        {dt_annually, at(2024, 1, 1), at(2025, 1, 1)},
        {dt_2anually, at(2024, 1, 1), at(2026, 1, 1)},
        {dt_5anually, at(2025, 1, 1), at(2030, 1, 1)},
        {dt_decade, at(2020, 1, 1), at(2030, 1, 1)},
        {dt_century, at(1900, 1, 1), at(2000, 1, 1)},
    };
    for (const Case &c : cases)
        expectSameTime(c.next, NextTimeTick(c.type, c.tick, 0.0),
                       "type " + std::to_string(c.type) + " after " + text(c.tick));
    // Only dt_custom uses the third argument: 40000.5 + 0.25 = 40000.75.
    EXPECT_DOUBLE_EQ(NextTimeTick(dt_custom, 40000.5, 0.25), 40000.75);
}

TEST(AxisMath, StepCountsFromTextSizes)
{
    // The +1 gives even a 10-pixel axis one step, and a zero text size gets a divisor of 1, so 600
    // pixels give 601 steps.
    EXPECT_EQ(TimeAxisMaxSteps(600, 60), 10);    // 600 div 66 + 1
    EXPECT_EQ(TimeAxisMaxSteps(600, 0), 601);    // a divisor of at least 1
    EXPECT_EQ(TimeAxisMaxSteps(10, 60), 1);
    // 530 div 36 = 14, plus 1 gives 15; a zero text size again gives one step per pixel plus one.
    EXPECT_EQ(VerticalAxisMinSteps(530, 12), 15);   // 530 div 36 + 1
    EXPECT_EQ(VerticalAxisMinSteps(530, 0), 531);
}

TEST(AxisMath, NearestPixelRoundsHalvesToEvenAndClips)
{
    struct Case { double v; int pixel; };
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, -1.5 to -2), values past the
    // int range such as 5e9 and both infinities clip to plus or minus PixelLimit, and NaN gives
    // -PixelLimit.
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {-7.6, -8},
        {1e300, PixelLimit}, {-1e300, -PixelLimit}, {inf, PixelLimit}, {-inf, -PixelLimit},
        {std::nan(""), -PixelLimit}, {5e9, PixelLimit},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NearestPixel(c.v), c.pixel) << c.v;
}

TEST_F(AxisLabels, NumberLabels)
{
    struct Case { double v, min, max; int decimals; const char *label; };
    // In fixed form the value is cut to five significant digits and then padded to the decimals
    // (1234.5678 becomes 1234.6, printed "1234.60"), while exponent form keeps two significant
    // digits (99999 becomes "1.0E+5"); 0.0005 is fixed on a 0..1 axis but exponent on a 0..0.1
    // axis.
    const Case cases[] = {
        {0.2, 0, 1, 1, "0.2"},
        {0, 0, 1, 1, "0.0"},
        {-5.5e-17, -1, 1, 1, "0.0"},        // no negative zero from summed steps
        {-2.5, -5, 5, 1, "-2.5"},
        {12.34567, 0, 100, 4, "12.3460"},   // five significant digits, then the decimals
        {1234.5678, 0, 5000, 2, "1234.60"},
        {3, 0, 10, 0, "3"},
        {3, 0, 10, -2, "3"},                // negative decimals count as 0
        {123456, 0, 1e6, 0, "1.2E+5"},       // exponent form: two significant digits
        {99999, 0, 1e6, 0, "1.0E+5"},
        {-250000, -1e6, 0, 0, "-2.5E+5"},
        {0.0005, 0, 0.1, 4, "5.0E-4"},
        {0.00012, 0, 0.1, 5, "1.2E-4"},
        {0.0005, 0, 1, 4, "0.0005"},        // below 0.001 of the span: fixed
        {2e-12, 0, 1e-9, 0, "2.0E-12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberLabel(c.v, c.min, c.max, c.decimals), QString::fromLatin1(c.label)) << c.v;
}

// With the ticks' spacing a label gets the digits its value needs; without one, or where the
// usual text already reads as the value, the text stays as it was.
TEST_F(AxisLabels, NumberLabelsWithTheTicksSpacing)
{
    struct Case { double v, min, max; int decimals; double spacing; const char *label; };
    // Spacing lets a label keep the digits that tell neighbouring ticks apart (1014.25 rather than
    // "1014.30", 100100 as "1.001E+5"), while floating noise such as 1014.2000000000001 still
    // prints "1014.20" and a decimals count of 0 with spacing 12.5 gives "12.5" but "25" for a
    // whole value.
    const Case cases[] = {
        {1014.25, 1013.3, 1014.3, 2, 0.05, "1014.25"},
        {1014.25, 1013.3, 1014.3, 2, 0, "1014.30"},          // no spacing: the cut as before
        {1014.2000000000001, 1013.3, 1014.3, 2, 0.05, "1014.20"},
        {1014.2499999999999, 1013.3, 1014.3, 2, 0.05, "1014.25"},
        {100100, 1e5, 1.01e5, 0, 100, "1.001E+5"},
        {100000, 1e5, 1.01e5, 0, 100, "1.0E+5"},
        {101000, 1e5, 1.01e5, 0, 100, "1.01E+5"},
        {-100100, -1.01e5, -1e5, 0, 100, "-1.001E+5"},
        {12345.4, 12345, 12346, 1, 0.1, "12345.4"},
        {12345.5, 12345, 12346, 1, 0.1, "12345.5"},
        {12.5, 0, 1020.5, 0, 12.5, "12.5"},
        {25, 0, 1020.5, 0, 12.5, "25"},
        {12.34567, 0, 100, 4, 0, "12.3460"},
        {0.2, 0, 1, 1, 0.2, "0.2"},
        {0.00015, 0, 0.01, 5, 0.00001, "1.5E-4"},
        {1.23456e-4, 0, 0.01, 5, 1e-9, "1.23456E-4"},
        {-5.5e-17, -1, 1, 1, 0.5, "0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberLabel(c.v, c.min, c.max, c.decimals, c.spacing), QString::fromLatin1(c.label)) << c.v;
}

TEST_F(AxisLabels, NumberLabelsTakeTheLocaleDecimalPoint)
{
    // Czech uses a comma as its decimal separator, and the tests expect it in both the fixed and
    // the exponent form; TearDown restores the system locale afterwards.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    EXPECT_EQ(NumberLabel(0.25, 0, 1, 2), QStringLiteral("0,25"));
    EXPECT_EQ(NumberLabel(150000, 0, 1e6, 0), QStringLiteral("1,5E+5"));
}

TEST_F(AxisLabels, TimeAndDateLabelsAtTheMillisecond)
{
    // Times read HH:mm:ss and dates dd.MM.yyyy, both taken from the same day count.
    EXPECT_EQ(TimeLabel(at(2024, 3, 12, 9, 5, 7)), QStringLiteral("09:05:07"));
    EXPECT_EQ(DateLabel(at(2024, 3, 12, 9, 5, 7)), QStringLiteral("12.03.2024"));
    // A day count a few microseconds short of 10:00 reads as 10:00:00.
    const TDateTime almost = at(2024, 3, 12, 10) - 5e-6 / 86400;
    EXPECT_EQ(TimeLabel(almost), QStringLiteral("10:00:00"));
    // Adding 0.6 ms to 23:59:59.999 carries past midnight at millisecond rounding, so the time
    // reads 00:00:00 and the date moves to the 13th, which shows that both labels round the same
    // way.
    EXPECT_EQ(TimeLabel(at(2024, 3, 12, 23, 59, 59, 999) + 0.6e-3 / 86400), QStringLiteral("00:00:00"));
    EXPECT_EQ(DateLabel(at(2024, 3, 12, 23, 59, 59, 999) + 0.6e-3 / 86400), QStringLiteral("13.03.2024"));
}
