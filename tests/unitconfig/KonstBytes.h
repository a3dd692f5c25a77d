#pragma once
// Constants records written byte by byte from the file layout, without the program's encoder.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

struct KonstBytes {
    QByteArray b = QByteArray(360, '\0');

    KonstBytes &byte(int offset, uint8_t v)
    {
        b[offset] = char(v);
        return *this;
    }
    KonstBytes &f32(int offset, float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i)
            b[offset + i] = char(u >> (8 * i));
        return *this;
    }
    KonstBytes &f64(int offset, double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            b[offset + i] = char(u >> (8 * i));
        return *this;
    }
    // Length byte, then the Latin-1 characters.
    KonstBytes &text(int offset, const QByteArray &latin1)
    {
        b[offset] = char(latin1.size());
        for (int i = 0; i < latin1.size(); ++i)
            b[offset + 1 + i] = latin1[i];
        return *this;
    }

    // A record: marker, code, type, points, decimals, alarms and the Czech and English texts.
    static KonstBytes module(uint8_t code, const QByteArray &typ, float fixLo, float fixHi, float setLo,
                             float setHi, uint8_t unitCode, uint8_t dp)
    {
        KonstBytes k;
        k.byte(0, 11).byte(1, code).text(2, typ).f32(8, fixLo).f32(12, fixHi).byte(16, unitCode).byte(17, dp);
        k.f32(20, setLo).f32(24, setHi).f32(28, 30).f32(32, -5).f32(36, 1).f32(40, 2);
        k.text(44, "Vstup %d").text(70, "[mA] ").text(77, "Vypnuto").text(94, "Zapnuto");
        k.text(111, "Input %d").text(137, "[mA]").text(144, "Off").text(161, "On");
        k.text(190, "0 ... 20 mA").text(247, "0 ... 20 mA").byte(304, 1);
        return k;
    }
};
