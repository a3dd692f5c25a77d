/*
 * Decodes a tagged little-endian byte stream of plain values and numbered, type-lettered items
 * from a QIODevice. Every byte passes through ReadBytes, which serves a random-access device from
 * a refillable buffer and reads a sequential device directly. The plain reads each take one tag
 * byte and its payload. The item reads add a header protocol on top: ReadHeader records a pending
 * type letter, and BeginValue consumes it, so each header must be followed by exactly one item
 * read or SkipItem before the next header.
 */
#include "graph/XyReader.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "graph/Extended80.h"

#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

namespace {

// Every error path in this file throws EItemStreamError through here; [[noreturn]] lets the switch
// defaults below end without a return statement.
[[noreturn]] void fail(const QString &text)
{
    throw EItemStreamError(text);
}

[[noreturn]] void readError()
{
    fail(FixedText("Stream read error"));
}

[[noreturn]] void invalidValue()
{
    fail(FixedText("Invalid property value"));
}

[[noreturn]] void conversionError()
{
    fail(FixedText("conversion error"));
}

} // namespace

// Accumulates in 64 bits, and value is left untouched on failure. Trailing blanks, empty or
// all-blank text, and a lone sign all give false. Example: " -12" skips one blank, takes the sign,
// builds 1 then 12, and returns -12.
bool XyTextToInteger(const QString &text, qint32 &value)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const ushort c = text[i].unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Checking inside the loop keeps v from growing without bound on long digit strings; 2^31
        // is the largest magnitude any qint32 needs, for INT32_MIN.
        if (v > qint64(1) << 31)
            return false;
    }
    if (negative)
        v = -v;
    // Catches +2147483648, which passed the loop check but is one above INT32_MAX.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = qint32(v);
    return true;
}

bool XyTextToFloat(const QString &text, double &value)
{
    QString t = text.trimmed();
    // A single comma with no point counts as the decimal mark, so "1,5" becomes "1.5". "1,000.5"
    // keeps its comma and then fails the character check, so group separators, "inf" and "nan"
    // never reach the parser.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E'))
            return false;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString XyFloatToText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A null device counts as sequential, so Release never seeks it and the first ReadBytes raises a
// read error.
TxyReader::TxyReader(QIODevice *device) : device_(device), sequential_(!device || device->isSequential())
{
}

TxyReader::~TxyReader()
{
    Release();
}

// The device position runs ahead of the consumer by the buffered but unread bytes, and seeking
// back by that amount lines it up. Example: after one 4096-byte refill with 10 bytes consumed, the
// device moves back 4086 bytes.
void TxyReader::Release()
{
    const qsizetype unread = buffer_.size() - pos_;
    if (device_ && !sequential_ && unread > 0)
        device_->seek(device_->pos() - unread);
    buffer_.clear();
    pos_ = 0;
}

qint64 TxyReader::BytesLeft() const
{
    return qint64(buffer_.size() - pos_) + (device_ ? std::max<qint64>(0, device_->bytesAvailable()) : 0);
}

// On a sequential device the buffer is never filled, so every call takes the first branch and
// needs an exact-count direct read. A random-access refill fails only when nothing arrives; a
// partial refill is consumed and the loop refills again.
void TxyReader::ReadBytes(char *out, qint64 size)
{
    while (size > 0) {
        if (pos_ == buffer_.size()) {
            buffer_.clear();
            pos_ = 0;
            if (!device_)
                readError();
            if (sequential_) {
                const qint64 got = device_->read(out, size);
                if (got != size)
                    readError();
                return;
            }
            buffer_ = device_->read(BufferSize);
            if (buffer_.isEmpty())
                readError();
        }
        const qint64 take = std::min<qint64>(size, buffer_.size() - pos_);
        std::memcpy(out, buffer_.constData() + pos_, size_t(take));
        pos_ += qsizetype(take);
        out += take;
        size -= take;
    }
}

QByteArray TxyReader::ReadBlock(qint64 size)
{
    // Checking the length against BytesLeft before allocating keeps a corrupt length field from
    // sizing a huge QByteArray. Negative sizes fail here too, including the -1 that ReadString
    // passes for a negative count.
    if (size < 0 || size > BytesLeft())
        readError();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    ReadBytes(bytes.data(), size);
    return bytes;
}

uint8_t TxyReader::ReadTag()
{
    char b;
    ReadBytes(&b, 1);
    return uint8_t(b);
}

qint32 TxyReader::ReadInt32Raw()
{
    uint8_t b[4];
    ReadBytes(reinterpret_cast<char *>(b), 4);
    // Little-endian: the bytes 01 00 00 80 give 0x80000001, which reads as -2147483647.
    return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
}

// Each width is sign-extended: an Int8 byte FF gives -1, and the Int16 bytes 00 80 give -32768.
qint32 TxyReader::ReadInteger()
{
    const uint8_t tag = ReadTag();
    uint8_t b[2];
    switch (tag) {
    case xytag::Int8:
        ReadBytes(reinterpret_cast<char *>(b), 1);
        return qint8(b[0]);
    case xytag::Int16:
        ReadBytes(reinterpret_cast<char *>(b), 2);
        return qint16(quint16(b[0] | b[1] << 8));
    case xytag::Int32:
        return ReadInt32Raw();
    default:
        invalidValue();
    }
}

// Integer tags are widened to double exactly as ReadInteger reads them; ExtendedToDouble converts
// the 10-byte form.
double TxyReader::ReadFloat()
{
    const uint8_t tag = ReadTag();
    uint8_t b[10];
    switch (tag) {
    case xytag::Extended:
        ReadBytes(reinterpret_cast<char *>(b), 10);
        return ExtendedToDouble(b);
    case xytag::Int8:
        ReadBytes(reinterpret_cast<char *>(b), 1);
        return qint8(b[0]);
    case xytag::Int16:
        ReadBytes(reinterpret_cast<char *>(b), 2);
        return qint16(quint16(b[0] | b[1] << 8));
    case xytag::Int32:
        return ReadInt32Raw();
    default:
        invalidValue();
    }
}

bool TxyReader::ReadBoolean()
{
    // Any tag other than True yields false and consumes only that byte, with no payload skipped.
    return ReadTag() == xytag::True;
}

QString TxyReader::ReadString()
{
    const uint8_t tag = ReadTag();
    switch (tag) {
    case xytag::String:
        // The short form has a one-byte length, so it holds at most 255 bytes of text.
        return Cp1250ToUnicode(ReadBlock(ReadTag()));
    case xytag::LString:
        return Cp1250ToUnicode(ReadBlock(ReadInt32Raw()));
    case xytag::Utf8String: {
        // A leading byte-order mark is part of the text, not a signature to drop.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return utf8(ReadBlock(ReadInt32Raw()));
    }
    case xytag::WString: {
        // count is in 16-bit units. Widening it before doubling keeps count*2 from overflowing,
        // and a negative count becomes -1 so ReadBlock fails before the QString is sized.
        const qint64 count = ReadInt32Raw();
        const QByteArray bytes = ReadBlock(count < 0 ? -1 : count * 2);
        const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
        QString text(qsizetype(count), Qt::Uninitialized);
        for (qsizetype i = 0; i < qsizetype(count); ++i)
            text[i] = QChar(ushort(b[2 * i] | b[2 * i + 1] << 8));
        return text;
    }
    default:
        invalidValue();
    }
}

// The header is three characters: a blank-padded two-digit number and a type letter, so "13S"
// gives 13 and 'S', and " 7I" gives 7. Number 0 never becomes pending, so the caller reads no
// value after it. A non-ASCII letter becomes '?', which no typed read accepts.
int TxyReader::ReadHeader()
{
    if (pending_)
        fail(FixedText("reading error 1"));
    const QString header = ReadString();
    qint32 number = 0;
    if (header.size() != 3 || !XyTextToInteger(header.left(2), number))
        conversionError();
    const ushort letter = header[2].unicode();
    type_ = letter < 0x80 ? char(letter) : '?';
    if (number == 0) {
        SkipValueOf(type_);
        return 0;
    }
    pending_ = true;
    return number;
}

// The flag is cleared before the value is read, so a value read that throws still leaves the
// reader expecting a header.
char TxyReader::BeginValue()
{
    if (!pending_)
        fail(FixedText("reading error 2"));
    pending_ = false;
    return type_;
}

void TxyReader::ReadFontValue(TxyFontItem &font)
{
    font.name = ReadString();
    font.size = ReadInteger();
    font.color = ReadInteger();
    font.bold = ReadBoolean();
    font.italic = ReadBoolean();
    font.underline = ReadBoolean();
    font.strikeOut = ReadBoolean();
}

void TxyReader::SkipValueOf(char type)
{
    TxyFontItem font;
    switch (type) {
    case xytype::Boolean:
        ReadBoolean();
        break;
    case xytype::Integer:
        ReadInteger();
        break;
    case xytype::Float:
        ReadFloat();
        break;
    case xytype::String:
        ReadString();
        break;
    case xytype::Font:
        ReadFontValue(font);
        break;
    default:
        break;
    }
}

void TxyReader::SkipItem()
{
    SkipValueOf(BeginValue());
}

// A float is truncated toward zero and must fit 32 bits: 2.9 gives 2, -2.9 gives -2, and 3e9
// fails. The negated comparison also rejects NaN.
qint32 TxyReader::ReadIntegerItem()
{
    switch (BeginValue()) {
    case xytype::Boolean:
        return ReadBoolean() ? 1 : 0;
    case xytype::Integer:
        return ReadInteger();
    case xytype::Float: {
        const double v = std::trunc(ReadFloat());
        if (!(v >= -2147483648.0 && v <= 2147483647.0))
            conversionError();
        return qint32(v);
    }
    case xytype::String: {
        qint32 v = 0;
        if (!XyTextToInteger(ReadString(), v))
            conversionError();
        return v;
    }
    default:
        conversionError();
    }
}

double TxyReader::ReadFloatItem()
{
    switch (BeginValue()) {
    case xytype::Boolean:
        return ReadBoolean() ? 1.0 : 0.0;
    case xytype::Integer:
        return ReadInteger();
    case xytype::Float:
        return ReadFloat();
    case xytype::String: {
        double v = 0;
        if (!XyTextToFloat(ReadString(), v))
            conversionError();
        return v;
    }
    default:
        conversionError();
    }
}

// Only integer 1 and the exact text "true" give true; a float value is consumed and read as false.
bool TxyReader::ReadBooleanItem()
{
    switch (BeginValue()) {
    case xytype::Boolean:
        return ReadBoolean();
    case xytype::Integer:
        return ReadInteger() == 1;
    case xytype::Float:
        ReadFloat();
        return false;
    case xytype::String:
        return ReadString() == QLatin1String("true");
    default:
        conversionError();
    }
}

QString TxyReader::ReadStringItem()
{
    switch (BeginValue()) {
    case xytype::Boolean:
        return ReadBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case xytype::Integer:
        return QString::number(ReadInteger());
    case xytype::Float:
        return XyFloatToText(ReadFloat());
    case xytype::String:
        return ReadString();
    default:
        conversionError();
    }
}

// Reading into a temporary leaves the caller's font unchanged if any field read throws.
void TxyReader::ReadFontItem(TxyFontItem &font)
{
    if (BeginValue() != xytype::Font)
        conversionError();
    TxyFontItem read;
    ReadFontValue(read);
    font = read;
}
