/*
 * Tests UnitConfigMemory, a 2048-byte image of a unit's configuration with typed getters and
 * setters at fixed addresses, and its saving and loading as a raw image file. Per-channel fields
 * for channels 1 to 16 sit either at offsets in 64-byte blocks from ChannelBlock or in tables
 * addressed through ChannelEntry. Values use several encodings: packed decimal digits for the
 * serial, little-endian IEEE floats, big-endian words for delays and relay masks, and fixed-width
 * Windows-1250 texts. The tested out-of-range channels, addresses and values throw and leave the
 * memory as it was. File errors throw EKxError with a message naming the file.
 */
#include "comm/UnitConfigMemory.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes from a hex string, for expected binary encodings.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Takes the literal's bytes as they are, so its escapes give Windows-1250 codes. It stops at the
// first zero byte, which is why the zero-byte test builds its bytes with an explicit size.
QByteArray latin(const char *text)
{
    return QByteArray(text);
}

// One field: what the setter stores where, and what the getter reads back.
struct FieldCase {
    const char *name;
    std::function<void(UnitConfigMemory &)> set;
    // Checked twice: on the memory the setter wrote and on a memory holding only the field's
    // bytes.
    std::function<bool(const UnitConfigMemory &)> readsBack;
    // Where the field starts; its exact stored bytes follow, and every other byte must stay zero.
    int address;
    QByteArray bytes;
};

const QString Degree = QString(QChar(0x00B0));

const std::vector<FieldCase> &fieldCases()
{
    // Worked encodings: serial 1234 is stored as packed digits 00 00 12 34, and
    // SetDeviceWaitMs(100) stores code 4, which reads back as 120 ms. Float 1.0 is 00 00 80 3F,
    // and a delay of 300 is the big-endian word 01 2C. Relay mask 0x0001 is bit-reversed to 0x8000
    // and stored 80 00. Channel 9's acoustic bit makes the little-endian word 0x0100. Texts read
    // back padded with blanks to their width.
    static const std::vector<FieldCase> cases = {
        {"serial", [](auto &m) { m.SetSerialNumber(12345678); },
         [](auto &m) { return m.SerialNumber() == 12345678; }, 0x000, hex("12345678")},
        {"serial small", [](auto &m) { m.SetSerialNumber(1234); },
         [](auto &m) { return m.SerialNumber() == 1234; }, 0x000, hex("00001234")},
        {"unit name", [](auto &m) { m.SetUnitName(QStringLiteral("Hala 2")); },
         [](auto &m) { return m.UnitName() == QStringLiteral("Hala 2  "); }, 0x004, latin("Hala 2  ")},
        {"unit type", [](auto &m) { m.SetUnitType(4); }, [](auto &m) { return m.UnitType() == 4; }, 0x00F, hex("04")},
        {"linear mode", [](auto &m) { m.SetCyclicMode(false); }, [](auto &m) { return !m.CyclicMode(); }, 0x011, hex("01")},
        {"memory 512", [](auto &m) { m.SetMemoryCapacity(512); },
         [](auto &m) { return m.MemoryCapacity() == 512; }, 0x012, hex("01")},
        {"speed code", [](auto &m) { m.SetSpeedCode(7); }, [](auto &m) { return m.SpeedCode() == 7; }, 0x013, hex("07")},
        {"period code", [](auto &m) { m.SetPeriodCode(19); }, [](auto &m) { return m.PeriodCode() == 19; }, 0x014, hex("13")},
        {"mode byte", [](auto &m) { m.SetModeByte(0xA5); }, [](auto &m) { return m.ModeByte() == 0xA5; }, 0x015, hex("A5")},
        {"rs485 address", [](auto &m) { m.SetRs485Address(31); },
         [](auto &m) { return m.Rs485Address() == 31; }, 0x016, hex("1F")},
        {"cts", [](auto &m) { m.SetCtsMode(1); }, [](auto &m) { return m.CtsMode() == 1; }, 0x017, hex("01")},
        {"module speed", [](auto &m) { m.SetModuleSpeedCode(6); },
         [](auto &m) { return m.ModuleSpeedCode() == 6; }, 0x018, hex("06")},
        {"counter mode ch3", [](auto &m) { m.SetCounterMode(3, true, true); },
         [](auto &m) { return m.CounterFilter(3) && m.CounterDifference(3); }, 0x0C0, hex("03")},
        {"recorded ch16", [](auto &m) { m.SetChannelRecorded(16, true); },
         [](auto &m) { return m.ChannelRecorded(16); }, 0x401, hex("01")},
        {"device ch5", [](auto &m) { m.SetDevice(5, true, 3, 16); },
         [](auto &m) { return m.DeviceMux(5) && m.DeviceMuxChannel(5) == 3 && m.DeviceAddress(5) == 16; },
         0x142, hex("BF")},
        {"device wait ch1", [](auto &m) { m.SetDeviceWaitMs(1, 100); },
         [](auto &m) { return m.DeviceWaitMs(1) == 120; }, 0x043, hex("04")},
        {"slope ch2", [](auto &m) { m.SetSlope(2, 1.0); }, [](auto &m) { return m.Slope(2) == 1.0f; }, 0x085, hex("0000803F")},
        {"offset ch2", [](auto &m) { m.SetOffset(2, -1.0); }, [](auto &m) { return m.Offset(2) == -1.0f; }, 0x089, hex("000080BF")},
        {"decimals ch1", [](auto &m) { m.SetDecimalsByte(1, 2); }, [](auto &m) { return m.DecimalsByte(1) == 2; }, 0x04F, hex("02")},
        {"name ch1", [](auto &m) { m.SetChannelName(1, QStringLiteral("Teplota")); },
         [](auto &m) { return m.ChannelName(1) == QStringLiteral("Teplota         "); }, 0x050, latin("Teplota         ")},
        {"unit ch1", [](auto &m) { m.SetChannelUnit(1, Degree + QStringLiteral("C")); },
         [](auto &m) { return m.ChannelUnit(1) == Degree + QStringLiteral("C    "); }, 0x060, hex("DF4320202020")},
        {"off text ch4", [](auto &m) { m.SetOffText(4, QStringLiteral("rozepnuto")); },
         [](auto &m) { return m.OffText(4) == QStringLiteral("rozepnuto       "); }, 0x120, latin("rozepnuto       ")},
        {"on text ch4", [](auto &m) { m.SetOnText(4, QStringLiteral("sepnuto")); },
         [](auto &m) { return m.OnText(4) == QStringLiteral("sepnuto         "); }, 0x130, latin("sepnuto         ")},
        {"alarm flags ch16", [](auto &m) { m.SetAlarmFlags(16, true, false, true, false); },
         [](auto &m) { return m.AlarmActive1(16) && !m.AlarmActive2(16) && m.AlarmUpward1(16) && !m.AlarmUpward2(16); },
         0x48F, hex("05")},
        {"alarm points ch16",
         [](auto &m) { m.SetAlarmLimit1(16, 1.0); m.SetAlarmRelease1(16, -1.0); m.SetAlarmLimit2(16, 2.0); m.SetAlarmRelease2(16, 0.5); },
         [](auto &m) { return m.AlarmLimit1(16) == 1.0f && m.AlarmRelease1(16) == -1.0f && m.AlarmLimit2(16) == 2.0f && m.AlarmRelease2(16) == 0.5f; },
         0x580, hex("0000803F000080BF000000400000003F")},
        {"relay mask 1 ch16 relay 1", [](auto &m) { m.SetRelayMask1(16, 0x0001); },
         [](auto &m) { return m.RelayMask1(16) == 0x0001; }, 0x5AE, hex("8000")},
        {"relay mask 2 ch1 relay 16", [](auto &m) { m.SetRelayMask2(1, 0x8000); },
         [](auto &m) { return m.RelayMask2(1) == 0x8000; }, 0x5B0, hex("0001")},
        {"acoustic 1 ch9", [](auto &m) { m.SetAcoustic1(9, true); },
         [](auto &m) { return m.Acoustic1(9) && !m.Acoustic1(1) && m.AcousticMask1() == 0x0100; }, 0x5D3, hex("01")},
        {"acoustic 2 ch8", [](auto &m) { m.SetAcoustic2(8, true); },
         [](auto &m) { return m.Acoustic2(8) && m.AcousticMask2() == 0x0080; }, 0x5D4, hex("80")},
        {"acoustic flags", [](auto &m) { m.SetAcousticFlags(0x0F); }, [](auto &m) { return m.AcousticFlags() == 0x0F; }, 0x5D6, hex("0F")},
        {"delay 1 ch2", [](auto &m) { m.SetAlarmDelay1(2, 300); }, [](auto &m) { return m.AlarmDelay1(2) == 300; }, 0x602, hex("012C")},
        {"delay 2 ch16", [](auto &m) { m.SetAlarmDelay2(16, 65535); }, [](auto &m) { return m.AlarmDelay2(16) == 65535; }, 0x63E, hex("FFFF")},
        {"quantity ch16", [](auto &m) { m.SetQuantityCode(16, 4); }, [](auto &m) { return m.QuantityCode(16) == 4; }, 0x67F, hex("04")},
        {"cal required 2 ch1", [](auto &m) { m.SetCalRequired2(1, 1.0); }, [](auto &m) { return m.CalRequired2(1) == 1.0f; }, 0x680, hex("0000803F")},
        {"cal measured 2 ch16", [](auto &m) { m.SetCalMeasured2(16, 2.0); }, [](auto &m) { return m.CalMeasured2(16) == 2.0f; }, 0x6FC, hex("00000040")},
        {"cal required 1 ch2", [](auto &m) { m.SetCalRequired1(2, 0.5); }, [](auto &m) { return m.CalRequired1(2) == 0.5f; }, 0x704, hex("0000003F")},
        {"cal measured 1 ch1", [](auto &m) { m.SetCalMeasured1(1, -2.0); }, [](auto &m) { return m.CalMeasured1(1) == -2.0f; }, 0x740, hex("000000C0")},
        {"range from ch16", [](auto &m) { m.SetRangeFrom(16, -1.0); }, [](auto &m) { return m.RangeFrom(16) == -1.0f; }, 0x7BC, hex("000080BF")},
        {"range to ch16", [](auto &m) { m.SetRangeTo(16, 1.0); }, [](auto &m) { return m.RangeTo(16) == 1.0f; }, 0x7FC, hex("0000803F")},
    };
    return cases;
}

} // namespace

// Every field lands at its address with its encoding, touches nothing else, and reads back;
// a memory built from the bytes alone reads the same value.
TEST(UnitConfigMemoryTest, FieldsRoundTripAtTheirAddresses)
{
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        UnitConfigMemory m;
        c.set(m);
        // Comparing hex with spaces makes a mismatch readable byte by byte.
        EXPECT_EQ(m.bytes(c.address, static_cast<int>(c.bytes.size())).toHex(' '), c.bytes.toHex(' '));
        QByteArray expected(UnitConfigMemory::Size, '\0');
        expected.replace(c.address, c.bytes.size(), c.bytes);
        EXPECT_EQ(m.toByteArray(), expected) << "bytes outside the field changed";
        EXPECT_TRUE(c.readsBack(m));

        // A fresh memory given only the field's bytes must read the same value, so the getter
        // depends on those bytes alone.
        UnitConfigMemory fromBytes;
        fromBytes.setBytes(c.address, c.bytes);
        EXPECT_TRUE(c.readsBack(fromBytes));
    }
}

TEST(UnitConfigMemoryTest, NotANumberPatternsReadAsMinusTenToTheTen)
{
    UnitConfigMemory m;
    // Patterns that are not finite read as −1.0E10.
    m.setBytes(0x780, hex("0000C07F"));            // quiet NaN, range low end of channel 1
    m.setBytes(0x7C0, hex("000080FF"));            // minus infinity, range high end of channel 1
    m.setBytes(UnitConfigMemory::ChannelBlock(1) + 5, hex("00000080"));   // negative zero passes
    EXPECT_EQ(m.RangeFrom(1), -1.0E10f);
    EXPECT_EQ(m.RangeTo(1), -1.0E10f);
    EXPECT_EQ(m.Slope(1), 0.0f);
    // Negative zero is not replaced: it reads as 0 and keeps its sign bit.
    EXPECT_TRUE(std::signbit(m.Slope(1)));
}

TEST(UnitConfigMemoryTest, DegreeSignIsMappedOnNamesAndUnitsOnly)
{
    UnitConfigMemory m;
    const int block = UnitConfigMemory::ChannelBlock(2);
    // 0xDF in a channel name or unit shows as the degree sign; the same byte in a state text or
    // the unit name stays the Windows-1250 letter.
    const QByteArray stored = latin("Pec \xDF" "C          ");
    m.setBytes(block + 16, stored);
    m.setBytes(block + 32, latin("\xDF" "C    "));
    m.setBytes(block + 48, latin("100 \xDF" "C          "));
    m.setBytes(UnitConfigMemory::UnitNameAddress, latin("Sklad\xDF  "));

    EXPECT_EQ(m.ChannelName(2), QStringLiteral("Pec ") + Degree + QStringLiteral("C          "));
    EXPECT_EQ(m.ChannelUnit(2), Degree + QStringLiteral("C    "));
    // State texts and the unit name keep 0xDF as the Windows-1250 character it is.
    EXPECT_EQ(m.OnText(2), QString::fromUtf8("100 ßC          "));
    EXPECT_EQ(m.UnitName(), QString::fromUtf8("Sklad\xC3\x9F  "));

    // Writing the shown name back stores 0xDF again; a state text with the degree sign gets 0xB0.
    m.SetChannelName(2, m.ChannelName(2));
    EXPECT_EQ(m.bytes(block + 16, 16), stored);
    m.SetOnText(2, Degree);
    EXPECT_EQ(static_cast<uint8_t>(m.byteAt(block + 48)), 0xB0);
}

TEST(UnitConfigMemoryTest, TextsAreFixedWidthWindows1250)
{
    UnitConfigMemory m;
    // Characters beyond Latin-1 are stored as their Windows-1250 codes, and anything after 16
    // characters is dropped.
    m.SetChannelName(1, QString::fromUtf8("Čidlo vlhkosti žlutého pole"));   // cut to 16
    EXPECT_EQ(m.bytes(UnitConfigMemory::ChannelBlock(1) + 16, 16), latin("\xC8idlo vlhkosti \x9E"));
    EXPECT_EQ(m.ChannelName(1), QString::fromUtf8("Čidlo vlhkosti ž"));
    // The unit text of 6 does not spill into the rest of the block.
    m.SetChannelUnit(1, QStringLiteral("mm/min/s"));
    EXPECT_EQ(m.ChannelUnit(1), QStringLiteral("mm/min"));
    // Byte 38 of the block, just past the 6-byte unit at offset 32, stays zero.
    EXPECT_EQ(m.byteAt(UnitConfigMemory::ChannelBlock(1) + 38), 0);
    // Every stored byte is a character: a zero byte stays in the text.
    m.setBytes(UnitConfigMemory::UnitNameAddress, QByteArray("AB\0CD   ", 8));
    EXPECT_EQ(m.UnitName(), QString::fromLatin1("AB\0CD   ", 8));
    EXPECT_EQ(m.UnitName().size(), 8);
}

TEST(UnitConfigMemoryTest, RelayMaskWordIsBitReversed)
{
    UnitConfigMemory m;
    // Relay 1 is the most significant stored bit: 0x8000 at channel 1's entry reads as mask
    // 0x0001.
    m.setWordAt(0x590, 0x8000);
    EXPECT_EQ(m.RelayMask1(1), 0x0001);   // relay 1 only
    m.setWordAt(0x5B2, 0x0003);
    EXPECT_EQ(m.RelayMask2(2), 0xC000);   // relays 15 and 16
    // 0x1234 is 0001 0010 0011 0100, which reversed is 0010 1100 0100 1000 = 0x2C48.
    EXPECT_EQ(UnitConfigMemory::ReverseBits16(0x1234), 0x2C48);
    // ChannelEntry adds (channel − 1) × width to the table start: 0x590 + 15 × 2 = 0x5AE.
    EXPECT_EQ(UnitConfigMemory::ChannelEntry(UnitConfigMemory::RelayMask1Address, 16, 2), 0x5AE);
}

TEST(UnitConfigMemoryTest, DeviceWaitIsLimitedToOneToSeven)
{
    UnitConfigMemory m;
    // Reading multiplies the code by 30 ms, treating codes below 1 as 1 and above 7 as 7.
    struct { int code; int ms; } reads[] = {{0, 30}, {1, 30}, {7, 210}, {9, 210}};
    for (auto r : reads) {
        m.SetDeviceWaitCode(1, static_cast<uint8_t>(r.code));
        EXPECT_EQ(m.DeviceWaitMs(1), r.ms) << r.code;
    }
    // Writing rounds up to the next code and clamps it to 1 to 7: 31 ms gives 2, 100 ms gives
    // ceil(100/30) = 4, and 300 ms gives 7.
    struct { int ms; int code; } writes[] = {{10, 1}, {30, 1}, {31, 2}, {100, 4}, {210, 7}, {300, 7}, {0, 1}};
    for (auto w : writes) {
        m.SetDeviceWaitMs(1, w.ms);
        EXPECT_EQ(m.DeviceWaitCode(1), w.code) << w.ms;
    }
}

TEST(UnitConfigMemoryTest, OutOfBoundsAccessIsRefused)
{
    UnitConfigMemory m;
    // Channels run from 1 to 16, so 0, 17 and −1 are refused.
    EXPECT_THROW(m.ChannelName(0), std::out_of_range);
    EXPECT_THROW(m.SetSlope(17, 1.0), std::out_of_range);
    EXPECT_THROW(m.RelayMask1(-1), std::out_of_range);
    EXPECT_THROW(m.byteAt(UnitConfigMemory::Size), std::out_of_range);
    // A range must end within the 2048 bytes: 2040 + 9 overruns, while 2040 + 8 fits.
    EXPECT_THROW(m.bytes(2040, 9), std::out_of_range);
    EXPECT_THROW(m.setBytes(2047, QByteArray(2, 'x')), std::out_of_range);
    // A float needs four bytes, so it cannot start after 2044.
    EXPECT_THROW(m.floatAt(2045), std::out_of_range);
    EXPECT_THROW(m.block(256), std::out_of_range);
    // setBlock needs a full block; 7 bytes are refused.
    EXPECT_THROW(m.setBlock(0, QByteArray(7, 'x')), std::invalid_argument);
    // The serial takes at most eight decimal digits and cannot be negative.
    EXPECT_THROW(m.SetSerialNumber(100000000), std::invalid_argument);
    EXPECT_THROW(m.SetSerialNumber(-1), std::invalid_argument);
    // The device mux channel goes up to 7 and the device address up to 16.
    EXPECT_THROW(m.SetDevice(1, false, 8, 1), std::invalid_argument);
    EXPECT_THROW(m.SetDevice(1, false, 0, 17), std::invalid_argument);
    // Period codes run from 0 to 19, the range PeriodSeconds covers.
    EXPECT_THROW(m.SetPeriodCode(20), std::invalid_argument);
    // The constructor accepts only a full image.
    EXPECT_THROW(UnitConfigMemory(QByteArray(2047, '\0')), std::invalid_argument);
    EXPECT_EQ(m, UnitConfigMemory()) << "a refused write changed the memory";
    EXPECT_EQ(m.bytes(2040, 8).size(), 8);
}

TEST(UnitConfigMemoryTest, CodeTables)
{
    // Unit texts for quantity codes carry their own padding; codes 0 and 7, outside the table,
    // give six blanks.
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(1), QStringLiteral("[mA]  "));
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(3), QStringLiteral("[Ohm]   "));
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(4), QStringLiteral("[") + Degree + QStringLiteral("C]  "));
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(6), QStringLiteral("[V]   "));
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(0), QStringLiteral("      "));
    EXPECT_EQ(UnitConfigMemory::QuantityUnitText(7), QStringLiteral("      "));
    // PeriodSeconds maps codes 0 to 19 to seconds and returns −1 beyond them.
    EXPECT_EQ(UnitConfigMemory::PeriodSeconds(0), 1);
    EXPECT_EQ(UnitConfigMemory::PeriodSeconds(6), 60);
    EXPECT_EQ(UnitConfigMemory::PeriodSeconds(12), 3600);
    EXPECT_EQ(UnitConfigMemory::PeriodSeconds(19), 86400);
    EXPECT_EQ(UnitConfigMemory::PeriodSeconds(20), -1);
    // A baud rate with no code, such as 38400, gives 0, the same as 1200.
    EXPECT_EQ(UnitConfigMemory::SpeedCodeForBaud(1200), 0);
    EXPECT_EQ(UnitConfigMemory::SpeedCodeForBaud(57600), 3);
    EXPECT_EQ(UnitConfigMemory::SpeedCodeForBaud(115200), 7);
    EXPECT_EQ(UnitConfigMemory::SpeedCodeForBaud(38400), 0);
}

// Each test gets its own temporary directory, removed with the fixture.
class ConfigImageFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes raw bytes; a failed open fails the test.
    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(ConfigImageFileTest, SaveAndLoadRoundTrip)
{
    UnitConfigMemory m;
    m.SetSerialNumber(87654321);
    m.SetChannelName(3, QStringLiteral("Tlak"));
    m.setByteAt(0x7FF, 0x5A);
    // An existing file with other content is replaced, not appended to.
    writeFile(QStringLiteral("hala.cfg"), QByteArray(100, 'x'));   // an older file is replaced
    m.SaveConfigImageFile(path(QStringLiteral("hala.cfg")));

    QFile f(path(QStringLiteral("hala.cfg")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The file is the bare 2048-byte image with no header, starting with the packed serial.
    EXPECT_EQ(raw, m.toByteArray());
    EXPECT_EQ(raw.left(4), hex("87654321"));
    EXPECT_EQ(UnitConfigMemory::LoadConfigImageFile(path(QStringLiteral("hala.cfg"))), m);
    // No temporary or backup file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("hala.cfg")});
}

TEST_F(ConfigImageFileTest, IncompleteOrOverlongImageIsRejected)
{
    // Each size other than 2048 is refused; shown is the text the size must appear as in the
    // message.
    struct { int size; const char *shown; } cases[] = {{0, "0"}, {2047, "2047"}, {2049, "2049"}, {4096, "4096"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.size);
        const QString name = QStringLiteral("bad%1.cfg");   // a name with a place marker stays whole
        writeFile(name, QByteArray(c.size, '\x11'));
        try {
            UnitConfigMemory::LoadConfigImageFile(path(name));
            ADD_FAILURE() << "accepted";
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("bad%1.cfg"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("místo 2048"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8("není úplný obraz konfigurace ústředny"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.shown))) << e.what();
        }
    }
}

TEST_F(ConfigImageFileTest, OnlyRegularFilesAreRead)
{
    // A FIFO, a link to /dev/zero and a directory all carry the .cfg name but are not regular
    // files. Reading any of them must be refused with the path in the message.
    const QString fifo = path(QStringLiteral("pipe.cfg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path(QStringLiteral("zero.cfg"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.cfg"));
    for (const QString &p : {fifo, zero, path(QStringLiteral("folder.cfg"))}) {
        SCOPED_TRACE(p.toStdString());
        try {
            UnitConfigMemory::LoadConfigImageFile(p);
            ADD_FAILURE() << "accepted";
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().contains(p)) << e.what();
        }
    }
}

TEST_F(ConfigImageFileTest, MissingFileAndUnwritableTargetGiveMessages)
{
    // A missing file and a path in a missing folder both raise EKxError.
    EXPECT_THROW(UnitConfigMemory::LoadConfigImageFile(path(QStringLiteral("none.cfg"))), EKxError);
    UnitConfigMemory m;
    EXPECT_THROW(m.SaveConfigImageFile(path(QStringLiteral("no/such/folder/x.cfg"))), EKxError);
}
