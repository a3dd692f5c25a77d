#include "unitconfig/PeriodChoice.h"

#include <cmath>

namespace PeriodChoice {

namespace {

constexpr int Seconds[ItemCount] = {1,    2,    5,     10,    15,    30,    60,    120,   300,   600,
                                    900,  1800, 3600,  7200,  10800, 14400, 21600, 28800, 43200, 86400};

long wholeSeconds(TDateTime period)
{
    if (!std::isfinite(period) || period < 0)
        return 0;
    return std::lround(period * 86400.0);
}

} // namespace

QStringList ItemTexts()
{
    return {QStringLiteral("1 s"),    QStringLiteral("2 s"),    QStringLiteral("5 s"),    QStringLiteral("10 s"),
            QStringLiteral("15 s"),   QStringLiteral("30 s"),   QStringLiteral("1 min"),  QStringLiteral("2 min"),
            QStringLiteral("5 min"),  QStringLiteral("10 min"), QStringLiteral("15 min"), QStringLiteral("30 min"),
            QStringLiteral("1 hod"),  QStringLiteral("2 hod"),  QStringLiteral("3 hod"),  QStringLiteral("4 hod"),
            QStringLiteral("6 hod"),  QStringLiteral("8 hod"),  QStringLiteral("12 hod"), QStringLiteral("24 hod")};
}

int ItemForPeriod(TDateTime period)
{
    const long total = wholeSeconds(period);
    if (total >= 86400)
        return 19;
    const long s = total % 60, m = (total / 60) % 60, h = total / 3600;
    auto find = [](long value, int from, int to, long unit) {
        for (int i = from; i <= to; ++i)
            if (Seconds[i] == value * unit)
                return i;
        return -1;
    };
    int item = find(s, 0, 5, 1);
    if (item < 0)
        item = find(m, 6, 11, 60);
    if (item < 0)
        item = find(h, 12, 19, 3600);
    return item < 0 ? 0 : item;
}

TDateTime PeriodOfItem(int item)
{
    if (item < 0 || item >= ItemCount)
        item = 0;
    return item == 19 ? 1.0 : Seconds[item] / 86400.0;
}

QString PeriodText(TDateTime period)
{
    const long total = wholeSeconds(period);
    if (total >= 86400)
        return QStringLiteral("24:00:00");
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

bool Differs(TDateTime stored, int item)
{
    return PeriodText(stored) != PeriodText(PeriodOfItem(item));
}

} // namespace PeriodChoice
