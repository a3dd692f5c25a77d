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
    // The long form without the time zone.
    const QString f = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : f) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

QString KXShortTimeFormat()
{
    return noLocaleConfigured() ? QStringLiteral("HH:mm") : QLocale().timeFormat(QLocale::ShortFormat);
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
