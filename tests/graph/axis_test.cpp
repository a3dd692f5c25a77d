/*
 * Tests TAxis through a FakeOwner that counts the repaints and rescales each setter asks for. The
 * tests cover defaults by role, auto-sizing and auto-stepping switches, validity, and automatic
 * ranges on linear, logarithmic and time axes. They also cover the choice of time tick type, tick
 * values and labels, pixel mapping and the temporary drawing step. The fixture's axis() builds a
 * fresh axis for each check and zeroes the counters, so each count covers only the calls that
 * follow. Every test runs in the C locale unless it sets another.
 */
#include "graph/Axis.h"

#include "core/Errors.h"
#include "core/Routines.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/TestClock.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The graph side of an axis: counts repaints and rescale notifications.
class FakeOwner : public TAxisOwner {
public:
    void AxisRepaint() override { ++repaints; }
    void AxisNotifyRescale() override { ++rescales; }
    // Tests set this to false to reach the paths that have no data.
    bool AxisHasData(const TAxis &) const override { return hasData; }
    // This feeds auto stepping. For example, with 100 over 0 .. 1 the step becomes 0.01.
    int AxisMinSteps() const override { return minSteps; }

    int repaints = 0;
    int rescales = 0;
    bool hasData = true;
    int minSteps = 4;
};

TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return EncodeDateTime(y, mo, d, h, mi, s);
}

std::vector<double> values(const std::vector<TAxisTick> &ticks)
{
    std::vector<double> v;
    for (const TAxisTick &t : ticks)
        v.push_back(t.Value);
    return v;
}

QStringList labels(const std::vector<TAxisTick> &ticks)
{
    QStringList l;
    for (const TAxisTick &t : ticks)
        l << t.Label;
    return l;
}

// Returns the EKxError text, or an empty string when nothing is thrown. Other exception types pass
// through.
QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EKxError &e) {
        return e.message();
    }
    return QString();
}

class AxisTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // An axis with the given data limits and range, set without notifications.
    TAxis &axis(double dataMin, double dataMax, TAxisRole role = TAxisRole::X)
    {
        // Replacing the pointer destroys the previous axis, so a reference from an earlier axis()
        // call must not be used afterwards.
        a = std::make_unique<TAxis>(&owner, role);
        a->SetDataLimits(dataMin, dataMax);
        // SetDataLimits may notify, so the counters are cleared after it.
        owner.repaints = owner.rescales = 0;
        return *a;
    }

    FakeOwner owner;
    std::unique_ptr<TAxis> a;
};

} // namespace

TEST_F(AxisTest, DefaultsAndTheSecondAxis)
{
    TAxis x(&owner, TAxisRole::X);
    EXPECT_EQ(x.Title(), QString());
    EXPECT_EQ(x.LabelDecimals(), 1);
    EXPECT_TRUE(x.AutoLabelDecimals());
    EXPECT_EQ(x.LogCycleDivisions(), 2);
    EXPECT_FALSE(x.LogScale());
    EXPECT_EQ(x.Min(), 0);
    EXPECT_EQ(x.Max(), 1);
    EXPECT_EQ(x.StepSize(), 0.2);
    EXPECT_EQ(x.MinScaleLength(), 0);
    EXPECT_FALSE(x.ShowAsTime());
    EXPECT_EQ(x.DateTimeFormat(), QStringLiteral("dd-mmm"));
    EXPECT_EQ(x.DateTickType(), dt_second);
    EXPECT_TRUE(x.ShowAxis());
    EXPECT_FALSE(x.Reversed());
    EXPECT_EQ(x.OffsetType(), ao_Minimum);
    EXPECT_EQ(x.Offset(), 0);
    EXPECT_TRUE(x.Gridlines());
    EXPECT_FALSE(x.AutoSizing());
    EXPECT_FALSE(x.AutoStepping());
    EXPECT_EQ(x.DecadeTable().Count, 4);

    // A Y2 axis starts hidden and reversed, offset at the maximum, with no gridlines.
    TAxis y2(&owner, TAxisRole::Y2);
    EXPECT_FALSE(y2.ShowAxis());
    EXPECT_TRUE(y2.Reversed());
    EXPECT_EQ(y2.OffsetType(), ao_Maximum);
    EXPECT_FALSE(y2.Gridlines());

    // A reset keeps the tick type.
    x.SetDateTickType(dt_weekly);
    x.SetMin(-4);
    x.SetLogCycleDivisions(9);
    // ResetDefaults restores Min and the divisions but keeps the tick type set before it.
    x.ResetDefaults();
    EXPECT_EQ(x.DateTickType(), dt_weekly);
    EXPECT_EQ(x.Min(), 0);
    EXPECT_EQ(x.LogCycleDivisions(), 2);
}

TEST_F(AxisTest, MinAndMaxSwitchAutoSizingOffAndNotify)
{
    TAxis &x = axis(0, 0);
    x.SetAutoSizing(true);
    x.SetMin(5);
    EXPECT_FALSE(x.AutoSizing());
    EXPECT_EQ(x.Min(), 5);
    x.SetAutoSizing(true);
    x.SetMax(1);                   // also when the value does not change
    EXPECT_FALSE(x.AutoSizing());
    EXPECT_EQ(owner.rescales, 2);
    // These totals cover all four setter calls: two SetAutoSizing calls, one SetMin and one
    // SetMax.
    EXPECT_EQ(owner.repaints, 4);
}

TEST_F(AxisTest, StepSizeSwitchesAutoSteppingOffAndNotifiesOnAChange)
{
    TAxis &x = axis(0, 0);
    x.SetAutoStepping(true);
    // SetAutoStepping may repaint, so the count restarts here. Setting the same step then turns
    // auto stepping off silently.
    owner.repaints = 0;
    x.SetStepSize(0.2);
    EXPECT_FALSE(x.AutoStepping());
    EXPECT_EQ(owner.rescales, 0);
    EXPECT_EQ(owner.repaints, 0);
    x.SetStepSize(0.5);
    EXPECT_EQ(x.StepSize(), 0.5);
    EXPECT_EQ(owner.rescales, 1);
    EXPECT_EQ(owner.repaints, 1);
}

TEST_F(AxisTest, LogCycleDivisionsReadBackEffective)
{
    TAxis &x = axis(0, 0);
    struct Case { int set, read; };
    // Unsupported counts read back as a supported one: 3 as 2, 12 as 9 and -4 as 0. The five calls
    // give five repaints.
    for (Case c : {Case{3, 2}, {12, 9}, {-4, 0}, {5, 5}, {7, 7}}) {
        x.SetLogCycleDivisions(c.set);
        EXPECT_EQ(x.LogCycleDivisions(), c.read) << c.set;
        EXPECT_EQ(x.DecadeTable().Divisions, c.read) << c.set;
    }
    EXPECT_EQ(owner.repaints, 5);
}

TEST_F(AxisTest, TimeAxisWithoutDataTakesItsRangeAsDataLimits)
{
    owner.hasData = false;
    TAxis &x = axis(0, 0);
    x.SetMin(40000);
    x.SetMax(40001);
    // Without data, switching to time takes the current range as the data limits.
    x.SetShowAsTime(true);
    EXPECT_EQ(x.DataMin(), 40000);
    EXPECT_EQ(x.DataMax(), 40001);
    x.SetMin(40000.5);             // a time axis now: the data minimum follows
    EXPECT_EQ(x.DataMin(), 40000.5);

    owner.hasData = true;
    x.SetMin(40000.25);
    // Once the owner has data, SetMin leaves DataMin alone.
    EXPECT_EQ(x.DataMin(), 40000.5);
}

TEST_F(AxisTest, PlainSettersRepaintOnlyOnAChange)
{
    TAxis &x = axis(0, 0);
    x.SetDateTickType(dt_second);
    x.SetShowAxis(true);
    x.SetReversed(false);
    x.SetOffsetType(ao_Minimum);
    x.SetOffset(0);
    x.SetDateTimeFormat(QStringLiteral("dd-mmm"));
    EXPECT_EQ(owner.repaints, 0);
    x.SetDateTickType(dt_hourly);
    x.SetOffsetType(ao_percentage);
    x.SetOffset(50);
    x.SetTitle(QStringLiteral("°C"));
    // Unlike the other setters, SetTitle repaints even when the text is the same. That accounts
    // for two of the five repaints: the tick type, offset type and offset give the other three.
    x.SetTitle(QStringLiteral("°C"));   // always
    EXPECT_EQ(owner.repaints, 5);
    EXPECT_EQ(x.DateTickType(), dt_hourly);
    EXPECT_EQ(x.Title(), QStringLiteral("°C"));
}

TEST_F(AxisTest, MinScaleLengthRepaintsWhenItMatters)
{
    TAxis &x = axis(0, 0);   // span 1
    struct Case { double set; bool repaint; };
    // The cases run in order on one axis, so each expected repaint depends on the setting before
    // it.
    for (Case c : {Case{0.5, false}, {2, true}, {1, false}, {0.5, true}, {0.25, false}}) {
        owner.repaints = 0;
        x.SetMinScaleLength(c.set);
        EXPECT_EQ(owner.repaints, c.repaint ? 1 : 0) << c.set;
    }
}

TEST_F(AxisTest, ScrollStepsAndScrollTo)
{
    struct Case { int n; double min, max; };
    // The shift is not linear in n: ±1 moves one step, while 3 moves nine steps and -3 moves nine
    // steps down.
    const Case cases[] = {{3, 9, 19}, {1, 1, 11}, {-1, -1, 9}, {-3, -9, 1}, {0, 0, 10}};
    for (const Case &c : cases) {
        TAxis &x = axis(0, 0);
        x.SetMax(10);
        x.SetStepSize(1);
        x.SetAutoSizing(true);
        owner.rescales = 0;
        x.ScrollSteps(c.n);
        EXPECT_EQ(x.Min(), c.min) << c.n;
        EXPECT_EQ(x.Max(), c.max) << c.n;
        EXPECT_TRUE(x.AutoSizing()) << c.n;
        EXPECT_EQ(owner.rescales, c.n == 0 ? 0 : 1) << c.n;
    }

    TAxis &x = axis(0, 0);
    x.SetMax(10);
    x.SetStepSize(0);
    // A step of zero leaves the range unchanged.
    x.ScrollSteps(3);              // no step: the range stays instead of becoming NaN
    EXPECT_EQ(x.Min(), 0);
    EXPECT_EQ(x.Max(), 10);

    owner.rescales = 0;
    x.ScrollTo(0);
    EXPECT_EQ(owner.rescales, 0);
    // ScrollTo moves Min to the value and keeps the span of 10. Scrolling to the current Min
    // rescales nothing.
    x.ScrollTo(5);
    EXPECT_EQ(x.Min(), 5);
    EXPECT_EQ(x.Max(), 15);
    EXPECT_EQ(owner.rescales, 1);
}

TEST_F(AxisTest, Validity)
{
    struct Case { double min, max; bool log, time, valid; };
    // A log axis needs Min above zero, and a time axis refuses 0.5 .. 10 but takes 1 .. 10. NaN
    // fails like an empty range.
    const Case cases[] = {
        {0, 1, false, false, true}, {1, 1, false, false, false}, {2, 1, false, false, false},
        {0, 10, true, false, false}, {0.1, 10, true, false, true},
        {0.5, 10, false, true, false}, {1, 10, false, true, true},
        {std::nan(""), 1, false, false, false},
    };
    for (const Case &c : cases) {
        TAxis &x = axis(0, 0);
        x.SetMax(c.max);
        x.SetMin(c.min);
        x.SetLogScale(c.log);
        x.SetShowAsTime(c.time);
        EXPECT_EQ(x.CheckValid(), c.valid) << c.min << ".." << c.max;
        // Valid() returns what the last CheckValid found.
        EXPECT_EQ(x.Valid(), c.valid);
    }
}

TEST_F(AxisTest, LinearAutomaticRanges)
{
    struct Case { double a, b, step, minScale; bool autoStep; double min, max, stepAfter; };
    const Case cases[] = {
        {10, 20, 2, 0, false, 8, 22, 2},
        {3, 20, 2, 0, false, 0, 22, 2},        // 3 / 20 < 0.25: down to 0
        {-20, -3, 2, 0, false, -22, 0, 2},     // the same at the top
        {5, 5, 2, 0, false, 0, 6, 1},          // 0 .. 1.2a with its decimal step
        {-5, -5, 2, 0, false, -6, 0, 1},
        {0, 0, 2, 0, false, -1, 1, 0.5},
        {5, 5, 2, 10, false, 4, 16, 2},        // MinScaleLength widens the data to 5 .. 15
        {0, 100, 2, 0, true, -20, 120, 20},    // AutoStepping: the decimal step of the data
        {0.5, 0.9, 0, 0, false, 0.4, 1.0, 0.1},  // no step: the decimal step
    };
    for (const Case &c : cases) {
        TAxis &x = axis(c.a, c.b);
        x.SetStepSize(c.step);
        x.SetAutoStepping(c.autoStep);
        x.SetMinScaleLength(c.minScale);
        EXPECT_TRUE(x.SetMinMax()) << c.a << ".." << c.b;
        EXPECT_NEAR(x.Min(), c.min, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(x.Max(), c.max, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(x.StepSize(), c.stepAfter, 1e-12) << c.a << ".." << c.b;
    }

    // Inverted data are widened to a + MinScaleLength first; only a negative length lets them through.
    TAxis &x = axis(3, 2);
    x.SetMinScaleLength(-5);
    // errorOf turns the thrown EKxError into its text so it can be compared.
    EXPECT_EQ(errorOf([&] { x.SetMinMax(); }), QStringLiteral("Impossible: oMin > oMax in SetMinMax!"));
}

TEST_F(AxisTest, AutomaticRangesWithoutData)
{
    owner.hasData = false;
    struct Case { double min, max; bool log; double newMin, newMax; };
    // Without data, the range itself is sorted or widened. On a log axis, bounds at or below zero
    // are replaced: -5 .. 100 becomes 10 .. 100, and -5 .. -1 becomes 1 .. 10.
    const Case cases[] = {
        {5, 1, false, 1, 5},
        {3, 3, false, 0, 3},
        {0, 0, false, -1, 1},
        {-5, 100, true, 10, 100},
        {100, 5, true, 5, 100},
        {-5, -1, true, 1, 10},
    };
    for (const Case &c : cases) {
        TAxis &x = axis(0, 0);
        x.SetMax(c.max);
        x.SetMin(c.min);
        x.SetLogScale(c.log);
        x.SetMinMax();
        EXPECT_EQ(x.Min(), c.newMin) << c.min << ".." << c.max;
        EXPECT_EQ(x.Max(), c.newMax) << c.min << ".." << c.max;
    }

    // The test clock fixes "now", so the hourly range ends exactly at 10:00 and starts five hours
    // earlier.
    TestClock::instance().setTime(0, at(2024, 3, 12, 10, 0));
    TAxis &t = axis(0, 0);
    t.SetShowAsTime(true);
    t.SetDateTickType(dt_hourly);
    t.SetMinMax();
    EXPECT_EQ(t.Max(), at(2024, 3, 12, 10, 0));
    EXPECT_NEAR(t.Min(), at(2024, 3, 12, 5, 0), 1e-9);
}

TEST_F(AxisTest, LogarithmicAutomaticRanges)
{
    struct Case { double a, b, min, max; bool fallback; };
    const Case cases[] = {
        {2, 500, 1, 1000, false},   // r >= 30: whole decades
        {2, 15, 2, 20, false},
        {2, 10, 2, 20, false},      // Hi = 10 has mantissa 1: up to the entry 2
        {0.2, 1, 0.2, 1, false},    // Hi = 1 is the top of the decade below
        {30, 200, 20, 200, false},
        {1, 1000, 1, 10000, false}, // a top on a power of ten above 1 goes up a decade
        {5, 15, 4.8, 15.2, true},   // r < 4: the linear rule with the step 0.2
        {0.001, 0.003, 0.001, 0.2, true},   // the linear rule would give Min <= 0: Lo instead
    };
    for (const Case &c : cases) {
        TAxis &x = axis(c.a, c.b);
        x.SetLogScale(true);
        x.SetMinMax();
        EXPECT_NEAR(x.Min(), c.min, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(x.Max(), c.max, 1e-12) << c.a << ".." << c.b;
        EXPECT_EQ(x.LinearFallback(), c.fallback) << c.a << ".." << c.b;
    }

    // Data at or below zero leave the range alone.
    TAxis &z = axis(0, 100);
    z.SetLogScale(true);
    z.SetMax(10);
    z.SetMin(1);
    z.SetAutoSizing(true);
    z.SetMinMax();
    EXPECT_EQ(z.Min(), 1);
    EXPECT_EQ(z.Max(), 10);

    // AutoStepping chooses the divisions again from the new range.
    owner.minSteps = 10;
    TAxis &s = axis(2, 500);
    s.SetLogScale(true);
    s.SetAutoStepping(true);
    EXPECT_TRUE(s.SetMinMax());
    EXPECT_EQ(s.Min(), 1);
    EXPECT_EQ(s.Max(), 1000);
    EXPECT_EQ(s.LogCycleDivisions(), 2);   // c = 10 / 3 over 1 .. 1000
    EXPECT_TRUE(s.LabelEveryTick());       // 3 decades x 2 < 10
}

TEST_F(AxisTest, TimeAutomaticRangeRoundsToTheTickType)
{
    TAxis &x = axis(at(2024, 3, 12, 10, 7), at(2024, 3, 12, 10, 52));
    x.SetShowAsTime(true);
    x.SetDateTickType(dt_10minute);
    EXPECT_TRUE(x.SetMinMax());
    // dt_10minute rounds 10:07 .. 10:52 outward to whole ten minutes.
    EXPECT_NEAR(x.Min(), at(2024, 3, 12, 10, 0), 1e-9);
    EXPECT_NEAR(x.Max(), at(2024, 3, 12, 11, 0), 1e-9);
    EXPECT_EQ(x.StepSize(), 0.2);   // the step is not changed

    // dt_custom takes the linear rule.
    TAxis &c = axis(40000, 40010);
    c.SetShowAsTime(true);
    c.SetDateTickType(dt_custom);
    c.SetStepSize(2);
    c.SetMinMax();
    // 40000 .. 40010 with step 2 gives 39998 .. 40012, as the linear rule does.
    EXPECT_EQ(c.Min(), 39998);
    EXPECT_EQ(c.Max(), 40012);
}

TEST_F(AxisTest, TickTypeChoice)
{
    // One hour over 600 px with 60 px labels: MaxSteps 10, six steps of ten minutes.
    TAxis &x = axis(0, 0);
    x.SetShowAsTime(true);
    x.SetMax(at(2024, 3, 12, 11, 0));
    x.SetMin(at(2024, 3, 12, 10, 0));
    x.SetDateTickType(dt_hourly);   // the X axis starts from dt_second anyway
    x.CalcMetrics(600);
    EXPECT_FALSE(x.ChooseDateTickType(TimeAxisMaxSteps(600, 60), 600));
    EXPECT_EQ(x.DateTickType(), dt_10minute);
    // Ten minutes in days is 600 / 86400.
    EXPECT_DOUBLE_EQ(x.StepSize(), 600.0 / 86400);
    // 600 px over one hour, which is 1/24 day, gives 600 × 24 = 14400 px per day.
    EXPECT_NEAR(x.Scale(), 600 * 24, 1e-3);
    const std::vector<TAxisTick> ticks = x.Ticks(10);
    EXPECT_EQ(labels(ticks), QStringList({"10:00:00", "10:10:00", "10:20:00", "10:30:00", "10:40:00",
                                          "10:50:00", "11:00:00"}));

    // Each type tried rounds the starting range: 10:07 .. 10:52 ends at dt_5minute, 10:05 .. 10:55.
    x.SetMax(at(2024, 3, 12, 10, 52));
    x.SetMin(at(2024, 3, 12, 10, 7));
    x.ChooseDateTickType(10, 600);
    EXPECT_EQ(x.DateTickType(), dt_5minute);
    EXPECT_NEAR(x.Min(), at(2024, 3, 12, 10, 5), 1e-9);
    EXPECT_NEAR(x.Max(), at(2024, 3, 12, 10, 55), 1e-9);
    // 600 px over the 50 minutes from 10:05 to 10:55, in days.
    EXPECT_NEAR(x.Scale(), 600 / (50.0 / 1440), 1e-3);

    // 500 years on a narrow plot: dt_custom ends the search.
    x.SetMax(at(2300, 1, 1));
    x.SetMin(at(1800, 1, 1));
    // The return value is true only when the search ends at dt_custom. The hourly case above
    // returned false.
    EXPECT_TRUE(x.ChooseDateTickType(3, 100));
    EXPECT_EQ(x.DateTickType(), dt_custom);
    // 3 steps plus 2 bounds the tick count at 5.
    EXPECT_LE(x.Ticks(3).size(), 5u);

    // A vertical axis goes on from its current type.
    TAxis &y = axis(0, 0, TAxisRole::Y);
    y.SetShowAsTime(true);
    y.SetMax(at(2024, 3, 13));
    y.SetMin(at(2024, 3, 12));
    y.SetDateTickType(dt_hourly);
    // A day with room for 30 steps keeps the hourly type on this Y axis.
    y.ChooseDateTickType(30, 300);
    EXPECT_EQ(y.DateTickType(), dt_hourly);
}

TEST_F(AxisTest, LinearTicksAndLabels)
{
    TAxis &x = axis(0, 0);
    x.SetLabelDecimals(5);
    std::vector<TAxisTick> ticks = x.Ticks(290);
    EXPECT_EQ(labels(ticks), QStringList({"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
    // Under AutoLabelDecimals, Ticks replaces the 5 set above with the decimals the step needs.
    EXPECT_EQ(x.LabelDecimals(), 1);

    x.SetMax(0.5);
    x.SetMin(-0.5);
    ticks = x.Ticks(290);
    // Ticks sit on multiples of the step, so -0.5 .. 0.5 with step 0.2 starts at -0.4.
    EXPECT_EQ(labels(ticks), QStringList({"-0.4", "-0.2", "0.0", "0.2", "0.4"}));

    // Fixed decimals without AutoLabelDecimals; a tick within 0.01 step below Min still counts.
    x.SetAutoLabelDecimals(false);
    x.SetLabelDecimals(3);
    x.SetMin(-0.401);
    ticks = x.Ticks(290);
    // With automatic decimals off, the three set decimals show on every label.
    EXPECT_EQ(labels(ticks).first(), QStringLiteral("-0.400"));
}

// Each label reads back as its tick's value, so that no two ticks share a label; where the
// five-digit cut, the two digits of the exponent form or the decimals already give the value,
// the text is today's.
TEST_F(AxisTest, LabelsReadAsTheirTicks)
{
    struct Case {
        double min, max, step;
        int fixedDecimals;        // -1: AutoLabelDecimals
        QStringList first;        // the first labels
        QString last;
    };
    const Case cases[] = {
        {1013.3, 1014.3, 0.05, -1, {"1013.30", "1013.35", "1013.40", "1013.45"}, "1014.30"},
        {100000, 101000, 100, -1, {"1.0E+5", "1.001E+5", "1.002E+5"}, "1.01E+5"},
        {12345, 12346, 0.1, -1, {"12345.0", "12345.1", "12345.2"}, "12346.0"},
        {0, 1020.5, 12.5, -1, {"0", "12.5", "25", "37.5", "50", "62.5"}, "1012.5"},
        {-20000, 0, 2500, -1, {"-20000", "-17500", "-15000", "-12500"}, "0"},
        {0, 3, 0.25, 0, {"0", "0.25", "0.5", "0.75", "1", "1.25"}, "3"},
        {0, 1, 0.2, -1, {"0.0", "0.2", "0.4"}, "1.0"},                 // nothing to add
        {0, 2e6, 2e5, -1, {"0", "2.0E+5", "4.0E+5"}, "2.0E+6"},
        {0.0001, 0.0002, 0.00001, -1, {"1.0E-4", "1.1E-4", "1.2E-4"}, "2.0E-4"},
    };
    for (const Case &c : cases) {
        TAxis &x = axis(0, 0);
        x.SetMax(c.max);
        x.SetMin(c.min);
        x.SetStepSize(c.step);
        if (c.fixedDecimals >= 0) {
            x.SetAutoLabelDecimals(false);
            x.SetLabelDecimals(c.fixedDecimals);
        }
        // 290 leaves room for every tick in these ranges.
        const std::vector<TAxisTick> ticks = x.Ticks(290);
        const QStringList l = labels(ticks);
        ASSERT_GE(l.size(), c.first.size()) << c.min;
        EXPECT_EQ(l.mid(0, c.first.size()), c.first) << c.min;
        EXPECT_EQ(l.last(), c.last) << c.min;
        for (const TAxisTick &t : ticks)
            EXPECT_NEAR(t.Label.toDouble(), t.Value, 0.001 * c.step) << t.Label.toStdString();
        // A set of the labels has as many members as the list only when no label repeats.
        EXPECT_EQ(QSet<QString>(l.begin(), l.end()).size(), l.size()) << l.join(QLatin1Char(' ')).toStdString();
    }
}

// The pressure channel of the live display, in the program's Czech: 1014,25 is no longer 1014,20.
TEST_F(AxisTest, LabelsReadAsTheirTicksWithADecimalComma)
{
    // TearDown puts the system locale back after this Czech one.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    TAxis &y = axis(0, 0, TAxisRole::Y2);
    y.SetMax(1014.3);
    y.SetMin(1013.3);
    y.SetStepSize(0.05);
    const QStringList l = labels(y.Ticks(290));
    // The 18th tick from 1013.30 in steps of 0.05 is 1013.30 + 17 × 0.05 = 1014.15.
    EXPECT_EQ(l.mid(17), QStringList({"1014,15", "1014,20", "1014,25", "1014,30"}));
}

TEST_F(AxisTest, TickSequencesAreBounded)
{
    TAxis &x = axis(0, 0);
    x.SetStepSize(1e-6);
    // A step of 1e-6 over 0 .. 1 would give a million ticks, but the sequence stops at 10 + 2.
    EXPECT_EQ(x.Ticks(10).size(), 12u);   // MaxSteps + 2

    // A step too small to move the tick ends the sequence.
    x.SetMax(1e20 + 1e6);
    x.SetMin(1e20);
    x.SetStepSize(1);
    // At 1e20, doubles are 16384 apart, so adding a step of 1 leaves the tick where it was.
    EXPECT_EQ(x.Ticks(290).size(), 1u);
}

TEST_F(AxisTest, TimeTicksLeaveOutTicksBeforeMin)
{
    TAxis &x = axis(0, 0, TAxisRole::Y);
    x.SetShowAsTime(true);
    x.SetMax(at(2024, 4, 10));
    x.SetMin(at(2024, 3, 13, 10, 0));   // a Wednesday at 10:00: the first weekly tick is its midnight
    x.SetDateTickType(dt_weekly);
    x.SetStepSize(7);
    const std::vector<double> v = values(x.Ticks(290));
    // The first weekly tick, midnight on the 13th, lies before Min, so the list starts a week
    // later.
    EXPECT_EQ(v, std::vector<double>({at(2024, 3, 20), at(2024, 3, 27), at(2024, 4, 3), at(2024, 4, 10)}));

    x.SetDateTickType(dt_2minute);
    x.SetMax(at(2024, 3, 12, 10, 12));
    x.SetMin(at(2024, 3, 12, 10, 5));
    x.SetStepSize(NominalStep(dt_2minute));
    // The first 2-minute boundary at or after 10:05 is 10:06.
    EXPECT_EQ(labels(x.Ticks(290)), QStringList({"10:06:00", "10:08:00", "10:10:00", "10:12:00"}));
}

TEST_F(AxisTest, LogTicksWithLabels)
{
    // 1 .. 1000 with two divisions: every tick labelled (3 decades x 2 < 10).
    TAxis &x = axis(2, 500);
    x.SetLogScale(true);
    x.SetMinMax();
    std::vector<TAxisTick> ticks = x.Ticks(290);
    EXPECT_EQ(labels(ticks), QStringList({"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"}));

    // Below 1 the decimals follow each decade.
    TAxis &s = axis(0.01, 1);
    s.SetLogScale(true);
    s.SetMinMax();
    // Each label shows just the decimals its decade needs, so the common decimal count reads back
    // as 0.
    EXPECT_EQ(labels(s.Ticks(290)), QStringList({"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1"}));
    EXPECT_EQ(s.LabelDecimals(), 0);

    // Five divisions add a decimal.
    TAxis &f = axis(1, 9);
    f.SetLogScale(true);
    f.SetLogCycleDivisions(5);
    f.SetMinMax();
    EXPECT_EQ(labels(f.Ticks(290)).mid(0, 3), QStringList({"1.0", "1.5", "2.0"}));

    // Nine divisions over six decades: only the decades are labelled.
    TAxis &n = axis(2, 5e5);
    n.SetLogScale(true);
    n.SetLogCycleDivisions(9);
    n.SetMinMax();
    EXPECT_FALSE(n.LabelEveryTick());
    ticks = n.Ticks(290);
    ASSERT_EQ(ticks.size(), 61u);   // every entry of every decade once
    int labelled = 0;
    for (const TAxisTick &t : ticks)
        labelled += t.Labelled ? 1 : 0;
    EXPECT_EQ(labelled, 7);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end(),
                               [](const TAxisTick &p, const TAxisTick &q) { return p.Value < q.Value; }));
}

TEST_F(AxisTest, LogTickNearTheEndGetsItsLabel)
{
    TAxis &x = axis(0, 0);
    x.SetLogScale(true);
    x.SetMax(800);
    x.SetMin(1);
    x.SetLogCycleDivisions(9);
    x.SetStepSize(150);
    const std::vector<TAxisTick> ticks = x.Ticks(290);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks.back().Value, 800);
    // 800 is within 150 of Max, so it is labelled even though it is not a decade.
    EXPECT_TRUE(ticks.back().Labelled);                 // within one StepSize of the end
    EXPECT_FALSE(ticks[ticks.size() - 2].Labelled);     // 600
}

TEST_F(AxisTest, LogFallbackTicksAreLinear)
{
    TAxis &x = axis(5, 15);
    x.SetLogScale(true);
    x.SetStepSize(2);
    x.SetMinMax();
    ASSERT_TRUE(x.LinearFallback());
    // With the linear fallback, the range becomes 4 .. 16 and the ticks fall on multiples of the
    // step 2.
    EXPECT_EQ(values(x.Ticks(290)), std::vector<double>({4, 6, 8, 10, 12, 14, 16}));
}

TEST_F(AxisTest, ValueToPixelAndBack)
{
    TAxis &x = axis(0, 0);
    x.SetMax(10);
    x.CalcMetrics(40);   // 4 px per unit
    struct Case { double v; int pixel; };
    // At 4 px per unit, halves round to even: 0.5 px gives 0, 1.5 gives 2 and 2.5 gives 2. Huge
    // values clamp at ±PixelLimit.
    for (Case c : {Case{0.125, 0}, {0.375, 2}, {0.625, 2}, {2.5, 10}, {-1, -4}, {1e12, PixelLimit},
                   {-1e300, -PixelLimit}}) {
        EXPECT_EQ(x.ValueToPixel(c.v), c.pixel) << c.v;
    }
    EXPECT_LT(x.ValueToPixel(1e300), INT_MAX - 1000000);   // room for margins and offsets
    EXPECT_DOUBLE_EQ(x.PixelToValue(10), 2.5);

    TAxis &y = axis(0, 0, TAxisRole::Y);
    y.SetMax(10);
    y.CalcMetrics(100);
    // A Y axis counts pixels from the top, so Max maps to 0 and Min to the full length.
    EXPECT_EQ(y.ValueToPixel(10), 0);
    EXPECT_EQ(y.ValueToPixel(0), 100);
    EXPECT_EQ(y.ValueToPixel(2.5), 75);
    EXPECT_DOUBLE_EQ(y.PixelToValue(75), 2.5);

    TAxis &lx = axis(0, 0);
    lx.SetMax(100);
    lx.SetMin(1);
    lx.SetLogScale(true);
    lx.CalcMetrics(200);
    // 10 is one of two decades over 1 .. 100, so it lands halfway along the 200 px.
    EXPECT_EQ(lx.ValueToPixel(10), 100);
    EXPECT_NEAR(lx.PixelToValue(100), 10, 1e-12);
    EXPECT_EQ(lx.ValueToPixel(0), -PixelLimit);    // left of everything

    TAxis &ly = axis(0, 0, TAxisRole::Y2);
    ly.SetMax(1000);
    ly.SetMin(1);
    ly.SetLogScale(true);
    ly.CalcMetrics(300);
    // 10 is one decade of three, so it sits 100 px up from the bottom of 300 px, that is, at pixel
    // 200.
    EXPECT_EQ(ly.ValueToPixel(10), 200);
    EXPECT_NEAR(ly.PixelToValue(200), 10, 1e-12);
    EXPECT_EQ(ly.ValueToPixel(-3), PixelLimit);    // below everything

    TAxis fresh;
    // A default axis has no scale until CalcMetrics, so every pixel maps to 0.
    EXPECT_EQ(fresh.PixelToValue(50), 0);          // no scale yet
}

TEST_F(AxisTest, CalcMetricsRefusesAnEmptyRange)
{
    TAxis &x = axis(0, 0);
    x.SetTitle(QStringLiteral("Osa X"));
    x.SetMin(1);
    // The title is joined to the text with no separator.
    EXPECT_EQ(errorOf([&] { x.CalcMetrics(100); }), QStringLiteral("Osa XCalcMetrics: XMin>=XMax"));
}

TEST_F(AxisTest, DrawingStepOfLinearAxes)
{
    // A vertical axis uses the decimal step for one drawing only.
    TAxis &y = axis(0, 0, TAxisRole::Y);
    y.SetStepSize(0.0001);
    y.TakeDrawingStep(290);
    // Over 0 .. 1 the decimal step 0.2 replaces 0.0001, which would need more than 290 steps.
    EXPECT_DOUBLE_EQ(y.StepSize(), 0.2);   // 4 steps asked
    y.DropDrawingStep();
    EXPECT_DOUBLE_EQ(y.StepSize(), 0.0001);

    // The X axis keeps it; a step within MaxSteps stays.
    TAxis &x = axis(0, 0);
    x.SetStepSize(0);
    x.TakeDrawingStep(290);
    x.DropDrawingStep();
    // On the X axis the step taken for drawing stays after DropDrawingStep. A step that fits
    // within 290 steps is left unchanged.
    EXPECT_DOUBLE_EQ(x.StepSize(), 0.2);
    x.SetStepSize(0.01);
    x.TakeDrawingStep(290);
    EXPECT_DOUBLE_EQ(x.StepSize(), 0.01);
}

TEST_F(AxisTest, AutoSteppingBeforeADrawing)
{
    owner.minSteps = 100;
    TAxis &x = axis(0, 0);
    x.ApplyAutoStepping();
    // 0 .. 1 with at least 100 steps gives a step of 0.01.
    EXPECT_DOUBLE_EQ(x.StepSize(), 0.01);

    TAxis &l = axis(0, 0);
    l.SetLogScale(true);
    l.SetMax(1000);
    l.SetMin(1);
    l.ApplyAutoStepping();
    // 1 .. 1000 with 100 minimum steps chooses 9 divisions, and three decades of 9 are too many to
    // label every tick.
    EXPECT_EQ(l.LogCycleDivisions(), 9);   // c = 33
    EXPECT_FALSE(l.LabelEveryTick());      // 3 x 9 >= 10
}
