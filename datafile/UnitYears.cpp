/*
 * Checks which years survive both of a unit's two-digit year rules, and uses that check to build
 * clock-setting bytes and the date-range refusal text.
 */
#include "datafile/UnitYears.h"

#include "core/TypedDateTime.h"
#include "core/TypedNumber.h"

#include <QLocale>

int ClockYear(uint8_t bcdYear)
{
    // 0x5A lies between BCD 59 and 60, so 0x59 gives 2059 and 0x60 gives 1960.
    return BcdToByte(bcdYear) + (bcdYear < 0x5A ? 2000 : 1900);
}

int StampYear(int twoDigitYear)
{
    return twoDigitYear < 91 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

bool UnitKeepsYear(int year)
{
    // Refused first because % keeps a negative year's sign.
    if (year < 0)
        return false;
    const int twoDigits = year % 100;
    // Example: 1990 passes the clock rule (0x90 gives 1990) but StampYear(90) gives 2090, so it is
    // refused.
    return ClockYear(ByteToBcd(uint8_t(twoDigits))) == year && StampYear(twoDigits) == year;
}

QDate UnitFirstDate()
{
    return QDate(UnitFirstYear, 1, 1);
}

QDate UnitLastDate()
{
    return QDate(UnitLastYear, 12, 31);
}

bool UnitKeepsDate(const QDate &date)
{
    return date.isValid() && UnitKeepsYear(date.year());
}

std::optional<std::array<uint8_t, 6>> UnitClockBytes(TDateTime moment)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(moment, y, mo, d, h, mi, s, ms);
    // Refusing here keeps the two-digit byte from reading back as another century.
    if (!UnitKeepsYear(y))
        return std::nullopt;
    std::array<uint8_t, 6> bytes{};
    int i = 0;
    for (int v : {s, mi, h, d, mo, y % 100})
        bytes[size_t(i++)] = ByteToBcd(uint8_t(v));
    return bytes;
}

QString UnitDateRefusal(const QString &field, const QString &typed, const QString &dateFormat)
{
    const QLocale locale;
    return TypedRangeMessage(field, typed, DateTimeKindWord(dateFormat), locale.toString(UnitFirstDate(), dateFormat),
                             locale.toString(UnitLastDate(), dateFormat));
}
