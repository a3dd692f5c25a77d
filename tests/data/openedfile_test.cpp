// The model of the opened file: the missing-value rule, the alarm rules of analog values and on/off
// states, and the channels and recording parameters read from zazn_pars and kanalys.
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/OpenedFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The cases below read this initializer as limit 1, limit 2, above 1, above 2, active 1, active 2.
// Here limit 1 alarms above 30 and limit 2 below 10, with both active.
const ChannelAlarmRule Up30Down10{30.0f, 10.0f, true, false, true, true};
// Both limits alarm upward, so 26 is above 20 and 25 and gives Both, while 25 passes only 20 and
// gives Limit1.
const ChannelAlarmRule Up20Up25{20.0f, 25.0f, true, true, true, true};
// The limits and directions match Up30Down10, but both alarms are inactive, so no value hits.
const ChannelAlarmRule Inactive{30.0f, 10.0f, true, false, false, false};
// Only alarm 2 is active, so 1 gives Limit2 and a high value gives nothing.
const ChannelAlarmRule OnlySecondDown5{30.0f, 5.0f, true, false, false, true};

} // namespace

// Missing values differ between the double rule and the single-precision rule. MissingValueLimit
// and NaN count as numbers in double but as missing once taken as float.
TEST(OpenedFileRules, MissingValues)
{
    struct Case { double v; bool missing, missingSingle; } cases[] = {
        {MissingValueMarker, true, true},
        {-99999998.5, true, true},
        {MissingValueLimit, false, true},      // the limit itself is a number, but not in single precision
        {-99999990.0, false, false},
        {0.0, false, false},
        {std::numeric_limits<double>::quiet_NaN(), false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsMissingValue(c.v), c.missing) << c.v;
        EXPECT_EQ(IsMissingSingle(float(c.v)), c.missingSingle) << c.v;
    }
}

// Limits compare strictly, and a missing or NaN reading never alarms, even when it lies below
// limit 2. -1000, far from the marker, still gives Limit2.
TEST(OpenedFileRules, AnalogValuesAgainstTheLimits)
{
    struct Case { const ChannelAlarmRule *rule; float x; AlarmHit hit; } cases[] = {
        {&Up30Down10, 30.0f, AlarmHit::None},      // strict: the limit itself is no alarm
        {&Up30Down10, 30.1f, AlarmHit::Limit1},
        {&Up30Down10, 9.9f, AlarmHit::Limit2},
        {&Up30Down10, 10.0f, AlarmHit::None},
        {&Up20Up25, 26.0f, AlarmHit::Both},
        {&Up20Up25, 25.0f, AlarmHit::Limit1},
        {&Up30Down10, -99999999.0f, AlarmHit::None},   // missing, though below limit 2
        {&Up30Down10, -99999998.0f, AlarmHit::None},
        {&Up30Down10, std::numeric_limits<float>::quiet_NaN(), AlarmHit::None},
        {&Up30Down10, -1000.0f, AlarmHit::Limit2},
        {&Inactive, 99.0f, AlarmHit::None},
        {&OnlySecondDown5, 1.0f, AlarmHit::Limit2},
        {&OnlySecondDown5, 99.0f, AlarmHit::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnalogAlarmHit(*c.rule, c.x), c.hit) << c.x;
}

// Limit values play no part for on/off channels. Each Above flag picks the contact state that
// raises its alarm, and the Active flags gate both.
TEST(OpenedFileRules, OnOffStatesAgainstTheAlarms)
{
    // Above set: the alarm is on at log. 0 (open contact); cleared: at log. 1.
    const ChannelAlarmRule atOpenAndClosed{0, 0, true, false, true, true};
    // Only alarm 1 is active, so a closed contact raises nothing.
    const ChannelAlarmRule atOpenOnly{0, 0, true, false, true, false};
    // With both Above flags cleared, both alarms fire on a closed contact and none on an open one.
    const ChannelAlarmRule bothAtClosed{0, 0, false, false, true, true};
    struct Case { const ChannelAlarmRule *rule; bool closed; AlarmHit hit; } cases[] = {
        {&atOpenAndClosed, false, AlarmHit::Limit1},
        {&atOpenAndClosed, true, AlarmHit::Limit2},
        {&atOpenOnly, true, AlarmHit::None},
        {&atOpenOnly, false, AlarmHit::Limit1},
        {&bothAtClosed, true, AlarmHit::Both},
        {&bothAtClosed, false, AlarmHit::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BinaryAlarmHit(*c.rule, c.closed), c.hit) << c.closed;
}

// With adcType 6 the analog rule gives no alarm even for 100 against limit 1 of 5, though
// binaryRule still carries alarm 1 as active.
TEST(OpenedFileRules, CounterAlarmsNeverApplyToItsValues)
{
    OpenedChannel counter;
    counter.adcType = 6;
    counter.alarmActive[0] = counter.alarmActive[1] = true;
    counter.alarmAbove[0] = true;
    counter.alarmLimit[0] = 5;
    EXPECT_EQ(AnalogAlarmHit(counter.analogRule(), 100.0f), AlarmHit::None);
    EXPECT_TRUE(counter.binaryRule().Active1);
    // The same alarm settings with adcType 1 do hit Limit1, so the type alone decides.
    counter.adcType = 1;
    EXPECT_EQ(AnalogAlarmHit(counter.analogRule(), 100.0f), AlarmHit::Limit1);
}

// readTables copies the header from zazn_pars and the channels from kanalys. Channels outside the
// table's range come back as an empty OpenedChannel.
TEST(OpenedFileModelTest, ReadsTheRecordingParametersAndChannelsFromTheTables)
{
    QTemporaryDir dir;
    TDataUnit dm(dir.path() + QStringLiteral("/NxDatabase/"));
    dm.RefreshWorkTables();
    // The flag is set before readTables to show that reading the tables leaves it as it is.
    dm.OpenedFile.setUnitHasAlarms(true);
    dm.OpenedFile.readTables(dm.KXNexusDatabase);
    EXPECT_EQ(dm.OpenedFile.channel(2).name, QString());   // the rebuilt tables: no file
    EXPECT_TRUE(dm.OpenedFile.unitHasAlarms());            // the loader's part stays

    Table &zp = *dm.tZaznParS;
    zp.open();
    zp.append();
    zp.fieldByName(QStringLiteral("VYROBNI_CISLO")).setInteger(12345678);
    zp.fieldByName(QStringLiteral("JMENO_SOUBORU")).setString(QStringLiteral("/data/HALA/2024-03-05-1030.kxr"));
    zp.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).setString(QStringLiteral("HALA 1"));
    zp.fieldByName(QStringLiteral("TYP_JEDNOTKY")).setInteger(46);
    zp.post();
    // first then next selects the second row, which the expectations below read back as channel 2.
    Table &k = *dm.tKanalyS;
    k.first();
    k.next();
    k.edit();
    k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(5);
    k.fieldByName(QStringLiteral("BINARNI")).setBoolean(true);
    k.fieldByName(QStringLiteral("POPIS KANALU")).setString(QStringLiteral("Dveře"));
    k.fieldByName(QStringLiteral("BIN_SEPNUT")).setString(QStringLiteral("ZAVRENO"));
    k.fieldByName(QStringLiteral("POCET DES. MIST")).setInteger(2);
    // ALARM 2 with SMER 2 and AKTIVNI 2 become Limit2, Above2 and Active2 of the rule. Alarm 1
    // stays inactive.
    k.fieldByName(QStringLiteral("ALARM 2")).setFloat(25.5);
    k.fieldByName(QStringLiteral("SMER 2")).setBoolean(true);
    k.fieldByName(QStringLiteral("AKTIVNI 2")).setBoolean(true);
    k.post();
    k.setFiltered(true);   // the program's own cursor state does not matter
    k.setOnFilterRecord([](Table &) { return false; });

    dm.OpenedFile.readTables(dm.KXNexusDatabase);
    const OpenedFileModel &f = dm.OpenedFile;
    EXPECT_EQ(f.header().serialNumber, 12345678);
    EXPECT_EQ(f.header().unitName, QStringLiteral("HALA 1"));
    EXPECT_EQ(f.header().fileName, QStringLiteral("/data/HALA/2024-03-05-1030.kxr"));
    EXPECT_EQ(f.header().firmware, 46);
    const OpenedChannel &c = f.channel(2);
    EXPECT_EQ(c.number, 2);
    EXPECT_TRUE(c.binary);
    EXPECT_EQ(c.name, QStringLiteral("Dveře"));
    EXPECT_EQ(c.onText, QStringLiteral("ZAVRENO"));
    EXPECT_EQ(c.shownDecimals, 2);
    const ChannelAlarmRule r = c.binaryRule();
    EXPECT_EQ(r.Limit2, 25.5f);
    EXPECT_TRUE(r.Above2 && r.Active2 && !r.Active1);
    EXPECT_EQ(f.channel(1).number, 1);
    EXPECT_EQ(f.channel(17).number, 0);   // out of range: the empty channel
    // Channel 0 is also out of range and yields an empty name.
    EXPECT_EQ(f.channel(0).name, QString());

    // Unlike readTables, RefreshWorkTables clears both the channels and the unitHasAlarms flag.
    dm.RefreshWorkTables();   // the next start: no file is open
    EXPECT_EQ(dm.OpenedFile.channel(2).name, QString());
    EXPECT_FALSE(dm.OpenedFile.unitHasAlarms());
}
