#pragma once
// What a modem's dial command may carry after ATDT/ATDP: digits, blanks and the dial modifiers
// (',' pause, 'W' wait for the dial tone, '@' wait for quiet, '!' flash, 'P'/'T' pulse/tone,
// '*', '#', '+'). Anything else (';', another AT command) would reach the modem as a command. A
// number may also be written with '-' between its groups, which is dialled as nothing.

#include <QString>

bool IsDialString(const QString &number);
// The number as it is dialled: without its '-' separators.
QString DialedNumber(const QString &number);

// The refusal of a typed phone number that is no dial string, naming the field; empty when the
// number is one.
QString DialStringRefusal(const QString &typed, const QString &field);
