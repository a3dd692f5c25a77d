// The fake central unit, driven by hand-built frames over TCP, a pseudo-terminal and the fake modem.
#include "datafile/MeasuredDataFile.h"
#include "tests/support/FakeModem.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/TestClock.h"

#include <QSerialPort>
#include <QTcpSocket>
#include <cstdlib>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

namespace {

// Runs the event loop until cond holds or timeoutMs pass.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 2000)
{
    // Returns whether cond held before timeoutMs passed on TestClock's time.
    return TestClock::instance().runUntil(cond, timeoutMs);
}

// Lets the event loop run for ms.
void settle(int ms)
{
    // A condition that never holds makes the wait last the full ms.
    waitUntil([] { return false; }, ms);
}

// Characters of one reply record with n data bytes.
constexpr int rec(int n)
{
    // One ':' plus two hex characters for each of length, two address bytes, type and checksum
    // gives 11, plus 2 per data byte; rec(8) = 27, the length of the probe reply checked below.
    return 11 + 2 * n;
}

// Number of reply records in text made of ':'-frames.
int recordCount(const QByteArray &text)
{
    // Works because records are hex text with no ':' except the one opening each record.
    return int(text.count(':'));
}

// A program-side TCP connection to the fake unit.
class TcpLine {
public:
    explicit TcpLine(quint16 port)
    {
        // received gathers every readyRead; connected records whether the connection came up
        // within the default 2000 ms.
        sock.connectToHost(QStringLiteral("127.0.0.1"), port);
        QObject::connect(&sock, &QTcpSocket::readyRead, [this] { received += sock.readAll(); });
        connected = waitUntil([this] { return sock.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray &bytes) { sock.write(bytes); }
    // Sends a request and waits for `chars` characters of reply (or timeoutMs of nothing more).
    QByteArray exchange(const QByteArray &request, int chars, int timeoutMs = 2000)
    {
        // Cleared first, so the result holds only what arrived after this request; on timeout it
        // may be short or empty.
        received.clear();
        send(request);
        waitUntil([&] { return received.size() >= chars; }, timeoutMs);
        return received;
    }
    QTcpSocket sock;
    QByteArray received;
    bool connected = false;
};

class FakeUnitTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is stopped and set so that clock replies are fixed bytes.
        unit.setClockRunning(false);
        unit.setClock(QDateTime(QDate(2007, 3, 5), QTime(9, 15, 30)));
        // Port 0 lets the server pick a free port, which server.port() then reports.
        ASSERT_TRUE(server.listen(0)) << server.errorString().toStdString();
        line = std::make_unique<TcpLine>(server.port());
        ASSERT_TRUE(line->connected);
    }
    // Reply to a request with address 0/1.
    QByteArray ask(uint8_t type, const QByteArray &data, int chars, int timeoutMs = 2000)
    {
        // Requests go to address high 0, low 1.
        return line->exchange(FakeUnit::frame(0, 1, type, data), chars, timeoutMs);
    }

    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    std::unique_ptr<TcpLine> line;
};

// Each int is truncated to a char, so values such as 0xF4 fit in the array.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

TEST(FakeUnitCodec, FrameHasUpperCaseHexAndTwosComplementChecksum)
{
    // Checksum example: 02+00+01+09+00+00 = 0x0C, and 0x100 - 0x0C = 0xF4.
    EXPECT_EQ(FakeUnit::frame(0, 1, 0x09, bytes({0, 0})), QByteArray(":020001090000F4"));
    // 04+01+1F+0A+01+00+16+AB = 0xF0, so the checksum is 0x100 - 0xF0 = 0x10.
    EXPECT_EQ(FakeUnit::frame(1, 31, 0x0A, bytes({1, 0x00, 0x16, 0xAB})), QByteArray(":04011F0A010016AB10"));
}

TEST_F(FakeUnitTcp, RepliesByteExact)
{
    // Presence probe: serial 12345678, name "KX4     ".
    EXPECT_EQ(ask(0x09, bytes({0, 0}), rec(8)), QByteArray(":08000109123456784B583420E3"));
    // Clock of 5.3.2007 9:15:30 as BCD s, m, h, d, mo, y.
    EXPECT_EQ(ask(0x11, bytes({0}), rec(6)), QByteArray(":060001113015090503078B"));
    // Restart: acknowledgement type 0x10.
    EXPECT_EQ(ask(0x06, bytes({0}), rec(1)), QByteArray(":0100011000EE"));
    // Firmware version in the acknowledgement of 0x20.
    EXPECT_EQ(ask(0x20, bytes({0}), rec(1)), QByteArray(":0100011032BC"));
    // Of the four requests only 0x06 counts as a restart.
    EXPECT_EQ(unit.restartCount(), 1);
}

TEST_F(FakeUnitTcp, ConfigurationWriteAndReadBack)
{
    // Write 3 bytes at 0x0016 (RS485 address, CTS, module speed), read 8 bytes from 0x0016.
    EXPECT_EQ(ask(0x0A, bytes({3, 0x00, 0x16, 7, 1, 5}), rec(1)), FakeUnit::frame(0, 1, 0x10, bytes({0})));
    EXPECT_EQ(unit.config().Rs485Address(), 7);
    // Reading 8 bytes from 0x0016 returns the three values written, followed by zeros.
    EXPECT_EQ(ask(0x09, bytes({0x00, 0x16}), rec(8)),
              FakeUnit::frame(0, 1, 0x09, bytes({7, 1, 5, 0, 0, 0, 0, 0})));
    // A write whose count does not fit the frame is not answered.
    EXPECT_TRUE(ask(0x0A, bytes({4, 0x00, 0x16, 7}), 1, 200).isEmpty());
    EXPECT_EQ(unit.journal().last().problem, QStringLiteral("0x0A length does not fit"));
}

TEST_F(FakeUnitTcp, ChannelTablesModulesAndLiveValues)
{
    FakeChannel t;
    t.name = QStringLiteral("Teplota");
    t.unit = QStringLiteral("°C");
    t.decimals = 2;
    t.exponent = 3;
    unit.setChannel(1, t);
    FakeChannel c;
    c.adcType = 6;
    c.moduleType = 6;
    c.moduleInfo = 9;
    unit.setChannel(2, c);
    FakeChannel d;
    d.adcType = 5;
    d.moduleType = 5;
    d.offText = QStringLiteral("Rozepnuto");
    d.onText = QStringLiteral("Sepnuto");
    unit.setChannel(3, d);
    unit.setChannelValue(1, 21.5);
    unit.setChannelValue(2, 500);

    // The 0x22 reply lists each channel's adcType over 16 bytes: 1 for the default channel 1, then
    // 6 and 5, then zeros.
    const QByteArray types = bytes({1, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ask(0x22, bytes({0}), rec(16)), FakeUnit::frame(0, 1, 0x22, types));
    // mid(9, 2) is the first data byte, after ':' and the four header bytes.
    EXPECT_EQ(ask(0x1B, bytes({0}), rec(16)).mid(9, 2), QByteArray("03"));
    EXPECT_EQ(ask(0x29, bytes({0}), rec(16)).mid(9, 2), QByteArray("02"));
    // Module memory of channel 2 (index 1): info byte 9, type 6 at byte 2.
    EXPECT_EQ(ask(0x30, bytes({1, 0}), rec(8)), FakeUnit::frame(0, 1, 0x30, bytes({9, 0, 6, 0, 0, 0, 0, 0})));
    // Channel name and unit in configuration memory, degree sign as 0xDF.
    EXPECT_EQ(unit.config().bytes(UnitConfigMemory::ChannelBlock(1) + 32, 2), bytes({0xDF, 'C'}));
    // State texts: 0x35 closed, 0x34 open.
    EXPECT_EQ(ask(0x35, bytes({2}), rec(16)), FakeUnit::frame(0, 1, 0x35, QByteArray("Sepnuto         ")));
    EXPECT_EQ(ask(0x34, bytes({2}), rec(16)), FakeUnit::frame(0, 1, 0x34, QByteArray("Rozepnuto       ")));

    // Live values: 2 records; channel 1 a float LSB first, channel 2 a counter MSB first.
    const QByteArray v = ask(0x19, bytes({0}), 2 * rec(32));
    ASSERT_EQ(recordCount(v), 2);
    float f = 21.5f;
    uint8_t le[4];
    // The float's bytes are taken in the host's memory order.
    std::memcpy(le, &f, 4);
    // Channel 2's value 500 appears as 0x01 0xF4 in bytes 6 and 7; the remaining 24 bytes are
    // zero.
    const QByteArray first = FakeUnit::frame(0, 1, 0x19, bytes({le[0], le[1], le[2], le[3], 0, 0, 0x01, 0xF4}) + QByteArray(24, '\0'));
    EXPECT_EQ(v.left(rec(32)), first);
    EXPECT_EQ(v.mid(rec(32)), FakeUnit::frame(0, 1, 0x19, QByteArray(32, '\0')));

    // Status byte: error code, on/off state, alarms; alarm states of 0x32 / 0x33.
    unit.setErrorCode(1, 3);
    unit.setBinaryState(3, true);
    unit.setAlarmState(1, true, false);
    unit.setAlarmState(2, false, true);
    const QByteArray st = ask(0x38, bytes({0}), rec(16));
    // Characters 9 to 14 are the first three data bytes.
    EXPECT_EQ(st.mid(9, 6), QByteArray("132008"));   // 0x13, 0x20, 0x08
    EXPECT_EQ(ask(0x33, bytes({0}), rec(16)).mid(9, 4), QByteArray("0001"));

    // Module commands: clear counter, filter on.
    EXPECT_EQ(ask(0x31, bytes({1, 1, 0, 0x35}), rec(1)), FakeUnit::frame(0, 1, 0x10, bytes({0})));
    EXPECT_EQ(unit.channelValue(2), 0.0);
    ask(0x31, bytes({1, 1, 0, 0x55}), rec(1));
    EXPECT_TRUE(unit.counterFilter(2));
    EXPECT_EQ(uint8_t(unit.moduleMemory(2).at(0)), 9);   // commands do not overwrite the memory
}

TEST_F(FakeUnitTcp, ClockSetPeriodSelfTestAndFill)
{
    // Data bytes 00 30 12 31 12 31 read as BCD seconds, minutes, hours, day, month, year, giving
    // 12:30:00 on 31.12.2031 UTC.
    EXPECT_EQ(ask(0x12, bytes({0x00, 0x30, 0x12, 0x31, 0x12, 0x31}), rec(1)), FakeUnit::frame(0, 1, 0x10, bytes({0})));
    EXPECT_EQ(unit.clock(), QDateTime(QDate(2031, 12, 31), QTime(12, 30, 0), Qt::UTC));
    // Day 32 and month 13 are refused with no reply.
    EXPECT_TRUE(ask(0x12, bytes({0x00, 0x30, 0x12, 0x32, 0x13, 0x31}), 1, 200).isEmpty());   // 32.13.
    unit.config().SetPeriodCode(19);
    EXPECT_EQ(ask(0x07, bytes({0}), rec(3)), FakeUnit::frame(0, 1, 0x07, bytes({0, 0, 0x24})));
    unit.setSelfTest(12, 50, 36);
    // The self-test values 12, 50 and 36 come back as the bytes 0x12, 0x50 and 0x36.
    EXPECT_EQ(ask(0x0D, bytes({0}), rec(3)), FakeUnit::frame(0, 1, 0x0D, bytes({0x12, 0x50, 0x36})));
    unit.setMemoryFill(57, 12);
    // The fill values come back as plain bytes 57 and 12, not in BCD.
    EXPECT_EQ(ask(0x2F, bytes({0}), rec(1)), FakeUnit::frame(0, 1, 0x2F, bytes({57, 12})));
}

TEST_F(FakeUnitTcp, Rs485AddressingAndInvalidFramesAreJournaledButNotAnswered)
{
    unit.config().SetRs485Address(5);
    // With the address set to 5, a frame to 1/4 is ignored and 1/5 is answered with its own
    // address echoed.
    EXPECT_TRUE(line->exchange(FakeUnit::frame(1, 4, 0x09, bytes({0, 0})), 1, 200).isEmpty());
    EXPECT_EQ(line->exchange(FakeUnit::frame(1, 5, 0x09, bytes({0, 0})), rec(8)).left(7), QByteArray(":080105"));
    // Address-high 0: any address-low is answered.
    EXPECT_EQ(line->exchange(FakeUnit::frame(0, 0, 0x09, bytes({0, 0})), rec(8)).left(7), QByteArray(":080000"));

    struct Case { QByteArray text; const char *problem; };
    // The three invalid frames are a checksum off by one, lower-case hex, and a length byte 0x10.
    const Case cases[] = {
        {":020001090000F5", "checksum"},
        {":020001090000f4", "not an upper-case hex digit"},
        {":100001", "length above 15"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(line->exchange(c.text, 1, 200).isEmpty()) << c.text.constData();
        EXPECT_FALSE(unit.journal().last().valid);
        EXPECT_EQ(unit.journal().last().problem, QLatin1String(c.problem)) << c.text.constData();
    }
    // A blank prefix and an interrupted frame: the frame after the ':' is still served.
    EXPECT_EQ(line->exchange(" :0200:020001090000F4", rec(8)).left(7), QByteArray(":080001"));
    // The interrupted frame is second to last because the served frame was journaled after it.
    EXPECT_EQ(unit.journal().at(unit.journal().size() - 2).problem, QStringLiteral("interrupted by ':'"));
}

TEST_F(FakeUnitTcp, JournalRecordsFramesRepliesAndTicks)
{
    unit.clearJournal();
    ask(0x09, bytes({0x00, 0x40}), rec(8));
    ask(0x22, bytes({0}), rec(16));
    ASSERT_EQ(unit.journal().size(), 2);
    const FakeUnitFrame &f = unit.journal().first();
    EXPECT_TRUE(f.valid);
    // The stored text keeps the checksum: 02+00+01+09+00+40 = 0x4C, so 0x100 - 0x4C = 0xB4.
    EXPECT_EQ(f.text, QByteArray(":020001090040B4"));
    EXPECT_EQ(f.length, 2);
    EXPECT_EQ(f.addressLow, 1);
    EXPECT_EQ(f.type, 0x09);
    EXPECT_EQ(f.data, bytes({0x00, 0x40}));
    EXPECT_EQ(f.reply.left(9), QByteArray(":08000109"));
    // Journal ticks do not decrease from one frame to the next.
    EXPECT_LE(f.tickMs, unit.journal().last().tickMs);
    // frameCount with a type counts that type only; without one it counts every journaled frame.
    EXPECT_EQ(unit.frameCount(0x22), 1);
    EXPECT_EQ(unit.frameCount(), 2);
}

TEST_F(FakeUnitTcp, FaultRulesChangeTheReplies)
{
    const QByteArray probe = FakeUnit::frame(0, 1, 0x09, bytes({0, 0}));
    const QByteArray good = ":08000109123456784B583420E3";
    struct Case {
        FakeFaultRule rule;
        QByteArray expected;
    };
    FakeFaultRule badSum{FakeFault::BadChecksum};
    FakeFaultRule lower{FakeFault::LowerCaseHex};
    FakeFaultRule wrong{FakeFault::WrongType};
    wrong.wrongType = 0x10;
    FakeFaultRule noise{FakeFault::LeadingNoise};
    noise.noise = " xx";
    // Bad checksum turns E3 into E4, lower case changes only the letters, a wrong type gets a
    // freshly built frame with the same data, and noise is prepended to the good reply.
    const Case cases[] = {
        {badSum, ":08000109123456784B583420E4"},
        {lower, ":08000109123456784b583420e3"},
        {wrong, FakeUnit::frame(0, 1, 0x10, bytes({0x12, 0x34, 0x56, 0x78, 0x4B, 0x58, 0x34, 0x20}))},
        {noise, " xx" + good},
    };
    for (const Case &c : cases) {
        unit.clearFaults();
        unit.addFault(c.rule);
        EXPECT_EQ(line->exchange(probe, c.expected.size()), c.expected);
        EXPECT_EQ(line->exchange(probe, good.size()), good) << "a rule with times 1 applies once";
    }

    // Drop the 2nd reply to 0x09 only.
    unit.clearFaults();
    // With these values the first reply passes, the second is dropped and the third passes again,
    // as the three exchanges check.
    unit.addFault({FakeFault::Drop, 0x09, 1, 1});
    EXPECT_EQ(line->exchange(probe, good.size()), good);
    EXPECT_TRUE(line->exchange(probe, 1, 200).isEmpty());
    EXPECT_EQ(unit.journal().last().faults, QStringLiteral("drop"));
    EXPECT_EQ(line->exchange(probe, good.size()), good);

    // Truncate: a two-record reply with its first record only.
    unit.clearFaults();
    unit.addFault({FakeFault::Truncate, 0x19});
    // The two-record 0x19 reply arrives with one record within 300 ms.
    EXPECT_EQ(recordCount(line->exchange(FakeUnit::frame(0, 1, 0x19, bytes({0})), 2 * rec(32), 300)), 1);

    // Delay: nothing before the delay, the reply after it (on the test clock's time).
    unit.clearFaults();
    unit.addFault({FakeFault::Delay, -1, 0, 1, 300});
    const uint32_t sent = TestClock::instance().tickMs();
    // Nothing arrives within 299 ms of test-clock time.
    EXPECT_TRUE(line->exchange(probe, 1, 299).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return line->received.size() >= good.size(); }));
    EXPECT_EQ(line->received, good);
    // The reply appears exactly 300 ms of test-clock time after the request.
    EXPECT_EQ(TestClock::instance().tickMs() - sent, 300u);

    // Silent: every frame journaled, none answered.
    unit.clearFaults();
    unit.setSilent(true);
    EXPECT_TRUE(line->exchange(probe, 1, 200).isEmpty());
    EXPECT_EQ(unit.journal().last().faults, QStringLiteral("silent"));
    unit.setSilent(false);
    EXPECT_EQ(line->exchange(probe, good.size()), good);
}

TEST_F(FakeUnitTcp, BabbleSendsUntilStopped)
{
    unit.startBabble();
    line->received.clear();
    EXPECT_TRUE(waitUntil([&] { return line->received.size() >= 700; }));
    // The count of 'U' equals the size, so every byte received is 'U'.
    EXPECT_EQ(line->received.count('U'), line->received.size());
    unit.stopBabble();
    // 50 ms let bytes already on their way arrive before the buffer is cleared; the next 100 ms
    // must then bring nothing.
    settle(50);
    line->received.clear();
    settle(100);
    EXPECT_TRUE(line->received.isEmpty());
}

TEST_F(FakeUnitTcp, AnalogAndEventPagesAreServedInOrderWithRepeatAndEnd)
{
    FakeChannel a;
    unit.setChannel(1, a);
    FakeChannel c;
    c.adcType = 6;
    c.moduleType = 6;
    unit.setChannel(2, c);
    // Channel 1 contributes 2 bytes and channel 2 four, as the first record below shows.
    EXPECT_EQ(unit.recordBytes(), 6);
    const QDateTime t0(QDate(2024, 1, 15), QTime(8, 0, 0));
    QVector<QVector<qint64>> recs;
    for (int i = 0; i < 50; ++i)
        recs.append({-2 - i, 0x01020304 + i});
    // 50 records at 41 a page make 2 pages, 41 and 9.
    EXPECT_EQ(unit.recordSamples(t0, recs), 2);                   // 41 records per page
    // A record an hour later, after the gap, starts a page of its own.
    EXPECT_EQ(unit.recordSamples(t0.addSecs(3600), {{7, 8}}), 1);  // after an outage
    ASSERT_EQ(unit.analogPageCount(), 3);
    const QByteArray p0 = unit.analogPage(0);
    // Mark 0xA3, then BCD seconds, minutes, hours, day, month, year for 8:00:00 on 15.1.2024, byte
    // 7 as 8 + 41·6 = 254, then record 0: -2 as FF FE and 0x01020304, both most significant byte
    // first.
    EXPECT_EQ(p0.left(14), bytes({0xA3, 0x00, 0x00, 0x08, 0x15, 0x01, 0x24, 8 + 41 * 6, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(unit.analogPage(1).mid(1, 6), bytes({0x00, 0x41, 0x08, 0x15, 0x01, 0x24}));   // 41 min later
    // Page 1 holds the remaining 9 records: 8 + 9·6 = 62.
    EXPECT_EQ(uint8_t(unit.analogPage(1).at(7)), 8 + 9 * 6);
    // Page 2 starts at 9:00:00, the time of the record after the outage.
    EXPECT_EQ(unit.analogPage(2).mid(1, 6), bytes({0x00, 0x00, 0x09, 0x15, 0x01, 0x24}));

    const int pageChars = 8 * rec(32);
    // Each record's 64 hex characters after the 9-character header are decoded, rebuilding the
    // 256-byte page.
    auto pageOf = [](const QByteArray &reply) {
        QByteArray page;
        for (int r = 0; r < 8; ++r)
            page += QByteArray::fromHex(reply.mid(r * rec(32) + 9, 64));
        return page;
    };
    // 0x20 is sent before the first 0x21; the later exchanges show it starts the page sequence
    // over.
    ask(0x20, bytes({0}), rec(1));
    QByteArray r = ask(0x21, bytes({0}), pageChars);
    ASSERT_EQ(recordCount(r), 8);
    EXPECT_EQ(r.left(9), QByteArray(":20000121"));
    EXPECT_EQ(pageOf(r), unit.analogPage(0));
    r = ask(0x2A, bytes({0}), pageChars);                          // the same page again
    EXPECT_EQ(r.left(9), QByteArray(":2000012A"));
    EXPECT_EQ(pageOf(r), unit.analogPage(0));
    EXPECT_EQ(pageOf(ask(0x21, bytes({0}), pageChars)), unit.analogPage(1));
    EXPECT_EQ(pageOf(ask(0x21, bytes({0}), pageChars)), unit.analogPage(2));
    // After the last page, 0x21 is answered with the 0x10 acknowledgement.
    EXPECT_EQ(ask(0x21, bytes({0}), rec(1)), FakeUnit::frame(0, 1, 0x10, bytes({0})));   // end of data
    EXPECT_EQ(ask(0x20, bytes({0}), rec(1)).left(9), QByteArray(":01000110"));           // starts over
    EXPECT_EQ(pageOf(ask(0x21, bytes({0}), pageChars)), unit.analogPage(0));

    // Events: 28 to a page, the last page filled first.
    QVector<FakeEvent> ev;
    for (int i = 0; i < 30; ++i)
        ev.append({uint8_t(i == 10 ? 0 : 1), uint16_t(0xFFFE ^ (i & 1)), t0.addSecs(i * 60)});
    EXPECT_EQ(unit.recordEvents(ev), 30);
    ASSERT_EQ(unit.eventPageCount(), 2);
    // Byte 1 of page 0 is 2 + 28·9 = 254; the first event is 1, then 0xFFFE least significant byte
    // first, then six BCD time bytes.
    EXPECT_EQ(unit.eventPage(0).left(11), bytes({0xB3, 254, 1, 0xFE, 0xFF, 0x00, 0x00, 0x08, 0x15, 0x01, 0x24}));
    // The two events left over sit on page 1: 2 + 2·9 = 20.
    EXPECT_EQ(uint8_t(unit.eventPage(1).at(1)), 2 + 2 * 9);
    ask(0x01, bytes({0}), rec(1));
    r = ask(0x02, bytes({0}), pageChars);
    EXPECT_EQ(r.left(9), QByteArray(":20000102"));
    EXPECT_EQ(pageOf(r), unit.eventPage(0));
    // 0x03 repeats the page just sent, as 0x2A does for analog pages.
    EXPECT_EQ(pageOf(ask(0x03, bytes({0}), pageChars)), unit.eventPage(0));
    EXPECT_EQ(pageOf(ask(0x02, bytes({0}), pageChars)), unit.eventPage(1));
    EXPECT_EQ(ask(0x02, bytes({0}), rec(1)).left(9), QByteArray(":01000110"));

    // Fill: 5 of 512 pages, 2 of them events, rounded up.
    EXPECT_EQ(ask(0x2F, bytes({0}), rec(1)), FakeUnit::frame(0, 1, 0x2F, bytes({1, 1})));
    // Erase: no pages any more.
    EXPECT_EQ(ask(0x08, bytes({0}), rec(1)), FakeUnit::frame(0, 1, 0x10, bytes({0})));
    EXPECT_EQ(unit.eraseCount(), 1);
    ask(0x20, bytes({0}), rec(1));
    // After the erase, the first 0x21 already gets the acknowledgement, and the fill reads 0, 0.
    EXPECT_EQ(ask(0x21, bytes({0}), rec(1)).left(9), QByteArray(":01000110"));
    EXPECT_EQ(ask(0x2F, bytes({0}), rec(1)), FakeUnit::frame(0, 1, 0x2F, bytes({0, 0})));
}

TEST(FakeUnitMemory, CyclicMemoryDropsTheOldestPageLinearRefuses)
{
    FakeUnit unit;
    // The default unit holds 512 pages.
    const int capacity = 128 * 4;
    QByteArray page(256, '\0');
    page[0] = char(0xA3);
    for (int i = 0; i < capacity; ++i) {
        // Byte 1 numbers the pages; i & 0xFF wraps after 256, so numbers repeat in the second
        // half.
        page[1] = char(i & 0xFF);
        ASSERT_TRUE(unit.appendAnalogPage(page));
    }
    // A full memory reports a fill of 100.
    EXPECT_EQ(unit.memoryFill(), 100);
    page[1] = char(0x77);
    // In cyclic mode the page is accepted, the count stays at capacity and the oldest page goes,
    // so page 0 is now the one numbered 1.
    EXPECT_TRUE(unit.appendAnalogPage(page));
    EXPECT_EQ(unit.analogPageCount(), capacity);
    EXPECT_EQ(uint8_t(unit.analogPage(0).at(1)), 1);
    unit.config().SetCyclicMode(false);
    EXPECT_FALSE(unit.appendAnalogPage(page));
    // A page one byte short is refused too.
    EXPECT_FALSE(unit.appendAnalogPage(QByteArray(255, '\0')));
}

TEST(FakeUnitSample, SampleHasChannelsDataEventsAndOutage)
{
    FakeUnit unit;
    const QDateTime end(QDate(2024, 3, 1), QTime(12, 0, 0), Qt::UTC);
    unit.loadSample(end);
    EXPECT_EQ(unit.config().SerialNumber(), 20240117);
    EXPECT_EQ(unit.config().ChannelName(1).trimmed(), QStringLiteral("Teplota"));
    EXPECT_EQ(unit.config().ChannelUnit(1).trimmed(), QStringLiteral("°C"));
    EXPECT_EQ(unit.config().OnText(5).trimmed(), QStringLiteral("Zavřeno"));
    EXPECT_EQ(unit.adcType(4), 6);
    EXPECT_EQ(unit.recordBytes(), 10);
    // 180 records at 24 a page need 8 pages, and 150 need 7.
    EXPECT_EQ(unit.analogPageCount(), 8 + 7);    // 180 and 150 records, 24 a page
    // The second run starts 2 hours after the first run's expected next record.
    EXPECT_EQ(unit.analogPage(8).mid(1, 6), bytes({0x00, 0x31, 0x09, 0x01, 0x03, 0x24}));
    // The last page holds 150 - 6·24 = 6 records of 10 bytes: 8 + 60 = 68.
    EXPECT_EQ(uint8_t(unit.analogPage(14).at(7)), 8 + 6 * 10);
    EXPECT_EQ(unit.eventPageCount(), 1);
    // Offset 2 + 9·9 is the first byte of the tenth event.
    EXPECT_EQ(uint8_t(unit.eventPage(0).at(2 + 9 * 9)), 0);   // recording stopped
    // The sample's clock runs on from the end of the recording.
    EXPECT_LE(std::abs(unit.clock().secsTo(end)), 2);
}

// A recorded file's degree sign in unit texts (0xF8, or 0xB0 as the program writes it) becomes the
// unit's 0xDF, as in names (0xB0); in names and state texts 0xF8 is the letter 'ř' and stays.
TEST(FakeUnitRecordedFile, DegreeSignsBecomeTheUnitsOwn)
{
    KxrHeader h;
    h.serialNumber = 20240117;
    h.unitType = 4;
    h.period[1] = 0x01;
    h.unitName = "Sklad 1 ";
    h.firmware = 50;
    const struct {
        uint8_t adcType;
        QByteArray name, unit, onText, offText;
        QByteArray storedName, storedUnit;   // at +16 and +32 of the channel block
    } cases[] = {
        {1, "Venku \xB0" "C", "\xF8" "C", {}, {}, "Venku \xDF" "C", "\xDF" "C"},
        {1, "Te\xF8i\xB0", "\xB0" "F", {}, {}, "Te\xF8i\xDF", "\xDF" "F"},
        {2, "Tlak", "hPa", {}, {}, "Tlak", "hPa"},
        {5, "Dve\xF8" "e", "\xF8", "Zav\xF8" "eno \xB0", "Otev\xF8" "eno", "Dve\xF8" "e", "Otev\xF8" "eno"},
    };
    for (int i = 0; i < 4; ++i) {
        KxrChannel &c = h.channels[size_t(i)];
        c.adcType = cases[i].adcType;
        c.name = cases[i].name;
        c.unit = cases[i].unit;
        c.onText = cases[i].onText;
        c.offText = cases[i].offText;
    }
    FakeUnit unit;
    QString why;
    ASSERT_TRUE(unit.loadRecordedFile(EncodeKxrHeader(h), &why)) << why.toStdString();
    auto field = [&](int n, int offset, int width) {
        const QByteArray b = unit.config().bytes(UnitConfigMemory::ChannelBlock(n) + offset, width);
        // Each field is cut at its first zero byte.
        return b.left(int(b.indexOf('\0') < 0 ? b.size() : b.indexOf('\0')));
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(field(i + 1, UnitConfigMemory::NameOffset, 16), cases[i].storedName);
        // Unit text is 16 bytes wide for adcType 5 and 6 bytes otherwise.
        EXPECT_EQ(field(i + 1, UnitConfigMemory::UnitTextOffset, cases[i].adcType == 5 ? 16 : 6), cases[i].storedUnit);
    }
    // The on text keeps both 0xF8 and 0xB0 unchanged.
    EXPECT_EQ(field(4, UnitConfigMemory::OnTextOffset, 16), QByteArray("Zav\xF8" "eno \xB0"));
    // As the program reads them.
    EXPECT_EQ(unit.config().ChannelUnit(1).left(2), QStringLiteral("°C"));
    EXPECT_EQ(unit.config().OffText(4).left(8), QStringLiteral("Otevřeno"));
}

TEST(FakeUnitPty, SerialPortTalksToTheUnitAndSpeedIsHonoured)
{
    FakeUnit unit;
    FakeUnitPty pty(&unit);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    QSerialPort port;
    port.setPortName(pty.slavePath());
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    ASSERT_TRUE(port.setBaudRate(9600));
    // The pty reports the speed the program set on its end of the port.
    EXPECT_EQ(pty.currentProgramSpeed(), 9600);
    QByteArray got;
    QObject::connect(&port, &QSerialPort::readyRead, [&] { got += port.readAll(); });
    const QByteArray probe = ":020001090000F4";
    const QByteArray reply = ":08000109123456784B583420E3";

    port.write(probe);
    EXPECT_TRUE(waitUntil([&] { return got.size() >= reply.size(); }));
    EXPECT_EQ(got, reply);

    // The unit listens at 19200 only.
    unit.setAcceptedSpeed(19200);
    got.clear();
    port.write(probe);
    settle(200);
    EXPECT_TRUE(got.isEmpty());
    // Bytes sent at 9600 to a unit listening at 19200 are counted and dropped, not answered.
    EXPECT_GT(unit.ignoredByteCount(), 0);
    ASSERT_TRUE(port.setBaudRate(19200));
    EXPECT_EQ(pty.currentProgramSpeed(), 19200);
    port.write(probe);
    EXPECT_TRUE(waitUntil([&] { return got.size() >= reply.size(); }));
    EXPECT_EQ(got, reply);

    // A VU2 restarted moves to the speed of its speed code.
    unit.config().SetUnitType(2);
    unit.config().SetSpeedCode(1);
    got.clear();
    port.write(FakeUnit::frame(0, 1, 0x06, bytes({0})));
    EXPECT_TRUE(waitUntil([&] { return got.size() >= rec(1); }));
    // The restart reply comes back before the unit moves to 9600.
    EXPECT_EQ(unit.acceptedSpeed(), 9600);

    // Reopening the port: the pty stays usable.
    port.close();
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    port.setBaudRate(9600);
    // Stale input is cleared, and only the tail of got is compared in case earlier bytes still
    // arrived.
    port.clear();
    got.clear();
    port.write(probe);
    EXPECT_TRUE(waitUntil([&] { return got.size() >= reply.size(); }));
    EXPECT_EQ(got.right(reply.size()), reply);
}

TEST(FakeUnitPty, PacedBytesTakeTheirLineTimeBothWays)
{
    FakeUnit unit;
    // A full page of 0x11 bytes with the analog mark, so a 0x21 request gets an 8-record reply.
    QByteArray page(FakeUnit::PageSize, '\x11');
    page[0] = char(0xA3);
    ASSERT_TRUE(unit.appendAnalogPage(page));
    FakeUnitPty pty(&unit);
    pty.setPaced(true);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    QSerialPort port;
    port.setPortName(pty.slavePath());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    ASSERT_TRUE(port.setBaudRate(19200));
    QByteArray got;
    QObject::connect(&port, &QSerialPort::readyRead, [&] { got += port.readAll(); });
    const TestClock &clock = TestClock::instance();
    const uint32_t start = clock.tickMs();
    uint32_t heard = 0;
    // heard records when the unit has received a whole frame.
    QObject::connect(&unit, &FakeUnit::frameReceived, [&] { heard = clock.tickMs() - start; });
    // Milliseconds that chars take at 19200 Bd, 10 bits each.
    auto lineMs = [](qsizetype chars) { return double(chars) * 10 * 1000 / 19200; };

    const QByteArray request = FakeUnit::frame(0, 1, 0x21, bytes({0}));
    const int replyChars = 8 * rec(32);
    port.write(request);
    ASSERT_TRUE(waitUntil([&] { return got.size() >= replyChars; }, 5000));
    const uint32_t total = clock.tickMs() - start;
    // The unit hears the request at the millisecond its last bit has crossed the line; the page
    // follows at line speed.
    EXPECT_GE(heard, lineMs(request.size()));
    // The unit must hear the request within 1 ms after its line time.
    EXPECT_LT(heard, lineMs(request.size()) + 1);
    EXPECT_GE(total, lineMs(request.size() + replyChars));
    // The whole exchange must end within 2 ms after the combined line time.
    EXPECT_LT(total, lineMs(request.size() + replyChars) + 2);
    EXPECT_EQ(got, unit.journal().value(0).reply);
    // The byte counters match exactly one request and one page reply.
    EXPECT_EQ(pty.bytesFromProgram(), request.size());
    EXPECT_EQ(pty.bytesToProgram(), replyChars);
}

TEST(FakeModemDialogue, DialConnectPassFramesEscapeAndHangUp)
{
    FakeUnit unit;
    FakeModem modem(&unit);
    modem.setGuardMs(50);
    modem.setDialDelayMs(20);
    FakeUnitTcpServer server(&modem);
    ASSERT_TRUE(server.listen(0));
    TcpLine line(server.port());
    ASSERT_TRUE(line.connected);

    // With echo on, "AT&F\r" is echoed without the "\n", then "\r\nOK\r\n" follows: 11 characters
    // in all.
    EXPECT_EQ(line.exchange("AT&F\r\n", 11), QByteArray("AT&F\r\r\nOK\r\n"));
    modem.setEcho(false);
    EXPECT_EQ(line.exchange("ATZ\r", 6), QByteArray("\r\nOK\r\n"));
    EXPECT_EQ(line.exchange("ATE1\r", 6), QByteArray("\r\nOK\r\n"));   // echo starts after the line

    // A frame sent before the connection does not reach the unit.
    line.exchange(":020001090000F4\r", 100, 100);
    EXPECT_EQ(unit.frameCount(), 0);

    EXPECT_TRUE(line.exchange("ATDT 0123456\r", 29).contains("CONNECT 9600\r\n"));
    EXPECT_TRUE(modem.isConnected());
    EXPECT_EQ(modem.lastNumber(), QStringLiteral("0123456"));
    EXPECT_EQ(line.exchange(":020001090000F4", rec(8)), QByteArray(":08000109123456784B583420E3"));

    // Waiting 80 ms, longer than the 50 ms guard, before "+++" lets the escape be recognised.
    settle(80);
    EXPECT_EQ(line.exchange("+++", 6, 1000), QByteArray("\r\nOK\r\n"));
    // The escape leaves data mode, but the connection stays up until ATH.
    EXPECT_FALSE(modem.inDataMode());
    // The echo switched on by ATE1 now applies.
    EXPECT_EQ(line.exchange("ATH\r\n", 10), QByteArray("ATH\r\r\nOK\r\n"));
    EXPECT_FALSE(modem.isConnected());
    EXPECT_EQ(modem.hangUpCount(), 1);
    EXPECT_EQ(unit.frameCount(), 1);
    // Every line received in command mode is recorded, the frame line included, but not the
    // escape.
    EXPECT_EQ(modem.commandLines(), (QStringList{"AT&F", "ATZ", "ATE1", ":020001090000F4", "ATDT 0123456", "ATH"}));
}

TEST(FakeModemDialogue, ScriptedAnswers)
{
    FakeUnit unit;
    FakeModem modem(&unit);
    modem.setEcho(false);
    modem.setDialDelayMs(0);
    FakeUnitTcpServer server(&modem);
    ASSERT_TRUE(server.listen(0));
    TcpLine line(server.port());

    modem.setCommandAnswer(QStringLiteral("ERROR"));
    EXPECT_EQ(line.exchange("AT&C1\r", 9), QByteArray("\r\nERROR\r\n"));
    modem.setCommandAnswer(QString());
    // An empty command answer makes the modem say nothing.
    EXPECT_TRUE(line.exchange("ATX4\r", 1, 200).isEmpty());

    // Dial answers are used in order; an empty one gives no reply, and the last one is kept for
    // any later dial.
    modem.setDialAnswers({QStringLiteral("BUSY"), QStringLiteral("NO DIALTONE"), QString(), QStringLiteral("NO CARRIER")});
    EXPECT_EQ(line.exchange("ATDP5\r", 8), QByteArray("\r\nBUSY\r\n"));
    EXPECT_EQ(line.exchange("ATDT5\r", 15), QByteArray("\r\nNO DIALTONE\r\n"));
    EXPECT_TRUE(line.exchange("ATDT5\r", 1, 200).isEmpty());
    EXPECT_EQ(line.exchange("ATDT5\r", 14), QByteArray("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(line.exchange("ATDT5\r", 14), QByteArray("\r\nNO CARRIER\r\n"));   // the last one stays
    EXPECT_FALSE(modem.isConnected());
    // Both ATDP and ATDT count as dials, five in all.
    EXPECT_EQ(modem.dialCount(), 5);
    // An escape sent in command mode runs into the next line; the command after it still counts.
    EXPECT_EQ(line.exchange("+++ATH\r\n", 6), QByteArray("\r\nOK\r\n"));
}
