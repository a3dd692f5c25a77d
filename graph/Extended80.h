#pragma once
// The 10-byte extended-precision float of the item stream (x87 format, little-endian): a 64-bit
// mantissa with an explicit integer bit, a 15-bit exponent (bias 16383) and the sign, written
// portably (no long double). A double converts exactly; the way back rounds to nearest even and
// handles zero, denormals, infinities and NaN. Unnormals and pseudo-infinities read as NaN.

#include <array>
#include <cstdint>

using Extended80 = std::array<uint8_t, 10>;

Extended80 DoubleToExtended(double value);
double ExtendedToDouble(const Extended80 &bytes);
double ExtendedToDouble(const uint8_t *bytes);   // 10 bytes
