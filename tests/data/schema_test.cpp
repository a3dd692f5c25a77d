// Table layouts: field order and kinds, indexes, and the keys and limits as the database enforces them.

#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One expected field: its position in TableDef::fields, name, type and size. The size is 0 for
// types that carry none.
struct FieldSpot {
    int position;
    const char *name;
    FieldType type;
    int size;
};

// The count is asserted first so the at() calls below stay in range. Since ASSERT in a helper only
// returns from the helper, the calling test goes on. Only the listed positions are checked, so
// fields in between go unchecked.
void expectFields(const TableDef &def, int count, std::initializer_list<FieldSpot> spots)
{
    ASSERT_EQ(def.fields.size(), count);
    for (const FieldSpot &s : spots) {
        // Adds the field name to any failure message from the checks below.
        SCOPED_TRACE(s.name);
        const FieldDef &f = def.fields.at(s.position);
        EXPECT_EQ(f.name, QString::fromUtf8(s.name));
        EXPECT_EQ(f.type, s.type);
        EXPECT_EQ(f.size, s.size);
    }
}

// Linear search by exact name that returns the first match. The pointer refers into def.indexes,
// so it stays valid only while def is unchanged. Returns nullptr when no index has that name.
const IndexDef *findIndex(const TableDef &def, const QString &name)
{
    for (const IndexDef &i : def.indexes)
        if (i.name == name)
            return &i;
    return nullptr;
}

TEST(SchemaLayout, UstrednyFieldsDescriptionsAndIndexes)
{
    TableDef def;
    // A leftover field is added first. The count of 16 below then shows that the builder replaces
    // the field list rather than appending to it.
    def.addField(QStringLiteral("stale"), FieldType::Int32);  // the builder refills the dictionary
    BuildUstrednyDictionary(def);
    expectFields(def, 16,
                 {{0, "VYROBNICISLO", FieldType::Int32, 0}, {1, "ADRESA", FieldType::Int16, 0},
                  {2, "JMENO", FieldType::String, 8}, {5, "MODEM", FieldType::Boolean, 0},
                  {6, "COM", FieldType::Int16, 0}, {7, "TELEFON", FieldType::String, 30},
                  {12, "BAUD", FieldType::Int32, 0}, {13, "COMMTYPE", FieldType::String, 8},
                  {14, "COMMPARAMS", FieldType::String, 24}, {15, "KXPLUS", FieldType::Boolean, 0}});
    // Display settings: the serial shows zero-padded to eight digits in a 10-wide column, and the
    // address in 5.
    EXPECT_EQ(def.fields[0].description, QStringLiteral("Vyrobni Cislo"));
    EXPECT_EQ(def.fields[0].displayFormat, QStringLiteral("00000000"));
    EXPECT_EQ(def.fields[0].displayWidth, 10);
    EXPECT_EQ(def.fields[1].displayWidth, 5);
    EXPECT_EQ(def.fields[9].description, QStringLiteral("AutoDownload"));
    // Fields 13 and 14 get no description, unlike their neighbours.
    EXPECT_TRUE(def.fields[13].description.isEmpty());
    EXPECT_TRUE(def.fields[14].description.isEmpty());
    EXPECT_EQ(def.fields[15].description, QStringLiteral("KXPlus"));

    // The unique key joins the serial with the three connection flags. This lets one unit appear
    // once per connection kind, as UnitListKeys exercises.
    const IndexDef *main = findIndex(def, QStringLiteral("INDEX"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->fields, (QStringList{"VYROBNICISLO", "MODEM", "RS232", "RS485"}));
    EXPECT_TRUE(main->unique);
    const IndexDef *adr = findIndex(def, QStringLiteral("AdrIndex"));
    ASSERT_NE(adr, nullptr);
    EXPECT_EQ(adr->fields, QStringList{"ADRESA"});
    EXPECT_TRUE(adr->unique);
    // Neither index is the default, so an opened table starts without a current index.
    EXPECT_TRUE(def.defaultIndex.isEmpty());
}

TEST(SchemaLayout, UsersFields)
{
    TableDef def;
    BuildUzivateleDictionary(def);
    expectFields(def, 7,
                 {{0, "User", FieldType::String, 80}, {1, "Password", FieldType::String, 80},
                  {2, "Parametry", FieldType::Boolean, 0}, {6, "Admin", FieldType::Boolean, 0}});
    // Every user field is described by its own name.
    for (const FieldDef &f : def.fields)
        EXPECT_EQ(f.description, f.name);
    EXPECT_TRUE(def.indexes.isEmpty());
}

TEST(SchemaLayout, ChannelFieldsInOrder)
{
    TableDef def;
    BuildKanalyDictionary(def);
    // Positions 20 to 35 hold RI1 to RI16, and 41 to 56 hold RII1 to RII16. Only the ends of each
    // run are checked here.
    expectFields(def, 77,
                 {{0, "INDEX", FieldType::AutoInc, 0},       {1, "CISLO", FieldType::Int16, 0},
                  {2, "POPIS KANALU", FieldType::String, 16}, {3, "JEDNOTKA", FieldType::String, 6},
                  {7, "POCET DES. MIST", FieldType::Int16, 0}, {8, "MERI SE", FieldType::Boolean, 0},
                  {14, "POZADOVANA2", FieldType::Double, 0},  {15, "ALARM 1", FieldType::Double, 0},
                  {19, "AKUSTIKA 1", FieldType::Boolean, 0},  {20, "RI1", FieldType::Boolean, 0},
                  {35, "RI16", FieldType::Boolean, 0},        {36, "ALARM 2", FieldType::Double, 0},
                  {40, "AKUSTIKA 2", FieldType::Boolean, 0},  {41, "RII1", FieldType::Boolean, 0},
                  {56, "RII16", FieldType::Boolean, 0},       {57, "GRAF", FieldType::Boolean, 0},
                  {59, "BARVA", FieldType::Int32, 0},         {60, "USTREDNA", FieldType::Int32, 0},
                  {62, "DELAYa1", FieldType::Int32, 0},       {64, "TYP_ADC", FieldType::Int16, 0},
                  {68, "BIN_SEPNUT", FieldType::String, 16},  {69, "BIN_ROZEPNUT", FieldType::String, 16},
                  {72, "TISK", FieldType::Boolean, 0},        {73, "ADR485", FieldType::Byte, 0},
                  {74, "MUX", FieldType::Boolean, 0},         {75, "MUXKAN", FieldType::Byte, 0},
                  {76, "WAIT", FieldType::Byte, 0}});
    for (const FieldDef &f : def.fields)
        EXPECT_TRUE(f.description.isEmpty()) << f.name.toStdString();
    // By default the decimal-places field is capped at 4.
    EXPECT_EQ(def.fields[7].maxValue, 4.0);

    TableDef unlimited;
    // Passing false drops the cap on decimal places, but field 76 keeps its minimum of 30.
    BuildKanalyDictionary(unlimited, false);
    ASSERT_EQ(unlimited.fields.size(), 77);
    EXPECT_FALSE(unlimited.fields[7].maxValue.has_value());
    EXPECT_EQ(unlimited.fields[76].minValue, 30.0);   // the RS485 limits stay

    const IndexDef *primary = findIndex(def, QStringLiteral("FF$PRIMARY"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->fields, QStringList{"INDEX"});
    const IndexDef *unit = findIndex(def, QStringLiteral("iUstredna"));
    ASSERT_NE(unit, nullptr);
    // iUstredna is not unique, so one unit may own many channel rows.
    EXPECT_FALSE(unit->unique);
}

TEST(SchemaLayout, RecordingParameterFieldsInOrder)
{
    TableDef def;
    BuildZaznParDictionary(def);
    // KANAL 1 to KANAL 16 fill positions 7 to 22, between CAS and KOM_RYCHLOST.
    expectFields(def, 35,
                 {{0, "VYROBNI_CISLO", FieldType::Int32, 0}, {1, "JMENO_JEDNOTKY", FieldType::String, 8},
                  {5, "PERIODA", FieldType::DateTime, 0},   {6, "CAS", FieldType::DateTime, 0},
                  {7, "KANAL 1", FieldType::Boolean, 0},    {22, "KANAL 16", FieldType::Boolean, 0},
                  {23, "KOM_RYCHLOST", FieldType::Int32, 0}, {25, "TYP_JEDNOTKY", FieldType::Int16, 0},
                  {31, "JMENO_SOUBORU", FieldType::String, 255}, {34, "MOD485BAUD", FieldType::Int32, 0}});
    EXPECT_EQ(def.fields[0].displayWidth, 8);
    EXPECT_EQ(def.fields[0].displayFormat, QStringLiteral("00000000"));
    // PERIODA, though a DateTime, is shown as a time of day.
    EXPECT_EQ(def.fields[5].displayFormat, QStringLiteral("hh:mm:ss"));
    const IndexDef *serial = findIndex(def, QStringLiteral("iVyrobniCislo"));
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(serial->unique);
}

// After four fixed fields, the builder adds one field per listed channel number, named CHANN plus
// the number. For {1, 3, 16} that gives CHANN1, CHANN3 and CHANN16 at 4, 5 and 6.
TEST(SchemaLayout, FileTables)
{
    TableDef data;
    BuildDataDictionary(data, {1, 3, 16});
    expectFields(data, 7,
                 {{0, "INDEX", FieldType::AutoInc, 0}, {1, "DATUM", FieldType::DateTime, 0},
                  {2, "CAS", FieldType::DateTime, 0}, {3, "VYPADEK", FieldType::Boolean, 0},
                  {4, "CHANN1", FieldType::Double, 0}, {5, "CHANN3", FieldType::Double, 0},
                  {6, "CHANN16", FieldType::Double, 0}});
    EXPECT_EQ(data.fields[4].description, QStringLiteral("Channel"));
    // DATA opens on its unique DateTime index, so records sort by instant and one instant appears
    // once.
    EXPECT_EQ(data.defaultIndex, QStringLiteral("DateTime"));
    ASSERT_NE(findIndex(data, QStringLiteral("DateTime")), nullptr);
    EXPECT_TRUE(findIndex(data, QStringLiteral("DateTime"))->unique);

    TableDef bin;
    // The binary table puts TYP at 4 and Boolean channel fields after it, described by their own
    // names.
    BuildDataBinDictionary(bin, {5, 9});
    expectFields(bin, 7,
                 {{4, "TYP", FieldType::Int16, 0}, {5, "CHANN5", FieldType::Boolean, 0},
                  {6, "CHANN9", FieldType::Boolean, 0}});
    EXPECT_EQ(bin.fields[6].description, QStringLiteral("CHANN9"));
    EXPECT_TRUE(bin.defaultIndex.isEmpty());
    ASSERT_NE(findIndex(bin, QStringLiteral("DateTime")), nullptr);
    // Its DateTime index exists but is neither unique nor the default, so events at one instant
    // may repeat.
    EXPECT_FALSE(findIndex(bin, QStringLiteral("DateTime"))->unique);

    TableDef outages;
    BuildVypadkyDictionary(outages);
    // Outages split each instant into separate Date and Time fields for start and end.
    expectFields(outages, 4,
                 {{0, "DATUM_ZAC", FieldType::Date, 0}, {1, "CAS_ZAC", FieldType::Time, 0},
                  {2, "DATUM_KON", FieldType::Date, 0}, {3, "CAS_KON", FieldType::Time, 0}});
    EXPECT_EQ(outages.defaultIndex, QStringLiteral("DateTime"));
    EXPECT_EQ(findIndex(outages, QStringLiteral("DateTime"))->fields, (QStringList{"DATUM_ZAC", "CAS_ZAC"}));
}

// Keys and limits as stored tables enforce them.
class SchemaTables : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before any table is created.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.path());
    }

    // Creates the table on disk, then opens a new Table on it. The caller owns the returned
    // object.
    std::unique_ptr<Table> create(const QString &name, const TableDef &def)
    {
        db.createTable(name, def);
        auto t = std::make_unique<Table>(db, name);
        t->open();
        return t;
    }

    // Appends a row with the given values; true when the database stored it.
    static bool tryAppend(Table &t, const QVector<QPair<QString, QVariant>> &values)
    {
        // Any EDatabaseError, from append, a field or post, counts as a refused row.
        try {
            t.append();
            for (const auto &v : values)
                t.fieldByName(v.first).setValue(v.second);
            t.post();
            return true;
        } catch (const EDatabaseError &) {
            // Cancelling a pending insert returns the table to Browse, so the next tryAppend can
            // append again.
            if (t.state() != TableState::Browse)
                t.cancel();
            return false;
        }
    }

    // Members are destroyed in reverse order, so db goes before the temporary directory it uses is
    // removed.
    QTemporaryDir dir;
    Database db;
};

TEST_F(SchemaTables, UnitListKeys)
{
    TableDef def;
    BuildUstrednyDictionary(def);
    auto t = create(QStringLiteral("Ustredny"), def);
    auto unit = [](int serial, int address, bool rs232, bool rs485, bool modem) {
        return QVector<QPair<QString, QVariant>>{{"VYROBNICISLO", serial}, {"ADRESA", address},
                                                 {"RS232", rs232}, {"RS485", rs485}, {"MODEM", modem}};
    };
    EXPECT_TRUE(tryAppend(*t, unit(12345678, 5, false, true, false)));
    // AdrIndex is unique on ADRESA alone, so a second unit at address 5 is refused.
    EXPECT_FALSE(tryAppend(*t, unit(87654321, 5, false, true, false))) << "address taken";
    // The serial repeats, but the RS232 flag differs, so the four-field INDEX key is new.
    EXPECT_TRUE(tryAppend(*t, unit(12345678, 130, true, false, false))) << "same serial over RS232";
    EXPECT_TRUE(tryAppend(*t, unit(12345678, 131, false, false, true))) << "same serial over a modem";
    EXPECT_FALSE(tryAppend(*t, unit(12345678, 132, true, false, false))) << "same serial and flags";
    EXPECT_EQ(t->recordCount(), 3);
}

TEST_F(SchemaTables, ChannelRowsOfOneUnitAndRecordingParameterSerials)
{
    TableDef channels;
    BuildKanalyDictionary(channels);
    auto k = create(QStringLiteral("Kanaly"), channels);
    // Three rows of unit 42 are accepted because iUstredna allows duplicates.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(tryAppend(*k, {{"CISLO", n}, {"USTREDNA", 42}}));
    k->setIndexName(QStringLiteral("iUstredna"));
    // The range on iUstredna limits the view to unit 42, and all three rows show.
    k->setRange(QVariantList{42}, QVariantList{42});
    EXPECT_EQ(k->recordCount(), 3);

    TableDef params;
    BuildZaznParDictionary(params);
    auto z = create(QStringLiteral("Zazn_par"), params);
    EXPECT_TRUE(tryAppend(*z, {{"VYROBNI_CISLO", 42}}));
    // The unique iVyrobniCislo index refuses a second row with serial 42.
    EXPECT_FALSE(tryAppend(*z, {{"VYROBNI_CISLO", 42}}));
    EXPECT_TRUE(tryAppend(*z, {{"VYROBNI_CISLO", 43}}));
    EXPECT_EQ(z->recordCount(), 2);
}

TEST_F(SchemaTables, AnalogRecordsAreUniqueAndSortedEventsKeepFileOrder)
{
    const TDateTime t1 = EncodeDateTime(2024, 3, 5, 10, 0, 0);
    const TDateTime t2 = EncodeDateTime(2024, 3, 5, 10, 1, 0);

    TableDef dataDef;
    BuildDataDictionary(dataDef, {1, 2});
    auto data = create(QStringLiteral("DATA"), dataDef);
    EXPECT_EQ(data->indexName(), QStringLiteral("DateTime"));
    // t2 is appended before t1 to show the DateTime index reordering them.
    EXPECT_TRUE(tryAppend(*data, {{"DATUM", t2}, {"CAS", t2}, {"CHANN1", 2.5}}));
    EXPECT_TRUE(tryAppend(*data, {{"DATUM", t1}, {"CAS", t1}, {"CHANN1", 1.5}}));
    EXPECT_FALSE(tryAppend(*data, {{"DATUM", t1}, {"CAS", t1}, {"CHANN1", 9.0}})) << "repeated instant";
    data->first();
    // first() lands on t1's row with 1.5, since the index sorts by instant, not by append order.
    EXPECT_DOUBLE_EQ(data->fieldByName("CHANN1").asFloat(), 1.5);
    EXPECT_EQ(data->recordCount(), 2);

    TableDef binDef;
    BuildDataBinDictionary(binDef, {5});
    auto bin = create(QStringLiteral("DataBin"), binDef);
    EXPECT_TRUE(tryAppend(*bin, {{"DATUM", t2}, {"CAS", t2}, {"TYP", 1}}));
    EXPECT_TRUE(tryAppend(*bin, {{"DATUM", t1}, {"CAS", t1}, {"TYP", 2}}));
    // A repeated instant is accepted here because this DateTime index is not unique.
    EXPECT_TRUE(tryAppend(*bin, {{"DATUM", t1}, {"CAS", t1}, {"TYP", 3}}));
    bin->first();
    // With no default index, first() returns the first row appended, the t2 event with TYP 1.
    EXPECT_EQ(bin->fieldByName("TYP").asInteger(), 1) << "record order";
    EXPECT_EQ(bin->recordCount(), 3);
}

TEST_F(SchemaTables, OutagesKeepDateAndTimeParts)
{
    TableDef def;
    BuildVypadkyDictionary(def);
    auto t = create(QStringLiteral("Vypadky"), def);
    const TDateTime start = EncodeDateTime(2024, 3, 5, 10, 30, 15);
    const TDateTime end = EncodeDateTime(2024, 3, 6, 8, 0, 0);
    EXPECT_TRUE(tryAppend(*t, {{"DATUM_ZAC", start}, {"CAS_ZAC", start}, {"DATUM_KON", end}, {"CAS_KON", end}}));
    // The table refuses a second row with the same start date and time.
    EXPECT_FALSE(tryAppend(*t, {{"DATUM_ZAC", start}, {"CAS_ZAC", start}})) << "same beginning";
    t->first();
    EXPECT_DOUBLE_EQ(t->fieldByName("DATUM_ZAC").asDateTime(), EncodeDateTime(2024, 3, 5));
    // A Time field keeps only the time of day, read back on the zero day 1899-12-30. A Date field
    // keeps only the midnight of its day.
    EXPECT_DOUBLE_EQ(t->fieldByName("CAS_ZAC").asDateTime(), EncodeDateTime(1899, 12, 30, 10, 30, 15));
    EXPECT_DOUBLE_EQ(t->fieldByName("DATUM_KON").asDateTime(), EncodeDateTime(2024, 3, 6));
}

} // namespace
