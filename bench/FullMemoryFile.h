#pragma once
// The files the download writes for a unit whose memory holds analog pages of one or more channels
// (one-minute records from 15 March 2023), optionally followed by the event pages of one on/off
// channel: a full memory is 2048 pages; and the writing of such a file. Shared by the benchmarks.
#include "core/Routines.h"
#include "datafile/MeasuredDataFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <vector>

namespace BenchFiles {

constexpr int MemoryPages = 512 * 1024 / KxrPageSize;   // 2048

// The n-th value stored (channel after channel, record after record): a saw between -10000 and 9999.
inline int16_t sawSample(int n) { return int16_t(n % 20000 - 10000); }

struct FileLayout {
    int channels = 1;                        // analog channels
    int analogPages = MemoryPages;
    // With event pages, one on/off channel after the analog ones ("Zap"/"Vyp"; fewer than 16
    // analog channels), switching every half hour from the first record on, 28 switchings a page.
    int eventPages = 0;
    int16_t (*sample)(int n) = sawSample;
};

inline QByteArray memoryFile(const FileLayout &l)
{
    KxrHeader h;
    h.serialNumber = 12345678;
    h.unitType = 4;
    h.period[1] = 0x01;   // one minute
    h.unitName = "BENCH";
    h.firmware = 50;
    for (int c = 0; c < l.channels; ++c) {
        h.channels[size_t(c)].adcType = 1;
        h.channels[size_t(c)].exponent = 1;
        h.channels[size_t(c)].decimals = 1;
    }
    if (l.eventPages > 0 && l.channels < KxrChannelCount) {
        h.channels[size_t(l.channels)].adcType = 5;
        h.channels[size_t(l.channels)].onText = "Zap";
        h.channels[size_t(l.channels)].offText = "Vyp";
    }
    QByteArray file = EncodeKxrHeader(h);
    const int recordSize = 2 * l.channels;
    const int perPage = (255 - KxrAnalogPageHeaderSize) / recordSize;
    const KxrTime start = DateTimeToKxrTime(EncodeDateTime(2023, 3, 15));
    KxrTime t = start;
    int sample = 0;
    for (int p = 0; p < l.analogPages; ++p) {
        QByteArray records;
        for (int r = 0; r < perPage; ++r)
            for (int c = 0; c < l.channels; ++c)
                AppendKxrSample16(records, l.sample(sample++));
        file += EncodeKxrAnalogPage(KxrStamp::fromTime(t), records);
        t += 60 * perPage;
    }
    KxrTime e = start;
    for (int p = 0; p < l.eventPages; ++p) {
        std::vector<KxrEventData> events;
        for (int i = 0; i < 28; ++i, e += 1800) {
            KxrEventData d;
            d.mask = uint16_t((p * 28 + i) % 2 ? 0xFFFF : 0xFFFE);
            d.time = KxrStamp::fromTime(e);
            events.push_back(d);
        }
        file += EncodeKxrEventPage(events);
    }
    return file;
}

// The file of `pages` analog pages with the given number of analog channels.
inline QByteArray analogFile(int channels, int pages)
{
    FileLayout l;
    l.channels = channels;
    l.analogPages = pages;
    return memoryFile(l);
}

// A full memory with the given number of analog channels.
inline QByteArray fullMemoryFile(int channels)
{
    return analogFile(channels, MemoryPages);
}

// The bytes as a file of that name in the folder; its path.
inline QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace BenchFiles
