/*
 * Tests the Windows-1250 conversions, the swap between the unit's degree byte and the screen's,
 * and the SHA-1 words and password digest built on them. Each Czech letter must map to one byte
 * and back, and any character outside the code page must become one '?'. All 256 byte values must
 * survive a round trip. The digest is expected as five upper-case hex words joined by spaces.
 */
#include "core/Cp1250.h"
#include "core/PasswordDigest.h"
#include "tests/core/QStringPrint.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(Cp1250, CzechLettersRoundTrip)
{
    const QString czech = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy ŘŠČŽÝÁÍÉŮÚĚŤĎŇ °C");
    const QByteArray bytes = UnicodeToCp1250(czech);
    // Equal sizes show that each character became exactly one byte.
    EXPECT_EQ(bytes.size(), czech.size());
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_EQ(Cp1250ToUnicode(bytes), czech);
    // A few fixed positions of the code page.
    EXPECT_EQ(UnicodeToCp1250(QString::fromUtf8("řŘšŠžŽ°€")), QByteArray("\xF8\xD8\x9A\x8A\x9E\x8E\xB0\x80"));
}

// All 256 byte values decode to 256 characters and encode back to the same bytes, so no byte value
// is lost or merged with another.
TEST(Cp1250, EveryByteRoundTripsAndUnmappableBecomesQuestionMark)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1250ToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(UnicodeToCp1250(text), all);
    // Cyrillic, CJK and a character outside the basic plane (one '?' for the surrogate pair).
    EXPECT_EQ(UnicodeToCp1250(QString::fromUtf8("aЖb漢c\xF0\x9F\x98\x80")), QByteArray("a?b?c?"));
}

// Each degree byte is swapped for the other, text without one passes unchanged, and the result
// decodes to the degree sign.
TEST(Cp1250, UnitDegreeSign)
{
    EXPECT_EQ(UnitDegreeToScreen(QByteArray("\xDF" "C")), QByteArray("\xB0" "C"));
    EXPECT_EQ(ScreenDegreeToUnit(QByteArray("\xB0" "C \xB0")), QByteArray("\xDF" "C \xDF"));
    EXPECT_EQ(Cp1250ToUnicode(UnitDegreeToScreen(QByteArray("T[\xDF" "C]"))), QString::fromUtf8("T[°C]"));
    EXPECT_EQ(ScreenDegreeToUnit(QByteArray("abc")), QByteArray("abc"));
}

namespace {
// Each 32-bit word becomes 8 upper-case hex digits with leading zeros, and the words are joined by
// single spaces, the form PasswordDigest is expected to produce.
QString words(const QByteArray &in)
{
    QStringList parts;
    for (uint32_t w : Sha1Words(in))
        parts << QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}
} // namespace

TEST(Sha1, PublishedVectorsAndBlockBoundaries)
{
    EXPECT_EQ(words("abc"), QStringLiteral("A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D"));
    EXPECT_EQ(words("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              QStringLiteral("84983E44 1C3BD26E BAAE4AA1 F95129E5 E54670F1"));
    EXPECT_EQ(words(QByteArray(1000000, 'a')), QStringLiteral("34AA973C D4C4DAA4 F61EEB2B DBAD2731 6534016F"));
    // Lengths where the padding just fits, just does not fit, and fills a whole block.
    EXPECT_EQ(words(QByteArray(55, 'a')), QStringLiteral("C1C8BBDC 22796E28 C0E15163 D20899B6 5621D65A"));
    EXPECT_EQ(words(QByteArray(56, 'a')), QStringLiteral("C2DB330F 6083854C 99D4B5BF B6E8F29F 201BE699"));
    EXPECT_EQ(words(QByteArray(64, 'a')), QStringLiteral("0098BA82 4B5C1642 7BD7A112 2A5A442A 25EC644D"));
}

TEST(PasswordDigest, FormAndEmptyPassword)
{
    // The empty password is expected to give SHA-1's five starting state words unchanged.
    EXPECT_EQ(PasswordDigest(QString()), QStringLiteral("67452301 EFCDAB89 98BADCFE 10325476 C3D2E1F0"));
    const QString d = PasswordDigest(QStringLiteral("abc"));
    EXPECT_EQ(d, QStringLiteral("A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D"));
    // Five words of 8 digits plus 4 spaces make 44 characters.
    EXPECT_EQ(d.size(), 44);
    // Czech letters are hashed as their Windows-1250 bytes.
    EXPECT_EQ(PasswordDigest(QString::fromUtf8("Heslo žluťoučký kůň")),
              QStringLiteral("6CB71F08 8F137F5B 5FE97714 9D8FDCC7 72EA195A"));
}
