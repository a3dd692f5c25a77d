#pragma once
// The years a unit gives back. It keeps a year as two digits: its clock reads the year byte 00..59
// as 2000..2059 and 60..99 as 1960..1999, the time stamps of its recorded data read 00..90 as
// 2000..2090 and 91..99 as 1991..1999. A date sent to a unit must come back as sent by both rules,
// so its year lies in 1991..2059.

#include "core/Routines.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The year of the clock's year byte (packed BCD, compared undecoded).
int ClockYear(uint8_t bcdYear);
// The year of a time stamp's two-digit year 0..99.
int StampYear(int twoDigitYear);

constexpr int UnitFirstYear = 1991;
constexpr int UnitLastYear = 2059;

// Whether both rules give the year back as it was sent.
bool UnitKeepsYear(int year);
// 1 January of the first year and 31 December of the last.
QDate UnitFirstDate();
QDate UnitLastDate();
// Whether a date can be sent to a unit (valid, its year kept).
bool UnitKeepsDate(const QDate &date);

// The six BCD bytes s, m, h, d, mo, y % 100 that set a unit's clock to the moment; nothing when the
// unit would not give the moment's year back.
std::optional<std::array<uint8_t, 6>> UnitClockBytes(TDateTime moment);

// The refusal of a date a unit would not give back, in the wording of the fields, the range in the
// field's date form: "Hodnotu 'typed' nelze použít: pole „field“ přijímá datum od 01.01.1991 do
// 31.12.2059."
QString UnitDateRefusal(const QString &field, const QString &typed, const QString &dateFormat);
