/*
 * Keeps one table, field name and record bookmark together and emits dataChanged whenever any of
 * them changes or the table reports a change, so a control can redraw from Value(). Reading scans
 * the table's rows for the bookmark without moving the cursor. Writing goes to the record only
 * when the cursor is elsewhere, then edits, sets and posts, cancelling and re-emitting on a table
 * error.
 */
#include "views/FieldLink.h"

TFieldLink::TFieldLink(QObject *parent) : QObject(parent) {}

void TFieldLink::SetDataSource(Table *t)
{
    // Setting the same table again emits nothing and leaves the connections as they are.
    if (table == t)
        return;
    // Every connection from the old table to this link is dropped, so its later changes no longer
    // reach the control.
    if (table)
        disconnect(table, nullptr, this, nullptr);
    table = t;
    if (table) {
        connect(table, &Table::dataChanged, this, &TFieldLink::dataChanged);
        // When the table is destroyed the QPointer becomes null, so Active() turns false and the
        // control is told to show the empty value.
        connect(table, &QObject::destroyed, this, &TFieldLink::dataChanged);
    }
    emit dataChanged();
}

void TFieldLink::SetDataField(const QString &f)
{
    field = f;
    emit dataChanged();
}

void TFieldLink::SetRecord(Bookmark r)
{
    record = r;
    emit dataChanged();
}

bool TFieldLink::Active() const
{
    // A bookmark of 0 means no record; the field must also exist in the open table.
    return table && table->isOpen() && record != 0 && table->findField(field).isValid();
}

QVariant TFieldLink::Value() const
{
    if (!Active())
        return QVariant();
    Table &t = *table;
    const int index = t.findField(field).index();
    const int rows = t.recordCount();
    // A linear scan over all rows comparing bookmarks, so a read costs time in proportion to the
    // row count; no match gives a null QVariant.
    for (int row = 0; row < rows; ++row)
        if (t.bookmarkAt(row) == record)
            return t.valueAt(row, index);
    return QVariant();
}

bool TFieldLink::SetValue(const QVariant &value)
{
    if (ReadOnly || !Active())
        return false;
    Table &t = *table;
    // The cursor moves only when it is not already on the linked record.
    if (t.bookmark() != record)
        t.gotoBookmark(record);
    t.edit();
    // On a failing setValue or post the edit is cancelled and dataChanged emitted before the
    // exception goes on, so the control shows the table's value again.
    try {
        t.fieldByName(field).setValue(value);
        t.post();
    } catch (...) {
        t.cancel();
        emit dataChanged();
        throw;
    }
    emit dataChanged();
    return true;
}

void TFieldLink::Reset()
{
    emit dataChanged();
}
