// Display formats of the classic notation: number patterns and date/time patterns.
#include "data/DisplayFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr int All = std::numeric_limits<int>::max();

TEST(DisplayFormatTest, NumberPatterns)
{
    struct Case { const char *fmt; double x; const char *point; int maxDecimals; const char *text; };
    const Case cases[] = {
        {"00000000", 1234, ".", All, "00001234"},
        {"0.0#", 3.14159, ".", All, "3.14"},
        {"0.0#", 2.0, ".", All, "2.0"},
        {"0.##", 2.0, ".", All, "2"},
        {"#.00", 0.5, ".", All, ".50"},          // no integer zeros asked: the lone 0 goes
        {"0.0", -0.04, ".", All, "0.0"},         // no minus before a zero
        {"0.0", -0.06, ".", All, "-0.1"},
        {"0.00", 1.5, ",", All, "1,50"},         // the caller's decimal point
        {"0.0000", 1.23456, ".", 2, "1.23"},     // at most maxDecimals
    };
    for (const Case &c : cases) {
        QString out;
        ASSERT_TRUE(FormatNumberPattern(QString::fromLatin1(c.fmt), c.x, QString::fromLatin1(c.point),
                                        c.maxDecimals, out))
            << c.fmt;
        EXPECT_EQ(out, QString::fromLatin1(c.text)) << c.fmt << " " << c.x;
    }
    QString out = QStringLiteral("kept");
    for (const char *bad : {"0.0.0", "#,##0", "0e0", "x"})
        EXPECT_FALSE(FormatNumberPattern(QString::fromLatin1(bad), 1.0, QStringLiteral("."), All, out)) << bad;
    EXPECT_EQ(out, QStringLiteral("kept"));
}

TEST(DisplayFormatTest, DateTimePatterns)
{
    const QDateTime at(QDate(2024, 7, 8), QTime(9, 5, 3));
    struct Case { const char *fmt; const char *text; };
    const Case cases[] = {
        {"dd.mm.yyyy", "08.07.2024"},
        {"hh:mm:ss", "09:05:03"},        // m after an hour: minutes
        {"hh:nn", "09:05"},
        {"HH d.M", "09 8.7"},            // m after a day: the month again; case does not matter
        {"d. m. yy", "8. 7. 24"},        // literal runs next to each other stay literal
        {"d'", "8'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(at.toString(QtDateTimePattern(QString::fromLatin1(c.fmt))), QString::fromUtf8(c.text)) << c.fmt;
}

} // namespace
