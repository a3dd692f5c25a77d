#include "core/LocaleFormats.h"

#include <QLocale>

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

} // namespace

QString KXShortDateFormat()
{
    if (noLocaleConfigured())
        return QStringLiteral("dd.MM.yyyy");
    // The locale's short form with the full year, as the Windows short dates have it.
    return withFullYear(QLocale().dateFormat(QLocale::ShortFormat));
}

QString KXLongTimeFormat()
{
    if (noLocaleConfigured())
        return QStringLiteral("HH:mm:ss");
    return withoutZone(QLocale().timeFormat(QLocale::LongFormat));
}

QString KXShortTimeFormat()
{
    return noLocaleConfigured() ? QStringLiteral("HH:mm") : withoutZone(QLocale().timeFormat(QLocale::ShortFormat));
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
