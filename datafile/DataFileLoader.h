#pragma once
// The data-file loader: reads a measured-data file (".kxr") into the tables of the opened file:
// zazn_pars (recording parameters), kanalys (channels), DATA (samples), DataBin (on/off events),
// Vypadky and VypadkyBin (outages).

#include "core/Errors.h"

#include <QString>

class TDataUnit;

// Progress and Stop of a load. The program passes the loading window's (commwin/Nacitani.h); tests
// script their own.
class DataLoadMonitor {
public:
    virtual ~DataLoadMonitor() = default;
    virtual void loadStarted() {}                  // status text, Stop button shown, gauge at 0
    virtual void setProgress(int percent) { (void)percent; }   // may process pending events
    virtual bool stopRequested() { return false; }
    virtual void loadFinished() {}                 // Stop hidden, gauge at 100 (also after an error)
    // The table window's "Synchronizace tabulek" item: off while event pages load.
    virtual void setSynchroTabEnabled(bool enabled) { (void)enabled; }
};

// A file that is not a whole measured-data file. dataLoaded: rows read before the damage were
// stored and stay in the tables.
class EDamagedDataFile : public EKxError {
public:
    EDamagedDataFile(const QString &message, bool dataLoaded) : EKxError(message), loaded(dataLoaded) {}
    bool dataLoaded() const { return loaded; }
private:
    bool loaded;
};

// Loads the file into the data module's tables; with append the rows are added to those of an
// earlier file of the same unit. The data module's OpenedFile is read again once the recording
// parameters and channels are stored. Returns true when the whole file was read.
// Raises EUserInterrupt for a stop ("Proces přerušen uživatelem!") or a refused append
// ("Soubor nelze přidat - nesouhlasí výrobní číslo!" / "... nesouhlasí konfigurace!"), EKxError for a
// file that cannot be read, EDamagedDataFile for a damaged one, EDatabaseError for a failing table.
// A file that cannot be read as a measured-data file changes nothing; an error during the rows keeps
// (commits) the rows stored so far, as a stop does.
bool LoadMeasuredDataFile(TDataUnit &data, const QString &fileName, bool append, DataLoadMonitor *monitor = nullptr);
