#pragma once
// Readable QString values in test failure messages.
#include <QString>
#include <cstdio>
#include <ostream>
#include <string>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The UTF-16 code units of a text in hexadecimal, for failure messages about single characters.
inline std::string CodeUnits(const QString &s)
{
    std::string out;
    char text[8];
    for (const QChar c : s) {
        std::snprintf(text, sizeof text, "%04X ", unsigned(c.unicode()));
        out += text;
    }
    return out;
}
