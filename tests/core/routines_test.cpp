/*
 * Tests the program's small routines: a wrapping 32-bit tick counter and delays, fixed-point
 * number text, tolerant integer parsing, dates held as day counts, hex and BCD bytes, single
 * floats in bytes, and text and file-name helpers. The tick tests set the counter through
 * TestClock::instance() and read it back through TicksSince and DelayMs. The system-clock test
 * passes nullptr to SetCurrentClock, so its delay spends real time.
 */
#include "core/Routines.h"
#include "tests/core/QStringPrint.h"
#include "core/TypedDateTime.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestClock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Converts to std::string so that EXPECT_EQ compares with a plain string literal and prints both
// sides readably.
std::string s(const QString &q)
{
    return q.toStdString();
}

} // namespace

TEST(Ticks, SinceSurvivesWrapOfTheCounter)
{
    TestClock &clock = TestClock::instance().setTick(256);
    // The counter counts modulo 2^32: the start value is 256 ticks short of the wrap, and the
    // counter is now at 256, so 256 + 256 = 512 ticks have passed.
    EXPECT_EQ(TicksSince(0xFFFFFFFFu - 255u), 512u);
    clock.setTick(1000);
    EXPECT_EQ(TicksSince(400), 600u);
    EXPECT_EQ(TicksSince(1000), 0u);
}

TEST(Ticks, DelayEndsWithTheTestClockAndProcessesEvents)
{
    // The clock is 256 ticks short of the wrap, so the 5000 ms wait below crosses it. The delay
    // therefore has to count elapsed ticks rather than compare raw counter values.
    TestClock &clock = TestClock::instance().setTick(0xFFFFFF00u);   // wraps during the wait
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    // Even a zero delay runs pending events, so the zero-timeout single shot has fired by the time
    // it returns.
    DelayMs(0);
    EXPECT_TRUE(fired) << "events are processed also for a zero delay";
    const uint32_t before = clock.tickMs();
    DelayMs(5000);
    EXPECT_GE(TicksSince(before), 5000u);
}

TEST(Ticks, DelayWaitsRealTimeWithSystemClock)
{
    SetCurrentClock(nullptr);   // the system clock, not the tests' own
    QElapsedTimer t;
    t.start();
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    DelayMs(40);
    // The lower bound of 39 allows a millisecond of rounding in the elapsed timer. The upper bound
    // only catches a delay that hangs.
    EXPECT_GE(t.elapsed(), 39);
    EXPECT_LT(t.elapsed(), 2000);
    // The 10 ms timer fires inside the 40 ms wait, so the real-time delay also processes events
    // while it waits.
    EXPECT_TRUE(fired);
}

TEST(Format, IntToStr2)
{
    EXPECT_EQ(s(IntToStr2(0)), "00");
    EXPECT_EQ(s(IntToStr2(7)), "07");
    EXPECT_EQ(s(IntToStr2(42)), "42");
    // Pads only up to two digits and never cuts, so 255 stays three digits.
    EXPECT_EQ(s(IntToStr2(255)), "255");
}

struct FloatCase { int width, decimals; double value; const char *expected; };

class FloatToStrWDTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToStrWDTest, FixedPointWithPoint)
{
    const FloatCase &c = GetParam();
    EXPECT_EQ(s(FloatToStrWD(c.width, c.decimals, c.value)), c.expected);
}

// The width pads on the left with spaces. For example, 0.96 at one decimal rounds to "1.0", which
// is three characters, so width 6 adds three spaces. A negative decimal count gives no fraction,
// as 7.4 with -3 gives "7".
INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrWDTest, ::testing::Values(
    FloatCase{4, 0, 2024, "2024"},
    FloatCase{8, 2, -1.5, "   -1.50"},
    FloatCase{10, 2, 3.14159, "      3.14"},
    FloatCase{2, 3, 12345.6789, "12345.679"},      // longer than the width: not cut
    FloatCase{0, 0, 2.5e9, "2500000000"},          // no group separators
    FloatCase{6, 1, 0.96, "   1.0"},
    FloatCase{1, -3, 7.4, "7"},
    // A value shown as zero carries no minus sign.
    FloatCase{10, 1, -0.04, "       0.0"},
    FloatCase{4, 2, -0.0, "0.00"},
    FloatCase{0, 0, -0.4, "0"},
    FloatCase{0, 1, -0.05, "-0.1"},
    FloatCase{0, 2, -1e-300, "0.00"}));

TEST(Format, FloatToStrWDIgnoresCommaLocale)
{
    // The Qt default locale and the C numeric locale are both process-wide, so both are saved here
    // and restored at the end. Otherwise later tests would format with a comma.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    // Locale names differ between systems, so the loop tries each in turn. setlocale returns null
    // and leaves the locale unchanged for an unknown name; if none exists, the checks run in the
    // old locale.
    for (const char *name : {"cs_CZ.UTF-8", "de_DE.UTF-8", "cs_CZ.utf8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    EXPECT_EQ(s(FloatToStrWD(10, 2, 3.14159)), "      3.14");
    EXPECT_EQ(s(FloatToStrWD(0, 1, -12345.67)), "-12345.7");
    std::setlocale(LC_NUMERIC, oldC.c_str());
    QLocale::setDefault(saved);
}

TEST(Format, FloatToStrZeroPad)
{
    // Zeros fill on the left up to the width, so 0 becomes eight zeros.
    EXPECT_EQ(s(FloatToStrZeroPad(8, 0, 1234)), "00001234");
    EXPECT_EQ(s(FloatToStrZeroPad(8, 0, 99999999)), "99999999");
    EXPECT_EQ(s(FloatToStrZeroPad(8, 0, 0)), "00000000");
}

struct IntCase { const char *text; int32_t expected; };

class StrToIntValTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValTest, Tolerant)
{
    EXPECT_EQ(StrToIntVal(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Leading spaces are skipped, but a tab gives 0. Reading stops at the first character that does
// not fit, so "4 2" gives 4 and "12ab" gives 12. "$", "0x" and "X" start a hex number, so "$1G"
// gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntValTest, ::testing::Values(
    IntCase{"", 0}, IntCase{"  42", 42}, IntCase{"-15", -15}, IntCase{"+8", 8},
    IntCase{"12ab", 12}, IntCase{"-7x", 7}, IntCase{"COM3", 0}, IntCase{"4 2", 4},
    IntCase{"$1F", 31}, IntCase{"0x1f", 31}, IntCase{"X10", 16}, IntCase{"-$10", -16},
    IntCase{"x", 0}, IntCase{"-", 0}, IntCase{"\t5", 0}, IntCase{"42 ", 42},
    IntCase{"$1G", 1}));

TEST(StrToIntValOverflow, EndsWithoutFault)
{
    // The results of these overflowing inputs are not checked. The only requirement is that
    // parsing ends without undefined behaviour.
    StrToIntVal(QStringLiteral("-999999999999999999999"));   // checked by the sanitizers
    StrToIntVal(QStringLiteral("$FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(StrToIntVal(QStringLiteral("-2147483648")), INT32_MIN);
    // Hex is read as a 32-bit pattern, so eight F digits give -1.
    EXPECT_EQ(StrToIntVal(QStringLiteral("$FFFFFFFF")), -1);
}

TEST(Dates, SafeEncode)
{
    // Any invalid date falls back to 1980-01-01: 2023 has no 29 February, and year 0, year 10000
    // and month 13 are all rejected.
    EXPECT_EQ(SafeEncodeDate(2023, 2, 29), EncodeDateTime(1980, 1, 1));
    EXPECT_EQ(SafeEncodeDate(2024, 2, 29), EncodeDateTime(2024, 2, 29));
    EXPECT_EQ(SafeEncodeDate(0, 1, 1), EncodeDateTime(1980, 1, 1));
    EXPECT_EQ(SafeEncodeDate(10000, 1, 1), EncodeDateTime(1980, 1, 1));
    EXPECT_EQ(SafeEncodeDate(2000, 13, 1), EncodeDateTime(1980, 1, 1));
    // Day 0 is 1899-12-30, which puts 1900-01-01 two days later.
    EXPECT_EQ(SafeEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(SafeEncodeDate(1900, 1, 1), 2.0);
    // An invalid time of day gives 0.0; a valid one is a fraction of a day, so 06:00 is 6/24 =
    // 0.25.
    EXPECT_EQ(SafeEncodeTime(24, 0, 0, 0), 0.0);
    EXPECT_EQ(SafeEncodeTime(12, 60, 0, 0), 0.0);
    EXPECT_EQ(SafeEncodeTime(1, 2, 3, 1000), 0.0);
    EXPECT_EQ(SafeEncodeTime(-1, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(SafeEncodeTime(6, 0, 0, 0), 0.25);
}

TEST(Dates, EncodeDecodeExactAtTheMillisecond)
{
    struct C { int y, mo, d, h, mi, sec, ms; };
    // The cases cover a date before day 0 and the first and last dates that can be encoded.
    for (const C &c : {C{2024, 2, 29, 23, 59, 59, 999}, C{1980, 1, 1, 0, 0, 0, 1}, C{2099, 12, 31, 12, 0, 0, 500},
                       C{1899, 12, 29, 6, 0, 0, 0}, C{1, 1, 1, 0, 0, 0, 0}, C{9999, 12, 31, 23, 59, 59, 999}}) {
        const TDateTime v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.sec, c.ms);
        int y, mo, d, h, mi, sec, ms;
        DecodeDateTime(v, y, mo, d, h, mi, sec, ms);
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, sec, ms}),
                  (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.sec, c.ms}));
        const QDateTime q = DateTimeToQt(v);
        EXPECT_EQ(q.date(), QDate(c.y, c.mo, c.d));
        EXPECT_EQ(q.time(), QTime(c.h, c.mi, c.sec, c.ms));
        EXPECT_EQ(DateTimeFromQt(q), v);
    }
    // Before day 0 the time fraction adds to the magnitude: the day is -1 and 06:00 is 0.25 of a
    // day, which gives -1.25 rather than -0.75.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
    // A value a hair below midnight rounds to the next day, not to 23:59:59.1000.
    int y, mo, d, h, mi, sec, ms;
    // 1e-10 of a day is about 0.0000086 ms. Rounded to the millisecond, that is 00:00:00.000 on
    // the next day.
    DecodeDateTime(EncodeDateTime(2024, 3, 1) - 1e-10, y, mo, d, h, mi, sec, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, sec, ms}), (std::vector<int>{2024, 3, 1, 0, 0, 0, 0}));
    // NaN decodes as day 0, which falls in 1899.
    DecodeDateTime(std::nan(""), y, mo, d, h, mi, sec, ms);   // no crash: day 0
    EXPECT_EQ(y, 1899);
}

// Units keep wall-clock time without summer time: an hour that the local zone skips or repeats
// is shown, read and counted as it stands.
TEST(Dates, WallClockTimesInTheHoursTheClocksChange)
{
    // The cases fall on the nights when Prague's clocks were changed.
    const ScopedLocalZone prague("Europe/Prague");
    const struct {
        int y, mo, d, h, mi, sec, ms;
        const char *text;
    } cases[] = {
        {2017, 3, 26, 2, 7, 58, 0, "26.03.2017 02:07:58"},     // skipped hour
        {2024, 3, 31, 2, 0, 0, 0, "31.03.2024 02:00:00"},
        {2024, 3, 31, 2, 59, 59, 999, "31.03.2024 02:59:59"},
        {2017, 10, 29, 2, 30, 0, 0, "29.10.2017 02:30:00"},    // repeated hour
        {2017, 7, 1, 12, 0, 0, 0, "01.07.2017 12:00:00"},
    };
    for (const auto &c : cases) {
        const TDateTime v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.sec, c.ms);
        const QDateTime q = DateTimeToQt(v);
        ASSERT_TRUE(q.isValid()) << c.text;
        EXPECT_EQ(q.date(), QDate(c.y, c.mo, c.d)) << c.text;
        EXPECT_EQ(q.time(), QTime(c.h, c.mi, c.sec, c.ms)) << c.text;
        EXPECT_EQ(DateTimeFromQt(q), v) << c.text;
        // The text drops the milliseconds, as the 02:59:59.999 case shows.
        EXPECT_EQ(s(TypedDateTimeText(q)), c.text);
        // An hour on is 3600 s, whatever the zone does that night.
        EXPECT_EQ(q.secsTo(DateTimeToQt(v + 1.0 / 24)), 3600) << c.text;
        // Typed back over another value, the same moment.
        const auto read = ReadTypedDateTime(QString::fromLatin1(c.text), TypedDateTimeFormat(),
                                            DateTimeToQt(EncodeDateTime(2000, 1, 1)));
        ASSERT_TRUE(read.has_value()) << c.text;
        // The text carries no milliseconds, so the value read back is compared with the moment
        // encoded without them.
        EXPECT_EQ(DateTimeFromQt(*read), EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.sec)) << c.text;
    }
}

TEST(Dates, FormatDMYAndHM)
{
    // The year is printed as given, padded to two digits, so 7 becomes "07" and 2099 stays four
    // digits.
    EXPECT_EQ(s(FormatDateDMY(1, 2, 99)), "01.02.99");
    EXPECT_EQ(s(FormatDateDMY(1, 2, 2099)), "01.02.2099");
    EXPECT_EQ(s(FormatDateDMY(5, 3, 7)), "05.03.07");
    EXPECT_EQ(s(FormatTimeHM(9, 5)), "09:05");
    // Seconds are dropped rather than rounded: 09:05:59.900 shows as 09:05.
    EXPECT_EQ(s(FormatDateTimeDMYHM(EncodeDateTime(2007, 3, 5, 9, 5, 59, 900))), "05.03.2007 09:05");
}

TEST(Hex, ByteToHex2AndBack)
{
    for (int b = 0; b < 256; ++b) {
        const QString h = ByteToHex2(uint8_t(b));
        // The reference text is the byte as two upper-case hex digits with a leading zero.
        ASSERT_EQ(h, QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
        ASSERT_TRUE(IsHex2(h));
        ASSERT_EQ(Hex2ToByte(h), b);
    }
}

TEST(Hex, LenientReadStrictTest)
{
    struct C { const char *text; int value; bool isHex; };
    // Reading is lenient: each of the first two characters is a nibble, a non-hex character counts
    // as 0, and a lone "A" is the high nibble 0xA0. IsHex2 accepts only upper-case hex in the
    // first two characters, so "ff" is rejected while "0AZZ" passes.
    for (const C &c : {C{"ff", 255, false}, C{"3g", 0x30, false}, C{"g3", 0x03, false}, C{"A", 0xA0, false},
                       C{"", 0, false}, C{"0AZZ", 0x0A, true}, C{"aF", 0xAF, false}, C{"F", 0xF0, false}}) {
        EXPECT_EQ(Hex2ToByte(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(IsHex2(QString::fromLatin1(c.text)), c.isHex) << c.text;
    }
}

TEST(Bcd, BothWays)
{
    EXPECT_EQ(BcdToByte(0x59), 59);
    // The nibbles are not checked as decimal digits: 0x1A gives 1 * 10 + 10 = 20.
    EXPECT_EQ(BcdToByte(0x1A), 20);
    EXPECT_EQ(BcdToByte(0x00), 0);
    for (int v = 0; v < 100; ++v)
        ASSERT_EQ(BcdToByte(ByteToBcd(uint8_t(v))), v);
    EXPECT_EQ(ByteToBcd(59), 0x59);
}

TEST(Single, BytesLittleEndian)
{
    uint8_t b[4];
    SingleToBytesLE(b, 1.0);
    // IEEE 754 single 1.0 is 0x3F800000, written lowest byte first.
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));
    SingleToBytesLE(b, -99999999.0);   // missing-value marker survives the round trip
    float f = 0;
    EXPECT_EQ(BytesToSingle(b, f), 0);
    // In single precision, -99999999 rounds to -100000000, so the check is a bound rather than
    // equality.
    EXPECT_LE(f, -99999998.0f);
}

TEST(Single, NotANumberPatternsBecomeFixedValue)
{
    struct C { uint8_t b[4]; float value; uint16_t result; };
    const C cases[] = {
        {{0x00, 0x00, 0xC0, 0x7F}, -1.0E10f, 0xFFFF},   // NaN
        {{0x00, 0x00, 0x80, 0x7F}, -1.0E10f, 0xFFFF},   // +inf
        {{0x00, 0x00, 0x80, 0xFF}, -1.0E10f, 0xFFFF},   // -inf
        {{0x00, 0x00, 0x80, 0xBF}, -1.0f, 0},
        {{0x00, 0x00, 0x00, 0x80}, -0.0f, 0},           // negative zero passes
        {{0x01, 0x00, 0x00, 0x00}, 1.4e-45f, 0},        // denormal passes
        {{0xFF, 0xFF, 0x7F, 0x7F}, 3.4028235e38f, 0},   // largest finite
    };
    for (const C &c : cases) {
        // The starting value of 123 shows that each case overwrites f.
        float f = 123;
        EXPECT_EQ(BytesToSingle(c.b, f), c.result);
        EXPECT_EQ(f, c.value);
        // signbit tells -0.0 from 0.0, which equality alone does not.
        EXPECT_EQ(std::signbit(f), std::signbit(c.value));
    }
}

TEST(Text, TrimAndPad)
{
    // Tabs, spaces, CR and LF are trimmed, but the no-break space U+00A0 is kept.
    EXPECT_EQ(s(TrimStr(QStringLiteral("\t 12 \r\n"))), "12");
    EXPECT_EQ(s(TrimStr(QStringLiteral("   "))), "");
    EXPECT_EQ(s(TrimStr(QString::fromUtf8("\xC2\xA0x"))), "\xC2\xA0x");   // no-break space is kept
    // The text is trimmed before padding, and the side letter works in either case: L pads on the
    // left, R on the right. Longer text is not cut, and the result never exceeds 255 characters.
    EXPECT_EQ(s(PadStr(QStringLiteral(" 12 "), 5, QLatin1Char('l'), QLatin1Char('0'))), "00012");
    EXPECT_EQ(s(PadStr(QStringLiteral("12"), 4, QLatin1Char('R'), QLatin1Char('*'))), "12**");
    EXPECT_EQ(s(PadStr(QStringLiteral(" abc"), 0, QLatin1Char('L'), QLatin1Char('0'))), "abc");
    EXPECT_EQ(s(PadStr(QStringLiteral("abcdef"), 3, QLatin1Char('L'), QLatin1Char('0'))), "abcdef");
    EXPECT_EQ(PadStr(QString(), 100000, QLatin1Char('L'), QLatin1Char('0')).size(), 255);
}

TEST(Text, UpperContainsAndFileNames)
{
    // Only ASCII letters are raised to upper case; č, ř and the umlauts are left as they are.
    EXPECT_EQ(UpperShortStr(QString::fromUtf8("abz čř ÄÖ/x")), QString::fromUtf8("ABZ čř ÄÖ/X"));
    // The third argument true requires every listed character and false requires any one. An empty
    // list passes in both modes, and empty text contains nothing.
    EXPECT_TRUE(StrContainsChars(QStringLiteral("abc"), QString(), true));
    EXPECT_TRUE(StrContainsChars(QStringLiteral("abc"), QString(), false));
    EXPECT_FALSE(StrContainsChars(QStringLiteral("abc"), QStringLiteral("az"), true));
    EXPECT_TRUE(StrContainsChars(QStringLiteral("abc"), QStringLiteral("az"), false));
    EXPECT_TRUE(StrContainsChars(QStringLiteral("abc"), QStringLiteral("ca"), true));
    EXPECT_FALSE(StrContainsChars(QString(), QStringLiteral("a"), false));

    // An empty name passes; names of up to 255 characters are accepted, and any of the characters
    // checked below rejects a name.
    EXPECT_TRUE(IsValidFileName(QString()));
    EXPECT_TRUE(IsValidFileName(QString::fromUtf8("Měření 2024.kxr")));
    EXPECT_TRUE(IsValidFileName(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(IsValidFileName(QString(256, QLatin1Char('a'))));
    for (QChar bad : QStringLiteral("\"*/:<>?\\|"))
        EXPECT_FALSE(IsValidFileName(QStringLiteral("a") + bad + QStringLiteral("b"))) << bad.toLatin1();
}
