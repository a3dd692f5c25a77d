/*
 * Renders the two kinds of classic display format. FormatNumberPattern writes a double through a
 * '0'/'#'/'.' pattern and returns false for any other pattern, so the caller can fall back to its
 * own text. QtDateTimePattern rewrites a date-time format into a Qt pattern that the caller passes
 * to toString. The two functions share no state.
 */
#include "data/DisplayFormat.h"

#include <algorithm>
#include <cmath>

bool FormatNumberPattern(const QString &fmt, double x, const QString &decimalPoint, int maxDecimals,
                         QString &out)
{
    // intZeros counts the '0's before the point (the minimum integer digits), decZeros the fixed
    // decimals and decHashes the optional ones. A '#' before the point is accepted and ignored;
    // any other character, or a second '.', rejects the pattern.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool afterPoint = false;
    for (QChar c : fmt) {
        if (c == QLatin1Char('0'))
            ++(afterPoint ? decZeros : intZeros);
        else if (c == QLatin1Char('#'))
            decHashes += afterPoint ? 1 : 0;
        else if (c == QLatin1Char('.') && !afterPoint)
            afterPoint = true;
        else
            return false;
    }
    // maxDecimals caps the digits rendered: "0.00" with a cap of 1 prints 1.26 as "1.3".
    QString s = QString::number(std::fabs(x), 'f', std::min(decZeros + decHashes, maxDecimals));
    if (decHashes > 0) {
        // Trailing zeros are cut back to the fixed decimals, and a point left bare goes too:
        // "0.0#" with 1.5 gives "1.50", then "1.5"; ".##" with 0 gives "0.00", then "0".
        const int minKeep = int(s.indexOf(QLatin1Char('.'))) + 1 + decZeros;
        int keep = int(s.size());
        while (keep > minKeep && s[keep - 1] == QLatin1Char('0'))
            --keep;
        if (s[keep - 1] == QLatin1Char('.'))
            --keep;
        s.truncate(keep);
    }
    const int point = int(s.indexOf(QLatin1Char('.')));
    QString ip = point < 0 ? s : s.left(point);
    const QString fp = point < 0 ? QString() : s.mid(point + 1);
    // A lone leading zero is dropped when the pattern asks for no integer zeros and decimals
    // remain, so ".##" with 0.5 gives ".5".
    if (ip == QLatin1String("0") && intZeros == 0 && !fp.isEmpty())
        ip.clear();
    while (ip.size() < intZeros)
        ip.prepend(QLatin1Char('0'));
    bool nonZero = false;
    for (QChar c : ip + fp)
        nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
    // The sign follows the printed digits, not x: -0.001 through "0.0" prints "0.0", not "-0.0".
    out = (x < 0 && nonZero ? QStringLiteral("-") : QString()) + ip;
    if (!fp.isEmpty())
        out += decimalPoint + fp;
    return true;
}

namespace {
bool isDateToken(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')
           || c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('m');
}
} // namespace

QString QtDateTimePattern(const QString &fmt)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i].toLower();
        int n = 1;
        while (i + n < fmt.size() && fmt[i + n].toLower() == c)
            ++n;
        if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) {
            out += QString(n, c);
            if (c != QLatin1Char('s') && c != QLatin1Char('z'))
                afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += QString(n, QLatin1Char('H'));
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('m')) {
            // m means the month unless it directly follows an hour run, as in "hh:mm"; a d or y
            // run in between resets that, while s and z do not.
            out += QString(n, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else {
            // One quoted run for all literal characters up to the next token: two quoted runs
            // side by side would read as an escaped quote.
            while (i + n < fmt.size() && !isDateToken(fmt[i + n].toLower()))
                ++n;
            QString lit = fmt.mid(i, n);
            // Example: "dd.mm.yyyy" becomes "dd'.'MM'.'yyyy" and "hh:mm:ss" becomes
            // "HH':'mm':'ss".
            if (lit.count(QLatin1Char('\'')) == lit.size()) {
                out += QString(2 * n, QLatin1Char('\''));   // quotes alone: each one escaped
            } else {
                lit.replace(QLatin1Char('\''), QLatin1String("''"));
                out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            }
        }
        i += n;
    }
    return out;
}
