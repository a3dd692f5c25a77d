#pragma once
// A small writer of dBase III table files (".dbf"): create with a field list, append blank records,
// set field values, close. No reading, memos, indexes or deletion.
//
// Errors never raise: every operation leaves its result in the table's error (0 success, an
// input/output result code, or one of the negative codes below) and, for a failure, the one file
// failure naming the file and why in the table's failure.
//
// The record being filled is kept in memory and written when the next record is appended or the
// file is closed; the file at close is byte for byte what field-by-field writes would give.
//
// The table is written into a temporary file beside the target, which replaces the target only when
// DbfClose succeeds: an interrupted or failed export leaves the previous file as it was.

#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

inline constexpr int DbfMaxFields = 50;

// Results besides 0 and the input/output codes.
inline constexpr int DbfFieldNotFound = -2;
inline constexpr int DbfNoCurrentRecord = -3;
inline constexpr int DbfBadFieldList = -4;   // more than 50 fields, or an unknown field type
// Input/output codes.
inline constexpr int DbfIoPathNotFound = 3;
inline constexpr int DbfIoAccessDenied = 5;
inline constexpr int DbfIoReadFault = 100;
inline constexpr int DbfIoWriteFault = 101;
inline constexpr int DbfIoNotOpen = 103;

struct DbfField {
    QString name;            // stored in Windows-1250, control characters dropped, at most 10 bytes
    char type = 'C';         // 'C' text, 'D' date, 'L' logical, 'N' number
    uint8_t length = 0;
    uint8_t decimals = 0;    // 'N' only
    uint16_t offset = 0;     // inside the record after the deletion flag; set by DbfCreate
};

struct DbfTable {
    uint16_t fieldCount = 0;
    std::array<DbfField, DbfMaxFields> fields;

    // State kept by the operations.
    std::unique_ptr<SafeSaveFile> file;   // the temporary file; renamed over the target by DbfClose
    QString fileName;                  // the target, ".dbf" added when its name has no point
    QByteArray headerStart;            // the first 32 bytes as written by DbfCreate
    int32_t recordCount = 0;
    int32_t currentRecord = 0;
    uint16_t headerSizePlus1 = 0;   // 1-based file position of the first record
    uint16_t recordSize = 0;
    std::vector<char> record;       // the current record as it is to stand in the file
    bool recordPending = false;     // record not yet in the file
    QByteArray output;              // records waiting to be written at the end of the file
    bool written = false;

    // Result of the last operation on the table, and the failure it was.
    int error = 0;
    std::optional<EFileError> failure;
};

// A field value: a text for 'C' and 'D', a boolean for 'L', a number for 'N'.
class DbfValue {
public:
    DbfValue(const QString &text) : kind(Text), textValue(text) {}
    DbfValue(const char *) = delete;
    DbfValue(bool value) : kind(Bool), boolValue(value) {}
    DbfValue(double value) : kind(Number), numberValue(value) {}
    DbfValue(int) = delete;

    enum Kind { Text, Bool, Number } kind;
    QString textValue;
    bool boolValue = false;
    double numberValue = 0;
};

// The date written into the header (year, month, day); the current clock's date unless set.
void DbfSetToday(int year, int month, int day);
void DbfUseClockDate();

// Field names as they are written: Windows-1250, without control bytes, at most 10 bytes.
QByteArray DbfFieldNameBytes(const QString &name);
// The text stored for a value in a field of the given type, exactly `length` characters. Numbers
// whose integer part does not fit are stored as '*' over the whole field.
QByteArray DbfFormatValue(const DbfField &field, const DbfValue &value);

// Adds ".dbf" when the file-name part has no point; starts the file that replaces the target at
// DbfClose (an existing target stays untouched until then).
bool DbfCreate(DbfTable &table, const QString &fileName);
bool DbfAppendBlank(DbfTable &table);
void DbfSetFieldByName(DbfTable &table, const QString &name, const DbfValue &value);
// field: 1-based. Skipped while the table's error is not 0.
void DbfSetField(DbfTable &table, int field, const DbfValue &value);
void DbfPutText(DbfTable &table, const QString &name, const QByteArray &text);
void DbfPutTextAt(DbfTable &table, int field, const QByteArray &text);
void DbfPutTextAt(DbfTable &table, int field, const char *text, int length);
// Writes the record count and date when anything was written, closes, and puts the file in place of
// the target; the result is the table's error. On a failure the target stays as it was and nothing is left.
int DbfClose(DbfTable &table);
// Drops the file being written without touching the target (an export broken off). The error stays.
void DbfDiscard(DbfTable &table);
