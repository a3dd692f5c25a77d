#pragma once
// The embedded database: one SQLite file in the database folder.
// Table names are case-insensitive, as in the original table engine.

#include "TableDef.h"
#include <QString>
#include <memory>
#include <stdexcept>

struct sqlite3;

// Any failure of the database layer (open, create, key violation, ...).
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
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
    void close();
    bool isOpen() const;
    QString folder() const;

    bool tableExists(const QString &name) const;
    // Creates the table from the layout, replacing an existing one of that name.
    void createTable(const QString &name, const TableDef &def);
    void emptyTable(const QString &name);
    void deleteTable(const QString &name);
    // Layout of an existing table (as stored when it was created).
    TableDef tableDef(const QString &name) const;
    // Renames a table (used to move a damaged table aside).
    void renameTable(const QString &from, const QString &to);

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    sqlite3 *handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Table;
};
