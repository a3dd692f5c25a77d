// The configuration writers and the backup, restore and dump end to end against the fake unit:
// the frames it receives (command, address, data, order), the bytes it ends with, the faults.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "comm/PortMap.h"
#include "comm/UnitConfigMemory.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/OddTargets.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <random>
#include <cmath>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// A KX4 with an analog channel, a counter, an on/off input and an RS485 device.
void setUpUnit(FakeUnit &u)
{
    for (int n = 1; n <= 16; ++n) {
        u.clearChannel(n);
        u.config().SetCalMeasured2(n, 1);
        u.config().SetCalRequired2(n, 1);
    }
    u.config().SetSerialNumber(11223344);
    u.config().SetUnitName(QStringLiteral("Sklad"));
    FakeChannel analog;
    analog.name = QStringLiteral("Teplota");
    analog.unit = QStringLiteral("°C");
    analog.moduleInfo = 3;
    u.setChannel(1, analog);
    u.config().SetCalMeasured1(1, 0);
    u.config().SetCalMeasured2(1, 10);
    u.config().SetCalRequired1(1, 0);
    u.config().SetCalRequired2(1, 10);
    FakeChannel counter;
    counter.adcType = 6;
    counter.moduleType = 6;
    counter.name = QStringLiteral("Průtok");
    counter.unit = QStringLiteral("m3");
    u.setChannel(2, counter);
    FakeChannel door;
    door.adcType = 5;
    door.moduleType = 5;
    door.name = QStringLiteral("Dveře");
    door.offText = QStringLiteral("Otevřeno");
    door.onText = QStringLiteral("Zavřeno");
    u.setChannel(3, door);
    FakeChannel device = analog;
    device.moduleType = 7;
    device.name = QStringLiteral("Sonda");
    u.setChannel(16, device);
    u.config().SetDevice(16, false, 0, 1);
}

// One frame as "TT AAAA data" (hex), module writes "31 cc aa data"; other commands "TT".
QStringList writes(const FakeUnit &u)
{
    QStringList out;
    for (const FakeUnitFrame &f : u.journal()) {
        if (!f.valid)
            continue;
        if (f.type == 0x0A)
            out << QStringLiteral("0A %1 %2")
                       .arg(QString::fromLatin1(f.data.mid(1, 2).toHex().toUpper()),
                            QString::fromLatin1(f.data.mid(3).toHex().toUpper()));
        else if (f.type == 0x31)
            out << QStringLiteral("31 %1 %2 %3")
                       .arg(QString::fromLatin1(f.data.mid(1, 1).toHex().toUpper()),
                            QString::fromLatin1(f.data.mid(2, 1).toHex().toUpper()),
                            QString::fromLatin1(f.data.mid(3).toHex().toUpper()));
        else if (f.type != 0x09 && f.type != 0x30)
            out << QString::number(f.type, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Only the 0x0A frames, as "AAAA data".
QStringList memoryWrites(const FakeUnit &u)
{
    QStringList out;
    for (const QString &w : writes(u))
        if (w.startsWith(QLatin1String("0A ")))
            out << w.mid(3);
    return out;
}

class ConfigWriteTest : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        openDataUnit();
        setUpUnit(unit);
        connectTcp(server);
        k->session().ConfigWriteTimes = TConfigWriteTimings{0, 0, 0, 0};
    }

    // The configuration as the channel dialog sees it.
    void readAll()
    {
        k->session().ReadRecordParams();
        k->session().ReadChannelConfig(true);
        k->session().ReadAlarmConfig(true);
        unit.clearJournal();
    }

    Table &kanaly() { return *du->tKanaly; }
    Table &zaznPar() { return *du->tZaznPar; }

    // Sets a field of Kanaly row n (1-based, unfiltered).
    void setChannel(int n, const QString &field, const QVariant &value)
    {
        kanaly().setFiltered(false);
        kanaly().setRecNo(n);
        kanaly().edit();
        kanaly().fieldByName(field).setValue(value);
        kanaly().post();
    }
    void setPar(const QString &field, const QVariant &value)
    {
        zaznPar().first();
        zaznPar().edit();
        if (field == QLatin1String("PERIODA"))
            zaznPar().fieldByName(field).setDateTime(value.toDouble());
        else
            zaznPar().fieldByName(field).setValue(value);
        zaznPar().post();
    }

    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

TEST_F(ConfigWriteTest, NamesWriteEveryChannelThenTheUnitName)
{
    readAll();
    setChannel(1, QStringLiteral("POPIS KANALU"), QStringLiteral("  Venku °C  "));
    setChannel(1, QStringLiteral("JEDNOTKA"), QStringLiteral("°C"));
    setPar(QStringLiteral("JMENO_JEDNOTKY"), QStringLiteral("Hala 3"));
    ASSERT_TRUE(k->WriteChannelNames());
    const QStringList w = memoryWrites(unit);
    // 16 channels: 3 frames each, the on/off input 2 + 4; then the unit name.
    ASSERT_EQ(w.size(), 15 * 3 + 6 + 1);
    // Raw bytes: "Venku " + degree sign as 0xDF + "C", blanks; the unit "°C" likewise.
    EXPECT_EQ(w[0], QStringLiteral("0050 56656E6B7520DF43"));
    EXPECT_EQ(w[1], QStringLiteral("0058 2020202020202020"));
    EXPECT_EQ(w[2], QStringLiteral("0060 DF4320202020"));
    // Channel 3 (on/off): name, then the open and closed state texts in four blocks.
    EXPECT_EQ(w[6].left(4), QStringLiteral("00D0"));
    EXPECT_EQ(w[8], QStringLiteral("00E0 4F746576F8656E6F"));   // "Otevřeno" in Windows-1250
    EXPECT_EQ(w[10].left(4), QStringLiteral("00F0"));
    EXPECT_EQ(w.last(), QStringLiteral("0004 48616C6120332020"));
    EXPECT_EQ(unit.restartCount(), 0);
    EXPECT_EQ(unit.config().ChannelName(1), QStringLiteral("Venku °C        "));
}

TEST_F(ConfigWriteTest, AlarmsInTheirFixedOrderWithMasksAndReleasePoints)
{
    readAll();
    setChannel(1, QStringLiteral("ALARM 1"), 30.0);
    setChannel(1, QStringLiteral("HYSTEREZE 1"), 2.0);
    setChannel(1, QStringLiteral("SMER 1"), true);
    setChannel(1, QStringLiteral("ALARM 2"), -5.0);
    setChannel(1, QStringLiteral("HYSTEREZE 2"), 1.0);
    setChannel(1, QStringLiteral("SMER 2"), false);
    setChannel(1, QStringLiteral("RI1"), true);
    setChannel(1, QStringLiteral("AKUSTIKA 2"), true);
    setChannel(1, QStringLiteral("DELAYa1"), 300);
    setChannel(3, QStringLiteral("AKTIVNI 1"), false);
    setChannel(3, QStringLiteral("AKTIVNI 2"), true);
    ASSERT_TRUE(k->WriteAlarms());
    const QStringList w = memoryWrites(unit);
    QStringList addresses;
    for (const QString &x : w)
        addresses << x.left(4);
    QStringList expected{QStringLiteral("0480"), QStringLiteral("0488")};
    for (int n = 0; n < 16; ++n)
        expected << QStringLiteral("%1").arg(0x490 + 16 * n, 4, 16, QLatin1Char('0')).toUpper()
                 << QStringLiteral("%1").arg(0x498 + 16 * n, 4, 16, QLatin1Char('0')).toUpper();
    for (int a : {0x590, 0x598, 0x5A0, 0x5A8, 0x5B0, 0x5B8, 0x5C0, 0x5C8, 0x5D2, 0x600, 0x608, 0x610, 0x618,
                  0x620, 0x628, 0x630, 0x638})
        expected << QStringLiteral("%1").arg(a, 4, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(addresses, expected);
    // Flags: analog channels always active (bits 0, 1), upward 1 (bit 2); the on/off input by AKTIVNI.
    EXPECT_EQ(w[0].mid(5, 6), QStringLiteral("070302"));
    // Limit 30 / release 28; limit -5 / release -4 (downward adds the hysteresis); floats LSB first.
    EXPECT_EQ(w[2], QStringLiteral("0490 0000F0410000E041"));
    EXPECT_EQ(w[3], QStringLiteral("0498 0000A0C0000080C0"));
    // RI1 alone: mask 0x0001, written bit-reversed most significant byte first.
    EXPECT_EQ(w[34], QStringLiteral("0590 8000000000000000"));
    // Acoustic masks in one frame: alarm 1 none, alarm 2 channel 1.
    EXPECT_EQ(w[42], QStringLiteral("05D2 00000100"));
    EXPECT_EQ(w[43], QStringLiteral("0600 012C000000000000"));
}

// A limit and release point read from the unit, with the limit and hysteresis left as read, keep
// the release point the unit holds when the alarms are written for another change (the limit minus
// the hysteresis shown may round to a neighbouring float); a changed limit moves it.
TEST_F(ConfigWriteTest, AnUnchangedAlarmPairKeepsItsReleasePoint)
{
    struct Pair { float limit, release; };
    QList<Pair> pairs = {{81.0999985f, -9.19600105f}, {42634088.0f, 42634220.0f}};
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> magnitude(-2, 7);
    for (int i = 0; i < 60; ++i) {
        const double limit = std::pow(10.0, magnitude(random)) * (i % 3 ? 1 : -1);
        const double distance = std::pow(10.0, magnitude(random)) / 7;
        pairs.append({float(limit), float(i % 2 ? limit - distance : limit + distance)});
    }
    int moved = 0;   // pairs whose release the sum would move: the table has to hold some
    for (const Pair &p : pairs) {
        const std::string what = QStringLiteral("%1 / %2").arg(double(p.limit), 0, 'g', 9).arg(double(p.release), 0, 'g', 9).toStdString();
        SCOPED_TRACE(what);
        const bool upward = p.release < p.limit;
        unit.config().SetAlarmFlags(1, true, true, upward, false);
        unit.config().SetAlarmLimit1(1, p.limit);
        unit.config().SetAlarmRelease1(1, p.release);
        readAll();
        kanaly().setFiltered(false);
        kanaly().setRecNo(1);
        const double hysteresis = kanaly().fieldByName(QStringLiteral("HYSTEREZE 1")).asFloat();
        if (float(double(p.limit) + (upward ? -hysteresis : hysteresis)) != p.release)
            ++moved;
        setChannel(1, QStringLiteral("RI2"), true);   // another change of the alarms
        ASSERT_TRUE(k->WriteAlarms());
        EXPECT_EQ(unit.config().AlarmLimit1(1), p.limit);
        EXPECT_EQ(unit.config().AlarmRelease1(1), p.release);
        // A new limit with the same hysteresis moves the release point with it.
        setChannel(1, QStringLiteral("ALARM 1"), double(p.limit) + 1000);
        ASSERT_TRUE(k->WriteAlarms());
        EXPECT_EQ(unit.config().AlarmRelease1(1), float(double(p.limit) + 1000 + (upward ? -hysteresis : hysteresis)));
        setChannel(1, QStringLiteral("RI2"), false);
        if (HasFailure())
            break;
    }
    EXPECT_GE(moved, 1) << "of " << pairs.size();
}

TEST_F(ConfigWriteTest, RecordParamsPeriodCodesThenEraseAndRestart)
{
    const struct {
        double periodSeconds;
        const char *code;
    } cases[] = {{60, "06"}, {86400, "13"}, {15, "04"}, {43200, "12"}, {61, "00"}, {20, "00"}, {172800, "13"}};
    for (const auto &c : cases) {
        readAll();
        setPar(QStringLiteral("PERIODA"), c.periodSeconds / 86400.0);
        setPar(QStringLiteral("CYKLICKY"), true);
        setPar(QStringLiteral("KANAL 2"), false);
        ASSERT_TRUE(k->WriteRecordParams());
        const QStringList w = writes(unit);
        ASSERT_EQ(w.size(), 1 + 16 + 1 + 2) << c.periodSeconds;
        EXPECT_EQ(w[0], QStringLiteral("0A 0011 00"));
        EXPECT_EQ(w[1], QStringLiteral("0A 0041 01"));
        EXPECT_EQ(w[2], QStringLiteral("0A 0081 00"));
        EXPECT_EQ(w[17], QStringLiteral("0A 0014 %1").arg(QLatin1String(c.code))) << c.periodSeconds;
        EXPECT_EQ(w[18], QStringLiteral("08"));
        EXPECT_EQ(w[19], QStringLiteral("06"));
    }
}

TEST_F(ConfigWriteTest, UnacknowledgedEraseAfterAWriteIsAnErrorAndARefusedRestartAWarning)
{
    readAll();
    unit.addFault({FakeFault::WrongType, 0x08, 0, -1, 0, 0x11});
    try {
        k->WriteRecordParams();
        FAIL() << "no error";
    } catch (const ECommError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Erase memory"))) << e.message().toStdString();
    }
    EXPECT_EQ(unit.frameCount(0x06), 0);

    unit.clearFaults();
    unit.clearJournal();
    unit.addFault({FakeFault::Drop, 0x06, 0, -1});
    EXPECT_TRUE(k->WriteUnitName());
    EXPECT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown.value(0).caption, QStringLiteral("Varování"));
}

TEST_F(ConfigWriteTest, AFailedBlockNamesItsStepAndEndsTheWrite)
{
    const struct {
        FakeFault fault;
        int skip;
        const char *step;
    } cases[] = {
        {FakeFault::Drop, 0, "Write Al Control (Error: 1)"},
        {FakeFault::BadChecksum, 2, "Write Al Point (Error: 1)"},
        {FakeFault::WrongType, 34, "Write Al Relay (Error: 1)"},
        {FakeFault::Drop, 42, "Write Al Acoustic (Error: 1)"},
    };
    for (const auto &c : cases) {
        readAll();
        unit.clearFaults();
        FakeFaultRule rule{c.fault, 0x0A, c.skip, -1};
        rule.wrongType = 0x11;
        unit.addFault(rule);
        try {
            k->WriteAlarms();
            ADD_FAILURE() << "no error for " << c.step;
        } catch (const ECommError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.step))) << e.message().toStdString();
        }
        // 1 + 8 attempts of the failing block, nothing after it.
        EXPECT_EQ(unit.frameCount(0x0A), c.skip + 9) << c.step;
        unit.clearFaults();
    }
}

TEST_F(ConfigWriteTest, UserConstantsSlopesDecimalsAndTheTwoRestarts)
{
    readAll();
    setChannel(1, QStringLiteral("MERENA1"), 4.0);
    setChannel(1, QStringLiteral("MERENA2"), 20.0);
    setChannel(1, QStringLiteral("POZADOVANA1"), 0.0);
    setChannel(1, QStringLiteral("POZADOVANA2"), 100.0);
    setChannel(1, QStringLiteral("POCET DES. MIST"), 2);
    setChannel(16, QStringLiteral("MERENA1"), 5.0);
    setChannel(16, QStringLiteral("MERENA2"), 5.0);
    unit.setErrorCode(2, 3);   // a counter: reported
    ASSERT_TRUE(k->WriteUserConstants());
    const QStringList w = writes(unit);
    // 4 areas of 8 blocks, 16 slope/offset blocks, 16 decimals, restart, 0x1C, 0x1E, restart.
    ASSERT_EQ(w.size(), 32 + 16 + 16 + 4) << w.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w[0], QStringLiteral("0A 0740 0000804000000000"));
    // Slope 6.25, offset -25.
    EXPECT_EQ(w[32], QStringLiteral("0A 0045 0000C8400000C8C1"));
    // Equal measured values: the message once, slope 1, offset 0.
    EXPECT_EQ(w[47], QStringLiteral("0A 0405 0000803F00000000"));
    EXPECT_EQ(w[48], QStringLiteral("0A 004F 02"));
    EXPECT_EQ(w.mid(64), (QStringList{QStringLiteral("06"), QStringLiteral("1C"), QStringLiteral("1E"), QStringLiteral("06")}));
    ASSERT_EQ(prompts().shown.size(), 2);
    EXPECT_EQ(prompts().shown[0].text,
              QStringLiteral("Chyba přepočítacích konstant na kanále 16!\rMěřená hodnota 1 a Měřená hodnota 2 se nesmí rovnat!"));
    EXPECT_EQ(prompts().shown[1].text, QStringLiteral("Chyba přepočítacích konstant na kanále  2 !"));
}

// A unit that answers command 0x1C with the request itself: one frame, and a success.
TEST_F(ConfigWriteTest, AServiceReplyEqualToItsRequestIsAcceptedOnce)
{
    unit.setCommand1CData(0);
    EXPECT_TRUE(k->session().ServiceCommand1C());
    ASSERT_EQ(unit.journal().size(), 1);
    EXPECT_EQ(unit.journal()[0].reply, unit.journal()[0].text);
    EXPECT_EQ(unit.command1CCount(), 1);
}

TEST_F(ConfigWriteTest, CounterModesDeviceSettingsAndBusSpeed)
{
    readAll();
    setChannel(2, QStringLiteral("FILTR"), true);
    setChannel(2, QStringLiteral("DIFERENCE"), false);
    setChannel(16, QStringLiteral("MUX"), true);
    setChannel(16, QStringLiteral("MUXKAN"), 3);
    setChannel(16, QStringLiteral("ADR485"), 5);
    setChannel(16, QStringLiteral("WAIT"), 100);
    setPar(QStringLiteral("MOD485BAUD"), 6);
    ASSERT_TRUE(k->WriteCounterModes());
    ASSERT_TRUE(k->WriteSerialModule());
    ASSERT_TRUE(k->WriteRs485ModuleBaud());
    EXPECT_EQ(writes(unit), (QStringList{QStringLiteral("0A 0080 01"), QStringLiteral("31 01 00 55"),
                                         QStringLiteral("0A 0402 B404"), QStringLiteral("0A 0018 06")}));
    EXPECT_TRUE(unit.counterFilter(2));

    // Old firmware: neither writer sends anything.
    unit.clearJournal();
    k->session().FirmwareVersion = 44;
    k->WriteCounterModes();
    k->WriteSerialModule();
    EXPECT_TRUE(writes(unit).isEmpty());
}

TEST_F(ConfigWriteTest, EraseAndClearCountersAnsweredYesAndNo)
{
    k->session().ReadRecordParams();
    const struct {
        bool clear;
        int answer;
        QStringList expected;
    } cases[] = {
        {false, PbNo, {}},
        {false, PbYes, {QStringLiteral("08"), QStringLiteral("06")}},
        {true, PbNo, {QStringLiteral("20")}},
        {true, PbYes, {QStringLiteral("20"), QStringLiteral("31 01 00 35"), QStringLiteral("08"), QStringLiteral("06")}},
    };
    for (const auto &c : cases) {
        unit.clearJournal();
        prompts().addAnswer(c.answer);
        if (c.clear)
            k->ClearCounters(false);
        else
            k->EraseUnitMemory(false);
        EXPECT_EQ(writes(unit), c.expected) << c.clear << " " << c.answer;
        EXPECT_FALSE(k->isVisible());
        // Enter never erases a unit: "Ne" is the default.
        ASSERT_FALSE(prompts().shown.isEmpty());
        EXPECT_EQ(prompts().shown.last().buttons, PbYes | PbNo | PbDefaultNo) << c.clear;
    }
}

// ---------------------------------------------------------------- backup and restore

class ConfigBackupTest : public ConfigWriteTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConfigWriteTest::SetUp());
        DataFolder = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(DataFolder);
        // Every byte differs from its neighbours, so a misplaced block shows.
        for (int a = 0x20; a < UnitConfigMemory::Size; ++a)
            unit.config().setByteAt(a, uint8_t(a * 7 + (a >> 8)));
        unit.config().SetUnitName(QStringLiteral("Sklad  "));
    }

    // Saves through the dialog, answering with name (relative to the proposed folder).
    bool backup(const QString &name)
    {
        prompts().addDialog([&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            seenFolder = fd.directory().absolutePath();
            fd.selectFile(fd.directory().filePath(name));
            return int(QDialog::Accepted);
        });
        return k->SaveConfigFile();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QString seenFolder;
};

TEST_F(ConfigBackupTest, BackupThenRestoreLeavesTheUnitByteIdentical)
{
    const QByteArray before = unit.config().toByteArray();
    ASSERT_TRUE(backup(QStringLiteral("zaloha.txt")));
    EXPECT_EQ(seenFolder, QDir(DataFolder + QStringLiteral("Sklad")).absolutePath());
    const QString saved = DataFolder + QStringLiteral("Sklad/zaloha.cfg");
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(unit.frameCount(0x09), 256 + 1);   // the unit name, then every block
    EXPECT_EQ(unit.frameCount(0x0A), 0);

    // The unit changes; the restore brings every byte back, and erases and restarts twice.
    for (int a = 0x40; a < 0x800; a += 3)
        unit.config().setByteAt(a, 0x5A);
    unit.clearJournal();
    ASSERT_TRUE(k->LoadConfigFile(saved, false));
    EXPECT_EQ(unit.config().toByteArray(), before);
    const QStringList w = writes(unit);
    ASSERT_EQ(w.size(), 256 + 4);
    EXPECT_EQ(w[0], QStringLiteral("0A 0000 %1").arg(QString::fromLatin1(before.left(8).toHex().toUpper())));
    EXPECT_EQ(w[255].left(7), QStringLiteral("0A 07F8"));
    EXPECT_EQ(w.mid(256), (QStringList{QStringLiteral("08"), QStringLiteral("06"), QStringLiteral("08"), QStringLiteral("06")}));
}

TEST_F(ConfigBackupTest, RestoreOfAnotherUnitsFileInNormalAndServiceMode)
{
    UnitConfigMemory other(unit.config());
    other.SetSerialNumber(99887766);
    const QString file = (writeFile(QStringLiteral("other.cfg"), other.toByteArray()));
    const QByteArray before = unit.config().toByteArray();

    EXPECT_FALSE(k->LoadConfigFile(file, false));
    EXPECT_EQ(unit.frameCount(0x0A), 0);
    EXPECT_TRUE(prompts().lastText().endsWith(QStringLiteral("Operaci nelze provést!")));

    prompts().addAnswer(PbNo);
    EXPECT_FALSE(k->LoadConfigFile(file, true));
    // Enter answers "Ne": another unit's serial number and configuration are not overwritten by a key.
    EXPECT_EQ(prompts().shown.last().buttons, PbYes | PbNo | PbDefaultNo);
    EXPECT_EQ(unit.frameCount(0x0A), 0);
    EXPECT_EQ(unit.config().toByteArray(), before);

    prompts().addAnswer(PbYes);
    EXPECT_TRUE(k->LoadConfigFile(file, true));
    EXPECT_EQ(unit.config().SerialNumber(), 99887766);
    EXPECT_EQ(unit.config().toByteArray(), other.toByteArray());
}

TEST_F(ConfigBackupTest, AShortFileSendsNothingALongerOneGivesItsFirstImage)
{
    const QByteArray image = unit.config().toByteArray();
    unit.clearJournal();
    for (const QByteArray &bytes : {QByteArray(), image.left(2047)}) {
        const QString file = (writeFile(QStringLiteral("short.cfg"), bytes));
        EXPECT_THROW(k->LoadConfigFile(file, false), EKxError);
        EXPECT_EQ(unit.journal().size(), 0);
    }
    EXPECT_THROW(k->LoadConfigFile(dir.filePath(QStringLiteral("missing.cfg")), false), EKxError);
    EXPECT_EQ(unit.journal().size(), 0);

    const QString longer = (writeFile(QStringLiteral("long.cfg"), image + QByteArray(100, '\xEE')));
    for (int a = 0x40; a < 0x800; a += 5)
        unit.config().setByteAt(a, 0);
    EXPECT_TRUE(k->LoadConfigFile(longer, false));
    EXPECT_EQ(unit.config().toByteArray(), image);
}

// A restore broken off leaves the blocks written so far in the unit, does not erase, and says how
// many of the 256 blocks were written; before the first block nothing is mixed and nothing said.
TEST_F(ConfigBackupTest, AFaultDuringTheRestoreEndsItWithoutTheErase)
{
    const QByteArray before = unit.config().toByteArray();
    UnitConfigMemory other(unit.config());
    for (int a = 0x20; a < UnitConfigMemory::Size; ++a)
        other.setByteAt(a, uint8_t(~before.at(a)));
    const QString file = (writeFile(QStringLiteral("own.cfg"), other.toByteArray()));
    for (const int failingBlock : {100, 1, 0}) {
        SCOPED_TRACE(failingBlock);
        unit.config().setBytes(0, before);
        unit.clearJournal();
        unit.clearFaults();
        unit.addFault({FakeFault::Drop, 0x0A, failingBlock, -1});
        try {
            k->LoadConfigFile(file, false);
            ADD_FAILURE() << "no error";
        } catch (const ECommError &e) {
            EXPECT_EQ(e.code(), 1);
            const QString text = e.message();
            EXPECT_TRUE(text.startsWith(QStringLiteral("Chyba komunikace - proc write_complet_config (Error: 1) ")))
                << text.toStdString();
            const QString note = QStringLiteral("Obnovení konfigurace bylo přerušeno po zápisu %1 z 256 bloků. "
                                                "Ústředna nyní obsahuje smíšenou konfiguraci (zapsané bloky ze "
                                                "souboru, ostatní původní), obnovte ji proto znovu!")
                                     .arg(failingBlock);
            EXPECT_EQ(text.endsWith(QStringLiteral("\r\n\r\n") + note), failingBlock > 0) << text.toStdString();
        }
        // The failing block itself reached the unit; only its acknowledgement was lost.
        const int split = 8 * (failingBlock + 1);
        EXPECT_EQ(unit.config().toByteArray(), other.toByteArray().left(split) + before.mid(split));
        EXPECT_EQ(unit.frameCount(0x0A), failingBlock + 9);
        EXPECT_EQ(unit.frameCount(0x08), 0);
        EXPECT_EQ(unit.frameCount(0x06), 0);
    }
}

// The erase that ends a restore (the second 0x08, after the restart) not confirmed by the unit is
// told as after a download; the configuration stays restored.
TEST_F(ConfigBackupTest, AnUnconfirmedEraseAfterTheRestoreIsTold)
{
    const QString notConfirmed = QString::fromUtf8("Ústředna nepotvrdila vymazání paměti! Naměřená data v ní mohou zůstat.");
    const QByteArray before = unit.config().toByteArray();
    const QString file = writeFile(QStringLiteral("own.cfg"), before);
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped);
        unit.clearJournal();
        unit.clearFaults();
        prompts().clear();
        if (dropped)
            unit.addFault({FakeFault::Drop, 0x08, 1, -1});
        EXPECT_TRUE(k->LoadConfigFile(file, false));
        EXPECT_EQ(unit.config().toByteArray(), before);
        EXPECT_GE(unit.frameCount(0x08), 2);   // the second one is tried again when unanswered
        EXPECT_EQ(prompts().anyTextContains(notConfirmed), dropped);
        if (dropped) {
            ASSERT_EQ(prompts().shown.size(), 1);
            EXPECT_EQ(prompts().shown.value(0).caption, QStringLiteral("Chyba"));
        }
    }
}

// The unit's own pauses (calibration constants written: before the restart, before command 0x1C,
// before the error codes; a restore: before the second erase) are waits of the clock that process
// events: the test clock steps through them, so its time lies between the frames and the real time
// stays far below the pauses.
TEST_F(ConfigBackupTest, TheUnitsPausesAreWaitsOfTheClock)
{
    const TConfigWriteTimings times;
    k->session().ConfigWriteTimes = times;
    readAll();
    const QString file = writeFile(QStringLiteral("own.cfg"), unit.config().toByteArray());
    struct C {
        const char *name;
        std::function<bool()> run;
        // The last frames' commands (reads 0x09 and 0x30 left out), each with the least clock time
        // since the frame before it.
        std::vector<std::pair<uint8_t, uint32_t>> tail;
    };
    const C cases[] = {
        {"constants", [&] { return k->WriteUserConstants(); },
         {{0x0A, 0}, {0x06, times.beforeRestart}, {0x1C, times.beforeServiceCommand}, {0x1E, times.beforeErrorCodes}, {0x06, 0}}},
        {"restore", [&] { return k->LoadConfigFile(file, false); }, {{0x08, 0}, {0x06, 0}, {0x08, times.afterRestore}, {0x06, 0}}},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        unit.clearJournal();
        prompts().clear();
        uint32_t pauses = 0;
        for (const auto &step : c.tail)
            pauses += step.second;
        QElapsedTimer wall;
        wall.start();
        ASSERT_TRUE(c.run());
        EXPECT_LT(wall.elapsed(), qint64(pauses / 2));
        std::vector<const FakeUnitFrame *> frames;
        for (const FakeUnitFrame &f : unit.journal())
            if (f.valid && f.type != 0x09 && f.type != 0x30)
                frames.push_back(&f);
        ASSERT_GT(frames.size(), c.tail.size());
        const size_t first = frames.size() - c.tail.size();
        for (size_t i = 0; i < c.tail.size(); ++i) {
            const FakeUnitFrame &f = *frames[first + i];
            EXPECT_EQ(f.type, c.tail[i].first) << i;
            EXPECT_GE(f.tickMs - frames[first + i - 1]->tickMs, c.tail[i].second) << i;
        }
    }
}

TEST_F(ConfigBackupTest, AFailedBackupKeepsTheOlderFile)
{
    const QString saved = DataFolder + QStringLiteral("Sklad/Sklad.cfg");
    QDir().mkpath(DataFolder + QStringLiteral("Sklad"));
    {
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    // A reply lost for good in the middle of the reading.
    unit.addFault({FakeFault::Drop, 0x09, 120, -1});
    EXPECT_THROW(backup(QStringLiteral("Sklad.cfg")), ECommError);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    f.close();

    // An unwritable folder: the error names the file, the older one stays (not testable as root).
    unit.clearFaults();
    QFile::setPermissions(DataFolder + QStringLiteral("Sklad"), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(DataFolder + QStringLiteral("Sklad")).isWritable())
        return;
    try {
        backup(QStringLiteral("Sklad.cfg"));
        ADD_FAILURE() << "no error";
    } catch (const EKxError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Sklad.cfg"))) << e.message().toStdString();
    }
    QFile::setPermissions(DataFolder + QStringLiteral("Sklad"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
}

// A backup over something that is not a file is refused before the unit is read; over an older
// backup on a full disk it names the file and the reason, and the older backup stays whole.
TEST_F(ConfigBackupTest, ABackupReplacesNeitherANodeNorAnOlderBackupWithAPartOfItself)
{
    OddTargets odd(dir.filePath(QStringLiteral("odd")), QStringLiteral(".cfg"));
    for (const OddTargets::Target &t : odd.targets()) {
        SCOPED_TRACE(t.name.toStdString());
        unit.clearJournal();
        try {
            backup(t.path);
            ADD_FAILURE() << "no error";
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1 nelze uložit: ").arg(t.path)))
                << e.message().toStdString();
        }
        EXPECT_EQ(unit.frameCount(0x09), 1);   // the unit name only
        EXPECT_TRUE(OddTargets::unchanged(t));
    }

    TmpfsMount disk(dir.filePath(QStringLiteral("full")), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString older = disk.path() + QStringLiteral("/Sklad.cfg");
    const QByteArray olderBytes(2048, 'o');
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(olderBytes);
    }
    ASSERT_TRUE(disk.fill());
    unit.clearJournal();
    try {
        backup(older);
        ADD_FAILURE() << "no error";
    } catch (const EKxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze uložit: na disku není dost místa.").arg(older));
    }
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), olderBytes);
    f.close();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "Sklad.cfg"}));

    // A disk that takes no file at all is refused before the memory is read.
    ASSERT_TRUE(disk.setReadOnly(true));
    for (const QString &target : {older, disk.path() + QStringLiteral("/Nova.cfg")}) {
        SCOPED_TRACE(target.toStdString());
        unit.clearJournal();
        try {
            backup(target);
            ADD_FAILURE() << "no error";
        } catch (const EKxError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze uložit: disk je jen pro čtení.").arg(target));
        }
        EXPECT_EQ(unit.frameCount(0x09), 1);   // the unit name only
    }
    ASSERT_TRUE(disk.setReadOnly(false));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), olderBytes);
}

TEST_F(ConfigBackupTest, NumberedDumpsWithModules)
{
    unit.moduleMemory(1) = QByteArray(256, '\x11');
    const QString base = dir.filePath(QStringLiteral("archiv/doc.cfg"));
    const QString first = k->DumpEeproms(base, true);
    const QString second = k->DumpEeproms(base, false);
    EXPECT_TRUE(first.endsWith(QStringLiteral("doc.000")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("doc.001")));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    ASSERT_EQ(all.size(), 2048 + 16 * 256);
    EXPECT_EQ(all.left(2048), unit.config().toByteArray());
    EXPECT_EQ(all.mid(2048, 256), QByteArray(256, '\x11'));
    EXPECT_EQ(QFileInfo(second).size(), 2048);
    EXPECT_FALSE(k->isVisible());

    // A folder that cannot be made is an error, not a silent end.
    writeFile(QStringLiteral("plain"), "x");
    EXPECT_THROW(k->DumpEeproms(dir.filePath(QStringLiteral("plain/sub/doc.cfg")), false), EKxError);

    // A link to nothing in a file's place is refused (nothing is made where it points).
    const QString dangling = dir.filePath(QStringLiteral("archiv/doc.002"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere/doc.002")), dangling));
    try {
        k->DumpEeproms(base, false);
        ADD_FAILURE() << "no error";
    } catch (const EKxError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Soubor %1 nelze uložit: je to odkaz na soubor, který neexistuje.").arg(dangling));
    }

    // A folder on a read-only disk is refused before the memories are read.
    TmpfsMount disk(dir.filePath(QStringLiteral("readonly")), 64 * 1024);
    if (!disk.mounted() || !disk.setReadOnly(true))
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    unit.clearJournal();
    try {
        k->DumpEeproms(disk.path() + QStringLiteral("/doc.cfg"), true);
        ADD_FAILURE() << "no error";
    } catch (const EKxError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Soubor %1/doc.000 nelze uložit: disk je jen pro čtení.").arg(disk.path()));
    }
    EXPECT_LT(unit.frameCount(0x09), 8);
    EXPECT_EQ(unit.frameCount(0x30), 0);   // no input module read
}

// One writer sequence over a pseudo-terminal.
class ConfigWritePtyTest : public CommEnvironment {
protected:
    FakeUnit unit{4};
    FakeUnitPty pty{&unit};
};

TEST_F(ConfigWritePtyTest, AlarmsOverASerialLine)
{
    openDataUnit();
    setUpUnit(unit);
    ASSERT_TRUE(pty.open());
    SetComPortDevice(3, pty.slavePath());
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
    TfKomunikace k({});
    ASSERT_TRUE(k.SerialPortOpen());
    k.session().ReadRecordParams();
    k.session().ReadAlarmConfig(true);
    const QByteArray before = unit.config().toByteArray();
    Table &t = *du->tKanaly;
    t.setFiltered(false);
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("RII16")).setBoolean(true);
    t.post();
    unit.clearJournal();
    ASSERT_TRUE(k.WriteAlarms());
    EXPECT_EQ(unit.frameCount(0x0A), 51);
    EXPECT_EQ(unit.config().RelayMask2(1), 0x8000);
    EXPECT_EQ(unit.config().toByteArray().mid(0x5B0, 2), QByteArray("\x00\x01", 2));
    EXPECT_EQ(unit.config().toByteArray().mid(0x5B2, 30), before.mid(0x5B2, 30));
}

// The same over a direct line and the RS485 network: a 0x1C reply equal to the request is accepted once.
TEST_F(ConfigWritePtyTest, AServiceReplyEqualToItsRequestIsAcceptedOnce)
{
    unit.setCommand1CData(0);
    ASSERT_TRUE(pty.open());
    SetComPortDevice(3, pty.slavePath());
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
    TfKomunikace k({});
    ASSERT_TRUE(k.SerialPortOpen());
    for (const bool rs485 : {false, true}) {
        SCOPED_TRACE(rs485 ? "RS485" : "RS232");
        k.session().Rs485Mode = rs485;
        k.session().Rs485Address = 1;
        unit.clearJournal();
        EXPECT_TRUE(k.session().ServiceCommand1C());
        ASSERT_EQ(unit.journal().size(), 1);
        EXPECT_EQ(unit.journal()[0].addressHigh, rs485 ? 1 : 0);
        EXPECT_EQ(unit.journal()[0].reply, unit.journal()[0].text);
    }
    EXPECT_EQ(unit.command1CCount(), 2);
}

} // namespace
