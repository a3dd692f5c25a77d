#pragma once
// The files the download writes for a unit whose memory holds analog pages of one or more channels
// (one-minute records from 15 March 2023): a full memory is 2048 pages. Shared by the benchmarks.
#include "core/Routines.h"
#include "datafile/MeasuredDataFile.h"

#include <QByteArray>

namespace BenchFiles {

constexpr int MemoryPages = 512 * 1024 / KxrPageSize;   // 2048

// The file of `pages` analog pages with the given number of analog channels.
inline QByteArray analogFile(int channels, int pages)
{
    KxrHeader h;
    h.serialNumber = 12345678;
    h.unitType = 4;
    h.period[1] = 0x01;   // one minute
    h.unitName = "BENCH";
    h.firmware = 50;
    for (int c = 0; c < channels; ++c) {
        h.channels[size_t(c)].adcType = 1;
        h.channels[size_t(c)].exponent = 1;
        h.channels[size_t(c)].decimals = 1;
    }
    QByteArray file = EncodeKxrHeader(h);
    const int recordSize = 2 * channels;
    const int perPage = (255 - KxrAnalogPageHeaderSize) / recordSize;
    KxrTime t = DateTimeToKxrTime(EncodeDateTime(2023, 3, 15));
    int sample = 0;
    for (int p = 0; p < pages; ++p) {
        QByteArray records;
        for (int r = 0; r < perPage; ++r)
            for (int c = 0; c < channels; ++c)
                AppendKxrSample16(records, int16_t(sample++ % 20000 - 10000));
        file += EncodeKxrAnalogPage(KxrStamp::fromTime(t), records);
        t += 60 * perPage;
    }
    return file;
}

// A full memory with the given number of analog channels.
inline QByteArray fullMemoryFile(int channels)
{
    return analogFile(channels, MemoryPages);
}

} // namespace BenchFiles
