#pragma once
// Windows-1250 (Central European) 8-bit texts of the unit, its files and kx.ini.
// Bytes 0x00-0x7F are ASCII; the five bytes the code page leaves free (0x81, 0x83, 0x88, 0x90,
// 0x98) map to the control characters of the same code, so every byte survives a round trip.

#include <QByteArray>
#include <QString>

QString Cp1250ToUnicode(const QByteArray &bytes);
// Characters without a Windows-1250 byte become '?'.
QByteArray UnicodeToCp1250(const QString &text);
char UnicodeCharToCp1250(QChar ch);   // '?' when unmappable
// The characters of text without a Windows-1250 byte, each once, in their order ("✓" of "✓ Kotel").
QString CharsWithoutCp1250(const QString &text);

// The unit stores the degree sign as 0xDF; the screen (Windows-1250) has it at 0xB0.
// Applied to channel names and units only.
QByteArray UnitDegreeToScreen(QByteArray bytes);   // 0xDF -> 0xB0
QByteArray ScreenDegreeToUnit(QByteArray bytes);   // 0xB0 -> 0xDF
