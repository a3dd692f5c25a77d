/*
 * Checks which phone-number strings the dial helpers accept: IsDialString and an empty
 * DialStringRefusal agree case by case, the refusal names the field and lists the allowed
 * characters, and DialedNumber drops hyphens.
 */
#include "comm/DialString.h"

#include <gtest/gtest.h>

namespace {

// Only what the dial command may carry is a phone number; the refusal names the field.
TEST(DialString, DigitsBlanksAndDialModifiersOnly)
{
    struct Case { const char *number; bool taken; };
    // Refused entries carry a command separator, a line break, a letter that is no dial modifier,
    // or a full-width digit; the empty string is accepted.
    const Case cases[] = {
        {"602 123 456", true},     {"0,602123456", true}, {"9W602123", true},  {"+420 602 123", true},
        {"*31#602", true},         {"p602t!@", true},      {"", true},          {"602 123;ATZ", false},
        {"602-123-456", true},     {"602\r\nATH", false},  {"602 123 A", false}, {"602１23", false},
    };
    for (const Case &c : cases) {
        const QString number = QString::fromUtf8(c.number);
        EXPECT_EQ(IsDialString(number), c.taken) << c.number;
        EXPECT_EQ(DialStringRefusal(number, QStringLiteral("Telefonní číslo")).isEmpty(), c.taken) << c.number;
    }
    EXPECT_EQ(DialStringRefusal(QStringLiteral("602 123;ATZ"), QStringLiteral("Telefonní číslo")),
              QStringLiteral("Hodnotu '602 123;ATZ' nelze použít: pole „Telefonní číslo“ přijímá jen číslice, mezery, "
                             "pomlčky a volby vytáčení , W @ ! P T * # +."));
    // The separators are dialled as nothing.
    EXPECT_EQ(DialedNumber(QStringLiteral("602-123-456")), QStringLiteral("602123456"));
    // Commas and blanks are kept; only hyphens are removed.
    EXPECT_EQ(DialedNumber(QStringLiteral("0,602 123")), QStringLiteral("0,602 123"));
}

} // namespace
