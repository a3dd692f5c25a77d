#include "core/LocaleFormats.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace {

bool noLocaleConfigured()
{
    return QLocale().language() == QLocale::C;
}

// A two-digit year ("yy") widened to four digits, outside quoted text.
QString withFullYear(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('y')) {
            qsizetype run = 0;
            while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
                ++run;
            out += QString(run == 2 ? 4 : run, QLatin1Char('y'));
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A time form without its time zone ("t" with the brackets or comma around it: "H:mm:ss (t)",
// "h:mm:ss AP, t"), and the day period the toolkit does not know ("B", "上午" in Taiwan) as AM/PM.
QString withoutZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || (c != QLatin1Char('t') && c != QLatin1Char('B'))) {
            out += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == c)
            ++i;
        if (c == QLatin1Char('B')) {
            out += QStringLiteral("AP");
            continue;
        }
        // An opening bracket right before the zone goes with it, and so does its closing one.
        qsizetype back = out.size();
        while (back > 0 && out.at(back - 1) == QLatin1Char(' '))
            --back;
        if (back > 0 && (out.at(back - 1) == QLatin1Char('(') || out.at(back - 1) == QLatin1Char('['))) {
            out.truncate(back - 1);
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char(' '))
                ++i;
            if (i + 1 < format.size() && (format.at(i + 1) == QLatin1Char(')') || format.at(i + 1) == QLatin1Char(']')))
                ++i;
        }
    }
    // What stood between the time and the zone ("AP, t") goes too.
    out = out.trimmed();
    while (out.endsWith(QLatin1Char(',')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}

// In a right-to-left language a form whose parts keep their order: a left-to-right mark before,
// between and after its fields and separators, in place of the right-to-left marks the language
// puts there. Without them a line laid out from the right shows 08:16:00 as 00:16:08, and a
// printed row its time before its date.
QString leftToRight(const QString &format)
{
    if (QLocale().textDirection() != Qt::RightToLeft)
        return format;
    const QChar mark(0x200E);
    QStringList parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            while (end < format.size() && format.at(end) != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, format.size());
        } else if (c.isLetter() && c.unicode() < 128) {
            while (end < format.size() && format.at(end).isLetter() && format.at(end).unicode() < 128)
                ++end;
        } else if (c.category() == QChar::Other_Format) {
            i = end;
            continue;
        }
        parts << format.mid(i, end - i);
        i = end;
    }
    return mark + parts.join(mark) + mark;
}

} // namespace

QString KXShortDateFormat()
{
    if (noLocaleConfigured())
        return QStringLiteral("dd.MM.yyyy");
    // The locale's short form with the full year, as the Windows short dates have it.
    return leftToRight(withFullYear(QLocale().dateFormat(QLocale::ShortFormat)));
}

QString KXLongTimeFormat()
{
    if (noLocaleConfigured())
        return QStringLiteral("HH:mm:ss");
    return leftToRight(withoutZone(QLocale().timeFormat(QLocale::LongFormat)));
}

QString KXShortTimeFormat()
{
    return noLocaleConfigured() ? QStringLiteral("HH:mm")
                                : leftToRight(withoutZone(QLocale().timeFormat(QLocale::ShortFormat)));
}

bool KXNamedDateTimeFormat(const QString &displayFormat, QString &out)
{
    if (displayFormat.compare(QLatin1String("ddddd"), Qt::CaseInsensitive) == 0)
        out = KXShortDateFormat();
    else if (displayFormat.compare(QLatin1String("tt"), Qt::CaseInsensitive) == 0)
        out = KXLongTimeFormat();
    else if (displayFormat.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0)
        out = KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat();
    else
        return false;
    return true;
}

QString KXLanguageNumber(const QString &plain)
{
    const QLocale locale;
    const QString zero = locale.zeroDigit();
    if (zero.size() != 1 || zero.at(0) == QLatin1Char('0'))
        return plain;
    const char16_t zeroCode = zero.at(0).unicode();
    const QString point = locale.decimalPoint();
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += QChar(char16_t(zeroCode + (c.unicode() - u'0')));
        else if (c == QLatin1Char('.'))
            out += point;
        else
            out += c;
    }
    return out;
}

QString WidestDateTimeText(const QString &format, const std::function<int(const QString &)> &width)
{
    const QLocale locale;
    const QString zero = locale.zeroDigit();
    QStringList digits;
    for (int d = 0; d < 10; ++d)
        digits << locale.toString(d);
    QString widestDigit = digits.first();
    for (const QString &d : std::as_const(digits))
        if (width(d) > width(widestDigit))
            widestDigit = d;
    QString widest;
    int most = -1;
    for (int month = 1; month <= 12; ++month) {
        for (int hour : {11, 23}) {
            QString text = locale.toString(QDateTime(QDate(2000, month, 28), QTime(hour, 55, 55), Qt::UTC), format);
            QString wide;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const qsizetype d = digits.indexOf(text.mid(i, zero.size()));
                if (d >= 0) {
                    wide += widestDigit;
                    i += zero.size() - 1;
                } else {
                    wide += text.at(i);
                }
            }
            const int w = width(wide);
            if (w > most) {
                most = w;
                widest = wide;
            }
        }
    }
    return widest;
}
