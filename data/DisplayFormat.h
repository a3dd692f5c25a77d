#pragma once
// Display formats of the classic notation, shared by the table layer and the grids.

#include <QString>

// Number format made of '0' (digit), '#' (optional decimal digit) and one '.' decimal point
// ("00000000", "0.0#"). False when fmt is no such format. The decimals are written after
// decimalPoint, at most maxDecimals of them.
bool FormatNumberPattern(const QString &fmt, double x, const QString &decimalPoint, int maxDecimals,
                         QString &out);

// Date and time format ("dd.mm.yyyy", "hh:nn:ss", "hh:mm:ss") in Qt notation: m after an hour
// means minutes, else the month; other characters are kept as literals.
QString QtDateTimePattern(const QString &fmt);
