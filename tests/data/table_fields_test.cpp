// Field values: key violations, range limits, text cut, exact dates and times, AutoInc, conversions.
#include "data/Database.h"
#include "data/Table.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// TDateTime of a calendar instant, built without the routines under test.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    // Days are counted from 30 Dec 1899, and the time of day is added as a fraction of 86400000
    // ms. For example, 1 Jan 1900 12:00 is 2 days plus 43200000 / 86400000, which gives 2.5.
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate(y, mo, d));
    return double(day) + (((h * 60 + mi) * 60 + s) * 1000 + ms) / 86400000.0;
}

// Each test gets a new in-memory database with one DATA table. That table's default index
// "DateTime" covers DATUM and CAS, and posting a second row with the same pair raises a key
// violation.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openFile(":memory:");
        TableDef def;
        def.addField("INDEX", FieldType::AutoInc);
        def.addField("DATUM", FieldType::DateTime);
        def.addField("CAS", FieldType::DateTime);
        def.addField("DATUM_ZAC", FieldType::Date);
        def.addField("CAS_ZAC", FieldType::Time);
        def.addField("JMENO", FieldType::String, 8);
        // WAIT accepts 30 to 210, both limits included. MUXKAN has no limits of its own, so only
        // the Byte type bounds it.
        auto &wait = def.addField("WAIT", FieldType::Byte);
        wait.minValue = 30;
        wait.maxValue = 210;
        def.addField("MUXKAN", FieldType::Byte);
        def.addField("ADRESA", FieldType::Int16);
        def.addField("COMW", FieldType::Word);
        def.addField("BAUD", FieldType::Int32);
        // Only an upper limit is set, so any value at or below 1.5 is accepted, down to -1e300.
        auto &range = def.addField("ROZSAH OD", FieldType::Double);
        range.maxValue = 1.5;
        def.addField("RS485", FieldType::Boolean);
        def.addIndex("DateTime", {"DATUM", "CAS"});
        def.defaultIndex = "DateTime";
        db.createTable("DATA", def);
        t = std::make_unique<Table>(db, "DATA");
        t->open();
    }

    // Both key fields get the same instant. Every other field stays null except INDEX, which the
    // AutoInc test shows gets the next counter value on post.
    void appendAt(TDateTime when)
    {
        t->append();
        t->fieldByName("DATUM").setDateTime(when);
        t->fieldByName("CAS").setDateTime(when);
        t->post();
    }

    Database db;
    std::unique_ptr<Table> t;
};

// A refused post must leave the record in insert or edit state with its values, so the caller can
// either correct the key or cancel.
TEST_F(FieldTest, KeyViolationLeavesTheRowUnpostedForFixOrCancel)
{
    const TDateTime a = at(2024, 3, 1, 12), b = at(2024, 3, 1, 13);
    appendAt(a);
    t->append();
    t->fieldByName("DATUM").setDateTime(a);
    t->fieldByName("CAS").setDateTime(a);
    t->fieldByName("JMENO").setString("dup");
    // The ERangeError handler comes first, so a range error fails the test even if it would also
    // match EDatabaseError. Only a non-range database error whose message names the index passes.
    try {
        t->post();
        FAIL() << "post of a duplicate key succeeded";
    } catch (const ERangeError &) {
        FAIL() << "a key violation is not a range error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("DateTime")) << e.message().toStdString();
    }
    // The failed post changed nothing stored: the row still holds "dup" and the count stays at 1.
    EXPECT_EQ(t->state(), TableState::Insert);
    EXPECT_TRUE(t->modified());
    EXPECT_EQ(t->fieldByName("JMENO").asString(), "dup");
    EXPECT_EQ(t->recordCount(), 1);

    t->fieldByName("DATUM").setDateTime(b);   // fixed: the same record posts
    t->fieldByName("CAS").setDateTime(b);
    t->post();
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->fieldByName("JMENO").asString(), "dup");

    // An edit that collides keeps its values too; cancel restores the row.
    t->edit();
    t->fieldByName("DATUM").setDateTime(a);
    t->fieldByName("CAS").setDateTime(a);
    // Moving the second row onto key a collides with the first row.
    EXPECT_THROW(t->post(), EKeyViolation);
    EXPECT_EQ(t->state(), TableState::Edit);
    EXPECT_THROW(t->next(), EDatabaseError);   // the implicit post fails the same way
    t->cancel();
    // Cancel brings back the stored key b, not the refused key a.
    EXPECT_EQ(t->fieldByName("DATUM").asDateTime(), b);

    // The loader's pattern: a refused record is cancelled and the load goes on.
    t->append();
    t->fieldByName("DATUM").setDateTime(a);
    t->fieldByName("CAS").setDateTime(a);
    EXPECT_THROW(t->post(), EKeyViolation);
    t->cancel();
    appendAt(at(2024, 3, 1, 14));
    // The three rows are a, b and the 14:00 row. The refused append added nothing.
    EXPECT_EQ(t->recordCount(), 3);
}

TEST_F(FieldTest, RangeLimitsAreInclusiveAndRaiseWhenSet)
{
    // Each value is set on an empty field. It is either accepted or refused with ERangeError.
    struct Case { const char *field; QVariant value; bool accepted; };
    const Case cases[] = {
        {"WAIT", 29, false}, {"WAIT", 30, true}, {"WAIT", 210, true}, {"WAIT", 211, false},
        {"WAIT", "211", false}, {"WAIT", 29.6, true},            // rounded to 30
        {"MUXKAN", 255, true}, {"MUXKAN", 256, false}, {"MUXKAN", -1, false},
        {"ADRESA", -32768, true}, {"ADRESA", 32768, false},
        {"COMW", 65535, true}, {"COMW", -1, false},
        {"BAUD", qint64(2147483647), true}, {"BAUD", qint64(2147483648LL), false},
        {"ROZSAH OD", 1.5, true}, {"ROZSAH OD", 1.5000001, false}, {"ROZSAH OD", -1e300, true},
        {"INDEX", qint64(4294967295LL), true}, {"INDEX", qint64(4294967296LL), false},
    };
    appendAt(at(2024, 1, 1));
    // The fields are changed in edit state and discarded by the cancel at the end.
    t->edit();
    for (const Case &c : cases) {
        Field f = t->fieldByName(c.field);
        // Clearing first means the isNull check proves the refused value was not stored, not
        // merely that an earlier value remained.
        f.clear();
        if (c.accepted) {
            EXPECT_NO_THROW(f.setValue(c.value)) << c.field << " " << c.value.toString().toStdString();
        } else {
            // This covers a numeric string ("211"), which is still checked against the limit, and
            // the type bounds: Byte 0 to 255, Int16 from -32768, Word 0 to 65535, Int32 up to
            // 2147483647 and AutoInc up to 4294967295.
            EXPECT_THROW(f.setValue(c.value), ERangeError) << c.field << " " << c.value.toString().toStdString();
            EXPECT_TRUE(f.isNull()) << c.field;   // the refused value is not kept
        }
    }
    t->cancel();
}

TEST_F(FieldTest, StringsAreCutToTheirSize)
{
    struct Case { QString in, stored; };
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {QString::fromUtf8("Příliš žluťoučký"), QString::fromUtf8("Příliš ž")},
        {"short", "short"},
        {"", ""},
    };
    // Each row gets its own hour, so DATUM differs and no key collides even though CAS stays null.
    int hour = 0;
    for (const Case &c : cases) {
        t->append();
        t->fieldByName("DATUM").setDateTime(at(2024, 1, 1, hour++));
        // The cut counts characters, not UTF-8 bytes: "Příliš ž" is eight characters.
        t->fieldByName("JMENO").setString(c.in);
        EXPECT_EQ(t->fieldByName("JMENO").asString(), c.stored);
        t->post();
        // Refresh rereads from storage, so the check below covers the stored value and not just
        // the edit buffer.
        t->refresh();
        EXPECT_EQ(t->fieldByName("JMENO").asString(), c.stored);
        // An empty string is stored as an empty value, not as null.
        EXPECT_FALSE(t->fieldByName("JMENO").isNull());
    }
}

TEST_F(FieldTest, DatesAndTimesRoundTripExactlyAndKeepTheirPart)
{
    // DATUM keeps the whole instant. DATUM_ZAC (Date) keeps only the day, and CAS_ZAC (Time) keeps
    // only the fraction, placed on day 0 (30 Dec 1899). For example, 45000.75 splits into 45000.0
    // and 0.75.
    struct Case { TDateTime in, datum, datumZac, casZac; };
    const Case cases[] = {
        {at(2024, 2, 29, 23, 59, 59, 999), at(2024, 2, 29, 23, 59, 59, 999), at(2024, 2, 29), at(1899, 12, 30, 23, 59, 59, 999)},
        {at(2001, 9, 11, 8, 46, 40), at(2001, 9, 11, 8, 46, 40), at(2001, 9, 11), at(1899, 12, 30, 8, 46, 40)},
        {45000.75, 45000.75, 45000.0, 0.75},
        {at(2024, 5, 5, 10) + 0.0004 / 86400000.0, at(2024, 5, 5, 10), at(2024, 5, 5), 10.0 / 24},   // sub-ms noise
        {-1.25, -1.25, -1.0, 0.25},            // 29 Dec 1899 06:00
    };
    for (const Case &c : cases) {
        t->append();
        t->fieldByName("DATUM").setDateTime(c.in);
        t->fieldByName("CAS").setDateTime(c.in);
        t->fieldByName("DATUM_ZAC").setDateTime(c.in);
        t->fieldByName("CAS_ZAC").setDateTime(c.in);
        t->post();
        // The bookmark taken before the refresh must still lead back to the same row afterwards.
        const Bookmark b = t->bookmark();
        t->refresh();                          // read back from the file
        t->gotoBookmark(b);
        EXPECT_EQ(t->fieldByName("DATUM").asDateTime(), c.datum) << c.in;
        EXPECT_EQ(t->fieldByName("DATUM_ZAC").asDateTime(), c.datumZac) << c.in;
        EXPECT_EQ(t->fieldByName("CAS_ZAC").asDateTime(), c.casZac) << c.in;
        // The value read back finds its row by key.
        t->first();
        // The key is searched with the read-back value for both DATUM and CAS, so an exact stored
        // value is needed to find the row.
        EXPECT_TRUE(t->findKey({c.datum, c.datum})) << c.in;
        EXPECT_EQ(t->bookmark(), b);
    }
    // Qt date values are accepted as well.
    t->append();
    t->fieldByName("DATUM").setValue(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(t->fieldByName("DATUM").asDateTime(), at(2030, 1, 2, 3, 4, 5));
    // NaN is not a valid instant and is refused.
    EXPECT_THROW(t->fieldByName("DATUM").setValue(std::nan("")), EDatabaseError);
    EXPECT_THROW(t->fieldByName("DATUM").setString("yesterday"), EDatabaseError);
    t->cancel();
}

TEST_F(FieldTest, AutoIncCountsUpAndIsNotReusedAfterDelete)
{
    for (int i = 1; i <= 3; ++i) {
        appendAt(at(2024, 1, i));
        // The counter starts at 1 and gives each new row the next number.
        EXPECT_EQ(t->fieldByName("INDEX").asInteger(), i);
    }
    t->last();
    // Under the DateTime index the last row has the latest date, which is INDEX 3.
    t->deleteRecord();                         // removes 3
    appendAt(at(2024, 2, 1));
    // The next number is 4, so the freed 3 is not handed out again.
    EXPECT_EQ(t->fieldByName("INDEX").asInteger(), 4);

    // An explicit value is kept (copies between tables carry it) and the counter moves past it.
    t->append();
    t->fieldByName("INDEX").setInteger(100);
    t->fieldByName("DATUM").setDateTime(at(2024, 3, 1));
    t->post();
    EXPECT_EQ(t->fieldByName("INDEX").asInteger(), 100);
    appendAt(at(2024, 4, 1));
    // After the explicit 100, counting goes on from 101.
    EXPECT_EQ(t->fieldByName("INDEX").asInteger(), 101);
    EXPECT_EQ(t->fieldByName("INDEX").value().toLongLong(), 101);
}

TEST_F(FieldTest, NullsAndConversions)
{
    t->append();
    Field jmeno = t->fieldByName("JMENO"), baud = t->fieldByName("BAUD"), rs = t->fieldByName("RS485"),
          rozsah = t->fieldByName("ROZSAH OD");
    // A new row's fields start as null with an invalid QVariant.
    EXPECT_TRUE(baud.isNull());
    EXPECT_FALSE(baud.value().isValid());
    // Null reads as 0, an empty string, false and 0.0, depending on the accessor.
    EXPECT_EQ(baud.asInteger(), 0);
    EXPECT_EQ(baud.asString(), "");
    EXPECT_FALSE(rs.asBoolean());
    EXPECT_EQ(rozsah.asFloat(), 0.0);

    // Spaces around the digits are ignored.
    baud.setString(" 9600 ");
    EXPECT_EQ(baud.asInteger(), 9600);
    EXPECT_THROW(baud.setString("fast"), EDatabaseError);
    // A failed conversion leaves the previous value in place.
    EXPECT_EQ(baud.asInteger(), 9600);
    baud.setFloat(2.5);                        // integers round half to even
    EXPECT_EQ(baud.asInteger(), 2);
    rs.setBoolean(true);
    EXPECT_EQ(rs.asString(), "True");
    rs.setString("False");
    EXPECT_FALSE(rs.asBoolean());
    rozsah.setFloat(-0.125);
    EXPECT_EQ(rozsah.asString(), "-0.125");
    // A String field takes an integer as text and reads it back as a number while the text is
    // numeric.
    jmeno.setInteger(42);
    EXPECT_EQ(jmeno.asInteger(), 42);
    jmeno.setString("x");
    // The text "x" has no integer value, so reading it as an integer throws.
    EXPECT_THROW(jmeno.asInteger(), EDatabaseError);
    baud.clear();
    EXPECT_TRUE(baud.isNull());
    t->cancel();
}

TEST(FieldDisplayText, DisplayFormatsAndDefaults)
{
    // displayText is static, so a bare FieldDef is enough and no table is needed.
    auto fd = [](const char *name, FieldType type, const char *format) {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.displayFormat = format;
        return f;
    };
    const FieldDef serial = fd("VYROBNICISLO", FieldType::Int32, "00000000");
    // After "hh", "mm" means minutes. In "dd.mm.yyyy hh:nn" on the next line, "mm" is the month
    // and "nn" is the minutes.
    const FieldDef period = fd("PERIODA", FieldType::DateTime, "hh:mm:ss");
    const FieldDef day = fd("DATUM", FieldType::DateTime, "dd.mm.yyyy hh:nn");
    // "0.0#" shows one decimal always and a second only when it is not zero. -0.001 rounds to
    // "0.0" with no sign.
    const FieldDef value = fd("CHANN1", FieldType::Double, "0.0#");
    const FieldDef plain = fd("CHANN2", FieldType::Double, "");
    const FieldDef when = fd("CAS", FieldType::DateTime, "");
    const FieldDef modem = fd("MODEM", FieldType::Boolean, "");
    struct Case { FieldDef f; QVariant v; QString text; };
    const Case cases[] = {
        {serial, 1234, "00001234"},
        {period, at(1899, 12, 30, 0, 15, 0), "00:15:00"},
        {day, at(2024, 7, 8, 9, 5), "08.07.2024 09:05"},
        {day, at(2024, 3, 31, 2, 30), "31.03.2024 02:30"},   // a daylight-saving gap in Central Europe
        {value, 3.14159, "3.14"},
        {value, 2.0, "2.0"},
        {value, -0.001, "0.0"},
        {plain, -99999999.0, "-99999999"},
        {when, at(2024, 7, 8), "8.7.2024"},
        {when, at(2024, 7, 8, 13, 2, 3), "8.7.2024 13:02:03"},
        {serial, QVariant(), ""},
        {modem, true, "Ano"},
        {modem, false, "Ne"},
        {modem, 0, "Ne"},
        {modem, QVariant(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Table::displayText(c.f, c.v), c.text) << c.f.name.toStdString();
}

} // namespace
