/*
 * Stores the program's tables in one SQLite file. Each table has a row in a hidden catalogue table
 * that holds its layout as JSON, so field types, display data and index definitions are kept
 * beside the SQL table. Database opens the file and sets up the catalogue, caches prepared
 * statements and parsed layouts keyed by lower-case name, and tracks the Table cursors attached to
 * it. Schema changes close the cursors on the table, run inside a savepoint and drop every cached
 * statement, which bumps an epoch counter. Transactions nest through savepoints, and a rollback
 * re-reads the cached layouts and tells every cursor.
 */
#include "data/Database.h"
#include "data/Table.h"
#include "core/AppEnv.h"
#include "core/OwnerOnly.h"
#include "core/RegularFile.h"
#include "core/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Names that start with kx$ or sqlite_ are refused for tables and fields, so this catalogue and
// the hidden id column cannot clash with them.
const char *const CatalogueTable = "kx$tables";
const char *const HiddenIdColumn = "kx$id";

// These are the type names written into stored layouts, and reading maps them back. Changing an
// entry here makes layouts written earlier unreadable.
const struct { FieldType type; const char *name; } TypeNames[] = {
    {FieldType::Boolean, "Boolean"}, {FieldType::Byte, "Byte"},         {FieldType::Int16, "Int16"},
    {FieldType::Word, "Word"},       {FieldType::Int32, "Int32"},       {FieldType::AutoInc, "AutoInc"},
    {FieldType::Double, "Double"},   {FieldType::Date, "Date"},         {FieldType::Time, "Time"},
    {FieldType::DateTime, "DateTime"}, {FieldType::String, "String"},
};

void bindText(sqlite3_stmt *st, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is freed when the function
    // returns.
    sqlite3_bind_text(st, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString typeName(FieldType t)
{
    for (const auto &n : TypeNames)
        if (n.type == t)
            return QString::fromLatin1(n.name);
    // An unlisted type gives an empty name, which typeFromName refuses when the layout is read
    // back.
    return QString();
}

bool typeFromName(const QString &s, FieldType &t)
{
    for (const auto &n : TypeNames) {
        if (s == QLatin1String(n.name)) {
            t = n.type;
            return true;
        }
    }
    return false;
}

QByteArray layoutToJson(const TableDef &def)
{
    QJsonArray fields;
    for (const FieldDef &f : def.fields) {
        QJsonObject o;
        o["name"] = f.name;
        o["type"] = typeName(f.type);
        o["size"] = f.size;
        o["description"] = f.description;
        o["displayWidth"] = f.displayWidth;
        o["displayFormat"] = f.displayFormat;
        // min and max are written only when set, so a missing key reads back as no limit.
        if (f.minValue)
            o["min"] = *f.minValue;
        if (f.maxValue)
            o["max"] = *f.maxValue;
        fields.append(o);
    }
    QJsonArray indexes;
    for (const IndexDef &i : def.indexes) {
        QJsonObject o;
        o["name"] = i.name;
        o["fields"] = QJsonArray::fromStringList(i.fields);
        o["unique"] = i.unique;
        indexes.append(o);
    }
    QJsonObject root;
    root["fields"] = fields;
    root["indexes"] = indexes;
    root["defaultIndex"] = def.defaultIndex;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool layoutFromJson(const QByteArray &json, TableDef &def)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    def.clear();
    for (const QJsonValue &v : root["fields"].toArray()) {
        const QJsonObject o = v.toObject();
        FieldDef f;
        f.name = o["name"].toString();
        // A field without a name or with an unknown type fails the whole parse. By then def is
        // already cleared and partly filled.
        if (f.name.isEmpty() || !typeFromName(o["type"].toString(), f.type))
            return false;
        f.size = o["size"].toInt();
        f.description = o["description"].toString();
        f.displayWidth = o["displayWidth"].toInt();
        f.displayFormat = o["displayFormat"].toString();
        if (o.contains("min"))
            f.minValue = o["min"].toDouble();
        if (o.contains("max"))
            f.maxValue = o["max"].toDouble();
        def.fields.push_back(f);
    }
    for (const QJsonValue &v : root["indexes"].toArray()) {
        const QJsonObject o = v.toObject();
        IndexDef i;
        i.name = o["name"].toString();
        for (const QJsonValue &k : o["fields"].toArray())
            i.fields << k.toString();
        // A missing unique key reads as true.
        i.unique = o["unique"].toBool(true);
        def.indexes.push_back(i);
    }
    def.defaultIndex = root["defaultIndex"].toString();
    // A layout with no fields counts as damaged.
    return !def.fields.isEmpty();
}

bool reservedName(const QString &name)
{
    // Case-insensitive prefix test.
    return name.startsWith(QLatin1String("kx$"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Checks a layout and returns it with index key names spelled as the fields are.
TableDef checkedLayout(const QString &table, const TableDef &def)
{
    auto fail = [&](const QString &why) -> EDatabaseError {
        return EDatabaseError(Res("Tabulku %1 nelze vytvořit: %2").arg(table, why));
    };
    if (table.trimmed().isEmpty() || reservedName(table))
        throw fail(Res("neplatný název tabulky"));
    if (def.fields.isEmpty())
        throw fail(Res("tabulka nemá žádné pole"));
    TableDef out = def;
    int autoIncs = 0;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (f.name.isEmpty() || reservedName(f.name))
            throw fail(Res("neplatný název pole \"%1\"").arg(f.name));
        // fieldIndex gives the first match, so a later field with a name it matches returns an
        // earlier index and is refused.
        if (def.fieldIndex(f.name) != i)
            throw fail(Res("pole \"%1\" je uvedeno dvakrát").arg(f.name));
        if (f.size < 0)
            throw fail(Res("neplatná velikost pole \"%1\"").arg(f.name));
        if (f.type == FieldType::AutoInc)
            ++autoIncs;
    }
    if (autoIncs > 1)
        throw fail(Res("víc než jedno pole s automatickým číslováním"));
    for (int i = 0; i < out.indexes.size(); ++i) {
        IndexDef &ix = out.indexes[i];
        if (ix.name.isEmpty() || ix.fields.isEmpty())
            throw fail(Res("neplatný index \"%1\"").arg(ix.name));
        for (int j = 0; j < i; ++j)
            if (out.indexes[j].name.compare(ix.name, Qt::CaseInsensitive) == 0)
                throw fail(Res("index \"%1\" je uveden dvakrát").arg(ix.name));
        for (QString &k : ix.fields) {
            const int fi = def.fieldIndex(k);
            if (fi < 0)
                throw fail(Res("index \"%1\" uvádí neznámé pole \"%2\"").arg(ix.name, k));
            // The key is stored as the matched field spells its name.
            k = def.fields[fi].name;
        }
    }
    // The default index name is matched without regard to case and stored as the index spells it.
    if (!out.defaultIndex.isEmpty()) {
        bool found = false;
        for (const IndexDef &ix : out.indexes) {
            if (ix.name.compare(out.defaultIndex, Qt::CaseInsensitive) == 0) {
                out.defaultIndex = ix.name;
                found = true;
            }
        }
        if (!found)
            throw fail(Res("neznámý výchozí index \"%1\"").arg(out.defaultIndex));
    }
    return out;
}

QString sqlType(FieldType t)
{
    // Booleans, the integer kinds and the date and time kinds are all stored as INTEGER; only
    // Double and String get other column types.
    switch (t) {
    case FieldType::Double: return QStringLiteral("REAL");
    case FieldType::String: return QStringLiteral("TEXT");
    default: return QStringLiteral("INTEGER");
    }
}

} // namespace

struct Database::Impl {
    sqlite3 *db = nullptr;
    QString path;
    QString folder;
    QString openFailure;   // why the last open failed; reported by every later use
    int txDepth = 0;
    mutable QHash<QString, std::shared_ptr<TableMeta>> metas;   // key: lower-case name
    // Prepared statements keyed by their SQL text, finalised together by dropStatements.
    QHash<QByteArray, sqlite3_stmt *> statements;
    // Goes up by one each time the statement cache is dropped.
    quint64 statementEpoch = 1;
    // Cursors attached to this database. Closing or destroying the database acts on them.
    QList<Table *> cursors;
};

// Adds a full stop unless the trimmed text already ends in a full stop, ! or ?. An empty or
// already ended text comes back unchanged and untrimmed, while "disk full " becomes "disk full.".
QString EDatabaseError::sentence(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char('!'))
        || trimmed.endsWith(QLatin1Char('?')))
        return text;
    return trimmed + QLatin1Char('.');
}

// Drops one trailing full stop so that the reason can sit inside a longer sentence.
QString EDatabaseError::reason() const
{
    QString text = message();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    // Cursors are told first and the list is cleared, so close() finds none to close.
    for (Table *t : d->cursors)
        t->databaseGone();
    d->cursors.clear();
    close();
}

QString Database::quoted(const QString &identifier)
{
    QString s = identifier;
    // Inner quotes are doubled: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString Database::indexSqlName(const TableMeta &meta, int index)
{
    // Index names carry the catalogue id and the index position; id 7 and index 2 give kx$ix7_2. A
    // rename keeps the id, so the names stay valid.
    return quoted(QStringLiteral("kx$ix%1_%2").arg(meta.id).arg(index));
}

void Database::open(const QString &folder)
{
    openFile(QDir(folder).filePath(QLatin1String(DatabaseFileName)));
    // Set again after openFile succeeds; openFile already derives it from the file path.
    d->folder = folder;
}

namespace {

// SQLite's last failure was a full database, or a write to a full disk.
bool failedFull(sqlite3 *db)
{
    const int system = sqlite3_system_errno(db);
    // The low byte of an extended code is the primary result code.
    switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_FULL: return true;
    case SQLITE_IOERR: return system == ENOSPC || system == EDQUOT;
    default: return false;
    }
}

// SQLite's last failure on the connection as a Czech reason.
QString sqliteReason(sqlite3 *db)
{
    const int system = sqlite3_system_errno(db);
    const QString detail = system != 0 ? QStringLiteral(" (%1)").arg(WriteErrorReason(system)) : QString();
    if (failedFull(db))   // SQLite's own size limit is never set: full is the disk
        return WriteErrorReason(system == EDQUOT ? EDQUOT : ENOSPC);
    switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_IOERR: return Res("chyba při zápisu nebo čtení souboru databáze") + detail;
    case SQLITE_CANTOPEN: return Res("soubor databáze nelze otevřít") + detail;
    case SQLITE_READONLY: return Res("databázi lze jen číst") + detail;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Res("chybí oprávnění");
    case SQLITE_CORRUPT: return Res("soubor databáze je poškozen");
    case SQLITE_NOTADB: return Res("soubor není databáze programu");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Res("databázi používá jiný program");
    case SQLITE_NOMEM: return Res("nedostatek paměti");
    case SQLITE_TOOBIG: return Res("hodnota je příliš velká");
    case SQLITE_CONSTRAINT: return Res("hodnota porušuje omezení tabulky");
    default:
        return Res("chyba databáze %1 (%2)")
            .arg(sqlite3_extended_errcode(db))
            .arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

// Why nothing can be created in an existing folder: the system's answer to a trial file, or empty
// when the trial succeeds.
QString folderWriteFailure(const QString &folder)
{
    // The process id in the name keeps two running programs apart, and O_EXCL refuses a file that
    // already exists.
    const QString trial = QDir(folder).filePath(QStringLiteral(".kx234-zkouska-%1").arg(QCoreApplication::applicationPid()));
    try {
        ::close(OpenRegularDescriptor(trial, FileUse::Save, O_WRONLY | O_CREAT | O_EXCL, {true, true}, 0600));
    } catch (const EFileError &e) {
        return e.reason();
    }
    ::unlink(QFile::encodeName(trial).constData());
    return QString();
}

// Why the database file could not be opened, in Czech where the system tells the cause.
QString openFailureReason(sqlite3 *db, const QString &path)
{
    // Without a handle no connection was allocated, so the cause is taken to be memory.
    if (!db)
        return Res("nedostatek paměti");
    switch (sqlite3_system_errno(db)) {
    case ENOENT: {
        // A folder that is there but refuses the new file: SQLite's last try (read-only) reports
        // the missing file, not why it could not be created.
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return Res("složka databáze neexistuje");
        const QString why = folderWriteFailure(folder);
        if (!why.isEmpty())
            return Res("do složky databáze nelze zapisovat (%1)").arg(why);
        return Res("soubor databáze nelze vytvořit");
    }
    case ENOTDIR: return Res("v cestě ke složce databáze je soubor místo složky");
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC: return WriteErrorReason(sqlite3_system_errno(db));
    case EISDIR: return Res("na místě souboru databáze je složka");
    default: break;
    }
    return sqliteReason(db);
}

} // namespace

void Database::openFile(const QString &path)
{
    // Any previous connection is closed first, together with its cursors.
    close();
    d->openFailure.clear();
    // The engine opens its files with waiting opens: a pipe, a socket or a device in the place of
    // one of them is refused before it looks (a folder in the database file's place it tells
    // itself, as it does a file in the folder's place).
    QString refused;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        const QString why = NotRegularFileReason(file);
        // Only the first refused file is reported. A folder in the main file's place is left for
        // SQLite to report.
        if (refused.isEmpty() && !why.isEmpty() && !(*suffix == '\0' && QFileInfo(file).isDir()))
            refused = Res("soubor %1 – %2").arg(QDir::toNativeSeparators(file), why);
    }
    if (!refused.isEmpty()) {
        d->openFailure = Res("Databázi %1 nelze otevřít: %2.").arg(QDir::toNativeSeparators(path), refused);
        throw EDatabaseError(d->openFailure);
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        d->openFailure = Res("Databázi %1 nelze otevřít: %2.").arg(QDir::toNativeSeparators(path),
                                                                            openFailureReason(db, path));
        // SQLite may hand back a handle even when the open fails, and that handle must be closed.
        sqlite3_close_v2(db);
        throw EDatabaseError(d->openFailure);
    }
    d->db = db;
    d->path = path;
    d->folder = QFileInfo(path).absolutePath();
    // The users' password digests and all measured data: the owner's alone. The journal files
    // SQLite creates later take the mode of the database file.
    if (QFileInfo(path).isFile()) {
        for (const char *suffix : {"", "-wal", "-shm"})
            MakeOwnerOnly(path + QLatin1String(suffix));
    }
    // Extended codes let failedFull and sqliteReason tell a full disk and system errors apart.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 10 seconds on a lock held by another connection before failing as busy.
    sqlite3_busy_timeout(db, 10000);
    try {
        // A local store used by one program: write-ahead log, no sync on every commit.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // A negative size is in KiB, so about 10 MiB of page cache.
        exec(QStringLiteral("PRAGMA cache_size=-10240"));
        // The name column ignores case, so two catalogue names can never differ by case alone.
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "name TEXT NOT NULL UNIQUE COLLATE NOCASE, layout TEXT NOT NULL)")
                 .arg(quoted(QLatin1String(CatalogueTable))));
    } catch (const EDatabaseError &) {
        d->openFailure = Res("Databázi %1 nelze otevřít: %2.").arg(QDir::toNativeSeparators(path),
                                                                            openFailureReason(d->db, path));
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        throw EDatabaseError(d->openFailure);
    }
    // The engine makes its log files with the database file's mode (and, run as root, its owner):
    // they are the owner's alone whatever that mode is. Changed by name: a descriptor of ours
    // closed on them would drop the engine's locks.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray log = QFile::encodeName(path + QLatin1String(suffix));
        struct stat st {};
        // lstat with S_ISREG skips a log that is missing or has a link or other non-regular file
        // in its place.
        if (::lstat(log.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::chmod(log.constData(), S_IRUSR | S_IWUSR);
    }
}

void Database::close()
{
    if (!d->db)
        return;
    // Iterates over a copy of the list, so the loop is not disturbed if a close changes it.
    for (Table *t : QList<Table *>(d->cursors))
        t->close();
    // Each cached layout is marked dropped before the cache is emptied, so anyone still holding
    // its shared pointer can see that it is stale.
    for (auto &m : d->metas)
        m->dropped = true;
    d->metas.clear();
    dropStatements();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    // Any open transaction ends with the connection, so the depth starts again from zero.
    d->txDepth = 0;
}

bool Database::isOpen() const { return d->db != nullptr; }

QString Database::folder() const { return d->folder; }

QString Database::fileName() const { return d->path; }

sqlite3 *Database::handle() const { return d->db; }

void Database::requireOpen() const
{
    // When an open failed, its stored reason is repeated on every later use instead of a plain
    // not-open message.
    if (!d->db)
        throw EDatabaseError(d->openFailure.isEmpty() ? Res("Databáze není otevřena.") : d->openFailure);
}

QString Database::errorText() const
{
    return d->db ? sqliteReason(d->db) : Res("databáze není otevřena");
}

void Database::raise(const QString &context) const
{
    // A full disk or database goes through raiseWriteFailure and comes out as EDatabaseFull.
    if (d->db && failedFull(d->db))
        raiseWriteFailure();
    const QString msg = errorText();
    throw EDatabaseError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg);
}

void Database::raiseWriteFailure() const
{
    const QString text = Res("Do databáze %1 nelze zapisovat: %2").arg(QDir::toNativeSeparators(d->path), errorText());
    if (d->db && failedFull(d->db))
        throw EDatabaseFull(text);
    throw EDatabaseError(text);
}

void Database::exec(const QString &sql)
{
    requireOpen();
    if (sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(QString());
}

void Database::stepDone(sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    // The statement is reset before raising, so the cached statement can run again.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        raise(QString());
}

// Runs change inside a savepoint. On a database error, everything since the savepoint is rolled
// back, the statement cache is dropped when the schema may have changed, and the error is raised
// again with failure in front.
void Database::inDdlSavepoint(const QString &failure, bool schemaChange, const std::function<void()> &change)
{
    exec(QStringLiteral("SAVEPOINT \"kx$ddl\""));
    try {
        change();
        exec(QStringLiteral("RELEASE \"kx$ddl\""));
    } catch (const EDatabaseError &e) {
        try {
            exec(QStringLiteral("ROLLBACK TO \"kx$ddl\""));
            exec(QStringLiteral("RELEASE \"kx$ddl\""));
        } catch (const EDatabaseError &) {
        }
        if (schemaChange)
            dropStatements();
        // A full database keeps its own message, so callers can still catch EDatabaseFull.
        if (dynamic_cast<const EDatabaseFull *>(&e))
            throw;   // says all: which database, and that it is full
        throw EDatabaseError(failure + QStringLiteral(": ") + e.message());
    }
}

// A statement is prepared once per SQL text and kept until dropStatements. Callers bind, step and
// reset it, and never finalise it.
sqlite3_stmt *Database::statement(const QByteArray &sql)
{
    requireOpen();
    auto it = d->statements.constFind(sql);
    if (it != d->statements.constEnd())
        return it.value();
    sqlite3_stmt *st = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused.
    if (sqlite3_prepare_v3(d->db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
        != SQLITE_OK)
        raise(QString());
    d->statements.insert(sql, st);
    return st;
}

quint64 Database::statementEpoch() const { return d->statementEpoch; }

void Database::dropStatements()
{
    for (sqlite3_stmt *st : std::as_const(d->statements))
        sqlite3_finalize(st);
    d->statements.clear();
    ++d->statementEpoch;
}

void Database::attach(Table *cursor) { d->cursors.append(cursor); }

void Database::detach(Table *cursor) { d->cursors.removeAll(cursor); }

void Database::closeCursors(const QString &name)
{
    for (Table *t : QList<Table *>(d->cursors))
        if (t->isOpen() && t->tableName().compare(name, Qt::CaseInsensitive) == 0)
            t->close();
}

std::optional<Database::CatalogueEntry> Database::catalogueEntry(const QString &name) const
{
    if (!d->db || name.isEmpty())
        return std::nullopt;
    // The lookup goes through the NOCASE name column, so it ignores case and returns the stored
    // spelling.
    const QByteArray sql = QStringLiteral("SELECT id, name, layout FROM %1 WHERE name = ?")
                               .arg(quoted(QLatin1String(CatalogueTable))).toUtf8();
    sqlite3_stmt *st = const_cast<Database *>(this)->statement(sql);
    bindText(st, 1, name);
    std::optional<CatalogueEntry> entry;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        entry.emplace();
        entry->id = sqlite3_column_int64(st, 0);
        entry->name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        entry->layout = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                   sqlite3_column_bytes(st, 2));
        // A NULL name column reads as empty, and the requested name is used instead.
        if (entry->name.isEmpty())
            entry->name = name;
    }
    sqlite3_reset(st);
    // The statement is reset before raising, so it stays usable.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(Res("Popis tabulky %1 nelze přečíst").arg(name));
    return entry;
}

bool Database::sqlTableExists(const QString &name) const
{
    // Reserved names are never reported, which hides the catalogue and SQLite's own tables.
    if (!d->db || name.isEmpty() || reservedName(name))
        return false;
    sqlite3_stmt *st = const_cast<Database *>(this)->statement(
        QByteArrayLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    bindText(st, 1, name);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(Res("Tabulku %1 nelze vyhledat").arg(name));
    return rc == SQLITE_ROW;
}

std::optional<Database::CatalogueEntry> Database::existingTable(const QString &name) const
{
    auto entry = catalogueEntry(name);
    // A table exists either with a catalogue row or as a bare SQLite table. For a bare table the
    // result is empty, and callers then use the name as given.
    if (!entry && !sqlTableExists(name))
        throw EDatabaseError(Res("Tabulka %1 neexistuje").arg(name));
    return entry;
}

void Database::forgetMeta(const QString &name)
{
    const QString key = name.toLower();
    if (auto m = d->metas.value(key))
        m->dropped = true;
    d->metas.remove(key);
}

std::shared_ptr<Database::TableMeta> Database::meta(const QString &name) const
{
    if (!d->db || name.isEmpty())
        return nullptr;
    const QString key = name.toLower();
    auto it = d->metas.constFind(key);
    // A cached layout marked dropped is read again from the catalogue.
    if (it != d->metas.constEnd() && !it.value()->dropped)
        return it.value();

    const auto entry = catalogueEntry(name);
    if (!entry)
        return nullptr;
    auto m = std::make_shared<TableMeta>();
    m->id = entry->id;
    m->name = entry->name;
    // An unreadable layout throws instead of returning nullptr, so callers report damage rather
    // than absence.
    if (!layoutFromJson(entry->layout, m->def))
        throw EDatabaseError(Res("Popis tabulky %1 je poškozen").arg(name));
    // The last AutoInc field is kept; checkedLayout allows at most one.
    for (int i = 0; i < m->def.fields.size(); ++i)
        if (m->def.fields[i].type == FieldType::AutoInc)
            m->autoIncField = i;
    d->metas.insert(key, m);
    return m;
}

bool Database::tableExists(const QString &name) const
{
    requireOpen();
    const auto it = d->metas.constFind(name.toLower());
    // Only a live cached layout answers yes without a catalogue query.
    if (it != d->metas.constEnd() && !it.value()->dropped)
        return true;
    // A catalogue row counts even when its layout cannot be read, and so does a table SQLite
    // knows without a row: either can still be replaced, deleted or moved aside.
    return catalogueEntry(name).has_value() || sqlTableExists(name);
}

TableDef Database::tableDef(const QString &name) const
{
    requireOpen();
    auto m = meta(name);
    if (!m)
        throw EDatabaseError(Res("Tabulka %1 neexistuje").arg(name));
    return m->def;
}

void Database::createTable(const QString &name, const TableDef &layout)
{
    requireOpen();
    // The layout is checked before anything is closed or dropped, so a bad layout leaves the old
    // table intact.
    const TableDef def = checkedLayout(name, layout);
    closeCursors(name);
    forgetMeta(name);
    // Cached statements may refer to the old table, so they are finalised before the DROP.
    dropStatements();

    const QString cat = quoted(QLatin1String(CatalogueTable));
    inDdlSavepoint(Res("Tabulku %1 nelze vytvořit").arg(name), true, [&] {
        // An existing table and its catalogue row are removed in the same savepoint as the new
        // ones are made, so a failure restores both.
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(name)));
        {
            sqlite3_stmt *st = statement(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(cat).toUtf8());
            bindText(st, 1, name);
            stepDone(st);
        }
        QStringList cols;
        bool hasAutoInc = false;
        for (const FieldDef &f : def.fields) {
            if (f.type == FieldType::AutoInc) {
                // An AutoInc field becomes SQLite's row id itself.
                cols << quoted(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
                hasAutoInc = true;
            } else {
                cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
            }
        }
        // Without an AutoInc field, a hidden kx$id column is put first as the row id.
        if (!hasAutoInc)
            cols.prepend(quoted(QLatin1String(HiddenIdColumn)) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), cols.join(QStringLiteral(", "))));

        TableMeta m;
        {
            sqlite3_stmt *st = statement(QStringLiteral("INSERT INTO %1 (name, layout) VALUES (?, ?)").arg(cat).toUtf8());
            const QByteArray l = layoutToJson(def);
            bindText(st, 1, name);
            sqlite3_bind_text(st, 2, l.constData(), int(l.size()), SQLITE_TRANSIENT);
            stepDone(st);
            // The new catalogue row's id names the indexes created next.
            m.id = sqlite3_last_insert_rowid(d->db);
        }
        for (int i = 0; i < def.indexes.size(); ++i) {
            QStringList keys;
            for (const QString &k : def.indexes[i].fields)
                keys << quoted(k);
            exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(def.indexes[i].unique ? QStringLiteral("UNIQUE ") : QString(),
                          indexSqlName(m, i), quoted(name), keys.join(QStringLiteral(", "))));
        }
    });
    // Statements prepared inside the savepoint are finalised as well.
    dropStatements();
}

void Database::emptyTable(const QString &name)
{
    requireOpen();
    auto m = meta(name);
    if (!m)
        throw EDatabaseError(Res("Tabulka %1 neexistuje").arg(name));
    // Rows are deleted and the table's AUTOINCREMENT counter is removed, so numbering starts again
    // from 1.
    inDdlSavepoint(Res("Tabulku %1 nelze vyprázdnit").arg(name), false, [&] {
        exec(QStringLiteral("DELETE FROM %1").arg(quoted(m->name)));
        sqlite3_stmt *st = statement(QByteArrayLiteral("DELETE FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"));
        bindText(st, 1, m->name);
        stepDone(st);
    });
    // The generation count goes up, and open cursors on the table are told while they stay open.
    ++m->generation;
    for (Table *t : QList<Table *>(d->cursors))
        if (t->isOpen() && t->tableName().compare(name, Qt::CaseInsensitive) == 0)
            t->tableEmptied();
}

void Database::deleteTable(const QString &name)
{
    requireOpen();
    const auto entry = existingTable(name);
    closeCursors(name);
    dropStatements();
    inDdlSavepoint(Res("Tabulku %1 nelze smazat").arg(name), true, [&] {
        // With a catalogue entry the stored spelling is used. Without one, the name is used as
        // given, and SQLite matches it without regard to case.
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(entry ? entry->name : name)));
        if (entry) {
            sqlite3_stmt *st = statement(QStringLiteral("DELETE FROM %1 WHERE id = ?")
                                             .arg(quoted(QLatin1String(CatalogueTable))).toUtf8());
            sqlite3_bind_int64(st, 1, entry->id);
            stepDone(st);
        }
    });
    dropStatements();
    forgetMeta(name);
}

void Database::renameTable(const QString &from, const QString &to)
{
    requireOpen();
    const auto entry = existingTable(from);
    if (to.trimmed().isEmpty() || reservedName(to))
        throw EDatabaseError(Res("Tabulku %1 nelze přejmenovat: neplatný název \"%2\"").arg(from, to));
    // A rename that changes only the letter case of the same table is allowed. Otherwise a
    // catalogue row under the new name blocks it.
    if (from.compare(to, Qt::CaseInsensitive) != 0 && catalogueEntry(to))
        throw EDatabaseError(Res("Tabulku %1 nelze přejmenovat: tabulka %2 již existuje").arg(from, to));
    closeCursors(from);
    dropStatements();
    inDdlSavepoint(Res("Tabulku %1 nelze přejmenovat").arg(from), true, [&] {
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(entry ? entry->name : from), quoted(to)));
        // The row keeps its id (the SQL index names) and its layout text, readable or not.
        if (entry) {
            sqlite3_stmt *st = statement(QStringLiteral("UPDATE %1 SET name = ? WHERE id = ?")
                                             .arg(quoted(QLatin1String(CatalogueTable))).toUtf8());
            bindText(st, 1, to);
            sqlite3_bind_int64(st, 2, entry->id);
            stepDone(st);
        }
    });
    dropStatements();
    // Both names are forgotten, so the next lookup reads the renamed catalogue row.
    forgetMeta(from);
    forgetMeta(to);
}

bool Database::inTransaction() const
{
    // SQLite ends a transaction by itself after some failures (disk full, I/O error).
    if (d->txDepth > 0 && d->db && sqlite3_get_autocommit(d->db))
        d->txDepth = 0;
    return d->txDepth > 0;
}

void Database::startTransaction()
{
    requireOpen();
    // Called for its side effect: a transaction that SQLite ended by itself resets the depth
    // before the level is chosen.
    inTransaction();
    // The outermost level uses BEGIN IMMEDIATE, which takes the write lock at once. Deeper levels
    // are savepoints named by the current depth: a second start opens kx$tx1, a third kx$tx2.
    if (d->txDepth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT \"kx$tx%1\"").arg(d->txDepth));
    ++d->txDepth;
}

void Database::commit()
{
    requireOpen();
    if (!inTransaction())
        throw EDatabaseError(Res("Neprobíhá žádná transakce"));
    // Depth 1 commits. At deeper levels, the newest savepoint is released, and its number is the
    // depth minus one; at depth 3 that is kx$tx2.
    if (d->txDepth == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE \"kx$tx%1\"").arg(d->txDepth - 1));
    --d->txDepth;
}

void Database::rollback()
{
    requireOpen();
    if (!inTransaction())
        throw EDatabaseError(Res("Neprobíhá žádná transakce"));
    if (d->txDepth == 1) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint open, so it is released afterwards to end this level.
        exec(QStringLiteral("ROLLBACK TO \"kx$tx%1\"").arg(d->txDepth - 1));
        exec(QStringLiteral("RELEASE \"kx$tx%1\"").arg(d->txDepth - 1));
    }
    --d->txDepth;

    // Layouts created, replaced or renamed inside the transaction may be gone again.
    dropStatements();
    // Every cached layout is checked against the catalogue as it is now. A layout with the same id
    // keeps its object and its generation goes up; any other is marked dropped.
    const auto known = d->metas.values();
    d->metas.clear();
    for (const auto &m : known) {
        auto now = meta(m->name);
        if (now && now->id == m->id) {
            ++m->generation;
            d->metas.insert(m->name.toLower(), m);
        } else {
            m->dropped = true;
        }
    }
    // Cursors are told only after the layouts have been settled.
    for (Table *t : QList<Table *>(d->cursors))
        t->rolledBack();
}
