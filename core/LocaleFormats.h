#pragma once
// The platform's date and time forms as every window shows them (Qt notation).
// Without a configured locale (the "C" locale) the program's own Czech conventions apply.
// In a right-to-left language the forms carry left-to-right marks, so that their parts are shown
// in their order on a line laid out from the right (in a field, a grid or a printout).

#include <QString>
#include <functional>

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

// A number as the number routines write it (digits 0-9, '.' as decimal point, '-', blanks, 'E')
// in the digits of the program's language, the digits its dates are shown in: in a language with
// digits of its own (Arabic, Persian) those digits and its decimal separator ("٢١٫٥"); unchanged
// in a language that writes 0-9.
QString KXLanguageNumber(const QString &plain);

// Of the dates and times format can show in the program's language, the text that measures widest
// by width: every month, a morning and an afternoon, each digit as the widest digit of the
// language (a column sized by one sample date would cut another: "۲۰۰۰" is narrower than "۲۴۳۲").
QString WidestDateTimeText(const QString &format, const std::function<int(const QString &)> &width);
