#pragma once
// CSV export of the opened data, beside the dBase export and for the same rows and channels: the
// print choice (IncludeBinary on), then "<name>.csv" with the date, the time, the outage flag and
// the chosen analog and counter channels of every record of the period, and "<name>_bin.csv" with
// the date, the time, the outage flag, the type and the chosen on/off channels of every event.
// A header row names the columns (the channel's name and unit); numbers carry the channel's
// decimals and the program language's decimal mark, fields its list separator.

#include "print/CsvWriter.h"

#include <QString>
#include <memory>

class QWidget;
class TDataUnit;
class QFileDialog;
class WorkProgressWindow;
class ProgramDbfExportUi;

// Dialogs and the loading window of a CSV export (the program's: ProgramCsvExportUi).
class CsvExportUi {
public:
    virtual ~CsvExportUi() = default;
    // The save dialog in folder with the proposed name, captioned by caption (empty: the dialog's
    // own); false when cancelled.
    virtual bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                            QString &chosen) = 0;
    // The question whether to give the name the ".csv" extension.
    virtual bool askCsvExtension() = 0;
    virtual void showProgress(const QString &text) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void hideProgress() = 0;
    virtual void showError(const QString &text) = 0;
};

// The program's save dialog with the filter "CSV soubory (*.csv)", the question through
// Prompts() and the loading window as the dBase export shows them.
class ProgramCsvExportUi : public CsvExportUi {
public:
    ProgramCsvExportUi(QFileDialog *saveDialog, WorkProgressWindow *loading);
    ~ProgramCsvExportUi() override;
    bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                    QString &chosen) override;
    bool askCsvExtension() override;
    void showProgress(const QString &text) override;
    void setProgress(int percent) override;
    void hideProgress() override;
    void showError(const QString &text) override;

private:
    QFileDialog *saveDialog;
    std::unique_ptr<ProgramDbfExportUi> shown;
};

// "<folder>/<base>.csv" and "<folder>/<base>_bin.csv" of a file name.
QString CsvFileNameFor(const QString &fileName);
QString CsvBinFileNameFor(const QString &analogCsvName);

// Writers of one file each from the rows the tables show (the chosen channels: TISK of kanalys).
// Progress every 512 rows. Raise EFileError naming the file when it cannot be written; the target
// is replaced only by a complete file.
void WriteDataCsv(TDataUnit &dataUnit, const QString &fileName, CsvFormat format, CsvExportUi *ui = nullptr);
void WriteDataBinCsv(TDataUnit &dataUnit, const QString &fileName, CsvFormat format, CsvExportUi *ui = nullptr);

// The files after the print choice's OK, as ExportDbfChosen writes the dBase pair, in the program
// language's format.
void ExportCsvChosen(TDataUnit &dataUnit, int chosenAnalogCount, int chosenBinaryCount, CsvExportUi &ui);

// The command: the print choice over the tables kept by a TDbfExportTables scope, then the files.
void ExportCsv(TDataUnit &dataUnit, CsvExportUi &ui, QWidget *parent);
