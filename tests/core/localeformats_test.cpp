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
        EXPECT_FALSE(f.contains(QLatin1Char('t'))) << f.toStdString();
        EXPECT_TRUE(f.contains(QLatin1Char('s'))) << f.toStdString();
        EXPECT_EQ(f, f.trimmed());
    }
}

TEST_F(LocaleFormats, NamedDisplayFormats)
{
    QLocale::setDefault(QLocale::c());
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
        EXPECT_EQ(QLocale().toString(QDate(2000, 12, 28), KXShortDateFormat()), QString::fromLatin1(c.date));
    }
}
