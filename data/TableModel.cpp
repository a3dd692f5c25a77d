/*
 * Presents an open Table as a flat grid for Qt views. The column names and the row count are
 * cached by refresh, while each cell value is read from the table when data asks for it. Changes
 * to the table and its destruction go through scheduleRefresh, which keeps at most one queued
 * refresh pending. setData writes a cell by moving the table to the record, editing it and posting
 * it.
 */
#include "data/TableModel.h"

#include <QMetaObject>

TableModel::TableModel(Table *table, QObject *parent) : QAbstractTableModel(parent), t(table)
{
    if (t) {
        connect(t, &Table::dataChanged, this, &TableModel::scheduleRefresh);
        // Once the table is gone, the QPointer reads null, so the queued refresh sees no open
        // table and resets the model to zero rows and columns.
        connect(t, &QObject::destroyed, this, &TableModel::scheduleRefresh);
    }
    // Fills the cache at once, so a view attached before the event loop runs still sees the
    // current layout.
    refresh();
}

Table *TableModel::table() const { return t; }

int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows; }

int TableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns.size()); }

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // Checks against the cached counts, which may lag the table until the queued refresh runs; a
    // row that has since vanished makes valueAt throw, and that is caught below.
    if (!t || !index.isValid() || index.row() >= rows || index.column() >= columns.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Any std::exception from the table becomes an empty cell instead of escaping into the view.
    try {
        if (!t->isOpen())
            return QVariant();
        const QVariant v = t->valueAt(index.row(), index.column());
        if (role == Qt::EditRole)
            return v;
        return Table::displayText(t->def().fields[index.column()], v);
    } catch (const std::exception &) {
        return QVariant();
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns.size() ? QVariant(columns[section]) : QVariant();
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!editable || !t || role != Qt::EditRole || !index.isValid() || index.row() >= rows
        || index.column() >= columns.size())
        return false;
    try {
        // Checks again against the live record count, because the cached count can be stale.
        if (!t->isOpen() || index.row() >= t->recordCount())
            return false;
        // The record number passed to setRecNo is the view row plus one.
        t->setRecNo(index.row() + 1);
        t->edit();
        try {
            t->field(index.column()).setValue(value);
            t->post();
        } catch (...) {
            // Cancels the half-made edit so the table does not stay in edit state, then rethrows
            // so the outer handler reports the message.
            t->cancel();
            throw;
        }
    } catch (const std::exception &e) {
        emit editFailed(QString::fromUtf8(e.what()));
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void TableModel::setEditable(bool on) { editable = on; }

bool TableModel::isEditable() const { return editable; }

void TableModel::scheduleRefresh()
{
    if (refreshQueued)
        return;
    refreshQueued = true;
    // Runs from the event loop. If refresh was called directly in the meantime, the flag is
    // already cleared and this call does nothing.
    QMetaObject::invokeMethod(this, [this] {
        if (refreshQueued)
            refresh();
    }, Qt::QueuedConnection);
}

void TableModel::refresh()
{
    // The flag is cleared first, so a change made during this refresh can queue another one.
    refreshQueued = false;
    bool open = false;
    int newRows = 0;
    QStringList newColumns;
    try {
        open = t && t->isOpen();
        if (open) {
            for (const FieldDef &f : t->def().fields)
                newColumns << f.name;
            newRows = t->recordCount();
        }
    } catch (const std::exception &) {
        newRows = 0;
    }
    // Opening, closing or a changed field list alters the layout, so views are reset. A change in
    // row count alone is handled incrementally below.
    if (open != wasOpen || newColumns != columns) {
        beginResetModel();
        wasOpen = open;
        columns = newColumns;
        rows = newRows;
        endResetModel();
        return;
    }
    // Same layout: keep the views' positions; rows come and go at the end, the rest is repainted.
    if (newRows > rows) {
        // For example, 10 cached rows and 12 in the table announce rows 10 to 11 as inserted.
        beginInsertRows(QModelIndex(), rows, newRows - 1);
        rows = newRows;
        endInsertRows();
    } else if (newRows < rows) {
        beginRemoveRows(QModelIndex(), newRows, rows - 1);
        rows = newRows;
        endRemoveRows();
    }
    // Rows that stayed may hold new values, so the whole grid is marked changed.
    if (rows > 0 && !columns.isEmpty())
        emit dataChanged(index(0, 0), index(rows - 1, int(columns.size()) - 1));
}
