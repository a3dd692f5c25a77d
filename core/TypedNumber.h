#pragma once
// Numbers as the user types them into the program's fields: read exactly as typed or refused,
// and shown with the shortest text that reads back to the stored value.

#include <QString>
#include <optional>

// A decimal number with ',', '.' or the program's decimal separator as its decimal point (at most
// one), an optional sign and exponent, surrounding blanks ignored. Digits are 0-9 or those of the
// program's language. No group separators; infinities and NaN are refused.
std::optional<double> ReadTypedDecimal(const QString &text);
// Whether two texts read as the same number ("90,2960" and "90,296", "05" and "5"), or with asFloat
// as the same 4-byte float ("42634090" and "42634088"); false when either reads as none.
bool SameTypedNumber(const QString &a, const QString &b, bool asFloat = false);
// A whole number: an optional sign and digits ("2,5", "2.0" and "1e3" are not whole), the digits
// and the minus sign as above or as the program's language shows them.
std::optional<qint64> ReadTypedWhole(const QString &text);

// The program's decimal separator (that of the default locale, which follows the language).
QChar ProgramDecimalSeparator();
// The program's digit zero (the default locale's, '0' where it is not a single character); its
// digits follow it in order.
char16_t ProgramZeroDigit();
// The shortest text that reads back to value, with the program's decimal separator; plain digits
// for magnitudes from 1e-6 to 1e15, the graphs' exponent form outside ("1,0E+30", "-2,5E-7").
QString TypedDecimalText(double value);
// Whether value shows in the exponent form (outside 1e-6 to 1e15, zero never).
bool NeedsExponentForm(double value);
// The same text in the exponent form whatever the magnitude, for fields that share one notation
// with a field that needs it ("8,8E+12" beside "1,0E+20"); zero stays "0".
QString TypedDecimalText(double value, bool exponentForm);
// The same for a value kept in a 4-byte float: the shortest text that reads back to that float
// (0.8f shows as "0,8", not as "0,800000012"); a whole float in plain digits has all its digits
// (42634088, not 42634090).
QString TypedFloatText(float value);
QString TypedFloatText(float value, bool exponentForm);
// Whether value rounds to a finite 4-byte float (3,4028235e+38, the largest float as shown, does).
bool FitsFloat(double value);
// Whether a 4-byte float keeps value as it was typed: it fits, and the float's exact value or its
// shortest digits read back to value ("12.3", "42634090" and "42634088" are kept, "99999999999"
// and "16777217" are not).
bool FloatKeepsValue(double value);

// A value read from a 4-byte float as the digits it carries: the shortest decimal that reads back
// to the float (22.3f gives 22.3, not 22.299999237).
double FloatAsTyped(float value);
// The distance between two floats as the digits their difference carries: the shortest decimal d
// with float(FloatAsTyped(from) -/+ d) == to, toward to, within a thousandth of d from the exact
// distance (limit 1000 and release 999.9f give 0.1, not 0.099975586; 12345.5 and 12345.45f, a
// distance the floats keep as 0.0498, give 0.0498). The exact distance when none is found.
double FloatDistanceAsTyped(float from, float to);

// The refusal of a typed value that a field does not take (not a value at all, outside its range,
// not whole in a whole-number field); names the field, what was typed, what the field takes
// ("celé číslo", "číslo", "čas", "datum") and its range, a bound left out when empty:
// "Hodnotu 'typed' nelze použít: pole „field“ přijímá what od low do high."
QString TypedRangeMessage(const QString &field, const QString &typed, const QString &what, const QString &low,
                          const QString &high);
// The refusal of a value that a 4-byte float would not keep as typed; names what it would keep.
QString FloatDigitsMessage(const QString &field, const QString &typed, float kept);

// A number typed into a field, taken or refused: the value, or no value and *refusal set to the
// Czech message naming the field and its range (a bound of 1e300 or beyond is not named). A
// decimal held in a 4-byte float must also fit it and keep its digits (the range is then at most
// that of the float).
std::optional<double> TakeTypedDecimal(const QString &typed, const QString &field, double low, double high,
                                       bool heldInFloat, QString *refusal);
std::optional<qint64> TakeTypedWhole(const QString &typed, const QString &field, qint64 low, qint64 high,
                                     QString *refusal);
