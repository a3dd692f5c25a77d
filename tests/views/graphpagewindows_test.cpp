// Page windows of the graph printout for every unit, with the windows outside the data left out
// and no window beginning after the data; the page estimate and the progress kept in range.
#include "core/Routines.h"
#include "views/GraphPageWindows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds a TDateTime from calendar fields, with the time parts defaulting to zero, so at(2024, 3,
// 5) is midnight on 5 March.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// Renders a TDateTime as day.month.year hours:minutes:seconds.milliseconds, so windows are
// compared as readable text and millisecond offsets such as .001 show up in failures.
std::string text(TDateTime t)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(t, y, mo, d, h, mi, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d.%03d", d, mo, y, h, mi, s, ms);
    return buf;
}

// One row of the window table: the printed range from..to, the page length n in steps of unit, the
// extent of the data dataMin..dataMax, and the expected start/end texts in order.
struct WindowCase {
    const char *name;
    TDateTime from, to;
    int n;
    TPageUnit unit;
    TDateTime dataMin, dataMax;
    std::vector<std::pair<std::string, std::string>> expected;
};

} // namespace

TEST(GraphPageWindows, WindowsOfEveryUnit)
{
    // The expected texts show each unit's window shape. Hour, minute and day windows start at the
    // boundary plus 1 ms and end at its last second plus 1 ms. Month windows run from 00:01 on the
    // 1st to 23:59 on the last day. The first window begins at the start of the hour, minute, day
    // or month holding the range start, so 10:37 with 2-hour pages begins at 10:00.
    const std::vector<WindowCase> cases = {
        {"2 hours over 10:37..15:10", at(2024, 3, 5, 10, 37), at(2024, 3, 5, 15, 10), 2, puHours,
         at(2024, 3, 5, 10, 37), at(2024, 3, 5, 15, 10),
         {{"05.03.2024 10:00:00.001", "05.03.2024 11:59:59.001"},
          {"05.03.2024 12:00:00.001", "05.03.2024 13:59:59.001"},
          {"05.03.2024 14:00:00.001", "05.03.2024 15:59:59.001"}}},
        {"15 minutes from the whole minute", at(2024, 3, 5, 10, 7, 30), at(2024, 3, 5, 10, 50), 15, puMinutes, at(2024, 3, 5, 10, 7, 30),
         at(2024, 3, 5, 10, 50),
         {{"05.03.2024 10:07:00.001", "05.03.2024 10:21:59.001"},
          {"05.03.2024 10:22:00.001", "05.03.2024 10:36:59.001"},
          {"05.03.2024 10:37:00.001", "05.03.2024 10:51:59.001"}}},
        {"1 day across a month end", at(2024, 2, 28, 8), at(2024, 3, 1, 6), 1, puDays, at(2024, 2, 28, 8),
         at(2024, 3, 1, 6),
         {{"28.02.2024 00:00:00.001", "28.02.2024 23:59:59.001"},
          {"29.02.2024 00:00:00.001", "29.02.2024 23:59:59.001"},
          {"01.03.2024 00:00:00.001", "01.03.2024 23:59:59.001"}}},
        {"1 month from 17 March", at(2024, 3, 17, 9), at(2024, 5, 2), 1, puMonths, at(2024, 3, 17, 9),
         at(2024, 5, 2),
         {{"01.03.2024 00:01:00.000", "31.03.2024 23:59:00.000"},
          {"01.04.2024 00:01:00.000", "30.04.2024 23:59:00.000"},
          {"01.05.2024 00:01:00.000", "31.05.2024 23:59:00.000"}}},
        {"2 months across the year", at(2023, 11, 17), at(2024, 2, 10), 2, puMonths, at(2023, 11, 17),
         at(2024, 2, 10),
         {{"01.11.2023 00:01:00.000", "31.12.2023 23:59:00.000"},
          {"01.01.2024 00:01:00.000", "29.02.2024 23:59:00.000"}}},
        // The range reaches beyond the data: no window before or after it.
        {"range wider than the data", at(2024, 3, 5), at(2024, 3, 6), 2, puHours, at(2024, 3, 5, 10, 37),
         at(2024, 3, 5, 15, 10),
         {{"05.03.2024 10:00:00.001", "05.03.2024 11:59:59.001"},
          {"05.03.2024 12:00:00.001", "05.03.2024 13:59:59.001"},
          {"05.03.2024 14:00:00.001", "05.03.2024 15:59:59.001"}}},
        // Data ending just before a window boundary: the next window would be empty.
        {"data ends before the next window", at(2024, 3, 5, 10), at(2024, 3, 5, 18), 2, puHours,
         at(2024, 3, 5, 10), at(2024, 3, 5, 13, 59),
         {{"05.03.2024 10:00:00.001", "05.03.2024 11:59:59.001"},
          {"05.03.2024 12:00:00.001", "05.03.2024 13:59:59.001"}}},
        // The range ends exactly on a boundary: the window starting there is not printed.
        {"range ending on a boundary", at(2024, 3, 5, 10), at(2024, 3, 5, 12), 1, puHours, at(2024, 3, 5, 9),
         at(2024, 3, 5, 23),
         {{"05.03.2024 10:00:00.001", "05.03.2024 10:59:59.001"},
          {"05.03.2024 11:00:00.001", "05.03.2024 11:59:59.001"}}},
        {"data outside the range", at(2024, 3, 5, 10), at(2024, 3, 5, 12), 1, puHours, at(2024, 3, 6),
         at(2024, 3, 7), {}},
        {"no page length", at(2024, 3, 5, 10), at(2024, 3, 5, 12), 0, puHours, at(2024, 3, 5), at(2024, 3, 6), {}},
    };
    // Each window is turned into a pair of texts so a mismatch prints times, and the case name
    // tells the failing row apart.
    for (const WindowCase &c : cases) {
        const std::vector<TPageWindow> got = PageWindows(c.from, c.to, c.n, c.unit, c.dataMin, c.dataMax);
        std::vector<std::pair<std::string, std::string>> seen;
        for (const TPageWindow &w : got)
            seen.emplace_back(text(w.start), text(w.end));
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(GraphPageWindows, EstimateAtLeastOneAndProgressWithinRange)
{
    // TDateTime differences are in days, so 10:37 to 15:10 is 273 minutes, about 0.19 days or 4.55
    // hours.
    const double span = at(2024, 3, 5, 15, 10) - at(2024, 3, 5, 10, 37);
    // The expected counts trace as follows. 4.55 h over 30-minute pages gives 9.1 + 1, rounded to
    // 10. 40 days over 1-day pages gives 41. Per channel with 3 analog channels, the 3 pages
    // become 9. With n = 0 the result is one page, or one per channel, and never below 1.
    const struct {
        double d;
        int n;
        TPageUnit unit;
        bool perChannel;
        int analog;
        int expected;
    } estimates[] = {
        {span, 2, puHours, false, 3, 3},        // round(4.55 h / 2 h + 1)
        {span, 2, puHours, true, 3, 9},
        {span, 30, puMinutes, false, 0, 10},
        {40.0, 1, puDays, false, 0, 41},
        {75.0, 1, puMonths, false, 0, 4},
        {span, 0, puDays, false, 5, 1},         // without paging one page
        {span, 0, puDays, true, 5, 5},          // or one per channel
        {span, 0, puDays, true, 0, 1},          // never 0 ...
        {-3.0, 1, puDays, false, 0, 1},         // ... nor negative
        {0.0, 1, puMonths, false, 0, 1},
    };
    // The unit is cast to int so it streams as a number in the failure message.
    for (const auto &e : estimates)
        EXPECT_EQ(PageEstimate(e.d, e.n, e.unit, e.perChannel, e.analog), e.expected)
            << e.d << " " << e.n << " " << int(e.unit);

    // Progress is k pages as a rounded percentage of the estimate, so 1 of 3 gives 33 and 2 of 3
    // gives 67. A k past the estimate stays at 100, while a zero estimate or a negative k gives 0.
    const struct {
        int k, estimate, expected;
    } progress[] = {{0, 3, 0}, {1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {7, 3, 100}, {1, 0, 0}, {-1, 4, 0}};
    for (const auto &p : progress)
        EXPECT_EQ(PageProgress(p.k, p.estimate), p.expected) << p.k << "/" << p.estimate;
}
