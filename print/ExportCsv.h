#pragma once
// CSV export of the opened data, beside the dBase export and for the same rows and channels: the
// print choice (IncludeBinary on), then "<name>.csv" with the date, the time, the outage flag and
// the chosen analog and counter channels of every record of the period, and "<name>_bin.csv" with
// the date, the time, the outage flag, the type and the chosen on/off channels of every event.
// A header row names the columns (the channel's name and unit); numbers carry the channel's
// decimals and the program language's decimal mark, fields its list separator.

#include "print/CsvWriter.h"
#include "print/ExportDbf.h"

#include <QString>

class QWidget;
class TDataUnit;
class ExportUi;

// The CSV pair's names, filter, question and texts (the program's dialogs: ProgramExportUi with it).
const ExportKind &CsvExportKind();

// "<folder>/<base>.csv" and "<folder>/<base>_bin.csv" of a file name.
QString CsvFileNameFor(const QString &fileName);
QString CsvBinFileNameFor(const QString &analogCsvName);

// Writers of one file each from the rows the tables show (the chosen channels: TISK of kanalys).
// Progress every 512 rows. Raise EFileError naming the file when it cannot be written; the target
// is replaced only by a complete file.
void WriteDataCsv(TDataUnit &dataUnit, const QString &fileName, CsvFormat format, ExportUi *ui = nullptr);
void WriteDataBinCsv(TDataUnit &dataUnit, const QString &fileName, CsvFormat format, ExportUi *ui = nullptr);

// The files after the print choice's OK, as ExportDbfChosen writes the dBase pair, in the program
// language's format.
void ExportCsvChosen(TDataUnit &dataUnit, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui);

// The command: the print choice over the tables kept by a TDbfExportTables scope, then the files.
void ExportCsv(TDataUnit &dataUnit, ExportUi &ui, QWidget *parent);
