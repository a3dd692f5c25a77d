// The data module: the database, the table components, the start-up rebuild of the work tables
// and the services on the unit list.

#include "data/DataUnit.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/OwnerOnly.h"
#include "core/PasswordDigest.h"
#include "core/Prompts.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <ctime>

// The destructor resets this pointer only when it points at the instance being destroyed.
TDataUnit *DataUnit = nullptr;

namespace {

// Differs from tUzivatel's table name only in letter case. The database compares table names
// without regard to case, so both name the same table.
const QString UsersTableName = QStringLiteral("Uzivatele");
// A damaged users table is renamed to this prefix plus a local timestamp to the second, with _2,
// _3 and so on added while that name is taken.
const QString DamagedUsersPrefix = QStringLiteral("uzivatele_poskozena_");

// Closes, empties and deletes an old work table (every failure ignored), then creates it anew.
void rebuildWorkTable(Table &table, const TableDef &def)
{
    // When close fails, the old table is left as it is and createTable is still tried, so a
    // failure there reaches the caller.
    bool closed = true;
    try {
        table.close();
    } catch (const std::exception &) {
        closed = false;
    }
    if (closed) {
        try {
            // Each step is tried on its own: a table that cannot be emptied may still be deleted.
            // createTable below drops any table of the same name anyway.
            if (table.exists()) {
                try {
                    table.emptyTable();
                } catch (const std::exception &) {
                }
                try {
                    table.deleteTable();
                } catch (const std::exception &) {
                }
            }
        } catch (const std::exception &) {
        }
    }
    table.createTable(def);
}

// Positions a table on a remembered row when that row is still visible.
void returnToBookmark(Table &table, Bookmark mark)
{
    // A zero bookmark is skipped. A bookmark that is no longer valid leaves the cursor where it
    // is.
    if (mark != 0 && table.bookmarkValid(mark))
        table.gotoBookmark(mark);
}

enum class ValueKind { Text, Integer, Boolean, Float, Date, Time, DateTime, Other };

// AutoInc counts as an integer, so an auto-numbered value may be copied into a plain integer field
// and back. Any type not listed falls to Other, which copies into nothing.
ValueKind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::String: return ValueKind::Text;
    case FieldType::Byte:
    case FieldType::Int16:
    case FieldType::Word:
    case FieldType::Int32:
    case FieldType::AutoInc: return ValueKind::Integer;
    case FieldType::Boolean: return ValueKind::Boolean;
    case FieldType::Double: return ValueKind::Float;
    case FieldType::Date: return ValueKind::Date;
    case FieldType::Time: return ValueKind::Time;
    case FieldType::DateTime: return ValueKind::DateTime;
    }
    return ValueKind::Other;
}

// The field kinds a value of the source kind may be copied into.
bool compatible(ValueKind source, ValueKind dest)
{
    // Scalar kinds copy only to the same kind, so an Integer never goes into a Float field. A date
    // or a time goes into its own kind or a DateTime field. A DateTime may go into any of the
    // three.
    switch (source) {
    case ValueKind::Text:
    case ValueKind::Integer:
    case ValueKind::Boolean:
    case ValueKind::Float:
        return dest == source;
    case ValueKind::Date:
        return dest == ValueKind::Date || dest == ValueKind::DateTime;
    case ValueKind::Time:
        return dest == ValueKind::Time || dest == ValueKind::DateTime;
    case ValueKind::DateTime:
        return dest == ValueKind::Date || dest == ValueKind::Time || dest == ValueKind::DateTime;
    case ValueKind::Other:
        break;
    }
    return false;
}

// Sets the target table on its last row whose key (DATUM) is not after `datum`.
void syncTableTo(Table &target, TDateTime datum)
{
    // Controls are enabled again on both paths, also when a step throws; the exception is then
    // rethrown.
    target.disableControls();
    try {
        // Only an upper bound is set, so the range holds every row with DATUM up to and including
        // datum and last() lands on the latest of them. For example, rows at 10:00, 10:05 and
        // 10:10 with datum 10:07 leave the cursor on 10:05.
        target.setRange(std::nullopt, QVariantList{datum});
        target.last();
        target.cancelRange();
    } catch (...) {
        target.enableControls();
        throw;
    }
    target.enableControls();
}

// No row of the unit list has key in index. The list's own cursor keeps its position, range and
// pending edit (its filter goes off); a second cursor looks at every row.
bool unitListKeyFree(Database &db, Table &units, const QString &index, int key)
{
    // Switching the filter off may move the cursor, so the position is taken first and restored
    // afterwards.
    const Bookmark mark = units.bookmark();
    if (units.filtered()) {
        units.setFiltered(false);
        returnToBookmark(units, mark);
    }
    // A separate cursor on the same table does the search, so the list's own index, range and edit
    // are untouched. A key that findKey finds is taken.
    Table scan(db, units.tableName());
    scan.open();
    scan.setIndexName(index);
    return !scan.findKey({key});
}

} // namespace

TDataUnit::TDataUnit(const QString &databaseDir, QObject *parent)
    : QObject(parent), databaseFolder(databaseDir)
{
    // Seeds the C random generator once, from the clock in whole seconds.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SyncDataFromBin = false;
    SyncBinFromData = false;
    RangeStart = 0;
    // With RangeStart 0, the default range lets every row through up to 1 January 2099.
    RangeEnd = EncodeDateTime(2099, 1, 1);
    BinaryEventsOnly = true;

    // A database that cannot be opened here is tried again by RefreshWorkTables.
    MakeOwnerOnlyFolder(databaseFolder);
    // The failure is swallowed here. The database keeps its reason and reports it on every later
    // use until RefreshWorkTables opens it.
    try {
        KXNexusDatabase.open(databaseFolder);
    } catch (const std::exception &) {
    }

    tZaznPar = new Table(KXNexusDatabase, QStringLiteral("Zazn_par"), this);
    tData = new Table(KXNexusDatabase, QStringLiteral("DATA"), this);
    tKanaly = new Table(KXNexusDatabase, QStringLiteral("Kanaly"), this);
    tVypadky = new Table(KXNexusDatabase, QStringLiteral("Vypadky"), this);
    tKanalyS = new Table(KXNexusDatabase, QStringLiteral("kanalys"), this);
    tZaznParS = new Table(KXNexusDatabase, QStringLiteral("zazn_pars"), this);
    tUstredny = new Table(KXNexusDatabase, QStringLiteral("Ustredny"), this);
    tKanalyP = new Table(KXNexusDatabase, QStringLiteral("KanalyP"), this);
    tDataBin = new Table(KXNexusDatabase, QStringLiteral("DataBin"), this);
    tVypadkyBin = new Table(KXNexusDatabase, QStringLiteral("VypadkyBin"), this);
    tUzivatel = new Table(KXNexusDatabase, QStringLiteral("uzivatele"), this);

    // The filter callbacks read RangeStart, RangeEnd, BinaryEventsOnly and CurrentUser each time
    // they run, so a change to those fields applies when the table next filters.
    tData->setOnFilterRecord([this](Table &t) { return tDataFilterRecord(t); });
    tDataBin->setOnFilterRecord([this](Table &t) { return tDataBinFilterRecord(t); });
    tUzivatel->setOnFilterRecord([this](Table &t) { return tUzivatelFilterRecord(t); });

    connect(tData, &Table::afterScroll, this, [this] { GuardedCall([this] { tDataAfterScroll(); }); });
    connect(tDataBin, &Table::afterScroll, this, [this] { GuardedCall([this] { tDataBinAfterScroll(); }); });
}

TDataUnit::~TDataUnit()
{
    // The cursors refer to the database member, so they go before it.
    for (Table **t : {&tZaznPar, &tData, &tKanaly, &tVypadky, &tKanalyS, &tZaznParS, &tUstredny, &tKanalyP,
                      &tDataBin, &tVypadkyBin, &tUzivatel}) {
        delete *t;
        *t = nullptr;
    }
    // Close failures are ignored so that the destructor does not throw.
    try {
        KXNexusDatabase.close();
    } catch (const std::exception &) {
    }
    // An instance other than this one that is installed in the global pointer is left in place.
    if (DataUnit == this)
        DataUnit = nullptr;
}

void TDataUnit::status(const QString &text)
{
    if (statusCallback)
        statusCallback(text);
}

bool TDataUnit::tDataFilterRecord(Table &table) const
{
    const TDateTime datum = table.fieldByName(QStringLiteral("DATUM")).asDateTime();
    // Both ends are inclusive.
    return RangeStart <= datum && datum <= RangeEnd;
}

bool TDataUnit::tDataBinFilterRecord(Table &table) const
{
    const TDateTime datum = table.fieldByName(QStringLiteral("DATUM")).asDateTime();
    if (datum < RangeStart || datum > RangeEnd)
        return false;
    // With BinaryEventsOnly on, rows of TYP 0 are hidden. With it off, every row in the date range
    // shows.
    return !BinaryEventsOnly || table.fieldByName(QStringLiteral("TYP")).asInteger() != 0;
}

bool TDataUnit::tUzivatelFilterRecord(Table &table) const
{
    // An exact, case-sensitive comparison with CurrentUser.
    return table.fieldByName(QStringLiteral("User")).asString() == CurrentUser;
}

void TDataUnit::tDataAfterScroll()
{
    // Mirroring happens only when its switch is on and both tables are open and the source has
    // rows. The target then moves to its latest row whose DATUM is not after the source's.
    if (!SyncBinFromData || !tDataBin->isOpen() || !tData->isOpen() || tData->isEmpty())
        return;
    syncTableTo(*tDataBin, tData->fieldByName(QStringLiteral("DATUM")).asDateTime());
}

void TDataUnit::tDataBinAfterScroll()
{
    if (!SyncDataFromBin || !tData->isOpen() || !tDataBin->isOpen() || tDataBin->isEmpty())
        return;
    syncTableTo(*tData, tDataBin->fieldByName(QStringLiteral("DATUM")).asDateTime());
}

void TDataUnit::RefreshWorkTables()
{
    status(FixedText("Loading Refresh Start"));
    // A database that failed to open in the constructor is tried once more. A new failure is
    // swallowed again, and the table calls below then raise with the stored reason.
    if (!KXNexusDatabase.isOpen()) {
        try {
            MakeOwnerOnlyFolder(databaseFolder);
            KXNexusDatabase.open(databaseFolder);
        } catch (const std::exception &) {
        }
    }

    {
        // Kanaly and KanalyP are built from the layout made with true, kanalys from the one made
        // with false.
        TableDef limited;
        BuildKanalyDictionary(limited, true);
        TableDef unlimited;
        BuildKanalyDictionary(unlimited, false);
        // Every work table is rebuilt empty at each start, whatever it held before.
        rebuildWorkTable(*tKanaly, limited);
        rebuildWorkTable(*tKanalyS, unlimited);
        rebuildWorkTable(*tKanalyP, limited);
    }

    status(FixedText("Loading Par Refresh Start"));
    {
        TableDef def;
        BuildZaznParDictionary(def);
        rebuildWorkTable(*tZaznPar, def);
        rebuildWorkTable(*tZaznParS, def);
    }

    // The tables are opened only after all rebuilds. tZaznParS is rebuilt here but not opened.
    tZaznPar->open();
    status(FixedText("Loading Refresh Empty2"));
    status(FixedText("Loading Refresh Open1"));
    tKanaly->open();
    status(FixedText("Loading Refresh Open2"));
    tKanalyS->open();
    status(FixedText("Loading Refresh Open3"));
    tKanalyP->open();
    status(FixedText("Loading Refresh Edit"));
    status(FixedText("Loading Refresh For"));
    // Sixteen rows with CISLO 1 to 16 go into both kanalys and KanalyP. Kanaly stays empty.
    for (int n = 1; n <= 16; ++n) {
        for (Table *t : {tKanalyS, tKanalyP}) {
            t->append();
            t->fieldByName(QStringLiteral("CISLO")).setInteger(n);
            t->post();
        }
    }
    status(FixedText("Loading Refresh Post"));
    tKanaly->first();
    tKanalyS->first();
    tKanalyP->first();
    OpenedFile.clear();   // no file is open after the rebuild

    status(FixedText("Loading Refresh Ust"));
    // Unlike the work tables, Ustredny is kept between starts and is created only when it is
    // missing.
    if (!tUstredny->exists())
        CreateUstrednyTable();
    if (!tUstredny->isOpen())
        tUstredny->open();
    tUstredny->setIndexName(QStringLiteral("INDEX"));
    // The display columns of the unit rows are recomputed each time the table is opened here.
    RefreshCommColumns();

    status(FixedText("Loading Refresh Uz"));
    openUsersTable();
}

void TDataUnit::openUsersTable()
{
    bool exists = true;   // a catalogue entry that cannot be read counts as a damaged table
    try {
        exists = tUzivatel->exists();
    } catch (const EDatabaseError &) {
    }
    // A missing table is created holding the default Admin user only.
    if (!exists) {
        CreateUsersTable();
        return;
    }

    QString failure;
    try {
        // Opening and the field check share one catch. Any EDatabaseError here marks the table as
        // damaged, and its reason is kept for the report.
        tUzivatel->open();
        // A table whose stored layout lacks a user field cannot serve the login.
        TableDef expected;
        BuildUzivateleDictionary(expected);
        for (const FieldDef &f : expected.fields) {
            const Field field = tUzivatel->findField(f.name);
            // Every field of the expected layout must exist with the same type. Extra stored
            // fields are allowed.
            if (!field.isValid() || field.type() != f.type)
                throw EDatabaseError(Res("Pole \"%1\" v tabulce uživatelů chybí nebo má jiný typ.")
                                         .arg(f.name));
        }
        return;
    } catch (const EDatabaseError &e) {
        failure = e.reason();
    }

    // Never overwrite existing users: move the damaged table aside and keep it.
    try {
        tUzivatel->close();
    } catch (const std::exception &) {
    }
    // The backup name carries the local time to the second. On a clash, a suffix is added, giving
    // the prefix plus the stamp plus _2, then _3, until the name is free.
    const QString stamp = DateTimeToQt(CurrentClock().now()).toString(QStringLiteral("yyyyMMddhhmmss"));
    QString backup = DamagedUsersPrefix + stamp;
    for (int n = 2; KXNexusDatabase.tableExists(backup); ++n)
        backup = DamagedUsersPrefix + stamp + QLatin1Char('_') + QString::number(n);
    try {
        // When only the catalogue row is left and SQLite holds no table, the layout is deleted and
        // a new table is made, since there are no rows to keep.
        if (!KXNexusDatabase.sqlTableExists(tUzivatel->tableName())) {
            // Only the layout is left: there are no users to keep.
            KXNexusDatabase.deleteTable(tUzivatel->tableName());
            ShowWarning(Res("Tabulku uživatelů nelze otevřít (%1); její data chybí.\n"
                                       "Byla vytvořena nová tabulka s jediným uživatelem \"Admin\" bez hesla.\n"
                                       "Nastavte prosím uživatele a hesla znovu.")
                            .arg(failure));
            CreateUsersTable();
            return;
        }
        // The rename keeps the old rows under the backup name. A fresh table is created after the
        // warning.
        KXNexusDatabase.renameTable(tUzivatel->tableName(), backup);
    } catch (const EDatabaseError &e) {
        // Without a copy of the users the table is not replaced; the start-up ends with this report.
        throw EDatabaseError(Res("Tabulku uživatelů nelze otevřít (%1) ani uschovat (%2). "
                                            "Tabulka nebyla nahrazena.")
                                 .arg(failure, e.reason()));
    }

    ShowWarning(Res("Tabulku uživatelů nelze otevřít (%1).\n"
                               "Původní tabulka byla uschována pod názvem \"%2\" a byla vytvořena nová "
                               "tabulka s jediným uživatelem \"Admin\" bez hesla.\n"
                               "Nastavte prosím uživatele a hesla znovu.")
                    .arg(failure, backup));
    CreateUsersTable();
}

void TDataUnit::CreateUstrednyTable()
{
    status(FixedText("Loading Refresh Reb Ust"));
    TableDef def;
    BuildUstrednyDictionary(def);
    // createTable drops any table of that name first. The cursor is then opened and set to the
    // INDEX order.
    tUstredny->createTable(def);
    tUstredny->open();
    tUstredny->setIndexName(QStringLiteral("INDEX"));
}

void TDataUnit::CreateUsersTable()
{
    status(FixedText("Loading Refresh Reb Uz"));
    TableDef def;
    BuildUzivateleDictionary(def);
    // The cursor is closed before its table is replaced.
    tUzivatel->close();
    KXNexusDatabase.createTable(UsersTableName, def);
    tUzivatel->open();
    tUzivatel->append();
    tUzivatel->fieldByName(QStringLiteral("User")).setString(QStringLiteral("Admin"));
    // The stored password is the digest of an empty text.
    tUzivatel->fieldByName(QStringLiteral("Password")).setString(PasswordDigest(QString()));
    // Admin gets all five rights.
    for (const char *right : {"Parametry", "Mazani", "Cteni", "Spusteni", "Admin"})
        tUzivatel->fieldByName(QLatin1String(right)).setBoolean(true);
    tUzivatel->post();
}

void TDataUnit::RefreshCommColumns()
{
    Table &t = *tUstredny;
    const Bookmark mark = t.bookmark();
    // The filter is switched off and left off. Every row is rewritten, then the cursor returns to
    // the remembered row if that row is still valid.
    t.setFiltered(false);
    t.first();
    while (!t.eof()) {
        t.edit();
        const bool rs232 = t.fieldByName(QStringLiteral("RS232")).asBoolean();
        const bool rs485 = t.fieldByName(QStringLiteral("RS485")).asBoolean();
        const bool modem = t.fieldByName(QStringLiteral("MODEM")).asBoolean();
        Field commType = t.fieldByName(QStringLiteral("COMMTYPE"));
        Field commParams = t.fieldByName(QStringLiteral("COMMPARAMS"));
        // The type follows RS485 first, then modem, then RS232. A row with no flag set still gets
        // RS232.
        if (rs485)
            commType.setString(QStringLiteral("RS485"));
        else if (modem)
            commType.setString(QStringLiteral("Modem"));
        else
            commType.setString(QStringLiteral("RS232"));
        // The parameter checks overwrite one another in order. A row with both RS232 and RS485 set
        // ends with the address text. With no flag set, COMMPARAMS keeps its old text.
        if (rs232)
            commParams.setString(QStringLiteral("COM") +
                                 FloatToStrWD(1, 0, t.fieldByName(QStringLiteral("COM")).asInteger()));
        if (rs485)
            commParams.setString(QStringLiteral("ADDR: ") +
                                 FloatToStrWD(1, 0, t.fieldByName(QStringLiteral("ADRESA")).asInteger()));
        if (modem)
            commParams.setString(t.fieldByName(QStringLiteral("TELEFON")).asString());
        t.post();
        t.next();
    }
    returnToBookmark(t, mark);
}

bool TDataUnit::IsAddressFree(int address)
{
    // An address is checked on AdrIndex and a serial on INDEX, each through a second cursor that
    // sees every row.
    return unitListKeyFree(KXNexusDatabase, *tUstredny, QStringLiteral("AdrIndex"), address);
}

bool TDataUnit::IsSerialFree(int serial)
{
    return unitListKeyFree(KXNexusDatabase, *tUstredny, QStringLiteral("INDEX"), serial);
}

int TDataUnit::NextFreeAddressFrom130()
{
    // Addresses are tried upward from 130 and the first free one is returned; with 130 and 131
    // taken, the result is 132. Each try opens a fresh scanning cursor.
    int address = 130;
    while (!IsAddressFree(address))
        ++address;
    return address;
}

int TDataUnit::NextFreeSerial()
{
    // Serials are tried upward from 0 in the same way.
    int serial = 0;
    while (!IsSerialFree(serial))
        ++serial;
    return serial;
}

void TDataUnit::CopyTable(Table &source, Table &dest)
{
    try {
        // dest is emptied while its cursor is closed, then reopened for appending.
        dest.close();
        dest.emptyTable();
        dest.open();
        // Fields are paired by position, not by name. Extra fields on the longer side are skipped;
        // for example, 5 source fields and 3 dest fields copy the first 3.
        const int count = std::min(source.fieldCount(), dest.fieldCount());
        source.first();
        while (!source.eof()) {
            dest.append();
            for (int i = 0; i < count; ++i) {
                try {
                    CopyFieldValue(dest.field(i), source.field(i));
                } catch (const std::exception &) {
                    // a single value that does not fit is left out
                }
            }
            dest.post();
            source.next();
        }
    } catch (const std::exception &) {
        // The rows copied so far stay; the caller learns that the copy is incomplete, and why.
        try {
            // An unposted row is cancelled before the rethrow, so dest is not left in insert or
            // edit state.
            if (dest.isOpen() && (dest.state() == TableState::Insert || dest.state() == TableState::Edit))
                dest.cancel();
        } catch (const std::exception &) {
        }
        throw;
    }
}

void TDataUnit::CopyFieldValue(Field dest, Field source)
{
    // Incompatible kinds leave dest as it was, neither cleared nor set.
    const ValueKind from = kindOf(source.type());
    const ValueKind to = kindOf(dest.type());
    if (!compatible(from, to))
        return;
    // A null source clears dest, so nulls carry over in the copy.
    if (source.isNull()) {
        dest.clear();
        return;
    }
    switch (from) {
    case ValueKind::Text: dest.setString(source.asString()); break;
    case ValueKind::Integer: dest.setInteger(source.asInteger()); break;
    case ValueKind::Boolean: dest.setBoolean(source.asBoolean()); break;
    case ValueKind::Float: dest.setFloat(source.asFloat()); break;
    case ValueKind::Date:
    case ValueKind::Time:
    // All date and time kinds pass through one DateTime value.
    case ValueKind::DateTime: dest.setDateTime(source.asDateTime()); break;
    case ValueKind::Other: break;
    }
}
