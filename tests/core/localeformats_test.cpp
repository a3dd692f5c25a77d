/*
 * Tests the locale-derived format helpers, which all read QLocale's default; each test sets it,
 * and TearDown puts the system locale back so later tests are not affected. The cases cover the
 * program's own forms under the C locale, the long time without a time zone, the named display
 * formats, the short date with a four-digit year, and numbers written in the digits of the
 * language's dates.
 */
#include "core/LocaleFormats.h"

#include "tests/core/QStringPrint.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LocaleFormats : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(LocaleFormats, WithoutALocaleTheProgramsOwnForms)
{
    // The C locale has no short forms of its own, so the helpers give the program's fixed
    // dd.MM.yyyy, HH:mm:ss and HH:mm.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(KXShortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(KXLongTimeFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(KXShortTimeFormat(), QStringLiteral("HH:mm"));
}

TEST_F(LocaleFormats, LongTimeDropsTheTimeZone)
{
    for (QLocale::Language lang : {QLocale::English, QLocale::Czech, QLocale::German}) {
        QLocale::setDefault(QLocale(lang));
        const QString f = KXLongTimeFormat();
        // 't' is the time-zone letter in Qt formats, so it must be gone; 's' checks that the
        // seconds stay, and the trimmed check rules out a space left where the zone was.
        EXPECT_FALSE(f.contains(QLatin1Char('t'))) << f.toStdString();
        EXPECT_TRUE(f.contains(QLatin1Char('s'))) << f.toStdString();
        EXPECT_EQ(f, f.trimmed());
    }
}

TEST_F(LocaleFormats, NamedDisplayFormats)
{
    QLocale::setDefault(QLocale::c());
    // A named format returns true and replaces out, and "c" joins the short date and long time
    // with a space; anything else, including the empty string, returns false and leaves out as it
    // was.
    struct Case { const char *format; bool named; const char *out; };
    const Case cases[] = {
        {"ddddd", true, "dd.MM.yyyy"},
        {"DDDDD", true, "dd.MM.yyyy"},
        {"tt", true, "HH:mm:ss"},
        {"c", true, "dd.MM.yyyy HH:mm:ss"},
        {"hh:mm:ss", false, "untouched"},
        {"", false, "untouched"},
    };
    for (const Case &c : cases) {
        QString out = QStringLiteral("untouched");
        EXPECT_EQ(KXNamedDateTimeFormat(QString::fromLatin1(c.format), out), c.named) << c.format;
        EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.format;
    }
}

// The short date keeps the locale's order and separators with the full year, as the Windows
// short dates have it.
TEST_F(LocaleFormats, ShortDateHasTheFullYear)
{
    struct Case { QLocale locale; const char *format; const char *date; };
    const Case cases[] = {
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), "dd.MM.yyyy", "28.12.2000"},
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", "28.12.2000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy", "12/28/2000"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(KXShortDateFormat(), QString::fromLatin1(c.format)) << c.locale.name().toStdString();
        // For example, the US form "M/d/yyyy" turns 28 December 2000 into "12/28/2000".
        EXPECT_EQ(QLocale().toString(QDate(2000, 12, 28), KXShortDateFormat()), QString::fromLatin1(c.date));
    }
}

// Numbers in the digits the language shows its dates in: one digit system per language.
TEST_F(LocaleFormats, NumbersInTheDigitsOfTheLanguagesDates)
{
    struct Case {
        QLocale locale;
        const char *plain;
        const char *shown;
    };
    // The plain inputs use '.' or ',' as written; the expected outputs keep leading spaces, the
    // minus sign and "E+", and replace the digits and the decimal sign with the locale's own.
    const Case cases[] = {
        {QLocale(QLocale::Arabic, QLocale::SaudiArabia), "21.5", "\u0662\u0661\u066b\u0665"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "   -0.25", "   -\u0660\u066b\u0662\u0665"},
        {QLocale(QLocale::Persian, QLocale::Iran), "1.0E+30", "\u06f1\u066b\u06f0E+\u06f3\u06f0"},
        {QLocale(QLocale::Arabic, QLocale::Morocco), "21,5", "21,5"},   // 0-9 there: unchanged
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), "21.5", "21.5"},
        {QLocale::c(), "-1234", "-1234"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(KXLanguageNumber(QString::fromUtf8(c.plain)), QString::fromUtf8(c.shown)) << c.locale.name().toStdString();
        // The digits of the language's dates.
        const QString date = QLocale().toString(QDate(2024, 3, 12), KXShortDateFormat());
        // The day 12 of the formatted date must appear in the same digits KXLanguageNumber gives
        // for "12", tying numbers to the date digits of each locale.
        EXPECT_TRUE(date.contains(KXLanguageNumber(QStringLiteral("12")))) << date.toStdString();
    }
}
