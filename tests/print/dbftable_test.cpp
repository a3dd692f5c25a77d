// The dBase III writer against byte arrays laid out here from the file format itself.
#include "print/DbfTable.h"

#include "core/Routines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Header of n fields: version, date, record count, sizes, then the descriptors and 0x0D.
struct Desc {
    // Copied into the descriptor from offset 0 and padded with zeros; the type byte is written
    // afterwards at offset 11.
    const char *name;
    char type;
    // Written to descriptor byte 16 and summed into the record size; for a 'D' field the golden
    // side passes 8 even where the table definition gave 0, as TwoRecordsAreByteExact does.
    int length;
    // Only an 'N' field stores it in byte 17; every other type gets 0 there.
    int decimals;
};

// Builds the expected header byte by byte: version 3, the year byte as passed (7 for 2007, 99 for
// 1999 in these tests), month and day, the record count as four little-endian bytes, header and
// record size as two each, 20 zero bytes, one 32-byte descriptor per field, and 0x0D.
QByteArray goldenHeader(int yy, int mm, int dd, int records, const std::vector<Desc> &fields)
{
    // Starts at 1 for the flag byte that opens each record (the space in front of the golden
    // records); DATUM 8 plus CHANN3 9 gives 18.
    int recordSize = 1;
    for (const Desc &f : fields)
        recordSize += f.length;
    // 32 bytes of table header, 32 per descriptor and the one terminator byte: two fields give 97.
    const int headerSize = 32 * int(fields.size()) + 33;
    QByteArray h;
    h.append(char(3)).append(char(yy)).append(char(mm)).append(char(dd));
    // Low byte first, so 2 records become 02 00 00 00.
    for (int i = 0; i < 4; ++i)
        h.append(char((records >> (8 * i)) & 0xFF));
    // 97 is stored as 0x61 then 0x00.
    h.append(char(headerSize & 0xFF)).append(char(headerSize >> 8));
    h.append(char(recordSize & 0xFF)).append(char(recordSize >> 8));
    // Fills bytes 12 to 31, so the descriptors start at offset 32.
    h.append(QByteArray(20, '\0'));
    for (const Desc &f : fields) {
        QByteArray d(32, '\0');
        const QByteArray n(f.name);
        d.replace(0, n.size(), n);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.type == 'N' ? f.decimals : 0);
        h.append(d);
    }
    // The records follow this byte directly, with no padding.
    h.append('\x0D');
    return h;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, which then differs from any golden array
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DbfTableTest : public ::testing::Test {
protected:
    // The header date comes from DbfSetToday, so every golden header can use 5 March 2007;
    // TearDown puts the clock back for other tests.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DbfSetToday(2007, 3, 5);
    }
    void TearDown() override { DbfUseClockDate(); }

    // Copies the descriptors into the table's fixed field array, narrowing length and decimals to
    // bytes; fields must not outnumber that array.
    void define(DbfTable &t, const std::vector<Desc> &fields)
    {
        t.fieldCount = uint16_t(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            t.fields[i].name = QString::fromLatin1(fields[i].name);
            t.fields[i].type = fields[i].type;
            t.fields[i].length = uint8_t(fields[i].length);
            t.fields[i].decimals = uint8_t(fields[i].decimals);
        }
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(DbfTableTest, TwoRecordsAreByteExact)
{
    DbfTable t;
    define(t, {{"DATUM", 'D', 0, 0}, {"CHANN3", 'N', 9, 2}});
    ASSERT_TRUE(DbfCreate(t, path("a")));
    EXPECT_EQ(t.recordSize, 18);
    EXPECT_EQ(t.fields[1].offset, 8);
    ASSERT_TRUE(DbfAppendBlank(t));
    DbfSetField(t, 1, QString("05.03.2007"));
    // 21.456 in a 9.2 field rounds to "    21.46", right-aligned.
    DbfSetField(t, 2, 21.456);
    ASSERT_TRUE(DbfAppendBlank(t));
    // -99999999 fills all nine places, so the decimals are dropped rather than overflowing.
    DbfSetFieldByName(t, "CHANN3", -99999999.0);
    ASSERT_EQ(DbfClose(t), 0);

    QByteArray golden = goldenHeader(7, 3, 5, 2, {{"DATUM", 'D', 8, 0}, {"CHANN3", 'N', 9, 2}});
    // 32 + 2 * 32 + 1.
    ASSERT_EQ(golden.size(), 97);
    golden.append(" 20070305    21.46");
    golden.append("         -99999999");
    golden.append('\x1A');
    const QByteArray file = readAll(path("a.dbf"));
    EXPECT_EQ(file, golden);
    // Header, two records of 18 bytes and the closing 0x1A.
    EXPECT_EQ(file.size(), 97 + 2 * 18 + 1);
}

TEST_F(DbfTableTest, ClosedWithoutRecordsKeepsAnEmptyHeader)
{
    DbfSetToday(1999, 12, 31);
    DbfTable t;
    define(t, {{"CAS", 'C', 8, 0}, {"VYPADEK", 'L', 5, 0}});
    // A name with an extension keeps it; ".dbf" is added only to names without one, as "a" and
    // "names" show.
    ASSERT_TRUE(DbfCreate(t, path("empty.x")));
    DbfSetToday(2030, 1, 1);   // the date of creation stays
    DbfSetField(t, 1, QString("12:00:00"));
    // No record has been appended yet, so the write fails and the record count stays 0.
    EXPECT_EQ(t.error, DbfNoCurrentRecord);
    ASSERT_EQ(DbfClose(t), 0);
    // The 'L' field was defined with length 5 but is stored with length 1.
    QByteArray golden = goldenHeader(99, 12, 31, 0, {{"CAS", 'C', 8, 0}, {"VYPADEK", 'L', 1, 0}});
    golden.append('\x1A');
    EXPECT_EQ(readAll(path("empty.x")), golden);
    EXPECT_FALSE(QFile::exists(path("empty.x.dbf")));
}

TEST_F(DbfTableTest, ValuesByFieldType)
{
    struct Case {
        Desc field;
        DbfValue value;
        const char *stored;
    };
    // Character fields are padded with spaces or cut; "č" becomes the single byte 0xE8; numbers
    // are cut to the field when only decimals are lost ("12345678."), and the field is starred
    // when the integer part does not fit or the value is NaN.
    const Case cases[] = {
        {{"C", 'C', 5, 0}, DbfValue(QString("ab")), "ab   "},
        {{"C", 'C', 3, 0}, DbfValue(QString("abcdef")), "abc"},
        {{"C", 'C', 4, 0}, DbfValue(QString::fromUtf8("čas")), "\xE8" "as "},
        {{"D", 'D', 8, 0}, DbfValue(QString("05.03.2007")), "20070305"},
        {{"L", 'L', 1, 0}, DbfValue(true), "T"},
        {{"L", 'L', 1, 0}, DbfValue(false), "F"},
        {{"N", 'N', 9, 2}, DbfValue(21.456), "    21.46"},
        {{"N", 'N', 9, 2}, DbfValue(-99999999.0), "-99999999"},
        {{"N", 'N', 9, 2}, DbfValue(12345678.5), "12345678."},
        {{"N", 'N', 9, 0}, DbfValue(-3.0), "       -3"},
        {{"N", 'N', 2, 0}, DbfValue(7.0), " 7"},
        // The integer part does not fit: the overflow mark over the whole field.
        {{"N", 'N', 9, 2}, DbfValue(-1.0e10), "*********"},
        {{"N", 'N', 2, 0}, DbfValue(100.0), "**"},
        {{"N", 'N', 9, 2}, DbfValue(std::nan("")), "*********"},
    };
    // A bare DbfField without a table, so only the formatting is checked.
    for (const Case &c : cases) {
        DbfField f;
        f.name = c.field.name;
        f.type = c.field.type;
        f.length = uint8_t(c.field.length);
        f.decimals = uint8_t(c.field.decimals);
        EXPECT_EQ(DbfFormatValue(f, c.value), QByteArray(c.stored)) << c.stored;
    }
}

// Numbers are stored as FloatToStrWD writes them (cut to the field), ties and signs included.
TEST_F(DbfTableTest, NumbersMatchTheGeneralFormatting)
{
    // Exact ties, values that are not exact in binary, negative zero and values at the edge of
    // nine characters.
    std::vector<double> values = {0.125, 2.5, 3.5, -0.5, -2.5, 1.005, 2.675, -0.001, -0.004, 0.0, -0.0,
                                  99999999.995, 1e11 + 0.5, 123456.789, -99999999.0, 0.045, 1.0 / 3};
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step; the signed value over 65536 lies within about ±32768 and is
        // then divided by 10 to the power 0..4.
        seed = seed * 1103515245u + 12345u;
        const double v = (int32_t(seed) / 65536.0) / std::pow(10.0, seed % 5);
        values.push_back(v);
        // Puts half a unit after the third decimal, close to a rounding tie.
        values.push_back(std::round(v * 1000) / 1000 + 0.0005);   // near ties
    }
    for (double v : values)
        for (int decimals = 0; decimals <= 4; ++decimals) {
            DbfField f;
            f.type = 'N';
            f.length = 9;
            f.decimals = uint8_t(decimals);
            QByteArray expected = FloatToStrWD(9, decimals, v).toLatin1();
            // Text wider than 9 is cut to 9 when the part before the point (or the whole text,
            // without a point) fits; otherwise all 9 places become '*'.
            if (expected.size() > 9) {
                const qsizetype point = expected.indexOf('.');
                expected = (point < 0 ? expected.size() : point) > 9 ? QByteArray(9, '*') : expected.left(9);
            }
            ASSERT_EQ(DbfFormatValue(f, DbfValue(v)), expected) << v << " " << decimals;
        }
}

TEST_F(DbfTableTest, FieldNamesAreCutAndCleaned)
{
    // Names are cut to 10 bytes.
    EXPECT_EQ(DbfFieldNameBytes("ABCDEFGHIJKLMN"), QByteArray("ABCDEFGHIJ"));
    // Control characters are dropped, Ž becomes 0x8E, and the cut to 10 leaves "Teplota", that
    // byte and "12".
    EXPECT_EQ(DbfFieldNameBytes(QString::fromUtf8("Teplota\x01\r\n\tŽ1234")), QByteArray("Teplota\x8E" "12"));
    // A NUL character is dropped as well.
    EXPECT_EQ(DbfFieldNameBytes(QString(QChar(0)) + "A"), QByteArray("A"));

    DbfTable t;
    define(t, {{"LONGCHANNELNAME", 'N', 9, 1}});
    ASSERT_TRUE(DbfCreate(t, path("names")));
    ASSERT_TRUE(DbfAppendBlank(t));
    // The lookup by the full long name still finds the field stored under its cut name, so the
    // error stays 0.
    DbfSetFieldByName(t, "LONGCHANNELNAME", 1.0);
    EXPECT_EQ(t.error, 0);
    ASSERT_EQ(DbfClose(t), 0);
    const QByteArray file = readAll(path("names.dbf"));
    // The first descriptor starts at 32: ten name bytes and a NUL.
    EXPECT_EQ(file.mid(32, 11), QByteArray("LONGCHANNE\0", 11));
    // The first record starts at 32 + 32 + 1 = 65: the flag byte, then "      1.0" in the 9.1
    // field.
    EXPECT_EQ(file.mid(65, 10), QByteArray("       1.0"));
}

TEST_F(DbfTableTest, ErrorsAreKeptAndSkipLaterWrites)
{
    DbfTable t;
    define(t, {{"A", 'C', 2, 0}, {"B", 'C', 2, 0}});
    ASSERT_TRUE(DbfCreate(t, path("err.dbf")));
    ASSERT_TRUE(DbfAppendBlank(t));
    // An unknown name sets DbfFieldNotFound, and no field is written.
    DbfSetFieldByName(t, "NONE", QString("x"));
    EXPECT_EQ(t.error, DbfFieldNotFound);
    DbfSetField(t, 2, QString("zz"));     // skipped while the error stands
    DbfSetFieldByName(t, "A", QString("aa"));   // the lookup resets it
    EXPECT_EQ(t.error, 0);
    DbfSetField(t, 2, QString("bb"));
    ASSERT_EQ(DbfClose(t), 0);
    // The last six bytes: the flag, "aa", "bb" and 0x1A, so "zz" was never stored.
    EXPECT_EQ(readAll(path("err.dbf")).right(6), QByteArray(" aabb\x1A"));
}

TEST_F(DbfTableTest, TooManyFieldsOrAnUnwritableFileFail)
{
    DbfTable t;
    // 51 fields are refused before any file is made.
    t.fieldCount = 51;
    EXPECT_FALSE(DbfCreate(t, path("many")));
    EXPECT_EQ(t.error, DbfBadFieldList);
    EXPECT_FALSE(QFile::exists(path("many.dbf")));

    DbfTable u;
    define(u, {{"A", 'C', 2, 0}});
    EXPECT_FALSE(DbfCreate(u, path("missing/folder/x")));
    EXPECT_EQ(u.error, DbfIoPathNotFound);
    // The table's own failure, the one file failure naming the file (the first table's stays).
    ASSERT_TRUE(u.failure.has_value());
    EXPECT_EQ(u.failure->path(), path("missing/folder/x.dbf"));
    EXPECT_EQ(u.failure->use(), FileUse::Save);
    EXPECT_EQ(t.error, DbfBadFieldList);
    EXPECT_FALSE(DbfAppendBlank(u));
    EXPECT_NE(DbfClose(u), 0);
}

} // namespace
