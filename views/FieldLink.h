#pragma once
// A link from a data-aware control to one field of one record of a table. The record is held by its
// bookmark, so a grid of controls can show every record at once: reading takes the record's value
// without moving the cursor, writing moves to the record, edits, sets the field and posts.

#include "data/Table.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class TFieldLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldLink(QObject *parent = nullptr);

    // DataSource / DataField / record; a table destroyed while linked clears the link.
    void SetDataSource(Table *table);
    Table *DataSource() const { return table; }
    void SetDataField(const QString &field);
    QString DataField() const { return field; }
    void SetRecord(Bookmark record);
    Bookmark Record() const { return record; }
    bool ReadOnly = false;

    // The table, the field and the record are all there.
    bool Active() const;
    // The field's value of the record (null when not active or the record is gone).
    QVariant Value() const;
    // Moves to the record, edits, sets the field and posts. False when read-only or not active;
    // table errors propagate (the edit is cancelled first).
    bool SetValue(const QVariant &value);
    // Shows the record again (tells the control through dataChanged).
    void Reset();

signals:
    void dataChanged();

private:
    QPointer<Table> table;
    QString field;
    Bookmark record = 0;
};
