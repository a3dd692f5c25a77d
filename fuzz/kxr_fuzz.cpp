// libFuzzer target: the measured-data file decoder on arbitrary bytes. Besides the sanitizers'
// checks it aborts when a decode breaks the invariants the loader relies on or is not repeatable.
#include "datafile/MeasuredDataFile.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkInvariants(const QByteArray &bytes, const KxrFile &f)
{
    // The decoded values form one flat array, with one value per analog channel for each record.
    check(f.values.size() == f.records.size() * size_t(f.analogChannels.size()));
    size_t records = 0;
    for (const KxrPage &p : f.analogPages) {
        // Analog pages must cover the records in order without gaps: each page starts where the
        // previous one ended, and its offset lies past the header and inside the input.
        check(size_t(p.first) == records && p.count >= 0);
        check(p.offset >= KxrHeaderSize && p.offset < bytes.size());
        records += size_t(p.count);
    }
    check(records == f.records.size());
    size_t events = 0;
    for (const KxrPage &p : f.eventPages) {
        // Event pages follow the same rule, hold at most 28 events each and start on a page
        // boundary.
        check(size_t(p.first) == events && p.count >= 0 && p.count <= 28);
        check(p.offset % KxrPageSize == 0 && p.offset < bytes.size());
        events += size_t(p.count);
    }
    check(events == f.events.size());
    for (double v : f.values)
        check(!std::isnan(v));
    // The header counts as complete exactly when the input is at least one header long.
    check(f.headerComplete() == (bytes.size() >= KxrHeaderSize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData wraps the fuzzer's bytes without copying them; they stay valid for the whole
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const KxrFile f = DecodeMeasuredDataFile(bytes);
    checkInvariants(bytes, f);

    // The texts and rules the loader reads from the header.
    (void)f.header.unitNameText();
    // Channels are numbered from 1 for KxrShownDecimals and indexed from 0 in the header.
    for (int n = 1; n <= KxrChannelCount; ++n) {
        const KxrChannel &c = f.header.channels[size_t(n - 1)];
        (void)c.nameText();
        (void)c.unitText();
        (void)c.onTextString();
        (void)c.offTextString();
        (void)KxrShownDecimals(f.header, n, KxrDecimalsRule::Loader);
        (void)KxrShownDecimals(f.header, n, KxrDecimalsRule::Export);
    }
    (void)KxrChannelColours(f.header);
    (void)f.damageMessage(QStringLiteral("fuzz.kxr"));

    // Same input, same result.
    const KxrFile g = DecodeMeasuredDataFile(bytes);
    // A second decode of the same bytes must agree record by record, value by value and event by
    // event.
    check(g.records.size() == f.records.size() && g.events.size() == f.events.size()
          && g.damage == f.damage && g.hasClosingEvent == f.hasClosingEvent);
    for (size_t i = 0; i < f.records.size(); ++i)
        check(f.records[i].time == g.records[i].time && f.records[i].expected == g.records[i].expected);
    for (size_t i = 0; i < f.values.size(); ++i)
        check(f.values[i] == g.values[i]);
    for (size_t i = 0; i < f.events.size(); ++i)
        check(f.events[i].time == g.events[i].time && f.events[i].mask == g.events[i].mask);
    return 0;
}
