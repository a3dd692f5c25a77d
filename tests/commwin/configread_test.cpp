// Reading the configuration: a fake unit set up with known bytes is read over TCP into the
// configuration mirror and the work tables Zazn_par and Kanaly, with old (44) and new (50) firmware.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "comm/UnitConfigMemory.h"
#include "comm/UnitFolderName.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDateTime>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The unit of these tests: every kind of channel, every area filled with known values.
void setUpUnit(FakeUnit &u, int firmware)
{
    // Every value below is written into this mirror of the unit's configuration memory, and the
    // session reads it back over TCP.
    UnitConfigMemory &c = u.config();
    // All 16 channels are cleared first, so a channel that is not set below, such as channel 3,
    // reads as not fitted with empty texts.
    for (int n = 1; n <= 16; ++n)
        u.clearChannel(n);
    // The firmware byte decides how the reads behave: with 44 the counter, device and on/off text
    // fields stay empty, decimals are derived differently, and frame 0x35 is not sent.
    u.setFirmwareVersion(uint8_t(firmware));
    c.SetSerialNumber(87654321);
    c.SetUnitName(QStringLiteral("Hala 2"));
    c.SetCyclicMode(false);
    c.SetMemoryCapacity(512);
    c.SetPeriodCode(19);                 // 24 h
    c.SetRs485Address(9);
    c.SetCtsMode(1);
    c.SetModuleSpeedCode(6);
    c.SetAcousticFlags(0x0A);            // internal and external sounder
    u.setMemoryFill(42, 7);
    // The year 2059 is on the edge of the two-digit year pivot; it comes back as the bytes 57 58
    // 23 31 12 59, seconds first, each byte's hex digits equal to the decimal field.
    u.setClock(QDateTime(QDate(2059, 12, 31), QTime(23, 58, 57)));
    u.setClockRunning(false);

    // Channel 1 is the analog reference; most rows of the Kanaly table in the firmware test are
    // derived from these values.
    FakeChannel analog;
    analog.adcType = 1;
    analog.moduleType = 1;
    analog.moduleInfo = 3;
    analog.name = QStringLiteral("Teplota");
    analog.unit = QStringLiteral("°C");
    analog.exponent = 2;
    analog.decimals = 1;
    analog.slope = 0.5;
    analog.offset = -3;
    u.setChannel(1, analog);
    c.SetRangeFrom(1, -50);
    c.SetRangeTo(1, 150);
    c.SetQuantityCode(1, 4);
    c.SetCalMeasured1(1, 0.25);
    c.SetCalRequired1(1, 1.5);
    c.SetCalMeasured2(1, 10);
    c.SetCalRequired2(1, 20);
    // The four flags come back as AKTIVNI 1, AKTIVNI 2, SMER 1 and SMER 2: true, true, true,
    // false.
    c.SetAlarmFlags(1, true, true, true, false);
    c.SetAlarmLimit1(1, 30);
    // Kanaly shows the hysteresis, not the release point: limit 30 and release 28 give HYSTEREZE 1
    // = 2, and limit -5 and release -3 give HYSTEREZE 2 = 2.
    c.SetAlarmRelease1(1, 28);
    c.SetAlarmLimit2(1, -5);
    c.SetAlarmRelease2(1, -3);
    // These masks come back per relay: RI1 true, RI2 false, RII16 true, RII1 false.
    c.SetRelayMask1(1, 0x0001);          // relay 1
    c.SetRelayMask2(1, 0x8000);          // relay 16
    c.SetAcoustic1(1, true);
    c.SetAlarmDelay1(1, 10);
    c.SetAlarmDelay2(1, 20);

    // This is a copy of the analog channel, so only the fields changed here differ. Exponent 1
    // with 3 decimals shows 3 on firmware 50 and 0 on firmware 44.
    FakeChannel moreDecimals = analog;
    moreDecimals.adcType = 2;
    moreDecimals.moduleType = 2;
    moreDecimals.name = QStringLiteral("Vlhkost");
    moreDecimals.unit = QStringLiteral("%");
    moreDecimals.exponent = 1;
    moreDecimals.decimals = 3;           // old firmware: 1 - 3 is negative
    u.setChannel(2, moreDecimals);

    // Channel 4 is a counter: TYP_ADCMOD 6. FILTR and DIFERENCE come from SetCounterMode on
    // firmware 50 only.
    FakeChannel counter;
    counter.adcType = 6;
    counter.moduleType = 6;
    counter.moduleInfo = 4;
    counter.name = QStringLiteral("Průtok");
    counter.unit = QStringLiteral("m3");
    counter.slope = 0.25;
    counter.decimals = 2;
    u.setChannel(4, counter);
    c.SetCounterMode(4, true, true);
    c.SetCalRequired2(4, 1.0);           // whole counts: no decimals shown

    // The on/off input on channel 5 gets BINARNI true and an empty unit. On firmware 50 the onText
    // goes to BIN_SEPNUT and the offText to BIN_ROZEPNUT, padded to 16 characters.
    FakeChannel door;
    door.adcType = 5;
    door.moduleType = 5;
    door.name = QStringLiteral("Dveře");
    door.offText = QStringLiteral("Otevřeno");
    door.onText = QStringLiteral("Zavřeno");
    u.setChannel(5, door);
    // The limits 7 and 6 set on this binary channel read back as ALARM 1 = 0 and HYSTEREZE 1 = 0.
    // Only the active flag survives.
    c.SetAlarmFlags(5, true, false, true, false);
    c.SetAlarmLimit1(5, 7);
    c.SetAlarmRelease1(5, 6);

    // Channel 6 is a copy of the counter. With 6 decimals and multiplier 0.5 it shows 4 decimals
    // on firmware 50 and 0 on firmware 44.
    FakeChannel fineCounter = counter;
    fineCounter.name = QStringLiteral("Impulsy");
    fineCounter.decimals = 6;
    u.setChannel(6, fineCounter);
    c.SetCounterMode(6, false, false);
    c.SetCalRequired2(6, 0.5);

    // On firmware 50 the bus device on channel 16 reads back as MUX true, MUXKAN 3 and ADR485 5.
    // The wait code is clamped to 7 and shown as WAIT 210.
    FakeChannel device = analog;
    device.moduleType = 7;               // a device on the unit's RS485 bus
    device.name = QStringLiteral("Sonda");
    u.setChannel(16, device);
    c.SetDevice(16, true, 3, 5);
    c.SetDeviceWaitCode(16, 9);          // above 7: taken as 7
}

// The fixture opens the data unit and connects the session k to the fake unit through a local TCP
// server before each test.
class ConfigReadTest : public CommFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base setup stops SetUp here, so no test runs on a half-built
        // fixture.
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        openDataUnit();
        // These two settings come back in ZAZN_PAR as KOM_PORT 4 and KOM_RYCHLOST 9600.
        WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 4);
        WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
        connectTcp(server);
    }

    Table &kanaly() { return *du->tKanaly; }
    Table &zaznPar() { return *du->tZaznPar; }

    // Kanaly row of channel n (1-based position in the table).
    QVariant channelValue(int n, const QString &field)
    {
        // setRecNo moves the table's cursor, so every call leaves Kanaly positioned on row n.
        Table &t = kanaly();
        t.setRecNo(n);
        return t.fieldByName(field).value();
    }

    // The singleton clock supplies the now() against which ClockOffset is checked.
    TestClock &clock = TestClock::instance();
    // The 4 is the unit type expected back from UnitType(). The unit is declared before the server
    // because members are built in declaration order and the server keeps a pointer to it.
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

// This wraps the encoded date-time in a QVariant so it can sit in the expected-value tables.
QVariant dateTime(int y, int mo, int d, int h, int mi, int s)
{
    return EncodeDateTime(y, mo, d, h, mi, s);
}

TEST_F(ConfigReadTest, RecordParamsFillTheMirrorZaznParAndTheChannelRows)
{
    setUpUnit(unit, 50);
    k->session().ReadRecordParams();
    EXPECT_EQ(k->session().SerialNumber, 87654321);
    // The unit name comes back padded with blanks to 8 characters.
    EXPECT_EQ(k->session().UnitName(), QStringLiteral("Hala 2  "));
    EXPECT_EQ(k->session().UnitType(), 4);
    EXPECT_EQ(k->session().MemoryFill, 42);
    EXPECT_FALSE(k->session().CyclicMode());
    EXPECT_EQ(k->session().MemoryCapacity(), 512);
    // Period code 19 is held as three bytes, 00 00 24.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(k->session().RecordPeriod.data()), 3), QByteArray("\x00\x00\x24", 3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(k->session().UnitClock.data()), 6), QByteArray("\x57\x58\x23\x31\x12\x59", 6));
    // ClockOffset is the local time minus the unit's time, in day units. Here the unit's clock was
    // set far in the future.
    EXPECT_NEAR(k->session().ClockOffset, clock.now() - EncodeDateTime(2059, 12, 31, 23, 58, 57), 1e-6);
    // The session arrays are zero-based: index 3 is channel 4 (the counter), and index 15 is
    // channel 16 (the device).
    EXPECT_EQ(k->session().AdcType[3], 6);
    EXPECT_EQ(k->session().ChannelInputType[15], 7);
    EXPECT_TRUE(k->session().Fitted[0]);
    EXPECT_FALSE(k->session().Fitted[2]);
    // The dialog label shows which stage is running during the read.
    EXPECT_EQ(k->Label1->text(), QStringLiteral("Probíhá čtení parametrů záznamu."));

    const struct {
        const char *field;
        QVariant expected;
    } zazn[] = {
        {"VYROBNI_CISLO", 87654321}, {"JMENO_JEDNOTKY", QStringLiteral("Hala 2  ")},
        {"KAPACITA_PAMETI", 512},    {"ZAPLNENI_PAMETI", 42},
        {"CYKLICKY", false},         {"PERIODA", 1.0},
        {"CAS", dateTime(2059, 12, 31, 23, 58, 57)},
        {"KANAL 1", true},           {"KANAL 3", false},
        {"KANAL 5", true},           {"KANAL 16", true},
        {"KOM_RYCHLOST", 9600},      {"KOM_PORT", 4},
        {"TYP_JEDNOTKY", 4},         {"ADRESA_RS485", 9},
        {"CTS_MODE", 1},             {"MOD485BAUD", 6},
    };
    // ZAZN_PAR holds exactly one row for the connected unit.
    ASSERT_EQ(zaznPar().recordCount(), 1);
    zaznPar().first();
    for (const auto &z : zazn) {
        const QVariant v = zaznPar().fieldByName(QLatin1String(z.field)).value();
        // Doubles are compared with a tolerance. Everything else is compared as text, so integer,
        // boolean and string fields need no exact QVariant type.
        if (z.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), z.expected.toDouble(), 1e-9) << z.field;
        else
            EXPECT_EQ(v.toString(), z.expected.toString()) << z.field;
    }

    // Kanaly has one row per channel, 16 in all, including the unfitted ones.
    ASSERT_EQ(kanaly().recordCount(), 16);
    const struct {
        int channel;
        const char *field;
        QVariant expected;
    } rows[] = {
        {1, "OSAZEN", true}, {1, "MERI SE", true}, {1, "USTREDNA", 87654321},
        {3, "OSAZEN", false}, {3, "MERI SE", false}, {5, "MERI SE", true},
        {16, "OSAZEN", true}, {16, "USTREDNA", 87654321},
    };
    for (const auto &r : rows)
        EXPECT_EQ(channelValue(r.channel, QLatin1String(r.field)).toString(), r.expected.toString())
            << r.channel << " " << r.field;

    // A second read edits the same rows.
    k->session().ReadRecordParams();
    // The second read updates the same 16 rows and the one parameter row instead of appending new
    // ones.
    EXPECT_EQ(kanaly().recordCount(), 16);
    EXPECT_EQ(zaznPar().recordCount(), 1);
}

// Two-digit years pivot here: 59 reads as 2059, 60 as 1960, 00 as 2000 and 99 as 1999. The period
// codes map to PERIODA in days, for example code 6 gives 60/86400.
TEST_F(ConfigReadTest, PeriodAndClockYearPivot)
{
    setUpUnit(unit, 50);
    const struct {
        int periodCode;
        QDate date;
        double period;
    } cases[] = {
        {19, QDate(2059, 6, 1), 1.0},
        {6, QDate(1960, 6, 1), 60.0 / 86400.0},
        {12, QDate(2000, 1, 1), 3600.0 / 86400.0},
        {0, QDate(1999, 12, 31), 1.0 / 86400.0},
    };
    for (const auto &c : cases) {
        // Each case changes only the period code and the clock before a fresh read of the record
        // parameters.
        unit.config().SetPeriodCode(uint8_t(c.periodCode));
        unit.setClock(QDateTime(c.date, QTime(12, 0, 0)));
        k->session().ReadRecordParams();
        zaznPar().first();
        EXPECT_NEAR(zaznPar().fieldByName(QStringLiteral("PERIODA")).asFloat(), c.period, 1e-9) << c.periodCode;
        EXPECT_DOUBLE_EQ(zaznPar().fieldByName(QStringLiteral("CAS")).asDateTime(),
                         EncodeDateTime(c.date.year(), c.date.month(), c.date.day(), 12))
            << c.date.year();
    }
}

// Kanaly after the full channel and alarm reads, for new (50) and old (44) firmware.
TEST_F(ConfigReadTest, FullChannelAndAlarmReadsFillKanalyByFirmware)
{
    // Each row holds the value expected after the reads with firmware 50 and with firmware 44. An
    // empty QVariant means the field stays empty.
    const struct {
        int channel;
        const char *field;
        QVariant firmware50;
        QVariant firmware44;
    } table[] = {
        {1, "CISLO", 1, 1},
        {1, "POPIS KANALU", QStringLiteral("Teplota         "), QStringLiteral("Teplota         ")},
        {1, "JEDNOTKA", QStringLiteral("°C    "), QStringLiteral("°C    ")},
        {1, "ROZSAH OD", -50.0, -50.0},
        {1, "ROZSAH DO", 150.0, 150.0},
        {1, "VELICINA", QStringLiteral("[°C]  "), QStringLiteral("[°C]  ")},
        {1, "EXPONENT", 2, 2},
        {1, "DESTEC", 1, 1},
        {1, "POCET DES. MIST", 1, 1},            // old firmware: 2 - 1
        {1, "MERENA1", 0.25, 0.25},
        {1, "POZADOVANA1", 1.5, 1.5},
        {1, "MERENA2", 10.0, 10.0},
        {1, "POZADOVANA2", 20.0, 20.0},
        {1, "TYP_ADC", 1, 1},
        {1, "TYP_MODULU", 3, 3},
        {1, "BINARNI", false, false},
        {1, "ALARM 1", 30.0, 30.0},
        {1, "HYSTEREZE 1", 2.0, 2.0},
        {1, "ALARM 2", -5.0, -5.0},
        {1, "HYSTEREZE 2", 2.0, 2.0},
        {1, "SMER 1", true, true},
        {1, "SMER 2", false, false},
        {1, "AKTIVNI 1", true, true},
        {1, "AKTIVNI 2", true, true},
        {1, "AKUSTIKA 1", true, true},
        {1, "AKUSTIKA 2", false, false},
        {1, "DELAYa1", 10, 10},
        {1, "DELAYa2", 20, 20},
        {1, "RI1", true, true},
        {1, "RI2", false, false},
        {1, "RII16", true, true},
        {1, "RII1", false, false},
        {2, "POCET DES. MIST", 3, 0},            // old firmware: 1 - 3 is negative
        {4, "TYP_ADCMOD", 6, 6},
        {4, "FILTR", true, QVariant()},
        {4, "DIFERENCE", true, QVariant()},
        {4, "POCET DES. MIST", 0, 0},            // multiplier 1: whole counts
        {5, "BINARNI", true, true},
        {5, "JEDNOTKA", QString(), QString()},
        {5, "BIN_SEPNUT", QStringLiteral("Zavřeno         "), QString()},
        {5, "BIN_ROZEPNUT", QStringLiteral("Otevřeno        "), QString()},
        {5, "ALARM 1", 0.0, 0.0},
        {5, "HYSTEREZE 1", 0.0, 0.0},
        {5, "AKTIVNI 1", true, true},
        {6, "FILTR", false, QVariant()},
        {6, "POCET DES. MIST", 4, 0},            // 6 decimals shown as at most 4
        {16, "TYP_ADCMOD", 7, 7},
        {16, "MUX", true, QVariant()},
        {16, "MUXKAN", 3, QVariant()},
        {16, "ADR485", 5, QVariant()},
        {16, "WAIT", 210, QVariant()},
    };
    for (int firmware : {50, 44}) {
        SCOPED_TRACE(firmware);
        // The work tables are refreshed before each firmware pass.
        du->RefreshWorkTables();
        setUpUnit(unit, firmware);
        // The journal is cleared so that the frame 0x35 count below covers only this pass's reads.
        unit.clearJournal();
        k->session().ReadRecordParams();
        // The argument true asks for the full reads, including ranges, calibration, relay masks
        // and delays.
        k->session().ReadChannelConfig(true);
        k->session().ReadAlarmConfig(true);
        EXPECT_EQ(k->session().FirmwareVersion, firmware);
        for (const auto &row : table) {
            const QVariant expected = firmware == 50 ? row.firmware50 : row.firmware44;
            const QVariant actual = channelValue(row.channel, QLatin1String(row.field));
            if (expected.typeId() == QMetaType::Double)
                EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-6) << row.channel << " " << row.field;
            else
                EXPECT_EQ(actual.toString(), expected.toString()) << row.channel << " " << row.field;
        }
        // The acoustic flags 0x0A have bits 1 and 3 set; exactly AKUST_INT and AKUST_EXT come out
        // true.
        zaznPar().first();
        EXPECT_FALSE(zaznPar().fieldByName(QStringLiteral("AKUST_MER")).asBoolean());
        EXPECT_TRUE(zaznPar().fieldByName(QStringLiteral("AKUST_INT")).asBoolean());
        EXPECT_FALSE(zaznPar().fieldByName(QStringLiteral("AKUST_FULL")).asBoolean());
        EXPECT_TRUE(zaznPar().fieldByName(QStringLiteral("AKUST_EXT")).asBoolean());
        // Frame 0x35 is sent once per full read on firmware 50 and never on firmware 44.
        EXPECT_EQ(unit.frameCount(0x35), firmware == 50 ? 1 : 0);
    }
}

TEST_F(ConfigReadTest, ShortReadsKeepTheFullValuesAndReadTheCounterMultiplier)
{
    setUpUnit(unit, 50);
    k->session().ReadRecordParams();
    k->session().ReadChannelConfig(true);
    // The unit is changed after the full read, so the short reads show which values they fetch
    // again.
    unit.config().SetRangeTo(1, 99);
    unit.config().SetSlope(4, 0.75);
    unit.clearJournal();
    k->session().ReadChannelConfig(false);
    k->session().ReadAlarmConfig(false);
    // Slope(3) is channel 4, the counter, and its new multiplier arrives even in a short read.
    EXPECT_FLOAT_EQ(k->session().Slope(3), 0.75f);           // the counter multiplier is read anyway
    // RangeTo(0) is channel 1, whose range changed to 99 in the unit but keeps 150 from the full
    // read.
    EXPECT_FLOAT_EQ(k->session().RangeTo(0), 150.0f);        // ranges only with full
    EXPECT_NEAR(channelValue(1, QStringLiteral("POZADOVANA2")).toDouble(), 20.0, 1e-6);
    for (const FakeUnitFrame &f : unit.journal()) {
        if (f.type != 0x09)
            continue;
        // A 0x09 read frame carries its address in its first two data bytes, high byte first.
        const int address = uint8_t(f.data[0]) << 8 | uint8_t(f.data[1]);
        EXPECT_FALSE(address >= 0x590 && address < 0x5D0) << address;  // no relay masks
        EXPECT_FALSE(address >= 0x600 && address < 0x640) << address;  // no delays
        EXPECT_LT(address, 0x670) << address;                          // no ranges or calibration
    }
}

TEST_F(ConfigReadTest, ChannelDescriptionsNeverAppendRows)
{
    setUpUnit(unit, 50);
    // Three rows with CISLO 0 stand in for a Kanaly table that is shorter than the unit's 16
    // channels.
    for (int n = 1; n <= 3; ++n) {
        kanaly().append();
        kanaly().fieldByName(QStringLiteral("CISLO")).setInteger(0);
        kanaly().post();
    }
    // The ADC types are read into the session's own array first, because the descriptions depend
    // on which channels are on/off inputs.
    k->session().ReadAdcTypes(k->session().AdcType.data());
    k->session().ReadChannelDescriptions();
    // Channels beyond the existing rows are not appended, and the rows that exist are renumbered
    // by position.
    EXPECT_EQ(kanaly().recordCount(), 3);
    EXPECT_EQ(channelValue(1, QStringLiteral("POPIS KANALU")).toString(), QStringLiteral("Teplota         "));
    EXPECT_EQ(channelValue(3, QStringLiteral("CISLO")).toInt(), 3);
    EXPECT_EQ(channelValue(3, QStringLiteral("BINARNI")).toBool(), false);
    EXPECT_EQ(k->session().FirmwareVersion, 50);
}

TEST_F(ConfigReadTest, TheUnitListRowFollowsTheUnitRead)
{
    setUpUnit(unit, 50);
    Table &u = *du->tUstredny;
    auto add = [&u](int serial, int address, bool rs232, bool modem) {
        u.append();
        u.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
        u.fieldByName(QStringLiteral("ADRESA")).setInteger(address);
        u.fieldByName(QStringLiteral("JMENO")).setString(QStringLiteral("x"));
        u.fieldByName(QStringLiteral("RS232")).setBoolean(rs232);
        u.fieldByName(QStringLiteral("RS485")).setBoolean(false);
        u.fieldByName(QStringLiteral("MODEM")).setBoolean(modem);
        u.post();
    };
    add(87654321, 131, true, false);     // another entry of the unit on the same kind of link
    add(87654321, 132, false, true);     // the unit on a modem line: stays
    add(0, 130, true, false);            // the row connected through
    // Through AdrIndex the cursor is put on address 130, the entry the session is connected
    // through.
    u.setIndexName(QStringLiteral("AdrIndex"));
    ASSERT_TRUE(u.findKey({130}));
    // This is a direct RS232 link, so entries of the same unit on the same kind of link count as
    // duplicates.
    k->DirectMode = true;
    k->ModemMode = false;
    k->Rs485Mode = false;

    k->session().ReadRecordParams();
    QStringList rows;
    u.setIndexName(QStringLiteral("AdrIndex"));
    for (u.first(); !u.eof(); u.next())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(u.fieldByName(QStringLiteral("ADRESA")).asInteger())
                    .arg(u.fieldByName(QStringLiteral("VYROBNICISLO")).asInteger())
                    .arg(u.fieldByName(QStringLiteral("JMENO")).asString());
    // Row 130 takes the unit's serial number and name, row 131 (same unit, same link) is removed,
    // and row 132 on the modem is kept.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("130/87654321/Hala 2  "), QStringLiteral("132/87654321/x")}));
}

TEST_F(ConfigReadTest, AFailedReadKeepsWhatWasPostedBefore)
{
    setUpUnit(unit, 50);
    k->session().ReadRecordParams();
    unit.config().SetUnitName(QStringLiteral("Novy"));
    // From the first 0x11 frame on, every reply is dropped, so the second read fails at the clock
    // step.
    unit.addFault({FakeFault::Drop, 0x11, 0, -1});
    try {
        k->session().ReadRecordParams();
        FAIL() << "no error";
    } catch (const ECommError &e) {
        // The error text names the failing step, Read RTC, and the error code 1.
        EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc Read RTC (Error: 1) "));
    }
    // After the failure ZAZN_PAR is back in Browse state and keeps the name from the first read
    // instead of "Novy".
    EXPECT_EQ(zaznPar().state(), TableState::Browse);
    zaznPar().first();
    EXPECT_EQ(zaznPar().fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString(), QStringLiteral("Hala 2  "));
}

TEST_F(ConfigReadTest, ShortCommandsAndTheUnitName)
{
    setUpUnit(unit, 50);
    // The raw name contains a NUL and a 0x7F to show that ReadUnitName returns the bytes one to
    // one, with no trimming or replacement.
    unit.config().setBytes(UnitConfigMemory::UnitNameAddress, QByteArray(" A/..\0\x7F ", 8));
    EXPECT_EQ(k->session().ReadUnitName(), QString::fromLatin1(" A/..", 5) + QChar(0) + QChar(0x7F) + QLatin1Char(' '));
    EXPECT_EQ(k->session().ReadFirmwareVersion(), 50);
    EXPECT_TRUE(k->session().PrepareBinaryRead());
    EXPECT_TRUE(k->RestartUnit());
    EXPECT_EQ(unit.restartCount(), 1);

    // Not acknowledged three times: -1, the last version stays.
    unit.clearJournal();
    // Three 0x20 frames go unanswered. ReadFirmwareVersion tries exactly three times, returns -1
    // and keeps the version it had.
    unit.addFault({FakeFault::Drop, 0x20, 0, 3});
    EXPECT_EQ(k->session().ReadFirmwareVersion(), -1);
    EXPECT_EQ(k->session().FirmwareVersion, 50);
    EXPECT_EQ(unit.frameCount(0x20), 3);
    // The 0x06 reply comes with the wrong type, so RestartUnit reports failure.
    unit.addFault({FakeFault::WrongType, 0x06, 0, 3, 0, 0x06});
    EXPECT_FALSE(k->RestartUnit());

    // The link settings of the unit.
    ASSERT_TRUE(k->WriteComSpeed(3));
    // WriteRs485Address sets the address and the CTS mode together. WriteCtsMode later changes
    // only the CTS mode and leaves the address at 12.
    ASSERT_TRUE(k->WriteRs485Address(12, 1));
    EXPECT_EQ(unit.config().SpeedCode(), 3);
    EXPECT_EQ(unit.config().Rs485Address(), 12);
    EXPECT_EQ(unit.config().CtsMode(), 1);
    ASSERT_TRUE(k->WriteCtsMode(0));
    EXPECT_EQ(unit.config().CtsMode(), 0);
    EXPECT_EQ(unit.config().Rs485Address(), 12);
}

} // namespace

// ---------------------------------------------------------------- unit folder names

namespace {

// UnitFolderNameFromBytes turns the unit's raw name into a folder name. Blanks are trimmed,
// Windows-1250 is decoded and forbidden or control characters become '_'. A name that ends up
// empty, blank or only "." or ".." becomes the 8-digit zero-padded serial number; " ..." is kept
// as "...". A raw NUL or control byte at the ends is dropped, while one inside becomes '_'.
TEST(UnitFolderNameTest, AnyNameBecomesOneSafeFolderName)
{
    const struct {
        QByteArray raw;
        int32_t serial;
        QString expected;
    } cases[] = {
        {QByteArray("Sklad 1 "), 20240117, QStringLiteral("Sklad 1")},          // ordinary names stay
        {QByteArray("Hala\xE8\x8A\xDF"), 1, QString::fromUtf8("HalačŠß")},      // Windows-1250
        {QByteArray("\x8Akoda \xE8.", 8), 1, QString::fromUtf8("Škoda č.")},
        {QByteArray("..      "), 12345678, QStringLiteral("12345678")},
        {QByteArray(".\0\0\0\0\0\0\0", 8), 42, QStringLiteral("00000042")},
        {QByteArray("        "), 7, QStringLiteral("00000007")},
        {QByteArray("\0\0\0\0\0\0\0\0", 8), 0, QStringLiteral("00000000")},
        {QByteArray("../etc/p"), 1, QStringLiteral(".._etc_p")},
        {QByteArray("a\\b:c*?\""), 1, QStringLiteral("a_b_c___")},
        {QByteArray("<x>|y\ty "), 1, QStringLiteral("_x__y_y")},
        {QByteArray("\x01" "A\0B\x7F" "C\x1F", 7), 1, QStringLiteral("A_B_C")},
        {QByteArray(" ...    "), 1, QStringLiteral("...")},
    };
    // On a failure the raw bytes are printed in hex, because many cases hold unprintable bytes.
    for (const auto &c : cases)
        EXPECT_EQ(UnitFolderNameFromBytes(c.raw, c.serial), c.expected) << c.raw.toHex().constData();
    // The same rules on a decoded name.
    EXPECT_EQ(UnitFolderName(QStringLiteral("  Kotelna  "), 5), QStringLiteral("Kotelna"));
    EXPECT_EQ(UnitFolderName(QStringLiteral("/"), 5), QStringLiteral("_"));
    EXPECT_EQ(UnitFolderName(QStringLiteral(".."), 5), QStringLiteral("00000005"));
}

} // namespace
