#include "core/TypedNumber.h"

#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class TypedNumber : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Czech)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(TypedNumber, DecimalsReadAsTyped)
{
    struct Case { const char *typed; bool ok; double value; };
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

TEST_F(TypedNumber, ShownTextReadsBackToTheStoredValue)
{
    struct Case { double value; const char *czech; };
    const Case cases[] = {
        {12.5, "12,5"}, {0.00001, "0,00001"}, {1.0 / 3, "0,3333333333333333"}, {0, "0"}, {-17000, "-17000"},
        {1e40, "1e+40"}, {1e-9, "1e-09"}, {99999999999, "99999999999"},
    };
    for (const Case &c : cases) {
        const QString t = TypedDecimalText(c.value);
        EXPECT_EQ(t, QString::fromUtf8(c.czech));
        EXPECT_EQ(ReadTypedDecimal(t).value_or(-1), c.value) << c.czech;
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TypedDecimalText(21.5), QStringLiteral("21.5"));
}

TEST_F(TypedNumber, FloatsShowTheirShortestDigits)
{
    for (float f : {0.8f, 0.1f, 12.5f, 1.0f / 3, 1e-7f, 3.4e38f, -1014.25f, 16777217.0f}) {
        const QString t = TypedFloatText(f);
        EXPECT_EQ(float(ReadTypedDecimal(t).value_or(-1)), f) << t.toStdString();
        EXPECT_LE(t.size(), 13) << t.toStdString();
    }
    EXPECT_EQ(TypedFloatText(0.8f), QStringLiteral("0,8"));
    EXPECT_TRUE(FitsFloat(3.4e38));
    EXPECT_FALSE(FitsFloat(1e40));
    EXPECT_FALSE(FitsFloat(-1e39));
}

TEST_F(TypedNumber, FieldsTakeOrRefuseWithTheirRange)
{
    struct Case { const char *typed; bool inFloat; bool taken; const char *words; };
    const Case cases[] = {
        {"12.3", true, true, nullptr},
        {"16777216", true, true, nullptr},
        {"16777217", true, false, "(uložilo by se 16777216)"},
        {"1e40", true, false, "přijímá číslo od -3,4e+38 do 3,4e+38"},
        {"1e40", false, false, "přijímá číslo od -100 do 100"},
        {"-100,5", false, false, "od -100 do 100"},
        {"0,00001", true, true, nullptr},
        {"abc", true, false, "'abc' není platná číselná hodnota."},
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
    QString refusal;
    EXPECT_FALSE(TakeTypedWhole(QStringLiteral("-1"), QStringLiteral("Počet desetinných míst"), 0, 4, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("Hodnotu '-1' nelze použít: pole „Počet desetinných míst“ přijímá celé číslo od 0 do 4."));
    EXPECT_EQ(TakeTypedWhole(QStringLiteral(" 4 "), QString(), 0, 4, &refusal), 4);
}
