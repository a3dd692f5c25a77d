// The unit read commands of the communication object against the fake unit over TCP: every
// single-command read, live values, alarm states, input modules, page transfers, the readers of
// the configuration regions and the writer of the on/off state texts.
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Fixed sample data with the unit's clock stopped makes the clock read deterministic. The
// connection then goes over TCP to the fake server, declared after the unit it serves.
class ReadsTest : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        unit.loadSample(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        unit.setClockRunning(false);
        connectTcp(server);
    }

    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

// Wraps n raw bytes so buffers can be compared with QByteArray literals.
QByteArray bytesOf(const uint8_t *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

TEST_F(ReadsTest, SingleCommandReads)
{
    uint8_t clock[6], period[3], exponents[16], decimals[16], types[16], status[16];
    ASSERT_TRUE(k->session().ReadClock(clock));
    // These bytes follow from the sample time loaded in SetUp and stay fixed because the clock is
    // stopped.
    EXPECT_EQ(bytesOf(clock, 6), QByteArray("\x09\x08\x07\x06\x05\x24", 6));
    ASSERT_TRUE(k->session().ReadPeriod(period));
    EXPECT_EQ(bytesOf(period, 3), QByteArray("\x00\x01\x00", 3));
    ASSERT_TRUE(k->session().ReadExponents(exponents));
    EXPECT_EQ(exponents[0], 1);
    EXPECT_EQ(exponents[2], 0);
    ASSERT_TRUE(k->session().ReadDecimals(decimals));
    EXPECT_EQ(decimals[0], 1);
    EXPECT_EQ(decimals[3], 1);
    ASSERT_TRUE(k->session().ReadAdcTypes(types));
    EXPECT_EQ(bytesOf(types, 6), QByteArray("\x01\x01\x02\x06\x05\x00", 6));

    // setErrorCode takes a channel number from 1, while the array is zero-based: channel 2 lands
    // in errors[1] and channel 16 in errors[15].
    unit.setErrorCode(2, 3);
    unit.setErrorCode(16, 7);
    int errors[16];
    ASSERT_TRUE(k->session().ReadErrorCodes(errors));
    EXPECT_EQ(errors[0], 0);
    EXPECT_EQ(errors[1], 3);
    EXPECT_EQ(errors[15], 7);
    ASSERT_TRUE(k->session().ReadChannelStatus(status));
    // Channel 2's error code 3 also shows in the low three bits of its status byte.
    EXPECT_EQ(status[1] & 0x07, 3);
    EXPECT_TRUE(status[0] & 0x10);     // alarm 1 of channel 1
    EXPECT_TRUE(status[4] & 0x08);     // door closed

    unit.setMemoryFill(42, 7);
    // The fill value is returned, and the second value set on the unit stays in the first reply
    // record's data[1].
    EXPECT_EQ(k->session().ReadMemoryFill(), 42);
    EXPECT_EQ(k->session().Reply[0].data[1], 7);

    unit.setSelfTest(12, 50, 36);
    int supply = 0, negative = 0, battery = 0;
    ASSERT_TRUE(k->session().ReadSelfTest(supply, negative, battery));
    EXPECT_EQ(supply, 12);
    EXPECT_EQ(negative, 50);
    EXPECT_EQ(battery, 36);
}

TEST_F(ReadsTest, LiveValuesFollowTheChannelTypes)
{
    // The ADC types must be read into the session first: ReadChannelValues interprets each channel
    // by its stored type.
    ASSERT_TRUE(k->session().ReadAdcTypes(k->session().AdcType.data()));
    std::array<float, 16> slopes{};
    ASSERT_TRUE(k->session().ReadChannelBlockFloats(0, slopes));
    // The slope read here scales channel 4's counter: 500 × 0.5 gives 250 in values[3].
    EXPECT_FLOAT_EQ(k->session().Slope(3), 0.5f);
    unit.setChannelValue(3, std::numeric_limits<double>::quiet_NaN());
    unit.setChannelValue(4, 500);   // counter bytes 00 00 01 F4
    std::array<double, 16> values{};
    ASSERT_TRUE(k->session().ReadChannelValues(values));
    EXPECT_NEAR(values[0], 26.3, 1e-5);
    EXPECT_NEAR(values[1], 48.7, 1e-5);
    // A NaN on channel 3 comes back as the -1.0E10 marker.
    EXPECT_DOUBLE_EQ(values[2], -1.0E10);
    EXPECT_DOUBLE_EQ(values[3], 250.0);
    EXPECT_EQ(values[4], 0.0);      // on/off input: no value

    // A counter beyond 2^31 is signed.
    unit.setChannelValue(4, -2);
    ASSERT_TRUE(k->session().ReadChannelValues(values));
    // The counter -2 is read as signed and scaled: -2 × 0.5 = -1.
    EXPECT_DOUBLE_EQ(values[3], -1.0);

    std::array<bool, 16> alarm1{}, alarm2{};
    // Channel 16 gets alarm 1 off and alarm 2 on; channel 1's alarm 1 comes from the sample.
    unit.setAlarmState(16, false, true);
    ASSERT_TRUE(k->session().ReadAlarmStates(alarm1, alarm2));
    EXPECT_TRUE(alarm1[0]);
    EXPECT_FALSE(alarm2[0]);
    EXPECT_TRUE(alarm2[15]);
    EXPECT_FALSE(alarm1[15]);
}

TEST_F(ReadsTest, InputModulesWithAnRs485DeviceFromChannelFive)
{
    FakeChannel device;
    device.adcType = 1;
    device.moduleType = 7;
    device.moduleInfo = 9;
    unit.setChannel(5, device);
    FakeChannel junk;
    // moduleInfo 255 marks no module, so channel 2 reads as not fitted and its input type and
    // module info are zeroed.
    junk.moduleInfo = 255;   // not a fitted module
    junk.moduleType = 1;
    unit.setChannel(2, junk);
    std::array<bool, 16> fitted{};
    k->session().ReadInputModules(fitted);
    EXPECT_TRUE(fitted[0]);
    EXPECT_EQ(k->session().ChannelInputType[0], 1);
    EXPECT_FALSE(fitted[1]);
    EXPECT_EQ(k->session().ChannelInputType[1], 0);
    EXPECT_EQ(k->session().ModuleInfo[1], 0);
    EXPECT_EQ(k->session().ChannelInputType[3], 6);
    EXPECT_EQ(k->session().ModuleInfo[4], 9);
    // The device on channel 5 makes that channel and every later one fitted with its type 7.
    for (int i = 4; i < 16; ++i) {
        EXPECT_TRUE(fitted[size_t(i)]) << i;
        EXPECT_EQ(k->session().ChannelInputType[size_t(i)], 7) << i;
    }
    // One 0x30 frame is sent per channel, including those after the device.
    EXPECT_EQ(unit.frameCount(0x30), 16);
}

TEST_F(ReadsTest, AnalogAndEventPagesToTheEndMarker)
{
    ReplyRecords page{};
    int pages = 0;
    for (;;) {
        ASSERT_TRUE(k->session().TransmitAnalogPage(false, page));
        // A first record of type 0x10 is the end marker. Each other page is 8 records of 32 bytes,
        // compared with the unit's page.
        if (page[0].type == 0x10)
            break;
        ASSERT_EQ(page[0].data[0], 0xA3);
        QByteArray bytes;
        for (int r = 0; r < 8; ++r)
            bytes += bytesOf(page[size_t(r)].data.data(), 32);
        EXPECT_EQ(bytes, unit.analogPage(pages));
        ++pages;
        ASSERT_LT(pages, 1000);
    }
    EXPECT_EQ(pages, unit.analogPageCount());
    // No 0x2A repeat was needed, so the end marker is accepted on first receipt.
    EXPECT_EQ(unit.frameCount(0x2A), 0);   // the end marker needs no repeat

    int events = 0;
    for (;;) {
        ASSERT_TRUE(k->session().TransmitBinaryPage(page));
        if (page[0].type == 0x10)
            break;
        ASSERT_EQ(page[0].data[0], 0xB3);
        ++events;
        ASSERT_LT(events, 100);
    }
    EXPECT_EQ(events, unit.eventPageCount());
}

TEST_F(ReadsTest, ABadPageIsAskedForAgain)
{
    // A corrupt 0x21 answer is requested again with 0x2A rather than 0x21. That repeat is
    // truncated, so a second 0x2A follows: one 0x21 and two 0x2A in all.
    unit.addFault({FakeFault::BadChecksum, 0x21, 0, 1});
    unit.addFault({FakeFault::Truncate, 0x2A, 0, 1});
    ReplyRecords page{};
    ASSERT_TRUE(k->session().TransmitAnalogPage(false, page));
    EXPECT_EQ(page[0].data[0], 0xA3);
    EXPECT_EQ(bytesOf(page[7].data.data(), 32), unit.analogPage(0).right(32));
    EXPECT_EQ(unit.frameCount(0x21), 1);
    EXPECT_EQ(unit.frameCount(0x2A), 2);

    // A bad event page is requested again once with 0x03.
    unit.addFault({FakeFault::BadChecksum, 0x02, 0, 1});
    ASSERT_TRUE(k->session().TransmitBinaryPage(page));
    EXPECT_EQ(page[0].data[0], 0xB3);
    EXPECT_EQ(unit.frameCount(0x03), 1);

    // Without repeats one bad page ends the transfer.
    unit.addFault({FakeFault::BadChecksum, 0x21, 0, 1});
    try {
        // With repeats disabled the bad page throws at once, and no further 0x2A is sent.
        k->session().TransmitAnalogPage(true, page);
        FAIL() << "no error";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc Page Transmit  (Error: 1) "));
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_EQ(unit.frameCount(0x2A), 2);
}

TEST_F(ReadsTest, ConfigurationRegions)
{
    UnitConfigMemory &cfg = unit.config();
    for (int n = 1; n <= 16; ++n) {
        cfg.SetRangeFrom(n, -n);
        cfg.SetRangeTo(n, 100 * n + 0.5);
        cfg.SetCalRequired2(n, n + 0.25);
        cfg.SetCalMeasured2(n, n + 0.5);
        cfg.SetCalRequired1(n, n + 0.75);
        cfg.SetCalMeasured1(n, -n - 0.125);
        cfg.SetQuantityCode(n, uint8_t(n % 7));
        cfg.SetAlarmFlags(n, n % 2, n % 3 == 0, n % 5 == 0, n > 12);
        cfg.SetAlarmLimit1(n, 10.0 * n);
        cfg.SetAlarmRelease1(n, 10.0 * n - 1);
        cfg.SetAlarmLimit2(n, 20.0 * n);
        cfg.SetAlarmRelease2(n, 20.0 * n - 1);
        cfg.SetAlarmDelay2(n, uint16_t(1000 + n));
        cfg.SetRelayMask2(n, uint16_t(1u << (n % 4)));
        cfg.SetAcoustic2(n, n > 8);
    }
    // A few raw bytes, independent of the layout helpers.
    cfg.setBytes(0x600, QByteArray("\x01\x2C", 2));   // alarm-1 delay of channel 1: 300 s
    cfg.setBytes(0x590, QByteArray("\x80\x00", 2));   // relay mask 1 of channel 1: bit 15 -> relay 1
    cfg.setBytes(0x5D2, QByteArray("\x01\x80", 2));   // acoustic 1: channels 1 and 16
    cfg.setByteAt(0x5D6, 0x0B);
    cfg.setBytes(0x040 + 64 + 16, QByteArray("Venku \xDF" "C", 8));   // name of channel 2

    std::array<QString, 16> names, units;
    // ADC types are read first because on/off channels get no unit text. Names come padded to 16
    // characters, units to 6.
    ASSERT_TRUE(k->session().ReadAdcTypes(k->session().AdcType.data()));
    ASSERT_TRUE(k->session().ReadChannelNames(names));
    ASSERT_TRUE(k->session().ReadChannelUnits(units));
    EXPECT_EQ(names[0], QStringLiteral("Teplota         "));
    EXPECT_EQ(names[1].left(8), QString::fromUtf8("Venku °C"));
    EXPECT_EQ(names[3], QString::fromUtf8("Průtok          "));
    EXPECT_EQ(units[0], QString::fromUtf8("°C    "));
    EXPECT_EQ(units[4], QString());   // on/off input: the bytes hold its state text
    EXPECT_EQ(names[15].size(), 16);

    std::array<bool, 16> fitted{};
    // Input modules are read first: state texts are only read for on/off channels, so channel 1's
    // stay empty. A single 0x35 frame carries them.
    k->session().ReadInputModules(fitted);
    ASSERT_TRUE(k->session().ReadBinaryTexts());
    EXPECT_EQ(k->session().OnTexts[4], QString::fromUtf8("Zavřeno         "));
    EXPECT_EQ(k->session().OffTexts[4], QString::fromUtf8("Otevřeno        "));
    EXPECT_TRUE(k->session().OnTexts[0].isEmpty());
    EXPECT_EQ(unit.frameCount(0x35), 1);

    std::array<float, 16> from{}, to{}, cal[4]{}, slope{}, offset{}, l1{}, r1{}, l2{}, r2{};
    ASSERT_TRUE(k->session().ReadRangeLimits(0, from));
    ASSERT_TRUE(k->session().ReadRangeLimits(1, to));
    for (int w = 0; w < 4; ++w)
        ASSERT_TRUE(k->session().ReadCalibrationPoints(w, cal[w]));
    ASSERT_TRUE(k->session().ReadChannelBlockFloats(0, slope));
    ASSERT_TRUE(k->session().ReadChannelBlockFloats(1, offset));
    ASSERT_TRUE(k->session().ReadAlarmLimits(l1, r1, l2, r2));
    std::array<uint8_t, 16> quantity{};
    ASSERT_TRUE(k->session().ReadQuantityCodes(quantity));
    std::array<bool, 16> a1{}, a2{}, u1{}, u2{}, ac1{}, ac2{};
    ASSERT_TRUE(k->session().ReadAlarmFlags(a1, a2, u1, u2));
    std::array<uint16_t, 16> d1{}, d2{}, m1{}, m2{};
    ASSERT_TRUE(k->session().ReadAlarmDelays(d1, d2));
    ASSERT_TRUE(k->session().ReadRelayMasks(m1, m2));
    uint8_t flags = 0;
    ASSERT_TRUE(k->session().ReadAcousticFlags(ac1, flags, ac2));

    // Each value written through the helpers must read back through the matching region reader.
    // float() conversions match the stored precision.
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        const size_t i = size_t(n - 1);
        EXPECT_FLOAT_EQ(from[i], float(-n));
        EXPECT_FLOAT_EQ(to[i], float(100 * n + 0.5));
        EXPECT_FLOAT_EQ(cal[0][i], float(n + 0.25));
        EXPECT_FLOAT_EQ(cal[1][i], float(n + 0.5));
        EXPECT_FLOAT_EQ(cal[2][i], float(n + 0.75));
        EXPECT_FLOAT_EQ(cal[3][i], float(-n - 0.125));
        EXPECT_FLOAT_EQ(slope[i], cfg.Slope(n));
        EXPECT_FLOAT_EQ(offset[i], cfg.Offset(n));
        EXPECT_EQ(quantity[i], n % 7);
        EXPECT_EQ(a1[i], bool(n % 2));
        EXPECT_EQ(a2[i], n % 3 == 0);
        EXPECT_EQ(u1[i], n % 5 == 0);
        EXPECT_EQ(u2[i], n > 12);
        EXPECT_FLOAT_EQ(l1[i], float(10 * n));
        EXPECT_FLOAT_EQ(r1[i], float(10 * n - 1));
        EXPECT_FLOAT_EQ(l2[i], float(20 * n));
        EXPECT_FLOAT_EQ(r2[i], float(20 * n - 1));
        EXPECT_EQ(d2[i], 1000 + n);
        EXPECT_EQ(m2[i], 1u << (n % 4));
        EXPECT_EQ(ac2[i], n > 8);
    }
    EXPECT_FLOAT_EQ(slope[3], 0.5f);
    EXPECT_EQ(d1[0], 300);
    EXPECT_EQ(m1[0], 0x0001);
    EXPECT_TRUE(ac1[0]);
    EXPECT_TRUE(ac1[15]);
    EXPECT_FALSE(ac1[1]);
    EXPECT_EQ(flags, 0x0B);
}

TEST_F(ReadsTest, OnOffStateTextsAreWrittenInFourSteps)
{
    unit.clearJournal();
    // Index 4 is zero-based and lands on channel 5. Leading spaces are dropped and the text is cut
    // or padded to 16, giving "Otevřeno dveřmi ". "Zu" is padded the same way, and the write takes
    // four 0x0A frames.
    ASSERT_TRUE(k->session().WriteBinaryNames(4, QString::fromUtf8("  Otevřeno dveřmi na dvůr  "), QStringLiteral("Zu")));
    EXPECT_EQ(unit.frameCount(0x0A), 4);
    EXPECT_EQ(unit.config().OffText(5), QString::fromUtf8("Otevřeno dveřmi "));
    EXPECT_EQ(unit.config().OnText(5), QStringLiteral("Zu              "));
    // Without a channel row nothing is written.
    EXPECT_THROW(k->session().WriteBinaryNames(6), std::logic_error);
    EXPECT_EQ(unit.frameCount(0x0A), 4);

    unit.setSilent(true);
    try {
        k->session().WriteBinaryNames(4, QStringLiteral("a"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc Write BinNames (Error: 1) "));
    }
    // Channel indexes run 0..15, so 16 throws out_of_range.
    EXPECT_THROW(k->session().WriteBinaryNames(16, QString(), QString()), std::out_of_range);
}

TEST_F(ReadsTest, ASilentUnitFailsEachReadWithItsName)
{
    unit.setSilent(true);
    const struct {
        const char *name;
        std::function<void()> read;
    } reads[] = {
        {"Read EEprom", [&] { uint8_t b[8]; k->session().ReadEeprom(0, 0, b); }},
        {"Read period", [&] { uint8_t b[3]; k->session().ReadPeriod(b); }},
        {"Read exponent", [&] { uint8_t b[16]; k->session().ReadExponents(b); }},
        {"Read destec", [&] { uint8_t b[16]; k->session().ReadDecimals(b); }},
        {"Read Typ ADC", [&] { uint8_t b[16]; k->session().ReadAdcTypes(b); }},
        {"Read error", [&] { int b[16]; k->session().ReadErrorCodes(b); }},
        {"Read ProcMem", [&] { k->session().ReadMemoryFill(); }},
        {"Read selftest", [&] { int a, b, c; k->session().ReadSelfTest(a, b, c); }},
        {"Read ADC float", [&] { std::array<double, 16> v; k->session().ReadChannelValues(v); }},
        {"Read Alarm State", [&] { std::array<bool, 16> a, b; k->session().ReadAlarmStates(a, b); }},
        {"Read InModul", [&] { std::array<bool, 16> f; k->session().ReadInputModules(f); }},
    };
    for (const auto &r : reads) {
        try {
            r.read();
            ADD_FAILURE() << r.name << ": no error";
        } catch (const ECommError &e) {
            // Each failing read puts its own name into the message.
            EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc %1 (Error: 1) ").arg(QLatin1String(r.name)));
        }
    }
}

TEST_F(ReadsTest, OnOffStateTextsComeFromTheCurrentChannelRow)
{
    QDir().mkpath(dir.filePath(QStringLiteral("db")));
    DataUnit = new TDataUnit(dir.filePath(QStringLiteral("db")) + QLatin1Char('/'));
    DataUnit->RefreshWorkTables();
    // The texts come from the current channel row: BIN_ROZEPNUT is the off text and BIN_SEPNUT the
    // on text. The leading space is dropped and each is padded to 16, and index 8 writes channel
    // 9.
    Table &kanaly = *DataUnit->tKanaly;
    if (!kanaly.isOpen())
        kanaly.open();
    kanaly.append();
    kanaly.fieldByName(QStringLiteral("BIN_ROZEPNUT")).setString(QString::fromUtf8(" Okno otevřeno"));
    kanaly.fieldByName(QStringLiteral("BIN_SEPNUT")).setString(QString::fromUtf8("Okno zavřeno"));
    kanaly.post();
    EXPECT_TRUE(k->session().WriteBinaryNames(8));
    EXPECT_EQ(unit.config().OffText(9), QString::fromUtf8("Okno otevřeno   "));
    EXPECT_EQ(unit.config().OnText(9), QString::fromUtf8("Okno zavřeno    "));
    // DataUnit is global and is freed and cleared so later tests see no database.
    delete DataUnit;
    DataUnit = nullptr;
}

} // namespace
