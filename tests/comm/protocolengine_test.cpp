/*
 * These tests drive ProtocolEngine through ScriptedLink, a link that records written frames,
 * purges, RTS changes and output flushes, and feeds queued answers after set delays on the
 * TestClock. The fixture shares one clock, engine and link per test, and the clock starts at tick
 * 5000 ms. Tests check results through engine.Reply, engine.Stats and the link's recordings. They
 * cover frame building, Transact's nine attempts with FlushUntilQuiet between them, rejecting a
 * modem's echo of the request, probing a unit, stop requests inside waits, and the reception
 * statistics.
 */
#include "comm/ProtocolEngine.h"
#include "tests/comm/ScriptedLink.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

class ProtocolEngineTest : public ::testing::Test {
protected:
    // The start tick of 5000 is the base that later tick bounds are measured from.
    TestClock &clock = TestClock::instance().setTick(5000);
    ProtocolEngine engine;
    // Members are initialised in declaration order, so the engine and clock already exist when the
    // link attaches to them.
    ScriptedLink link{engine, clock};

    uint32_t now() const { return clock.tickMs(); }

    // Runs Transact and returns the error text ("" when it succeeded).
    QString transact(uint8_t type, const QString &operation, int code = 1, int length = 1)
    {
        // Length is the number of RequestData bytes sent. The shared engine.Reply receives the
        // answer.
        try {
            engine.Transact(length, type, engine.Reply, code, operation);
            return {};
        } catch (const ECommError &e) {
            // The exception must carry the same code the caller passed in.
            EXPECT_EQ(e.code(), code);
            return e.message();
        }
    }
};

QByteArray clockReply()
{
    // Six data bytes. Tests check data[0] as 0x30 and data[5] as 0x23.
    return EncodeRecord(Cmd::ReadClock, QByteArray::fromHex("301510241223"));
}

} // namespace

TEST_F(ProtocolEngineTest, SendFrameUsesTheLinkSettings)
{
    QList<QByteArray> logged;
    // The hook sees the same frames as the link, so both lists are compared with one expected
    // list.
    engine.frameSending = [&](const QByteArray &f) { logged.append(f); };
    engine.RequestData = {0, 0};
    engine.SendFrame(2, engine.RequestData.data(), Cmd::ReadEeprom);
    EXPECT_EQ(engine.AddressHigh, 0);
    EXPECT_TRUE(link.rtsChanges.isEmpty());

    engine.Rs485Mode = true;
    engine.Rs485Address = 31;
    engine.SpacePrefix = true;
    // RS485 with address 31 makes AddressHigh 1, and the space prefix goes before the colon. RTS
    // is switched off once before writing.
    engine.SendFrame(2, engine.RequestData.data(), Cmd::ReadEeprom);
    EXPECT_EQ(engine.AddressHigh, 1);
    EXPECT_EQ(link.rtsChanges, QList<bool>{false}) << "RTS off before sending on RS485";

    engine.Rs485Mode = false;
    engine.Rs485Address = 0;
    engine.SpacePrefix = false;
    engine.SendFrame(2, engine.RequestData.data(), Cmd::ReadEeprom);
    EXPECT_EQ(engine.AddressHigh, 0);

    // The last byte is the two's complement of the byte sum. In the first frame 02+00+01+09+00+00
    // is 0x0C, and 0x100-0x0C gives F4.
    const QList<QByteArray> expected = {":020001090000F4", " :02011F090000D5", ":020000090000F5"};
    EXPECT_EQ(link.written, expected);
    EXPECT_EQ(logged, expected);
    // A length of 16 is rejected before anything is written.
    EXPECT_THROW(engine.SendFrame(16, engine.RequestData.data(), Cmd::ReadEeprom), std::invalid_argument);
}

TEST_F(ProtocolEngineTest, TransactReturnsTheReply)
{
    engine.RequestData[0] = 0;
    // A leftover line error would spoil the reception. The success, together with purges being 1,
    // shows Transact purges before sending.
    engine.rx().setLineError(1);   // stale state is purged first
    link.answerNextFrame(clockReply(), 20);
    const uint32_t start = now();
    EXPECT_EQ(transact(Cmd::ReadClock, QStringLiteral("Read RTC")), QString());
    EXPECT_EQ(link.written, QList<QByteArray>{":0100011100ED"});
    EXPECT_EQ(link.purges, 1);
    // The first frame goes out at the start tick, with no delay before sending.
    EXPECT_EQ(link.writeTicks.front(), start);
    EXPECT_EQ(engine.Reply[0].type, Cmd::ReadClock);
    EXPECT_EQ(engine.Reply[0].length, 6);
    EXPECT_EQ(engine.Reply[0].data[5], 0x23);
    EXPECT_EQ(engine.Stats.PacketCount, 1);
    EXPECT_EQ(engine.Stats.BadPacketCount, 0);
}

// A modem in command mode echoes the request: same type, valid checksum, yet no reply.
TEST_F(ProtocolEngineTest, AModemsEchoOfTheRequestIsNoReply)
{
    // ModemMode without ModemConnected means the modem is still in command mode.
    engine.ModemMode = true;   // no connection: the modem is in command mode
    for (const bool spacePrefix : {false, true}) {
        SCOPED_TRACE(spacePrefix ? "space prefix" : "plain");
        engine.SpacePrefix = spacePrefix;
        engine.ResetPacketStats();
        link.written.clear();
        engine.RequestData[0] = 0;
        const QByteArray frame = spacePrefix ? QByteArray(" :0100011100ED") : QByteArray(":0100011100ED");
        // NO CARRIER followed by the echoed request is the first answer. It counts as one bad
        // packet and forces a second, identical request, which then gets the real reply.
        link.answerNextFrame("\r\nNO CARRIER\r\n" + frame);
        link.answerNextFrame(clockReply());
        EXPECT_EQ(transact(Cmd::ReadClock, QStringLiteral("Read RTC")), QString());
        EXPECT_EQ(link.written, QList<QByteArray>({frame, frame}));
        EXPECT_EQ(engine.Stats.BadPacketCount, 1);
        EXPECT_EQ(engine.Reply[0].length, 6);
        EXPECT_EQ(engine.Reply[0].data[5], 0x23);
    }
}

// A unit may answer with a frame equal to the request (command 0x1C, data 0). That is a reply on
// every link but a modem's; there a connected modem is probed once with a request whose reply
// differs from it, and only the probe's echo says the line has dropped.
TEST_F(ProtocolEngineTest, AReplyEqualToTheRequestIsAReplyUnlessTheModemEchoes)
{
    // Probe says how the engine's follow-up probe request is answered, if a probe is sent at all.
    enum Probe { NoProbe, ProbeAnswered, ProbeEchoed, ProbeSilent };
    const struct Case {
        const char *link;
        bool tcp, rs485, modem, connected;
        Probe probe;
        bool accepted;
    } cases[] = {
        {"RS232", false, false, false, false, NoProbe, true},
        {"RS485", false, true, false, false, NoProbe, true},
        {"TCP", true, false, false, false, NoProbe, true},
        {"TCP with the modem setting on", true, false, true, true, NoProbe, true},
        {"modem connected, the unit's reply", false, false, true, true, ProbeAnswered, true},
        {"modem connected, the line dropped", false, false, true, true, ProbeEchoed, false},
        {"modem connected, the probe unanswered", false, false, true, true, ProbeSilent, false},
        {"modem without a connection", false, false, true, false, NoProbe, false},
    };
    const uint8_t zero[2] = {0, 0};
    // This is the probe frame the engine is expected to write after the suspect reply: ReadEeprom,
    // two zero bytes, address 0.
    const QByteArray probe = RequestFrame::build(Cmd::ReadEeprom, zero, 2, 0, 1, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        engine.TcpMode = c.tcp;
        engine.Rs485Mode = c.rs485;
        engine.ModemMode = c.modem;
        engine.ModemConnected = c.connected;
        engine.Rs485Address = 1;
        engine.ResetPacketStats();
        int dropped = 0;
        engine.modemLineDropped = [&] { ++dropped; };
        link.written.clear();
        // The address is 1 only on RS485. That makes the queued echo byte-for-byte equal to the
        // frame SendFrame writes.
        const QByteArray request = RequestFrame::build(Cmd::ServiceCommand1C, zero, 1, c.rs485 ? 1 : 0, 1, false);
        link.answerNextFrame(request);
        // An 8-byte ReadEeprom block is a genuine answer to the probe. ProbeEchoed returns the
        // probe itself, and ProbeSilent queues nothing.
        if (c.probe == ProbeAnswered)
            link.answerNextFrame(EncodeRecord(Cmd::ReadEeprom, QByteArray(8, '\x11')));
        else if (c.probe == ProbeEchoed)
            link.answerNextFrame(probe);

        engine.SendFrame(1, zero, Cmd::ServiceCommand1C);
        EXPECT_EQ(engine.ReceiveReply(engine.Reply), c.accepted);
        QList<QByteArray> sent{request};
        if (c.probe != NoProbe)
            sent << probe;
        EXPECT_EQ(link.written, sent);
        // A rejected reply leaves Reply[0] with type 0 and length 0.
        EXPECT_EQ(engine.Reply[0].type, c.accepted ? Cmd::ServiceCommand1C : 0);
        EXPECT_EQ(engine.Reply[0].length, c.accepted ? 1 : 0);
        // Only the reception of the request is counted, whatever happens with the probe.
        EXPECT_EQ(engine.Stats.PacketCount, 1) << "the probe is not counted";
        EXPECT_EQ(engine.Stats.BadPacketCount, c.accepted ? 0 : 1);
        EXPECT_EQ(dropped, c.probe == ProbeEchoed ? 1 : 0);
        // ModemConnected is cleared only when the probe comes back echoed, together with a single
        // modemLineDropped call.
        EXPECT_EQ(engine.ModemConnected, c.connected && c.probe != ProbeEchoed);
        // Every queued answer must have been read, so nothing is left over for the next case.
        EXPECT_FALSE(link.pendingInput());
    }
}

// Nine attempts, FlushUntilQuiet before each repeat, then ECommError with the operation's name.
TEST_F(ProtocolEngineTest, TransactGivesUpAfterEightRetries)
{
    struct Case {
        const char *what;
        QByteArray answer;   // to every attempt; empty = silence
        int badPackets;
    } cases[] = {
        {"silence", {}, 9},
        {"checksum error", EncodeRecord(Cmd::ReadEeprom, QByteArray(8, '\0'), 0, 1, 3), 9},
        {"complete reply of another type", EncodeRecord(Cmd::Ack, QByteArray(1, '\0')), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        link.written.clear();
        link.purges = 0;
        engine.ResetPacketStats();
        if (!c.answer.isEmpty())
            for (int i = 0; i < 9; ++i)
                link.answerNextFrame(c.answer);
        engine.RequestData[0] = 0x07;
        engine.RequestData[1] = 0xF8;
        // Two data bytes 07 F8 give the checksum F5: 02+00+01+09+07+F8 is 0x10B, whose low byte is
        // 0x0B, and 0x100-0x0B is F5. The text holds the operation name and the code and ends with
        // a space.
        EXPECT_EQ(transact(Cmd::ReadEeprom, QStringLiteral("Read EEprom"), 1, 2),
                  QStringLiteral("Chyba komunikace - proc Read EEprom (Error: 1) "));
        ASSERT_EQ(link.written.size(), 9);
        for (const QByteArray &f : link.written)
            EXPECT_EQ(f, QByteArray(":0200010907F8F5"));
        // Nine attempts mean one purge at the start plus one FlushUntilQuiet before each of the
        // eight repeats.
        EXPECT_EQ(link.purges, 1 + 8) << "one purge to start, one per FlushUntilQuiet";
        EXPECT_EQ(engine.Stats.PacketCount, 9);
        EXPECT_EQ(engine.Stats.BadPacketCount, c.badPackets);
    }
    // The caller's code is carried in the text and the exception.
    link.written.clear();
    // The code 2 appears in the message instead of 1.
    EXPECT_EQ(transact(Cmd::ReadAlarm2States, QStringLiteral("Read Alarm State"), 2),
              QStringLiteral("Chyba komunikace - proc Read Alarm State (Error: 2) "));
}

TEST_F(ProtocolEngineTest, TransactSucceedsOnTheLastRetry)
{
    // Eight faulty clock replies fill histogram slot 2. The ninth, correct reply succeeds on the
    // last allowed attempt.
    for (int i = 0; i < 8; ++i)
        link.answerNextFrame(EncodeRecord(Cmd::ReadClock, QByteArray(6, '\0'), 0, 1, 1));
    link.answerNextFrame(clockReply());
    EXPECT_EQ(transact(Cmd::ReadClock, QStringLiteral("Read RTC")), QString());
    EXPECT_EQ(link.written.size(), 9);
    EXPECT_EQ(engine.Reply[0].data[0], 0x30);
    EXPECT_EQ(engine.Stats.BadPacketCount, 8);
    EXPECT_EQ(engine.Stats.StatusHistogram[2], 8);
    EXPECT_EQ(engine.Stats.StatusHistogram[0], 2);
    // The successful final reception sets LastReceiveStatus back to 0.
    EXPECT_EQ(engine.Stats.LastReceiveStatus, 0);
}

// A late answer to the first attempt is flushed before the repeat, so it cannot be taken for the
// answer to the second.
TEST_F(ProtocolEngineTest, LateAnswerIsFlushedBeforeTheRepeat)
{
    // The first answer arrives 1100 ms after the first write, too late for that attempt, which is
    // recorded in histogram slot 1. The second comes 10 ms after the repeat.
    link.answerNextFrame(EncodeRecord(Cmd::ReadClock, QByteArray(6, '\x99')), 1100);
    link.answerNextFrame(clockReply(), 10);
    EXPECT_EQ(transact(Cmd::ReadClock, QStringLiteral("Read RTC")), QString());
    ASSERT_EQ(link.written.size(), 2);
    EXPECT_EQ(engine.Reply[0].data[0], 0x30);
    // The repeat waits until the late answer has arrived and then for QuietMs of silence, so the
    // gap is at least 1100 + QuietMs.
    EXPECT_GE(link.writeTicks[1] - link.writeTicks[0], 1100u + ProtocolEngine::QuietMs);
    EXPECT_EQ(engine.Stats.StatusHistogram[1], 1);
}

TEST_F(ProtocolEngineTest, FlushUntilQuietWaitsForSilence)
{
    engine.rx().append("old");
    const uint32_t start = now();
    engine.FlushUntilQuiet();
    // With nothing arriving, the flush lasts exactly QuietMs and purges the link once.
    EXPECT_EQ(now() - start, ProtocolEngine::QuietMs);
    EXPECT_TRUE(engine.rx().isEmpty());
    EXPECT_EQ(link.purges, 1);

    link.deliverIn(50, "ab");
    link.deliverIn(120, "cd");
    const uint32_t second = now();
    engine.FlushUntilQuiet();
    // Each arrival restarts the quiet window. The last data comes at 120 ms, so the flush ends at
    // 120 + QuietMs.
    EXPECT_EQ(now() - second, 120 + ProtocolEngine::QuietMs);
    EXPECT_TRUE(engine.rx().isEmpty());
    EXPECT_FALSE(link.pendingInput());
}

TEST_F(ProtocolEngineTest, FlushUntilQuietGivesUpOnEndlessData)
{
    // Noise arrives every 10 ms for a minute, so silence never comes. The flush stops once
    // FlushGiveUpMs has passed, before a further QuietMs.
    link.streamNoise(10, now() + 60000);
    const uint32_t start = now();
    engine.FlushUntilQuiet();
    EXPECT_GE(now() - start, ProtocolEngine::FlushGiveUpMs);
    EXPECT_LT(now() - start, ProtocolEngine::FlushGiveUpMs + ProtocolEngine::QuietMs);
    EXPECT_TRUE(engine.rx().isEmpty());
}

TEST_F(ProtocolEngineTest, FlushUntilQuietOnTcpLetsTheSocketSend)
{
    engine.TcpMode = true;
    link.deliverIn(30, "zz");
    engine.FlushUntilQuiet();
    // On TCP the link is not purged. Output is flushed instead, once at the start and once after
    // the data.
    EXPECT_EQ(link.purges, 0);
    EXPECT_EQ(link.outputFlushes, 2);   // at the start and after the data
    EXPECT_TRUE(engine.rx().isEmpty());
}

TEST_F(ProtocolEngineTest, PurgeInputEmptiesEverything)
{
    engine.rx().append(":0100");
    uint8_t c;
    // Taking one byte moves the read index off 0, so the purge must also reset it.
    engine.rx().take(c);
    engine.rx().setLineError(2);
    engine.PurgeInput();
    EXPECT_TRUE(engine.rx().isEmpty());
    EXPECT_EQ(engine.rx().RxReadIndex(), 0);
    EXPECT_FALSE(engine.rx().lineErrorPending());
    EXPECT_EQ(link.purges, 1);
}

TEST_F(ProtocolEngineTest, ProbeUnit)
{
    struct Case {
        const char *what;
        QByteArray answer;
        bool present;
    } cases[] = {
        {"block of 8 bytes", EncodeRecord(Cmd::ReadEeprom, QByteArray::fromHex("1234567848616C61")), true},
        {"short block", EncodeRecord(Cmd::ReadEeprom, QByteArray(7, '\0')), false},
        {"other type", EncodeRecord(Cmd::Ack, QByteArray(8, '\0')), false},
        {"silence", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        link.written.clear();
        link.purges = 0;
        // The 0xEE fill shows that the probe writes its own zero bytes into RequestData.
        engine.RequestData.fill(0xEE);
        if (!c.answer.isEmpty())
            link.answerNextFrame(c.answer, 5);
        const uint32_t start = now();
        EXPECT_EQ(engine.ProbeUnit(), c.present);
        EXPECT_EQ(link.written, QList<QByteArray>{":020001090000F4"});
        EXPECT_EQ(link.purges, 0) << "no purge before the probe";
        EXPECT_EQ(engine.RequestData[2], 0);
        // The probe waits for the reply, more than 1000 ms on silence or 5 ms when answered, and
        // then ProbePauseMs more.
        EXPECT_GE(now() - start, (c.answer.isEmpty() ? 1001u : 5u) + ProtocolEngine::ProbePauseMs);
    }
    // Nothing escapes the probe, not even a missing link.
    engine.setLink(nullptr);
    EXPECT_FALSE(engine.ProbeUnit());
}

TEST_F(ProtocolEngineTest, StopRaisesUserInterruptInsideWaits)
{
    bool stop = false;
    engine.stopRequested = [&] { return stop; };
    // The link runs this whenever the engine processes events. The stop is raised 100 ms after the
    // start tick.
    link.onEvents = [&] { if (clock.tickMs() >= 5100) stop = true; };
    engine.RequestData[0] = 0;
    try {
        engine.Transact(1, Cmd::ReadClock, engine.Reply, 1, QStringLiteral("Read RTC"));
        ADD_FAILURE() << "not stopped";
    } catch (const EUserInterrupt &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Proces přerušen uživatelem!"));
    }
    EXPECT_EQ(link.written.size(), 1) << "the stop was noticed inside the first reception";
    // The stop must be noticed within one reply pause plus one reception wait after the start.
    EXPECT_LE(now(), 5000u + ProtocolEngine::ReplyPauseMs + 1001u);

    stop = false;
    // Here the stop is raised at the first event. FlushUntilQuiet and Wait throw EUserInterrupt,
    // while ProbeUnit swallows it.
    link.onEvents = [&] { stop = true; };
    EXPECT_THROW(engine.FlushUntilQuiet(), EUserInterrupt);
    EXPECT_THROW(engine.Wait(10), EUserInterrupt);
    EXPECT_FALSE(engine.ProbeUnit()) << "the probe never raises";
}

TEST_F(ProtocolEngineTest, FailedReceptionsAreCountedAndReported)
{
    QList<ReceiveStatus> reported;
    engine.receiveFailed = [&](ReceiveStatus s) {
        reported.append(s);
        // The callback runs after the statistics have been updated.
        EXPECT_EQ(engine.Stats.LastReceiveStatus, StatusCode(s)) << "statistics updated first";
    };
    // The fragment ":0a" ends as InvalidPair, status 12.
    link.deliverIn(0, ":0a");
    engine.ReceiveReply(engine.Reply);                     // 12
    engine.PurgeInput();
    // A line error on the first character gives status 13, which fills the last of the 14
    // histogram slots.
    engine.rx().setLineError(1);
    engine.ReceiveReply(engine.Reply);                     // 13, counted in the last slot
    engine.PurgeInput();
    // A complete Ack record succeeds and is not reported to receiveFailed.
    link.deliverIn(0, EncodeRecord(Cmd::Ack, QByteArray(1, '\0')));
    engine.ReceiveReply(engine.Reply);                     // 0
    EXPECT_EQ(reported, (QList<ReceiveStatus>{ReceiveStatus::InvalidPair, ReceiveStatus::LineErrorFirstChar}));
    EXPECT_EQ(engine.Stats.PacketCount, 3);
    EXPECT_EQ(engine.Stats.BadPacketCount, 2);
    EXPECT_EQ(engine.Stats.StatusHistogram[12], 1);
    EXPECT_EQ(engine.Stats.StatusHistogram[13], 1);
    EXPECT_EQ(engine.Stats.StatusHistogram[0], 13);
    EXPECT_EQ(engine.Stats.LastReceiveStatus, 0);
    engine.ResetPacketStats();
    EXPECT_EQ(engine.Stats.PacketCount, 0);
    EXPECT_EQ(engine.Stats.BadPacketCount, 0);
    // The reset zeroes all 14 histogram slots as well as both counters.
    EXPECT_EQ(engine.Stats.StatusHistogram, (std::array<int, 14>{}));
}
