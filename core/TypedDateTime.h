#pragma once
// Dates and times as the user types them into the program's fields. A text is read by the parts
// of the field's display form (Qt notation) in their order: numbers with or without leading zeros
// (in 0-9 or the digits of the program's language), the separators of the form or one of
// . / : , - between them ("1.1.2026", "01.01.2026" and "1/1/2026" all read as 1 January 2026 in a
// "dd.MM.yyyy" field), the form's own words ("kl.", "г.", "時") and the language's AM/PM texts
// where the form has them. Nothing else is guessed: a text that does not give every date part and
// nothing more, or holds a sign or any other character, is refused.

#include <QDateTime>
#include <QString>
#include <optional>

// Reads text typed into a field shown in displayFormat. Parts the form does not show come from base
// (the date of a time-only field, the time of a date-only one; midnight without a base). In a form
// with both, the time may be left out (midnight) and so may the seconds or minutes. One or two year
// digits read as 1950..2049. The result has base's time spec (UTC without a base).
std::optional<QDateTime> ReadTypedDateTime(const QString &text, const QString &displayFormat,
                                           const QDateTime &base = QDateTime());

// The form of date and time texts in plain text fields: the short date, a blank, the long time.
QString TypedDateTimeFormat();
// A date and time as those fields show it, in the program's language (which reads back).
QString TypedDateTimeText(const QDateTime &value);
// What a field shown in displayFormat takes, as its refusals name it: "datum", "čas" or "datum a čas".
QString DateTimeKindWord(const QString &displayFormat);
// The refusal of a period whose end comes before its start.
QString PeriodOrderMessage(const QString &start, const QString &end);
