#pragma once
// Table layouts built in code and handed to Database::createTable.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

enum class FieldType {
    Boolean,
    Byte,      // unsigned 8-bit
    Int16,
    Word,      // unsigned 16-bit
    Int32,
    AutoInc,   // unsigned 32-bit counter assigned on insert
    Double,
    Date,      // date part only (time of day dropped on store)
    Time,      // time of day only (date part dropped on store)
    DateTime,
    String     // text of at most `size` characters (longer texts are cut)
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Int32;
    int size = 0;                       // String: maximum length
    QString description;                // description text of the dictionary
    int displayWidth = 0;               // display digits / width, 0 = default
    QString displayFormat;              // e.g. "00000000", "hh:mm:ss"
    std::optional<double> minValue;     // storing a value outside raises ERangeError
    std::optional<double> maxValue;
};

struct IndexDef {
    QString name;
    QStringList fields;                 // ascending key segments
    bool unique = true;                 // false: duplicate keys allowed
};

struct TableDef {
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    // Index used when a table is opened without choosing one; empty = record (insertion) order,
    // the "Sequential Access Index".
    QString defaultIndex;

    void clear() { fields.clear(); indexes.clear(); defaultIndex.clear(); }
    FieldDef &addField(const QString &name, FieldType type, int size = 0) {
        FieldDef f; f.name = name; f.type = type; f.size = size; fields.push_back(f); return fields.back();
    }
    IndexDef &addIndex(const QString &name, const QStringList &keyFields, bool unique = true) {
        IndexDef i; i.name = name; i.fields = keyFields; i.unique = unique; indexes.push_back(i); return indexes.back();
    }
    int fieldIndex(const QString &name) const;   // case-insensitive, -1 when missing
};
