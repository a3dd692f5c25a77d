#pragma once
// The embedded database: one SQLite file in the database folder.
// Table names are case-insensitive, as in the original table engine.
//
// Each table is stored with its layout (field types, sizes, limits, display formats, indexes and
// the default index), so tableDef() and Table::open() know it. Transactions nest: an inner
// startTransaction/commit/rollback pair acts on a savepoint inside the outer transaction.

#include "data/TableDef.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;
class Table;

// Any failure of the database layer (open, create, key violation, ...). The message is a sentence:
// a closing full stop is added where the text has none.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message) : std::runtime_error(sentence(message).toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    // The message without its closing full stop, to stand inside another sentence.
    QString reason() const;

private:
    static QString sentence(const QString &text);
};

// A post refused by a unique index (a row with the same key exists).
class EKeyViolation : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A write refused because the database or the disk it lies on is full.
class EDatabaseFull : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A value outside a field's limits.
class ERangeError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when missing) the database file "kx234.db" in the folder.
    void open(const QString &folder);
    // Opens an explicit file path (":memory:" for tests).
    void openFile(const QString &path);
    void close();                                // closes every cursor on this database first
    bool isOpen() const;
    QString folder() const;
    QString fileName() const;                    // the database file, as opened

    // True also for a table whose stored layout is damaged or whose catalogue row is missing.
    bool tableExists(const QString &name) const;
    // True when the table's rows are stored (whatever its catalogue row says).
    bool sqlTableExists(const QString &name) const;
    // Creates the table from the layout, replacing an existing one of that name (also one whose
    // stored layout is damaged). Cursors open on a replaced or deleted table are closed.
    void createTable(const QString &name, const TableDef &def);
    void emptyTable(const QString &name);        // also restarts the AutoInc counter
    void deleteTable(const QString &name);
    // Layout of an existing table (as stored when it was created).
    TableDef tableDef(const QString &name) const;
    // Renames a table (used to move a damaged table aside); a damaged layout moves along as it is.
    void renameTable(const QString &from, const QString &to);

    // Nested calls are counted: the outermost pair is the real transaction, inner pairs are
    // savepoints (an inner rollback undoes only the inner part). commit/rollback without an
    // active transaction raise EDatabaseError.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    sqlite3 *handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Table;

    // Layout and change counter shared by every cursor on one table.
    struct TableMeta {
        qint64 id = 0;                // row of the layout catalogue; names the SQL indexes
        QString name;                 // as created
        TableDef def;
        int autoIncField = -1;        // the AutoInc field is the row id; -1: hidden row id column
        quint64 generation = 1;       // advanced by every change of the rows
        bool dropped = false;         // deleted, replaced or renamed since
    };
    std::shared_ptr<TableMeta> meta(const QString &name) const;   // nullptr when missing
    // The catalogue row of a table as stored, its layout unchecked.
    struct CatalogueEntry {
        qint64 id = 0;
        QString name;
        QByteArray layout;
    };
    std::optional<CatalogueEntry> catalogueEntry(const QString &name) const;
    // A table to delete or rename: its catalogue row when there is one; raises when neither the
    // row nor the SQLite table is there.
    std::optional<CatalogueEntry> existingTable(const QString &name) const;
    void forgetMeta(const QString &name);                         // cursors still holding it see it dropped
    sqlite3_stmt *statement(const QByteArray &sql);               // cached; reset after use
    quint64 statementEpoch() const;                               // advances when the cache is dropped
    void exec(const QString &sql);
    void stepDone(sqlite3_stmt *st);                              // one step that must finish; reset after
    // Runs change inside one savepoint. A database error undoes it (and drops the cached statements
    // after a schema change) and is raised again as "<failure>: <SQLite's text>".
    void inDdlSavepoint(const QString &failure, bool schemaChange, const std::function<void()> &change);
    // SQLite's last failure as a Czech reason, with the system's reason where it has one.
    QString errorText() const;
    // EDatabaseError with errorText(); a full database or disk raises as raiseWriteFailure does.
    [[noreturn]] void raise(const QString &context) const;
    // "Do databáze <file> nelze zapisovat: <reason>." for the last failure: EDatabaseFull when the
    // database or its disk is full, else EDatabaseError.
    [[noreturn]] void raiseWriteFailure() const;
    void attach(Table *cursor);
    void detach(Table *cursor);
    void closeCursors(const QString &name);
    void dropStatements();
    void requireOpen() const;
    static QString quoted(const QString &identifier);             // "name" with inner quotes doubled
    static QString indexSqlName(const TableMeta &meta, int index);
};
