#pragma once
// A benchmark's data module: its database in a temporary folder of its own with the work tables
// made, the program's DataUnit while it lives. Filled by loading a measured-data file written into
// the folder, or by putting 16 analog channels of records into the tables directly.
#include "bench/FullMemoryFile.h"
#include "datafile/DataFileLoader.h"
#include "core/Routines.h" // before the table headers, which use TDateTime
#include "data/DataUnit.h"
#include "data/Schema.h"

#include <QTemporaryDir>
#include <QVector>
#include <memory>

// The records put in directly: one a minute from 15 March 2023, an outage every 5,000 records,
// every seventh record missing.
struct AnalogRecords {
    int rows = 250000;
    bool counters = false;   // counters of ten-digit values instead of analog channels
    bool alarms = false;     // limit 1 of every channel active: above 80
    bool chosen = false;     // every channel chosen for print and export (TISK)
};

class BenchDataUnit {
public:
    static constexpr int Channels = 16;

    BenchDataUnit() : unit(std::make_unique<TDataUnit>(dir.filePath(QStringLiteral("NxDatabase/"))))
    {
        unit->RefreshWorkTables();
        DataUnit = unit.get();
    }
    ~BenchDataUnit()
    {
        if (DataUnit == unit.get())
            DataUnit = nullptr;
    }
    BenchDataUnit(const BenchDataUnit &) = delete;
    BenchDataUnit &operator=(const BenchDataUnit &) = delete;

    TDataUnit &dm() const { return *unit; }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    // The measured-data file written as "full.kxr" and loaded as the program opens a file; false
    // when the loader refuses it.
    bool load(const QByteArray &file)
    {
        return LoadMeasuredDataFile(*unit, BenchFiles::writeFile(path(), QStringLiteral("full.kxr"), file), false);
    }

    // Channels 1..16 measured, DATA made for them and filled through the loaders' appender; the
    // opened-file model read from the tables, with alarms.
    void putAnalogRecords(const AnalogRecords &r)
    {
        Table &k = *unit->tKanalyS;
        k.first();
        QVector<int> numbers;
        for (int n = 1; n <= Channels; ++n, k.next()) {
            numbers << n;
            k.edit();
            k.fieldByName(QStringLiteral("MERI SE")).setBoolean(true);
            if (r.chosen)
                k.fieldByName(QStringLiteral("TISK")).setBoolean(true);
            k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(r.counters ? 6 : 1);
            k.fieldByName(QStringLiteral("POPIS KANALU")).setString(QStringLiteral("Kanal %1").arg(n));
            k.fieldByName(QStringLiteral("JEDNOTKA")).setString(QStringLiteral("°C"));
            k.fieldByName(QStringLiteral("POCET DES. MIST")).setInteger(1);
            if (r.alarms) {
                k.fieldByName(QStringLiteral("AKTIVNI 1")).setBoolean(true);
                k.fieldByName(QStringLiteral("SMER 1")).setBoolean(true);
                k.fieldByName(QStringLiteral("ALARM 1")).setFloat(80.0);
            }
            k.post();
        }
        unit->OpenedFile.readTables(unit->KXNexusDatabase);
        unit->OpenedFile.setUnitHasAlarms(true);
        TableDef def;
        BuildDataDictionary(def, numbers);
        Table &t = *unit->tData;
        t.createTable(def);
        t.open();
        TableAppender add(t);
        const TDateTime start = EncodeDateTime(2023, 3, 15);
        for (int i = 0; i < r.rows; ++i) {
            const TDateTime when = start + i / 1440.0;
            add.setDateTime(1, when);
            add.setDateTime(2, when);
            add.setBoolean(3, i % 5000 == 0);
            for (int c = 0; c < Channels; ++c)
                add.setFloat(4 + c, i % 7 == 0 ? -99999999.0
                                    : r.counters ? 1073741769.0 + i + c
                                                 : (i % 1000) * 0.1 + c);
            add.post();
        }
    }

private:
    QTemporaryDir dir;                 // made first, removed last
    std::unique_ptr<TDataUnit> unit;
};
