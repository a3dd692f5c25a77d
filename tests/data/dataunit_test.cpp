// The data module: start-up rebuild, the user table, unit-list services, filters, table copy and
// table synchronisation.

#include "core/Clock.h"
#include "tests/support/TestClock.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Password text the start-up rebuild stores for the Admin user it creates; it is compared only as
// a string.
const QString EmptyPasswordDigest = QStringLiteral("67452301 EFCDAB89 98BADCFE 10325476 C3D2E1F0");

// Stands in for the program's prompts. It records the kind and text of each message and answers
// PbOk, so start-up runs without dialogs and tests can check which warnings were shown.
class RecordingPrompter : public Prompter {
public:
    int message(PromptKind kind, const QString &, const QString &text, int, QWidget *) override
    {
        shown.append({kind, text});
        return PbOk;
    }
    int execDialog(QDialog &) override { return 0; }
    QVector<QPair<PromptKind, QString>> shown;
};

using Values = QVector<QPair<QString, QVariant>>;

void appendRow(Table &t, const Values &values)
{
    t.append();
    for (const auto &v : values)
        t.fieldByName(v.first).setValue(v.second);
    t.post();
}

// Walks from first to eof, so it honours any active filter or range and leaves the cursor at eof.
QStringList columnValues(Table &t, const QString &field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(field).asString();
    return out;
}

class DataUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/NxDatabase/");
        // Installed before any module exists, so warnings raised during start reach the recorder.
        // TearDown drops the module before removing the prompter.
        SetPrompter(&prompter);
    }
    void TearDown() override
    {
        du.reset();
        SetPrompter(nullptr);
    }

    // Creates the module and runs the start-up rebuild, as the program entry does.
    TDataUnit &start()
    {
        // The old module is destroyed first, so its database is closed before a new module opens
        // the same folder. statuses is cleared so that each start's messages stand alone.
        du.reset();
        statuses.clear();
        du = std::make_unique<TDataUnit>(folder);
        // Set before RefreshWorkTables so that every status message of the rebuild is captured.
        du->statusCallback = [this](const QString &s) { statuses << s; };
        du->RefreshWorkTables();
        return *du;
    }

    // A second cursor on a table, independent of the module's components.
    std::unique_ptr<Table> cursor(const QString &name)
    {
        // Opens on the module's database connection, but its position, filter and range are its
        // own, so it shows what was stored regardless of the module's table state.
        auto t = std::make_unique<Table>(du->KXNexusDatabase, name);
        t->open();
        return t;
    }

    // After post the cursor stays on the new unit, which CommColumns relies on when it edits the
    // row just added.
    void addUnit(int serial, int address, bool rs232, bool rs485, bool modem, int com = 1,
                 const QString &phone = QString())
    {
        appendRow(*du->tUstredny, {{"VYROBNICISLO", serial}, {"ADRESA", address}, {"RS232", rs232},
                                   {"RS485", rs485}, {"MODEM", modem}, {"COM", com}, {"TELEFON", phone}});
    }

    QTemporaryDir dir;
    QString folder;
    RecordingPrompter prompter;
    QStringList statuses;
    std::unique_ptr<TDataUnit> du;
};

TEST_F(DataUnitTest, InitialState)
{
    // Built without RefreshWorkTables. Construction alone creates the folder and opens the
    // database, and the default date range, from 0 to 2099-01-01, lets every record through.
    TDataUnit unit(folder);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(unit.KXNexusDatabase.isOpen());
    EXPECT_EQ(unit.RangeStart, 0.0);
    EXPECT_EQ(unit.RangeEnd, EncodeDateTime(2099, 1, 1));
    EXPECT_TRUE(unit.BinaryEventsOnly);
    EXPECT_FALSE(unit.SyncBinFromData);
    EXPECT_FALSE(unit.SyncDataFromBin);
    EXPECT_TRUE(unit.CurrentUser.isEmpty());
    EXPECT_FALSE(unit.CurrentUserIsAdmin);
    EXPECT_EQ(unit.tUzivatel->tableName(), QStringLiteral("uzivatele"));
    EXPECT_EQ(unit.tKanalyS->tableName(), QStringLiteral("kanalys"));
    EXPECT_EQ(unit.tZaznParS->tableName(), QStringLiteral("zazn_pars"));
}

TEST_F(DataUnitTest, FirstStartCreatesEveryTableAndTheAdministrator)
{
    // On a fresh folder the rebuild also reports "Reb Ust" and "Reb Uz", because the unit and user
    // tables did not exist yet. The measured-value tables are not created at start; createData and
    // the like make them for an opened file.
    TDataUnit &d = start();
    EXPECT_EQ(statuses,
              (QStringList{"Loading Refresh Start", "Loading Par Refresh Start", "Loading Refresh Empty2",
                           "Loading Refresh Open1", "Loading Refresh Open2", "Loading Refresh Open3",
                           "Loading Refresh Edit", "Loading Refresh For", "Loading Refresh Post",
                           "Loading Refresh Ust", "Loading Refresh Reb Ust", "Loading Refresh Uz",
                           "Loading Refresh Reb Uz"}));
    for (const char *name : {"Ustredny", "uzivatele", "Kanaly", "kanalys", "KanalyP", "Zazn_par", "zazn_pars"})
        EXPECT_TRUE(d.KXNexusDatabase.tableExists(QLatin1String(name))) << name;
    for (const char *name : {"DATA", "DataBin", "Vypadky", "VypadkyBin"})
        EXPECT_FALSE(d.KXNexusDatabase.tableExists(QLatin1String(name))) << name;

    for (Table *t : {d.tZaznPar, d.tKanaly, d.tKanalyS, d.tKanalyP, d.tUstredny, d.tUzivatel})
        EXPECT_TRUE(t->isOpen()) << t->tableName().toStdString();
    // zazn_pars exists after start, but its component stays closed.
    for (Table *t : {d.tZaznParS, d.tData, d.tDataBin, d.tVypadky, d.tVypadkyBin})
        EXPECT_FALSE(t->isOpen()) << t->tableName().toStdString();
    EXPECT_EQ(d.tUstredny->indexName(), QStringLiteral("INDEX"));
    EXPECT_EQ(d.tUstredny->recordCount(), 0);
    EXPECT_EQ(d.tKanaly->recordCount(), 0);
    EXPECT_EQ(d.tZaznPar->recordCount(), 0);

    // Exactly one user is created: Admin, with every right and the empty-password digest. A fresh
    // folder produces no prompt.
    ASSERT_EQ(d.tUzivatel->recordCount(), 1);
    d.tUzivatel->first();
    EXPECT_EQ(d.tUzivatel->fieldByName("User").asString(), QStringLiteral("Admin"));
    EXPECT_EQ(d.tUzivatel->fieldByName("Password").asString(), EmptyPasswordDigest);
    for (const char *right : {"Parametry", "Mazani", "Cteni", "Spusteni", "Admin"})
        EXPECT_TRUE(d.tUzivatel->fieldByName(QLatin1String(right)).asBoolean()) << right;
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// On a second start the unit list and the users are kept. kanaly and zazn_par are emptied, kanalys
// and kanalyP are rebuilt with rows numbered 1..16, and the edit to kanalys is lost.
TEST_F(DataUnitTest, SecondStartKeepsUnitsAndUsersAndRebuildsWorkTables)
{
    TDataUnit &first = start();
    addUnit(12345678, 5, false, true, false);
    appendRow(*first.tUzivatel, {{"User", "Novak"}, {"Password", "x"}});
    appendRow(*first.tKanaly, {{"CISLO", 1}, {"USTREDNA", 12345678}});
    appendRow(*first.tZaznPar, {{"VYROBNI_CISLO", 12345678}});
    first.tKanalyS->first();
    first.tKanalyS->edit();
    first.tKanalyS->fieldByName("POPIS KANALU").setString("teplota");
    first.tKanalyS->post();

    TDataUnit &d = start();
    EXPECT_FALSE(statuses.contains("Loading Refresh Reb Ust"));
    EXPECT_FALSE(statuses.contains("Loading Refresh Reb Uz"));
    EXPECT_EQ(d.tUstredny->recordCount(), 1);
    d.tUstredny->first();
    // COMMPARAMS is derived at start from the unit's flags. With RS485 set and address 5 it reads
    // "ADDR: 5".
    EXPECT_EQ(d.tUstredny->fieldByName("COMMPARAMS").asString(), QStringLiteral("ADDR: 5"));
    EXPECT_EQ(columnValues(*d.tUzivatel, "User"), (QStringList{"Admin", "Novak"}));
    EXPECT_EQ(d.tKanaly->recordCount(), 0);
    EXPECT_EQ(d.tZaznPar->recordCount(), 0);
    QStringList numbers;
    for (int n = 1; n <= 16; ++n)
        numbers << QString::number(n);
    EXPECT_EQ(columnValues(*d.tKanalyS, "CISLO"), numbers);
    EXPECT_EQ(columnValues(*d.tKanalyP, "CISLO"), numbers);
    d.tKanalyS->first();
    EXPECT_TRUE(d.tKanalyS->fieldByName("POPIS KANALU").isNull());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// The three channel tables share one layout; only kanalys takes more than 4 decimals.
// The database holds the password digests and the measured data: its folder is 0700 and the
// database, -wal and -shm files 0600 under a permissive umask, also when an older start left them open.
TEST_F(DataUnitTest, DatabaseFolderAndFilesAreTheOwnersOnly)
{
    // A zero umask would let the default file modes through unchanged, so the modes checked are
    // the ones the module sets itself. The guard restores the mask even when an assertion ends the
    // test early.
    const mode_t oldMask = ::umask(0);
    auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    // Gives the permission bits, or -1 when stat fails, so a missing file also fails the
    // comparison.
    auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString db = folder + QStringLiteral("kx234.db");
    const QStringList files = {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};

    // The first pass runs on a new folder. The second first widens the folder to 0777 and the
    // database and journal files to 0666, as a crashed start could leave them, and expects start
    // to narrow them again.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "files left open by an older start" : "first start");
        if (existing) {
            du.reset();
            ::chmod(QFile::encodeName(folder).constData(), 0777);
            for (const QString &f : files) {
                QFile(f).open(QIODevice::Append);   // the journal files stay after a crash
                ::chmod(QFile::encodeName(f).constData(), 0666);
            }
        }
        start();
        const int unit = existing ? 8 : 7;
        // A write after start, so the modes are checked after real use of the database. The serial
        // differs per pass because the first pass's unit is still in the table.
        appendRow(*du->tUstredny, {{"VYROBNICISLO", unit}, {"ADRESA", unit}, {"RS232", true}});
        EXPECT_EQ(mode(folder), 0700);
        for (const QString &f : files)
            EXPECT_EQ(mode(f), 0600) << f.toStdString();
    }
}

// In all three channel tables WAIT must lie in 30..210, ADR485 in 1..16 and MUXKAN in 0..7. A
// value outside the range makes setInteger throw ERangeError. Four decimals are accepted
// everywhere, but 5 only in kanalys.
TEST_F(DataUnitTest, ChannelFieldLimits)
{
    TDataUnit &d = start();
    struct Case {
        const char *field;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"WAIT", 29, false},  {"WAIT", 30, true},    {"WAIT", 210, true},  {"WAIT", 211, false},
        {"ADR485", 0, false}, {"ADR485", 1, true},   {"ADR485", 16, true}, {"ADR485", 17, false},
        {"MUXKAN", -1, false}, {"MUXKAN", 0, true},  {"MUXKAN", 7, true},  {"MUXKAN", 8, false},
        {"POCET DES. MIST", 4, true},
    };
    for (Table *t : {d.tKanaly, d.tKanalyS, d.tKanalyP}) {
        t->append();
        for (const Case &c : cases) {
            SCOPED_TRACE(t->tableName().toStdString() + " " + c.field + " " + std::to_string(c.value));
            if (c.accepted)
                EXPECT_NO_THROW(t->fieldByName(c.field).setInteger(c.value));
            else
                EXPECT_THROW(t->fieldByName(c.field).setInteger(c.value), ERangeError);
        }
        // Cancel drops the appended record, so the range checks add no rows.
        t->cancel();
    }

    d.tKanaly->append();
    EXPECT_THROW(d.tKanaly->fieldByName("POCET DES. MIST").setInteger(5), ERangeError);
    d.tKanaly->cancel();
    d.tKanalyP->first();
    d.tKanalyP->edit();
    EXPECT_THROW(d.tKanalyP->fieldByName("POCET DES. MIST").setInteger(5), ERangeError);
    d.tKanalyP->cancel();
    d.tKanalyS->first();
    d.tKanalyS->edit();
    d.tKanalyS->fieldByName("POCET DES. MIST").setInteger(5);
    d.tKanalyS->post();
    // Read back through an independent cursor, which shows the value reached the stored table.
    EXPECT_EQ(cursor("kanalys")->fieldByName("POCET DES. MIST").asInteger(), 5);
}

TEST_F(DataUnitTest, DamagedUserTableIsKeptAsideNotOverwritten)
{
    // A fixed clock makes the backup name predictable: its suffix is the clock time written as
    // year, month, day, hour, minute and second.
    TestClock::instance().setTime(0, EncodeDateTime(2024, 3, 5, 14, 30, 0));
    {
        // A users table whose stored layout has no password column, with a user in it.
        TDataUnit unit(folder);
        // The stored layout lacks the Password column, so at start the table does not match the
        // expected layout and must be set aside with its row.
        TableDef broken;
        broken.addField("User", FieldType::String, 80);
        broken.addField("Admin", FieldType::Boolean);
        unit.KXNexusDatabase.createTable("uzivatele", broken);
        Table t(unit.KXNexusDatabase, "uzivatele");
        t.open();
        appendRow(t, {{"User", "Novak"}, {"Admin", true}});
    }

    TDataUnit &d = start();
    const QString backup = QStringLiteral("uzivatele_poskozena_20240305143000");
    ASSERT_TRUE(d.KXNexusDatabase.tableExists(backup));
    EXPECT_EQ(columnValues(*cursor(backup), "User"), QStringList{"Novak"});

    // Exactly one warning is shown, and it names both the backup table and the new Admin account.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].first, PromptKind::Warning);
    EXPECT_TRUE(prompter.shown[0].second.contains(backup)) << prompter.shown[0].second.toStdString();
    EXPECT_TRUE(prompter.shown[0].second.contains(QStringLiteral("Admin")));

    // The replacement users table holds only Admin, with the empty-password digest.
    EXPECT_EQ(columnValues(*d.tUzivatel, "User"), QStringList{"Admin"});
    d.tUzivatel->first();
    EXPECT_EQ(d.tUzivatel->fieldByName("Password").asString(), EmptyPasswordDigest);
    EXPECT_TRUE(statuses.contains("Loading Refresh Reb Uz"));

    // The next start finds a sound table and the backup untouched.
    start();
    // The next start finds the users table sound, shows no further warning and leaves the backup
    // in place.
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(du->KXNexusDatabase.tableExists(backup));
}

TEST_F(DataUnitTest, UserTableThatCannotBeSetAsideIsNotReplaced)
{
    {
        TDataUnit &first = start();
        appendRow(*first.tUzivatel, {{"User", "Novak"}, {"Password", "x"}});
        // Damage the stored layout of the users table.
        sqlite3 *db = first.KXNexusDatabase.handle();
        // kx$tables holds each table's stored layout, and '{' cannot be read as one. The change
        // count confirms that the catalogue row matched.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE \"kx$tables\" SET layout = '{' WHERE name = 'Uzivatele'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_changes(db), 1);
        // A trigger SQLite cannot check makes every rename fail.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE blocker (x INTEGER);"
                               "CREATE TRIGGER blocker_insert AFTER INSERT ON blocker BEGIN "
                               "INSERT INTO nowhere VALUES (1); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // The module is created directly rather than through start, so the expected EDatabaseError is
    // caught around RefreshWorkTables alone. Setting the table aside failed, so nothing was
    // replaced and no prompt was shown.
    du = std::make_unique<TDataUnit>(folder);
    EXPECT_THROW(du->RefreshWorkTables(), EDatabaseError);
    EXPECT_TRUE(prompter.shown.isEmpty());

    sqlite3_stmt *st = nullptr;
    // The count goes through raw SQLite, independent of the module's users table.
    ASSERT_EQ(sqlite3_prepare_v2(du->KXNexusDatabase.handle(), "SELECT COUNT(*) FROM \"Uzivatele\"", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2) << "Admin and Novak are still there";
    sqlite3_finalize(st);
}

// A users table whose catalogue entry cannot be read is moved aside with its rows, not lost.
TEST_F(DataUnitTest, UserTableWithUnreadableLayoutIsKeptAside)
{
    TestClock::instance().setTime(0, EncodeDateTime(2024, 3, 5, 14, 30, 0));
    const struct {
        const char *what;
        const char *sql;
    } cases[] = {
        {"layout garbled", "UPDATE \"kx$tables\" SET layout = '{' WHERE name = 'Uzivatele'"},
        {"catalogue row missing", "DELETE FROM \"kx$tables\" WHERE name = 'Uzivatele'"},
    };
    // Each case gets its own folder, because the fixed clock gives both cases the same backup
    // name.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder = dir.path() + QStringLiteral("/case%1/").arg(++n);
        prompter.shown.clear();
        {
            TDataUnit &first = start();
            appendRow(*first.tUzivatel, {{"User", "Novak"}, {"Password", "x"}});
            first.tUzivatel->close();
            ASSERT_EQ(sqlite3_exec(first.KXNexusDatabase.handle(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_changes(first.KXNexusDatabase.handle()), 1);
        }
        TDataUnit &d = start();
        const QString backup = QStringLiteral("uzivatele_poskozena_20240305143000");
        ASSERT_TRUE(d.KXNexusDatabase.tableExists(backup));
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(d.KXNexusDatabase.handle(),
                                     "SELECT COUNT(*) FROM \"uzivatele_poskozena_20240305143000\"", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The backup keeps both rows: the Admin created at the first start and Novak.
        EXPECT_EQ(sqlite3_column_int(st, 0), 2) << "Admin and Novak are kept in the backup";
        sqlite3_finalize(st);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].first, PromptKind::Warning);
        EXPECT_TRUE(prompter.shown[0].second.contains(backup)) << prompter.shown[0].second.toStdString();
        EXPECT_EQ(columnValues(*d.tUzivatel, "User"), QStringList{"Admin"});
    }
}

// A users table of which only the catalogue row is left holds nothing to keep: it is recreated.
TEST_F(DataUnitTest, UserTableWithoutItsRowsIsRecreated)
{
    {
        // Only the SQLite table is dropped; its kx$tables row stays. Start therefore recreates the
        // users table with Admin and warns once.
        TDataUnit &first = start();
        first.tUzivatel->close();
        ASSERT_EQ(sqlite3_exec(first.KXNexusDatabase.handle(), "DROP TABLE \"Uzivatele\"", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    TDataUnit &d = start();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].first, PromptKind::Warning);
    EXPECT_TRUE(prompter.shown[0].second.contains(QStringLiteral("Admin")));
    EXPECT_EQ(columnValues(*d.tUzivatel, "User"), QStringList{"Admin"});
    d.tUzivatel->first();
    EXPECT_EQ(d.tUzivatel->fieldByName("Password").asString(), EmptyPasswordDigest);
}

// Damaged work tables are simply rebuilt at start; the unit list and the users are untouched.
TEST_F(DataUnitTest, DamagedWorkTablesAreRebuiltAtStart)
{
    {
        TDataUnit &first = start();
        addUnit(12345678, 5, false, true, false);
        appendRow(*first.tUzivatel, {{"User", "Novak"}, {"Password", "x"}});
        for (Table *t : {first.tKanaly, first.tKanalyS, first.tKanalyP, first.tZaznPar, first.tZaznParS})
            t->close();
        // Four kinds of damage: two unreadable layouts, a missing catalogue row and a dropped
        // table. Work tables are rebuilt without any prompt.
        ASSERT_EQ(sqlite3_exec(first.KXNexusDatabase.handle(),
                               "UPDATE \"kx$tables\" SET layout = '{' WHERE name = 'Kanaly';"
                               "UPDATE \"kx$tables\" SET layout = 'x' WHERE name = 'zazn_pars';"
                               "DELETE FROM \"kx$tables\" WHERE name = 'KanalyP';"
                               "DROP TABLE \"Zazn_par\";",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    du = std::make_unique<TDataUnit>(folder);
    ASSERT_NO_THROW(du->RefreshWorkTables());
    EXPECT_TRUE(prompter.shown.isEmpty());

    // The expected field counts come from the same dictionary builders, so the rebuilt tables must
    // have the current layouts.
    TableDef channels;
    BuildKanalyDictionary(channels, true);
    TableDef records;
    BuildZaznParDictionary(records);
    EXPECT_EQ(du->tKanaly->fieldCount(), channels.fields.size());
    EXPECT_EQ(du->tKanaly->recordCount(), 0);
    EXPECT_EQ(du->tKanalyP->fieldCount(), channels.fields.size());
    // kanalyP is refilled with its 16 channel rows, while kanaly stays empty.
    EXPECT_EQ(du->tKanalyP->recordCount(), 16);
    EXPECT_EQ(du->tZaznPar->fieldCount(), records.fields.size());
    EXPECT_EQ(cursor("zazn_pars")->fieldCount(), records.fields.size());
    EXPECT_TRUE(cursor("zazn_pars")->isEmpty());
    EXPECT_EQ(du->tUstredny->recordCount(), 1);
    EXPECT_EQ(columnValues(*du->tUzivatel, "User"), (QStringList{"Admin", "Novak"}));
}

TEST_F(DataUnitTest, CommColumns)
{
    TDataUnit &d = start();
    struct Case {
        bool rs232, rs485, modem;
        int com, address;
        const char *phone;
        const char *type;
        const char *params;
    };
    // With several flags set, the later of RS232, RS485 and Modem decides. With none set, the type
    // is RS232 and the parameters are left as they were.
    const Case cases[] = {
        {true, false, false, 3, 130, "", "RS232", "COM3"},
        {false, true, false, 1, 7, "", "RS485", "ADDR: 7"},
        {false, false, true, 1, 131, "0601234567", "Modem", "0601234567"},
        {false, false, false, 1, 132, "", "RS232", "stare"},             // no flag: text kept
        {true, false, true, 4, 133, "112", "Modem", "112"},              // the later assignment wins
        {true, true, false, 4, 9, "", "RS485", "ADDR: 9"},
    };
    int serial = 1;
    for (const Case &c : cases) {
        addUnit(serial++, c.address, c.rs232, c.rs485, c.modem, c.com, QString::fromUtf8(c.phone));
        // Each new row's COMMPARAMS is overwritten with "stare", so the test can tell which rows
        // the refresh rewrote.
        d.tUstredny->edit();
        d.tUstredny->fieldByName("COMMPARAMS").setString("stare");
        d.tUstredny->post();
    }
    // The filter hides the units without RS485. The refresh must still reach every row, end with
    // filtering off and put the cursor back on serial 6.
    d.tUstredny->setOnFilterRecord([](Table &t) { return t.fieldByName("RS485").asBoolean(); });
    d.tUstredny->setFiltered(true);
    ASSERT_TRUE(d.tUstredny->findKey({6}));
    const Bookmark current = d.tUstredny->bookmark();

    d.RefreshCommColumns();
    EXPECT_FALSE(d.tUstredny->filtered());
    EXPECT_EQ(d.tUstredny->bookmark(), current);
    serial = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(serial);
        ASSERT_TRUE(d.tUstredny->findKey({serial++}));
        EXPECT_EQ(d.tUstredny->fieldByName("COMMTYPE").asString(), QString::fromUtf8(c.type));
        EXPECT_EQ(d.tUstredny->fieldByName("COMMPARAMS").asString(), QString::fromUtf8(c.params));
    }
}

TEST_F(DataUnitTest, FreeAddressesAndSerials)
{
    TDataUnit &d = start();
    // Both searches return the smallest unused value: addresses from 130 upward, serials from 0.
    // With addresses 130 and 131 in use the next free address is 132; with serials 0, 1 and 3 the
    // next free serial is 2.
    EXPECT_EQ(d.NextFreeAddressFrom130(), 130);
    EXPECT_EQ(d.NextFreeSerial(), 0);

    addUnit(0, 130, true, false, false);
    addUnit(1, 131, false, false, true);
    addUnit(3, 5, false, true, false);
    EXPECT_EQ(d.NextFreeAddressFrom130(), 132);
    EXPECT_EQ(d.NextFreeSerial(), 2);
    EXPECT_FALSE(d.IsAddressFree(5));
    EXPECT_TRUE(d.IsAddressFree(6));
    EXPECT_FALSE(d.IsSerialFree(3));
    EXPECT_TRUE(d.IsSerialFree(4));
}

// Address 130 belongs to a unit the filter hides, yet it still counts as taken. The checks turn
// filtering off and return to the bookmarked unit.
TEST_F(DataUnitTest, AddressCheckSeesRowsHiddenFromTheCaller)
{
    TDataUnit &d = start();
    addUnit(10, 130, true, false, false);
    addUnit(11, 5, false, true, false);
    addUnit(12, 6, false, true, false);
    d.tUstredny->findKey({11});
    const Bookmark current = d.tUstredny->bookmark();
    d.tUstredny->setOnFilterRecord([](Table &t) { return t.fieldByName("RS485").asBoolean(); });
    d.tUstredny->setFiltered(true);
    ASSERT_EQ(d.tUstredny->recordCount(), 2);

    EXPECT_FALSE(d.IsAddressFree(130));
    EXPECT_FALSE(d.tUstredny->filtered());
    EXPECT_EQ(d.tUstredny->recordCount(), 3);
    EXPECT_EQ(d.tUstredny->bookmark(), current);

    d.tUstredny->setFiltered(true);
    EXPECT_FALSE(d.IsSerialFree(10));
    EXPECT_FALSE(d.tUstredny->filtered());
    // Only 130 is used from 130 upward, because units 11 and 12 sit at addresses 5 and 6, so the
    // next free address is 131.
    EXPECT_EQ(d.NextFreeAddressFrom130(), 131);
}

class DataUnitRecords : public DataUnitTest {
protected:
    void SetUp() override
    {
        DataUnitTest::SetUp();
        start();
        TableDef def;
        // One analog channel and one binary channel, so each record has a single value field,
        // CHANN1 in the data table.
        BuildDataDictionary(def, {1});
        du->tData->createTable(def);
        du->tData->open();
        BuildDataBinDictionary(def, {5});
        du->tDataBin->createTable(def);
        du->tDataBin->open();
    }
    // A timestamp at minute m of one fixed hour.
    TDateTime minute(int m) const { return EncodeDateTime(2024, 3, 5, 10, m, 0); }
    void addSample(int m, double value) { appendRow(*du->tData, {{"DATUM", minute(m)}, {"CAS", minute(m)}, {"CHANN1", value}}); }
    void addEvent(int m, int type) { appendRow(*du->tDataBin, {{"DATUM", minute(m)}, {"CAS", minute(m)}, {"TYP", type}}); }
};

TEST_F(DataUnitRecords, DateRangeFilterIsInclusive)
{
    for (int m = 0; m < 5; ++m)
        addSample(m, m);
    du->tData->setFiltered(true);
    EXPECT_EQ(du->tData->recordCount(), 5) << "initial range lets everything pass";

    // Both ends of the range are inclusive: a range from 10:02 to 10:02 keeps the record at 10:02.
    // A refresh is needed for a new range to take effect.
    du->RangeStart = du->RangeEnd = minute(2);
    du->tData->refresh();
    EXPECT_EQ(columnValues(*du->tData, "CHANN1"), QStringList{"2"});

    du->RangeStart = minute(1);
    du->RangeEnd = minute(3);
    du->tData->refresh();
    EXPECT_EQ(du->tData->recordCount(), 3);

    du->tData->setFiltered(false);
    EXPECT_EQ(du->tData->recordCount(), 5) << "the filter acts only while filtering is on";
}

// While BinaryEventsOnly is set, type 0 records are hidden. When it is cleared all four records
// pass, but the date range still applies: minutes 1..2 leave types 0 and 3.
TEST_F(DataUnitRecords, EventFilterDropsStopMarkersWhileEventsOnly)
{
    addEvent(0, 1);
    addEvent(1, 0);
    addEvent(2, 3);
    addEvent(3, 1);
    du->tDataBin->setFiltered(true);
    EXPECT_EQ(columnValues(*du->tDataBin, "TYP"), (QStringList{"1", "3", "1"}));
    du->BinaryEventsOnly = false;
    du->tDataBin->refresh();
    EXPECT_EQ(du->tDataBin->recordCount(), 4);
    du->RangeStart = minute(1);
    du->RangeEnd = minute(2);
    du->tDataBin->refresh();
    EXPECT_EQ(columnValues(*du->tDataBin, "TYP"), (QStringList{"0", "3"}));
}

TEST_F(DataUnitRecords, UserFilterIsCaseSensitive)
{
    // The filter compares User with CurrentUser exactly, so "novak" is hidden for "Novak" and
    // "ADMIN" matches no row, not even Admin.
    appendRow(*du->tUzivatel, {{"User", "novak"}});
    appendRow(*du->tUzivatel, {{"User", "Novak"}});
    du->CurrentUser = QStringLiteral("Novak");
    du->tUzivatel->setFiltered(true);
    EXPECT_EQ(columnValues(*du->tUzivatel, "User"), QStringList{"Novak"});
    du->CurrentUser = QStringLiteral("ADMIN");
    du->tUzivatel->refresh();
    EXPECT_TRUE(du->tUzivatel->isEmpty());
}

TEST_F(DataUnitRecords, ScrollingOneTableRepositionsTheOther)
{
    for (int m : {0, 2, 4, 6})
        addSample(m, m);
    for (int m : {1, 3, 3, 5})
        addEvent(m, m);
    // Events at 10:01, 10:03, 10:03 and 10:05 are put in time order, so record numbers follow
    // time.
    du->tDataBin->setIndexName("DateTime");
    du->tDataBin->first();

    du->tData->setRecNo(3);  // 10:04, no sync yet
    EXPECT_EQ(du->tDataBin->recNo(), 1);

    // Once enabled, moving the data table puts the events on the last event not after the current
    // sample: 10:06 gives 10:05 (record 4). The sync leaves no range or filter and does not
    // disable controls.
    du->SyncBinFromData = true;
    du->tData->setRecNo(3);
    du->tData->next();       // 10:06
    EXPECT_EQ(du->tDataBin->recNo(), 4);
    du->tData->prior();      // 10:04: the last event not after it is the second one at 10:03
    EXPECT_EQ(du->tDataBin->recNo(), 3);
    EXPECT_FALSE(du->tDataBin->hasRange());
    EXPECT_EQ(du->tDataBin->recordCount(), 4);
    EXPECT_FALSE(du->tDataBin->controlsDisabled());
    du->tData->first();      // 10:00 lies before every event: the range is empty
    EXPECT_FALSE(du->tDataBin->hasRange());

    du->SyncBinFromData = false;
    // In the other direction the data cursor goes to the last sample not after the event: event
    // 10:05 gives sample 10:04, and event 10:01 gives 10:00.
    du->SyncDataFromBin = true;
    du->tDataBin->last();    // 10:05
    EXPECT_DOUBLE_EQ(du->tData->fieldByName("DATUM").asDateTime(), minute(4));
    du->tDataBin->first();   // 10:01
    EXPECT_DOUBLE_EQ(du->tData->fieldByName("DATUM").asDateTime(), minute(0));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(DataUnitTest, CopyTableCopiesOnlyTheRowsTheSourceShows)
{
    TDataUnit &d = start();
    for (int n = 1; n <= 3; ++n) {
        appendRow(*d.tKanaly, {{"CISLO", n}, {"USTREDNA", 111}, {"POPIS KANALU", "A" + QString::number(n)},
                               {"ROZSAH DO", 10.5 * n}, {"WAIT", 30 + n}, {"MERI SE", true}});
        appendRow(*d.tKanaly, {{"CISLO", n}, {"USTREDNA", 222}, {"POPIS KANALU", "B" + QString::number(n)}});
    }
    d.tKanaly->setIndexName("iUstredna");
    // Only the three rows of unit 111 lie in the range, so only they are copied; values are
    // matched by field name.
    d.tKanaly->setRange(QVariantList{111}, QVariantList{111});

    d.CopyTable(*d.tKanaly, *d.tKanalyP);
    EXPECT_EQ(columnValues(*d.tKanalyP, "POPIS KANALU"), (QStringList{"A1", "A2", "A3"}));
    d.tKanalyP->first();
    d.tKanalyP->next();
    EXPECT_EQ(d.tKanalyP->fieldByName("CISLO").asInteger(), 2);
    // Row 2 of unit 111 was stored with 10.5 * 2 = 21.0 and 30 + 2 = 32. ALARM 1 was never set and
    // stays null.
    EXPECT_DOUBLE_EQ(d.tKanalyP->fieldByName("ROZSAH DO").asFloat(), 21.0);
    EXPECT_EQ(d.tKanalyP->fieldByName("WAIT").asInteger(), 32);
    EXPECT_TRUE(d.tKanalyP->fieldByName("MERI SE").asBoolean());
    EXPECT_TRUE(d.tKanalyP->fieldByName("ALARM 1").isNull());
}

TEST_F(DataUnitTest, CopyTableSkipsAValueTheDestinationRefuses)
{
    TDataUnit &d = start();
    d.tKanalyS->first();
    d.tKanalyS->edit();
    // kanaly refuses 6 decimals, since its limit is 4. The copy leaves that one value null and
    // still copies the rest, 16 rows in all.
    d.tKanalyS->fieldByName("POCET DES. MIST").setInteger(6);
    d.tKanalyS->fieldByName("POPIS KANALU").setString("tlak");
    d.tKanalyS->post();

    d.CopyTable(*d.tKanalyS, *d.tKanaly);
    EXPECT_EQ(d.tKanaly->recordCount(), 16);
    d.tKanaly->first();
    EXPECT_EQ(d.tKanaly->fieldByName("POPIS KANALU").asString(), QStringLiteral("tlak"));
    EXPECT_TRUE(d.tKanaly->fieldByName("POCET DES. MIST").isNull());
}

TEST_F(DataUnitRecords, CopyTableThatFailsPartWayRaises)
{
    // Events may share an instant; analog records may not.
    addEvent(1, 1);
    addEvent(2, 2);
    addEvent(2, 3);
    addEvent(4, 4);
    addSample(9, 9);
    TableDef def;
    BuildDataDictionary(def, {});
    du->KXNexusDatabase.createTable("kopie", def);
    Table dest(du->KXNexusDatabase, "kopie");
    dest.open();
    // The destination uses the analog layout and already holds a row at 10:30. Events that share
    // an instant cannot all be copied into it.
    appendRow(dest, {{"DATUM", minute(30)}, {"CAS", minute(30)}});

    // The failure raises EDatabaseError part way through. It leaves the destination out of edit
    // mode and keeps the rows already posted.
    EXPECT_THROW(du->CopyTable(*du->tDataBin, dest), EDatabaseError);
    EXPECT_EQ(dest.state(), TableState::Browse);
    EXPECT_EQ(dest.recordCount(), 2) << "the rows copied before the failure stay";
}

TEST_F(DataUnitTest, CopyFieldValueByKind)
{
    TDataUnit &d = start();
    TableDef def;
    const QVector<QPair<QString, FieldType>> kinds = {
        {"S", FieldType::String},     {"I16", FieldType::Int16},  {"I32", FieldType::Int32},
        {"W", FieldType::Word},       {"B8", FieldType::Byte},    {"BOOL", FieldType::Boolean},
        {"F", FieldType::Double},     {"D", FieldType::Date},     {"T", FieldType::Time},
        {"DT", FieldType::DateTime},
    };
    for (const auto &k : kinds)
        def.addField(k.first, k.second, k.second == FieldType::String ? 20 : 0);
    d.KXNexusDatabase.createTable("zdroj", def);
    d.KXNexusDatabase.createTable("cil", def);
    Table src(d.KXNexusDatabase, "zdroj");
    Table dst(d.KXNexusDatabase, "cil");
    src.open();
    dst.open();
    const TDateTime stamp = EncodeDateTime(2024, 3, 5, 10, 30, 0);
    appendRow(src, {{"S", "12"}, {"I16", 7}, {"I32", 70000}, {"W", 9}, {"B8", 200}, {"BOOL", true},
                    {"F", 2.5}, {"D", stamp}, {"T", stamp}, {"DT", stamp}});
    src.first();
    dst.append();

    struct Case {
        const char *from;
        const char *to;
        QVariant expected;   // null: nothing copied
    };
    const TDateTime day = EncodeDateTime(2024, 3, 5);
    // The time part is the stamp minus its day, the fraction of a day the Time field holds.
    const TDateTime time = stamp - day;
    // String copies only to string. The integer kinds copy to each other, so a Byte 200 fits
    // Int16. Boolean copies only to Boolean and Double only to Double. Date gives the day part and
    // Time the time part. DateTime splits into either part. Date and Time do not copy to each
    // other. A refused pair writes nothing.
    const Case cases[] = {
        {"S", "S", QString("12")},  {"S", "I32", QVariant()},  {"I16", "I32", 7},    {"W", "I32", 9},
        {"B8", "I16", 200},        {"W", "B8", 9},             {"I16", "S", QVariant()}, {"I16", "F", QVariant()},
        {"BOOL", "BOOL", true},    {"BOOL", "I16", QVariant()}, {"F", "F", 2.5},      {"F", "I32", QVariant()},
        {"D", "DT", day},          {"D", "T", QVariant()},     {"T", "DT", time},    {"T", "D", QVariant()},
        {"DT", "D", day},          {"DT", "T", time},          {"DT", "DT", stamp},  {"DT", "S", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Field to = dst.fieldByName(c.to);
        // Cleared before each copy, so a null afterwards shows that nothing was written.
        to.clear();
        TDataUnit::CopyFieldValue(to, src.fieldByName(c.from));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(to.isNull());
        } else if (c.expected.typeId() == QMetaType::Double) {
            EXPECT_NEAR(to.asFloat(), c.expected.toDouble(), 1e-9);
        } else {
            EXPECT_EQ(to.value().toString(), c.expected.toString());
        }
    }

    // A null source value stays null.
    appendRow(src, {});
    src.last();
    // Set to 5 first, so the null afterwards shows that the copy wrote the null rather than
    // leaving the field alone.
    dst.fieldByName("I32").setInteger(5);
    TDataUnit::CopyFieldValue(dst.fieldByName("I32"), src.fieldByName("I16"));
    EXPECT_TRUE(dst.fieldByName("I32").isNull());
    // Cancel drops the unposted destination row.
    dst.cancel();
}

} // namespace
