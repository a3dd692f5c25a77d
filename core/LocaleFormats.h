#pragma once
// The platform's date and time forms as every window shows them (Qt notation).
// Without a configured locale (the "C" locale) the program's own Czech conventions apply.

#include <QString>

// The locale's short date form with a four-digit year ("dd.MM.yyyy" without a locale).
QString KXShortDateFormat();
// The locale's long time form without its time zone ("HH:mm:ss" without a locale). A day period
// the toolkit cannot show is shown as AM/PM.
QString KXLongTimeFormat();
// The locale's short time form, the day period as above ("HH:mm" without a locale).
QString KXShortTimeFormat();
// The named display formats of the classic notation: "ddddd" the short date, "tt" the long time,
// "c" both (any case). Returns false and leaves out untouched for any other format.
bool KXNamedDateTimeFormat(const QString &displayFormat, QString &out);
