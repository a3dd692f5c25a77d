#include "core/TypedNumber.h"

#include <QLocale>
#include <algorithm>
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

namespace {

// The fewest significant digits that read back to value as a float.
QString floatDigits(float value)
{
    QString digits;
    for (int precision = 1; precision <= 9; ++precision) {
        digits = QString::number(double(value), 'g', precision);
        if (float(digits.toDouble()) == value)
            break;
    }
    return digits;
}

} // namespace

QString TypedFloatText(float value)
{
    return shownForm(double(value), floatDigits(value));
}

bool FitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

bool FloatKeepsValue(double value)
{
    return FitsFloat(value) && floatDigits(float(value)).toDouble() == value;
}

QString NotANumberMessage(const QString &typed)
{
    return QStringLiteral("'%1' není platná číselná hodnota.").arg(typed);
}

QString TypedRangeMessage(const QString &field, const QString &typed, const QString &what, const QString &low,
                          const QString &high)
{
    return QStringLiteral("Hodnotu '%1' nelze použít: pole „%2“ přijímá %3 od %4 do %5.")
        .arg(typed, field, what, low, high);
}

QString FloatDigitsMessage(const QString &field, const QString &typed, float kept)
{
    return QStringLiteral("Hodnotu '%1' nelze použít: pole „%2“ uchová číslo jen na 7 platných číslic "
                          "(uložilo by se %3).")
        .arg(typed, field, TypedFloatText(kept));
}

std::optional<double> TakeTypedDecimal(const QString &typed, const QString &field, double low, double high,
                                       bool heldInFloat, QString *refusal)
{
    const std::optional<double> v = ReadTypedDecimal(typed);
    if (!v) {
        *refusal = NotANumberMessage(typed.trimmed());
        return std::nullopt;
    }
    if (heldInFloat) {
        low = std::max(low, -double(FLT_MAX));
        high = std::min(high, double(FLT_MAX));
    }
    if (*v < low || *v > high) {
        // The float's own limits are shown in two digits: the message is read, not typed back.
        const auto limit = [heldInFloat](double x) {
            return heldInFloat && std::fabs(x) == double(FLT_MAX) ? TypedDecimalText(x < 0 ? -3.4e38 : 3.4e38)
                                                                  : TypedDecimalText(x);
        };
        *refusal = TypedRangeMessage(field, typed.trimmed(), QStringLiteral("číslo"), limit(low), limit(high));
        return std::nullopt;
    }
    if (heldInFloat && !FloatKeepsValue(*v)) {
        *refusal = FloatDigitsMessage(field, typed.trimmed(), float(*v));
        return std::nullopt;
    }
    return v;
}

std::optional<qint64> TakeTypedWhole(const QString &typed, const QString &field, qint64 low, qint64 high,
                                     QString *refusal)
{
    const std::optional<qint64> v = ReadTypedWhole(typed);
    if (!v || *v < low || *v > high) {
        *refusal = TypedRangeMessage(field, typed.trimmed(), QStringLiteral("celé číslo"), QString::number(low),
                                     QString::number(high));
        return std::nullopt;
    }
    return v;
}
