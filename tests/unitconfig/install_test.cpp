// The module installation: the plan's pure pieces, and whole runs of the service window against
// the fake unit over TCP, compared with golden journals and memories.
#include "core/Errors.h"
#include "tests/unitconfig/ServiceFixture.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/KXServis.h"
#include "unitconfig/ModuleInstallPlan.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

using namespace ModuleInstallPlan;

// The expected names show how a template becomes a 16-character name: only the first %d takes the
// channel number, while %%, %s, %n and a second %d stay as plain text. Shorter results are padded
// with spaces, and longer ones are cut, as "Velmi dlouhy naz" is.
TEST(InstallPlanTest, NameTemplateIsNeverAFormat)
{
    const struct {
        const char *tmpl;
        int channel;
        const char *name;
    } cases[] = {{"Teplota %d", 3, "Teplota 3       "},
                 {"%d%% vlhkost %d", 12, "12%% vlhkost %d "},
                 {"100 % %s %n", 1, "100 % %s %n     "},
                 {"Bez cisla", 5, "Bez cisla       "},
                 {"Velmi dlouhy nazev kanalu %d", 16, "Velmi dlouhy naz"}};
    for (const auto &c : cases)
        EXPECT_EQ(ChannelName(QString::fromLatin1(c.tmpl), c.channel), QString::fromLatin1(c.name)) << c.tmpl;
}

TEST(InstallPlanTest, SlopeAndOffsetRefuseUnusablePoints)
{
    float k = 0, q = 0;
    // The expected values match k = (100 - 0) / (20 - 4) = 6.25 and q = 0 - 6.25 * 4 = -25, so the
    // range 4..20 maps onto 0..100.
    ASSERT_TRUE(SlopeOffset(4, 20, 0, 100, k, q));
    EXPECT_FLOAT_EQ(k, 6.25f);
    EXPECT_FLOAT_EQ(q, -25.0f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Each row is refused for a different reason: equal points, a NaN point, an infinite value,
    // and a slope of 6e38 / 1e-30 that overflows float.
    const float bad[][4] = {{5, 5, 0, 1}, {nan, 1, 0, 1}, {0, 1, inf, 1}, {0, 1e-30f, -3e38f, 3e38f}};
    for (const auto &b : bad)
        EXPECT_FALSE(SlopeOffset(b[0], b[1], b[2], b[3], k, q)) << b[0] << " " << b[1] << " " << b[2] << " " << b[3];

    // The record's FixLo and FixHi are both 3, so the calibration points coincide. The plan must
    // then carry an error and no steps at all.
    KonstRecord r = KonstRecord::fromBytes(KonstBytes::module(9, "A4", 3, 3, 0, 1, 1, 1).b);
    const ChannelInstallPlan plan = ModuleWrites(0, 8, 9, r, 1);
    EXPECT_TRUE(plan.steps.isEmpty());
    EXPECT_FALSE(plan.error.isEmpty());
}

TEST(InstallPlanTest, CorrectedDecimalsAndOtherTypes)
{
    // The rows are {exponent, DP, expected}. The results are exponent minus DP (3,1 → 2; 5,0 → 5)
    // and never below zero (0,1 → 0). Exponents 6 and 7 give 0 whatever DP is.
    const int cases[][3] = {{3, 1, 2}, {1, 1, 0}, {0, 1, 0}, {5, 0, 5}, {6, 0, 0}, {7, 2, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CorrectedDecimals(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    const KonstRecord r = KonstRecord::fromBytes(KonstBytes::module(9, "T1", 0, 1, 0, 1, 1, 1).b);
    // Module types 0, 1, 2 and 9 produce no writes and are labelled "neosazen".
    for (int type : {0, 1, 2, 9}) {
        const ChannelInstallPlan plan = ModuleWrites(2, type, 9, r, 1);
        EXPECT_TRUE(plan.steps.isEmpty());
        EXPECT_EQ(plan.caption, QStringLiteral("neosazen"));
    }
    // The nine relay steps start at 0x590 and step by 8, so the eighth is at 0x5C8. The ninth is
    // the separate "ReleMod" write with code 84.
    const QVector<InstallStep> relays = RelayClearSteps();
    ASSERT_EQ(relays.size(), 9);
    EXPECT_EQ(relays[0].address, 0x590);
    EXPECT_EQ(relays[7].address, 0x5C8);
    EXPECT_EQ(relays[8].name, QStringLiteral("ReleMod"));
    EXPECT_EQ(relays[8].code, 84);
}

class InstallTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServiceFixture::SetUp());
        unit.setFirmwareVersion(0);   // answers the version query with 0: decimals corrected
        // The module records are added under the info codes 10, 6, 20, 30, 40 and 50, which the
        // tests' fit() calls refer to. Info code 99 deliberately has no record.
        add(KonstBytes::module(10, "A4", 0, 0, 0, 100, 1, 1));       // type 3: points from the module
        add(KonstBytes::module(6, "A1", 0, 0, 0, 500, 3, 0));        // type 4, resistance
        add(KonstBytes::module(20, "T8", 4, 20, -50, 150, 4, 2));    // type 8
        KonstBytes binary = KonstBytes::module(30, "B5", 0, 1, 0, 1, 0, 0);
        binary.text(44, "Dve\xF8" "e %d");                            // "Dveře" in Windows-1250
        add(binary);
        add(KonstBytes::module(40, "C6", 0, 1, 0, 1, 0, 0));         // counter
        KonstBytes device = KonstBytes::module(50, "R7", 0, 1, 0, 1, 0, 3);
        device.text(70, "\xB0" "C");                                  // degree sign
        add(device);
    }

    // The service window with the unit's modules read as the opening command reads them.
    std::unique_ptr<TfKXServis> window()
    {
        auto w = std::make_unique<TfKXServis>(*k, konsts);
        // All four installer waits are zeroed for the test.
        w->waits = ModuleInstaller::Waits{0, 0, 0, 0};
        // The modules are read into the session first and then copied into the window's Fitted, so
        // FormShow builds its checkboxes from them.
        k->session().ReadInputModules(k->session().Fitted);
        w->Fitted = k->session().Fitted;
        w->FormShow();
        // The journal is cleared after the window opens, so the golden journals and fault counters
        // cover only the install run.
        unit.clearJournal();
        return w;
    }
};

TEST_F(InstallTest, EveryModuleTypeAgainstGoldenMemories)
{
    const struct {
        int n;
        uint8_t info, type;
        float fixLo, fixHi;
        uint8_t unitCode, exponent;
    } modules[] = {{1, 10, 3, 4, 20, 1, 3}, {2, 6, 4, 0, 400, 3, 1}, {3, 20, 8, 0, 0, 0, 4},
                   {4, 30, 5, 0, 0, 0, 0},  {5, 40, 6, 0, 0, 0, 0},   {6, 99, 3, 0, 0, 0, 2},   // 6: no record
                   {7, 20, 8, 0, 0, 0, 2},  {12, 50, 7, 0, 0, 0, 0}};                        // 7: not ticked
    for (const auto &m : modules) {
        FakeChannel ch;
        ch.name = QStringLiteral("old");
        ch.exponent = m.exponent;
        unit.setChannel(m.n, ch);
        fit(m.n, m.info, m.type, m.fixLo, m.fixHi, m.unitCode);
    }
    // Channel 6's decimals byte is set to a marker value, so the test can prove it stays
    // uncorrected.
    unit.config().SetDecimalsByte(6, 0x77);
    auto w = window();
    // cbKan is indexed by channel minus one. Index 7 is channel 8, which is not fitted, so its box
    // is disabled.
    EXPECT_FALSE(w->cbKan[7]->isEnabled());
    EXPECT_TRUE(w->cbKan[11]->isEnabled());
    EXPECT_TRUE(w->cbKan[15]->isEnabled());
    // Channel 1's module type "A4" is shown as "A0" under ModuleTypeText, while "A1" stays as it
    // is.
    EXPECT_EQ(w->cbKan[0]->text(), QStringLiteral("A0"));
    EXPECT_EQ(w->cbKan[1]->text(), QStringLiteral("A1"));
    // The install button stays disabled until at least one channel is ticked.
    EXPECT_FALSE(w->bZavest->isEnabled());
    for (int i : {0, 1, 2, 3, 4, 5, 11})
        w->cbKan[size_t(i)]->setChecked(true);
    EXPECT_TRUE(w->bZavest->isEnabled());
    QString infoChannel12;
    // The info dialog's label for channel 12 is captured, and the dialog is then rejected so the
    // run can finish.
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        infoChannel12 = d.findChild<QLabel *>(QStringLiteral("lKan12"))->text();
        return int(QDialog::Rejected);
    });
    w->bZavestClick();

    // The only message is the one about the missing constants for module 6.
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Program nenalezl konstanty pro vstupní modul číslo 6.\r\nTento vstupní modul nebude zaveden !"));
    // The info dialog is the only window opened.
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList({"fKXInfo"}));
    EXPECT_EQ(infoChannel12, QStringLiteral("R7  (7) "));
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(w->cbKan[2]->text(), QStringLiteral("T8"));
    EXPECT_EQ(w->cbKan[6]->text(), QStringLiteral("T8"));
    EXPECT_EQ(w->cbKan[11]->text(), QStringLiteral("R7"));
    EXPECT_FALSE(w->cbKan[0]->font().bold());

    // What the unit holds now, read back through its own layout.
    const UnitConfigMemory &c = unit.config();
    // In the expected values, Slope(1) = (SetHi 100 - SetLo 0) / (20 - 4), using the module's
    // points. Channel 2's slope uses record SetHi 500 over the module's FixHi 400.
    EXPECT_FLOAT_EQ(c.RangeFrom(1), 4.0f);            // from the module, not the record
    EXPECT_FLOAT_EQ(c.RangeTo(1), 20.0f);
    EXPECT_FLOAT_EQ(c.Slope(1), 100.0f / 16.0f);
    EXPECT_FLOAT_EQ(c.CalMeasured2(2), 1000.0f);      // resistance: the second measured point
    EXPECT_FLOAT_EQ(c.Slope(2), 500.0f / 400.0f);     // K from FixHi
    EXPECT_EQ(c.QuantityCode(2), 3);
    EXPECT_EQ(c.ChannelName(4), QStringLiteral("Dveře 4         "));
    EXPECT_EQ(c.OffText(4), QStringLiteral("Vypnuto         "));
    EXPECT_EQ(c.OnText(4), QStringLiteral("Zapnuto         "));
    EXPECT_EQ(c.ChannelName(14), QStringLiteral("Vstup 14        "));
    EXPECT_EQ(c.ChannelUnit(14), QStringLiteral("°C    "));
    EXPECT_EQ(c.ModuleSpeedCode(), 6);
    EXPECT_EQ(c.AlarmFlags(1), 11);
    EXPECT_FLOAT_EQ(c.AlarmRelease1(1), 31.0f);
    EXPECT_FLOAT_EQ(c.AlarmRelease2(1), -7.0f);
    // Channel 5, the counter, gets no alarm flags.
    EXPECT_EQ(c.AlarmFlags(5), 0);
    EXPECT_EQ(c.DecimalsByte(6), 0x77);               // no record: not corrected
    // Channel 7 was not ticked, so it keeps its old name.
    EXPECT_EQ(c.ChannelName(7).trimmed(), QStringLiteral("old"));
    EXPECT_EQ(c.DecimalsByte(1), 2);                  // exponent 3 - DP 1
    EXPECT_EQ(c.DecimalsByte(3), 2);                  // exponent 4 - DP 2
    // A full run erases the unit exactly once and sends exactly one 0x1C command.
    EXPECT_EQ(unit.eraseCount(), 1);
    EXPECT_EQ(unit.command1CCount(), 1);
    EXPECT_FALSE(unit.counterFilter(5));
    expectGolden(QStringLiteral("install_all_types.txt"));
}

TEST_F(InstallTest, EnglishTextsAndAPlainTemplate)
{
    KonstBytes plain = KonstBytes::module(11, "A1", 0, 10, 0, 100, 2, 1);
    // Offsets 111 and 137 hold the English name template and unit. "Flow 100%" has no %d, so it is
    // stored verbatim and only padded.
    plain.text(111, "Flow 100%").text(137, "l/min");
    add(plain);
    fit(3, 11, 8);
    auto w = window();
    w->cbEnglish->setChecked(true);
    // Select-all ticks only fitted channels, so the unfitted channel 1 stays clear.
    w->bSelAllClick();
    EXPECT_TRUE(w->cbKan[2]->isChecked());
    EXPECT_FALSE(w->cbKan[0]->isChecked());   // not fitted
    w->bZavestClick();
    EXPECT_EQ(unit.config().ChannelName(3), QStringLiteral("Flow 100%       "));
    EXPECT_EQ(unit.config().ChannelUnit(3), QStringLiteral("l/min "));
    expectGolden(QStringLiteral("install_english.txt"));
}

TEST_F(InstallTest, SelectionButtonsTouchOnlyFittedChannels)
{
    fit(2, 10, 3);
    fit(5, 30, 5);
    auto w = window();
    w->cbKan[1]->setChecked(true);
    // Invert flips only fitted channels. Channel 2 goes from ticked to clear and channel 5 from
    // clear to ticked, while unfitted channel 1 stays clear.
    w->bInvertClick();
    EXPECT_FALSE(w->cbKan[1]->isChecked());
    EXPECT_TRUE(w->cbKan[4]->isChecked());
    EXPECT_FALSE(w->cbKan[0]->isChecked());
    EXPECT_TRUE(w->bZavest->isEnabled());
    w->bDeselClick();
    EXPECT_FALSE(w->cbKan[4]->isChecked());
    EXPECT_FALSE(w->bZavest->isEnabled());
}

TEST_F(InstallTest, ARefusedWriteEndsTheRunWithItsStep)
{
    fit(1, 30, 5);
    fit(2, 10, 3, 4, 20, 1);
    auto w = window();
    w->bSelAllClick();
    // The fourth write of channel 2 (its "Module - Source 3") never gets an answer.
    unit.addFault({FakeFault::Drop, 0x0A, 10 + 3, -1});
    // The dropped frame aborts the whole run. The message names the failed step's operation, and
    // nothing is erased afterwards.
    w->bZavestClick();
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(), ECommError::forOperation(QStringLiteral("Module - Source 3"), 68).message());
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());   // no configuration window
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(unit.eraseCount(), 0);
    EXPECT_FALSE(w->cbKan[1]->font().bold());
}

TEST_F(InstallTest, AFailingModuleReadEndsOnlyItsChannel)
{
    fit(1, 10, 3, 4, 20, 1);
    fit(2, 30, 5);
    auto w = window();
    w->bSelAllClick();
    // The 16 module reads of the run's start pass; then channel 1's "Module - Mod 1" gets nothing.
    unit.addFault({FakeFault::Drop, 0x30, 16, 4});
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    // No message is shown for the failed channel. The run still installs channel 2 and erases the
    // unit once, so only channel 1 is left unrecorded.
    w->bZavestClick();
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList({"fKXInfo"}));
    EXPECT_FALSE(unit.config().ChannelRecorded(1));
    EXPECT_EQ(unit.config().ChannelName(2), QStringLiteral("Dveře 2         "));
    EXPECT_EQ(unit.eraseCount(), 1);
}

TEST_F(InstallTest, UnusableCalibrationShowsAnErrorAndWritesNothingForTheChannel)
{
    // FixLo equal to FixHi gives SlopeOffset nothing to divide by, so channel 1's plan fails with
    // an error that names the channel.
    fit(1, 10, 3, 5, 5, 1);   // equal points read from the module
    fit(2, 30, 5);
    auto w = window();
    w->bSelAllClick();
    w->bZavestClick();
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("kanále 1")));
    EXPECT_FALSE(unit.config().ChannelRecorded(1));
    EXPECT_TRUE(unit.config().ChannelRecorded(2));
    // The type 0x0A frames carry a big-endian address in data bytes 1 and 2. Channel 1's writes
    // must be absent: no address in the 0x040–0x07F block except the closing 0x04F, and none at
    // 0x780.
    for (const FakeUnitFrame &f : unit.journal())
        if (f.type == 0x0A && f.data.size() > 3) {
            const int address = uint8_t(f.data[1]) << 8 | uint8_t(f.data[2]);
            if (address != 0x04F) {   // the closing decimals correction
                EXPECT_FALSE(address >= 0x040 && address < 0x080) << address;
            }
            EXPECT_NE(address, 0x780);
        }
}

TEST_F(InstallTest, ARunThatInstalledNothingLeavesTheUnitAsItWas)
{
    const QString nothing = QStringLiteral(
        "Nebyl zaveden žádný vstupní modul.\r\nNastavení ústředny ani naměřená data nebyla změněna.");
    const QString noConstants = QStringLiteral(
        "Program nenalezl konstanty pro vstupní modul číslo 1.\r\nTento vstupní modul nebude zaveden !");
    const struct {
        const char *name;
        uint8_t info;
        float fixLo, fixHi;
        bool readFails;
        // A failed read shows only the run's final message. The other two cases also show the
        // channel's own error first.
        int messages;   // the channel's own message, then the run's
    } cases[] = {
        {"no constants for the module", 99, 4, 20, false, 2},
        {"unusable calibration", 10, 5, 5, false, 2},
        {"the module does not answer", 10, 4, 20, true, 1},
    };
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from clean faults, erased data and a reset channel 1. Three samples are
        // then recorded, so data that must survive is present.
        unit.clearFaults();
        unit.eraseData();
        unit.setChannel(1, FakeChannel{});
        ASSERT_GT(unit.recordSamples(start, {{100}, {101}, {102}}), 0);
        fit(1, c.info, 3, c.fixLo, c.fixHi, 1);
        auto w = window();
        // Memory and page count are captured after the window opens, because opening the window
        // reads the modules but changes nothing.
        const QByteArray memoryBefore = unit.config().toByteArray();
        const int pagesBefore = unit.analogPageCount();
        w->bSelAllClick();
        if (c.readFails)   // the run's own module reads pass, then channel 1's "Module - Mod 1" fails
            unit.addFault({FakeFault::Drop, 0x30, 16, -1});
        DefaultTestPrompter().clear();
        w->bZavestClick();

        ASSERT_EQ(DefaultTestPrompter().shown.size(), c.messages);
        if (c.info == 99) {
            EXPECT_EQ(DefaultTestPrompter().shown.first().text, noConstants);
        }
        EXPECT_EQ(DefaultTestPrompter().lastText(), nothing);
        EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());   // no configuration window
        EXPECT_FALSE(k->isVisible());
        for (const FakeUnitFrame &f : unit.journal()) {
            // None of these frame types may appear in a run that installed nothing. The memory,
            // page count, erase count and restart count must also be unchanged.
            for (int changing : {0x0A, 0x08, 0x06, 0x1C, 0x31})
                EXPECT_NE(f.type, changing) << f.text.constData();
        }
        EXPECT_EQ(unit.config().toByteArray(), memoryBefore);
        EXPECT_EQ(unit.analogPageCount(), pagesBefore);
        EXPECT_EQ(unit.eraseCount(), 0);
        EXPECT_EQ(unit.restartCount(), 0);
    }
}

TEST_F(InstallTest, ANonZeroVersionAnswerSkipsTheCorrection)
{
    // A non-zero version answer means no 0x1B frames are sent. The run still sends one 0x1C
    // command and restarts twice.
    unit.setFirmwareVersion(50);
    fit(1, 30, 5);
    auto w = window();
    w->bSelAllClick();
    w->bZavestClick();
    EXPECT_EQ(unit.frameCount(0x1B), 0);
    EXPECT_EQ(unit.command1CCount(), 1);
    EXPECT_EQ(unit.restartCount(), 2);
}

// One login asks for both rights the run needs; without either nothing is sent.
TEST_F(InstallTest, WithoutTheRightsNothingIsSent)
{
    fit(1, 30, 5);
    auto w = window();
    w->bSelAllClick();
    QList<int> asked;
    // The checker records each request and refuses any request that includes EraseMemory.
    SetAccessChecker([&](int rights, bool) {
        asked << rights;
        return (rights & AccessRight::EraseMemory) == 0;
    });
    w->bZavestClick();
    // Both rights are asked in one combined call. After the refusal the journal stays empty, so no
    // frame reached the unit.
    EXPECT_EQ(asked, QList<int>{AccessRight::ChangeParameters | AccessRight::EraseMemory});
    EXPECT_TRUE(unit.journal().isEmpty());
}

} // namespace
