#pragma once
// Shared pieces of the item stream (TxyWriter, TxyReader): the value tags, the font value and the
// stream's exception.
//
// An item is a header (a three-character text: the item number right-aligned in two characters,
// then a type letter) followed by one typed value. A section opens with item 99 (type S, the
// section's name) and ends with item 0 (type B, false).

#include "core/Errors.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace xytag {
constexpr uint8_t Int8 = 2;
constexpr uint8_t Int16 = 3;
constexpr uint8_t Int32 = 4;
constexpr uint8_t Extended = 5;
constexpr uint8_t String = 6;        // 1-byte length, 8-bit characters
constexpr uint8_t False = 8;
constexpr uint8_t True = 9;
constexpr uint8_t LString = 12;      // 4-byte length, 8-bit characters
constexpr uint8_t WString = 18;      // 4-byte count of 16-bit characters
constexpr uint8_t Utf8String = 20;   // 4-byte length, UTF-8 bytes
} // namespace xytag

// Type letters of item headers.
namespace xytype {
constexpr char Boolean = 'B';
constexpr char Integer = 'I';
constexpr char Float = 'D';
constexpr char String = 'S';
constexpr char Font = 'F';
} // namespace xytype

constexpr int XySectionOpener = 99;
constexpr int XySectionEnd = 0;

// The value of an F item: face name, size in points, colour (BBGGRR) and the four style flags.
struct TxyFontItem {
    QString name;
    qint32 size = 0;
    qint32 color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const TxyFontItem &o) const
    {
        return name == o.name && size == o.size && color == o.color && bold == o.bold && italic == o.italic
               && underline == o.underline && strikeOut == o.strikeOut;
    }
};

// Every failure of the item stream; the texts are the stream's own ("Stream read error",
// "Invalid property value", "reading error 1", "reading error 2", "conversion error",
// "illegal call in savetofile", "Stream write error").
class EItemStreamError : public EKxError {
public:
    explicit EItemStreamError(const QString &message) : EKxError(message) {}
};
