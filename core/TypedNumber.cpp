#include "core/TypedNumber.h"

#include <QLocale>
#include <cfloat>
#include <cmath>

std::optional<double> ReadTypedDecimal(const QString &text)
{
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (const QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('+')
            && c != QLatin1Char('-') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> ReadTypedWhole(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (!(t[k].isDigit() && t[k].unicode() < 128))
            return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QChar ProgramDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point[0] : QLatin1Char('.');
}

namespace {

// Shortest digits of value (those of text, which reads back to it) in the form the fields show.
QString shownForm(double value, const QString &shortest)
{
    const double a = std::fabs(value);
    QString t;
    if (a == 0)
        t = QStringLiteral("0");
    else if (a >= 1e-6 && a < 1e15)
        t = QString::number(shortest.toDouble(), 'f', QLocale::FloatingPointShortest);
    else
        t = shortest;
    t.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    return t;
}

} // namespace

QString TypedDecimalText(double value)
{
    return shownForm(value, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString TypedFloatText(float value)
{
    QString digits;
    for (int precision = 1; precision <= 9; ++precision) {
        digits = QString::number(double(value), 'g', precision);
        if (float(digits.toDouble()) == value)
            break;
    }
    return shownForm(double(value), digits);
}

bool FitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

QString NotANumberMessage(const QString &typed)
{
    return QStringLiteral("'%1' není platná číselná hodnota.").arg(typed);
}

QString TypedRangeMessage(const QString &field, const QString &typed, const QString &low, const QString &high,
                          bool whole)
{
    return QStringLiteral("Hodnotu '%1' nelze použít: pole „%2“ přijímá %3 od %4 do %5.")
        .arg(typed, field, whole ? QStringLiteral("celé číslo") : QStringLiteral("číslo"), low, high);
}
