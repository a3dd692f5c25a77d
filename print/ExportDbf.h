#pragma once
// dBase export of the opened data (tables DATA and DataBin) for the channels and the period chosen
// in the print choice: "<name>.dbf" with the chosen analog and counter channels, "<name>_bin.dbf"
// with the chosen on/off channels and every record and event of the period.
//
// The command runs the print choice (IncludeBinary on) inside a TDbfExportTables scope, and after
// its OK calls ExportDbfChosen with the choice's ChosenAnalogCount and ChosenBinaryCount; the choice
// has set the period and the filters of the data module and the TISK flags of kanalys.

#include "core/Routines.h"
#include "data/Table.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;
class TDataUnit;
class TPrintProgress;
class WorkProgressWindow;

// Dialogs and the loading window of an export (the program's: ProgramDbfExportUi).
class DbfExportUi {
public:
    virtual ~DbfExportUi() = default;
    // The save dialog in folder with the proposed name, captioned by caption (empty: the dialog's
    // own "Uložit jako"); false when cancelled.
    virtual bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                            QString &chosen) = 0;
    // The question whether to give the name the ".dbf" extension.
    virtual bool askDbfExtension() = 0;
    // Loading window with the text, gauge at 0, no Stop button.
    virtual void showProgress(const QString &text) = 0;
    // Gauge; pending events processed.
    virtual void setProgress(int percent) = 0;
    virtual void hideProgress() = 0;
    // An error box.
    virtual void showError(const QString &text) = 0;
};

// The caption of the save dialog that asks for the on/off channels' file ("_bin.dbf"); the analog
// file's dialog keeps the dialog's own.
QString BinaryDbfDialogCaption();

// The given save dialog (the communication object's: "DBF soubory (*.dbf)", overwrite prompt), the
// questions through Prompts() and the work window, modal while a file is written (TPrintProgress).
class ProgramDbfExportUi : public DbfExportUi {
public:
    ProgramDbfExportUi(QFileDialog *saveDialog, WorkProgressWindow *loading);
    ~ProgramDbfExportUi() override;
    bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                    QString &chosen) override;
    bool askDbfExtension() override;
    void showProgress(const QString &text) override;
    void setProgress(int percent) override;
    void hideProgress() override;
    void showError(const QString &text) override;

private:
    QFileDialog *saveDialog;
    WorkProgressWindow *n;
    std::unique_ptr<TPrintProgress> work;
};

// The tables around an export: DATA and DataBin keep their current rows and send no row changes
// while it lasts; at its end (also after an error or Cancel) they return to those rows, DataBin
// shows events only again, the period is reset to everything, and DATA is unfiltered when the
// choice was confirmed (accepted set).
class TDbfExportTables {
public:
    explicit TDbfExportTables(TDataUnit &dataUnit);
    ~TDbfExportTables();
    TDbfExportTables(const TDbfExportTables &) = delete;
    TDbfExportTables &operator=(const TDbfExportTables &) = delete;
    bool accepted = false;

private:
    TDataUnit &dm;
    Bookmark dataRow = 0, binRow = 0;
};

// The files after the print choice's OK: the analog file when chosenAnalogCount is not 0, the event
// file when chosenBinaryCount is not 0, each through the save dialog and the extension question.
// A file that cannot be written is reported in an error box naming it and the reason.
void ExportDbfChosen(TDataUnit &dataUnit, int chosenAnalogCount, int chosenBinaryCount, DbfExportUi &ui);

// The export command: the print choice (IncludeBinary on) over the tables kept by a
// TDbfExportTables scope, then, after its OK, the files of ExportDbfChosen.
void ExportDbf(TDataUnit &dataUnit, DbfExportUi &ui, QWidget *parent);

// Writers of one file each from the rows the tables show (the chosen channels: TISK of kanalys).
// Progress every 512 rows. Raise EKxError naming the file when it cannot be written.
void WriteDataDbf(TDataUnit &dataUnit, const QString &fileName, DbfExportUi *ui = nullptr);
void WriteDataBinDbf(TDataUnit &dataUnit, const QString &fileName, DbfExportUi *ui = nullptr);

// -- what both exports of the opened data (dBase and CSV) take from the tables ------------------

struct ChannelChoice {
    bool chosen = false;   // TISK
    int decimals = 0;      // POCET DES. MIST
};
// The choice of each channel of the opened file by channel number.
std::map<int, ChannelChoice> ExportChannelChoices(TDataUnit &dataUnit);

struct ChosenField {
    int field;      // index in the table
    int channel;
};
// The chosen channel fields of DATA or DataBin, in field order.
std::vector<ChosenField> ExportChosenFields(Table &table, const std::map<int, ChannelChoice> &choices);

// The value of an analog or counter field; none when it is empty or missing by the data module's
// rule (the dBase file keeps the stored marker instead).
std::optional<double> ExportedValue(const Field &value);

// DataBin with the rows of type 0 too (the export writes every row of the period).
void ExportEveryDataBinRow(TDataUnit &dataUnit);
