// Bulk appending through TableAppender: rows stored exactly, refused keys dropped, the cursor's
// order kept whether the rows come in index order or not, checks on the values; dropping a large
// table.
#include "data/Database.h"
#include "data/Table.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <sqlite3.h>

namespace {

constexpr TDateTime Day = 45000.0;   // 15 March 2023

// Samples: unique (DATUM, CAS) as the measured-data tables have it, and a limited LEVEL.
class AppenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openFile(":memory:");
        TableDef def;
        def.addField("INDEX", FieldType::AutoInc);
        def.addField("DATUM", FieldType::DateTime);
        def.addField("CAS", FieldType::DateTime);
        def.addField("VYPADEK", FieldType::Boolean);
        def.addField("TYP", FieldType::Int16);
        def.addField("CHANN1", FieldType::Double);
        def.addField("LEVEL", FieldType::Double).maxValue = 10.0;
        def.addIndex("DateTime", {"DATUM", "CAS"});
        def.defaultIndex = "DateTime";
        db.createTable("DATA", def);
        t = std::make_unique<Table>(db, "DATA");
        t->open();
    }

    bool add(TableAppender &a, int minute, double value)
    {
        const TDateTime when = Day + minute / 1440.0;
        a.setDateTime(1, when);
        a.setDateTime(2, when);
        a.setBoolean(3, minute % 2 == 0);
        a.setFloat(5, value);
        return a.post();
    }

    // "minute:value" of every row in the cursor's order, read through a second cursor too.
    std::vector<std::string> rows(Table &table)
    {
        std::vector<std::string> out;
        for (table.first(); !table.eof(); table.next()) {
            const double minutes = (table.fieldByName("DATUM").asDateTime() - Day) * 1440.0;
            out.push_back(std::to_string(std::lround(minutes)) + ":"
                          + (table.fieldByName("CHANN1").isNull() ? "null" : std::to_string(table.fieldByName("CHANN1").asInteger())));
        }
        return out;
    }

    Database db;
    std::unique_ptr<Table> t;
};

TEST_F(AppenderTest, RowsAreStoredExactlyAndARefusedKeyIsDropped)
{
    {
        TableAppender a(*t);
        EXPECT_TRUE(add(a, 0, 5));
        EXPECT_TRUE(add(a, 1, NAN));           // stored as null, like a NaN through a field
        EXPECT_FALSE(add(a, 1, 7));            // same date and time: dropped, the load goes on
        a.setInteger(4, -3);
        EXPECT_TRUE(add(a, 2, 9));
        EXPECT_EQ(a.rowsStored(), 3);
    }
    EXPECT_EQ(t->state(), TableState::Browse);
    EXPECT_EQ(rows(*t), (std::vector<std::string>{"0:5", "1:null", "2:9"}));
    Table other(db, "DATA");
    other.open();
    EXPECT_EQ(rows(other), rows(*t));

    t->last();
    EXPECT_EQ(t->fieldByName("INDEX").asInteger(), 3);   // the refused row took no number
    EXPECT_EQ(t->fieldByName("TYP").asInteger(), -3);
    EXPECT_TRUE(t->fieldByName("VYPADEK").asBoolean());
    EXPECT_EQ(t->fieldByName("CAS").asDateTime(), Day + 2 / 1440.0);
    EXPECT_TRUE(t->fieldByName("LEVEL").isNull());        // not set: null
    t->first();
    EXPECT_EQ(t->fieldByName("TYP").asInteger(), 0);
    EXPECT_TRUE(t->fieldByName("TYP").isNull());          // values do not carry over to the next row
}

TEST_F(AppenderTest, CursorOrderHoldsForRowsInAndOutOfIndexOrder)
{
    struct Case {
        const char *name;
        std::vector<int> existing, appended;
        bool filtered;
        std::vector<std::string> expected;
    } cases[] = {
        {"in order", {1, 2}, {3, 4, 5}, false, {"1:1", "2:2", "3:3", "4:4", "5:5"}},
        {"before the last", {5, 9}, {7, 10, 1}, false, {"1:1", "5:5", "7:7", "9:9", "10:10"}},
        {"into an empty table", {}, {2, 1}, false, {"1:1", "2:2"}},
        {"filter on: odd minutes only", {1, 2}, {3, 4, 5}, true, {"1:1", "3:3", "5:5"}},
    };
    for (const Case &c : cases) {
        t->emptyTable();
        t->setOnFilterRecord([](Table &x) { return !x.fieldByName("VYPADEK").asBoolean(); });
        t->setFiltered(c.filtered);
        for (int m : c.existing) {
            TableAppender a(*t);
            add(a, m, m);
        }
        t->first();
        t->recordCount();   // the cursor's rows are built before the bulk
        {
            TableAppender a(*t);
            for (int m : c.appended)
                add(a, m, m);
        }
        EXPECT_EQ(t->recordCount(), int(c.expected.size())) << c.name;
        EXPECT_EQ(rows(*t), c.expected) << c.name;
        t->setFiltered(false);
    }
}

TEST_F(AppenderTest, WrongValuesAreRefused)
{
    TableAppender a(*t);
    EXPECT_THROW(a.setFloat(6, 10.5), ERangeError);   // above LEVEL's limit
    EXPECT_THROW(a.setInteger(4, 40000), ERangeError); // beyond Int16
    EXPECT_THROW(a.setFloat(3, 1.0), EDatabaseError);  // not a floating-point field
    EXPECT_THROW(a.setBoolean(5, true), EDatabaseError);
    EXPECT_THROW(a.setDateTime(1, NAN), EDatabaseError);
    EXPECT_THROW(a.setFloat(99, 1.0), EDatabaseError);
    a.setFloat(6, 10.0);
    EXPECT_TRUE(add(a, 0, 1));
    t->close();
    EXPECT_THROW(add(a, 1, 1), EDatabaseError);        // the table closed under it
}

} // namespace

namespace {

int pragma(Database &db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

} // namespace

// Dropping or emptying a large table frees its pages without writing them again (the system's
// SQLite may be built to overwrite them), and the settings of the connection are as before.
TEST(TableBulkWork, DroppingALargeTableWritesLittleAndKeepsTheSettings)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    const int cacheSize = pragma(db, "PRAGMA cache_size");
    const int secureDelete = pragma(db, "PRAGMA secure_delete");
    TableDef def;
    def.addField("INDEX", FieldType::AutoInc);
    def.addField("DATUM", FieldType::DateTime);
    def.addField("CHANN1", FieldType::Double);
    def.addIndex("DateTime", {"DATUM"});
    def.defaultIndex = "DateTime";
    const QString wal = dir.path() + QStringLiteral("/kx234.db-wal");

    for (bool drop : {true, false}) {
        db.createTable("DATA", def);
        Table t(db, "DATA");
        t.open();
        db.startTransaction();
        {
            TableAppender a(t);
            EXPECT_EQ(pragma(db, "PRAGMA cache_size"), -TableAppender::SmallCacheKb);
            for (int i = 0; i < 40000; ++i) {
                a.setDateTime(1, Day + i / 1440.0);
                a.setFloat(2, i);
                a.post();
            }
        }
        db.commit();
        EXPECT_EQ(pragma(db, "PRAGMA cache_size"), cacheSize);
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        ASSERT_EQ(QFileInfo(wal).size(), 0);

        if (drop)
            t.deleteTable();
        else
            t.emptyTable();
        EXPECT_LT(QFileInfo(wal).size(), 64 * 1024) << (drop ? "drop" : "empty");   // the table has about 1 MB
        EXPECT_EQ(pragma(db, "PRAGMA cache_size"), cacheSize);
        EXPECT_EQ(pragma(db, "PRAGMA secure_delete"), secureDelete);
    }
}
