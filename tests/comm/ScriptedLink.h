#pragma once
// A link for protocol tests: input arrives at scripted test-clock times, each written frame can
// trigger a scripted answer, and processEvents moves the fake clock to the next arrival (or by the
// time it may block), so every timeout runs in fake time.

#include "comm/ByteLink.h"
#include "comm/ProtocolEngine.h"
#include "tests/support/TestClock.h"

#include <QByteArray>
#include <QList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class ScriptedLink : public ByteLink {
public:
    // One piece of input delivered delayMs after the moment it is scheduled from.
    struct Chunk {
        uint32_t delayMs = 0;
        QByteArray bytes;
        bool lineError = false;
    };
    using Answer = std::vector<Chunk>;

    ScriptedLink(ProtocolEngine &engine, TestClock &clock) : engine(engine), clock(clock)
    {
        engine.setLink(this);
    }

    // Input at an absolute tick.
    void deliverAt(uint32_t tick, const QByteArray &bytes) { events.emplace(tick, Chunk{0, bytes, false}); }
    void lineErrorAt(uint32_t tick) { events.emplace(tick, Chunk{0, {}, true}); }
    // Input relative to now.
    void deliverIn(uint32_t delayMs, const QByteArray &bytes) { deliverAt(clock.tickMs() + delayMs, bytes); }
    // The answer to the next frame written (answers are used in order; none means silence).
    void answerNextFrame(Answer answer) { answers.push_back(std::move(answer)); }
    void answerNextFrame(const QByteArray &bytes, uint32_t delayMs = 5) { answers.push_back({Chunk{delayMs, bytes, false}}); }
    // One character every periodMs from now until the tick `until`.
    void streamNoise(uint32_t periodMs, uint32_t until)
    {
        for (uint32_t t = clock.tickMs() + periodMs; t <= until; t += periodMs)
            deliverAt(t, QByteArray("x"));
    }

    // Called on every processEvents, after the clock moved (e.g. to press Stop).
    std::function<void()> onEvents;

    QList<QByteArray> written;
    int purges = 0;
    int outputFlushes = 0;
    QList<bool> rtsChanges;
    QList<uint32_t> writeTicks;

    void write(const QByteArray &bytes) override
    {
        written.append(bytes);
        writeTicks.append(clock.tickMs());
        if (!answers.empty()) {
            const uint32_t now = clock.tickMs();
            for (const Chunk &c : answers.front())
                events.emplace(now + c.delayMs, c);
            answers.pop_front();
        }
    }

    void processEvents(uint32_t maxWaitMs) override
    {
        const uint32_t now = clock.tickMs();
        uint32_t step = maxWaitMs;
        if (!events.empty()) {
            const uint32_t due = events.begin()->first;
            const uint32_t untilDue = static_cast<int32_t>(due - now) > 0 ? due - now : 0;
            if (untilDue < step)
                step = untilDue;
        }
        clock.advance(step);
        const uint32_t t = clock.tickMs();
        while (!events.empty() && static_cast<int32_t>(events.begin()->first - t) <= 0) {
            const Chunk c = events.begin()->second;
            events.erase(events.begin());
            if (c.lineError) {
                engine.rx().setLineError(1);
            } else {
                engine.rx().append(c.bytes);
                delivered += c.bytes.size();
            }
        }
        if (onEvents)
            onEvents();
    }

    // With gatherInput, input ends a wait only once the bytes asked for have come (as a serial
    // port whose terminal reports input from that many characters on); each wait is recorded.
    bool gatherInput = false;
    struct InputWait {
        int bytes;         // asked for
        qsizetype taken;   // characters the engine had taken from the buffer before the wait
    };
    QList<InputWait> inputWaits;
    void waitForBytes(int bytes, uint32_t maxWaitMs) override
    {
        if (!gatherInput) {
            processEvents(maxWaitMs);
            return;
        }
        const ReceiveBuffer &rx = engine.rx();
        inputWaits.append({bytes, delivered - (rx.RxBuffer().size() - rx.RxReadIndex())});
        const uint32_t start = clock.tickMs();
        for (;;) {
            const uint32_t elapsed = clock.tickMs() - start;
            processEvents(elapsed >= maxWaitMs ? 0 : maxWaitMs - elapsed);
            if (rx.RxBuffer().size() - rx.RxReadIndex() >= bytes || clock.tickMs() - start >= maxWaitMs)
                return;
        }
    }

    void purgePort() override { ++purges; }
    void flushOutput() override { ++outputFlushes; }
    void setRts(bool on) override { rtsChanges.append(on); }

    bool pendingInput() const { return !events.empty(); }

private:
    ProtocolEngine &engine;
    TestClock &clock;
    std::multimap<uint32_t, Chunk> events;
    std::deque<Answer> answers;
    qsizetype delivered = 0;   // characters appended to the receive buffer so far
};

// Test encoding of one record as the unit sends it: ":" and upper-case pairs, checksum last.
inline QByteArray EncodeRecord(uint8_t type, const QByteArray &data, uint8_t addressHigh = 0,
                               uint8_t addressLow = 1, int checksumDelta = 0)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size() & 0xFF));
    bytes.append(static_cast<char>(addressHigh));
    bytes.append(static_cast<char>(addressLow));
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<uint8_t>(c);
    bytes.append(static_cast<char>((0x100 - (sum & 0xFF) + checksumDelta) & 0xFF));
    return ':' + bytes.toHex().toUpper();
}

// An 8-record page reply of the given type: 256 bytes, the first one the page mark.
inline QByteArray EncodePage(uint8_t type, uint8_t mark, uint8_t seed = 0)
{
    QByteArray out;
    for (int r = 0; r < 8; ++r) {
        QByteArray data(32, '\0');
        for (int i = 0; i < 32; ++i)
            data[i] = static_cast<char>(static_cast<uint8_t>(seed + r * 32 + i));
        if (r == 0)
            data[0] = static_cast<char>(mark);
        out += EncodeRecord(type, data);
    }
    return out;
}
