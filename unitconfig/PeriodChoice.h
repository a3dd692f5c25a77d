#pragma once
// The twenty recording periods the recording parameters dialog offers, and how a stored PERIODA
// (fraction of a day) maps to them and back.

#include "core/Routines.h"

#include <QStringList>

namespace PeriodChoice {

constexpr int ItemCount = 20;
// "1 s" ... "24 hod".
QStringList ItemTexts();
// The item shown for a stored period: an exact second, minute or hour value of the list by its
// first non-zero part (seconds, then minutes, then hours), item 19 for one day, else item 0.
int ItemForPeriod(TDateTime period);
// The period of an item: hours, minutes, seconds as a fraction of a day; "24 hod" is 1.0.
TDateTime PeriodOfItem(int item);
// "hh:mm:ss" of a stored period (a day or more as "24:00:00").
QString PeriodText(TDateTime period);
// True when choosing the item changes the stored period (compared as "hh:mm:ss" texts).
bool Differs(TDateTime stored, int item);

} // namespace PeriodChoice
