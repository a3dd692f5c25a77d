/*
 * Encodes values and numbered items into the tagged little-endian format that TxyReader decodes.
 * Bytes collect in a buffer that goes to the device when it reaches BufferSize or on Flush. Plain
 * writes choose the narrowest tag that holds the value. Item writes put a header string of number
 * and type letter in front, and the section markers are items with fixed numbers.
 */
#include "graph/XyWriter.h"

#include "core/AppEnv.h"
#include "graph/Extended80.h"

#include <QIODevice>

TxyWriter::TxyWriter(QIODevice *device) : device_(device)
{
    buffer_.reserve(BufferSize);
}

TxyWriter::~TxyWriter()
{
    try {
        Flush();
    } catch (...) {
    }
}

void TxyWriter::Flush()
{
    if (buffer_.isEmpty())
        return;
    // The buffer is copied and cleared before the write, so after a failed write it is empty and
    // the next Put starts afresh rather than resending those bytes.
    const QByteArray data = buffer_;
    buffer_.clear();
    if (!device_ || device_->write(data) != data.size())
        throw EItemStreamError(FixedText("Stream write error"));
}

void TxyWriter::Put(const char *data, qsizetype size)
{
    // A chunk that would overflow the buffer flushes what is already there first. A single chunk
    // larger than BufferSize is appended whole and flushed at once.
    if (buffer_.size() + size > BufferSize)
        Flush();
    buffer_.append(data, size);
    if (buffer_.size() >= BufferSize)
        Flush();
}

void TxyWriter::PutInt32(qint32 v)
{
    const quint32 u = quint32(v);
    const char bytes[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    Put(bytes, 4);
}

void TxyWriter::WriteBoolean(bool value)
{
    PutByte(value ? xytag::True : xytag::False);
}

void TxyWriter::WriteInteger(qint32 value)
{
    // Example: 100 takes two bytes (Int8 tag, 64), 1000 takes three (Int16 tag, E8 03), and 70000
    // takes five.
    if (value >= -128 && value <= 127) {
        PutByte(xytag::Int8);
        PutByte(uint8_t(value));
    } else if (value >= -32768 && value <= 32767) {
        const quint16 u = quint16(value);
        const char bytes[3] = {char(xytag::Int16), char(u), char(u >> 8)};
        Put(bytes, 3);
    } else {
        PutByte(xytag::Int32);
        PutInt32(value);
    }
}

void TxyWriter::WriteFloat(double value)
{
    const Extended80 e = DoubleToExtended(value);
    PutByte(xytag::Extended);
    Put(reinterpret_cast<const char *>(e.data()), qsizetype(e.size()));
}

namespace {

// A surrogate that is not part of a high-low pair has no UTF-8 form.
bool hasLoneSurrogate(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

void TxyWriter::WriteString(const QString &value)
{
    bool ascii = true;
    for (const QChar c : value)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii && hasLoneSurrogate(value)) {
        PutByte(xytag::WString);
        PutInt32(qint32(value.size()));
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            const char bytes[2] = {char(u & 0xFF), char(u >> 8)};
            Put(bytes, 2);
        }
        return;
    }
    if (!ascii) {
        const QByteArray utf8 = value.toUtf8();
        PutByte(xytag::Utf8String);
        PutInt32(qint32(utf8.size()));
        Put(utf8.constData(), utf8.size());
        return;
    }
    // ASCII characters have the same single-byte codes in Windows-1250, so these bytes decode back
    // unchanged through ReadString's String and LString paths.
    const QByteArray bytes = value.toLatin1();
    // Text under 256 bytes fits the one-byte length: "abc" becomes the String tag, 03, then the
    // three bytes.
    if (bytes.size() < 256) {
        PutByte(xytag::String);
        PutByte(uint8_t(bytes.size()));
    } else {
        PutByte(xytag::LString);
        PutInt32(qint32(bytes.size()));
    }
    Put(bytes.constData(), bytes.size());
}

void TxyWriter::WriteHeader(int number, char type)
{
    // The number is right-aligned to two characters: 7 with 'I' gives " 7I", and -5 gives "-5".
    // Both 100 and -10 need three characters and throw.
    const QString digits = QString::number(number);
    if (digits.size() >= 3)
        throw EItemStreamError(FixedText("illegal call in savetofile"));
    WriteString(digits.rightJustified(2, QLatin1Char(' ')) + QLatin1Char(type));
}

void TxyWriter::WriteBooleanItem(int number, bool value)
{
    WriteHeader(number, xytype::Boolean);
    WriteBoolean(value);
}

void TxyWriter::WriteIntegerItem(int number, qint32 value)
{
    WriteHeader(number, xytype::Integer);
    WriteInteger(value);
}

void TxyWriter::WriteFloatItem(int number, double value)
{
    WriteHeader(number, xytype::Float);
    WriteFloat(value);
}

void TxyWriter::WriteStringItem(int number, const QString &value)
{
    WriteHeader(number, xytype::String);
    WriteString(value);
}

void TxyWriter::WriteFontItem(int number, const TxyFontItem &font)
{
    WriteHeader(number, xytype::Font);
    WriteString(font.name);
    WriteInteger(font.size);
    WriteInteger(font.color);
    WriteBoolean(font.bold);
    WriteBoolean(font.italic);
    WriteBoolean(font.underline);
    WriteBoolean(font.strikeOut);
}

void TxyWriter::WriteSectionStart(const QString &name)
{
    WriteStringItem(XySectionOpener, name);
}

void TxyWriter::WriteSectionEnd()
{
    // ReadHeader treats item number 0 as a section end and skips its Boolean value without leaving
    // it pending.
    WriteBooleanItem(XySectionEnd, false);
}
