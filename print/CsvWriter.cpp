/*
 * Builds CSV text field by field and line by line, and streams rows to a SafeSaveFile as UTF-8.
 * CsvFileWriter collects encoded rows in memory and writes them once 256 KiB have gathered, or at
 * commit. open must come first, because it places the byte-order mark at the start of the pending
 * bytes.
 */
#include "print/CsvWriter.h"

#include "core/Routines.h"

#include <QLocale>

namespace {

constexpr qsizetype FlushBytes = 256 * 1024;

} // namespace

CsvFormat CsvFormatOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    CsvFormat f;
    // A locale whose decimal point is not a single character falls back to '.', and so to ',' as
    // the separator.
    f.decimalMark = point.size() == 1 ? point.at(0) : QLatin1Char('.');
    f.separator = f.decimalMark == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    return f;
}

CsvFormat ProgramCsvFormat()
{
    return CsvFormatOf(QLocale());
}

QString CsvField(const QString &text, QChar separator)
{
    bool quote = false;
    for (QChar c : text)
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    if (!quote)
        return text;
    // Example with separator ';': the text a"b;c is written as "a""b;c", quotes included.
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CsvLine(const QStringList &fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += CsvField(fields.at(i), separator);
    }
    return line + QLatin1String("\r\n");
}

QString CsvNumber(double value, int decimals, QChar decimalMark)
{
    // Points that FloatToStrWD produces are replaced by the chosen mark, so 1.5 with ',' becomes
    // 1,5.
    QString text = FloatToStrWD(0, decimals, value);
    text.replace(QLatin1Char('.'), decimalMark);
    return text;
}

CsvFileWriter::CsvFileWriter(const QString &fileName, CsvFormat csvFormat) : format(csvFormat), file(fileName) {}

void CsvFileWriter::open()
{
    file.open();
    pending = QByteArray("\xEF\xBB\xBF");
}

void CsvFileWriter::writeRow(const QStringList &fields)
{
    pending += CsvLine(fields, format.separator).toUtf8();
    // Rows are written to the file only in batches of at least FlushBytes; smaller tails wait for
    // commit.
    if (pending.size() >= FlushBytes)
        flush();
}

void CsvFileWriter::flush()
{
    file.write(pending);
    pending.clear();
}

void CsvFileWriter::commit()
{
    flush();
    file.commit();
}
