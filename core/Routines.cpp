/*
 * Small helpers: a delay that keeps handling events, measured by CurrentClock's millisecond tick;
 * locale-free number, date and time texts; hexadecimal, BCD and decimal-text conversions; and
 * little-endian single-precision bytes. TDateTime here is a double counting days from day 0, 30
 * December 1899, with the time of day as its fraction. EncodeDateTime and DecodeDateTime are the
 * two ends of that format, and the Safe, Format and Qt conversions build on them.
 */
#include "core/Routines.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Milliseconds in a day, the unit of TDateTime's fraction.
constexpr qint64 MsPerDay = 86400000;

// Julian day of day 0 (30 December 1899).
qint64 epochJulianDay()
{
    // Computed once, on first use.
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

bool isHexDigitUpper(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

int hexNibble(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    // Any other character counts as 0.
    return 0;
}

QChar nibbleChar(int n)
{
    return QChar(n < 10 ? '0' + n : 'A' + (n - 10));
}

} // namespace

uint32_t TicksSince(uint32_t startTick)
{
    // Unsigned subtraction stays right across the tick's wrap: a start of 0xFFFFFF00 and a tick of
    // 0x100 give 0x200, 512 ms.
    return CurrentClock().tickMs() - startTick;
}

void DelayMs(uint16_t ms)
{
    const uint32_t start = CurrentClock().tickMs();
    for (;;) {
        // Events are handled before the first check, so even DelayMs(0) gives them one pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        uint32_t elapsed = TicksSince(start);
        if (elapsed >= ms)
            return;
        // The clock is given the remaining wait first. If the tick has reached ms after that, the
        // loop returns on its next pass without blocking.
        CurrentClock().onDelay(ms - elapsed);
        elapsed = TicksSince(start);
        if (elapsed >= ms)
            continue;   // one more pass of the events, then done
        // Without an application object there is no event loop to wait in, so the loop keeps
        // polling.
        if (!QCoreApplication::instance())
            continue;
        // Block until something arrives or the rest of the wait is over.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        // The timer ends the wait only when no other event arrives first; either way the loop
        // checks the time again.
        wake.start(static_cast<int>(ms - elapsed));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString IntToStr2(uint8_t value)
{
    // 7 gives "07"; values of 10 and more are written in full.
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

QString FloatToStrWD(int width, int decimals, double value)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 30)
        decimals = 30;
    // QString::number is locale independent: always a point, no group separators.
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero has no sign ("-0.0" of -0.04 or of a negative zero).
    if (text.startsWith(QLatin1Char('-'))
        && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        text.remove(0, 1);
    // rightJustified pads to width but never cuts a longer text.
    return text.rightJustified(width, QLatin1Char(' '));
}

QString FloatToStrZeroPad(int width, int decimals, double value)
{
    // FloatToStrWD's blanks are trimmed and zeros put on the left: width 6, 2 decimals and 3.14159
    // give "3.14", then "003.14".
    return PadStr(TrimStr(FloatToStrWD(width, decimals, value)), width, QLatin1Char('L'), QLatin1Char('0'));
}

int32_t StrToIntVal(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    // The sign is read before any hex prefix, so "-$1F" gives -31.
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n) {
        const QChar c = text.at(i);
        // Hex prefixes are "$", "x", "X", "0x" and "0X"; a "0" counts as a prefix only when x or X
        // follows, so " 0x10" gives 16 and "010" gives 10.
        if (c == QLatin1Char('$') || c == QLatin1Char('x') || c == QLatin1Char('X')) {
            hex = true;
            ++i;
        } else if (c == QLatin1Char('0') && i + 1 < n
                   && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
            hex = true;
            i += 2;
        }
    }
    uint32_t value = 0;   // unsigned: overflow wraps instead of being undefined
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return static_cast<int32_t>(value);   // early stop: the digits so far, no sign
        // Past 32 bits the value wraps: "4294967297" gives 1.
        value = value * (hex ? 16u : 10u) + digit;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

TDateTime SafeEncodeDate(int year, int month, int day)
{
    if (year >= 1 && year <= 9999 && QDate::isValid(year, month, day))
        return EncodeDateTime(year, month, day);
    // An impossible date or a year outside 1 to 9999 gives 1 January 1980.
    return EncodeDateTime(1980, 1, 1);
}

TDateTime SafeEncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60
        || millisecond < 0 || millisecond >= 1000)
        return 0.0;
    const qint64 ms = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    // 12:00:00.000 is 43 200 000 ms, half of MsPerDay, so 0.5.
    return double(ms) / double(MsPerDay);
}

QString ByteToHex2(uint8_t value)
{
    QString s(2, QLatin1Char('0'));
    // Upper-case digits: 0xAB gives "AB".
    s[0] = nibbleChar(value >> 4);
    s[1] = nibbleChar(value & 0x0F);
    return s;
}

uint8_t Hex2ToByte(const QString &text)
{
    const QString up = UpperShortStr(text.left(2));
    const int hi = up.size() > 0 ? hexNibble(up.at(0)) : 0;
    const int lo = up.size() > 1 ? hexNibble(up.at(1)) : 0;
    // Lower-case digits are upper-cased first. A missing or non-hex character counts as 0, so "7"
    // gives 0x70 = 112 and "g1" gives 1.
    return static_cast<uint8_t>(hi * 16 + lo);
}

bool IsHex2(const QString &text)
{
    // Only upper-case digits pass, so "ab" is refused although Hex2ToByte reads it.
    return text.size() >= 2 && isHexDigitUpper(text.at(0)) && isHexDigitUpper(text.at(1));
}

QString FormatDateDMY(uint8_t day, uint8_t month, uint16_t year)
{
    // A year under 100 takes two digits, so 5 gives "05"; later years are written whole, so 2024
    // gives "2024".
    const QString y = year < 100 ? IntToStr2(static_cast<uint8_t>(year)) : FloatToStrWD(4, 0, year);
    return IntToStr2(day) + QLatin1Char('.') + IntToStr2(month) + QLatin1Char('.') + y;
}

QString FormatTimeHM(uint8_t hour, uint8_t minute)
{
    return IntToStr2(hour) + QLatin1Char(':') + IntToStr2(minute);
}

QString FormatDateTimeDMYHM(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return FormatDateDMY(static_cast<uint8_t>(d), static_cast<uint8_t>(mo), static_cast<uint16_t>(y))
           + QLatin1Char(' ') + FormatTimeHM(static_cast<uint8_t>(h), static_cast<uint8_t>(mi));
}

uint8_t BcdToByte(uint8_t value)
{
    // Each nibble is one decimal digit: 0x59 gives 59. Nibbles above 9 are not checked.
    return static_cast<uint8_t>((value >> 4) * 10 + (value & 0x0F));
}

uint8_t ByteToBcd(uint8_t value)
{
    // Meaningful for 0 to 99: 59 gives 0x59.
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

QString TrimStr(const QString &text)
{
    qsizetype b = 0, e = text.size();
    // Every character up to 0x20, control characters included, counts as blank at either end.
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

void SingleToBytesLE(uint8_t dest[4], double value)
{
    // The value is narrowed to float, and its bytes are written least significant first whatever
    // the host's byte order.
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint16_t BytesToSingle(const uint8_t src[4], float &value)
{
    // These bits are the whole IEEE 754 single exponent (bits 23 to 30). An all-ones exponent,
    // infinity or NaN, comes back as -1.0E10 with result 0xFFFF.
    if ((src[3] & 0x7F) == 0x7F && (src[2] & 0x80) == 0x80) {
        value = -1.0E10f;
        return 0xFFFF;
    }
    const uint32_t bits = uint32_t(src[0]) | (uint32_t(src[1]) << 8) | (uint32_t(src[2]) << 16)
                          | (uint32_t(src[3]) << 24);
    std::memcpy(&value, &bits, 4);
    return 0;
}

QString PadStr(const QString &text, int width, QChar side, QChar fill)
{
    QString s = TrimStr(text);
    if (width > 255)
        width = 255;
    // The text is trimmed first and never cut; width is capped at 255.
    if (width <= 0 || s.size() >= width)
        return s;
    const QString pad(width - s.size(), fill);
    // Side 'L' or 'l' pads on the left, any other side on the right.
    return (side == QLatin1Char('L') || side == QLatin1Char('l')) ? pad + s : s + pad;
}

QString UpperShortStr(const QString &text)
{
    QString s = text;
    // Only ASCII a to z change; other letters stay as they are.
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

bool StrContainsChars(const QString &text, const QString &chars, bool all)
{
    // An empty set of characters counts as found in both modes.
    if (chars.isEmpty())
        return true;
    for (QChar c : chars) {
        const bool found = text.contains(c);
        if (all && !found)
            return false;
        if (!all && found)
            return true;
    }
    // Reached when the loop did not decide: true for all (each was found), false for any (none
    // was).
    return all;
}

bool IsValidFileName(const QString &text)
{
    // Refuses names over 255 characters or holding any of the nine listed characters.
    return text.size() <= 255 && !StrContainsChars(text, QStringLiteral("\"*/:<>?\\|"), false);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    // An invalid date counts as day 0 and keeps the time.
    const double days = date.isValid() ? double(date.toJulianDay() - epochJulianDay()) : 0.0;
    const double time = double(((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(MsPerDay);
    // Before day 0 the time of day still counts forward from midnight of the (negative) day.
    return days >= 0 ? days + time : days - time;
}

void DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute, int &second,
                    int &msec)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)   // beyond year 9999
        value = 0.0;
    // trunc toward zero and the absolute fraction undo EncodeDateTime's sign rule: -1.25 gives day
    // -1 and 6 hours.
    double dayPart = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - dayPart) * double(MsPerDay));
    if (ms >= MsPerDay) {   // rounded up to the next midnight
        ms -= MsPerDay;
        dayPart += 1.0;
    }
    const QDate date = QDate::fromJulianDay(epochJulianDay() + qint64(dayPart));
    year = date.year();
    month = date.month();
    day = date.day();
    // The time is split by successive division: 45 296 789 ms gives 789 ms, 56 s, 34 min and 12 h.
    msec = int(ms % 1000);
    ms /= 1000;
    second = int(ms % 60);
    ms /= 60;
    minute = int(ms % 60);
    hour = int(ms / 60);
}

TDateTime DateTimeFromQt(const QDateTime &dt)
{
    // An invalid QDateTime maps to 0.0, day 0 at midnight.
    if (!dt.isValid())
        return 0.0;
    const QDate d = dt.date();
    const QTime t = dt.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime DateTimeToQt(TDateTime value)
{
    // Units keep wall-clock time without summer time: the value is held as UTC, so that no
    // time zone rule shifts it or finds it missing in the hour the clocks change.
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
