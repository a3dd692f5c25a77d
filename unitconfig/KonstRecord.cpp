/*
 * Reads and writes the fields of a constants record directly in its 360 raw bytes. Numbers are
 * assembled and split byte by byte in little-endian order, whatever the host order. Texts go
 * through Windows-1250 behind a leading length byte. The named text accessors only choose the
 * offset and the length limit for textAt and setTextAt. ModuleTypeText shortens a type for
 * listing.
 */
#include "unitconfig/KonstRecord.h"

#include "core/Cp1250.h"

#include <algorithm>
#include <cstring>

// A shorter array leaves the remaining bytes zero, as in the default record; a longer one
// contributes only its first Size bytes.
KonstRecord KonstRecord::fromBytes(const QByteArray &bytes)
{
    KonstRecord r;
    std::memcpy(r.mem.data(), bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), Size)));
    return r;
}

// The pointer must reach Size readable bytes; nothing checks this.
KonstRecord KonstRecord::fromBytes(const uint8_t *bytes)
{
    KonstRecord r;
    std::memcpy(r.mem.data(), bytes, Size);
    return r;
}

QByteArray KonstRecord::toBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(mem.data()), Size);
}

float KonstRecord::floatAt(int offset) const
{
    // The byte at offset is the lowest. For example, bytes 00 00 80 3F at offset 8 give FixLo 1.0.
    uint32_t u = uint32_t(mem[size_t(offset)]) | uint32_t(mem[size_t(offset) + 1]) << 8
                 | uint32_t(mem[size_t(offset) + 2]) << 16 | uint32_t(mem[size_t(offset) + 3]) << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

void KonstRecord::setFloatAt(int offset, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (size_t i = 0; i < 4; ++i)
        mem[size_t(offset) + i] = uint8_t(u >> (8 * i));
}

// The eight bytes 344 to 351, lowest first, are read as a double.
double KonstRecord::Test() const
{
    uint64_t u = 0;
    for (size_t i = 0; i < 8; ++i)
        u |= uint64_t(mem[344 + i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

void KonstRecord::SetTest(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (size_t i = 0; i < 8; ++i)
        mem[344 + i] = uint8_t(u >> (8 * i));
}

QString KonstRecord::textAt(int offset, int max) const
{
    // A stored length above the field is clamped: a length byte of 9 in the type field (max 3)
    // reads only 3 bytes.
    const int length = std::min<int>(mem[size_t(offset)], max);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(mem.data()) + offset + 1, length));
}

void KonstRecord::setTextAt(int offset, int max, const QString &text)
{
    // The cut counts encoded bytes, not characters. A 5-byte type is stored as 3 bytes with length
    // byte 3.
    const QByteArray bytes = UnicodeToCp1250(text).left(max);
    mem[size_t(offset)] = uint8_t(bytes.size());
    std::memcpy(mem.data() + offset + 1, bytes.constData(), size_t(bytes.size()));
}

QString KonstRecord::Typ() const { return textAt(2, TypMax); }
void KonstRecord::SetTyp(const QString &text) { setTextAt(2, TypMax, text); }
QString KonstRecord::PopisHi(int l) const { return textAt(PopisHiOffset(l), PopisHiMax); }
void KonstRecord::SetPopisHi(int l, const QString &t) { setTextAt(PopisHiOffset(l), PopisHiMax, t); }
QString KonstRecord::PopisLo(int l) const { return textAt(PopisLoOffset(l), PopisLoMax); }
void KonstRecord::SetPopisLo(int l, const QString &t) { setTextAt(PopisLoOffset(l), PopisLoMax, t); }
QString KonstRecord::PopisLo1(int l) const { return textAt(PopisLo1Offset(l), PopisStateMax); }
void KonstRecord::SetPopisLo1(int l, const QString &t) { setTextAt(PopisLo1Offset(l), PopisStateMax, t); }
QString KonstRecord::PopisLo2(int l) const { return textAt(PopisLo2Offset(l), PopisStateMax); }
void KonstRecord::SetPopisLo2(int l, const QString &t) { setTextAt(PopisLo2Offset(l), PopisStateMax, t); }
QString KonstRecord::Zaruka(int l) const { return textAt(ZarukaOffset(l), ZarukaMax); }
void KonstRecord::SetZaruka(int l, const QString &t) { setTextAt(ZarukaOffset(l), ZarukaMax, t); }
QString KonstRecord::Stitek(int l) const { return textAt(StitekOffset(l), StitekMax); }
void KonstRecord::SetStitek(int l, const QString &t) { setTextAt(StitekOffset(l), StitekMax, t); }

QString ModuleTypeText(const QString &typ)
{
    // For example, "A3" and "a7x" list as "A0", while "A1", "A" and "B2" stay as they are.
    if (typ.size() > 1 && (typ[0] == QLatin1Char('A') || typ[0] == QLatin1Char('a')) && typ[1] != QLatin1Char('1'))
        return QStringLiteral("A0");
    return typ;
}
