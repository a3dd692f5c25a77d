// Axis functions on random ranges: automatic ranges contain the data, tick sequences are strictly
// increasing, stay inside the range's tolerance and are bounded in count.
#include "graph/Axis.h"

#include "core/Routines.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// Reports data on every axis and lets each run set the minimum step count that auto stepping
// reads.
class Owner : public TAxisOwner {
public:
    void AxisRepaint() override {}
    void AxisNotifyRescale() override {}
    bool AxisHasData(const TAxis &) const override { return true; }
    int AxisMinSteps() const override { return minSteps; }
    int minSteps = 100;
};

// Draws uniformly in log space, so each decade between lo and hi is equally likely. For example,
// 1e-4 .. 1e7 gives values near 1e-3 as often as values near 1e6.
double logUniform(std::mt19937 &rng, double lo, double hi)
{
    return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng));
}

int uniformInt(std::mt19937 &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Strictly increasing, from first on, below end, at most limit ticks.
void checkTicks(const std::vector<TAxisTick> &ticks, double first, double end, size_t limit,
                const std::string &what)
{
    // The limit is checked first, so a runaway sequence fails before every tick is walked.
    ASSERT_LE(ticks.size(), limit) << what;
    for (size_t i = 0; i < ticks.size(); ++i) {
        ASSERT_GE(ticks[i].Value, first) << what << " tick " << i;
        ASSERT_LT(ticks[i].Value, end) << what << " tick " << i;
        if (i > 0) {
            ASSERT_GT(ticks[i].Value, ticks[i - 1].Value) << what << " tick " << i;
        }
    }
}

// %.17g prints enough digits to read the same double back, so a failing range can be copied into a
// fixed case.
std::string range(double a, double b)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.17g .. %.17g", a, b);
    return buf;
}

class AxisProperties : public ::testing::Test {
protected:
    // The C locale keeps '.' in labels. TearDown restores the system locale so later tests are
    // unaffected.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // A fixed seed makes every run draw the same 3000 cases, so a failure repeats.
    std::mt19937 rng{20241213};
    Owner owner;
};

} // namespace

TEST_F(AxisProperties, LinearRangesContainTheDataAndTicksStayInside)
{
    for (int run = 0; run < 3000; ++run) {
        // One draw in three is negative, and one in ten puts a at exactly zero.
        const double sign = uniformInt(rng, 0, 2) == 0 ? -1.0 : 1.0;
        const double a = sign * logUniform(rng, 1e-4, 1e7) * (uniformInt(rng, 0, 9) == 0 ? 0 : 1);
        // The width is 1e-6 to 1e4 times max(1, |a|), so tiny spans on huge values are included as
        // well as wide ones.
        const double b = a + logUniform(rng, 1e-3, 1e7) * std::max(1.0, std::fabs(a)) * 1e-3;
        const bool autoStep = uniformInt(rng, 0, 1) == 1;
        owner.minSteps = uniformInt(rng, 1, 115);
        const int maxSteps = uniformInt(rng, 3, 290);
        const std::string what = range(a, b);

        TAxis x(&owner, uniformInt(rng, 0, 1) ? TAxisRole::X : TAxisRole::Y);
        // The step is set before SetAutoStepping because SetStepSize turns auto stepping off. A
        // fixed step ranges from 1e-6 to 1e6 spans.
        x.SetStepSize(autoStep ? 0.2 : logUniform(rng, 1e-6, 1e6) * (b - a));
        x.SetAutoStepping(autoStep);
        x.SetDataLimits(a, b);
        x.SetMinMax();
        ASSERT_LE(x.Min(), a) << what;
        ASSERT_GE(x.Max(), b) << what;
        ASSERT_TRUE(x.CheckValid()) << what;

        // The drawing step may replace the stored one. DropDrawingStep at the end of the run
        // restores it.
        x.TakeDrawingStep(maxSteps);
        const double step = x.StepSize();
        ASSERT_GT(step, 0) << what;
        const std::vector<TAxisTick> ticks = x.Ticks(maxSteps);
        const double span = x.Max() - x.Min();
        // The lower bound allows a tick up to 0.01 step below Min plus rounding, and the count
        // limit is MaxSteps + 2.
        checkTicks(ticks, x.Min() - 0.01 * step - 1e-12 * span, x.Max() + 0.001 * span,
                   size_t(maxSteps) + 2, what);
        ASSERT_FALSE(ticks.empty()) << what;
        x.DropDrawingStep();
    }
}

TEST_F(AxisProperties, LogarithmicRangesContainTheDataAndTicksStayInside)
{
    for (int run = 0; run < 3000; ++run) {
        const double a = logUniform(rng, 1e-6, 1e6);
        // One run in ten has a == b, and the others reach a ratio of up to 1e8.
        const double b = a * (uniformInt(rng, 0, 9) == 0 ? 1.0 : logUniform(rng, 1.0001, 1e8));
        owner.minSteps = uniformInt(rng, 1, 115);
        const int maxSteps = 290;
        const std::string what = range(a, b);

        TAxis x(&owner, TAxisRole::Y);
        x.SetLogScale(true);
        // Values below 0 and above 9 are included on purpose. The axis reads them back as an
        // effective count.
        x.SetLogCycleDivisions(uniformInt(rng, -2, 12));
        x.SetAutoStepping(uniformInt(rng, 0, 1) == 1);
        x.SetDataLimits(a, b);
        x.SetMinMax();
        ASSERT_LE(x.Min(), a * (1 + 1e-12)) << what;
        ASSERT_GE(x.Max(), b * (1 - 1e-12)) << what;
        ASSERT_TRUE(x.CheckValid()) << what << " gives " << range(x.Min(), x.Max());

        x.TakeDrawingStep(maxSteps);
        const std::vector<TAxisTick> ticks = x.Ticks(maxSteps);
        const double span = x.Max() - x.Min();
        // Under the linear fallback the ticks follow the linear rule, so only positivity is asked
        // of them.
        const double first = x.LinearFallback() ? 0.0 : 0.999 * x.Min();
        checkTicks(ticks, first, x.Max() + 0.001 * span, size_t(maxSteps) + 2, what);
        if (!x.LinearFallback()) {
            ASSERT_FALSE(ticks.empty()) << what;
            ASSERT_TRUE(std::any_of(ticks.begin(), ticks.end(), [](const TAxisTick &t) { return t.Labelled; }))
                << what;
        }
        x.DropDrawingStep();
    }
}

TEST_F(AxisProperties, TimeRangesAndTicksLieOnTheirBoundaries)
{
    // TDateTime counts days, so one millisecond is 1/86400000 of a day and serves as the
    // tolerance.
    const double ms = 1.0 / 86400000;
    for (int run = 0; run < 3000; ++run) {
        const double a = std::uniform_real_distribution<double>(20000, 60000)(rng);
        // Spans run from one second to 200 years over day numbers 20000 to 60000.
        const double b = a + logUniform(rng, 1.0 / 86400, 200 * 365.0);
        const Dateticks type = Dateticks(uniformInt(rng, dt_second, dt_century));
        const std::string what = "type " + std::to_string(type) + " " + range(a, b);

        // Range rounding keeps the data (at the millisecond) and lands on boundaries.
        double lo = 0, hi = 0;
        ASSERT_TRUE(RoundTimeRange(type, a, b, lo, hi)) << what;
        ASSERT_LE(lo, a + ms) << what;
        ASSERT_GE(hi, b - ms) << what;
        ASSERT_LT(lo, hi) << what;
        // dt_halfhourly is left out of the boundary check here and for the ticks below.
        if (type != dt_halfhourly) {
            ASSERT_NEAR(FirstTimeTick(type, lo), lo, ms) << what;
        }

        // The choice of tick type at drawing time, then the tick sequence.
        owner.minSteps = uniformInt(rng, 1, 115);
        const int maxSteps = uniformInt(rng, 1, 40);
        TAxis x(&owner, TAxisRole::X);
        x.SetShowAsTime(true);
        x.SetMax(b);
        x.SetMin(a);
        // 500 is the plot length the tick type is chosen for, and each type tried may round the
        // range.
        x.ChooseDateTickType(maxSteps, 500);
        ASSERT_LE(x.Min(), a + ms) << what;
        ASSERT_GE(x.Max(), b - ms) << what;
        ASSERT_TRUE(x.CheckValid()) << what;
        if (x.DateTickType() != dt_custom) {
            // Apart from dt_custom, the chosen type never needs more steps than maxSteps to cross
            // the range.
            ASSERT_LE((x.Max() - x.Min()) / x.StepSize(), maxSteps * (1 + 1e-9)) << what;
        }
        const std::vector<TAxisTick> ticks = x.Ticks(maxSteps);
        const double span = x.Max() - x.Min();
        checkTicks(ticks, x.Min() - 0.01 * x.StepSize(), x.Max() + 0.001 * span, size_t(maxSteps) + 2,
                   what + " as " + std::to_string(x.DateTickType()));
        const Dateticks t = x.DateTickType();
        if (t != dt_halfhourly && t != dt_custom) {
            for (const TAxisTick &tick : ticks)
                ASSERT_NEAR(FirstTimeTick(t, tick.Value), tick.Value, ms)
                    << what << " as " << t << " tick off its boundary";
        }
    }
}
