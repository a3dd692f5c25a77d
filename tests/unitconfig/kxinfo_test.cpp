// The configuration information: its texts, and a reading of the fake unit over TCP.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "tests/unitconfig/ServiceFixture.h"
#include "unitconfig/KXInfo.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace KXInfoText;

// Each period shows in its largest whole unit only: 24 h gives "1 den", 1:30 gives "1 hod." with
// the minutes dropped, and all zeros gives "0 sek.".
TEST(KXInfoTextTest, PeriodAndValueTexts)
{
    const struct {
        int h, m, s;
        const char *text;
    } periods[] = {{24, 0, 0, "1 den"}, {1, 30, 0, "1 hod."}, {0, 15, 0, "15 min."}, {0, 0, 5, "5 sek."},
                   {0, 0, 0, "0 sek."}, {2, 0, 0, "2 hod."}};
    for (const auto &p : periods)
        EXPECT_EQ(PeriodText(p.h, p.m, p.s), QString::fromUtf8(p.text)) << p.text;
    // The version shows as two uppercase hex digits; 0 shows "<4.5".
    EXPECT_EQ(VersionText(0x47), QStringLiteral("47"));
    EXPECT_EQ(VersionText(0x0A), QStringLiteral("0A"));
    EXPECT_EQ(VersionText(0), QStringLiteral("<4.5"));
    // The serial number is padded with zeros to eight digits.
    EXPECT_EQ(SerialText(1234), QStringLiteral("00001234"));
    EXPECT_EQ(CtsText(1), QStringLiteral("Testuje se"));
    EXPECT_EQ(CtsText(0), QStringLiteral("Netestuje se"));
    EXPECT_EQ(RecordingText(false), QStringLiteral("Necyklický"));

    KonstRecord r;
    // No record gives "neosazen". Otherwise the text is the type padded to three characters, then
    // the channel number in parentheses and a space. Type A4 shows as "A0".
    EXPECT_EQ(ChannelText(nullptr, 3), QStringLiteral("neosazen"));
    r.SetTyp(QStringLiteral("A4"));
    EXPECT_EQ(ChannelText(&r, 3), QStringLiteral("A0  (3) "));
    r.SetTyp(QStringLiteral("A1"));
    EXPECT_EQ(ChannelText(&r, 12), QStringLiteral("A1  (12) "));
    r.SetTyp(QStringLiteral("Pt1"));
    EXPECT_EQ(ChannelText(&r, 8), QStringLiteral("Pt1 (8) "));
}

class KXInfoTest : public ServiceFixture {};

TEST_F(KXInfoTest, ReadsTheUnitAndShowsIt)
{
    UnitConfigMemory &c = unit.config();
    c.SetSerialNumber(20240117);
    c.SetUnitName(QStringLiteral("Sklad 1"));
    c.SetUnitType(3);
    c.SetCyclicMode(false);
    c.SetMemoryCapacity(512);
    c.SetPeriodCode(19);
    c.SetModeByte(0x5A);
    c.SetRs485Address(7);
    c.SetCtsMode(1);
    unit.setFirmwareVersion(0x47);
    add(KonstBytes::module(10, "A4", 0, 1, 0, 1, 0, 0));
    add(KonstBytes::module(11, "A1", 0, 1, 0, 1, 0, 0));
    fit(1, 10, 3);
    fit(2, 11, 8);
    // Channel 4's code has no record in the list, so it shows like an empty channel.
    fit(4, 77, 3);   // no record

    TfKXInfo info(*k, konsts);
    ASSERT_TRUE(info.ReadConfiguration());
    // After reading, k is not visible.
    EXPECT_FALSE(k->isVisible());
    info.FormShow();
    EXPECT_EQ(info.lVyrobniCislo->text(), QStringLiteral("20240117"));
    EXPECT_EQ(info.lNazev->text(), QStringLiteral("Sklad 1 "));
    // Unit type 3 shows as the entry at index 1 of UnitTypeNames.
    EXPECT_EQ(info.lKX->text(), UnitTypeNames.value(1));
    EXPECT_EQ(info.lZaznam->text(), QStringLiteral("Necyklický"));
    EXPECT_EQ(info.lRAM->text(), QStringLiteral("512 kB"));
    // Period code 19 shows as one day.
    EXPECT_EQ(info.lInterval->text(), QStringLiteral("1 den"));
    EXPECT_EQ(info.lMod->text(), QStringLiteral("5A"));
    EXPECT_EQ(info.lAdresa485->text(), QStringLiteral("7"));
    EXPECT_EQ(info.lCTS->text(), QStringLiteral("Testuje se"));
    EXPECT_EQ(info.lVerzeProgramu->text(), QStringLiteral("47"));
    EXPECT_EQ(info.lKan[0]->text(), QStringLiteral("A0  (3) "));
    EXPECT_EQ(info.lKan[1]->text(), QStringLiteral("A1  (8) "));
    EXPECT_EQ(info.lKan[2]->text(), QStringLiteral("neosazen"));
    EXPECT_EQ(info.lKan[3]->text(), QStringLiteral("neosazen"));
    EXPECT_EQ(unit.frameCount(0x09), 2 + 5);   // connection, then ReadMod and the four reads
}

TEST_F(KXInfoTest, ASilentUnitRaisesAndHidesTheWindow)
{
    // A unit that never answers makes ReadConfiguration throw EKxError, and k is still hidden
    // afterwards.
    unit.setSilent(true);
    TfKXInfo info(*k, konsts);
    EXPECT_THROW(info.ReadConfiguration(), EKxError);
    EXPECT_FALSE(k->isVisible());
}

} // namespace
