#include "core/LocaleFormats.h"

#include "tests/core/QStringPrint.h"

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
