#pragma once
// Grid model over a Table: one column per field (header = field name), one row per visible row.
// Rows are read on demand through Table::valueAt; the model follows Table::dataChanged (the
// refresh is queued, so a burst of changes costs one refresh).

#include "data/Table.h"
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(Table *table, QObject *parent = nullptr);

    Table *table() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the value formatted by the field's display format; EditRole: the raw value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edits the row (moves the table there, edit, set, post). A refused value or post cancels the
    // edit, returns false and reports the text through editFailed.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setEditable(bool on);                   // default: read-only
    bool isEditable() const;

    // Brings the row count and columns up to date at once.
    void refresh();

signals:
    void editFailed(const QString &message);

private:
    void scheduleRefresh();

    QPointer<Table> t;
    int rows = 0;
    QStringList columns;
    bool wasOpen = false;
    bool editable = false;
    bool refreshQueued = false;
};
