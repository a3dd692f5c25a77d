#pragma once
// A small measured-data file: one page of `records` samples of the one analog channel "Voda" of
// the unit 815 "Sklep", recorded on 3 February of the given year.
#include "datafile/MeasuredDataFile.h"

#include <QByteArray>

inline QByteArray SmallDataFile(int year = 2024, int records = 10)
{
    KxrHeader h;
    h.serialNumber = 815;
    h.unitType = 3;
    h.period[1] = 0x01;
    h.unitName = "Sklep";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[0].name = "Voda";
    QByteArray samples;
    for (int r = 0; r < records; ++r)
        AppendKxrSample16(samples, int16_t(100 + r));
    KxrStamp s;
    s.year = uint8_t(year % 100);
    s.month = 2;
    s.day = 3;
    return EncodeKxrHeader(h) + EncodeKxrAnalogPage(s, samples);
}
