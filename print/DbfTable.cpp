#include "print/DbfTable.h"

#include "app/core/Clock.h"
#include "app/core/Cp1250.h"
#include "app/core/Routines.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

int DbfError = 0;
QString DbfErrorText;

namespace {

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

void setOk()
{
    DbfError = 0;
    DbfErrorText.clear();
}

void setError(int code, const QString &text)
{
    DbfError = code;
    DbfErrorText = text;
}

// Input/output code of a failed open, from errno as the open left it.
int openErrorCode(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return DbfIoPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return DbfIoAccessDenied;
    default:
        return DbfIoWriteFault;
    }
}

bool writeAll(DbfTable &t, const QByteArray &bytes)
{
    if (!t.file || !t.file->isOpen()) {
        setError(DbfIoNotOpen, QStringLiteral("Soubor není otevřen."));
        return false;
    }
    if (t.file->write(bytes) != bytes.size()) {
        setError(DbfIoWriteFault, t.file->errorString());
        return false;
    }
    return true;
}

// Writes the record held in memory at its place (the end of the file).
bool flushRecord(DbfTable &t)
{
    if (!t.recordPending)
        return true;
    t.recordPending = false;
    return writeAll(t, t.record);
}

void putHeaderDate(char *header)
{
    int y, m, d;
    today(y, m, d);
    header[1] = char(uint8_t(y < 2000 ? y - 1900 : y - 2000));
    header[2] = char(uint8_t(m));
    header[3] = char(uint8_t(d));
}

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

int findField(const DbfTable &t, const QString &name)
{
    const QByteArray wanted = DbfFieldNameBytes(name);
    for (int i = 0; i < t.fieldCount; ++i)
        if (DbfFieldNameBytes(t.fields[size_t(i)].name) == wanted)
            return i + 1;
    return 0;
}

void putBytes(DbfTable &t, int field, const char *text, int length);

void putText(DbfTable &t, int field, const QByteArray &text)
{
    if (!t.file || !t.file->isOpen()) {
        setError(DbfIoNotOpen, QStringLiteral("Soubor není otevřen."));
        return;
    }
    putBytes(t, field, text.constData(), int(text.size()));
}

// Exactly width characters of value with the decimals, right-aligned, as FloatToStrWD gives them;
// decimals cut when too long, '*' over the field when the integer part does not fit.
void formatNumber(char *dst, int width, int decimals, double v)
{
    if (!std::isfinite(v)) {
        std::memset(dst, '*', size_t(width));
        return;
    }
    decimals = std::clamp(decimals, 0, 30);
    char buf[64];
    int len = -1;
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals <= 9) {
        const double scaled = v * powers[decimals];
        const double a = std::fabs(scaled);
        const double frac = a - std::floor(a);
        // Far from a tie and small enough for the product to be exact to the rounding: digits here;
        // otherwise the general routine decides.
        if (a < 1e12 && std::fabs(frac - 0.5) > 1e-3) {
            const auto n = static_cast<long long>(std::llround(a));
            if (n != 0 || v >= 0) {
                char digits[32];
                int nd = 0;
                long long x = n;
                do {
                    digits[nd++] = char('0' + x % 10);
                    x /= 10;
                } while (x != 0);
                while (nd <= decimals)
                    digits[nd++] = '0';
                len = 0;
                if (scaled < 0)
                    buf[len++] = '-';
                for (int i = nd - 1; i >= decimals; --i)
                    buf[len++] = digits[i];
                if (decimals > 0) {
                    buf[len++] = '.';
                    for (int i = decimals - 1; i >= 0; --i)
                        buf[len++] = digits[i];
                }
            }
        }
    }
    QByteArray slow;
    const char *text = buf;
    if (len < 0) {
        slow = FloatToStrWD(0, decimals, v).toLatin1();
        text = slow.constData();
        len = int(slow.size());
    }
    if (len <= width) {
        std::memset(dst, ' ', size_t(width - len));
        std::memcpy(dst + (width - len), text, size_t(len));
        return;
    }
    // Too long: cut the decimals, or the overflow mark when the integer part alone does not fit.
    const char *point = static_cast<const char *>(std::memchr(text, '.', size_t(len)));
    const int integerPart = point ? int(point - text) : len;
    if (integerPart > width)
        std::memset(dst, '*', size_t(width));
    else
        std::memcpy(dst, text, size_t(width));
}

void putBytes(DbfTable &t, int field, const char *text, int length)
{
    if (t.currentRecord < 1 || t.currentRecord > t.recordCount) {
        setError(DbfNoCurrentRecord, QStringLiteral("Žádný aktuální záznam."));
        return;
    }
    if (field < 1 || field > t.fieldCount) {
        setError(DbfFieldNotFound, QStringLiteral("Pole %1 neexistuje.").arg(field));
        return;
    }
    const DbfField &f = t.fields[size_t(field - 1)];
    char *dst = t.record.data() + 1 + f.offset;
    const int n = std::min(length, int(f.length));
    std::memcpy(dst, text, size_t(n));
    std::memset(dst + n, ' ', size_t(f.length - n));
    t.recordPending = true;
    t.written = true;
    if (DbfError != 0)
        setOk();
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
        text = (value.kind == DbfValue::Bool ? value.boolValue : value.numberValue != 0) ? "T" : "F";
        break;
    case 'D': {
        // dd.mm.yyyy -> yyyymmdd
        const QByteArray d = UnicodeToCp1250(value.textValue);
        text = d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2);
        break;
    }
    case 'N': {
        const double v = value.kind == DbfValue::Number ? value.numberValue
                         : value.kind == DbfValue::Bool  ? (value.boolValue ? 1.0 : 0.0)
                                                         : value.textValue.trimmed().toDouble();
        text = QByteArray(field.length, ' ');
        formatNumber(text.data(), field.length, field.decimals, v);
        break;
    }
    default:
        text = UnicodeToCp1250(value.kind == DbfValue::Text ? value.textValue
                               : value.kind == DbfValue::Bool ? QString(value.boolValue ? "T" : "F")
                                                              : QString::number(value.numberValue));
        break;
    }
    text = text.left(field.length);
    if (text.size() < field.length)
        text.append(QByteArray(field.length - text.size(), ' '));
    return text;
}

bool DbfCreate(DbfTable &t, const QString &fileName)
{
    t.file.reset();
    t.recordCount = 0;
    t.currentRecord = 1;
    t.written = false;
    t.recordPending = false;
    t.record.clear();
    if (t.fieldCount > DbfMaxFields) {
        setError(DbfBadFieldList, QStringLiteral("Příliš mnoho polí (%1, nejvýše %2).").arg(t.fieldCount).arg(DbfMaxFields));
        return false;
    }
    uint32_t recordSize = 1;
    for (int i = 0; i < t.fieldCount; ++i) {
        DbfField &f = t.fields[size_t(i)];
        if (f.type == 'D')
            f.length = 8;
        else if (f.type == 'L')
            f.length = 1;
        else if (f.type != 'C' && f.type != 'N') {
            setError(DbfBadFieldList, QStringLiteral("Neznámý typ pole %1.").arg(i + 1));
            return false;
        }
        f.offset = uint16_t(recordSize - 1);
        recordSize += f.length;
    }
    t.recordSize = uint16_t(recordSize);
    const uint16_t headerSize = uint16_t(32 * t.fieldCount + 33);
    t.headerSizePlus1 = uint16_t(headerSize + 1);

    QString name = fileName;
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".dbf");
    auto file = std::make_unique<QFile>(name);
    errno = 0;
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        setError(openErrorCode(errno), file->errorString());
        return false;
    }
    t.file = std::move(file);

    QByteArray header(headerSize + 1, '\0');
    char *h = header.data();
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
    h[headerSize] = 0x1A;
    t.record = QByteArray(t.recordSize, ' ');
    if (!writeAll(t, header))
        return false;
    // Records go over the end mark.
    if (!t.file->seek(headerSize)) {
        setError(DbfIoWriteFault, t.file->errorString());
        return false;
    }
    setOk();
    return true;
}

bool DbfAppendBlank(DbfTable &t)
{
    if (!t.file || !t.file->isOpen()) {
        setError(DbfIoNotOpen, QStringLiteral("Soubor není otevřen."));
        return false;
    }
    if (!flushRecord(t))
        return false;
    ++t.recordCount;
    t.currentRecord = t.recordCount;
    t.record.fill(' ');
    t.recordPending = true;
    t.written = true;
    setOk();
    return true;
}

void DbfSetFieldByName(DbfTable &t, const QString &name, const DbfValue &value)
{
    const int field = findField(t, name);
    if (field == 0) {
        setError(DbfFieldNotFound, QStringLiteral("Pole %1 neexistuje.").arg(name));
        return;
    }
    setOk();
    putText(t, field, DbfFormatValue(t.fields[size_t(field - 1)], value));
}

void DbfSetField(DbfTable &t, int field, const DbfValue &value)
{
    if (DbfError != 0)
        return;
    if (field < 1 || field > t.fieldCount) {
        setError(DbfFieldNotFound, QStringLiteral("Pole %1 neexistuje.").arg(field));
        return;
    }
    const DbfField &f = t.fields[size_t(field - 1)];
    if (value.kind == DbfValue::Number && f.type == 'N' && t.file && t.file->isOpen()) {
        char buf[256];
        formatNumber(buf, f.length, f.decimals, value.numberValue);
        putBytes(t, field, buf, f.length);
        return;
    }
    if (value.kind == DbfValue::Bool && f.type == 'L' && t.file && t.file->isOpen()) {
        putBytes(t, field, value.boolValue ? "T" : "F", 1);
        return;
    }
    putText(t, field, DbfFormatValue(t.fields[size_t(field - 1)], value));
}

void DbfPutText(DbfTable &t, const QString &name, const QByteArray &text)
{
    if (t.currentRecord < 1 || t.currentRecord > t.recordCount) {
        setError(DbfNoCurrentRecord, QStringLiteral("Žádný aktuální záznam."));
        return;
    }
    const int field = findField(t, name);
    if (field == 0) {
        setError(DbfFieldNotFound, QStringLiteral("Pole %1 neexistuje.").arg(name));
        return;
    }
    putText(t, field, text);
}

void DbfPutTextAt(DbfTable &t, int field, const QByteArray &text)
{
    if (DbfError != 0)
        return;
    putText(t, field, text);
}

void DbfPutTextAt(DbfTable &t, int field, const char *text, int length)
{
    if (DbfError != 0)
        return;
    if (!t.file || !t.file->isOpen()) {
        setError(DbfIoNotOpen, QStringLiteral("Soubor není otevřen."));
        return;
    }
    putBytes(t, field, text, length);
}

int DbfClose(DbfTable &t)
{
    if (!t.file || !t.file->isOpen()) {
        t.file.reset();
        t.record.clear();
        setError(DbfIoNotOpen, QStringLiteral("Soubor není otevřen."));
        return DbfError;
    }
    bool ok = true;
    if (t.written) {
        ok = flushRecord(t) && writeAll(t, QByteArray(1, '\x1A'));
        if (ok) {
            QByteArray header(32, '\0');
            if (!t.file->seek(0) || t.file->read(header.data(), 32) != 32) {
                setError(DbfIoReadFault, t.file->errorString());
                ok = false;
            } else {
                putHeaderDate(header.data());
                putLe32(header.data() + 4, uint32_t(t.recordCount));
                ok = t.file->seek(0) && writeAll(t, header);
                if (!ok && DbfError == 0)
                    setError(DbfIoWriteFault, t.file->errorString());
            }
        }
    }
    if (ok && !t.file->flush()) {
        setError(DbfIoWriteFault, t.file->errorString());
        ok = false;
    }
    t.file->close();
    if (ok && t.file->error() != QFileDevice::NoError) {
        setError(DbfIoWriteFault, t.file->errorString());
        ok = false;
    }
    t.file.reset();
    t.record.clear();
    t.recordPending = false;
    if (ok)
        setOk();
    return DbfError;
}
