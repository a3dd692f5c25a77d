#pragma once
// Writes typed values and items (see ItemStream.h) to a device at its position, through a 4096-byte
// buffer. Flush (or the destructor) hands the buffer to the device; a failed device write raises
// "Stream write error" from Flush (the destructor cannot report it).

#include "graph/ItemStream.h"

#include <QByteArray>
#include <QString>

class QIODevice;

class TxyWriter {
public:
    static constexpr int BufferSize = 4096;

    explicit TxyWriter(QIODevice *device);
    ~TxyWriter();
    TxyWriter(const TxyWriter &) = delete;
    TxyWriter &operator=(const TxyWriter &) = delete;

    void Flush();

    // Plain values: the smallest integer tag, 80-bit floats, texts as tag 6 / 12 when every
    // character is 7-bit, else tag 20 (UTF-8), or tag 18 (16-bit characters) for a text with a
    // lone surrogate, which has no UTF-8 form.
    void WriteBoolean(bool value);
    void WriteInteger(qint32 value);
    void WriteFloat(double value);
    void WriteString(const QString &value);

    // Header " 7I", "13S"; a number of three or more characters raises "illegal call in savetofile".
    void WriteHeader(int number, char type);
    void WriteBooleanItem(int number, bool value);
    void WriteIntegerItem(int number, qint32 value);
    void WriteFloatItem(int number, double value);
    void WriteStringItem(int number, const QString &value);
    void WriteFontItem(int number, const TxyFontItem &font);
    void WriteSectionStart(const QString &name);   // item 99, S, the name
    void WriteSectionEnd();                        // item 0, B, false

private:
    void Put(const char *data, qsizetype size);
    void PutByte(uint8_t b) { Put(reinterpret_cast<const char *>(&b), 1); }
    void PutInt32(qint32 v);

    QIODevice *device_;
    QByteArray buffer_;
};
