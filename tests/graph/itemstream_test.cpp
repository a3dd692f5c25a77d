// Golden bytes below are written by hand from the encoding tables, never produced by the writer.
#include "graph/Extended80.h"
#include "graph/XyReader.h"
#include "graph/XyWriter.h"
#include "tests/core/QStringPrint.h"

#include <QBuffer>
#include <QByteArray>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>

namespace {

// Each int is cut to a char, so the tables can give bytes as plain numbers from 0 to 255.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// A short text value (tag 6) spelled out byte by byte.
QByteArray Str(const char *text)
{
    // The length is strlen in a single byte, so callers must pass plain ASCII of at most 255
    // bytes.
    return B({6, int(std::strlen(text))}) + QByteArray(text);
}

std::string hex(const QByteArray &b)
{
    // Space-separated hex makes a failed comparison print the bytes one by one.
    return b.toHex(' ').toStdString();
}

// The writer's inner scope ends before data() is read. Output stays in the writer's buffer until
// it is flushed, and the destruction of the writer delivers the rest.
QByteArray written(const std::function<void(TxyWriter &)> &fn)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        TxyWriter w(&buf);
        fn(w);
    }
    return buf.data();
}

// Comparing raw bit patterns tells -0.0 from 0.0 and demands exact results rather than near ones.
uint64_t bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// 10-byte extended values, mantissa bytes first (little-endian), then sign and exponent.
const QByteArray ExtOne = B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
const QByteArray ExtMinus2_5 = B({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0});
const QByteArray ExtNaN = B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F});
const QByteArray Ext3e9 = B({0, 0, 0, 0, 0x00, 0x5E, 0xD0, 0xB2, 0x1E, 0x40});   // 3000000000

} // namespace

// Each double must encode to exactly the bytes given and decode back to the same bits. A NaN is
// only checked to stay a NaN.
TEST(Extended80, DoublesConvertExactly)
{
    const struct {
        double value;
        QByteArray bytes;
    } cases[] = {
        {0.0, B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0, B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {1.0, ExtOne},
        {-2.5, ExtMinus2_5},
        {3e9, Ext3e9},
        {0.1, B({0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        {std::numeric_limits<double>::max(), B({0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43})},
        {std::numeric_limits<double>::min(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x3C})},          // 2^-1022
        {std::numeric_limits<double>::denorm_min(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B})},   // 2^-1074
        {3 * std::numeric_limits<double>::denorm_min(), B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCE, 0x3B})},
        {std::numeric_limits<double>::infinity(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {-std::numeric_limits<double>::infinity(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
        {std::numeric_limits<double>::quiet_NaN(), ExtNaN},
    };
    for (const auto &c : cases) {
        const Extended80 e = DoubleToExtended(c.value);
        // Comparing hex strings shows the whole 10-byte pattern when the encoding differs.
        EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char *>(e.data()), 10)), hex(c.bytes)) << c.value;
        // Decodes the expected bytes rather than `e`, so the decoder is checked apart from the
        // encoder.
        const double back = ExtendedToDouble(reinterpret_cast<const uint8_t *>(c.bytes.constData()));
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(bits(back), bits(c.value)) << c.value;
    }
}

TEST(Extended80, ReadingRoundsToNearestEven)
{
    // The smallest denormal, 2^-1074; the rows below round to whole multiples of it.
    const double dmin = std::numeric_limits<double>::denorm_min();
    const struct {
        const char *what;
        QByteArray bytes;
        double value;
    } cases[] = {
        // 0.1 as an extended holds more bits than a double.
        {"0.1 from 64 bits", B({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}), 0.1},
        {"1 + half ulp: tie to even (down)", B({0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0},
        {"1 + 3 half ulps: tie to even (up)", B({0x00, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         1.0 + 2 * std::ldexp(1.0, -52)},
        {"1 + just over half ulp", B({0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0 + std::ldexp(1.0, -52)},
        {"all ones rounds up a binade", B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}), 2.0},
        {"max + half ulp overflows", B({0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}),
         std::numeric_limits<double>::infinity()},
        {"exponent beyond double", B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}), std::numeric_limits<double>::infinity()},
        {"negative beyond double", B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC4}), -std::numeric_limits<double>::infinity()},
        {"2^-1075 ties to zero", B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B}), 0.0},
        {"1.5 * 2^-1075 to the smallest denormal", B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCC, 0x3B}), dmin},
        {"3 * 2^-1075 ties to even: 2 units", B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCD, 0x3B}), 2 * dmin},
        {"tiny underflows to zero", B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}), 0.0},
        {"extended denormal", B({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0},
        {"denormal rounds up to the smallest normal",
         B({0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x3C}), std::numeric_limits<double>::min()},
        {"negative zero", B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}), -0.0},
    };
    for (const auto &c : cases) {
        // None of these patterns is the encoding of any double, so only the decoder's rounding,
        // overflow and underflow are checked.
        const double v = ExtendedToDouble(reinterpret_cast<const uint8_t *>(c.bytes.constData()));
        EXPECT_EQ(bits(v), bits(c.value)) << c.what << ": " << v;
    }
    // NaNs: quiet, signalling, pseudo-infinity and unnormal patterns.
    for (const QByteArray &nan : {ExtNaN, B({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), B({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}),
                                  B({0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F})})
        EXPECT_TRUE(std::isnan(ExtendedToDouble(reinterpret_cast<const uint8_t *>(nan.constData())))) << hex(nan);
}

// 200000 random 64-bit patterns cover normals, denormals, infinities and NaNs alike. Every double
// has an exact extended form, so the round trip must give the same bits back. The fixed seed makes
// a failure repeat.
TEST(Extended80, RandomDoublesSurviveTheRoundTrip)
{
    std::mt19937_64 rng(77);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t b = rng();
        double v;
        std::memcpy(&v, &b, 8);
        const double back = ExtendedToDouble(DoubleToExtended(v));
        if (std::isnan(v))
            ASSERT_TRUE(std::isnan(back));
        else
            ASSERT_EQ(bits(back), b);
    }
}

// An integer takes the smallest tag that holds it as a signed little-endian value: tag 2 for one
// byte, 3 for two, 4 for four. So 127 fits one byte, while 128 needs two (0x80 0x00). A text goes
// as tag 6 with a one-byte length up to 255 bytes, and as tag 12 with a four-byte length above
// that. Texts with characters beyond ASCII, such as the degree sign, are written as UTF-8 under
// tag 20. There the length counts bytes: the degree sign's two bytes plus 'C' give 3.
TEST(ItemWriter, ValueEncodings)
{
    // 255 and 256 bytes lie on either side of the one-byte length limit.
    const QByteArray a255(255, 'a');
    const QByteArray a256(256, 'a');
    const struct {
        const char *what;
        std::function<void(TxyWriter &)> write;
        QByteArray bytes;
    } cases[] = {
        {"false", [](TxyWriter &w) { w.WriteBoolean(false); }, B({8})},
        {"true", [](TxyWriter &w) { w.WriteBoolean(true); }, B({9})},
        {"0", [](TxyWriter &w) { w.WriteInteger(0); }, B({2, 0})},
        {"127", [](TxyWriter &w) { w.WriteInteger(127); }, B({2, 0x7F})},
        {"-128", [](TxyWriter &w) { w.WriteInteger(-128); }, B({2, 0x80})},
        {"128", [](TxyWriter &w) { w.WriteInteger(128); }, B({3, 0x80, 0x00})},
        {"-129", [](TxyWriter &w) { w.WriteInteger(-129); }, B({3, 0x7F, 0xFF})},
        {"32767", [](TxyWriter &w) { w.WriteInteger(32767); }, B({3, 0xFF, 0x7F})},
        {"-32768", [](TxyWriter &w) { w.WriteInteger(-32768); }, B({3, 0x00, 0x80})},
        {"32768", [](TxyWriter &w) { w.WriteInteger(32768); }, B({4, 0x00, 0x80, 0x00, 0x00})},
        {"-32769", [](TxyWriter &w) { w.WriteInteger(-32769); }, B({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {"0xFF8080 colour", [](TxyWriter &w) { w.WriteInteger(0xFF8080); }, B({4, 0x80, 0x80, 0xFF, 0x00})},
        {"int min", [](TxyWriter &w) { w.WriteInteger(INT32_MIN); }, B({4, 0, 0, 0, 0x80})},
        {"1.0", [](TxyWriter &w) { w.WriteFloat(1.0); }, B({5}) + ExtOne},
        {"-2.5", [](TxyWriter &w) { w.WriteFloat(-2.5); }, B({5}) + ExtMinus2_5},
        {"empty text", [](TxyWriter &w) { w.WriteString(QString()); }, B({6, 0})},
        {"ascii", [](TxyWriter &w) { w.WriteString(QStringLiteral("Axis")); }, B({6, 4, 'A', 'x', 'i', 's'})},
        {"255 bytes", [&](TxyWriter &w) { w.WriteString(QString::fromLatin1(a255)); }, B({6, 0xFF}) + a255},
        {"256 bytes", [&](TxyWriter &w) { w.WriteString(QString::fromLatin1(a256)); }, B({12, 0x00, 0x01, 0, 0}) + a256},
        {"degree sign", [](TxyWriter &w) { w.WriteString(QStringLiteral("°C")); }, B({20, 3, 0, 0, 0, 0xC2, 0xB0, 'C'})},
        {"Czech", [](TxyWriter &w) { w.WriteString(QStringLiteral("Teplota ř")); },
         B({20, 10, 0, 0, 0, 'T', 'e', 'p', 'l', 'o', 't', 'a', ' ', 0xC5, 0x99})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(written(c.write)), hex(c.bytes)) << c.what;
}

// A header is a tag-6 text of exactly three characters: the item number right-aligned in two
// places with a blank, then the type letter, so 7 gives " 7B". A section opens as item 99 of type
// S holding its name. It closes as item 0 of type B holding false.
TEST(ItemWriter, HeadersSectionsAndItems)
{
    const struct {
        const char *what;
        std::function<void(TxyWriter &)> write;
        QByteArray bytes;
    } cases[] = {
        {"header 7 B", [](TxyWriter &w) { w.WriteHeader(7, 'B'); }, B({6, 3, ' ', '7', 'B'})},
        {"header 13 I", [](TxyWriter &w) { w.WriteHeader(13, 'I'); }, B({6, 3, '1', '3', 'I'})},
        {"header 99 D", [](TxyWriter &w) { w.WriteHeader(99, 'D'); }, B({6, 3, '9', '9', 'D'})},
        {"header 0 F", [](TxyWriter &w) { w.WriteHeader(0, 'F'); }, B({6, 3, ' ', '0', 'F'})},
        {"section opener", [](TxyWriter &w) { w.WriteSectionStart(QStringLiteral("Legend")); },
         Str("99S") + Str("Legend")},
        {"section end", [](TxyWriter &w) { w.WriteSectionEnd(); }, Str(" 0B") + B({8})},
        {"boolean item", [](TxyWriter &w) { w.WriteBooleanItem(5, true); }, Str(" 5B") + B({9})},
        {"integer item", [](TxyWriter &w) { w.WriteIntegerItem(2, 0xFFFFFF); }, Str(" 2I") + B({4, 0xFF, 0xFF, 0xFF, 0})},
        {"float item", [](TxyWriter &w) { w.WriteFloatItem(6, 1.0); }, Str(" 6D") + B({5}) + ExtOne},
        {"text item", [](TxyWriter &w) { w.WriteStringItem(11, QStringLiteral("hh:mm")); }, Str("11S") + Str("hh:mm")},
        {"font item",
         [](TxyWriter &w) {
             // A font is written as its name, its size, its colour and then four booleans. Size 10
             // fits one byte and colour 0x0000FF needs two, so the row shows tags 2 and 3.
             w.WriteFontItem(16, TxyFontItem{QStringLiteral("Arial"), 10, 0x0000FF, true, false, true, false});
         },
         Str("16F") + Str("Arial") + B({2, 10}) + B({3, 0xFF, 0x00}) + B({9, 8, 9, 8})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(written(c.write)), hex(c.bytes)) << c.what;

    // Numbers outside 0 to 99 do not fit the two places and throw instead of writing a header.
    for (int bad : {100, 999, -10}) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TxyWriter w(&buf);
        try {
            w.WriteHeader(bad, 'I');
            ADD_FAILURE() << bad;
        } catch (const EItemStreamError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("illegal call in savetofile"));
        }
    }
}

// 3000 booleans, one byte each, still fit the 4096-byte buffer. The 5000-byte text is too large
// for it, so writing reaches the device. The total is 3000 + 5 (tag and four-byte length) + 5000.
TEST(ItemWriter, BuffersAndFlushesLongOutput)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        TxyWriter w(&buf);
        for (int i = 0; i < 3000; ++i)
            w.WriteBoolean(true);
        EXPECT_EQ(buf.data().size(), 0) << "still in the 4096-byte buffer";
        w.WriteString(QString(5000, QLatin1Char('x')));
        EXPECT_GT(buf.data().size(), 0);
    }
    EXPECT_EQ(buf.data().size(), 3000 + 5 + 5000);
    EXPECT_EQ(buf.data().right(5000), QByteArray(5000, 'x'));

    // The boolean only goes into the buffer; writing to the read-only device fails at Flush, which
    // throws.
    QBuffer readOnly;
    readOnly.setData(QByteArray("abc"));
    readOnly.open(QIODevice::ReadOnly);
    TxyWriter w(&readOnly);
    w.WriteBoolean(true);
    try {
        w.Flush();
        ADD_FAILURE();
    } catch (const EItemStreamError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stream write error"));
    }
}

namespace {

// The item reads need a header read first; the Plain ones read a bare value. Skip skips the
// pending item and then reads the next header, to show where the reader stopped.
enum class Op { Header, Int, Float, Bool, Text, Font, Skip, PlainInt, PlainFloat, PlainBool, PlainText };

using Result = std::variant<qint32, double, bool, QString, TxyFontItem>;

// Runs op on a fresh reader over bytes; the result, or the error text prefixed by "!".
std::variant<Result, QString> run(const QByteArray &bytes, Op op, bool readHeader)
{
    // Each call has its own buffer and reader, so no row depends on what an earlier row consumed.
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TxyReader r(&buf);
    try {
        // Item reads refuse a value with no header read first ("reading error 2"), so most rows
        // consume the header here.
        if (readHeader)
            r.ReadHeader();
        switch (op) {
        case Op::Header:
            return Result(qint32(r.ReadHeader()));
        case Op::Int:
            return Result(r.ReadIntegerItem());
        case Op::Float:
            return Result(r.ReadFloatItem());
        case Op::Bool:
            return Result(r.ReadBooleanItem());
        case Op::Text:
            return Result(r.ReadStringItem());
        case Op::Font: {
            TxyFontItem f;
            r.ReadFontItem(f);
            return Result(f);
        }
        case Op::Skip:
            r.SkipItem();
            return Result(qint32(r.ReadHeader()));
        case Op::PlainInt:
            return Result(r.ReadInteger());
        case Op::PlainFloat:
            return Result(r.ReadFloat());
        case Op::PlainBool:
            return Result(r.ReadBoolean());
        case Op::PlainText:
            return Result(r.ReadString());
        }
    } catch (const EItemStreamError &e) {
        return e.message();
    }
    // Reached only if op matches no case of the switch.
    return QStringLiteral("?");
}

std::string show(const std::variant<Result, QString> &v)
{
    if (std::holds_alternative<QString>(v))
        return "error \"" + std::get<QString>(v).toStdString() + "\"";
    const Result &r = std::get<Result>(v);
    if (auto p = std::get_if<qint32>(&r))
        return "int " + std::to_string(*p);
    if (auto p = std::get_if<double>(&r)) {
        char text[64];
        // %.17g prints enough digits to tell any two doubles apart.
        std::snprintf(text, sizeof text, "float %.17g", *p);
        return text;
    }
    if (auto p = std::get_if<bool>(&r))
        return *p ? "bool true" : "bool false";
    if (auto p = std::get_if<QString>(&r))
        return "text \"" + p->toStdString() + "\"";
    const TxyFontItem &f = std::get<TxyFontItem>(r);
    // The four flags print as 0/1 digits run together, in the order bold, italic, underline,
    // strikeOut.
    return "font " + f.name.toStdString() + " " + std::to_string(f.size) + " " + std::to_string(f.color) + " "
           + std::to_string(f.bold) + std::to_string(f.italic) + std::to_string(f.underline)
           + std::to_string(f.strikeOut);
}

// The three messages rows expect: a value that cannot be converted, a tag that does not fit the
// item's letter, and data that ends too soon.
const std::string ConvErr = "error \"conversion error\"";
const std::string Invalid = "error \"Invalid property value\"";
const std::string ReadErr = "error \"Stream read error\"";

// Size 12, colour 0xFF8080 as a four-byte integer, then the flags false, true, false, true, which
// show prints as "0101".
QByteArray Font()
{
    return Str("Arial") + B({2, 12}) + B({4, 0x80, 0x80, 0xFF, 0x00}) + B({8, 9, 8, 9});
}

} // namespace

// The item reads convert from the header's type letter to the type asked for. For B, true gives 1
// and false gives 0. For I, only 1 gives true, so 2 gives false. For D, -2.5 reads as -2, and
// neither 1.0 nor NaN reads as true. A value too large for 32 bits fails. For S, one leading blank
// is allowed and a fraction or overflow fails, while a float accepts a comma and surrounding
// blanks but refuses "nan". Only the exact text "true" is true. F converts only to a font, and an
// unknown letter converts to nothing.
TEST(ItemReader, TypedReadsConvertAsTheTableSays)
{
    // A tag that does not fit its letter fails with "Invalid property value". The exception is
    // that an integer tag is accepted where the letter is D.
    const struct {
        QByteArray bytes;   // header and value
        Op op;
        std::string expected;
    } cases[] = {
        // B
        {Str("13B") + B({9}), Op::Int, "int 1"},
        {Str("13B") + B({8}), Op::Int, "int 0"},
        {Str("13B") + B({9}), Op::Float, "float 1"},
        {Str("13B") + B({9}), Op::Bool, "bool true"},
        {Str("13B") + B({2}), Op::Bool, "bool false"},   // any other tag byte is false
        {Str("13B") + B({9}), Op::Text, "text \"true\""},
        {Str("13B") + B({8}), Op::Text, "text \"false\""},
        {Str("13B") + B({8}), Op::Font, ConvErr},
        // I
        {Str(" 2I") + B({3, 0x18, 0xFC}), Op::Int, "int -1000"},
        {Str(" 2I") + B({4, 0x80, 0x80, 0xFF, 0x00}), Op::Float, "float 16744576"},
        {Str(" 2I") + B({2, 1}), Op::Bool, "bool true"},
        {Str(" 2I") + B({2, 2}), Op::Bool, "bool false"},
        {Str(" 2I") + B({2, 0xF9}), Op::Text, "text \"-7\""},
        {Str(" 2I") + B({5}) + ExtOne, Op::Int, Invalid},
        {Str(" 2I") + B({6, 1, '5'}), Op::Int, Invalid},
        {Str(" 2I") + B({2, 1}), Op::Font, ConvErr},
        // D
        {Str(" 6D") + B({5}) + ExtMinus2_5, Op::Int, "int -2"},
        {Str(" 6D") + B({5}) + ExtMinus2_5, Op::Float, "float -2.5"},
        {Str(" 6D") + B({5}) + ExtOne, Op::Bool, "bool false"},
        {Str(" 6D") + B({5}) + ExtMinus2_5, Op::Text, "text \"-2.5\""},
        {Str(" 6D") + B({5, 0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}), Op::Text, "text \"0.1\""},
        {Str(" 6D") + B({5, 0x00, 0x00, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0xAD, 0x41, 0x40}), Op::Text, "text \"1e+20\""},
        {Str(" 6D") + B({5, 0x00, 0x00, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0xAD, 0x41, 0x40}), Op::Float, "float 1e+20"},
        {Str(" 6D") + B({2, 7}), Op::Float, "float 7"},   // an integer tag is a float too
        {Str(" 6D") + B({5}) + ExtNaN, Op::Int, ConvErr},
        {Str(" 6D") + B({5}) + Ext3e9, Op::Int, ConvErr},
        {Str(" 6D") + B({5}) + ExtNaN, Op::Bool, "bool false"},
        {Str(" 6D") + B({6, 1, '1'}), Op::Float, Invalid},
        {Str(" 6D") + B({5}) + ExtOne, Op::Font, ConvErr},
        // S
        {Str("11S") + Str("42"), Op::Int, "int 42"},
        {Str("11S") + Str(" -7"), Op::Int, "int -7"},
        {Str("11S") + Str("2147483647"), Op::Int, "int 2147483647"},
        {Str("11S") + Str("2147483648"), Op::Int, ConvErr},
        {Str("11S") + Str("4x"), Op::Int, ConvErr},
        {Str("11S") + Str(""), Op::Int, ConvErr},
        {Str("11S") + Str("1.5"), Op::Int, ConvErr},
        {Str("11S") + Str("1.5"), Op::Float, "float 1.5"},
        {Str("11S") + Str("1,5"), Op::Float, "float 1.5"},
        {Str("11S") + Str(" -2e3 "), Op::Float, "float -2000"},
        {Str("11S") + Str("abc"), Op::Float, ConvErr},
        {Str("11S") + Str("nan"), Op::Float, ConvErr},
        {Str("11S") + Str("true"), Op::Bool, "bool true"},
        {Str("11S") + Str("True"), Op::Bool, "bool false"},
        {Str("11S") + Str("hh:mm"), Op::Text, "text \"hh:mm\""},
        {Str("11S") + B({20, 2, 0, 0, 0, 0xC2, 0xB0}), Op::Text, "text \"°\""},
        {Str("11S") + B({18, 2, 0, 0, 0, 0x59, 0x01, 0xB0, 0x00}), Op::Text, "text \"ř°\""},
        {Str("11S") + B({12, 2, 0, 0, 0, 'o', 'k'}), Op::Text, "text \"ok\""},
        {Str("11S") + B({6, 1, 0xE8}), Op::Text, "text \"č\""},   // 8-bit texts are Windows-1250
        {Str("11S") + B({2, 1}), Op::Text, Invalid},
        {Str("11S") + Str("x"), Op::Font, ConvErr},
        // F
        {Str("16F") + Font(), Op::Font, "font Arial 12 16744576 0101"},
        {Str("16F") + Font(), Op::Int, ConvErr},
        {Str("16F") + Font(), Op::Float, ConvErr},
        {Str("16F") + Font(), Op::Bool, ConvErr},
        {Str("16F") + Font(), Op::Text, ConvErr},
        // an unknown letter converts to nothing
        {Str("16X") + B({2, 1}), Op::Int, ConvErr},
        {Str("16X") + B({2, 1}), Op::Text, ConvErr},
    };
    // The header is read before each op, so each row checks only the conversion from its letter.
    for (const auto &c : cases)
        EXPECT_EQ(show(run(c.bytes, c.op, true)), c.expected) << hex(c.bytes) << " op " << int(c.op);
}

// A header must be a text of exactly three characters whose number is padded with blanks only on
// the left. A UTF-8 header is accepted too. A lengths larger than the data, a negative length, or
// an odd byte count in a 16-bit text fail as a read error. A value read with no header first fails
// as "reading error 2". A header read while a value is still pending fails as "reading error 1",
// except after item 0, whose value is skipped. SkipItem goes by the letter, not the tag: D skips
// an integer tag, an unknown letter skips nothing, and a tag that does not fit the letter fails.
TEST(ItemReader, HeadersPlainValuesAndErrors)
{
    const struct {
        const char *what;
        QByteArray bytes;
        Op op;
        bool afterHeader;
        std::string expected;
    } cases[] = {
        {"number with a blank", Str(" 7B") + B({9}), Op::Header, false, "int 7"},
        {"two digits", Str("42I") + B({2, 0}), Op::Header, false, "int 42"},
        {"utf-8 header", B({20, 3, 0, 0, 0, '1', '2', 'S'}), Op::Header, false, "int 12"},
        {"section end skips its value", Str(" 0B") + B({8}) + Str(" 5I") + B({2, 3}), Op::Header, true, "int 5"},
        {"two characters", Str("7B"), Op::Header, false, ConvErr},
        {"four characters", Str("107B"), Op::Header, false, ConvErr},
        {"no number", Str("xxB"), Op::Header, false, ConvErr},
        {"blanks only", Str("  B"), Op::Header, false, ConvErr},
        {"trailing blank", Str("1 B"), Op::Header, false, ConvErr},
        {"header not a text", B({2, 7}), Op::Header, false, Invalid},
        {"empty stream", QByteArray(), Op::Header, false, ReadErr},
        {"cut header", B({6, 3, '1', '2'}), Op::Header, false, ReadErr},
        {"header while a value is pending", Str(" 5I") + B({2, 3}) + Str(" 6I"), Op::Header, true, "error \"reading error 1\""},
        {"value without header", B({2, 3}), Op::Int, false, "error \"reading error 2\""},
        {"cut integer", Str(" 5I") + B({4, 1, 0, 0}), Op::Int, true, ReadErr},
        {"cut float", Str(" 5D") + B({5, 1, 2, 3}), Op::Float, true, ReadErr},
        {"cut value after a tag", Str(" 5I"), Op::Int, true, ReadErr},
        {"huge long text", Str(" 5S") + B({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), Op::Text, true, ReadErr},
        {"negative utf-8 length", Str(" 5S") + B({20, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), Op::Text, true, ReadErr},
        {"huge wide text", Str(" 5S") + B({18, 0x00, 0x00, 0x00, 0x40, 'a', 0}), Op::Text, true, ReadErr},
        {"odd wide text", Str(" 5S") + B({18, 2, 0, 0, 0, 'a', 0, 'b'}), Op::Text, true, ReadErr},
        {"short text cut", Str(" 5S") + B({6, 5, 'a', 'b'}), Op::Text, true, ReadErr},
        {"skip a font", Str("40F") + Font() + Str(" 3B") + B({9}), Op::Skip, true, "int 3"},
        {"skip by letter, not tag", Str("41D") + B({2, 1}) + Str(" 3B"), Op::Skip, true, "int 3"},
        {"unknown letter skips nothing", Str("41Q") + Str(" 3B"), Op::Skip, true, "int 3"},
        {"skip a text", Str("99S") + Str("Axis") + Str(" 1S"), Op::Skip, true, "int 1"},
        {"skip a mismatched value", Str("41I") + B({5}) + ExtOne, Op::Skip, true, Invalid},
        {"plain integer", B({3, 0x34, 0x12}), Op::PlainInt, false, "int 4660"},
        {"plain integer, bad tag", B({9}), Op::PlainInt, false, Invalid},
        {"plain float", B({4, 0, 0, 1, 0}), Op::PlainFloat, false, "float 65536"},
        {"plain float, text tag", Str("1"), Op::PlainFloat, false, Invalid},
        {"plain boolean true", B({9}), Op::PlainBool, false, "bool true"},
        {"plain boolean other", B({0x55}), Op::PlainBool, false, "bool false"},
        {"plain boolean at the end", QByteArray(), Op::PlainBool, false, ReadErr},
        {"plain text", Str("zacatek"), Op::PlainText, false, "text \"zacatek\""},
        {"plain text, integer tag", B({2, 1}), Op::PlainText, false, Invalid},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(run(c.bytes, c.op, c.afterHeader)), c.expected) << c.what;
}

// Each header allows one value read. ValuePending and ItemType describe the item between the
// header and its value.
TEST(ItemReader, ReadingAValueTwiceFails)
{
    QBuffer buf;
    buf.setData(Str(" 4B") + B({9, 9}));
    buf.open(QIODevice::ReadOnly);
    TxyReader r(&buf);
    EXPECT_EQ(r.ReadHeader(), 4);
    EXPECT_TRUE(r.ValuePending());
    EXPECT_EQ(r.ItemType(), 'B');
    EXPECT_TRUE(r.ReadBooleanItem());
    EXPECT_FALSE(r.ValuePending());
    try {
        r.ReadBooleanItem();
        ADD_FAILURE();
    } catch (const EItemStreamError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("reading error 2"));
    }
}

namespace {

// A device that cannot seek: the reader must take exactly the bytes it uses.
class SequentialBuffer : public QIODevice {
public:
    // Opens itself read-only, so a reader can use it as soon as it is built.
    explicit SequentialBuffer(const QByteArray &data) : data_(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Adds the base class's count of bytes it has already taken from readData but not yet handed
    // out.
    qint64 bytesAvailable() const override { return data_.size() - pos_ + QIODevice::bytesAvailable(); }

protected:
    // Serves bytes from pos_ onward; once all bytes are served it returns 0, which marks the end
    // of data.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, data_.size() - pos_);
        std::memcpy(data, data_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    // Writing is refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
};

// A section with known and unknown items, then bytes that are not items.
QByteArray SectionThenTail()
{
    // Holds a plain text, a section start, items 1B and 14I (10000 as 0x10 0x27, little-endian),
    // two items that readSection does not know (40F and 41D), and a 10000-byte long text under
    // 13S. Then come 6D with -2.5 and the section end. The four zero bytes and "tail" after the
    // section end must be left unread on the device.
    return Str("XY") + Str("99S") + Str("Appearance") + Str(" 1B") + B({9}) + Str("14I") + B({3, 0x10, 0x27})
           + Str("40F") + Font() + Str("41D") + B({5}) + ExtOne + Str("13S") + B({12, 0x10, 0x27, 0, 0})
           + QByteArray(10000, 'T') + Str(" 6D") + B({5}) + ExtMinus2_5 + Str(" 0B") + B({8}) + B({0, 0, 0, 0})
           + "tail";
}

// Only the items that readSection knows; the rest are skipped.
struct Section {
    bool b1 = false;
    qint32 i14 = 0;
    QString s13;
    double d6 = 0;
};

// Reads headers until item 0. Known numbers get typed reads, and every other number goes to
// SkipItem, so unknown items of any letter are stepped over.
Section readSection(TxyReader &r)
{
    Section s;
    EXPECT_EQ(r.ReadString(), QStringLiteral("XY"));
    for (;;) {
        const int n = r.ReadHeader();
        if (n == 0)
            break;
        switch (n) {
        case 1:
            s.b1 = r.ReadBooleanItem();
            break;
        case 14:
            s.i14 = r.ReadIntegerItem();
            break;
        case 13:
            s.s13 = r.ReadStringItem();
            break;
        case 6:
            s.d6 = r.ReadFloatItem();
            break;
        default:
            r.SkipItem();
        }
    }
    return s;
}

} // namespace

TEST(ItemReader, SectionLoopSkipsUnknownItemsAndLeavesTheDeviceAfterTheLastByte)
{
    const QByteArray data = SectionThenTail();
    QBuffer buf;
    buf.setData(QByteArray("head") + data);
    buf.open(QIODevice::ReadOnly);
    // Skips "head", so the reader has to start at the device's current position, not at 0.
    buf.seek(4);
    {
        TxyReader r(&buf);
        const Section s = readSection(r);
        EXPECT_TRUE(s.b1);
        EXPECT_EQ(s.i14, 10000);
        EXPECT_EQ(s.s13, QString(10000, QLatin1Char('T')));
        EXPECT_EQ(s.d6, -2.5);
    }
    // Once the reader is destroyed, the next bytes on the device are exactly those after the
    // section end's value, whether or not the device can seek.
    EXPECT_EQ(buf.read(8), B({0, 0, 0, 0}) + "tail");

    SequentialBuffer seq(data);
    {
        TxyReader r(&seq);
        const Section s = readSection(r);
        EXPECT_EQ(s.i14, 10000);
        EXPECT_EQ(s.d6, -2.5);
    }
    EXPECT_EQ(seq.readAll(), B({0, 0, 0, 0}) + "tail");

    // Release is enough (the reader may go on afterwards); after a failure the position is just
    // after the bytes consumed.
    QBuffer again;
    // " 1B" takes 5 bytes (tag, length, three characters), so the boolean is at position 5 and the
    // two bytes with tag 7 follow.
    again.setData(Str(" 1B") + B({9}) + B({7, 7}));
    again.open(QIODevice::ReadOnly);
    TxyReader r(&again);
    EXPECT_EQ(r.ReadHeader(), 1);
    r.Release();
    // After Release the device sits just past the header's 5 bytes, and the reader can still go
    // on.
    EXPECT_EQ(again.pos(), 5);
    EXPECT_TRUE(r.ReadBooleanItem());
    EXPECT_THROW(r.ReadHeader(), EItemStreamError);   // tag 7 is no text
    r.Release();
    // The boolean took byte 5, and the failed header consumed the tag at byte 6, so the position
    // is 7.
    EXPECT_EQ(again.pos(), 7);
}

// Every kind of item is written and read back in order. -70000 needs the four-byte tag, and the
// float is compared exactly, since an extended value holds every double.
TEST(ItemStream, WrittenItemsReadBack)
{
    const QString czech = QStringLiteral("Čas [°C] – ř");
    // The negative size and the colour must come back as they were written.
    const TxyFontItem font{QStringLiteral("Times New Roman"), -9, 0x123456, false, true, false, true};
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    {
        TxyWriter w(&buf);
        w.WriteString(QStringLiteral("xygg03.01"));
        w.WriteSectionStart(QStringLiteral("Axis"));
        w.WriteStringItem(1, czech);
        w.WriteIntegerItem(2, -70000);
        w.WriteFloatItem(6, 45000.123456789);
        w.WriteBooleanItem(18, true);
        w.WriteFontItem(9, font);
        w.WriteSectionEnd();
    }
    buf.seek(0);
    TxyReader r(&buf);
    EXPECT_EQ(r.ReadString(), QStringLiteral("xygg03.01"));
    EXPECT_EQ(r.ReadHeader(), 99);
    EXPECT_EQ(r.ReadStringItem(), QStringLiteral("Axis"));
    EXPECT_EQ(r.ReadHeader(), 1);
    EXPECT_EQ(r.ReadStringItem(), czech);
    EXPECT_EQ(r.ReadHeader(), 2);
    EXPECT_EQ(r.ReadIntegerItem(), -70000);
    EXPECT_EQ(r.ReadHeader(), 6);
    EXPECT_EQ(r.ReadFloatItem(), 45000.123456789);
    EXPECT_EQ(r.ReadHeader(), 18);
    EXPECT_TRUE(r.ReadBooleanItem());
    EXPECT_EQ(r.ReadHeader(), 9);
    TxyFontItem back;
    r.ReadFontItem(back);
    EXPECT_EQ(back, font);
    EXPECT_EQ(r.ReadHeader(), 0);
    // After the section end there is no more data, so another header throws.
    EXPECT_THROW(r.ReadHeader(), EItemStreamError);
}

namespace {

// Texts that a conversion might change: byte-order marks, NULs, characters beyond 16 bits, lone
// surrogates (a text may hold one; it has no UTF-8 form), empty and long texts.
QList<QString> awkwardTexts()
{
    // Builds texts from single UTF-16 code units, so NULs, byte-order marks and lone surrogates go
    // in as they stand.
    const auto u = [](std::initializer_list<char16_t> cs) {
        QString s;
        for (char16_t c : cs)
            s.append(QChar(c));
        return s;
    };
    return {
        QString(),
        u({0xFEFF}),
        u({0xFEFF, 0xFEFF}),
        u({0xFEFF, 'T', 'i', 't', 'l', 'e'}),
        u({0xFEFF, 0x010C, 'a', 's'}),
        u({'A', 0xFEFF}),
        u({0xFFFE, 'x'}),
        u({0}),
        u({'A', 0, 'B'}),
        u({0x0158, 0, 0x00B0}),
        QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E \xF0\x90\x80\x80"),   // three characters beyond 16 bits
        u({0xFEFF, 0xD83D, 0xDE00}),
        u({0xD800}),
        u({'a', 0xDC00, 'b'}),
        u({0xDE00, 0xD83D}),
        u({0xFEFF, 0xDBFF}),
        QString(300, QLatin1Char('x')) + QChar(0) + QLatin1String("end"),
        QString(300, QChar(0x0161)),
    };
}

} // namespace

// Every text is read back as it was written, as a plain value, as an item and as a font's name.
TEST(ItemStream, AwkwardTextsReadBackUnchanged)
{
    for (const QString &text : awkwardTexts()) {
        // Tags each failure with the text it failed on.
        SCOPED_TRACE(CodeUnits(text));
        const TxyFontItem font{text, 9, 0x0000FF, true, false, true, false};
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        {
            TxyWriter w(&buf);
            w.WriteString(text);
            w.WriteStringItem(13, text);
            w.WriteFontItem(16, font);
            // The section end comes last, so the final header read returns 0.
            w.WriteSectionEnd();
        }
        buf.seek(0);
        TxyReader r(&buf);
        const QString plain = r.ReadString();
        EXPECT_EQ(CodeUnits(plain), CodeUnits(text));
        ASSERT_EQ(r.ReadHeader(), 13);
        const QString item = r.ReadStringItem();
        EXPECT_EQ(CodeUnits(item), CodeUnits(text));
        ASSERT_EQ(r.ReadHeader(), 16);
        TxyFontItem back;
        r.ReadFontItem(back);
        EXPECT_EQ(CodeUnits(back.name), CodeUnits(text));
        // The whole font must also match, not only its name.
        EXPECT_EQ(back, font);
        EXPECT_EQ(r.ReadHeader(), 0);
        // After the last header and Release, the device is at its end: nothing written is left
        // over.
        r.Release();
        EXPECT_TRUE(buf.atEnd());
    }
}

// A UTF-8 text (tag 20) keeps a leading byte-order mark; a text with no UTF-8 form is written as
// 16-bit characters (tag 18), everything else as the table says.
TEST(ItemStream, ByteOrderMarksAndLoneSurrogatesOnTheWire)
{
    // A leading byte-order mark in UTF-8 is kept both ways: reading gives it as the first
    // character, and writing puts its three bytes back.
    const QByteArray bomA = B({20, 4, 0, 0, 0, 0xEF, 0xBB, 0xBF, 'A'});
    EXPECT_EQ(show(run(bomA, Op::PlainText, false)), show(Result(QString(QChar(0xFEFF)) + QLatin1Char('A'))));
    EXPECT_EQ(hex(written([](TxyWriter &w) { w.WriteString(QString(QChar(0xFEFF)) + QLatin1Char('A')); })),
              hex(bomA));
    // A byte-order mark alone reads as one code unit, not as an empty text.
    const QByteArray bomOnly = B({20, 3, 0, 0, 0, 0xEF, 0xBB, 0xBF});
    const auto bomRead = run(bomOnly, Op::PlainText, false);
    ASSERT_TRUE(std::holds_alternative<Result>(bomRead));
    EXPECT_EQ(CodeUnits(std::get<QString>(std::get<Result>(bomRead))), CodeUnits(QString(QChar(0xFEFF))));

    // A NUL does not push a text out of the short form; "A\0B" stays tag 6 with length 3.
    EXPECT_EQ(hex(written([](TxyWriter &w) { w.WriteString(QString(QLatin1String("A\0B", 3))); })),
              hex(B({6, 3, 'A', 0, 'B'})));
    // A lone surrogate has no UTF-8 form, so the text goes as tag 18. The count is 2 characters,
    // followed by the code units 0x0061 and 0xD800, each little-endian.
    const QString lone = QLatin1Char('a') + QString(QChar(0xD800));
    EXPECT_EQ(hex(written([&](TxyWriter &w) { w.WriteString(lone); })),
              hex(B({18, 2, 0, 0, 0, 'a', 0, 0x00, 0xD8})));
    // A proper surrogate pair has a UTF-8 form, so it goes as tag 20 with its four bytes.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(hex(written([&](TxyWriter &w) { w.WriteString(pair); })),
              hex(B({20, 4, 0, 0, 0, 0xF0, 0x9F, 0x98, 0x80})));
}
