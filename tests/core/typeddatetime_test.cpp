#include "core/TypedDateTime.h"

#include "tests/core/QStringPrint.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(TypedDateTime, ReadByTheFieldsForm)
{
    const QDateTime base(QDate(2026, 3, 13), QTime(10, 15, 30), Qt::UTC);
    struct Case {
        const char *form;
        const char *typed;
        bool ok;
        QDateTime expected;
    };
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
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

TEST(TypedDateTime, MessagesSayWhatTheFieldTakes)
{
    EXPECT_EQ(NotADateTimeMessage(QStringLiteral("abc"), QStringLiteral("dd.MM.yyyy HH:mm:ss")),
              QStringLiteral("'abc' není platné datum a čas."));
    EXPECT_EQ(NotADateTimeMessage(QStringLiteral("32.1.2026"), QStringLiteral("dd.MM.yyyy")),
              QStringLiteral("'32.1.2026' není platné datum."));
    EXPECT_EQ(NotADateTimeMessage(QStringLiteral("99:99"), QStringLiteral("HH:mm")),
              QStringLiteral("'99:99' není platný čas."));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("dd.MM.yyyy HH:mm")), QStringLiteral("datum a čas"));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("HH:mm")), QStringLiteral("čas"));
    EXPECT_EQ(DateTimeKindWord(QStringLiteral("d. MMMM yyyy")), QStringLiteral("datum"));
}
