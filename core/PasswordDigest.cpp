/*
 * Computes the SHA-1 words of a password's Windows-1250 bytes and prints them as text. Sha1Words
 * feeds whole 64-byte blocks to processBlock, then pads what is left into one or two final blocks.
 * PasswordDigest encodes, hashes and formats.
 */
#include "core/PasswordDigest.h"
#include "core/Cp1250.h"

#include <QStringList>

namespace {

constexpr std::array<uint32_t, 5> InitialValues = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                                   0xC3D2E1F0u};

inline uint32_t rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Expands the block's 16 big-endian words to 80, runs the four 20-round stages and adds the result
// into h.
void processBlock(std::array<uint32_t, 5> &h, const unsigned char *block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16)
               | (uint32_t(block[4 * i + 2]) << 8) | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t t = rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

} // namespace

std::array<uint32_t, 5> Sha1Words(const QByteArray &bytes)
{
    std::array<uint32_t, 5> h = InitialValues;
    if (bytes.isEmpty())
        return h;   // stored user tables rely on this form of the empty password
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const uint64_t n = uint64_t(bytes.size());
    uint64_t done = 0;
    // Full blocks are taken straight from the input; 130 bytes give two blocks here and a 2-byte
    // rest.
    for (; n - done >= 64; done += 64)
        processBlock(h, data + done);
    unsigned char tail[128] = {};
    const size_t rest = size_t(n - done);
    for (size_t i = 0; i < rest; ++i)
        tail[i] = data[done + i];
    tail[rest] = 0x80;
    // The 0x80 marker and the 8-byte length must fit after the rest: a 55-byte rest fits in 64
    // bytes, while a 56-byte one spills into a second block, 128 bytes in all.
    const size_t tailLen = rest + 1 + 8 <= 64 ? 64 : 128;
    const uint64_t bits = n * 8;
    // The bit count goes big-endian into the tail's last eight bytes.
    for (int i = 0; i < 8; ++i)
        tail[tailLen - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t off = 0; off < tailLen; off += 64)
        processBlock(h, tail + off);
    return h;
}

QString PasswordDigest(const QString &password)
{
    const auto words = Sha1Words(UnicodeToCp1250(password));
    QStringList parts;
    for (uint32_t w : words)
        parts << QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}
