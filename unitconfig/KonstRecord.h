#pragma once
// One record of the input-module constants database (".kdt"): 360 bytes, little-endian numbers,
// length-prefixed Windows-1250 texts in fields sized for their maximum. The raw bytes are kept as
// they are, padding included, so that a record read and written again gives the same bytes; the
// fields are reached through typed accessors at their fixed offsets.
//
// A text's length byte larger than its field is clamped to the field when read. Writing a text
// cuts it to the field and leaves the bytes after it as they were.
//
// Texts that exist in two languages take a language index: 1 Czech, 2 English (anything else is
// taken as Czech).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class KonstRecord {
public:
    static constexpr int Size = 360;
    static constexpr uint8_t Marker = 11;

    // Maximum lengths of the texts.
    static constexpr int TypMax = 3;
    static constexpr int PopisHiMax = 25;
    static constexpr int PopisLoMax = 6;
    static constexpr int PopisStateMax = 16;   // PopisLo1, PopisLo2
    static constexpr int ZarukaMax = 56;
    static constexpr int StitekMax = 18;

    // A zero-filled record.
    KonstRecord() = default;
    // The first Size bytes of bytes (missing bytes are zero).
    static KonstRecord fromBytes(const QByteArray &bytes);
    static KonstRecord fromBytes(const uint8_t *bytes);
    QByteArray toBytes() const;
    const std::array<uint8_t, Size> &raw() const { return mem; }

    uint8_t marker() const { return mem[0]; }
    void setMarker(uint8_t value) { mem[0] = value; }

    uint8_t KodVstupu() const { return mem[1]; }
    void SetKodVstupu(uint8_t code) { mem[1] = code; }
    QString Typ() const;
    void SetTyp(const QString &text);
    float FixLo() const { return floatAt(8); }
    void SetFixLo(float v) { setFloatAt(8, v); }
    float FixHi() const { return floatAt(12); }
    void SetFixHi(float v) { setFloatAt(12, v); }
    uint8_t KodJedn() const { return mem[16]; }
    void SetKodJedn(uint8_t v) { mem[16] = v; }
    uint8_t DP() const { return mem[17]; }
    void SetDP(uint8_t v) { mem[17] = v; }
    float SetLo() const { return floatAt(20); }
    void SetSetLo(float v) { setFloatAt(20, v); }
    float SetHi() const { return floatAt(24); }
    void SetSetHi(float v) { setFloatAt(24, v); }
    float Al1() const { return floatAt(28); }
    void SetAl1(float v) { setFloatAt(28, v); }
    float Al2() const { return floatAt(32); }
    void SetAl2(float v) { setFloatAt(32, v); }
    float Hyst1() const { return floatAt(36); }
    void SetHyst1(float v) { setFloatAt(36, v); }
    float Hyst2() const { return floatAt(40); }
    void SetHyst2(float v) { setFloatAt(40, v); }

    // Channel name template (may hold one %d), unit text, open-state and closed-state texts.
    QString PopisHi(int language) const;
    void SetPopisHi(int language, const QString &text);
    QString PopisLo(int language) const;
    void SetPopisLo(int language, const QString &text);
    QString PopisLo1(int language) const;
    void SetPopisLo1(int language, const QString &text);
    QString PopisLo2(int language) const;
    void SetPopisLo2(int language, const QString &text);

    float CalLo() const { return floatAt(180); }
    void SetCalLo(float v) { setFloatAt(180, v); }
    float CalHi() const { return floatAt(184); }
    void SetCalHi(float v) { setFloatAt(184, v); }
    uint8_t Zdroj() const { return mem[188]; }
    void SetZdroj(uint8_t v) { mem[188] = v; }
    uint8_t Nelin() const { return mem[189]; }
    void SetNelin(uint8_t v) { mem[189] = v; }
    QString Zaruka(int language) const;
    void SetZaruka(int language, const QString &text);
    uint8_t ADC() const { return mem[304]; }
    void SetADC(uint8_t v) { mem[304] = v; }
    QString Stitek(int language) const;
    void SetStitek(int language, const QString &text);
    double Test() const;
    void SetTest(double v);
    bool AutoKalibrace() const { return mem[352] != 0; }
    void SetAutoKalibrace(bool on) { mem[352] = on ? 1 : 0; }

    // Offsets of the texts (exposed for the tests that build records byte by byte).
    static int PopisHiOffset(int language) { return 44 + (lang(language) - 1) * 67; }
    static int PopisLoOffset(int language) { return 70 + (lang(language) - 1) * 67; }
    static int PopisLo1Offset(int language) { return 77 + (lang(language) - 1) * 67; }
    static int PopisLo2Offset(int language) { return 94 + (lang(language) - 1) * 67; }
    static int ZarukaOffset(int language) { return 190 + (lang(language) - 1) * 57; }
    static int StitekOffset(int language) { return 305 + (lang(language) - 1) * 19; }

    bool operator==(const KonstRecord &o) const { return mem == o.mem; }
    bool operator!=(const KonstRecord &o) const { return mem != o.mem; }

private:
    static int lang(int language) { return language == 2 ? 2 : 1; }
    float floatAt(int offset) const;
    void setFloatAt(int offset, float v);
    QString textAt(int offset, int max) const;
    void setTextAt(int offset, int max, const QString &text);

    std::array<uint8_t, Size> mem{};
};

// The module type as the service windows list it: "A0" for every type of more than one character
// that starts with "A" or "a" and whose second character is not "1"; any other type unchanged.
QString ModuleTypeText(const QString &typ);
