#pragma once
// Reads typed values and items (see ItemStream.h) from a device at its position. A random-access
// device is read through a 4096-byte buffer; Release (or the destructor) moves the device back to
// just after the last byte consumed, so data that follow the items can be read next. A sequential
// device is read byte-exact.
//
// Every read is checked against the bytes left: reading past the end, or a length longer than the
// data, raises "Stream read error" before anything is allocated.
//
// Items: ReadHeader gives the number (0 ends a section; its value is skipped at once) and leaves
// the value pending; exactly one typed read or SkipItem consumes it ("reading error 1" for a header
// while a value is pending, "reading error 2" for a value without a header). The typed reads
// convert between the type letters (B, I, D, S); anything they cannot convert raises
// "conversion error".

#include "graph/ItemStream.h"

#include <QByteArray>
#include <QString>

class QIODevice;

class TxyReader {
public:
    static constexpr int BufferSize = 4096;

    explicit TxyReader(QIODevice *device);
    ~TxyReader();
    TxyReader(const TxyReader &) = delete;
    TxyReader &operator=(const TxyReader &) = delete;

    void Release();

    // Plain values. Integer: tags 2, 3, 4. Float: tag 5 or an integer tag. Boolean: tag 9 is true,
    // any other tag byte false. Text: tags 6 and 12 (Windows-1250), 20 (UTF-8, a leading
    // byte-order mark kept), 18 (UTF-16).
    // Other tags raise "Invalid property value".
    qint32 ReadInteger();
    double ReadFloat();
    bool ReadBoolean();
    QString ReadString();

    // Items.
    int ReadHeader();
    char ItemType() const { return type_; }
    bool ValuePending() const { return pending_; }
    qint32 ReadIntegerItem();
    double ReadFloatItem();
    bool ReadBooleanItem();
    QString ReadStringItem();
    void ReadFontItem(TxyFontItem &font);
    // Consumes the pending value by its type letter (F: the whole font); other letters consume nothing.
    void SkipItem();

private:
    char BeginValue();
    void SkipValueOf(char type);
    void ReadFontValue(TxyFontItem &font);
    uint8_t ReadTag();
    void ReadBytes(char *out, qint64 size);
    QByteArray ReadBlock(qint64 size);
    qint32 ReadInt32Raw();
    qint64 BytesLeft() const;

    QIODevice *device_;
    bool sequential_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool pending_ = false;
    char type_ = 0;
};

// The text conversions of the typed reads (exposed for tests). Integers: optional leading blanks,
// an optional sign, decimal digits, within 32 bits. Numbers: a finite decimal number, '.' or ','
// as the separator, surrounding blanks allowed.
bool XyTextToInteger(const QString &text, qint32 &value);
bool XyTextToFloat(const QString &text, double &value);
QString XyFloatToText(double value);   // shortest text that reads back the same double
