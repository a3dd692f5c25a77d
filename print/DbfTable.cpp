/*
 * Writes dBase III tables through a SafeSaveFile. DbfCreate works out the field offsets and the
 * record size, writes the header with a zero record count, and keeps the first 32 header bytes.
 * DbfAppendBlank moves the previous record into an output buffer and blanks the in-memory record.
 * The set and put functions format values straight into that in-memory record. DbfClose flushes
 * the last record and the buffer, appends the 0x1A end mark, rewrites the 32 header bytes with the
 * count and date, and commits. Every step leaves its result in t.error and t.failure, and a
 * successful put clears an earlier error.
 */
#include "print/DbfTable.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/RegularFile.h"
#include "core/Routines.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// While fixedToday is set, the header date comes from the values DbfSetToday stored; otherwise
// today() decodes the current clock, so tests can pin the bytes written at create and at close.
bool fixedToday = false;
int todayYear = 0, todayMonth = 0, todayDay = 0;

void today(int &year, int &month, int &day)
{
    if (fixedToday) {
        year = todayYear;
        month = todayMonth;
        day = todayDay;
        return;
    }
    int h, mi, s, ms;
    DecodeDateTime(CurrentClock().now(), year, month, day, h, mi, s, ms);
}

// Clears the code and the failure together, so failure holds a value only while error is non-zero.
void setOk(DbfTable &t)
{
    t.error = 0;
    t.failure.reset();
}

// A failure of the table's file: the one file failure, naming the target.
void setError(DbfTable &t, int code, const QString &reason)
{
    t.error = code;
    t.failure.emplace(t.fileName, FileUse::Save, reason);
}

// Input/output code of a failure, from its errno (0: a target that is not a regular file).
int ioErrorCode(int err)
{
    // Maps an errno to the table's input/output codes; for example ENOSPC falls to the default and
    // gives DbfIoWriteFault (101).
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return DbfIoPathNotFound;
    case 0:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return DbfIoAccessDenied;
    default:
        return DbfIoWriteFault;
    }
}

// Runs a step of the file; a failure is kept with its code.
template <typename Step>
bool fileStep(DbfTable &t, Step step)
{
    // Only EFileError is caught and turned into a code; any other exception thrown by the step
    // reaches the caller of the table function.
    try {
        step();
    } catch (const EFileError &e) {
        t.error = ioErrorCode(e.errorNumber());
        t.failure.emplace(e);
        return false;
    }
    return true;
}

bool writeAll(DbfTable &t, const char *data, qint64 size)
{
    if (!t.file) {
        setError(t, DbfIoNotOpen, Res("Soubor není otevřen."));
        return false;
    }
    return fileStep(t, [&] { t.file->write(data, size); });
}

// Records gather in t.output until it holds at least 256 KiB and are then written in one call.
// With a 100-byte record that happens after 2622 records (2622 × 100 = 262200 ≥ 262144).
constexpr qsizetype OutputBlock = 256 * 1024;

// Writes the records collected for the end of the file.
bool flushOutput(DbfTable &t)
{
    if (t.output.isEmpty())
        return true;
    const bool ok = writeAll(t, t.output.constData(), t.output.size());
    t.output.resize(0);   // keeps the allocation
    return ok;
}

// Moves the record held in memory to its place at the end of the file (through the output block).
bool flushRecord(DbfTable &t)
{
    if (!t.recordPending)
        return true;
    // The flag is cleared before the append, so the same record is never queued twice, even when
    // the block write that follows fails.
    t.recordPending = false;
    t.output.append(t.record.data(), qsizetype(t.record.size()));
    return t.output.size() < OutputBlock || flushOutput(t);
}

void putHeaderDate(char *header)
{
    int y, m, d;
    today(y, m, d);
    // Only the low two digits of the year reach the header byte: 2024 gives 24 and 1999 gives 99.
    header[1] = char(uint8_t(y < 2000 ? y - 1900 : y - 2000));
    header[2] = char(uint8_t(m));
    header[3] = char(uint8_t(d));
}

// Little-endian: 0x1234 is stored as the bytes 0x34, 0x12.
void putLe16(char *p, uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void putLe32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Returns the 1-based field number, or 0 when none matches. Names are compared in their written
// byte form, so names that differ only in dropped control bytes or beyond 10 bytes find the same
// field; with duplicates the first one wins.
int findField(const DbfTable &t, const QString &name)
{
    const QByteArray wanted = DbfFieldNameBytes(name);
    for (int i = 0; i < t.fieldCount; ++i)
        if (DbfFieldNameBytes(t.fields[size_t(i)].name) == wanted)
            return i + 1;
    return 0;
}

void putBytes(DbfTable &t, int field, const char *text, int length);

// Checks for an open file here because putBytes itself only checks the record and the field.
void putText(DbfTable &t, int field, const QByteArray &text)
{
    if (!t.file) {
        setError(t, DbfIoNotOpen, Res("Soubor není otevřen."));
        return;
    }
    putBytes(t, field, text.constData(), int(text.size()));
}

// The common case straight into dst, right-aligned: a value that fits, far from a rounding tie.
// False leaves the general routine to decide.
bool formatNumberFast(char *dst, int width, int decimals, double v)
{
    // Example with width 9 and 2 decimals: 3.14159 scales to 314.159, whole is 314 and frac is
    // 0.159, so n = 314. The loop writes "4" and "1", then '.', then "3", giving "     3.14". For
    // 12.345 the scaled value is 1234.5, which is a tie, so the function returns false.
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9 || !std::isfinite(v))
        return false;
    const double scaled = v * powers[decimals];
    const double a = std::fabs(scaled);
    // Keeps n well inside long long and gives up on very large values, which then go to
    // FloatToStrWD.
    if (!(a < 1e12))
        return false;
    const auto whole = static_cast<long long>(a);
    const double frac = a - double(whole);
    // Values within 0.001 of a half are left to FloatToStrWD so that its own rounding decides
    // them; the fast path rounds only clear cases, up in magnitude.
    if (std::fabs(frac - 0.5) <= 1e-3)
        return false;
    long long n = whole + (frac > 0.5 ? 1 : 0);
    if (n == 0 && std::signbit(v))
        return false;   // "-0.00" and the like
    int pos = width;
    for (int i = 0; i < decimals; ++i) {
        if (--pos < 0)
            return false;
        dst[pos] = char('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) {
        if (--pos < 0)
            return false;
        dst[pos] = '.';
    }
    do {
        if (--pos < 0)
            return false;
        dst[pos] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // The sign is tested on scaled, after the zero-with-sign case has already been sent to the
    // general routine; for example -1.25 with 1 decimal writes "-12" around the point, giving
    // "-1.2"… only when frac is not a tie, so here it falls back.
    if (scaled < 0) {
        if (--pos < 0)
            return false;
        dst[pos] = '-';
    }
    // Everything left of the first character written becomes a space; a number that does not fit
    // has already returned false at one of the bound checks above.
    std::memset(dst, ' ', size_t(pos));
    return true;
}

// Exactly width characters of value with the decimals, right-aligned, as FloatToStrWD gives them;
// decimals cut when too long, '*' over the field when the integer part does not fit.
void formatNumber(char *dst, int width, int decimals, double v)
{
    if (formatNumberFast(dst, width, decimals, v))
        return;
    if (!std::isfinite(v)) {
        std::memset(dst, '*', size_t(width));
        return;
    }
    // Decimals are clamped to 0..30 before the call, so a negative or huge count cannot reach
    // FloatToStrWD.
    const QByteArray text = FloatToStrWD(0, std::clamp(decimals, 0, 30), v).toLatin1();
    const int len = int(text.size());
    if (len <= width) {
        std::memset(dst, ' ', size_t(width - len));
        std::memcpy(dst + (width - len), text.constData(), size_t(len));
        return;
    }
    // Too long: cut the decimals, or the overflow mark when the integer part alone does not fit.
    const qsizetype point = text.indexOf('.');
    // Example with width 5: "123.456" (len 7) has an integer part of 3, so the first 5 characters
    // "123.4" are kept. The cut decimals are not rounded. "1234567" has no point, its integer part
    // of 7 exceeds 5, and the field becomes "*****".
    const int integerPart = point < 0 ? len : int(point);
    if (integerPart > width)
        std::memset(dst, '*', size_t(width));
    else
        std::memcpy(dst, text.constData(), size_t(width));
}

// Validates the current record first and then the field number. A text longer than the field is
// cut and a shorter one is padded with spaces. The put marks the record pending and clears any
// earlier error.
void putBytes(DbfTable &t, int field, const char *text, int length)
{
    if (t.currentRecord < 1 || t.currentRecord > t.recordCount) {
        setError(t, DbfNoCurrentRecord, Res("Žádný aktuální záznam."));
        return;
    }
    if (field < 1 || field > t.fieldCount) {
        setError(t, DbfFieldNotFound, Res("Pole %1 neexistuje.").arg(field));
        return;
    }
    const DbfField &f = t.fields[size_t(field - 1)];
    char *dst = t.record.data() + 1 + f.offset;
    const int n = std::min(length, int(f.length));
    if (n == 8 && f.length == 8) {
        std::memcpy(dst, text, 8);   // dates and times: a copy of known size, far cheaper
    } else {
        std::memcpy(dst, text, size_t(n));
        std::memset(dst + n, ' ', size_t(f.length - n));
    }
    t.recordPending = true;
    t.written = true;
    if (t.error != 0)
        setOk(t);
}

} // namespace

void DbfSetToday(int year, int month, int day)
{
    fixedToday = true;
    todayYear = year;
    todayMonth = month;
    todayDay = day;
}

void DbfUseClockDate()
{
    fixedToday = false;
}

// Control bytes are dropped before the 10-byte count: "TEMP\tERATURE" gives "TEMPERATUR".
QByteArray DbfFieldNameBytes(const QString &name)
{
    QByteArray out;
    for (char c : UnicodeToCp1250(name)) {
        const auto b = uint8_t(c);
        if (b < 0x20 || b == 0x7F)
            continue;
        out.append(c);
        if (out.size() == 10)
            break;
    }
    return out;
}

QByteArray DbfFormatValue(const DbfField &field, const DbfValue &value)
{
    QByteArray text;
    switch (field.type) {
    case 'L':
        // A value that is not a bool counts by its number; a Text value keeps numberValue at 0 and
        // so gives "F".
        text = (value.kind == DbfValue::Bool ? value.boolValue : value.numberValue != 0) ? "T" : "F";
        break;
    case 'D': {
        // dd.mm.yyyy -> yyyymmdd
        const QByteArray d = UnicodeToCp1250(value.textValue);
        // Expects dd.mm.yyyy: "05.03.2024" becomes "20240305". A shorter text gives shorter
        // pieces, and the padding below fills them with spaces.
        text = d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2);
        break;
    }
    case 'N': {
        // Text is trimmed and parsed; a text that does not parse gives 0.
        const double v = value.kind == DbfValue::Number ? value.numberValue
                         : value.kind == DbfValue::Bool  ? (value.boolValue ? 1.0 : 0.0)
                                                         : value.textValue.trimmed().toDouble();
        text = QByteArray(field.length, ' ');
        formatNumber(text.data(), field.length, field.decimals, v);
        break;
    }
    // 'C' and any other type take the text form, so a number is written as QString::number gives
    // it.
    default:
        text = UnicodeToCp1250(value.kind == DbfValue::Text ? value.textValue
                               : value.kind == DbfValue::Bool ? QString(value.boolValue ? "T" : "F")
                                                              : QString::number(value.numberValue));
        break;
    }
    // Every type ends up exactly field.length bytes long, cut or padded with spaces.
    text = text.left(field.length);
    if (text.size() < field.length)
        text.append(QByteArray(field.length - text.size(), ' '));
    return text;
}

bool DbfCreate(DbfTable &t, const QString &fileName)
{
    t.file.reset();   // a file still being written is dropped
    t.fileName.clear();
    t.headerStart.clear();
    t.recordCount = 0;
    // currentRecord is 1 while recordCount is 0, so any put before the first DbfAppendBlank fails
    // with DbfNoCurrentRecord.
    t.currentRecord = 1;
    t.written = false;
    t.recordPending = false;
    t.record.clear();
    t.output.clear();
    QString name = fileName;
    // ".dbf" is added only when the file-name part has no point: "data" becomes "data.dbf", while
    // "data.txt" stays as it is.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".dbf");
    t.fileName = name;
    if (t.fieldCount > DbfMaxFields) {
        setError(t, DbfBadFieldList, Res("Příliš mnoho polí (%1, nejvýše %2).").arg(t.fieldCount).arg(DbfMaxFields));
        return false;
    }
    // The 1 is the deletion-flag byte; offsets count from after it. Example: fields D, C(8), L,
    // N(9) get offsets 0, 8, 16 and 17, and a record size of 27.
    uint32_t recordSize = 1;
    for (int i = 0; i < t.fieldCount; ++i) {
        DbfField &f = t.fields[size_t(i)];
        // 'D' and 'L' lengths are forced to 8 and 1 whatever was given; 'C' and 'N' keep the given
        // length.
        if (f.type == 'D')
            f.length = 8;
        else if (f.type == 'L')
            f.length = 1;
        else if (f.type != 'C' && f.type != 'N') {
            setError(t, DbfBadFieldList, Res("Neznámý typ pole %1.").arg(i + 1));
            return false;
        }
        f.offset = uint16_t(recordSize - 1);
        recordSize += f.length;
    }
    t.recordSize = uint16_t(recordSize);
    // That is 32 header bytes, 32 per field and one terminator byte: 4 fields give 161, and the
    // first record starts at 1-based position 162.
    const uint16_t headerSize = uint16_t(32 * t.fieldCount + 33);
    t.headerSizePlus1 = uint16_t(headerSize + 1);

    // The temporary file is opened before the header is built; if opening fails, t.file stays
    // empty and the error is already set.
    auto file = std::make_unique<SafeSaveFile>(name);
    if (!fileStep(t, [&] { file->open(); }))
        return false;
    t.file = std::move(file);

    QByteArray header(headerSize, '\0');
    char *h = header.data();
    // Version byte 3 (dBase III without memo). Bytes 4..7, the record count, stay zero until
    // DbfClose.
    h[0] = 3;
    putHeaderDate(h);
    putLe16(h + 8, headerSize);
    putLe16(h + 10, t.recordSize);
    for (int i = 0; i < t.fieldCount; ++i) {
        const DbfField &f = t.fields[size_t(i)];
        char *d = h + 32 + 32 * i;
        const QByteArray n = DbfFieldNameBytes(f.name);
        std::memcpy(d, n.constData(), size_t(n.size()));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = f.type == 'N' ? char(f.decimals) : 0;
    }
    h[headerSize - 1] = 0x0D;
    // The record starts as all spaces, including the deletion flag, which means not deleted.
    t.record.assign(t.recordSize, ' ');
    // Only these 32 bytes change at close, so they are kept for the rewrite at offset 0.
    t.headerStart = header.left(32);
    // The end mark follows the records (or the header alone) at close.
    if (!writeAll(t, header.constData(), header.size())) {
        // The file is dropped on a failed header write, so later calls see no open file.
        t.file.reset();
        return false;
    }
    setOk(t);
    return true;
}

// The pending record is flushed first; if that fails, the count does not grow. The new record is
// marked pending at once, so a record with no field set is still written as blanks.
bool DbfAppendBlank(DbfTable &t)
{
    if (!t.file) {
        setError(t, DbfIoNotOpen, Res("Soubor není otevřen."));
        return false;
    }
    if (!flushRecord(t))
        return false;
    ++t.recordCount;
    t.currentRecord = t.recordCount;
    std::fill(t.record.begin(), t.record.end(), ' ');
    t.recordPending = true;
    t.written = true;
    setOk(t);
    return true;
}

// Clears the error before putting, so, unlike DbfSetField, it still runs after an earlier failure.
void DbfSetFieldByName(DbfTable &t, const QString &name, const DbfValue &value)
{
    const int field = findField(t, name);
    if (field == 0) {
        setError(t, DbfFieldNotFound, Res("Pole %1 neexistuje.").arg(name));
        return;
    }
    setOk(t);
    putText(t, field, DbfFormatValue(t.fields[size_t(field - 1)], value));
}

// The number fast path formats into the record with the same width and decimals as DbfFormatValue
// would, only without the temporary QByteArray. It needs an open file and a valid current record;
// otherwise the general path reports the error.
void DbfSetField(DbfTable &t, int field, const DbfValue &value)
{
    if (t.error != 0)
        return;
    if (field < 1 || field > t.fieldCount) {
        setError(t, DbfFieldNotFound, Res("Pole %1 neexistuje.").arg(field));
        return;
    }
    const DbfField &f = t.fields[size_t(field - 1)];
    if (value.kind == DbfValue::Number && f.type == 'N' && t.file && t.currentRecord >= 1
        && t.currentRecord <= t.recordCount) {
        formatNumber(t.record.data() + 1 + f.offset, f.length, f.decimals, value.numberValue);
        t.recordPending = true;
        t.written = true;
        return;   // t.error is 0 here
    }
    // A bool into an 'L' field is the single byte "T" or "F".
    if (value.kind == DbfValue::Bool && f.type == 'L' && t.file) {
        putBytes(t, field, value.boolValue ? "T" : "F", 1);
        return;
    }
    putText(t, field, DbfFormatValue(t.fields[size_t(field - 1)], value));
}

// The text bytes are stored as given, with no code-page conversion, then cut or padded to the
// field.
void DbfPutText(DbfTable &t, const QString &name, const QByteArray &text)
{
    if (t.currentRecord < 1 || t.currentRecord > t.recordCount) {
        setError(t, DbfNoCurrentRecord, Res("Žádný aktuální záznam."));
        return;
    }
    const int field = findField(t, name);
    if (field == 0) {
        setError(t, DbfFieldNotFound, Res("Pole %1 neexistuje.").arg(name));
        return;
    }
    putText(t, field, text);
}

void DbfPutTextAt(DbfTable &t, int field, const QByteArray &text)
{
    if (t.error != 0)
        return;
    putText(t, field, text);
}

void DbfPutTextAt(DbfTable &t, int field, const char *text, int length)
{
    if (t.error != 0)
        return;
    if (!t.file) {
        setError(t, DbfIoNotOpen, Res("Soubor není otevřen."));
        return;
    }
    putBytes(t, field, text, length);
}

namespace {

// Clears the buffers and the pending flag, so a later DbfClose finds no file and reports
// DbfIoNotOpen.
void release(DbfTable &t)
{
    t.file.reset();   // a file not committed is removed with its object
    t.record.clear();
    t.output.clear();
    t.recordPending = false;
}

} // namespace

// When nothing is open, the state is still released and the result is DbfIoNotOpen.
int DbfClose(DbfTable &t)
{
    if (!t.file) {
        release(t);
        setError(t, DbfIoNotOpen, Res("Soubor není otevřen."));
        return t.error;
    }
    // The end mark goes into the buffer, but if the record flush failed, ok is false and the
    // buffer is not written.
    bool ok = flushRecord(t);
    t.output.append('\x1A');
    ok = ok && flushOutput(t);
    // Without any append or put, the header keeps the date and zero count written by DbfCreate.
    if (ok && t.written) {
        QByteArray header = t.headerStart;
        putHeaderDate(header.data());
        putLe32(header.data() + 4, uint32_t(t.recordCount));
        ok = fileStep(t, [&] { t.file->writeAt(0, header.constData(), header.size()); });
    }
    // The finished file takes the target's place.
    ok = ok && fileStep(t, [&] { t.file->commit(); });
    // After a failure, the release drops the uncommitted file; t.error still holds the failing
    // step's code.
    release(t);
    if (ok)
        setOk(t);
    return t.error;
}

// cancelWriting is called first, then the same release as at close; t.error and t.failure are left
// as they are.
void DbfDiscard(DbfTable &t)
{
    if (t.file)
        t.file->cancelWriting();
    release(t);
}
