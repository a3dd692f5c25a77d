/*
 * Checks RequestFrame, which turns a command type and its data into the text request sent to a
 * unit. The request is a colon, then hex pairs for data length, address high, address low, type
 * and data, then a checksum pair, optionally preceded by a blank. The checksum is the two's
 * complement of the byte sum modulo 256: in :0100010100FD the bytes 01+00+01+01+00 sum to 3, and
 * 0x100 − 3 = 0xFD. Helpers build the data part of EEPROM and module requests, and both the
 * helpers and build refuse sizes the frame cannot hold.
 */
#include "comm/RequestFrame.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Turns a list of ints into bytes, keeping the low 8 bits of each.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// One expected request: the data, built from literal bytes or a helper, and the exact text build
// must produce from it.
struct FrameCase {
    const char *command;
    uint8_t type;
    QByteArray data;
    const char *frame;   // AH 0, AL 1, no blank
};

} // namespace

// Every request the program sends, byte for byte.
TEST(RequestFrameTest, EveryCommandIsEncodedExactly)
{
    // The EEPROM write frames show the layout writeEepromData produces: a count byte, the two-byte
    // big-endian address, then the bytes. Eight bytes therefore give length 0x0B = 11.
    const std::vector<FrameCase> cases = {
        {"PrepareBinaryRead", Cmd::PrepareBinaryRead, bytes({0}), ":0100010100FD"},
        {"TransmitBinaryPage", Cmd::TransmitBinaryPage, bytes({0}), ":0100010200FC"},
        {"RepeatBinaryPage", Cmd::RepeatBinaryPage, bytes({0}), ":0100010300FB"},
        {"RestartUnit", Cmd::RestartUnit, bytes({0}), ":0100010600F8"},
        {"ReadPeriod", Cmd::ReadPeriod, bytes({0}), ":0100010700F7"},
        {"EraseMemory", Cmd::EraseMemory, bytes({0}), ":0100010800F6"},
        {"ReadEeprom 0x07F8", Cmd::ReadEeprom, RequestFrame::readEepromData(0x07F8), ":0200010907F8F5"},
        {"ProbeUnit", Cmd::ReadEeprom, RequestFrame::readEepromData(0x0000), ":020001090000F4"},
        {"WriteEeprom 8 bytes", Cmd::WriteEeprom,
         RequestFrame::writeEepromData(0x0490, bytes({0, 0, 0x80, 0x3F, 0, 0, 0x80, 0xBF})),
         ":0B00010A0804900000803F000080BF50"},
        {"WriteEeprom 12 bytes", Cmd::WriteEeprom, RequestFrame::writeEepromData(0x0004, "KX4 Hala    "),
         ":0F00010A0C00044B58342048616C6120202020E9"},
        {"acoustic masks", Cmd::WriteEeprom, RequestFrame::writeEepromData(0x05D2, bytes({0x01, 0x80, 0xFF, 0x00})),
         ":0700010A0405D20180FF0093"},
        {"acoustic flags", Cmd::WriteEeprom, RequestFrame::writeEepromData(0x05D6, bytes({0x0F})), ":0400010A0105D60F06"},
        {"ReadSelfTest", Cmd::ReadSelfTest, bytes({0}), ":0100010D00F1"},
        {"ReadClock", Cmd::ReadClock, bytes({0}), ":0100011100ED"},
        {"WriteClock", Cmd::WriteClock, bytes({0x30, 0x15, 0x10, 0x24, 0x12, 0x23}), ":0600011230151024122339"},
        {"ReadChannelValues", Cmd::ReadChannelValues, bytes({0}), ":0100011900E5"},
        {"ReadExponents", Cmd::ReadExponents, bytes({0}), ":0100011B00E3"},
        {"ServiceCommand1C", Cmd::ServiceCommand1C, bytes({0}), ":0100011C00E2"},
        {"ReadErrorCodes", Cmd::ReadErrorCodes, bytes({0}), ":0100011E00E0"},
        {"ReadVersion", Cmd::ReadVersion, bytes({0}), ":0100012000DE"},
        {"TransmitAnalogPage", Cmd::TransmitAnalogPage, bytes({0}), ":0100012100DD"},
        {"RepeatAnalogPage", Cmd::RepeatAnalogPage, bytes({0}), ":0100012A00D4"},
        {"ReadAdcTypes", Cmd::ReadAdcTypes, bytes({0}), ":0100012200DC"},
        {"ReadDecimals", Cmd::ReadDecimals, bytes({0}), ":0100012900D5"},
        {"ReadMemoryFill", Cmd::ReadMemoryFill, bytes({0}), ":0100012F00CF"},
        {"ReadModule", Cmd::ReadModule, RequestFrame::readModuleData(15, 0xF8), ":020001300FF8C6"},
        {"WriteModule", Cmd::WriteModule, RequestFrame::writeModuleData(3, 0, bytes({0x55})), ":040001310103005571"},
        {"ReadAlarm1States", Cmd::ReadAlarm1States, bytes({0}), ":0100013200CC"},
        {"ReadAlarm2States", Cmd::ReadAlarm2States, bytes({0}), ":0100013300CB"},
        {"ReadBinOff", Cmd::ReadBinOff, bytes({4}), ":0100013404C6"},
        {"ReadBinOn", Cmd::ReadBinOn, bytes({15}), ":010001350FBA"},
        {"ReadChannelStatus", Cmd::ReadChannelStatus, bytes({0}), ":0100013800C6"},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.command);
        // Every case uses address high 0, address low 1 and no leading blank.
        EXPECT_EQ(RequestFrame::build(c.type, c.data, 0, 1, false), QByteArray(c.frame));
    }
}

TEST(RequestFrameTest, AddressesBlankPrefixAndChecksum)
{
    const QByteArray probe = RequestFrame::readEepromData(0);
    // addressHighFor(true) gives 1; with address low 31 (0x1F) the checksum is 0x100 −
    // (02+01+1F+09) = 0xD5.
    EXPECT_EQ(RequestFrame::build(Cmd::ReadEeprom, probe, RequestFrame::addressHighFor(true), 31, false),
              QByteArray(":02011F090000D5"));
    // The blank is only a prefix, so the checksum is unchanged.
    EXPECT_EQ(RequestFrame::build(Cmd::ReadEeprom, probe, 0, 1, true), QByteArray(" :020001090000F4"));
    EXPECT_EQ(RequestFrame::build(Cmd::ReadClock, QByteArray(1, '\0'), 0, 0, false), QByteArray(":0100001100EE"));
    // Empty data gives length 00 and no data pairs.
    EXPECT_EQ(RequestFrame::build(Cmd::RestartUnit, QByteArray(), 0, 1, false), QByteArray(":00000106F9"));
    EXPECT_EQ(RequestFrame::addressHighFor(false), 0);
    // A sum that is already 0 modulo 256 gets the checksum 00, not 100.
    EXPECT_EQ(RequestFrame::build(0xFF, QByteArray(), 0, 1, false), QByteArray(":000001FF00"));
}

TEST(RequestFrameTest, OversizedRequestsAreRefused)
{
    // Fifteen data bytes is the largest request build accepts; sixteen throws.
    EXPECT_THROW(RequestFrame::build(Cmd::WriteEeprom, QByteArray(16, 'x'), 0, 1, false), std::invalid_argument);
    EXPECT_NO_THROW(RequestFrame::build(Cmd::WriteEeprom, QByteArray(15, 'x'), 0, 1, false));
    // The pointer-and-length overload refuses a null pointer with a non-zero length.
    EXPECT_THROW(RequestFrame::build(Cmd::ReadClock, nullptr, 1, 0, 1, false), std::invalid_argument);
    // writeEepromData takes 1 to 12 bytes; with its three-byte header, 12 bytes give the 15-byte
    // maximum.
    EXPECT_THROW(RequestFrame::writeEepromData(0, QByteArray(13, 'x')), std::invalid_argument);
    EXPECT_THROW(RequestFrame::writeEepromData(0, QByteArray()), std::invalid_argument);
    // Module numbers above 15 are refused.
    EXPECT_THROW(RequestFrame::readModuleData(16, 0), std::invalid_argument);
    EXPECT_EQ(RequestFrame::writeEepromData(0x07F8, QByteArray(12, 'a')).size(), 15);
}
