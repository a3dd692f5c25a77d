#pragma once
// CSV files that a spreadsheet opens without an import dialog: UTF-8 with a byte-order mark, CRLF
// line ends, and the list separator and decimal mark of a language. Fields that hold the separator,
// a quote or a line break are quoted, their quotes doubled (RFC 4180).

#include "core/SafeSaveFile.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

class QLocale;

struct CsvFormat {
    QChar separator = QLatin1Char(';');
    QChar decimalMark = QLatin1Char(',');
};

// The list separator and decimal mark of a locale: ';' where the decimal mark is a comma, ','
// elsewhere.
CsvFormat CsvFormatOf(const QLocale &locale);
// Those of the program's language (the default locale).
CsvFormat ProgramCsvFormat();

// One field as it stands in the file.
QString CsvField(const QString &text, QChar separator);
// A whole line: the fields joined by the separator, CRLF at the end.
QString CsvLine(const QStringList &fields, QChar separator);
// A number with decimals digits after the decimal mark, as the dBase export rounds it, without
// padding or group separators ("-1,50").
QString CsvNumber(double value, int decimals, QChar decimalMark);

// A CSV file written through the safe save: the target is replaced by the complete file at commit
// only. Every failure raises EFileError naming the file and the reason.
class CsvFileWriter {
public:
    CsvFileWriter(const QString &fileName, CsvFormat format);
    CsvFileWriter(const CsvFileWriter &) = delete;
    CsvFileWriter &operator=(const CsvFileWriter &) = delete;

    const CsvFormat format;
    // Opens the file and writes the byte-order mark.
    void open();
    void writeRow(const QStringList &fields);
    // Writes what is pending and puts the file in place of the target.
    void commit();

private:
    void flush();
    SafeSaveFile file;
    QByteArray pending;
};
