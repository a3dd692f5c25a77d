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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;
class TDataUnit;
class TPrintProgress;
class WorkProgressWindow;

// What tells the exports of the opened data apart: the files' extension and names, the save
// dialog's filter, the question for another extension and the work window's texts.
struct ExportKind {
    const char *extension;           // ".dbf"
    const char *filter;              // the save dialog's filter (through Res)
    const char *extensionQuestion;   // asked when the chosen name has another extension (through Res)
    const char *analogProgress;      // the work window's texts while each file is written (through Res)
    const char *binaryProgress;
    QString (*fileNameFor)(const QString &fileName);        // "<folder>/<base>.dbf"
    QString (*binFileNameFor)(const QString &analogName);   // "<folder>/<base>_bin.dbf"
};
const ExportKind &DbfExportKind();

// Dialogs and the work window of an export (the program's: ProgramExportUi).
class ExportUi {
public:
    virtual ~ExportUi() = default;
    // The save dialog in folder with the proposed name, captioned by caption (empty: the dialog's
    // own "Uložit jako"); false when cancelled.
    virtual bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                            QString &chosen) = 0;
    // The question whether to give the name the export's extension.
    virtual bool askExtension() = 0;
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

// The given save dialog (the communication object's) with the export's filter and the overwrite
// prompt, the questions through Prompts() and the work window, modal while a file is written
// (TPrintProgress).
class ProgramExportUi : public ExportUi {
public:
    ProgramExportUi(QFileDialog *saveDialog, WorkProgressWindow *loading, const ExportKind &kind = DbfExportKind());
    ~ProgramExportUi() override;
    bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                    QString &chosen) override;
    bool askExtension() override;
    void showProgress(const QString &text) override;
    void setProgress(int percent) override;
    void hideProgress() override;
    void showError(const QString &text) override;

private:
    QFileDialog *saveDialog;
    WorkProgressWindow *n;
    const ExportKind &kind;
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
void ExportDbfChosen(TDataUnit &dataUnit, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui);

// The export command: the print choice (IncludeBinary on) over the tables kept by a
// TDbfExportTables scope, then, after its OK, the files of ExportDbfChosen.
void ExportDbf(TDataUnit &dataUnit, ExportUi &ui, QWidget *parent);

// Writers of one file each from the rows the tables show (the chosen channels: TISK of kanalys).
// Progress every 512 rows. Raise EKxError naming the file when it cannot be written.
void WriteDataDbf(TDataUnit &dataUnit, const QString &fileName, ExportUi *ui = nullptr);
void WriteDataBinDbf(TDataUnit &dataUnit, const QString &fileName, ExportUi *ui = nullptr);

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

// The gauge after done of total rows, every 512 rows.
void ExportProgressAfter(int done, int total, ExportUi *ui);

// What a writer of one file reads from DATA or DataBin: the chosen channel fields (in field order,
// with each channel's choice) and the date and outage fields.
struct ExportColumns {
    std::map<int, ChannelChoice> choices;
    std::vector<ChosenField> chosen;
    std::vector<Field> fields;   // the chosen ones' fields, in the same order
    Field datum, outage;
};
// The columns of table, opened first when it is closed.
ExportColumns ExportColumnsOf(TDataUnit &dataUnit, Table &table);
// row() for every row the table shows, in order; the gauge every 512 rows.
void ForEachExportRow(Table &table, ExportUi *ui, const std::function<void()> &row);

// The files of an export after the print choice's OK: the analog file when chosenAnalogCount is
// not 0, the event file when chosenBinaryCount is not 0, each through the save dialog and the
// extension question, written by writeAnalog / writeBinary; a file that cannot be written is
// reported in an error box naming it and the reason.
void ExportChosenFiles(TDataUnit &dataUnit, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui,
                       const ExportKind &kind, const std::function<void(const QString &)> &writeAnalog,
                       const std::function<void(const QString &)> &writeBinary);

// An export command: the print choice (IncludeBinary on) over the tables kept by a TDbfExportTables
// scope, then, after its OK, exportChosen with the choice's ChosenAnalogCount and ChosenBinaryCount.
void ExportAfterPrintChoice(TDataUnit &dataUnit, QWidget *parent,
                            const std::function<void(int chosenAnalogCount, int chosenBinaryCount)> &exportChosen);
