#pragma once
// dBase export of measured data as a pair of files: the analog and counter channels into
// "<name>.dbf", the on/off events into "<name>_bin.dbf".

#include "core/Routines.h"
#include "print/DbfTable.h"

#include <QString>
#include <QVector>
#include <functional>

// The calendar date and the time of day of whole seconds since 30 December 1899 00:00; the date
// is decoded again only when the day changes.
class ExportClock {
public:
    // True when the day differs from the previous call's.
    bool set(long long seconds);
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;

private:
    long long cachedDay = -(1LL << 62);
};

// The writer's calls for one file, raising EKxError naming the file and the reason at the first
// failure. The target is replaced at close only; a file left open is dropped by the destructor and
// the target keeps what it held.
class DbfFileWriter {
public:
    explicit DbfFileWriter(const QString &fileName) : name(fileName) {}
    ~DbfFileWriter();
    DbfFileWriter(const DbfFileWriter &) = delete;
    DbfFileWriter &operator=(const DbfFileWriter &) = delete;

    DbfTable t;
    void addField(const QString &fieldName, char type, int length, int decimals);
    // Date ("D"), time ("C", 8) and outage ("L") columns named by DbfHeaderNames.
    void addFixedFields();
    void create();
    void append();
    void set(int field, const DbfValue &value);
    // The date into a "D" field and the time as hh:mm:ss into a "C" field.
    void setDateTime(int dateField, int timeField, TDateTime value);
    // The same from whole seconds since 30 December 1899 00:00.
    void setDateTimeSeconds(int dateField, int timeField, long long seconds);
    void close();

private:
    [[noreturn]] void fail() const;
    QString name;
    bool open = false;
    ExportClock clock;
    char cachedDate[8] = {};
};

// The whole seconds since 30 December 1899 00:00 that the exports write for a date-time.
long long ExportSeconds(TDateTime value);

// dd.mm.yyyy and hh:mm:ss of a date-time.
QString DbfDateText(TDateTime t);
QString DbfTimeText(TDateTime t);

// Column names: DbfHeaderNames entry of the date, time, outage column (0..2) or channel 1..16
// (an empty channel entry gives "CHANN<n>", or fallback when given).
QString DbfColumnName(int entry);
QString DbfChannelColumnName(int channel, const QString &fallback = QString());

// "<folder>/<base>.dbf" from a file name: the extension of the file-name part replaced.
QString DbfFileNameFor(const QString &fileName);
// "<folder>/<base>_bin.dbf" beside the analog file.
QString DbfBinFileNameFor(const QString &analogDbfName);

// Converts a measured-data file directly, for all channels, without tables and questions. An
// empty dbfName means the data file's name; the extension becomes ".dbf" in either case.
// Returns true when both files were written; a file that cannot be read, a damaged file or a
// failed write raise EKxError naming the file and the reason (no target is written for a file
// that cannot be decoded whole).
bool ExportDataFileToDbf(const QString &dataFileName, const QString &dbfName = QString());
