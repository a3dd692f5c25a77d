// The measured-data file codec: header fields, sample and time rules, page search, outages, events,
// damaged files and the encoder.

#include "datafile/MeasuredDataFile.h"
#include "tests/datafile/fixtures/KxrFixture.h"

#include "core/Clock.h"
#include "core/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <random>

namespace {

// Builds a KxrTime from calendar fields through TDateTime, the same whole-second scale the decoder
// produces.
KxrTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTimeToKxrTime(EncodeDateTime(y, mo, d, h, mi, s));
}

std::string when(KxrTime t)
{
    // Renders a KxrTime as yyyy-MM-dd hh:mm:ss text for exact comparisons and readable failures.
    return DateTimeToQt(KxrTimeToDateTime(t)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

// A new-firmware unit with one analog channel (exponent 1) and a 10-minute period.
KxrFixture oneChannelUnit(int firmware = 46)
{
    KxrFixture f;
    // Serial 00001234 in BCD, unit type 2, and period bytes seconds 0, minutes 0x10, hours 0,
    // giving ten minutes.
    f.serialBcd(0, 0, 0x12, 0x34).unitType(2).periodBcd(0x00, 0x10, 0x00).firmware(firmware);
    // Channel 1 is a type-1 analog with exponent 1, so a raw sample n decodes as n / 10.
    f.channel(1, 1, 1, 1);
    return f;
}

std::vector<std::string> recordTimes(const KxrFile &f)
{
    std::vector<std::string> out;
    for (const KxrRecord &r : f.records)
        out.push_back(when(r.time) + (r.afterOutage() ? " after " + when(r.expected) : ""));
    return out;
}

} // namespace

TEST(MeasuredDataFile, HeaderFieldsAtTheirOffsets)
{
    KxrFixture f;
    // The serial bytes 12 34 56 78 read as 12345678. The period bytes 0x30, 0x15, 0x02 are BCD
    // seconds, minutes and hours, giving 2 h 15 min 30 s.
    f.serialBcd(0x12, 0x34, 0x56, 0x78).unitType(4).periodBcd(0x30, 0x15, 0x02).unitName("KX4 HALA").firmware(44);
    f.channel(1, 1, 2, 1).channelName(1, "Teplota venku").channelUnit(1, "\xF8" "C");
    // alarm(channel, limit number, mode, limit): limit 1 in mode 1 at 25.5 and limit 2 in mode 0
    // at -5.
    f.alarm(1, 1, 1, 25.5f).alarm(1, 2, 0, -5.0f);
    // Channel 2 is a type-6 counter with multiplier 0.25 and flags 0x03. Bit 0x01 reads as the
    // filter flag and bit 0x02 as difference mode.
    f.channel(2, 6, 0, 3).channelName(2, "Pr\xF9tok").channelUnit(2, "m3").counter(2, 0.25f, 0x03);
    f.alarm(2, 1, 2, 0).alarm(2, 2, 2, 0);
    f.channel(3, 5).channelName(3, "Dvere").channelUnit(3, "xx");
    // State texts are listed per channel from channel 1, so the third pair belongs to on/off
    // channel 3.
    f.stateTexts({{"", ""}, {"", ""}, {"OTEVRENO", "ZAVRENO"}});

    KxrHeader h;
    ASSERT_TRUE(DecodeKxrHeader(f.bytes, h));
    EXPECT_EQ(h.serialNumber, 12345678u);
    EXPECT_EQ(h.unitType, 4);
    EXPECT_EQ(h.periodSeconds(), 2 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(h.unitNameText(), QStringLiteral("KX4 HALA"));
    EXPECT_EQ(h.firmware, 44);
    // Firmware 44 counts as old; the other tests treat 45 and later as new.
    EXPECT_TRUE(h.oldFirmware());
    EXPECT_TRUE(h.hasStateTexts);

    const KxrChannel &c1 = h.channels[0];
    EXPECT_EQ(c1.exponent, 2);
    EXPECT_EQ(c1.decimals, 1);
    EXPECT_EQ(c1.nameText(), QStringLiteral("Teplota venku"));
    EXPECT_EQ(c1.unitText(), QString::fromUtf8("°C"));
    EXPECT_EQ(c1.alarmMode[0], 1);
    EXPECT_EQ(c1.alarmMode[1], 0);
    EXPECT_FLOAT_EQ(c1.alarmLimit[0], 25.5f);
    EXPECT_FLOAT_EQ(c1.alarmLimit[1], -5.0f);
    // Channel 1 has no counter flags, so difference mode is off.
    EXPECT_FALSE(c1.difference());

    const KxrChannel &c2 = h.channels[1];
    EXPECT_TRUE(c2.isCounter());
    EXPECT_TRUE(c2.isAnalog());
    EXPECT_EQ(c2.nameText(), QString::fromUtf8("Průtok"));
    EXPECT_FLOAT_EQ(c2.multiplier, 0.25f);
    EXPECT_TRUE(c2.filter());
    EXPECT_TRUE(c2.difference());

    const KxrChannel &c3 = h.channels[2];
    EXPECT_TRUE(c3.isBinary());
    EXPECT_EQ(c3.unitText(), QString());   // ignored for on/off channels
    EXPECT_EQ(c3.onTextString(), QStringLiteral("OTEVRENO"));
    EXPECT_EQ(c3.offTextString(), QStringLiteral("ZAVRENO"));

    EXPECT_EQ(h.analogChannels(), (QVector<int>{1, 2}));
    EXPECT_EQ(h.binaryChannels(), (QVector<int>{3}));
    // A 2-byte sample for analog channel 1 and 4 bytes for counter channel 2; on/off channel 3
    // adds nothing to an analog record.
    EXPECT_EQ(h.recordSize(), 2 + 4);
}

TEST(MeasuredDataFile, ChannelClassesDecimalsAndColours)
{
    KxrFixture f;
    f.firmware(46);
    // ADC types for channels 1 to 16; types 0 and 9 leave a channel neither analog nor on/off.
    const int types[16] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 5, 1, 0, 0, 0, 0};
    for (int n = 1; n <= 16; ++n)
        f.channel(n, types[n - 1], 1, n == 1 ? 6 : 2);
    f.counter(6, 1.0f, 0);
    KxrHeader h;
    ASSERT_TRUE(DecodeKxrHeader(f.bytes, h));
    // Types 1 to 4 and 6 to 8 are analog and type 5 is on/off. Channels 9 (type 0), 10 (type 9)
    // and 13 to 16 (type 0) fall in neither class.
    EXPECT_EQ(h.analogChannels(), (QVector<int>{1, 2, 3, 4, 6, 7, 8, 12}));
    EXPECT_EQ(h.binaryChannels(), (QVector<int>{5, 11}));
    EXPECT_FALSE(h.channels[9].isMeasured());   // type 9 is not recorded

    // New firmware: the decimals byte, capped at 4 by the loader only; a counter with multiplier 1.0
    // shows no decimals in the tables.
    EXPECT_EQ(KxrShownDecimals(h, 1, KxrDecimalsRule::Loader), 4);
    // The export rule shows the decimals byte as it is. The loader rule caps channel 1 at 4 and
    // shows no decimals for counter channel 6, whose multiplier is 1.0.
    EXPECT_EQ(KxrShownDecimals(h, 1, KxrDecimalsRule::Export), 6);
    EXPECT_EQ(KxrShownDecimals(h, 6, KxrDecimalsRule::Loader), 0);
    EXPECT_EQ(KxrShownDecimals(h, 6, KxrDecimalsRule::Export), 2);

    // Entry k for the k-th analog and the k-th on/off channel; neither: the next analog entry.
    const auto colours = KxrChannelColours(h);
    // Channels 1 to 4 and 6 to 8 are analogs 1 to 7, and on/off channels 5 and 11 take entries 1
    // and 2. Channels 9 and 10 both get entry 8, because the next analog entry is not used up
    // until analog channel 12 takes it. Channels 13 to 16 then get 9.
    const int entries[16] = {1, 2, 3, 4, 1, 5, 6, 7, 8, 8, 2, 8, 9, 9, 9, 9};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colours[size_t(i)], DefaultChannelColour(entries[i])) << "channel " << i + 1;
    EXPECT_EQ(DefaultChannelColour(1), 0xFF0000);   // blue as a Windows colour value
    EXPECT_EQ(DefaultChannelColour(3), 0x0000FF);   // red
    EXPECT_EQ(DefaultChannelColour(7), 0xC0C0C0);   // silver
}

TEST(MeasuredDataFile, OldFirmwareDecimalsRule)
{
    // Old-firmware shown decimals for exponent/decimals: 2/1 gives 1, 2/3 gives 0 and 0/2 gives 0.
    // Then 3/0 gives the exponent 3, exponent 200 gives 0, and decimals 200 give the exponent 2.
    struct Case { int exponent, decimals, shown; } cases[] = {
        {2, 1, 1}, {2, 3, 0}, {0, 2, 0}, {3, 0, 3}, {200, 1, 0}, {2, 200, 2},
    };
    for (const Case &c : cases) {
        KxrFixture f;
        f.firmware(44).channel(1, 1, c.exponent, c.decimals);
        KxrHeader h;
        ASSERT_TRUE(DecodeKxrHeader(f.bytes, h));
        EXPECT_EQ(KxrShownDecimals(h, 1, KxrDecimalsRule::Loader), c.shown) << c.exponent << "/" << c.decimals;
        // Under old firmware the loader and export rules agree.
        EXPECT_EQ(KxrShownDecimals(h, 1, KxrDecimalsRule::Export), c.shown);
    }
}

TEST(MeasuredDataFile, TwoByteSampleRules)
{
    // Each case sets exponent 2, so a raw value is divided by 100; firmware and decimals decide
    // which raw codes are missing.
    struct Case { int firmware, decimals, raw; double value; } cases[] = {
        {44, 2, 0xFFFF, MissingValue},
        {44, 0, 0xFFFF, -0.01},
        {44, 2, 0x7FFF, 327.67},
        {44, 2, 0x8000, -327.68},
        {45, 2, 0x7FFF, MissingValue},
        {45, 2, 0x8000, MissingValue},
        {45, 2, 0x8001, MissingValue},
        {45, 2, 0x7FFE, 327.66},
        {45, 2, 0x8002, -327.66},
        {45, 2, 0xFFFF, -0.01},
        {46, 0, 1234, 12.34},
    };
    // Under firmware 44, 0xFFFF is missing only with nonzero decimals, and 0x7FFF and 0x8000 are
    // the ends of the range. From firmware 45, 0x7FFF, 0x8000 and 0x8001 are missing and 0xFFFF is
    // -1. Scaling follows the exponent, not the decimals: 1234 with decimals 0 gives 12.34.
    for (const Case &c : cases) {
        KxrFixture f = oneChannelUnit(c.firmware);
        f.channel(1, 1, 2, c.decimals);
        f.analogPage({0, 0, 0x12, 0x05, 0x03, 0x24}, KxrFixture::s16({c.raw}));
        const KxrFile file = DecodeMeasuredDataFile(f.bytes);
        ASSERT_EQ(file.records.size(), 1u);
        // MissingValue is an exact marker, so it is compared for equality while real values use a
        // floating-point comparison.
        if (c.value == MissingValue)
            EXPECT_EQ(file.value(0, 0), MissingValue) << c.firmware << " " << std::hex << c.raw;
        else
            EXPECT_DOUBLE_EQ(file.value(0, 0), c.value) << c.firmware << " " << std::hex << c.raw;
    }
}

TEST(MeasuredDataFile, CounterRules)
{
    const double m = 0.5;
    // A reading falling from 150 to 40 has wrapped past 2^31 - 1. The rise is 2147483647 - 150 up
    // to the top, plus 40, plus 1 for the step through zero, times the multiplier.
    const double wrapped = (2147483647.0 - 150 + 40 + 1) * m;
    struct Case { int flags; std::vector<uint32_t> raw; std::vector<double> values; } cases[] = {
        // difference mode: the first reading has no predecessor; a wrap past 2^31 - 1
        {0x02, {100, 150, 40}, {MissingValue, 50 * m, wrapped}},
        // a reading with the top bit set is missing and is not the predecessor of the next
        {0x02, {100, 0x80000000u | 500, 130}, {MissingValue, MissingValue, 30 * m}},
        // plain counter: reading x multiplier
        {0x01, {100, 0x80000001u, 7}, {100 * m, MissingValue, 7 * m}},
    };
    // Flags 0x02 select difference mode, where each value is the rise from the last valid reading;
    // flags 0x01 give the reading times the multiplier. In the second case the missing 0x80000000
    // | 500 is skipped as predecessor, so 130 - 100 = 30 gives 15.
    for (const Case &c : cases) {
        KxrFixture f = oneChannelUnit();
        f.channel(1, 6).counter(1, float(m), c.flags);
        QByteArray records;
        for (uint32_t r : c.raw)
            records.append(KxrFixture::s32(r));
        // the readings are split over two pages: the predecessor carries over
        f.analogPage({0, 0, 0x12, 0x05, 0x03, 0x24}, records.left(8));
        f.analogPage({0, 0x20, 0x12, 0x05, 0x03, 0x24}, records.mid(8));
        const KxrFile file = DecodeMeasuredDataFile(f.bytes);
        ASSERT_EQ(file.records.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(file.value(i, 0), c.values[i]) << "flags " << c.flags << " reading " << i;
    }
}

TEST(MeasuredDataFile, TimeStampRules)
{
    // Year bytes up to 90 map to 20xx and those from 91 to 19xx, so 0x89 is 2089, 0x90 is 2090 and
    // 0x91 is 1991.
    struct Case { std::initializer_list<int> stamp; std::string time; } cases[] = {
        {{0x59, 0x58, 0x23, 0x31, 0x12, 0x89}, "2089-12-31 23:58:59"},
        {{0x00, 0x00, 0x00, 0x01, 0x01, 0x90}, "2090-01-01 00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x01, 0x91}, "1991-01-01 00:00:00"},
        {{0x00, 0x00, 0x12, 0x29, 0x02, 0x23}, "1980-01-01 12:00:00"},   // 29 February 2023: no date
        {{0x00, 0x60, 0x12, 0x28, 0x02, 0x23}, "2023-02-28 00:00:00"},   // minute 60: midnight
        {{0x00, 0x00, 0x24, 0x28, 0x02, 0x23}, "2023-02-28 00:00:00"},   // hour 24: midnight
    };
    for (const Case &c : cases) {
        KxrFixture f = oneChannelUnit();
        f.analogPage(c.stamp, KxrFixture::s16({1}));
        const KxrFile file = DecodeMeasuredDataFile(f.bytes);
        ASSERT_EQ(file.records.size(), 1u);
        EXPECT_EQ(when(file.records[0].time), c.time);
    }
}

TEST(MeasuredDataFile, RecordTimesPeriodsAndOutages)
{
    // 10-minute period; page 2 starts after a gap; page 3 is set back; page 4 is empty; page 5
    // continues from page 4's start.
    KxrFixture f = oneChannelUnit();
    // Page 1 at 09:00 holds three records, so the next is expected at 09:30; page 2 starts at
    // 10:00.
    f.analogPage({0, 0x00, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1, 2, 3}));
    f.analogPage({0, 0x00, 0x10, 0x05, 0x03, 0x24}, KxrFixture::s16({4}));
    // Page 3 starts at 10:05, before the expected 10:10, and is marked as after an outage as well.
    f.analogPage({0, 0x05, 0x10, 0x05, 0x03, 0x24}, KxrFixture::s16({5}));
    // An empty page still moves the expected time of the next record to its own start.
    f.analogPage({0, 0x00, 0x11, 0x05, 0x03, 0x24}, QByteArray());
    f.analogPage({0, 0x00, 0x11, 0x05, 0x03, 0x24}, KxrFixture::s16({6}));
    const KxrFile file = DecodeMeasuredDataFile(f.bytes);
    EXPECT_EQ(recordTimes(file), (std::vector<std::string>{
                                     "2024-03-05 09:00:00",
                                     "2024-03-05 09:10:00",
                                     "2024-03-05 09:20:00",
                                     "2024-03-05 10:00:00 after 2024-03-05 09:30:00",
                                     "2024-03-05 10:05:00 after 2024-03-05 10:10:00",
                                     "2024-03-05 11:00:00",
                                 }));
    ASSERT_EQ(file.analogPages.size(), 5u);
    // With no on/off channel there is no state-texts block, so the first page follows the
    // 1024-byte header directly.
    EXPECT_EQ(file.analogPages[0].offset, 1024);
    EXPECT_EQ(file.analogPages[3].count, 0);
    EXPECT_EQ(file.damage, KxrDamage::None);
    EXPECT_FALSE(file.hasEventSection);

    // 24 hours: one day per record, across a leap day.
    KxrFixture d = oneChannelUnit();
    d.periodBcd(0, 0, 0x24);
    // Records step one day from 28 February 2024 through 29 February, and the second page on 2
    // March matches the expected time.
    d.analogPage({0x30, 0x15, 0x08, 0x28, 0x02, 0x24}, KxrFixture::s16({1, 2, 3}));
    d.analogPage({0x30, 0x15, 0x08, 0x02, 0x03, 0x24}, KxrFixture::s16({4}));
    EXPECT_EQ(recordTimes(DecodeMeasuredDataFile(d.bytes)),
              (std::vector<std::string>{"2024-02-28 08:15:30", "2024-02-29 08:15:30", "2024-03-01 08:15:30",
                                        "2024-03-02 08:15:30"}));

    // Seconds add up exactly over a whole memory (no drift of the time of day).
    KxrFixture s = oneChannelUnit();
    // A 1-second period with 123 records from 2023-12-31 23:59:59: the last is 122 seconds later,
    // at 2024-01-01 00:02:01.
    s.periodBcd(0x01, 0, 0);
    QByteArray many;
    for (int i = 0; i < 123; ++i)
        many.append(KxrFixture::s16({i}));
    s.analogPage({0x59, 0x59, 0x23, 0x31, 0x12, 0x23}, many);
    const KxrFile sf = DecodeMeasuredDataFile(s.bytes);
    ASSERT_EQ(sf.records.size(), 123u);
    EXPECT_EQ(sf.records.back().time - sf.records.front().time, 122);
    EXPECT_EQ(when(sf.records.back().time), "2024-01-01 00:02:01");
}

TEST(MeasuredDataFile, RecordsPerPageFollowUsedBytes)
{
    // Two analog channels and a counter: 8 bytes per record.
    KxrFixture f = oneChannelUnit();
    // Channel 2 is a plain counter with multiplier 1.0 and channel 3 a type-2 analog with exponent
    // 0. A record is 2 + 4 + 2 bytes and decodes as 10/10, 20 and 30.
    f.channel(2, 6).counter(2, 1.0f, 0).channel(3, 2, 0, 0);
    QByteArray rec = KxrFixture::s16({10}) + KxrFixture::s32(20) + KxrFixture::s16({30});
    // The used count covers an 8-byte page head, and only whole records count. (used - 8) / 8
    // gives 0 for 8 and 15, 1 for 16 and 23, 2 for 24 and 247 / 8 = 30 for 255. A count below 8,
    // such as 5, gives none.
    struct Case { int used; size_t records; } cases[] = {{8, 0}, {5, 0}, {15, 0}, {16, 1}, {23, 1}, {24, 2}, {255, 30}};
    for (const Case &c : cases) {
        KxrFixture g = f;
        QByteArray records;
        for (int i = 0; i < 31; ++i)
            records.append(rec);
        // This overload writes the given used count, while all 31 records stay in the page bytes.
        g.analogPage({0, 0, 0x12, 0x05, 0x03, 0x24}, c.used, records);
        const KxrFile file = DecodeMeasuredDataFile(g.bytes);
        EXPECT_EQ(file.records.size(), c.records) << "used " << c.used;
        if (c.records) {
            EXPECT_DOUBLE_EQ(file.value(0, 0), 1.0);
            EXPECT_DOUBLE_EQ(file.value(0, 1), 20.0);
            EXPECT_DOUBLE_EQ(file.value(c.records - 1, 2), 30.0);
        }
    }
}

TEST(MeasuredDataFile, PageSearchSkipsUnknownBytes)
{
    KxrFixture f = oneChannelUnit();
    f.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1}));
    // junk (with 0xB3 bytes inside, passed over by the search) before the next marker
    f.bytes.append(QByteArray("\x11\xB3\x22\xB3", 4));
    // The second page is found right after the junk, at 1024 + 256 + 4 = 1284, although the
    // skipped bytes hold 0xB3. Its sample 2 decodes as 0.2.
    f.analogPage({0, 0x10, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({2}));
    const KxrFile file = DecodeMeasuredDataFile(f.bytes);
    ASSERT_EQ(file.analogPages.size(), 2u);
    EXPECT_EQ(file.analogPages[1].offset, 1024 + 256 + 4);
    EXPECT_DOUBLE_EQ(file.value(1, 0), 0.2);

    // Only junk after the last page: the search runs to the end of the file.
    KxrFixture g = oneChannelUnit();
    g.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1}));
    // 300 trailing bytes that hold no page end the search without marking the file damaged.
    g.bytes.append(QByteArray(300, '\x01'));
    const KxrFile gf = DecodeMeasuredDataFile(g.bytes);
    EXPECT_EQ(gf.analogPages.size(), 1u);
    EXPECT_EQ(gf.damage, KxrDamage::None);
}

TEST(MeasuredDataFile, StateTextsBlockIsRecognisedByItsContentNotItsFirstByte)
{
    // The on text starts with plain letters, 0xA3 or 0xB3, or is empty. In each case the block
    // must be recognised and the page found at 1536.
    struct Case { const char *name; const char *on; bool block; } cases[] = {
        {"plain text", "ZAPNUTO", true},
        {"starts with L-stroke 0xA3", "\xA3" "ad zapnut", true},
        {"starts with l-stroke 0xB3", "\xB3" "uk", true},
        {"empty texts", "", true},
    };
    for (const Case &c : cases) {
        KxrFixture f = oneChannelUnit();
        f.channel(2, 5);
        f.stateTexts({{c.on, "VYP"}, {"SEPNUTO", "ROZEPNUTO"}});
        f.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({7}));
        // Mask 0xFFFD clears only bit 1, so channel 2 reads on.
        f.eventPage(KxrFixture::event(1, 0xFFFD, {0, 0x05, 0x09, 0x05, 0x03, 0x24}));
        const KxrFile file = DecodeMeasuredDataFile(f.bytes);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(file.header.hasStateTexts);
        EXPECT_EQ(file.header.channels[0].onText.left(int(strlen(c.on))), QByteArray(c.on));
        EXPECT_EQ(file.header.channels[1].offTextString(), QStringLiteral("ROZEPNUTO"));
        ASSERT_EQ(file.analogPages.size(), 1u);
        EXPECT_EQ(file.analogPages[0].offset, 1536);
        EXPECT_DOUBLE_EQ(file.value(0, 0), 0.7);
        ASSERT_EQ(file.events.size(), 1u);
        EXPECT_TRUE(file.events[0].state(2));
    }

    // A file written without the block: the first analog page follows the header at once.
    KxrFixture g = oneChannelUnit();
    g.channel(2, 5);
    g.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({7}));
    g.eventPage(KxrFixture::event(1, 0, {0, 0x05, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile gf = DecodeMeasuredDataFile(g.bytes);
    // With on/off channels declared but a page right at 1024, no block is reported and the texts
    // stay empty.
    EXPECT_FALSE(gf.header.hasStateTexts);
    EXPECT_TRUE(gf.header.channels[1].onText.isEmpty());
    ASSERT_EQ(gf.analogPages.size(), 1u);
    EXPECT_EQ(gf.analogPages[0].offset, 1024);
    EXPECT_EQ(gf.events.size(), 1u);

    // No on/off channel: no block, even when the bytes at 1024 are not a page.
    KxrFixture h = oneChannelUnit();
    // Ten junk bytes at 1024: with no on/off channel no block is looked for, and the search finds
    // the page at 1034.
    h.bytes.append(QByteArray(10, 'x'));
    h.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({7}));
    EXPECT_EQ(DecodeMeasuredDataFile(h.bytes).analogPages.at(0).offset, 1034);
}

TEST(MeasuredDataFile, EventsOutagesAndClosingEvent)
{
    KxrFixture f = oneChannelUnit();
    f.channel(2, 5).channel(3, 5);
    f.stateTexts({});
    f.analogPage({0, 0x00, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1, 2}));
    // A type-1 event at 09:01, a type-0 stop at 09:02 and a type-3 event at 09:03; a type-7 event
    // at 09:04 lies on a second event page.
    QByteArray events = KxrFixture::event(1, 0xFFFF, {0, 0x01, 0x09, 0x05, 0x03, 0x24})
                        + KxrFixture::event(0, 0xFFFD, {0, 0x02, 0x09, 0x05, 0x03, 0x24})
                        + KxrFixture::event(3, 0xFFFB, {0, 0x03, 0x09, 0x05, 0x03, 0x24});
    f.eventPage(events);
    f.eventPage(KxrFixture::event(7, 0xFFF9, {0, 0x04, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile file = DecodeMeasuredDataFile(f.bytes);
    ASSERT_TRUE(file.hasEventSection);
    ASSERT_EQ(file.eventPages.size(), 2u);
    // Event pages begin after the 1536-byte header and the one 256-byte analog page.
    EXPECT_EQ(file.eventPages[0].offset, 1536 + 256);
    ASSERT_EQ(file.events.size(), 4u);

    const KxrEvent &stop = file.events[1];
    EXPECT_EQ(stop.type, 0);
    EXPECT_FALSE(stop.afterOutage());
    EXPECT_TRUE(stop.state(2));    // bit 1 clear
    EXPECT_FALSE(stop.state(3));   // bit 2 set
    const KxrEvent &next = file.events[2];
    // The event after a type-0 stop follows it, counts as after an outage and keeps the stop's
    // time.
    EXPECT_TRUE(next.followsStop);
    EXPECT_TRUE(next.afterOutage());
    EXPECT_EQ(when(next.stopTime), "2024-03-05 09:02:00");
    EXPECT_FALSE(next.state(2));
    EXPECT_TRUE(next.state(3));
    // The type-7 event follows a type-3 event, not a stop.
    EXPECT_FALSE(file.events[3].followsStop);
    EXPECT_EQ(file.events[3].type, 7);

    ASSERT_TRUE(file.hasClosingEvent);
    // The closing event takes the time of the last analog record (the second, 09:10), type 1 and
    // the last event's mask.
    EXPECT_EQ(when(file.closingEvent.time), "2024-03-05 09:10:00");   // the last analog record
    EXPECT_EQ(file.closingEvent.type, 1);
    EXPECT_EQ(file.closingEvent.mask, 0xFFF9);
    EXPECT_FALSE(file.closingEvent.afterOutage());

    // Two stops in a row: the second is not "after an outage" (type 0) but still closes one.
    KxrFixture g = oneChannelUnit();
    g.channel(1, 5).stateTexts({});
    g.eventPage(KxrFixture::event(0, 0, {0, 0x01, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(0, 0, {0, 0x02, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile gf = DecodeMeasuredDataFile(g.bytes);
    ASSERT_EQ(gf.events.size(), 2u);
    EXPECT_TRUE(gf.events[1].followsStop);
    EXPECT_FALSE(gf.events[1].afterOutage());
    EXPECT_FALSE(gf.hasClosingEvent);   // no analog channel
}

TEST(MeasuredDataFile, EventReadStaysInsideItsPage)
{
    // A damaged used-bytes value (255) would let a 29th event start at 254 and run into the next
    // page; events are read only where they lie wholly inside their page.
    KxrFixture f = oneChannelUnit();
    // Channel 1 becomes on/off and an empty state-texts block is written, so event pages begin at
    // 1536.
    f.channel(1, 5).stateTexts({});
    QByteArray full;
    // 28 events of 9 bytes after a 2-byte page head fill 2 + 28 x 9 = 254 bytes, the most a
    // 256-byte page holds whole; two stray bytes follow.
    for (int i = 0; i < 28; ++i)
        full.append(KxrFixture::event(1, i, {0, 0x01, 0x09, 0x05, 0x03, 0x24}));
    full.append(QByteArray("\x09\x09", 2));
    // A used count of 255 would let a 29th event start at byte 254 and run 7 bytes past the page.
    f.eventPage(255, full);
    f.eventPage(KxrFixture::event(2, 0x1234, {0, 0x02, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile file = DecodeMeasuredDataFile(f.bytes);
    ASSERT_EQ(file.events.size(), 29u);
    // The damaged page still yields its 28 events; the 29th comes from the next page.
    EXPECT_EQ(file.eventPages[0].count, 28);
    EXPECT_EQ(file.events[27].mask, 27);
    EXPECT_EQ(file.events[28].type, 2);
    EXPECT_EQ(file.events[28].mask, 0x1234);

    // Events are read below the used count only.
    KxrFixture g = oneChannelUnit();
    g.channel(1, 5).stateTexts({});
    // A used count of 11 covers the 2-byte head and one 9-byte event, so only one event is read.
    g.eventPage(11, full);
    EXPECT_EQ(DecodeMeasuredDataFile(g.bytes).events.size(), 1u);
    // An event cut by the end of the file is dropped quietly.
    KxrFixture h = oneChannelUnit();
    h.channel(1, 5).stateTexts({});
    h.eventPage(full.left(9 * 5));
    // Chopping 256 - 2 - 27 - 4 = 223 bytes leaves the head, three whole events and 4 bytes of the
    // fourth.
    h.bytes.chop(256 - 2 - 9 * 3 - 4);   // the fourth event is cut
    const KxrFile hf = DecodeMeasuredDataFile(h.bytes);
    EXPECT_EQ(hf.events.size(), 3u);
    EXPECT_EQ(hf.damage, KxrDamage::None);
}

TEST(MeasuredDataFile, EventPagesStartAtMultiplesOf256)
{
    // Without analog channels any analog pages are skipped in steps of 256 up to an event page.
    KxrFixture f = oneChannelUnit();
    // Channel 1 becomes on/off, so no analog channel is left.
    f.channel(1, 5).stateTexts({});
    f.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1}));
    f.analogPage({0, 0x10, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1}));
    f.eventPage(KxrFixture::event(1, 0, {0, 0x01, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile file = DecodeMeasuredDataFile(f.bytes);
    EXPECT_TRUE(file.analogPages.empty());
    ASSERT_EQ(file.eventPages.size(), 1u);
    // The analog pages at 1536 and 1792 are passed over, and the event page is found at 2048.
    EXPECT_EQ(file.eventPages[0].offset, 1536 + 512);

    // A marker 0xB3 off the 256-byte grid is not a page: the search moves on to the next one.
    KxrFixture g = oneChannelUnit();
    // Channel 1 stays analog and channel 2 is on/off, so the header is 1536 bytes and the first
    // page spans 1536 to 1791.
    g.channel(2, 5).stateTexts({});
    g.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1}));
    g.bytes.append(char(0x01));   // shifts the next analog page off the grid, to 1793
    g.analogPage({0, 0x10, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({2}));
    // A 0xB3 at 2049 is followed by a well-formed event, and padding fills the run up to 2303. The
    // real event page lands at 2304 = 9 x 256.
    QByteArray offGrid = QByteArray("\xB3\x0B", 2) + KxrFixture::event(1, 0, {0, 0x01, 0x09, 0x05, 0x03, 0x24});
    offGrid.append(QByteArray(255 - offGrid.size(), '\0'));
    g.bytes.append(offGrid);   // 2049 .. 2303
    g.eventPage(KxrFixture::event(2, 0, {0, 0x02, 0x09, 0x05, 0x03, 0x24}));   // at 2304
    const KxrFile gf = DecodeMeasuredDataFile(g.bytes);
    ASSERT_EQ(gf.analogPages.size(), 2u);
    EXPECT_EQ(gf.analogPages[1].offset, 1793);
    // The 0xB3 at 2049 ends the analog section, but no event page is taken there because 2049 is
    // off the grid.
    EXPECT_TRUE(gf.hasEventSection);   // the analog pages ended on 0xB3 at 2049
    ASSERT_EQ(gf.eventPages.size(), 1u);
    EXPECT_EQ(gf.eventPages[0].offset, 2304);
    EXPECT_EQ(gf.events.at(0).type, 2);

    // Analog channels but an event page right behind the header: no analog record.
    KxrFixture h = oneChannelUnit();
    h.channel(2, 5).stateTexts({});
    // The event page sits at 1536, where the first analog page would be.
    h.eventPage(KxrFixture::event(1, 0, {0, 0x01, 0x09, 0x05, 0x03, 0x24}));
    const KxrFile hf = DecodeMeasuredDataFile(h.bytes);
    EXPECT_TRUE(hf.records.empty());
    EXPECT_EQ(hf.events.size(), 1u);
    // Without an analog record there is no time for a closing event.
    EXPECT_FALSE(hf.hasClosingEvent);
}

TEST(MeasuredDataFile, DamagedFilesKeepWhatLiesWhollyInside)
{
    // 1023 bytes is one byte short of the 1024-byte header.
    KxrFile shortFile = DecodeMeasuredDataFile(QByteArray(1023, '\0'));
    EXPECT_EQ(shortFile.damage, KxrDamage::ShortHeader);
    EXPECT_FALSE(shortFile.headerComplete());
    EXPECT_TRUE(shortFile.damageMessage(QStringLiteral("a.kxr")).contains(QStringLiteral("a.kxr")));
    EXPECT_EQ(DecodeMeasuredDataFile(QByteArray()).damage, KxrDamage::ShortHeader);

    // A header alone is a whole file with no data.
    const KxrFile empty = DecodeMeasuredDataFile(oneChannelUnit().bytes);
    EXPECT_EQ(empty.damage, KxrDamage::None);
    EXPECT_TRUE(empty.records.empty());

    KxrFixture t = oneChannelUnit();
    t.channel(2, 5).stateTexts({{"A", "B"}});
    // Chopping 100 bytes cuts into the state-texts block while the 1024-byte header stays whole.
    t.bytes.chop(100);
    const KxrFile tf = DecodeMeasuredDataFile(t.bytes);
    EXPECT_EQ(tf.damage, KxrDamage::TruncatedStateTexts);
    EXPECT_TRUE(tf.headerComplete());
    EXPECT_FALSE(tf.damageMessage(QStringLiteral("x")).isEmpty());

    KxrFixture p = oneChannelUnit();
    p.analogPage({0, 0, 0x09, 0x05, 0x03, 0x24}, KxrFixture::s16({1, 2, 3, 4, 5}));
    // Records lying wholly inside the cut page are kept, and the end of the file is reported as
    // the damage offset.
    p.bytes.chop(256 - 8 - 7);   // the third record is cut in half
    const KxrFile pf = DecodeMeasuredDataFile(p.bytes);
    EXPECT_EQ(pf.damage, KxrDamage::TruncatedAnalogPage);
    EXPECT_EQ(pf.damageOffset, p.bytes.size());
    EXPECT_EQ(pf.records.size(), 3u);
}

namespace {

// Everything a decode yields, for comparing two runs.
std::string fingerprint(const KxrFile &f)
{
    // Damage kind and offset, serial and the state-texts flag lead; then every page, record,
    // value, event and the closing event follow.
    std::string s = std::to_string(int(f.damage)) + "/" + std::to_string(f.damageOffset) + "/"
                    + std::to_string(f.header.serialNumber) + "/" + std::to_string(f.header.hasStateTexts);
    for (const KxrPage &p : f.analogPages)
        s += "|a" + std::to_string(p.offset) + ":" + std::to_string(p.count);
    for (const KxrRecord &r : f.records)
        s += "|r" + std::to_string(r.time) + ":" + std::to_string(r.expected);
    for (double v : f.values)
        s += "|" + std::to_string(v);
    for (const KxrPage &p : f.eventPages)
        s += "|e" + std::to_string(p.offset) + ":" + std::to_string(p.count);
    for (const KxrEvent &e : f.events)
        s += "|v" + std::to_string(e.time) + ":" + std::to_string(e.type) + ":" + std::to_string(e.mask)
             + ":" + std::to_string(e.followsStop);
    s += "|c" + std::to_string(f.hasClosingEvent) + std::to_string(f.closingEvent.time);
    return s;
}

// Checks the invariants every decode keeps, whatever the input.
void checkInvariants(const QByteArray &bytes, const KxrFile &f)
{
    // Each record carries exactly one value per analog channel.
    ASSERT_EQ(f.values.size(), f.records.size() * size_t(f.analogChannels.size()));
    size_t records = 0;
    for (const KxrPage &p : f.analogPages) {
        // Analog pages number their records contiguously from 0; each starts at or after the
        // header and inside the file.
        ASSERT_EQ(size_t(p.first), records);
        ASSERT_GE(p.offset, KxrHeaderSize);
        ASSERT_LT(p.offset, bytes.size());
        records += size_t(p.count);
    }
    ASSERT_EQ(records, f.records.size());
    size_t events = 0;
    for (const KxrPage &p : f.eventPages) {
        // Event pages lie on the 256-byte grid inside the file and hold at most 28 events.
        ASSERT_EQ(p.offset % KxrPageSize, 0);
        ASSERT_LT(p.offset, bytes.size());
        ASSERT_LE(p.count, 28);
        events += size_t(p.count);
    }
    ASSERT_EQ(events, f.events.size());
    // No value may be NaN; missing samples use the marker instead.
    for (double v : f.values)
        ASSERT_FALSE(std::isnan(v));
}

// A small file with every section: state texts, counters, two analog pages, two event pages.
QByteArray richFixture()
{
    KxrFixture f;
    // Serial 01020304, unit type 3, a 30-second period and firmware 45.
    f.serialBcd(0x01, 0x02, 0x03, 0x04).unitType(3).periodBcd(0x30, 0x00, 0x00).firmware(45);
    // Analog channel 1 (exponent 1), a difference-mode counter with multiplier 2.0, on/off channel
    // 3 and a type-3 analog with exponent 2. That makes 8 bytes per record.
    f.channel(1, 1, 1, 1).channel(2, 6).counter(2, 2.0f, 0x02).channel(3, 5).channel(4, 3, 2, 2);
    f.stateTexts({{"", ""}, {"", ""}, {"ON", "OFF"}});
    QByteArray recs;
    for (int i = 0; i < 6; ++i)
        recs += KxrFixture::s16({i * 10}) + KxrFixture::s32(uint32_t(i * 100)) + KxrFixture::s16({-i});
    // Six records on the first page and the first two again on the second, 8 in all; three events
    // over two event pages.
    f.analogPage({0, 0x00, 0x09, 0x05, 0x03, 0x24}, recs);
    f.analogPage({0, 0x10, 0x09, 0x05, 0x03, 0x24}, recs.left(16));
    f.eventPage(KxrFixture::event(1, 0xFFFB, {0, 0x01, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(0, 0xFFFF, {0, 0x02, 0x09, 0x05, 0x03, 0x24}));
    f.eventPage(KxrFixture::event(4, 0x0000, {0, 0x03, 0x09, 0x05, 0x03, 0x24}));
    return f.bytes;
}

} // namespace

TEST(MeasuredDataFileRobustness, EveryTruncationDecodesSafely)
{
    const QByteArray whole = richFixture();
    const KxrFile full = DecodeMeasuredDataFile(whole);
    ASSERT_EQ(full.damage, KxrDamage::None);
    ASSERT_EQ(full.records.size(), 8u);
    ASSERT_EQ(full.events.size(), 3u);
    // Every prefix length from 0 to the whole file, both ends included.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        const QByteArray part = whole.left(n);
        const KxrFile f = DecodeMeasuredDataFile(part);
        checkInvariants(part, f);
        // A prefix may never yield more records or events than the whole file.
        ASSERT_LE(f.records.size(), full.records.size()) << n;
        ASSERT_LE(f.events.size(), full.events.size()) << n;
        if (n < KxrHeaderSize) {
            ASSERT_EQ(f.damage, KxrDamage::ShortHeader) << n;
        }
    }
}

TEST(MeasuredDataFileRobustness, SeededCorruptionsDecodeSafelyAndRepeatably)
{
    const QByteArray whole = richFixture();
    // A fixed seed makes the 4000 corruptions the same on every run.
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> byteValue(0, 255);
    std::uniform_int_distribution<qsizetype> position(0, whole.size() - 1);
    // Bytes the layout gives a meaning: markers, used counts, channel types, period.
    const qsizetype hot[] = {4, 5, 6, 7, 24, 25, 26, 27, 48, 1024, 1536, 1543, 1792, 1799, 2048, 2049, 2304, 2305};
    // Every third case writes a random value to the next hot byte in turn, and the others to a
    // random position. Every seventh case changes a second byte, and every eleventh also truncates
    // the file.
    for (int i = 0; i < 4000; ++i) {
        QByteArray b = whole;
        const qsizetype pos = i % 3 == 0 ? hot[size_t(i / 3) % std::size(hot)] : position(rng);
        b[pos] = char(byteValue(rng));
        if (i % 7 == 0)   // now and then a second byte and a cut
            b[position(rng)] = char(byteValue(rng));
        if (i % 11 == 0)
            b.truncate(position(rng));
        const KxrFile a = DecodeMeasuredDataFile(b);
        checkInvariants(b, a);
        // Decoding the same bytes twice must give the same fingerprint.
        ASSERT_EQ(fingerprint(a), fingerprint(DecodeMeasuredDataFile(b))) << "case " << i;
    }
}

TEST(MeasuredDataFile, EncoderWritesTheLayoutTheDecoderReads)
{
    KxrHeader h;
    h.serialNumber = 87654321;
    h.unitType = 4;
    // period[0..2] are BCD seconds, minutes and hours, so 0x05, 0x04, 0x03 is 3 h 4 min 5 s.
    h.period[0] = 0x05;
    h.period[1] = 0x04;
    h.period[2] = 0x03;
    h.unitName = "UNIT 1";
    h.firmware = 47;
    h.channels[0].adcType = 1;
    h.channels[0].exponent = 1;
    h.channels[0].decimals = 1;
    h.channels[0].name = "Teplota";
    h.channels[0].unit = "\xF8" "C";
    h.channels[0].alarmMode[0] = 1;
    h.channels[0].alarmLimit[0] = 30.5f;
    h.channels[1].adcType = 6;
    h.channels[1].multiplier = 0.1f;
    // Counter flags 2 select difference mode.
    h.channels[1].counterFlags = 2;
    h.channels[2].adcType = 5;
    h.channels[2].onText = "ZAP";
    h.channels[2].offText = "VYP";
    const QByteArray header = EncodeKxrHeader(h);
    // A header with an on/off channel is the 1024-byte header plus the 512-byte state-texts block.
    ASSERT_EQ(header.size(), 1536);
    // spot checks against the layout
    EXPECT_EQ(header.left(4), QByteArray("\x87\x65\x43\x21", 4));
    EXPECT_EQ(uint8_t(header[49]), 1);
    EXPECT_EQ(header.mid(256, 7), QByteArray("Teplota"));
    EXPECT_EQ(header.mid(1024 + 32, 3), QByteArray("ZAP"));
    EXPECT_EQ(header.mid(1024 + 256 + 32, 3), QByteArray("VYP"));

    QByteArray records;
    // -5 over 10^1 decodes as -0.5. The reading 1000 is the counter's first in difference mode, so
    // it decodes as missing.
    AppendKxrSample16(records, -5);
    AppendKxrSample32(records, 1000);
    const KxrStamp start = KxrStamp::fromTime(at(2030, 6, 15, 12, 30, 45));
    // The stamp keeps the year as two digits, 30 for 2030.
    EXPECT_EQ(start.year, 30);
    QByteArray file = header + EncodeKxrAnalogPage(start, records);
    KxrEventData ev;
    ev.type = 3;
    ev.mask = 0xFFFB;
    ev.time = KxrStamp::fromTime(at(2030, 6, 15, 13, 0, 0));
    file += EncodeKxrEventPage({ev});
    // 1536 header bytes plus one analog page and one event page of 256 bytes each.
    ASSERT_EQ(file.size(), 1536 + 512);

    const KxrFile f = DecodeMeasuredDataFile(file);
    EXPECT_EQ(f.header.serialNumber, 87654321u);
    EXPECT_EQ(f.header.periodSeconds(), 3 * 3600 + 4 * 60 + 5);
    EXPECT_EQ(f.header.unitNameText(), QStringLiteral("UNIT 1"));
    EXPECT_EQ(f.header.channels[0].unitText(), QString::fromUtf8("°C"));
    EXPECT_FLOAT_EQ(f.header.channels[0].alarmLimit[0], 30.5f);
    EXPECT_FLOAT_EQ(f.header.channels[1].multiplier, 0.1f);
    EXPECT_TRUE(f.header.channels[1].difference());
    EXPECT_EQ(f.header.channels[2].onTextString(), QStringLiteral("ZAP"));
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].time, at(2030, 6, 15, 12, 30, 45));
    EXPECT_DOUBLE_EQ(f.value(0, 0), -0.5);
    EXPECT_EQ(f.value(0, 1), MissingValue);   // difference mode: first reading
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].time, at(2030, 6, 15, 13));
    // Mask 0xFFFB clears only bit 2, so channel 3 reads on and channel 1 off.
    EXPECT_TRUE(f.events[0].state(3));   // bit 2 clear
    EXPECT_FALSE(f.events[0].state(1));
    // The single analog record gives the closing event its time.
    EXPECT_TRUE(f.hasClosingEvent);

    // Without on/off channels the header part is the header alone.
    KxrHeader plain;
    plain.channels[0].adcType = 2;
    // With no on/off channel, no state-texts block is written.
    EXPECT_EQ(EncodeKxrHeader(plain).size(), 1024);
}

TEST(MeasuredDataFile, TimesAreWholeSecondsConvertedExactly)
{
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 23, 59, 59);
    EXPECT_EQ(KxrTimeToDateTime(DateTimeToKxrTime(dt)), dt);
    // 600 ms rounds up to the next whole second, which here carries over to midnight of the next
    // day.
    EXPECT_EQ(DateTimeToKxrTime(EncodeDateTime(2024, 3, 5, 23, 59, 59, 600)), at(2024, 3, 6));
    // Steps of 37 days plus 3607 seconds cross the 1991 to 2090 stamp range at shifting times of
    // day. Each time must survive a round trip through the six stamp bytes.
    for (KxrTime t = at(1991, 1, 1); t < at(2091, 1, 1); t += 86400 * 37 + 3607) {
        uint8_t b[6];
        KxrStamp::fromTime(t).encode(b);
        ASSERT_EQ(KxrStamp::decode(b), t) << when(t);
    }
}

