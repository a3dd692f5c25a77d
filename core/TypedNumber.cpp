#include "core/TypedNumber.h"
#include "core/AppEnv.h"
#include "core/LocaleFormats.h"

#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The typed text with the program locale's own digits, its decimal separator and the minus sign
// U+2212 in their plain forms ('0'..'9', '.', '-'), and the invisible direction marks some locales
// put before a sign dropped. A digit of any other script is left as it is (and refused by the
// readers).
QString plainNumberText(const QString &text)
{
    const char16_t zeroCode = ProgramZeroDigit();
    const QChar point = ProgramDecimalSeparator();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format)
            continue;
        if (c.unicode() >= zeroCode && c.unicode() < zeroCode + 10)
            out += QChar(u'0' + (c.unicode() - zeroCode));
        else if (c == point)
            out += QLatin1Char('.');
        else if (c.unicode() == 0x2212)
            out += QLatin1Char('-');
        else
            out += c;
    }
    return out.trimmed();
}

} // namespace

std::optional<double> ReadTypedDecimal(const QString &text)
{
    QString t = plainNumberText(text);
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

bool SameTypedNumber(const QString &a, const QString &b, bool asFloat)
{
    const std::optional<double> x = ReadTypedDecimal(a);
    const std::optional<double> y = ReadTypedDecimal(b);
    if (!x || !y)
        return false;
    return asFloat ? FitsFloat(*x) && FitsFloat(*y) && float(*x) == float(*y) : *x == *y;
}

std::optional<qint64> ReadTypedWhole(const QString &text)
{
    const QString t = plainNumberText(text);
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

char16_t ProgramZeroDigit()
{
    const QString zero = QLocale().zeroDigit();
    return zero.size() == 1 ? zero.at(0).unicode() : u'0';
}

namespace {

// The exponent form the graphs' labels use, of the digits of shortest ("1e+30", "2.5e-07"): a
// mantissa with at least one decimal, 'E', the exponent's sign and no leading zeros ("1.0E+30",
// "2.5E-7").
QString exponentForm(const QString &shortest)
{
    const qsizetype e = shortest.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return shortest;
    QString mantissa = shortest.left(e);
    if (!mantissa.contains(QLatin1Char('.')))
        mantissa += QStringLiteral(".0");
    QString exponent = shortest.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
        sign = exponent.at(0);
        exponent.remove(0, 1);
    }
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

// Shortest digits of value (those of text, which reads back to it) in the form the fields show,
// or in the exponent form.
QString shownForm(double value, const QString &shortest, bool exponent = false)
{
    const double a = std::fabs(value);
    QString t;
    if (a == 0)
        t = QStringLiteral("0");
    else if (!exponent && !NeedsExponentForm(value))
        t = QString::number(shortest.toDouble(), 'f', QLocale::FloatingPointShortest);
    else
        t = exponentForm(QString::number(shortest.toDouble(), 'e', QLocale::FloatingPointShortest));
    t.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    return KXLanguageNumber(t);
}

} // namespace

bool NeedsExponentForm(double value)
{
    const double a = std::fabs(value);
    return a != 0 && !(a >= 1e-6 && a < 1e15);
}

QString TypedDecimalText(double value)
{
    return shownForm(value, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString TypedDecimalText(double value, bool exponentForm)
{
    return shownForm(value, QString::number(value, 'g', QLocale::FloatingPointShortest), exponentForm);
}

namespace {

// The fewest significant digits that read back to value as a float.
QString shortestFloatDigits(float value)
{
    QString digits;
    for (int precision = 1; precision <= 9; ++precision) {
        digits = QString::number(double(value), 'g', precision);
        if (float(digits.toDouble()) == value)
            break;
    }
    return digits;
}

// The digits a float is shown with: its shortest digits, except that a whole float shown in plain
// digits (below 1e15) has all of its digits, so it reads as the number the float holds (42634088,
// not 42634090).
QString floatDigits(float value)
{
    const double exact = double(value);
    const QString digits = shortestFloatDigits(value);
    if (std::fabs(exact) < 1e15 && exact == std::floor(exact) && digits.toDouble() != exact)
        return QString::number(exact, 'f', 0);
    return digits;
}

} // namespace

QString TypedFloatText(float value)
{
    return shownForm(double(value), floatDigits(value));
}

QString TypedFloatText(float value, bool exponentForm)
{
    return shownForm(double(value), floatDigits(value), exponentForm);
}

bool FitsFloat(double value)
{
    // Every value below the midpoint between the largest float and the next power of two rounds
    // to a finite float (the largest float shows as 3,4028235e+38, a little above it).
    static const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    return std::isfinite(value) && std::fabs(value) < limit;
}

bool FloatKeepsValue(double value)
{
    // Both the float's exact value and its shortest digits are what it keeps: "42634088" and
    // "42634090" are one float, as are "8799999934464" and "8800000000000".
    if (!FitsFloat(value))
        return false;
    const float kept = float(value);
    return double(kept) == value || shortestFloatDigits(kept).toDouble() == value;
}

double FloatAsTyped(float value)
{
    if (!std::isfinite(value))
        return double(value);
    return floatDigits(value).toDouble();
}

double FloatDistanceAsTyped(float from, float to)
{
    const double exact = std::fabs(double(from) - double(to));
    if (!std::isfinite(from) || !std::isfinite(to))
        return exact;
    const double start = FloatAsTyped(from);
    const double away = FloatAsTyped(to) - start;
    const double sign = to < from ? -1.0 : 1.0;
    // The digits of the ends' difference first (1000 - 999.9 gives 0.1), then those of the exact
    // distance (where the floats cannot keep the ends' digits apart).
    for (int precision = 1; precision <= 17; ++precision) {
        for (const double candidate : {away, exact}) {
            const double d = std::fabs(QString::number(candidate, 'g', precision).toDouble());
            if (float(start + sign * d) == to && std::fabs(d - exact) <= 1e-3 * d)
                return d;
        }
    }
    return exact;
}

QString TypedRangeMessage(const QString &field, const QString &typed, const QString &what, const QString &low,
                          const QString &high)
{
    QString takes = what;
    if (!low.isEmpty())
        takes += Res(" od ") + low;
    if (!high.isEmpty())
        takes += Res(" do ") + high;
    return Res("Hodnotu '%1' nelze použít: pole „%2“ přijímá %3.").arg(typed, field, takes);
}

QString FloatDigitsMessage(const QString &field, const QString &typed, float kept)
{
    return Res("Hodnotu '%1' nelze použít: pole „%2“ přijímá číslo jen na 7 platných číslic "
                          "(uložilo by se %3).")
        .arg(typed, field, TypedFloatText(kept));
}

std::optional<double> TakeTypedDecimal(const QString &typed, const QString &field, double low, double high,
                                       bool heldInFloat, QString *refusal)
{
    // A float field bounded only by the float itself takes what rounds to a finite float, and names
    // its limit as it shows it (3,4028235e+38, which it takes back).
    const bool floatTop = heldInFloat && high >= double(FLT_MAX);
    const bool floatBottom = heldInFloat && low <= -double(FLT_MAX);
    const auto bound = [](double x) { return std::fabs(x) >= 1e300 ? QString() : TypedDecimalText(x); };
    const QString lowText = floatBottom ? TypedFloatText(-FLT_MAX) : bound(low);
    const QString highText = floatTop ? TypedFloatText(FLT_MAX) : bound(high);
    const std::optional<double> v = ReadTypedDecimal(typed);
    const bool tooHigh = v && (floatTop ? *v > 0 && !FitsFloat(*v) : *v > high);
    const bool tooLow = v && (floatBottom ? *v < 0 && !FitsFloat(*v) : *v < low);
    if (!v || tooHigh || tooLow) {
        *refusal = TypedRangeMessage(field, typed.trimmed(), Res("číslo"), lowText, highText);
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
        *refusal = TypedRangeMessage(field, typed.trimmed(), Res("celé číslo"), QString::number(low),
                                     QString::number(high));
        return std::nullopt;
    }
    return v;
}
