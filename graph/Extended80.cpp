/*
 * Converts between double and the 10-byte x87 format purely by bit manipulation. doubleBits and
 * bitsDouble reinterpret through memcpy, leadingZeros normalises a mantissa, and shiftRightRounded
 * narrows it with round-to-nearest-even. DoubleToExtended widens exactly, moving the 52-bit
 * fraction up 11 bits under the explicit integer bit and normalising denormals. ExtendedToDouble
 * sorts the exponent field into cases, normalises, and rounds to a normal or denormal double,
 * giving infinity on overflow. The mantissa goes in bytes 0 to 7 (low byte first), and the
 * exponent and sign in bytes 8 and 9.
 */
#include "graph/Extended80.h"

#include <cstring>

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr uint64_t IntegerBit = uint64_t(1) << 63;

uint64_t doubleBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double bitsDouble(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int leadingZeros(uint64_t v)   // v != 0
{
    int n = 0;
    // The loop never ends for v == 0, so callers test for zero first.
    while (!(v & IntegerBit)) {
        v <<= 1;
        ++n;
    }
    return n;
}

// v / 2^shift rounded to nearest, ties to even.
uint64_t shiftRightRounded(uint64_t v, int shift)
{
    if (shift <= 0)
        return v;
    if (shift > 64)
        return 0;
    // A shift by exactly 64 is handled apart, because shifting a 64-bit value by 64 is undefined.
    // Example: v = 1011b with shift 2 keeps 10b, and the rest 11b is above the half 10b, giving
    // 11b; v = 1010b has a rest equal to the half and an even kept part, giving 10b.
    const uint64_t kept = shift == 64 ? 0 : v >> shift;
    const uint64_t rest = shift == 64 ? v : v & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        return kept + 1;
    return kept;
}

} // namespace

Extended80 DoubleToExtended(double value)
{
    const uint64_t bits = doubleBits(value);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mantissa = 0;
    int biased = 0;
    if (exponent == 0x7FF) {
        biased = 0x7FFF;
        // A NaN gets the quiet bit 62 and its fraction moved up 11 bits; an infinity is the
        // integer bit alone.
        mantissa = fraction == 0 ? IntegerBit : IntegerBit | (uint64_t(1) << 62) | (fraction << 11);
    } else if (exponent != 0) {
        // Rebiasing only: 1.0, with exponent 1023, becomes 16383.
        biased = exponent - DoubleBias + ExtendedBias;
        mantissa = IntegerBit | (fraction << 11);
    } else if (fraction != 0) {
        // A denormal double: value = fraction * 2^-1074.
        const int lz = leadingZeros(fraction);
        mantissa = fraction << lz;
        // Example: the smallest denormal, fraction 1, gives lz = 63, a mantissa of 2^63 and biased
        // = 15309, which means 1.0 × 2^(15309 − 16383) = 2^-1074.
        biased = -1074 - lz + 63 + ExtendedBias;
    }
    Extended80 out{};
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = uint8_t(mantissa >> (8 * i));
    // A zero leaves biased and the mantissa at 0, so ±0 keeps only its sign.
    const unsigned top = unsigned(biased) | (negative ? 0x8000u : 0u);
    out[8] = uint8_t(top);
    out[9] = uint8_t(top >> 8);
    return out;
}

double ExtendedToDouble(const uint8_t *bytes)
{
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= uint64_t(bytes[i]) << (8 * i);
    const unsigned top = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const uint64_t sign = uint64_t(top >> 15) << 63;
    const int biased = int(top & 0x7FFF);

    if (biased == 0x7FFF) {
        // Only the integer bit with a zero fraction is an infinity; a zero mantissa under 0x7FFF
        // (pseudo-infinity) takes the NaN path.
        if (mantissa == IntegerBit)
            return bitsDouble(sign | (uint64_t(0x7FF) << 52));
        // NaN (quiet, keeping the top of the payload); pseudo-NaN and pseudo-infinity too.
        const uint64_t payload = (mantissa >> 11) & ((uint64_t(1) << 52) - 1);
        return bitsDouble(sign | (uint64_t(0x7FF) << 52) | (uint64_t(1) << 51) | payload);
    }
    if (biased != 0 && !(mantissa & IntegerBit))   // unnormal: invalid operand
        return bitsDouble(sign | (uint64_t(0x7FF) << 52) | (uint64_t(1) << 51));
    if (mantissa == 0)
        return bitsDouble(sign);

    // value = mantissa * 2^e, made normal (top bit set).
    int e = (biased == 0 ? 1 : biased) - ExtendedBias - 63;
    const int lz = leadingZeros(mantissa);
    mantissa <<= lz;
    e -= lz;
    const int unbiased = e + 63;   // value = 1.f * 2^unbiased
    if (unbiased > DoubleBias)
        return bitsDouble(sign | (uint64_t(0x7FF) << 52));
    if (unbiased >= 1 - DoubleBias) {
        // Narrowing 64 bits to 53 can carry to 2^53 (an all-ones mantissa, for example); that is
        // renormalised by halving and raising the exponent.
        uint64_t q = shiftRightRounded(mantissa, 11);   // 2^52 .. 2^53
        int exponent = unbiased + DoubleBias;
        if (q == (uint64_t(1) << 53)) {
            q >>= 1;
            ++exponent;
        }
        // A carry at the largest exponent overflows to infinity.
        if (exponent >= 0x7FF)
            return bitsDouble(sign | (uint64_t(0x7FF) << 52));
        return bitsDouble(sign | (uint64_t(exponent) << 52) | (q & ((uint64_t(1) << 52) - 1)));
    }
    // Denormal result in units of 2^-1074; a carry into bit 52 is the smallest normal number.
    const uint64_t q = shiftRightRounded(mantissa, -(e + 1074));
    return bitsDouble(sign | q);
}

double ExtendedToDouble(const Extended80 &bytes)
{
    return ExtendedToDouble(bytes.data());
}
