// Parsing speed of 8-record page replies (one 256-byte memory page each), straight from memory
// and through the protocol engine's receive buffer.
#include "comm/ProtocolEngine.h"
#include "comm/ReplyParser.h"

#include <benchmark/benchmark.h>

namespace {

// Builds page replies and times their parsing two ways. encodeRecord lays out a length byte, the
// bytes 0x00 and 0x01, the type and the data, then a checksum that brings the byte sum to zero
// modulo 256 (a sum of 0x1A5 gives 0x5B), and prefixes ':' to the uppercase hex. pageReply joins
// eight type-0x21 records of 32 bytes, 256 data bytes in all, with the first byte of the first
// record replaced. MemorySource hands the text out byte by byte, never reports a line error and
// never waits, and rewind lets the same reply be parsed again each iteration. IdleLink discards
// everything written, so the ProtocolEngine benchmark appends the same page to the engine's
// receive buffer each iteration and parses it from there.
QByteArray encodeRecord(uint8_t type, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append('\0');
    bytes.append('\x01');
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<uint8_t>(c);
    bytes.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
    return ':' + bytes.toHex().toUpper();
}

QByteArray pageReply()
{
    QByteArray out;
    for (int r = 0; r < 8; ++r) {
        QByteArray data(32, '\0');
        for (int i = 0; i < 32; ++i)
            data[i] = static_cast<char>(r * 32 + i);
        if (r == 0)
            data[0] = static_cast<char>(0xA3);
        out += encodeRecord(0x21, data);
    }
    return out;
}

class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArray text) : text(std::move(text)) {}
    void rewind() { pos = 0; }
    bool nextByte(uint8_t &byte) override
    {
        if (pos >= text.size())
            return false;
        byte = static_cast<uint8_t>(text.at(pos++));
        return true;
    }
    bool lineErrorPending() const override { return false; }
    void waitForInput(uint32_t, int) override {}

private:
    QByteArray text;
    qsizetype pos = 0;
};

class IdleLink : public ByteLink {
public:
    void write(const QByteArray &) override {}
    void processEvents(uint32_t) override {}
    void purgePort() override {}
    void flushOutput() override {}
    void setRts(bool) override {}
};

void BM_ReplyParserPage(benchmark::State &state)
{
    MemorySource source(pageReply());
    ReplyParser parser(source);
    ReplyRecords reply{};
    const ReceiveTimeouts timeouts = ReceiveTimeouts::forLink(false);
    for (auto _ : state) {
        source.rewind();
        if (parser.ReceiveReply(reply, timeouts) != ReceiveStatus::Ok) {
            state.SkipWithError("page not parsed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplyParserPage);

void BM_ProtocolEnginePage(benchmark::State &state)
{
    IdleLink link;
    ProtocolEngine engine(&link);
    const QByteArray page = pageReply();
    for (auto _ : state) {
        engine.rx().append(page);
        if (!engine.ReceiveReply(engine.Reply)) {
            state.SkipWithError("page not parsed");
            break;
        }
        benchmark::DoNotOptimize(engine.Reply);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProtocolEnginePage);

} // namespace

BENCHMARK_MAIN();
