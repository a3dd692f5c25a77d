/*
 * Checks how numbers typed into fields are read, how stored values are shown so that they read
 * back unchanged, and how a field decides whether a single-precision float would store a typed
 * value as typed. Reading yields a value or nothing. Showing uses the default locale's separator
 * and switches to an E form for very large or small values. The take functions add a range check
 * and a Czech refusal naming the field and its range. The fixture sets Czech as the default locale
 * before each test and restores the system's after, and tests that switch the locale rely on that
 * reset.
 */
#include "core/TypedNumber.h"

#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The Czech default makes the comma the shown decimal separator, which expected texts such as 12,5
// depend on. TearDown restores the system locale even when a test changed the default itself.
class TypedNumber : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Czech)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(TypedNumber, DecimalsReadAsTyped)
{
    struct Case { const char *typed; bool ok; double value; };
    // Both a dot and a comma are read as the decimal point. A second separator or a grouping mark
    // is refused, as are inf, nan, hex and a value beyond double's range such as 1e999.
    const Case cases[] = {
        {"12.5", true, 12.5}, {"12,5", true, 12.5}, {" -0,25 ", true, -0.25}, {"12.", true, 12},
        {"1e40", true, 1e40}, {"1,5E-3", true, 0.0015}, {"+3", true, 3}, {"0.00001", true, 0.00001},
        {"", false, 0}, {"abc", false, 0}, {"1,000.5", false, 0}, {"1 000", false, 0}, {"12,5,1", false, 0},
        {"inf", false, 0}, {"nan", false, 0}, {"1e999", false, 0}, {"0x10", false, 0}, {"١٢", false, 0},
    };
    for (const Case &c : cases) {
        const std::optional<double> v = ReadTypedDecimal(QString::fromUtf8(c.typed));
        EXPECT_EQ(v.has_value(), c.ok) << c.typed;
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.typed;
        }
    }
}

TEST_F(TypedNumber, WholeNumbersAreDigitsOnly)
{
    struct Case { const char *typed; bool ok; qint64 value; };
    // Whole numbers take a sign and leading zeros but no separator, exponent or fraction, not even
    // 2.0. A value beyond qint64, such as twenty nines, is refused rather than cut.
    const Case cases[] = {
        {"99", true, 99}, {" 11 ", true, 11}, {"-1", true, -1}, {"+7", true, 7}, {"007", true, 7},
        {"2,5", false, 0}, {"1,5", false, 0}, {"2.0", false, 0}, {"1e3", false, 0}, {"", false, 0},
        {"-", false, 0}, {"99:99", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case &c : cases) {
        const std::optional<qint64> v = ReadTypedWhole(QString::fromUtf8(c.typed));
        EXPECT_EQ(v.has_value(), c.ok) << c.typed;
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.typed;
        }
    }
}

// Numbers read as the program's language shows them: its decimal separator, its digits and its
// minus sign; a digit of another script is refused.
TEST_F(TypedNumber, NumbersInTheLanguagesOwnForm)
{
    struct Case { QLocale locale; const char *typed; bool ok; double value; };
    // U+066B is the Arabic decimal separator, and U+061C and U+200E are direction marks that come
    // with the minus sign. Persian digits are refused under Egyptian Arabic, and Arabic digits
    // under Czech.
    const Case cases[] = {
        {QLocale(QLocale::Arabic, QLocale::Egypt), "-12\u066b5", true, -12.5},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u0661\u0662\u066b\u0665", true, 12.5},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u061c-\u0663", true, -3},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "12,5", true, 12.5},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u06F1\u06F2", false, 0},
        {QLocale(QLocale::Persian), "\u06F1\u06F2\u066b\u06F5", true, 12.5},
        {QLocale(QLocale::Persian), "\u200e\u2212\u06F3", true, -3},
        {QLocale(QLocale::Swedish), "\u22125", true, -5},
        {QLocale(QLocale::Czech), "\u0661\u0662", false, 0},
        {QLocale(QLocale::Czech), "12\u066b5", false, 0},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        const QString typed = QString::fromUtf8(c.typed);
        const std::optional<double> v = ReadTypedDecimal(typed);
        EXPECT_EQ(v.has_value(), c.ok) << c.locale.name().toStdString() << " " << typed.toStdString();
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << typed.toStdString();
        }
        // Only cases with a whole value are also put to ReadTypedWhole. Refused cases carry value
        // 0, so they are checked there too and must be refused as well.
        if (c.value == std::floor(c.value)) {
            EXPECT_EQ(ReadTypedWhole(typed).has_value(), c.ok) << typed.toStdString();
        }
    }
}

TEST_F(TypedNumber, ShownTextReadsBackToTheStoredValue)
{
    struct Case { double value; const char *czech; };
    const Case cases[] = {
        {12.5, "12,5"}, {0.00001, "0,00001"}, {1.0 / 3, "0,3333333333333333"}, {0, "0"}, {-17000, "-17000"},
        {1e40, "1,0E+40"}, {1e-9, "1,0E-9"}, {99999999999, "99999999999"}, {-1e-7, "-1,0E-7"},
        {2.5e-7, "2,5E-7"}, {1e30, "1,0E+30"}, {-1.25e100, "-1,25E+100"}, {0.0000021, "0,0000021"},
    };
    // Each shown text must read back to exactly the stored double. 1/3 shows 16 digits, while very
    // large or very small values switch to the E form with at least one digit after the comma, as
    // 1,0E+40.
    for (const Case &c : cases) {
        const QString t = TypedDecimalText(c.value);
        EXPECT_EQ(t, QString::fromUtf8(c.czech));
        EXPECT_EQ(ReadTypedDecimal(t).value_or(-1), c.value) << c.czech;
    }
    // Under the C locale the point is the separator; the fixture's TearDown resets the default
    // afterwards.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TypedDecimalText(21.5), QStringLiteral("21.5"));
}

TEST_F(TypedNumber, FloatsShowTheirShortestDigits)
{
    // The text must read back, narrowed to float, as the same float and fit in 13 characters. It
    // therefore holds the float's shortest digits rather than the digits of its double value.
    for (float f : {0.8f, 0.1f, 12.5f, 1.0f / 3, 1e-7f, 3.4e38f, -1014.25f, 16777217.0f}) {
        const QString t = TypedFloatText(f);
        EXPECT_EQ(float(ReadTypedDecimal(t).value_or(-1)), f) << t.toStdString();
        EXPECT_LE(t.size(), 13) << t.toStdString();
    }
    EXPECT_EQ(TypedFloatText(0.8f), QStringLiteral("0,8"));
}

// A whole float in plain digits shows every digit it holds: it reads as the number the unit holds,
// and a typed number the float would not hold as such is not kept.
TEST_F(TypedNumber, WholeFloatsShowEveryDigit)
{
    struct Case { float value; const char *shown; };
    // 99999999999 as a float holds 99999997952, and the text shows that held value; 1e20 goes to
    // the E form instead.
    const Case cases[] = {{42634088.0f, "42634088"}, {99999999999.0f, "99999997952"}, {16777216.0f, "16777216"},
                          {-42634220.0f, "-42634220"}, {1e20f, "1,0E+20"}, {123456.0f, "123456"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TypedFloatText(c.value), QString::fromUtf8(c.shown));
        // FloatAsTyped is compared only below 1e15, the point from which NeedsExponentForm is
        // expected to ask for the E form.
        if (std::fabs(c.value) < 1e15) {
            EXPECT_EQ(FloatAsTyped(c.value), double(c.value)) << c.shown;
        }
        EXPECT_TRUE(FloatKeepsValue(ReadTypedDecimal(QString::fromUtf8(c.shown)).value_or(0))) << c.shown;
    }
    // A round number the float holds as its shortest digits is kept too, and reads as that float.
    struct Typed { const char *text; bool kept; };
    // 42634090 is kept because the float it gives, 42634088, has those as its shortest digits.
    // 42634089, 16777217 and 99999999999 are not kept, because the float they round to shows other
    // digits.
    const Typed typed[] = {{"42634090", true}, {"42634090,0", true}, {"42634088", true}, {"8800000000000", true},
                           {"42634089", false}, {"16777217", false}, {"99999999999", false}};
    for (const Typed &t : typed) {
        const double v = ReadTypedDecimal(QString::fromUtf8(t.text)).value_or(0);
        EXPECT_EQ(FloatKeepsValue(v), t.kept) << t.text;
        if (t.kept) {
            // A kept value, shown again from its float, must read back as that same float.
            EXPECT_EQ(float(v), float(ReadTypedDecimal(TypedFloatText(float(v))).value_or(0))) << t.text;
        }
    }
    // With the third argument, two texts count as the same when they give the same float. Without
    // it, 42634090,0 and 42634088 differ, and 42634096 is another float even with it, since floats
    // here are 4 apart.
    EXPECT_TRUE(SameTypedNumber(QStringLiteral("42634090,0"), QStringLiteral("42634088"), true));
    EXPECT_FALSE(SameTypedNumber(QStringLiteral("42634090,0"), QStringLiteral("42634088")));
    EXPECT_FALSE(SameTypedNumber(QStringLiteral("42634096"), QStringLiteral("42634088"), true));
}

// Fields sharing one notation show any value in the exponent form on request; it reads back.
TEST_F(TypedNumber, TheExponentFormOnRequest)
{
    struct Case { double value; const char *text; };
    // Asked for the E form, each nonzero value keeps one digit before the comma, so 12.5 becomes
    // 1,25E+1, and zero stays 0. NeedsExponentForm is expected true exactly from 1e15 upward,
    // which here is only 1e20.
    const Case cases[] = {{8.8e12, "8,8E+12"}, {12.5, "1,25E+1"}, {-0.5, "-5,0E-1"}, {0, "0"}, {1e20, "1,0E+20"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TypedDecimalText(c.value, true), QString::fromUtf8(c.text));
        EXPECT_EQ(ReadTypedDecimal(QString::fromUtf8(c.text)).value_or(-1), c.value) << c.text;
        EXPECT_EQ(NeedsExponentForm(c.value), c.value >= 1e15) << c.text;
    }
    EXPECT_EQ(TypedFloatText(42634088.0f, true), QStringLiteral("4,2634088E+7"));
    EXPECT_EQ(TypedFloatText(0.8f, true), QStringLiteral("8,0E-1"));
}

// What rounds to a finite float fits it: the largest float as shown (3,4028235e+38, a little above
// the float itself) does, the next power of two does not.
TEST_F(TypedNumber, FloatLimits)
{
    // The largest float shows as 3,4028235E+38. That text reads back as a double a little above
    // the float, yet it is expected to fit and be kept.
    const QString largest = TypedFloatText(std::numeric_limits<float>::max());
    EXPECT_EQ(largest, QStringLiteral("3,4028235E+38"));
    struct Case { double value; bool fits; bool keeps; };
    // 3.40282356e38 rounds to the largest float, so it fits, but it is not kept because that float
    // shows other digits. 2^128, 1e40 and infinity do not fit at all.
    const Case cases[] = {
        {3.4e38, true, true},
        {ReadTypedDecimal(largest).value_or(0), true, true},
        {-ReadTypedDecimal(largest).value_or(0), true, true},
        {3.40282356e38, true, false},        // rounds to the largest float, shows 3,4028235e+38
        {std::ldexp(1.0, 128), false, false},
        {1e40, false, false},
        {-1e39, false, false},
        {std::numeric_limits<double>::infinity(), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FitsFloat(c.value), c.fits) << c.value;
        EXPECT_EQ(FloatKeepsValue(c.value), c.keeps) << c.value;
    }
}

// A value read from the unit's float comes back with the digits it carries, and a distance of two
// floats (the alarm's hysteresis) with the digits its ends carry: written again, it gives the same
// float.
TEST_F(TypedNumber, FloatsReadBackAsTyped)
{
    // FloatAsTyped gives the double written by the float's shortest digits: 22.3f gives exactly
    // 22.3, not the float's binary value.
    EXPECT_EQ(FloatAsTyped(22.3f), 22.3);
    EXPECT_EQ(FloatAsTyped(0.8f), 0.8);
    EXPECT_EQ(FloatAsTyped(-1014.25f), -1014.25);
    EXPECT_EQ(FloatAsTyped(std::numeric_limits<float>::max()), 3.4028235e38);
    struct Case { double limit; double hysteresis; bool upward; double shown; };
    // Each case stores a limit and a release point as floats and expects the distance shown with
    // the digits those floats carry. At 1e8 floats are 8 apart, so limit minus 2 is the same float
    // and the distance is 0. At 12345.5 the step of 1/1024 turns 0.05 into 51/1024, shown as
    // 0.0498.
    const Case cases[] = {
        {1000, 0.1, true, 0.1},
        {1000, 0.1, false, 0.1},
        {22.3, 0.2, true, 0.2},
        {22.3, 0.2, false, 0.2},
        {30, 2, true, 2},
        {-40.5, 0.05, true, 0.05},
        {0, 0.001, false, 0.001},
        {1e8, 2, true, 0},          // the float cannot tell them apart
        {12345.5, 0.05, true, 0.0498},   // kept as 0.0498046875: its digits, not those typed
        {1000, 0, true, 0},
    };
    for (const Case &c : cases) {
        const float limit = float(c.limit);
        const float release = float(c.upward ? c.limit - c.hysteresis : c.limit + c.hysteresis);
        const double shown = FloatDistanceAsTyped(limit, release);
        EXPECT_EQ(shown, c.shown) << c.limit << " / " << c.hysteresis;
        // Written again as the write does it, the same release point.
        const double again = c.upward ? FloatAsTyped(limit) - shown : FloatAsTyped(limit) + shown;
        EXPECT_EQ(float(again), release) << c.limit << " / " << c.hysteresis;
    }
}

TEST_F(TypedNumber, FieldsTakeOrRefuseWithTheirRange)
{
    struct Case { const char *typed; bool inFloat; bool taken; const char *words; };
    // With inFloat the range named is the float's, even though the bounds given are ±1e300, so
    // 1e40 is refused with that range. A value that fits but would be stored as another float is
    // refused with the value it would store.
    const Case cases[] = {
        {"12.3", true, true, nullptr},
        {"16777216", true, true, nullptr},
        {"16777217", true, false, "(uložilo by se 16777216)"},
        {"1e40", true, false, "Hodnotu '1e40' nelze použít: pole „Pole“ přijímá číslo od -3,4028235E+38 do 3,4028235E+38."},
        {"3,4028235e+38", true, true, nullptr},
        {"-3,4028235E+38", true, true, nullptr},
        {"3,40282356e+38", true, false, "(uložilo by se 3,4028235E+38)"},
        {"3,4028237e+38", true, false, "přijímá číslo od -3,4028235E+38 do 3,4028235E+38"},
        {"1e40", false, false, "přijímá číslo od -100 do 100"},
        {"-100,5", false, false, "od -100 do 100"},
        {"0,00001", true, true, nullptr},
        {"abc", true, false, "Hodnotu 'abc' nelze použít: pole „Pole“ přijímá číslo od -3,4028235E+38 do 3,4028235E+38."},
        {"abc", false, false, "Hodnotu 'abc' nelze použít: pole „Pole“ přijímá číslo od -100 do 100."},
    };
    for (const Case &c : cases) {
        QString refusal;
        const double high = c.inFloat ? 1e300 : 100;
        const std::optional<double> v =
            TakeTypedDecimal(QString::fromUtf8(c.typed), QStringLiteral("Pole"), -high, high, c.inFloat, &refusal);
        EXPECT_EQ(v.has_value(), c.taken) << c.typed;
        if (!c.taken) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.words))) << c.typed << " -> " << refusal.toStdString();
        }
    }
    // A field with no bounds of its own names none.
    QString refusal;
    // Bounds of ±1e300 on a field not held as a float lead to a refusal that names no range.
    EXPECT_FALSE(TakeTypedDecimal(QStringLiteral("x1"), QStringLiteral("Osa"), -1e300, 1e300, false, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("Hodnotu 'x1' nelze použít: pole „Osa“ přijímá číslo."));
    EXPECT_FALSE(TakeTypedWhole(QStringLiteral("-1"), QStringLiteral("Počet desetinných míst"), 0, 4, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("Hodnotu '-1' nelze použít: pole „Počet desetinných míst“ přijímá celé číslo od 0 do 4."));
    // An empty field name and spaces around the number still give 4, since it lies within 0 to 4.
    EXPECT_EQ(TakeTypedWhole(QStringLiteral(" 4 "), QString(), 0, 4, &refusal), 4);
}
