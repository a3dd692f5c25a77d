#pragma once
// A cursor over one table of the database, with the operations the forms and loaders expect of a
// table component: moves, append/edit/post/cancel/delete, bookmarks, fields by name, named indexes,
// key lookup and ranges, record filters and after-scroll notifications.
//
// Reading: rows are read on demand. The row order is that of the current index (record order when
// no index is chosen), narrowed by the key range and, while filtering is on, by the filter.
//
// Moving, changing the view or appending while a record is edited posts it when modified and drops
// it otherwise. Changes made through other cursors are seen at their next read.

#include "core/Routines.h"
#include "data/Database.h"
#include "data/TableDef.h"
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Table;

enum class TableState { Inactive, Browse, Edit, Insert };

// Handle on one field of a table's current record (or of the candidate row inside a filter).
class Field {
public:
    Field() = default;
    Field(Table *table, int index) : t(table), i(index) {}

    QString name() const;
    FieldType type() const;
    int index() const { return i; }
    const FieldDef &def() const;
    bool isValid() const { return t != nullptr && i >= 0; }

    bool isNull() const;
    QVariant value() const;          // null QVariant when null
    int asInteger() const;           // null reads 0
    double asFloat() const;          // null reads 0.0
    bool asBoolean() const;          // null reads false
    QString asString() const;        // null reads ""; numbers formatted, booleans "True"/"False"
    TDateTime asDateTime() const;    // null reads 0
    QString displayText() const;     // formatted with the field's display format

    // Setters need the table in Edit or Insert state; values outside min/max raise ERangeError.
    void setValue(const QVariant &v);
    void setInteger(int v);
    void setFloat(double v);
    void setBoolean(bool v);
    void setString(const QString &v);
    void setDateTime(TDateTime v);
    void clear();                    // set to null

private:
    Table *t = nullptr;
    int i = -1;
};

using Bookmark = qint64;             // row id; 0 = none

class Table : public QObject {
    Q_OBJECT
public:
    Table(Database &db, const QString &tableName, QObject *parent = nullptr);
    ~Table() override;

    Database &database() const;
    QString tableName() const;
    void setTableName(const QString &name);      // only while closed

    // Table-level operations on the named table (no need to be open except where said).
    bool exists() const;
    void createTable(const TableDef &def);       // replaces an existing table; closes this cursor first
    void emptyTable();                           // works open or closed; an open cursor is refreshed
    void deleteTable();                          // closes this cursor first

    void open();                                 // raises EDatabaseError when the table is missing
    void close();                                // cancels a pending edit
    bool isOpen() const;
    TableState state() const;

    // Layout
    int fieldCount() const;
    Field field(int index);                      // by position
    Field fieldByName(const QString &name);      // case-insensitive; raises EDatabaseError when missing
    Field findField(const QString &name);        // invalid Field when missing
    const TableDef &def() const;

    // Index and ranges
    void setIndexName(const QString &name);      // "" = record order; raises when unknown; keeps position
    QString indexName() const;
    // Positions on the first row (in the current index) whose leading key fields equal the values.
    bool findKey(const QVariantList &key);
    // Positions on the first row whose key is >= the values (partial keys allowed).
    void findNearest(const QVariantList &key);
    // Narrows the rows to keys between from and to (inclusive, partial keys compare their prefix);
    // a missing bound is open. Applies at once and moves to the first row.
    void setRange(const std::optional<QVariantList> &from, const std::optional<QVariantList> &to);
    void cancelRange();                          // keeps the current row when possible
    bool hasRange() const;

    // Filter: a predicate over the candidate row (read it through fieldByName as usual).
    void setOnFilterRecord(std::function<bool(Table &)> predicate);
    void setFiltered(bool on);                   // keeps the current row while it stays visible
    bool filtered() const;

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);                    // returns the distance actually moved
    bool eof() const;                            // after next() past the last row, or empty
    bool bof() const;                            // after prior() before the first row, or empty
    bool isEmpty();
    int recordCount();                           // rows visible under index, range and filter
    int recNo();                                 // 1-based position, 0 when empty
    void setRecNo(int recNo);                    // 1-based
    // Re-reads the rows (after changes made by another cursor on the same table).
    void refresh();

    // Row at a visible position (0-based) without moving the cursor; used by grid models.
    QVariant valueAt(int row, int fieldIndex);
    Bookmark bookmarkAt(int row);

    // Bookmarks
    Bookmark bookmark() const;                   // 0 when none
    bool bookmarkValid(Bookmark b);
    void gotoBookmark(Bookmark b);               // raises EDatabaseError when not visible

    // Editing
    void append();                               // new row with null fields (AutoInc on post)
    void insert() { append(); }
    void edit();                                 // current row; on an empty table starts an append
    void post();                                 // raises EDatabaseError on key violation; state stays
    void cancel();
    void deleteRecord();                         // current row; cursor moves to the next (or last) row
    bool modified() const;

    // Display controls: while disabled, no afterScroll/changed signals are sent.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Text of a value as grids show it: the field's display format, else the default form.
    static QString displayText(const FieldDef &field, const QVariant &value);
    // Rows read from the database file so far (row cache misses).
    quint64 rowReads() const;

signals:
    void afterScroll();                          // current row changed (after moves, post, delete)
    void dataChanged();                          // rows added, changed, deleted, reordered, reopened

private:
    friend class Field;
    friend class Database;
    friend class TableAppender;
    void databaseGone();
    void tableEmptied();
    void rolledBack();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Appends many rows to an open table straight through its insert statement, without the record
// buffer and the per-row notifications of append()/post(): for loaders. The table stays in browse
// state. Each row is filled with the typed setters (by field position; fields not set are null,
// the AutoInc field gets the next number) and stored by post(). finish() (also run by the
// destructor) puts the cursor on the last row stored and sends one dataChanged for the rows so far.
// While it lives, the database keeps a page cache of SmallCacheKb only.
class SmallPageCache;
class TableAppender {
public:
    static constexpr int SmallCacheKb = 2048;

    explicit TableAppender(Table &table);    // the table open and not being edited
    ~TableAppender();
    TableAppender(const TableAppender &) = delete;
    TableAppender &operator=(const TableAppender &) = delete;

    // Values outside a field's limits raise ERangeError; a setter of another kind than the
    // field's raises EDatabaseError.
    void setFloat(int field, double v);
    void setBoolean(int field, bool v);
    void setInteger(int field, qint64 v);
    void setDateTime(int field, TDateTime v);

    // Stores the row and clears the values. False when a unique index refuses it (the row is
    // dropped); any other failure raises EDatabaseError.
    bool post();
    void finish();
    int rowsStored() const { return stored; }

private:
    struct Value {
        enum Kind : char { Null, Int, Real } kind = Null;
        qint64 i = 0;
        double d = 0;
    };
    const FieldDef &fieldFor(int field) const;
    int compareToLast(const std::vector<Value> &key) const;

    Table &t;
    std::vector<Value> row;
    // The cursor's visible rows are kept up to date while the rows come in index order.
    bool keepIds = false;
    std::vector<Value> lastKey;
    bool lastKeyKnown = false;
    int stored = 0;
    int pending = 0;
    qint64 lastId = 0;
    std::unique_ptr<SmallPageCache> smallCache;
};
