#pragma once
// The data module: owns the embedded database and every table component of the program.
// Single instance `DataUnit`, created right after the splash window.

#include "core/Routines.h"
#include "data/Database.h"
#include "data/OpenedFile.h"
#include "data/Table.h"
#include <QObject>
#include <QString>
#include <functional>

class TDataUnit : public QObject {
    Q_OBJECT
public:
    // DataUnitCreate: sets the switches and the date range, points the database at databaseDir.
    explicit TDataUnit(const QString &databaseDir, QObject *parent = nullptr);
    ~TDataUnit() override;

    Database KXNexusDatabase;

    // Table components (named as the tables they open).
    Table *tZaznPar = nullptr;    // "Zazn_par"
    Table *tData = nullptr;       // "DATA"
    Table *tKanaly = nullptr;     // "Kanaly"
    Table *tVypadky = nullptr;    // "Vypadky"
    Table *tKanalyS = nullptr;    // "kanalys"
    Table *tZaznParS = nullptr;   // "zazn_pars"
    Table *tUstredny = nullptr;   // "Ustredny"
    Table *tKanalyP = nullptr;    // "KanalyP"
    Table *tDataBin = nullptr;    // "DataBin"
    Table *tVypadkyBin = nullptr; // "VypadkyBin"
    Table *tUzivatel = nullptr;   // "uzivatele"

    // The opened measured-data file: filled by the loader, read by the windows that show it.
    OpenedFileModel OpenedFile;

    // State read and written by other parts of the program.
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;       // 1 January 2099 00:00
    bool BinaryEventsOnly = true;
    QString CurrentUser;
    bool CurrentUserIsAdmin = false;
    bool SyncDataFromBin = false;
    bool SyncBinFromData = false;

    // Start-up rebuild of the work tables; status texts go to the callback (splash status line).
    void RefreshWorkTables();
    void CreateUstrednyTable();
    void CreateUsersTable();
    void RefreshCommColumns();
    bool IsAddressFree(int address);
    bool IsSerialFree(int serial);
    int NextFreeAddressFrom130();
    int NextFreeSerial();
    // Makes dest a copy of the rows source currently shows; raises when a row cannot be stored.
    void CopyTable(Table &source, Table &dest);
    static void CopyFieldValue(Field dest, Field source);

    // Splash status line (set by start-up; may be empty).
    std::function<void(const QString &)> statusCallback;

private:
    void status(const QString &text);
    void tDataAfterScroll();
    void tDataBinAfterScroll();
    bool tDataFilterRecord(Table &table) const;
    bool tDataBinFilterRecord(Table &table) const;
    bool tUzivatelFilterRecord(Table &table) const;
    // Opens uzivatele; a missing table is created, a damaged one is moved aside first.
    void openUsersTable();

    QString databaseFolder;
};

// The single instance (nullptr before start-up creates it).
extern TDataUnit *DataUnit;

// Layout builders: clear and refill the dictionary.
void BuildUstrednyDictionary(TableDef &def);
void BuildUzivateleDictionary(TableDef &def);
void BuildKanalyDictionary(TableDef &def);
void BuildZaznParDictionary(TableDef &def);
