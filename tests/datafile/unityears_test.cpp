// The years a unit gives back: the clock's and the time stamps' two-digit year rules and the range
// of dates that may be sent to a unit.
#include "datafile/UnitYears.h"
#include "core/Routines.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each byte is a BCD year. ClockYear reads it directly, while StampYear takes the binary value
// BcdToByte gives. The two rules differ only for 0x60 to 0x90: there the clock gives 19xx and the
// stamp gives 20xx, so 0x77 reads as 1977 on the clock and 2077 in a stamp.
TEST(UnitYears, TheTwoRulesOfTwoDigitYears)
{
    const struct {
        uint8_t byte;
        int clock, stamp;
    } cases[] = {{0x00, 2000, 2000}, {0x30, 2030, 2030}, {0x59, 2059, 2059}, {0x60, 1960, 2060},
                 {0x77, 1977, 2077}, {0x90, 1990, 2090}, {0x91, 1991, 1991}, {0x99, 1999, 1999}};
    for (const auto &c : cases) {
        EXPECT_EQ(ClockYear(c.byte), c.clock) << int(c.byte);
        EXPECT_EQ(StampYear(BcdToByte(c.byte)), c.stamp) << int(c.byte);
    }
}

// Only 1991 to 2059 are kept, the years where both rules above agree. The sweep from 1752 to 9999
// ties UnitKeepsYear to UnitFirstYear and UnitLastYear with no gap.
TEST(UnitYears, OnlyYearsBothRulesGiveBack)
{
    const struct {
        int year;
        bool kept;
    } cases[] = {{1752, false}, {1899, false}, {1960, false}, {1990, false}, {1991, true}, {1999, true},
                 {2000, true},  {2030, true},  {2059, true},  {2060, false}, {2077, false}, {2090, false},
                 {2091, false}, {9999, false}};
    for (const auto &c : cases)
        EXPECT_EQ(UnitKeepsYear(c.year), c.kept) << c.year;
    // The range the messages quote is exactly the set of years kept.
    for (int year = 1752; year <= 9999; ++year)
        ASSERT_EQ(UnitKeepsYear(year), year >= UnitFirstYear && year <= UnitLastYear) << year;
    EXPECT_EQ(UnitFirstDate(), QDate(1991, 1, 1));
    EXPECT_EQ(UnitLastDate(), QDate(2059, 12, 31));
    EXPECT_TRUE(UnitKeepsDate(QDate(2059, 12, 31)));
    EXPECT_FALSE(UnitKeepsDate(QDate(1990, 12, 31)));
    // An invalid QDate is refused rather than treated as a year.
    EXPECT_FALSE(UnitKeepsDate(QDate()));
}

TEST(UnitYears, ClockBytesOnlyForAYearKept)
{
    // The six bytes run from seconds up to the year, each in BCD, so 2030-01-02 03:04:05 becomes
    // 05 04 03 02 01 30.
    const auto bytes = UnitClockBytes(EncodeDateTime(2030, 1, 2, 3, 4, 5));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::array<uint8_t, 6>{0x05, 0x04, 0x03, 0x02, 0x01, 0x30}));
    EXPECT_EQ(ClockYear((*bytes)[5]), 2030);
    // Years outside the kept range give no bytes at all, including 1990 and 2060, which each rule
    // alone can encode.
    for (int year : {1899, 1990, 2060, 2077})
        EXPECT_FALSE(UnitClockBytes(EncodeDateTime(year, 1, 1, 0, 0, 0)).has_value()) << year;
}

TEST(UnitYears, TheRefusalNamesTheFieldAndTheRange)
{
    // The message quotes the refused text as typed, names the field and gives both ends of the
    // range in the format passed in.
    EXPECT_EQ(UnitDateRefusal(QStringLiteral("Datum"), QStringLiteral("1.1.2077"), QStringLiteral("dd.MM.yyyy")),
              QStringLiteral("Hodnotu '1.1.2077' nelze použít: pole „Datum“ přijímá datum od 01.01.1991 do 31.12.2059."));
}

} // namespace
