// In every language the program offers, the dates, times and numbers it shows read back: as texts
// and through the typed fields, with no refusal.

#include "app/LanguageMenu.h"
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "core/LocaleFormats.h"
#include "core/Routines.h"
#include "core/TypedDateTime.h"
#include "core/TypedNumber.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QLocale>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <limits>

namespace {

std::string str(const QString &s)
{
    // Converts for gtest's failure messages, which are streamed as std::string here.
    return s.toStdString();
}

// Each test walks every language in KnownLanguages plus the built-in one, and after each test the
// system locale becomes the default again.
class EveryOfferedLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        languages = KnownLanguages();
        // The built-in language has an empty abbreviation and is put first.
        languages.prepend({QString(), QStringLiteral("built-in")});
        DefaultTestPrompter().clear();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QList<LanguageChoice> languages;
    // An afternoon, a time in the first hour (12 AM where the language counts to 12), a noon.
    const QList<QDateTime> instants = {QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC),
                                       QDateTime(QDate(1999, 12, 31), QTime(0, 5, 1), Qt::UTC),
                                       QDateTime(QDate(2030, 11, 28), QTime(12, 30, 0), Qt::UTC)};
};

} // namespace

TEST_F(EveryOfferedLanguage, ItsDateAndTimeTextsReadBack)
{
    for (const LanguageChoice &language : std::as_const(languages)) {
        QLocale::setDefault(LanguageLocale(language.abbreviation));
        // The abbreviation and the locale's name label each failure.
        const QString name = language.abbreviation + QLatin1Char(' ') + QLocale().name();
        const QStringList forms = {TypedDateTimeFormat(), KXShortDateFormat(), KXLongTimeFormat(), KXShortTimeFormat()};
        for (const QString &form : forms) {
            for (const QDateTime &instant : instants) {
                const QString shown = QLocale().toString(instant, form);
                // The parts a form does not show come from the base.
                const QDateTime base(QDate(2000, 1, 1), QTime(6, 0), Qt::UTC);
                QDateTime expected = base;
                // A form of kind "čas" keeps the base's date and one of kind "datum" keeps the
                // base's time; any other kind takes both from the instant, with seconds only when
                // the form has an s: a time form without seconds showing 14:07 must give the
                // base's date at 14:07:00.
                const QString kind = DateTimeKindWord(form);
                if (kind != QStringLiteral("čas"))
                    expected.setDate(instant.date());
                if (kind != QStringLiteral("datum")) {
                    const QTime t = instant.time();
                    expected.setTime(form.contains(QLatin1Char('s')) ? t : QTime(t.hour(), t.minute()));
                }
                EXPECT_EQ(ReadTypedDateTime(shown, form, base), expected)
                    << str(name) << " '" << str(form) << "': '" << str(shown) << "'";
            }
        }
        // In every language the long time form must also be free of B, of parentheses and of a
        // trailing comma.
        EXPECT_FALSE(KXLongTimeFormat().contains(QLatin1Char('B'))) << str(name);
        EXPECT_FALSE(KXLongTimeFormat().contains(QLatin1Char('('))) << str(name) << " " << str(KXLongTimeFormat());
        EXPECT_FALSE(KXLongTimeFormat().endsWith(QLatin1Char(','))) << str(name) << " " << str(KXLongTimeFormat());
    }
}

// A date and time laid out in the language's direction shows its parts in their order, also from
// the right (Arabic, Persian): 08:16:00, not 00:16:08; the date before the time.
TEST_F(EveryOfferedLanguage, ItsDatesAndTimesKeepTheirOrderFromTheRight)
{
    for (const LanguageChoice &language : std::as_const(languages)) {
        QLocale::setDefault(LanguageLocale(language.abbreviation));
        const QString name = language.abbreviation + QLatin1Char(' ') + QLocale().name();
        const QString shown = TypedDateTimeText(QDateTime(QDate(2024, 7, 8), QTime(8, 16, 0), Qt::UTC));
        QTextLayout layout(shown, QFont());
        QTextOption option;
        // The direction comes from the locale, so a right-to-left language lays the line out from
        // the right.
        option.setTextDirection(QLocale().textDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        // The left edges of the digit groups, in the text's order.
        QList<qreal> starts;
        // A digit group starts at a digit that does not follow another digit; cursorToX gives that
        // position's x in the laid-out line.
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown.at(i).isDigit() && (i == 0 || !shown.at(i - 1).isDigit()))
                starts << line.cursorToX(int(i));
        // The shown date and time must give at least five digit groups.
        ASSERT_GE(starts.size(), 5) << str(name) << " '" << str(shown) << "'";
        // Each group must start to the right of the one before, so the visual order matches the
        // text's order.
        for (qsizetype k = 1; k < starts.size(); ++k)
            EXPECT_LT(starts[k - 1], starts[k]) << str(name) << " '" << str(shown) << "' group " << k;
    }
}

TEST_F(EveryOfferedLanguage, ItsNumberTextsReadBack)
{
    const float largest = std::numeric_limits<float>::max();
    for (const LanguageChoice &language : std::as_const(languages)) {
        QLocale::setDefault(LanguageLocale(language.abbreviation));
        const QString name = language.abbreviation + QLatin1Char(' ') + QLocale().name();
        // Each decimal must come back exactly, the tiny, the huge and the eleven-digit value
        // included.
        for (double v : {-12.5, 0.00001, 1e40, 99999999999.0})
            EXPECT_EQ(ReadTypedDecimal(TypedDecimalText(v)), v) << str(name) << " " << str(TypedDecimalText(v));
        // Each float, the largest and its negative included, is taken back through
        // TakeTypedDecimal with the field name "Pole" and a range of plus or minus 1e300, and must
        // equal FloatAsTyped of it; any refusal text is printed on failure.
        for (float f : {22.3f, -0.1f, 1e-7f, largest, -largest}) {
            QString refusal;
            EXPECT_EQ(TakeTypedDecimal(TypedFloatText(f), QStringLiteral("Pole"), -1e300, 1e300, true, &refusal),
                      FloatAsTyped(f))
                << str(name) << " " << str(TypedFloatText(f)) << " " << str(refusal);
        }
        // Whole numbers are shown in the locale's form with its group separators removed before
        // they are read back.
        for (int v : {-1234, 0, 65535})
            EXPECT_EQ(ReadTypedWhole(QLocale().toString(v).remove(QLocale().groupSeparator())), v)
                << str(name) << " " << str(QLocale().toString(v));
    }
}

// The fields themselves: the text a field shows, typed back into it, is taken without a word.
TEST_F(EveryOfferedLanguage, ItsFieldsTakeBackWhatTheyShow)
{
    for (const LanguageChoice &language : std::as_const(languages)) {
        QLocale::setDefault(LanguageLocale(language.abbreviation));
        const QString name = language.abbreviation + QLatin1Char(' ') + QLocale().name();
        // Sets the text and marks it modified, as typing it would.
        const auto typeBack = [](QLineEdit *editor, const QString &text) {
            editor->setText(text);
            editor->setModified(true);
        };
        for (const QDateTime &instant : instants) {
            TypedDateTimeEdit dateTime;
            dateTime.setTimeSpec(Qt::UTC);
            dateTime.setDisplayFormat(TypedDateTimeFormat());
            dateTime.setDateTime(instant);
            const QString shown = dateTime.findChild<QLineEdit *>()->text();
            // A different value is set first, so the field can only end at the instant by taking
            // the typed text.
            dateTime.setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
            typeBack(dateTime.findChild<QLineEdit *>(), shown);
            // commit returns true when the text is taken; on failure the prompter's last message
            // is printed.
            EXPECT_TRUE(dateTime.commit()) << str(name) << " '" << str(shown) << "' " << str(DefaultTestPrompter().lastText());
            EXPECT_EQ(dateTime.dateTime(), instant) << str(name) << " '" << str(shown) << "'";

            TypedLineEdit typed;
            typed.setKind(TypedLineEdit::Kind::DateTime);
            // DateTimeFromQt converts the instant into the value this field holds.
            typed.setValue(DateTimeFromQt(instant));
            const QString text = typed.text();
            typed.setValue(0);
            typeBack(&typed, text);
            EXPECT_TRUE(typed.commit()) << str(name) << " '" << str(text) << "' " << str(DefaultTestPrompter().lastText());
            EXPECT_EQ(typed.value(), DateTimeFromQt(instant)) << str(name) << " '" << str(text) << "'";
        }
        TypedLineEdit decimal;
        // This field is given no kind, and the test expects it to show and take back a decimal
        // value.
        decimal.setValue(-1014.25);
        const QString decimalText = decimal.text();
        decimal.setValue(0);
        typeBack(&decimal, decimalText);
        EXPECT_TRUE(decimal.commit()) << str(name) << " '" << str(decimalText) << "'";
        EXPECT_EQ(decimal.value(), -1014.25) << str(name);

        WholeNumberBox whole;
        whole.setRange(-100000, 100000);
        whole.setValue(-1234);
        const QString wholeText = whole.findChild<QLineEdit *>()->text();
        // Again another value first, so only the typed text can restore -1234.
        whole.setValue(7);
        typeBack(whole.findChild<QLineEdit *>(), wholeText);
        EXPECT_TRUE(whole.commit()) << str(name) << " '" << str(wholeText) << "'";
        EXPECT_EQ(whole.value(), -1234) << str(name) << " '" << str(wholeText) << "'";
    }
    // No message may have been shown for any language or field.
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
}
