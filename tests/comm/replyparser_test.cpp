/*
 * Drives the reply reader of ProtocolEngine through a ScriptedLink, which hands characters to the
 * engine at chosen ticks of the shared TestClock, so every timeout shows up as an exact tick
 * difference. Each test schedules text with deliverAt or deliverIn and may schedule a line error.
 * It then runs ReceiveReply and checks two things: the status from LastStatus and the records
 * written into the ReplyRecords array. Within one test, PurgeInput runs between receptions to drop
 * leftover input and any pending line error. A record is a colon followed by hex pairs for length,
 * address high, address low, type, data and checksum.
 */
#include "comm/ProtocolEngine.h"
#include "tests/comm/ScriptedLink.h"

#include <gtest/gtest.h>

namespace {

class ReplyParserTest : public ::testing::Test {
protected:
    // The clock is a singleton, so each fixture resets it to tick 1000. Members are initialized in
    // declaration order, which matters here: the clock and the engine must exist before the link
    // that is built from both.
    TestClock &clock = TestClock::instance().setTick(1000);
    ProtocolEngine engine;
    ScriptedLink link{engine, clock};
    // Value-initialized, so unused entries read as type 0 and length 0; ReceiveReply fills this
    // array in place.
    ReplyRecords reply{};

    // Runs one reception and returns its status. The bool result of ReceiveReply is dropped, and
    // the decoded records stay in reply for the caller to check.
    ReceiveStatus receive()
    {
        engine.ReceiveReply(reply);
        return engine.LastStatus();
    }
    uint32_t now() const { return clock.tickMs(); }
};

// A one-byte Ack record with EncodeRecord's default addresses; the byte value lets tests check
// that data is decoded.
QByteArray ack(uint8_t value = 0x2D) { return EncodeRecord(Cmd::Ack, QByteArray(1, static_cast<char>(value))); }

} // namespace

TEST_F(ReplyParserTest, SingleRecordReply)
{
    // Eight data bytes at address high 0 and low 7, delivered at the current tick so no waiting is
    // involved.
    link.deliverAt(1000, EncodeRecord(Cmd::ReadEeprom, QByteArray::fromHex("1234567848616C61"), 0, 7));
    EXPECT_TRUE(engine.ReceiveReply(reply));
    EXPECT_EQ(reply[0].type, Cmd::ReadEeprom);
    EXPECT_EQ(reply[0].length, 8);
    EXPECT_EQ(reply[0].addressHigh, 0);
    EXPECT_EQ(reply[0].addressLow, 7);
    EXPECT_EQ(reply[0].data[0], 0x12);
    EXPECT_EQ(reply[0].data[7], 0x61);
    // A ReadEeprom reply is a single record, so entry 1 must stay cleared.
    EXPECT_EQ(reply[1].type, 0) << "one record only";
    // The reader consumed the whole frame, checksum included, and nothing beyond it.
    EXPECT_FALSE(link.pendingInput());
}

// The first record's type decides how many records follow.
TEST_F(ReplyParserTest, RecordCountFollowsTheFirstType)
{
    // Eight records for the first six types, two for 0x19 and 0x1F, one for the rest. Each
    // record's data repeats its 1-based index, so the last expected entry shows whether the count
    // was right.
    struct Case { uint8_t type; int records; } cases[] = {
        {0x21, 8}, {0x24, 8}, {0x25, 8}, {0x2A, 8}, {0x02, 8}, {0x03, 8},
        {0x19, 2}, {0x1F, 2}, {0x10, 1}, {0x09, 1}, {0x38, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        QByteArray text;
        for (int r = 0; r < c.records; ++r)
            text += EncodeRecord(c.type, QByteArray(32, static_cast<char>(r + 1)));
        text += EncodeRecord(Cmd::Ack, QByteArray(1, '\0'));   // must be left unread
        engine.PurgeInput();
        link.deliverIn(0, text);
        ASSERT_TRUE(engine.ReceiveReply(reply));
        // Record n holds byte n, so entry records-1 holding the value records proves the last
        // expected record was read.
        EXPECT_EQ(reply[c.records - 1].data[0], c.records);
        EXPECT_EQ(reply[c.records].type, 0);
        // The trailing Ack stays in the receive buffer: the reader stops after the count set by
        // the first type instead of reading on.
        EXPECT_TRUE(engine.rx().hasUnread());
    }
}

TEST_F(ReplyParserTest, NoiseBeforeTheStartIsSkipped)
{
    // 640 further characters may be tried after the first one.
    link.deliverAt(1000, QByteArray(640, ' ') + ack());
    EXPECT_EQ(receive(), ReceiveStatus::Ok);
    engine.PurgeInput();
    // 641 spaces put the colon one character past the search limit, so the start is never found.
    link.deliverAt(now(), QByteArray(641, ' ') + ack());
    EXPECT_EQ(receive(), ReceiveStatus::NoStart);
    // Timeouts while searching count as tries (10 ms each).
    engine.PurgeInput();
    const uint32_t start = now();
    link.deliverAt(start, "x");
    EXPECT_EQ(receive(), ReceiveStatus::NoStart);
    // All 640 tries after the x time out. Each timed-out wait moves the clock by its timeout plus
    // one tick, so 640 × 11 = 7040.
    EXPECT_EQ(now() - start, 640u * 11u);
}

// Each failure of a reception, reached with a scripted line.
TEST_F(ReplyParserTest, EveryStatusCode)
{
    const QByteArray good = ack();                       // ":0100011001" + checksum
    // ReadChannelValues expects two records, so sending a single one leaves the reader waiting for
    // a second start character.
    const QByteArray twoRecords = EncodeRecord(Cmd::ReadChannelValues, QByteArray(32, '\x01'));
    // The cases also fix two precedence rules. A line error that cuts into the length or data
    // reports the missing field, not a line error. An invalid pair outranks a later timeout or a
    // checksum mismatch.
    struct Case {
        const char *what;
        QByteArray text;
        // When set, a line error is scheduled one tick after the reception starts, after the
        // scripted text has been handed over.
        bool lineErrorAfter;
        ReceiveStatus status;
    } cases[] = {
        {"complete", good, false, ReceiveStatus::Ok},
        {"silence", QByteArray(), false, ReceiveStatus::NoFirstChar},
        {"second record never starts", twoRecords, false, ReceiveStatus::NoFirstChar},
        {"checksum wrong", EncodeRecord(Cmd::Ack, QByteArray(1, '\0'), 0, 1, 1), false, ReceiveStatus::ChecksumError},
        {"line error while searching", "xy", true, ReceiveStatus::LineErrorSearching},
        {"length missing", ":0", false, ReceiveStatus::LengthMissing},
        {"length cut by line error", ":0", true, ReceiveStatus::LengthMissing},
        {"address high missing", ":01", false, ReceiveStatus::AddressHighMissing},
        {"address low missing", ":0100", false, ReceiveStatus::AddressLowOrTypeMissing},
        {"type missing", ":010001", false, ReceiveStatus::AddressLowOrTypeMissing},
        {"data missing", ":0200011000", false, ReceiveStatus::DataMissing},
        {"data cut by line error", ":02000110", true, ReceiveStatus::DataMissing},
        {"checksum missing", good.left(good.size() - 1), false, ReceiveStatus::ChecksumMissing},
        {"lower-case pair", ":0a000110" "00000000000000000000" "E5", false, ReceiveStatus::InvalidPair},
        {"lower-case pair then timeout", ":01000110ab", false, ReceiveStatus::InvalidPair},
        {"non-hex character then bad checksum", ":01000110G0FF", false, ReceiveStatus::InvalidPair},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.PurgeInput();
        // Silence is scripted by delivering nothing at all.
        if (!c.text.isEmpty())
            link.deliverIn(0, c.text);
        if (c.lineErrorAfter)
            link.lineErrorAt(now() + 1);
        EXPECT_EQ(receive(), c.status);
    }
    // A line error already pending at the first character.
    engine.PurgeInput();
    // A line error raised before anything is read is reported for the first character.
    engine.rx().setLineError(3);
    EXPECT_EQ(receive(), ReceiveStatus::LineErrorFirstChar);
    engine.PurgeInput();
    link.deliverIn(0, good);
    EXPECT_EQ(receive(), ReceiveStatus::Ok) << "the purge cleared the line error";
}

// A pair that is not upper-case is still converted after upper-casing (the checksum matches here),
// but the reception ends with status 12.
TEST_F(ReplyParserTest, LowerCaseReplyIsAFramingError)
{
    // The whole frame, checksum included, is lower-cased. After upper-casing it still sums
    // correctly, so only the framing check fails.
    link.deliverAt(1000, ack(0xAB).toLower());
    EXPECT_EQ(receive(), ReceiveStatus::InvalidPair);
    // The data byte is still decoded under a failing status, so callers must check the status
    // before trusting the records.
    EXPECT_EQ(reply[0].data[0], 0xAB);
}

TEST_F(ReplyParserTest, TimeoutsOfNormalAndModemLinks)
{
    struct Case {
        bool modem;
        QByteArray text;
        ReceiveStatus status;
        // Each wait is the timeout plus the one tick on which its expiry is noticed.
        uint32_t waited;
    } cases[] = {
        {false, {}, ReceiveStatus::NoFirstChar, 1001},
        {true, {}, ReceiveStatus::NoFirstChar, 4001},
        {false, ":", ReceiveStatus::LengthMissing, 301},
        {true, ":", ReceiveStatus::LengthMissing, 1201},
        {false, ":0100011000", ReceiveStatus::ChecksumMissing, 501},
        {true, ":0100011000", ReceiveStatus::ChecksumMissing, 501},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modem);
        SCOPED_TRACE(c.text.constData());
        // ModemMode stretches the first-character wait from 1000 to 4000 ms and the length wait
        // from 300 to 1200 ms; the checksum wait stays 500 ms in both modes.
        engine.ModemMode = c.modem;
        engine.PurgeInput();
        if (!c.text.isEmpty())
            link.deliverIn(0, c.text);
        const uint32_t start = now();
        EXPECT_EQ(receive(), c.status);
        EXPECT_EQ(now() - start, c.waited);
    }
}

TEST_F(ReplyParserTest, SlowCharactersWithinTheirTimeoutsAreAccepted)
{
    const QByteArray text = ack();
    uint32_t t = now() + 999;                  // first character just inside 1000 ms
    for (int i = 0; i < text.size(); ++i) {
        link.deliverAt(t, text.mid(i, 1));
        // Gaps of 290 ms stay inside the 300 ms per-character wait. The characters at indices
        // size-2 and size-1, the checksum pair, come 480 ms apart, inside their 500 ms wait.
        t += (i + 1 >= text.size() - 2) ? 480 : 290;   // checksum characters may take 500 ms
    }
    EXPECT_EQ(receive(), ReceiveStatus::Ok);
}

TEST_F(ReplyParserTest, TimeoutsSurviveTheTickWrap)
{
    // Starting 256 ticks before the 32-bit counter wraps, the reply at +900 arrives at tick 0x284,
    // after the wrap. The 1000 ms first-character wait must still hold across it.
    clock.setTick(0xFFFFFF00u);
    link.deliverAt(0xFFFFFF00u + 900, ack());   // arrives after the counter wrapped
    EXPECT_EQ(receive(), ReceiveStatus::Ok);
    engine.PurgeInput();
    const uint32_t start = now();
    EXPECT_EQ(receive(), ReceiveStatus::NoFirstChar);
    EXPECT_EQ(now() - start, 1001u);
}

// Replies coming at the line's speed (one character a millisecond) are waited for in a few waits,
// each asking for what the reply still needs at least, never for more than is still to come (or
// the reply would wait for its timeout): an 8-record page, a record with noise before it, a
// two-record reply.
TEST_F(ReplyParserTest, WaitsAskForWhatTheReplyStillNeeds)
{
    struct Case {
        const char *name;
        QByteArray text;
        int maxWaits;
    };
    const Case cases[] = {
        {"page", EncodePage(0x21, 0xA3), 12},
        {"noise, then an acknowledgement", "\r\nxx" + ack(), 3},
        {"two records", EncodeRecord(0x19, QByteArray(8, '\x11')) + EncodeRecord(0x19, QByteArray()), 4},
    };
    // gatherInput makes the link record every wait the engine issues: how many characters had been
    // taken so far and how many the engine asked for.
    link.gatherInput = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engine.PurgeInput();
        link.inputWaits.clear();
        const uint32_t start = now();
        for (int i = 0; i < c.text.size(); ++i)
            link.deliverAt(start + 10 + uint32_t(i), c.text.mid(i, 1));
        EXPECT_EQ(receive(), ReceiveStatus::Ok);
        // Done when the last character came, not at a timeout.
        EXPECT_LE(now() - start, uint32_t(10 + c.text.size()));
        ASSERT_FALSE(link.inputWaits.isEmpty());
        EXPECT_LE(link.inputWaits.size(), c.maxWaits);
        const qsizetype first = link.inputWaits.first().taken;
        for (const auto &w : link.inputWaits) {
            // What the script still holds when this wait is issued, counted from where the first
            // wait was issued.
            const qsizetype left = c.text.size() - (w.taken - first);
            EXPECT_GE(w.bytes, 1);
            EXPECT_LE(w.bytes, left) << "after " << w.taken - first << " characters";
        }
    }
}

// A record announcing more than 32 data bytes is read whole and checked, and keeps 32.
TEST_F(ReplyParserTest, OverlongRecordKeepsThirtyTwoBytes)
{
    // Bytes 1 to 40, so data[31] == 32 shows that the first 32 are the ones kept.
    QByteArray data(40, '\0');
    for (int i = 0; i < 40; ++i)
        data[i] = static_cast<char>(i + 1);
    link.deliverAt(1000, EncodeRecord(0x09, data) + "tail");
    EXPECT_EQ(receive(), ReceiveStatus::Ok);
    EXPECT_EQ(reply[0].length, 32);
    EXPECT_EQ(reply[0].data[31], 32);
    EXPECT_EQ(reply[1].length, 0) << "nothing spilled into the next record";
    // The reader stops exactly after the overlong record's checksum, leaving the trailing text
    // unread.
    EXPECT_EQ(engine.rx().RxBuffer().mid(engine.rx().RxReadIndex()), QByteArray("tail"));

    // The extra bytes are covered by the checksum.
    engine.PurgeInput();
    QByteArray text = EncodeRecord(0x09, data);
    // Character 0 is the colon and 8 characters hold length, address high, address low and type.
    // Data byte 39 therefore starts at 1 + 8 + 78 = 87, and its low digit is at 88. Toggling that
    // digit between 0 and 1 keeps the pair valid hex, so only the checksum can fail.
    text[1 + 2 * 4 + 2 * 39 + 1] = text[1 + 2 * 4 + 2 * 39 + 1] == '0' ? '1' : '0';   // last data byte
    link.deliverIn(0, text);
    EXPECT_EQ(receive(), ReceiveStatus::ChecksumError);

    // The largest announcement in an 8-record reply.
    engine.PurgeInput();
    QByteArray page;
    for (int r = 0; r < 8; ++r)
        page += EncodeRecord(Cmd::TransmitAnalogPage, QByteArray(255, static_cast<char>(0xA3 + r)));
    link.deliverIn(0, page);
    EXPECT_EQ(receive(), ReceiveStatus::Ok);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(reply[r].data[31], 0xA3 + r);
}

TEST_F(ReplyParserTest, ReplyBufferIsClearedBeforeEachReception)
{
    link.deliverAt(1000, EncodePage(Cmd::TransmitAnalogPage, 0xA3));
    ASSERT_EQ(receive(), ReceiveStatus::Ok);
    ASSERT_EQ(reply[7].type, Cmd::TransmitAnalogPage);
    // A one-record Ack after a full page must leave entries 1 to 7 zeroed, data included.
    link.deliverIn(0, ack());
    ASSERT_EQ(receive(), ReceiveStatus::Ok);
    EXPECT_EQ(reply[7].type, 0);
    EXPECT_EQ(reply[7].data[5], 0);
    EXPECT_EQ(reply[0].type, Cmd::Ack);
}

TEST_F(ReplyParserTest, GetByteResults)
{
    link.deliverAt(1000, "A");
    EXPECT_EQ(engine.GetByte(10), 'A');
    const uint32_t start = now();
    // A timeout of 25 returns ByteTimeout after 26 ticks.
    EXPECT_EQ(engine.GetByte(25), ReplyParser::ByteTimeout);
    EXPECT_EQ(now() - start, 26u);
    link.deliverIn(0, "B");
    engine.rx().setLineError(1);
    // Hands the pending B and the line error to the receiver; the elapsed check below shows the
    // clock does not move.
    link.processEvents(0);
    // The line error takes precedence over the buffered B. Since nothing is consumed, it is
    // reported again on the next call.
    EXPECT_EQ(engine.GetByte(10), ReplyParser::ByteLineError);
    EXPECT_EQ(engine.GetByte(10), ReplyParser::ByteLineError) << "nothing consumed";
    EXPECT_EQ(now() - start, 26u) << "a line error is reported at once";
}

// Random line noise made of frame characters: every reception ends with a defined status and
// nothing is read beyond a record.
TEST_F(ReplyParserTest, RandomInputEndsWithADefinedStatus)
{
    const char alphabet[] = ":0123456789ABCDEFaf:x 21FF0810";
    // A fixed seed for this linear congruential generator makes every run identical, so a failing
    // round can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    // Codes 3 and 11 are absent: no input in this test may end with them.
    const QList<int> defined = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13};
    for (int round = 0; round < 1500; ++round) {
        engine.PurgeInput();
        // Every third round starts from a valid 8-record page and the rest from nothing; noise
        // characters are then inserted at random positions.
        QByteArray text = round % 3 == 0 ? EncodePage(Cmd::TransmitAnalogPage, 0xA3, uint8_t(round)) : QByteArray();
        const int noise = static_cast<int>(next() % 200);
        for (int i = 0; i < noise; ++i) {
            const int pos = text.isEmpty() ? 0 : static_cast<int>(next() % text.size());
            text.insert(pos, alphabet[next() % (sizeof(alphabet) - 1)]);
        }
        link.deliverIn(0, text);
        // About one round in ten also gets a line error within 50 ms.
        if (next() % 10 == 0)
            link.lineErrorAt(now() + next() % 50);
        const int status = StatusCode(receive());
        ASSERT_TRUE(defined.contains(status)) << status;
        // No record may hold more than MaxData bytes, whatever length the noise announced.
        for (const ReplyRecord &r : reply)
            ASSERT_LE(r.length, ReplyRecord::MaxData);
    }
}
