#pragma once
// Small text, number and time routines shared by every part of the program.
// They are locale independent (a point is always the decimal separator) and never throw.

#include <QString>
#include <cstdint>

// Day count with the time of day as fraction; day 0 is 30 December 1899.
using TDateTime = double;

// Milliseconds since start, modulo 2^32 (survives a wrap of the tick counter).
// Reads the tick from the current clock (see Clock.h).
uint32_t TicksSince(uint32_t startTick);
// Waits the given milliseconds while processing pending events (at least once, also for 0).
// Between passes it blocks in the event loop until an event or the end of the wait (no spinning)
// and tells the current clock how long is left (Clock::onDelay), so a fake clock ends the wait.
void DelayMs(uint16_t ms);

QString IntToStr2(uint8_t value);
QString FloatToStrWD(int width, int decimals, double value);
QString FloatToStrZeroPad(int width, int decimals, double value);
int32_t StrToIntVal(const QString &text);
TDateTime SafeEncodeDate(int year, int month, int day);
TDateTime SafeEncodeTime(int hour, int minute, int second, int millisecond);
QString ByteToHex2(uint8_t value);
uint8_t Hex2ToByte(const QString &text);
bool IsHex2(const QString &text);
QString FormatDateDMY(uint8_t day, uint8_t month, uint16_t year);
QString FormatTimeHM(uint8_t hour, uint8_t minute);
QString FormatDateTimeDMYHM(TDateTime value);
uint8_t BcdToByte(uint8_t value);
uint8_t ByteToBcd(uint8_t value);
QString TrimStr(const QString &text);
void SingleToBytesLE(uint8_t dest[4], double value);
uint16_t BytesToSingle(const uint8_t src[4], float &value);
QString PadStr(const QString &text, int width, QChar side, QChar fill);
QString UpperShortStr(const QString &text);
bool StrContainsChars(const QString &text, const QString &chars, bool all);
bool IsValidFileName(const QString &text);

// TDateTime helpers (exact at the millisecond).
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
void DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute, int &second, int &msec);
TDateTime DateTimeFromQt(const class QDateTime &dt);
class QDateTime DateTimeToQt(TDateTime value);
