// Database: table create/replace/empty/delete/rename, stored layouts, persistence, transactions.
#include "data/Database.h"
#include "data/Table.h"
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Six fields with display settings, one min/max range and two indexes. The key field and the
// default index are given in other spellings than their definitions, and the round-trip test
// checks how they come back.
TableDef unitLayout()
{
    TableDef def;
    def.addField("INDEX", FieldType::AutoInc);
    auto &serial = def.addField("VYROBNICISLO", FieldType::Int32);
    serial.displayWidth = 8;
    serial.displayFormat = "00000000";
    serial.description = "Vyrobni Cislo";
    def.addField("POPIS KANALU", FieldType::String, 16);
    auto &dec = def.addField("POCET DES. MIST", FieldType::Int16);
    dec.minValue = 0;
    dec.maxValue = 4;
    def.addField("ROZSAH OD", FieldType::Double);
    def.addField("PERIODA", FieldType::DateTime).displayFormat = "hh:mm:ss";
    def.addIndex("INDEX", {"vyrobnicislo"});
    def.addIndex("Popis", {"POPIS KANALU", "POCET DES. MIST"}, false);
    def.defaultIndex = "index";
    return def;
}

// Appends and posts one row, leaving the cursor on it. Callers that omit the text pass a
// default-constructed QString.
void appendUnit(Table &t, int serial, const QString &text = QString())
{
    t.append();
    t.fieldByName("VYROBNICISLO").setInteger(serial);
    t.fieldByName("POPIS KANALU").setString(text);
    t.post();
}

// Reads the serials in the cursor's current order and leaves the cursor at eof.
QList<int> serials(Table &t)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName("VYROBNICISLO").asInteger();
    return out;
}

// One number from an SQL query run straight on the SQLite handle.
qint64 scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    // A statement that fails to prepare records a test failure and returns -1. A statement that
    // yields no row also returns -1.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        return -1;
    }
    const qint64 value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return value;
}

// Ways the stored table "Kanaly" can be damaged, done behind the database layer's back.
struct Damage {
    const char *what;
    const char *sql;
    bool rowKept;        // the catalogue row is still there
    bool dataKept;       // the SQLite table is still there
};
// Each entry damages one of the two places a table lives, its catalogue row or its SQLite table;
// the flags tell the tests which part survives.
const Damage Damages[] = {
    {"layout garbled", "UPDATE \"kx$tables\" SET layout = '{' WHERE name = 'Kanaly'", true, true},
    {"layout without fields", "UPDATE \"kx$tables\" SET layout = '{\"fields\":7}' WHERE name = 'Kanaly'", true, true},
    {"catalogue row missing", "DELETE FROM \"kx$tables\" WHERE name = 'Kanaly'", false, true},
    {"SQLite table missing", "DROP TABLE \"Kanaly\"", true, false},
};

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db.openFile(":memory:"); }
    Database db;
};

// A database file holding table "Kanaly" with the given serials, damaged while the program was
// not running, and open again.
class DamagedDatabaseTest : public ::testing::Test {
protected:
    // Each call writes a new file, case1.db, case2.db and so on, so the loops never reuse a
    // damaged file.
    void openDamaged(const Damage &damage, const QList<int> &rows)
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("case%1.db").arg(++cases));
        db.openFile(path);
        db.createTable("Kanaly", unitLayout());
        {
            // The cursor lives in its own scope so that it is closed before the damage is done.
            Table t(db, "Kanaly");
            t.open();
            for (int serial : rows)
                appendUnit(t, serial);
        }
        // Read before the damage, so the move-aside test can check that the catalogue row keeps
        // its id.
        id = scalar(db.handle(), "SELECT id FROM \"kx$tables\" WHERE name = 'Kanaly'");
        ASSERT_EQ(sqlite3_exec(db.handle(), damage.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing and reopening makes the layer read the damaged state from the file.
        db.close();
        db.openFile(path);
    }
    QTemporaryDir dir;
    int cases = 0;
    qint64 id = 0;                            // the catalogue row of "Kanaly" before the damage
    Database db;
};

TEST_F(DatabaseTest, CreateStoresLayoutAndNamesAreCaseInsensitive)
{
    db.createTable("Ustredny", unitLayout());
    EXPECT_TRUE(db.tableExists("USTREDNY"));
    EXPECT_FALSE(db.tableExists("Ustred"));

    // The stored layout is read back under a name that differs in case from the one created.
    const TableDef def = db.tableDef("ustredny");
    ASSERT_EQ(def.fields.size(), 6);
    EXPECT_EQ(def.fields[1].name, "VYROBNICISLO");
    EXPECT_EQ(def.fields[1].displayFormat, "00000000");
    EXPECT_EQ(def.fields[1].displayWidth, 8);
    EXPECT_EQ(def.fields[1].description, "Vyrobni Cislo");
    EXPECT_EQ(def.fields[2].type, FieldType::String);
    EXPECT_EQ(def.fields[2].size, 16);
    EXPECT_EQ(def.fields[3].minValue, 0.0);
    EXPECT_EQ(def.fields[3].maxValue, 4.0);
    // A field without limits keeps an empty optional rather than a zero bound.
    EXPECT_FALSE(def.fields[4].minValue.has_value());
    ASSERT_EQ(def.indexes.size(), 2);
    EXPECT_EQ(def.indexes[0].fields, QStringList{"VYROBNICISLO"});   // spelled as the field
    EXPECT_TRUE(def.indexes[0].unique);
    EXPECT_FALSE(def.indexes[1].unique);
    // The default index comes back as "INDEX", the index's own spelling, though the layout gave
    // "index".
    EXPECT_EQ(def.defaultIndex, "INDEX");
    EXPECT_EQ(def.fieldIndex("pocet des. mist"), 3);
    EXPECT_EQ(def.fieldIndex("nothing"), -1);

    Table t(db, "USTREDNY");
    t.open();
    EXPECT_EQ(t.indexName(), "INDEX");
    appendUnit(t, 3);
    appendUnit(t, 1);
    // Rows appended as 3 then 1 read back as 1, 3, because the cursor opened on the default index.
    EXPECT_EQ(serials(t), (QList<int>{1, 3}));
}

TEST_F(DatabaseTest, CreateReplacesDeleteRemovesAndMissingTablesRaise)
{
    Table t(db, "Kanaly");
    t.createTable(unitLayout());
    t.open();
    appendUnit(t, 1);
    Table other(db, "kanaly");
    other.open();

    TableDef small;
    small.addField("CISLO", FieldType::Int16);
    t.createTable(small);                     // replaces; every cursor on it is closed
    EXPECT_FALSE(t.isOpen());
    // other was opened through the lower-case name and is closed as well.
    EXPECT_FALSE(other.isOpen());
    t.open();
    EXPECT_EQ(t.fieldCount(), 1);
    EXPECT_EQ(t.recordCount(), 0);
    // The replacement layout has no index, so the cursor opens in record order.
    EXPECT_EQ(t.indexName(), "");

    t.deleteTable();
    EXPECT_FALSE(t.exists());
    EXPECT_THROW(t.open(), EDatabaseError);
    EXPECT_THROW(t.deleteTable(), EDatabaseError);
    EXPECT_THROW(t.emptyTable(), EDatabaseError);
    EXPECT_THROW(db.tableDef("Kanaly"), EDatabaseError);
}

TEST_F(DatabaseTest, AReplacedLayoutIsSeenByNameEvenAtTheSameAddress)
{
    // The freed layout's memory is often handed straight to its successor: the names a cursor
    // looks fields up by must follow the new layout, not the address.
    Table t(db, "DATA");
    // Each round replaces the table and must drop the previous round's field name. Round 0 asks
    // for "CHANN-1", which never existed.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        TableDef def;
        def.addField(QStringLiteral("INDEX"), FieldType::AutoInc);
        def.addField(QStringLiteral("CHANN%1").arg(round), FieldType::Double);
        t.createTable(def);
        EXPECT_FALSE(t.findField(QStringLiteral("CHANN%1").arg(round - 1)).isValid());
        EXPECT_NO_THROW(t.fieldByName(QStringLiteral("CHANN%1").arg(round)));
        t.open();
        t.append();
        t.fieldByName(QStringLiteral("CHANN%1").arg(round)).setFloat(round);
        t.post();
        t.close();
    }
}

TEST_F(DatabaseTest, InvalidLayoutsAreRefusedAndCreateNothing)
{
    struct Case { const char *what; std::function<void(TableDef &)> spoil; QString name; };
    // Each case spoils one thing in a valid layout. "vyrobnicislo" and "popis" clash with existing
    // names only when compared without regard to case.
    const Case cases[] = {
        {"no fields", [](TableDef &d) { d.fields.clear(); d.indexes.clear(); d.defaultIndex.clear(); }, "T"},
        {"duplicate field", [](TableDef &d) { d.addField("vyrobnicislo", FieldType::Int16); }, "T"},
        {"two AutoInc", [](TableDef &d) { d.addField("SECOND", FieldType::AutoInc); }, "T"},
        {"unknown key field", [](TableDef &d) { d.addIndex("X", {"NOPE"}); }, "T"},
        {"duplicate index", [](TableDef &d) { d.addIndex("popis", {"INDEX"}); }, "T"},
        {"unknown default", [](TableDef &d) { d.defaultIndex = "Missing"; }, "T"},
        {"empty name", [](TableDef &) {}, ""},
        {"reserved name", [](TableDef &) {}, "sqlite_master"},
    };
    for (const Case &c : cases) {
        TableDef def = unitLayout();
        c.spoil(def);
        EXPECT_THROW(db.createTable(c.name, def), EDatabaseError) << c.what;
        // An empty name cannot be looked up, so the existence check runs only for named cases.
        if (!c.name.isEmpty()) {
            EXPECT_FALSE(db.tableExists(c.name)) << c.what;
        }
    }
}

TEST_F(DatabaseTest, EmptyTableRefreshesOpenCursorsAndRestartsAutoInc)
{
    db.createTable("Ustredny", unitLayout());
    Table t(db, "Ustredny");
    t.open();
    appendUnit(t, 1);
    appendUnit(t, 2);
    int changes = 0;
    QObject::connect(&t, &Table::dataChanged, [&] { ++changes; });

    // emptyTable keeps open cursors open, emits dataChanged once and leaves the cursor at eof.
    t.emptyTable();
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    appendUnit(t, 5);
    // The AutoInc counter restarts, so the first row after emptying gets 1.
    EXPECT_EQ(t.fieldByName("INDEX").asInteger(), 1);

    t.close();
    t.emptyTable();                            // also while closed
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(DatabaseTest, RenameMovesRowsAndFreesTheOldName)
{
    db.createTable("uzivatele", unitLayout());
    Table t(db, "uzivatele");
    t.open();
    appendUnit(t, 7);

    // Rename matches the source name without regard to case and closes the cursors on that table.
    db.renameTable("Uzivatele", "uzivatele_old");
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(db.tableExists("uzivatele"));
    // The old name gets a fresh table with the same index names.
    db.createTable("Uzivatele", unitLayout());
    // t still names "uzivatele", which now opens the new, empty table.
    t.open();
    EXPECT_EQ(t.recordCount(), 0);

    Table old(db, "UZIVATELE_OLD");
    old.open();
    EXPECT_EQ(serials(old), QList<int>{7});
    // Renaming onto a name in use, in any case, throws, as does renaming a table that does not
    // exist.
    EXPECT_THROW(db.renameTable("uzivatele_old", "UZIVATELE"), EDatabaseError);
    EXPECT_THROW(db.renameTable("missing", "x"), EDatabaseError);
}

TEST_F(DatabaseTest, FailedRenameIsUndoneAndNamesTheTable)
{
    db.createTable("uzivatele", unitLayout());
    {
        Table t(db, "uzivatele");
        t.open();
        appendUnit(t, 7);
    }
    // A table SQLite knows but the layout catalogue does not: the rename itself fails.
    ASSERT_EQ(sqlite3_exec(db.handle(), "CREATE TABLE plain (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        db.renameTable("uzivatele", "plain");
        FAIL() << "rename onto an existing SQLite table succeeded";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Tabulku uzivatele nelze přejmenovat: "))) << e.message().toStdString();
    }
    // The failed rename leaves no transaction open, and the rows of uzivatele are intact.
    EXPECT_FALSE(db.inTransaction());
    Table t(db, "uzivatele");
    t.open();
    EXPECT_EQ(serials(t), QList<int>{7});
    db.renameTable("uzivatele", "uzivatele_old");   // the savepoint is gone: a later change works
    EXPECT_TRUE(db.tableExists("uzivatele_old"));
}

// A damaged table still exists, and can be replaced or deleted without leaving anything behind.
TEST_F(DamagedDatabaseTest, DamagedTableCanBeReplacedOrDeleted)
{
    for (const Damage &damage : Damages) {
        for (const bool replace : {true, false}) {
            SCOPED_TRACE(std::string(damage.what) + (replace ? ", replaced" : ", deleted"));
            openDamaged(damage, {1});
            // Only with both parts kept is the table present but unreadable, so open and tableDef
            // must throw.
            if (damage.rowKept && damage.dataKept) {
                Table t(db, "Kanaly");
                EXPECT_THROW(t.open(), EDatabaseError);
                EXPECT_THROW(db.tableDef("Kanaly"), EDatabaseError);
            }
            bool exists = false;
            // For every damage, tableExists must report the table without throwing.
            EXPECT_NO_THROW(exists = db.tableExists("kanaly"));
            EXPECT_TRUE(exists);

            TableDef small;
            small.addField("CISLO", FieldType::Int16);
            if (replace) {
                ASSERT_NO_THROW(db.createTable("Kanaly", small));
                Table t(db, "Kanaly");
                t.open();
                EXPECT_EQ(t.fieldCount(), 1);
                EXPECT_EQ(t.recordCount(), 0);
                // Exactly one catalogue row remains, the new one, so nothing of the damaged table
                // is left there.
                EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM \"kx$tables\""), 1);
            } else {
                ASSERT_NO_THROW(db.deleteTable("Kanaly"));
                EXPECT_FALSE(db.tableExists("Kanaly"));
                EXPECT_THROW(db.deleteTable("Kanaly"), EDatabaseError);
                EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM \"kx$tables\""), 0);
                // Deleting removes both the catalogue row and the SQLite table even when one of
                // them was already gone.
                EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Kanaly'"), 0);
                db.createTable("Kanaly", small);
                EXPECT_EQ(db.tableDef("Kanaly").fields.size(), 1);
            }
        }
    }
    // The layer's own tables are never user tables.
    EXPECT_FALSE(db.tableExists("kx$tables"));
    EXPECT_FALSE(db.tableExists("sqlite_master"));
    // The catalogue table is hidden from tableExists and refuses deletion, and sqlite_master shows
    // it still stands.
    EXPECT_THROW(db.deleteTable("kx$tables"), EDatabaseError);
    EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'kx$tables'"), 1);
}

// Moving a damaged table aside keeps its rows and whatever its catalogue row holds.
TEST_F(DamagedDatabaseTest, DamagedTableCanBeMovedAside)
{
    for (const Damage &damage : Damages) {
        SCOPED_TRACE(damage.what);
        openDamaged(damage, {1, 2});

        if (!damage.dataKept) {
            // Nothing to move: the failure names the table and changes nothing.
            try {
                db.renameTable("Kanaly", "Kanaly_old");
                ADD_FAILURE() << "renamed a table SQLite does not have";
            } catch (const EDatabaseError &e) {
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Tabulku Kanaly nelze přejmenovat: "))) << e.message().toStdString();
            }
            // The catalogue row is left in place, so the table still exists under its old name.
            EXPECT_TRUE(db.tableExists("Kanaly"));
            EXPECT_FALSE(db.tableExists("Kanaly_old"));
            continue;
        }
        // The source name is given in lower case and still matches.
        ASSERT_NO_THROW(db.renameTable("kanaly", "Kanaly_old"));
        EXPECT_FALSE(db.tableExists("Kanaly"));
        EXPECT_TRUE(db.tableExists("Kanaly_old"));
        EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM \"Kanaly_old\""), 2);
        // The catalogue row moves with the table when it exists, keeping the id read before the
        // damage; when it does not, none is made.
        EXPECT_EQ(scalar(db.handle(), "SELECT COUNT(*) FROM \"kx$tables\" WHERE name = 'Kanaly_old'"),
                  damage.rowKept ? 1 : 0);
        if (damage.rowKept) {
            EXPECT_EQ(scalar(db.handle(), "SELECT id FROM \"kx$tables\" WHERE name = 'Kanaly_old'"), id);
        }
        db.createTable("Kanaly", unitLayout());   // the name is free for a fresh table
        Table t(db, "Kanaly");
        t.open();
        EXPECT_EQ(t.recordCount(), 0);
        // "kanaly_OLD" clashes with "Kanaly_old" once case is ignored.
        EXPECT_THROW(db.renameTable("Kanaly", "kanaly_OLD"), EDatabaseError);
    }
}

TEST_F(DatabaseTest, NamesAndValuesAreNeverSplicedIntoSql)
{
    TableDef def;
    // The field, index and table names carry quotes, semicolons and comment markers. Spliced into
    // SQL text, they would break the statements or run the embedded one.
    def.addField("A \"quoted\" name; DROP", FieldType::String, 60);
    def.addField("ROZSAH DO", FieldType::Double);
    def.addIndex("I \"x\"", {"A \"quoted\" name; DROP"});
    def.defaultIndex = "I \"x\"";
    const QString name = "Odd \"table\"; --";
    db.createTable(name, def);
    Table t(db, name);
    t.open();
    const QString evil = "x'); DROP TABLE \"kx$tables\"; --";
    t.append();
    t.field(0).setString(evil);
    t.post();
    // The row holding the hostile value is found, and the catalogue table still exists afterwards.
    EXPECT_TRUE(t.findKey({evil}));
    EXPECT_EQ(t.field(0).asString(), evil);
    EXPECT_TRUE(db.tableExists(name));
}

TEST(DatabaseFileTest, LayoutRowsAndAutoIncCounterSurviveReopen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        Database db;
        // open() takes a folder and places kx234.db in it.
        db.open(dir.path());
        EXPECT_EQ(db.folder(), dir.path());
        EXPECT_TRUE(QFile::exists(dir.filePath("kx234.db")));
        db.createTable("Ustredny", unitLayout());
        Table t(db, "Ustredny");
        t.open();
        appendUnit(t, 1, QString::fromUtf8("Měření"));
        appendUnit(t, 2);
        t.last();
        t.deleteRecord();                      // the highest id is gone
    }
    Database db;
    db.open(dir.path());
    Table t(db, "ustredny");
    t.open();
    EXPECT_EQ(t.indexName(), "INDEX");
    EXPECT_EQ(serials(t), QList<int>{1});
    t.first();
    EXPECT_EQ(t.fieldByName("POPIS KANALU").asString(), QString::fromUtf8("Měření"));
    // The AutoInc counter is kept in the file: with the row of id 2 deleted and the file reopened,
    // the next row still gets 3.
    appendUnit(t, 3);
    EXPECT_EQ(t.fieldByName("INDEX").asInteger(), 3);   // 2 is not reused
}

TEST(DatabaseFileTest, DamagedFileIsReportedNotCrashed)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("kx234.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that SQLite does not accept as a database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database db;
    EXPECT_THROW(db.open(dir.path()), EDatabaseError);
    // A failed open leaves the object closed, and a cursor made on it neither exists nor opens.
    EXPECT_FALSE(db.isOpen());
    Table t(db, "Ustredny");
    EXPECT_FALSE(t.exists());
    EXPECT_THROW(t.open(), EDatabaseError);
}

// The engine copies the database file's mode (and, run as root, its owner) to its log files: they
// are 0600 whatever the database file is.
TEST(DatabaseFileTest, TheLogFilesAreTheOwnersAloneWhateverTheDatabaseFileIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a database file of another account needs root (chown)";
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath("kx234.db"));
    {
        QFile f(dir.filePath("kx234.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(file.constData(), 0666), 0);
    // The file is made world-writable and given to another account, so log files copying its mode
    // or owner would show it.
    ASSERT_EQ(::chown(file.constData(), 4242, 4242), 0);
    Database db;
    db.open(dir.path());
    // Creating a table writes to the database, which brings the -wal and -shm files into being.
    db.createTable("Ustredny", unitLayout());
    for (const char *suffix : {"-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((file + suffix).constData(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << suffix;
    }
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndNest)
{
    db.createTable("DATA", unitLayout());
    Table t(db, "DATA");
    t.open();
    appendUnit(t, 1);
    int changes = 0;
    QObject::connect(&t, &Table::dataChanged, [&] { ++changes; });

    db.startTransaction();
    EXPECT_TRUE(db.inTransaction());
    appendUnit(t, 2);
    db.startTransaction();                     // nested: a savepoint
    appendUnit(t, 3);
    db.rollback();                             // undoes only 3
    EXPECT_TRUE(db.inTransaction());
    // The inner rollback leaves the outer transaction open and keeps row 2.
    EXPECT_EQ(serials(t), (QList<int>{1, 2}));
    db.commit();
    EXPECT_FALSE(db.inTransaction());

    db.startTransaction();
    appendUnit(t, 4);
    changes = 0;
    db.rollback();
    EXPECT_EQ(changes, 1);                     // open cursors are told
    EXPECT_EQ(serials(t), (QList<int>{1, 2}));

    // With no transaction open, both commit and rollback throw.
    EXPECT_THROW(db.commit(), EDatabaseError);
    EXPECT_THROW(db.rollback(), EDatabaseError);
}

TEST_F(DatabaseTest, RollbackUndoesATableCreatedInside)
{
    db.startTransaction();
    db.createTable("DataBin", unitLayout());
    Table t(db, "DataBin");
    t.open();
    appendUnit(t, 1);
    db.rollback();
    // Rolling back the creation closes the cursor opened on the table and removes the table.
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(db.tableExists("DataBin"));
}

TEST_F(DatabaseTest, CursorOutlivingTheDatabaseObjectIsHarmless)
{
    auto owned = std::make_unique<Database>();
    owned->openFile(":memory:");
    owned->createTable("T", unitLayout());
    Table t(*owned, "T");
    t.open();
    // Once the Database object is destroyed, the cursor must report itself closed and refuse to
    // open.
    owned.reset();
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(t.exists());
    EXPECT_THROW(t.open(), EDatabaseError);
}

} // namespace

TEST(DatabaseOpen, AFailedOpenNamesTheFileAndTheCauseAtEveryLaterUse)
{
    QTemporaryDir dir;
    // The file name holds a literal "%1". The two-argument arg() fills both markers in one pass
    // and leaves that text alone, so the layer must keep the path as written.
    const QString garbage = dir.filePath(QStringLiteral("a%1b.db"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    struct C { QString path; const char *cause; };
    const QList<C> cases = {
        {garbage, "soubor není databáze programu"},
        {dir.filePath(QStringLiteral("missing/kx234.db")), "složka databáze neexistuje"},
        {dir.path(), "na místě souboru databáze je složka"},
    };
    for (const C &c : cases) {
        const QString expected = QString::fromUtf8("Databázi %1 nelze otevřít: %2.").arg(c.path, QString::fromUtf8(c.cause));
        Database db;
        try {
            db.openFile(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
        EXPECT_FALSE(db.isOpen());
        // A cursor on the unopened database repeats the same message when asked to create a table.
        Table t(db, QStringLiteral("Ustredny"));
        try {
            t.createTable(unitLayout());
            ADD_FAILURE() << "created";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
    }
}

// A folder that is there but refuses new files (immutable: even the superuser cannot write).
TEST(DatabaseOpen, AnExistingFolderThatCannotBeWrittenSaysSo)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("NxDatabase"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // An immutable folder refuses new files even to root. Where chattr is missing or fails, the
    // test is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    struct Unlock {
        QString f;
        // unlock is declared after dir, so it is destroyed first and lifts the flag before
        // QTemporaryDir removes the folder.
        ~Unlock() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), f}); }
    } unlock{folder};
    Database db;
    try {
        db.open(folder);
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Databázi %1/kx234.db nelze otevřít: do složky databáze nelze "
                                                 "zapisovat (chybí oprávnění k zápisu).")
                                   .arg(folder));
    }
}

// A full database or disk is said in Czech with the database file, whatever was being written (no
// table names), as EDatabaseFull.
void expectFullDatabase(Database &db, const QString &reason)
{
    Table t(db, "Zazn_par");
    t.open();
    // The expected text carries the file name in native separators and no table name.
    const QString said = QString::fromUtf8("Do databáze %1 nelze zapisovat: %2.")
                             .arg(QDir::toNativeSeparators(db.fileName()), reason);
    try {
        // Up to 100000 rows of 16-character text; the database must fill before the loop ends.
        for (int i = 0; i < 100000; ++i)
            appendUnit(t, i, QString(16, QLatin1Char('x')));
        ADD_FAILURE() << "never full";
    } catch (const EDatabaseFull &e) {
        EXPECT_EQ(e.message(), said);
    }
    // The failed append can leave the cursor in Insert. Cancelling keeps a later move from posting
    // that row.
    if (t.state() == TableState::Insert)
        t.cancel();
    // After the first failure, a table creation and a transaction of appends must each fail with
    // the same text.
    const std::function<void()> more[] = {
        [&] { db.createTable("Vypadky", unitLayout()); },
        [&] {
            db.startTransaction();
            for (int i = 0; i < 100; ++i)
                appendUnit(t, 200000 + i, QString(16, QLatin1Char('y')));
            db.commit();
        },
    };
    for (const auto &write : more) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const EDatabaseFull &e) {
            EXPECT_EQ(e.message(), said);
        }
        if (t.state() == TableState::Insert)
            t.cancel();
        // A failure inside the transaction leaves it open, so it is rolled back before the next
        // case.
        if (db.inTransaction())
            db.rollback();
    }
}

TEST(DatabaseWrite, AFullDatabaseSaysSoInCzech)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    db.createTable("Zazn_par", unitLayout());
    // Capping max_page_count at the current page_count stops the file from growing, so the first
    // append that needs a new page fails.
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(scalar(db.handle(), "PRAGMA page_count"));
    ASSERT_EQ(sqlite3_exec(db.handle(), limit.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    expectFullDatabase(db, QString::fromUtf8("na disku není dost místa"));
}

TEST(DatabaseWrite, AFullDiskSaysSoInCzech)
{
    QTemporaryDir dir;
    // A 1 MiB tmpfs; where it cannot be mounted, the test is skipped.
    TmpfsMount disk(dir.filePath(QStringLiteral("disk")), 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    {
        // The inner scope closes the database before disk goes out of scope.
        Database db;
        db.open(disk.path());
        db.createTable("Zazn_par", unitLayout());
        ASSERT_TRUE(disk.fill());
        expectFullDatabase(db, QString::fromUtf8("na disku není dost místa"));
    }
}

// Every message of the database layer is a whole sentence, ending with a full stop once.
TEST(DatabaseWrite, MessagesEndWithAFullStop)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    db.createTable("Zazn_par", unitLayout());
    db.createTable("Druha", unitLayout());
    // A cursor on a table that was never created.
    Table missing(db, "Chybi");
    struct Case {
        const char *expected;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"Tabulka Chybi neexistuje.", [&] { missing.open(); }},
        {"Neprobíhá žádná transakce.", [&] { db.commit(); }},
        {"Tabulku kx$x nelze vytvořit: neplatný název tabulky.", [&] { db.createTable("kx$x", unitLayout()); }},
        {"Tabulku Zazn_par nelze přejmenovat: tabulka Druha již existuje.",
         [&] { db.renameTable("Zazn_par", "Druha"); }},
    };
    for (const Case &c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << "no error: " << c.expected;
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message().toStdString(), c.expected);
            // reason() is the message without its final full stop.
            EXPECT_EQ(e.reason() + QLatin1Char('.'), e.message());
        }
    }
    // A text that is a sentence already keeps its own ending.
    EXPECT_EQ(EDatabaseError(QStringLiteral("Hotovo!")).message(), QStringLiteral("Hotovo!"));
    // A text that already ends in "!" or "." is kept as it is, with no second stop.
    EXPECT_EQ(EDatabaseError(QStringLiteral("Hotovo.")).message(), QStringLiteral("Hotovo."));
}
