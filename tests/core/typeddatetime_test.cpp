/*
 * Checks the reading of a typed date, time or both against a field's display form and a base
 * date-time, and the Czech word that says which of these a form takes. A date field is expected to
 * keep the base's time, and a time field the base's date. Two-digit years fall in 1950–2049,
 * missing time parts read as zero, and signs or stray characters are refused. The last test sets
 * the default locale for each case and resets it to the system's after the loop, so later tests
 * see the system locale again.
 */
#include "core/TypedDateTime.h"

#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <gtest/gtest.h>

// The base fixes the parts a form does not hold: its time 10:15:30 shows in every date-only
// result, and its date 13.3.2026 in every time-only result.
TEST(TypedDateTime, ReadByTheFieldsForm)
{
    const QDateTime base(QDate(2026, 3, 13), QTime(10, 15, 30), Qt::UTC);
    struct Case {
        const char *form;
        const char *typed;
        bool ok;
        QDateTime expected;
    };
    // at builds the expected UTC values. Hours, minutes and seconds default to zero for the
    // date-and-time cases where the time is left out.
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // 1.1.50 reads as 1950 and 1.1.49 as 2049, so two-digit years split at 50. Day and month order
    // follows the form, so 3/13/2026 is valid only under M/d/yyyy, while 1.13.2026 under
    // dd.MM.yyyy is refused.
    const Case cases[] = {
        // Whole dates with or without leading zeros; the time of a date field stays.
        {"dd.MM.yyyy", "01.01.2026", true, at(2026, 1, 1, 10, 15, 30)},
        {"dd.MM.yyyy", "1.1.2026", true, at(2026, 1, 1, 10, 15, 30)},
        {"dd.MM.yyyy", " 7. 3. 2025 ", true, at(2025, 3, 7, 10, 15, 30)},
        {"dd.MM.yyyy", "1/1/26", true, at(2026, 1, 1, 10, 15, 30)},
        {"dd.MM.yyyy", "1.1.50", true, at(1950, 1, 1, 10, 15, 30)},
        {"dd.MM.yyyy", "1.1.49", true, at(2049, 1, 1, 10, 15, 30)},
        {"M/d/yyyy", "3/13/2026", true, at(2026, 3, 13, 10, 15, 30)},
        {"d MMM yyyy", "5 Mar 2026", true, at(2026, 3, 5, 10, 15, 30)},
        // Not a whole date, not a date, or a part too many.
        {"dd.MM.yyyy", "01012026", false, {}},
        {"dd.MM.yyyy", "01.01.", false, {}},
        {"dd.MM.yyyy", "31.02.2026", false, {}},
        {"dd.MM.yyyy", "1.13.2026", false, {}},
        {"dd.MM.yyyy", "1.1.202", false, {}},
        {"dd.MM.yyyy", "001.1.2026", false, {}},
        {"dd.MM.yyyy", "abc", false, {}},
        {"dd.MM.yyyy", "", false, {}},
        {"dd.MM.yyyy", "1.1.2026 10", false, {}},
        {"dd.MM.yyyy", "12,5", false, {}},
        // A time field keeps its date; minutes and seconds may be left out after the hour.
        {"HH:mm:ss", "9:05:07", true, at(2026, 3, 13, 9, 5, 7)},
        {"HH:mm:ss", "23:59", true, at(2026, 3, 13, 23, 59, 0)},
        {"HH:mm:ss", "99:99", false, {}},
        {"HH:mm:ss", "24:00:00", false, {}},
        {"HH:mm:ss", "", false, {}},
        {"h:mm:ss AP", "1:30:00 PM", true, at(2026, 3, 13, 13, 30, 0)},
        {"h:mm:ss AP", "12:00:00 am", true, at(2026, 3, 13, 0, 0, 0)},
        {"h:mm:ss AP", "13:00:00 PM", false, {}},
        // Both: the time may be left out altogether.
        {"dd.MM.yyyy HH:mm:ss", "05.03.2024 10:15:00", true, at(2024, 3, 5, 10, 15, 0)},
        {"dd.MM.yyyy HH:mm:ss", "5.3.2024 8:30", true, at(2024, 3, 5, 8, 30, 0)},
        {"dd.MM.yyyy HH:mm:ss", "5.3.2024", true, at(2024, 3, 5)},
        {"dd.MM.yyyy HH:mm:ss", "31.02.2024 x", false, {}},
        {"dd.MM.yyyy HH:mm:ss", "5.3.2024 10:15:00:01", false, {}},
    };
    // The value is compared only when both the result and the case say it was read. A wrong
    // acceptance or refusal therefore gives one failure, not a second one about a missing value.
    for (const Case &c : cases) {
        const std::optional<QDateTime> v =
            ReadTypedDateTime(QString::fromUtf8(c.typed), QString::fromLatin1(c.form), base);
        EXPECT_EQ(v.has_value(), c.ok) << c.form << " <- '" << c.typed << "'";
        if (v && c.ok) {
            EXPECT_EQ(*v, c.expected) << c.form << " <- '" << c.typed << "'";
        }
    }
    // Without a base the result is in UTC and a date field reads midnight.
    EXPECT_EQ(ReadTypedDateTime(QStringLiteral("2.1.2026"), QStringLiteral("dd.MM.yyyy")),
              QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC));
}

// The word depends on which parts the form holds: date and time together give "datum a čas". A
// quoted literal beside HH:mm still gives "čas".
TEST(TypedDateTime, KindWordSaysWhatTheFieldTakes)
{
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("dd.MM.yyyy HH:mm")), QStringLiteral("datum a čas"));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("HH:mm")), QStringLiteral("čas"));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("d. MMMM yyyy")), QStringLiteral("datum"));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("'kl'. HH:mm")), QStringLiteral("čas"));
}

// A sign or any character that is no separator is refused, not skipped; the separators of the
// form, one of . / : , - between two numbers and the form's own words are read.
TEST(TypedDateTime, SignsAndStrayCharactersAreRefused)
{
    // Only acceptance is checked here; the base supplies just the parts the forms leave out.
    const QDateTime base(QDate(2026, 3, 13), QTime(10, 15, 30), Qt::UTC);
    struct Case {
        const char *form;
        const char *typed;
        bool ok;
    };
    // The accepted cases cover the separators read between numbers (dash, comma, dot, with or
    // without spaces around them) and a trailing dot. They also cover the form's own words in
    // either letter case, which may be left out but not replaced or moved. The "H 'h' mm" form
    // also takes plain colons.
    const Case cases[] = {
        {"HH:mm:ss", "-1:00", false},
        {"HH:mm:ss", "1:-5", false},
        {"HH:mm:ss", "12:00 -5", false},
        {"HH:mm:ss", "+1:00", false},
        {"HH:mm:ss", "1::00", false},
        {"HH:mm:ss", "1#00", false},
        {"HH:mm:ss", "1:00h", false},
        {"dd.MM.yyyy", "1.1.-2026", false},
        {"dd.MM.yyyy", "-1.1.2026", false},
        {"dd.MM.yyyy", "1.1.2026!", false},
        {"dd.MM.yyyy", "1..1.2026", false},
        {"dd.MM.yyyy", "1.1.2026-", false},
        {"dd.MM.yyyy", "\u0661.\u0661.\u0662\u0660\u0662\u0666", false},   // Arabic-Indic digits in Czech
        {"dd.MM.yyyy", "1.1.2\u06F0\u06F2\u06F6", false},
        {"dd.MM.yyyy", "\u00bd.1.2026", false},
        {"dd.MM.yyyy", "1-1-2026", true},
        {"dd.MM.yyyy", "1 - 1 - 2026", true},
        {"dd.MM.yyyy", "1,1,2026", true},
        {"dd.MM.yyyy", "1.1.2026.", true},
        {"yyyy-MM-dd", "2026-01-01", true},
        {"dd.MM.yyyy 'kl'. HH:mm:ss", "1.1.2026 kl. 8:00", true},
        {"dd.MM.yyyy 'kl'. HH:mm:ss", "1.1.2026 KL. 8:00", true},
        {"dd.MM.yyyy 'kl'. HH:mm:ss", "1.1.2026 8:00", true},
        {"dd.MM.yyyy 'kl'. HH:mm:ss", "1.1.2026 kk. 8:00", false},
        {"dd.MM.yyyy 'kl'. HH:mm:ss", "kl. 1.1.2026 8:00", false},
        {"H 'h' mm 'min' ss 's'", "8 h 05 min 09 s", true},
        {"H 'h' mm 'min' ss 's'", "8:05:09", true},
        {"H 'h' mm 'min' ss 's'", "8 x 05", false},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(ReadTypedDateTime(typed, QString::fromUtf8(c.form), base).has_value(), c.ok)
            << c.form << " <- '" << typed.toStdString() << "'";
    }
}

// The forms and texts of languages whose dates hold words, dotted or two-word AM/PM texts and
// digits of their own read as the language shows them.
TEST(TypedDateTime, LanguagesWithWordsAndDigitsOfTheirOwn)
{
    // Each case carries the locale whose words and digits the typed text uses.
    struct Case {
        QLocale locale;
        const char *form;
        const char *typed;
        QDateTime expected;
    };
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // Each form is written the way its language shows date and time with words. The typed text
    // uses that language's words, AM/PM texts (two-word, dotted, or with a no-break space) and
    // digits. The Korean and Egyptian Arabic forms are also expected to take plain digits with PM.
    const Case cases[] = {
        {QLocale(QLocale::Bulgarian), "d.MM.yyyy 'г'. H:mm:ss 'ч'.", "5.03.2026 г. 14:07:09 ч.", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Japanese), "yyyy/MM/dd H時mm分ss秒", "2026/03/05 14時07分09秒", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Korean), "yyyy. M. d. AP h시 m분 s초", "2026. 3. 5. 오후 2시 7분 9초", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Korean), "yyyy. M. d. AP h시 m분 s초", "2026. 3. 5. 2:07:09 PM", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Thai), "d/M/yyyy H นาฬิกา mm นาที ss วินาที", "5/3/2026 14 นาฬิกา 07 นาที 09 วินาที",
         at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Albanian), "d.M.yyyy h:mm:ss AP", "5.3.2026 2:07:09 E PASDITES", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Albanian), "d.M.yyyy h:mm:ss AP", "5.3.2026 2:07:09 e paradites", at(2026, 3, 5, 2, 7, 9)},
        {QLocale(QLocale::Greek), "d/M/yyyy h:mm:ss AP", "5/3/2026 2:07:09 Μ.Μ.", at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Spanish, QLocale::Panama), "MM/dd/yyyy h:mm:ss AP", "03/05/2026 2:07:09 P.\u00a0M.",
         at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "d\u200f/M\u200f/yyyy h:mm:ss AP",
         "\u0665\u200f/\u0663\u200f/\u0662\u0660\u0662\u0666 \u0662:\u0660\u0667:\u0660\u0669 \u0645",
         at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "d\u200f/M\u200f/yyyy h:mm:ss AP", "5/3/2026 2:07:09 PM",
         at(2026, 3, 5, 14, 7, 9)},
        {QLocale(QLocale::Persian), "yyyy/M/d H:mm:ss",
         "\u06F2\u06F0\u06F2\u06F6/\u06F3/\u06F5 \u06F1\u06F4:\u06F0\u06F7:\u06F0\u06F9", at(2026, 3, 5, 14, 7, 9)},
    };
    // No base is passed, so the text is read with the default locale set just before. The expected
    // values are UTC, as the earlier no-base check requires.
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(ReadTypedDateTime(typed, QString::fromUtf8(c.form)), c.expected)
            << c.locale.name().toStdString() << " <- '" << typed.toStdString() << "'";
    }
    // The system locale is restored so later tests do not read in the last case's language. A
    // failed EXPECT does not leave the test, so this line is reached after failures too.
    QLocale::setDefault(QLocale::system());
}
