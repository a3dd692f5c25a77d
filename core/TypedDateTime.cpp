#include "core/TypedDateTime.h"

#include "core/LocaleFormats.h"

#include <QLocale>
#include <vector>

namespace {

enum class Part { Day, Month, MonthName, Year, Hour, Minute, Second, Milli, AmPm, Weekday };

bool isTimePart(Part p)
{
    return p == Part::Hour || p == Part::Minute || p == Part::Second || p == Part::Milli;
}

// The parts of a display form in their order; quoted text and other characters are separators.
std::vector<Part> partsOf(const QString &format);

struct Shown {
    bool date = false;
    bool time = false;
};

Shown shownBy(const std::vector<Part> &parts)
{
    Shown s;
    for (Part p : parts) {
        s.date = s.date || p == Part::Day || p == Part::Month || p == Part::MonthName || p == Part::Year;
        s.time = s.time || isTimePart(p);
    }
    return s;
}

std::vector<Part> partsOf(const QString &format)
{
    std::vector<Part> parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        case 'd': parts.push_back(run <= 2 ? Part::Day : Part::Weekday); break;
        case 'M': parts.push_back(run <= 2 ? Part::Month : Part::MonthName); break;
        case 'y': parts.push_back(Part::Year); break;
        case 'h':
        case 'H': parts.push_back(Part::Hour); break;
        case 'm': parts.push_back(Part::Minute); break;
        case 's': parts.push_back(Part::Second); break;
        case 'z': parts.push_back(Part::Milli); break;
        case 'a':
        case 'A':
            parts.push_back(Part::AmPm);
            if (i + run < format.size() && format.at(i + run).toLower() == QLatin1Char('p'))
                ++run;
            break;
        default: break;
        }
        i += run;
    }
    return parts;
}

struct Token {
    QString text;
    bool number;
};

std::vector<Token> tokensOf(const QString &text)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool digit = c.isDigit() && c.unicode() < 128;
        if (!digit && !c.isLetter()) {
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < text.size()) {
            const QChar n = text.at(i + run);
            if (digit ? !(n.isDigit() && n.unicode() < 128) : !n.isLetter())
                break;
            ++run;
        }
        tokens.push_back({text.mid(i, run), digit});
        i += run;
    }
    return tokens;
}

QString plainWord(QString w)
{
    w.remove(QLatin1Char('.'));
    return w.trimmed().toLower();
}

// The month of a typed name in the program's locale or in English; 0 when none.
int monthOfName(const QString &word)
{
    const QString w = plainWord(word);
    for (const QLocale &l : {QLocale(), QLocale::c()}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                if (plainWord(l.monthName(m, f)) == w || plainWord(l.standaloneMonthName(m, f)) == w)
                    return m;
            }
        }
    }
    return 0;
}

// 1 for the morning, 2 for the afternoon text; 0 when neither.
int amPmOf(const QString &word)
{
    const QString w = plainWord(word);
    for (const QLocale &l : {QLocale(), QLocale::c()}) {
        if (plainWord(l.amText()) == w)
            return 1;
        if (plainWord(l.pmText()) == w)
            return 2;
    }
    return 0;
}

} // namespace

std::optional<QDateTime> ReadTypedDateTime(const QString &text, const QString &displayFormat, const QDateTime &base)
{
    const std::vector<Part> parts = partsOf(displayFormat);
    const std::vector<Token> tokens = tokensOf(text);
    const Shown shown = shownBy(parts);
    const bool hasDate = shown.date, hasTime = shown.time;
    if (!hasDate && !hasTime)
        return std::nullopt;

    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, milli = 0, amPm = 0;
    bool timeRead = false;
    size_t next = 0;
    for (Part p : parts) {
        const bool left = next < tokens.size();
        if (p == Part::Weekday) {
            if (left && !tokens[next].number)
                ++next;
            continue;
        }
        if (p == Part::AmPm) {
            if (left && !tokens[next].number) {
                amPm = amPmOf(tokens[next++].text);
                if (amPm == 0)
                    return std::nullopt;
            }
            continue;
        }
        if (!left) {
            // The time may stop early: all of it in a form with a date, else after the hour.
            if (isTimePart(p) && (timeRead || hasDate))
                continue;
            return std::nullopt;
        }
        const Token &t = tokens[next++];
        if (p == Part::MonthName && !t.number) {
            month = monthOfName(t.text);
            if (month == 0)
                return std::nullopt;
            continue;
        }
        if (!t.number)
            return std::nullopt;
        const qsizetype digits = t.text.size();
        const int v = digits <= 4 ? t.text.toInt() : -1;
        switch (p) {
        case Part::Day: day = digits <= 2 ? v : -1; break;
        case Part::Month:
        case Part::MonthName: month = digits <= 2 ? v : -1; break;
        case Part::Year:
            if (digits <= 2)
                year = v < 50 ? 2000 + v : 1900 + v;
            else
                year = digits == 4 ? v : -1;
            break;
        case Part::Hour: hour = digits <= 2 ? v : -1; break;
        case Part::Minute: minute = digits <= 2 ? v : -1; break;
        case Part::Second: second = digits <= 2 ? v : -1; break;
        case Part::Milli: milli = digits <= 3 ? t.text.leftJustified(3, QLatin1Char('0')).toInt() : -1; break;
        default: break;
        }
        if (isTimePart(p))
            timeRead = true;
    }
    if (next != tokens.size())
        return std::nullopt;
    if (amPm != 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (amPm == 2 ? 12 : 0);
    }

    const QDate date = hasDate ? QDate(year, month, day) : (base.isValid() ? base.date() : QDate(1899, 12, 30));
    const QTime time = hasTime ? QTime(hour, minute, second, milli) : (base.isValid() ? base.time() : QTime(0, 0));
    if (!date.isValid() || !time.isValid() || day < 0 || month < 0 || year < 0)
        return std::nullopt;
    QDateTime result = base.isValid() ? base : QDateTime(date, time, Qt::UTC);
    result.setDate(date);
    result.setTime(time);
    if (!result.isValid() || result.date() != date || result.time() != time)
        return std::nullopt;
    return result;
}

QString TypedDateTimeFormat()
{
    return KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat();
}

QString NotADateTimeMessage(const QString &typed, const QString &displayFormat)
{
    const Shown shown = shownBy(partsOf(displayFormat));
    const QString what = shown.date && shown.time ? QStringLiteral("platné datum a čas")
                         : shown.time             ? QStringLiteral("platný čas")
                                                  : QStringLiteral("platné datum");
    return QStringLiteral("'%1' není %2.").arg(typed, what);
}

QString DateTimeKindWord(const QString &displayFormat)
{
    const Shown shown = shownBy(partsOf(displayFormat));
    return shown.date && shown.time ? QStringLiteral("datum a čas")
           : shown.time             ? QStringLiteral("čas")
                                    : QStringLiteral("datum");
}

QString PeriodOrderMessage(const QString &start, const QString &end)
{
    return QStringLiteral("Konec období (%1) nemůže být dříve než jeho začátek (%2)!").arg(end, start);
}
