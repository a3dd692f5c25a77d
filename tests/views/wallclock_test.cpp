// The graph print's period is shown in the hours a local time zone skips or repeats.
#include "views/SetPrintGraph.h"
#include "core/Routines.h"
#include "tests/support/LocalZone.h"

#include <gtest/gtest.h>

TEST(WallClockViews, ThePrintPeriodInTheHoursTheClocksChange)
{
    const ScopedLocalZone prague("Europe/Prague");
    EXPECT_EQ(TfSetPrintGraph::FormatDateTime(EncodeDateTime(2017, 3, 26, 2, 7, 58)), QStringLiteral("26.03.2017 02:07:58"));
    EXPECT_EQ(TfSetPrintGraph::FormatDateTime(EncodeDateTime(2017, 10, 29, 2, 30)), QStringLiteral("29.10.2017 02:30:00"));
}
