#pragma once
// The central unit's 2048-byte configuration memory: the unit block, 16 channel blocks of 64 bytes,
// the alarm, relay, acoustic and delay areas and the calibration and range areas.
// One layout for the program (reads and writes in 8-byte blocks) and for the test unit.
//
// Encodings: floats IEEE single, least significant byte first (a not-a-number or infinity pattern
// reads -1.0E10); words most significant byte first; the serial number packed BCD; texts are
// fixed-width, blank-padded Windows-1250 fields (every byte is a character, a zero byte included).
// Channel names and unit texts store the degree sign as 0xDF (shown as 0xB0, i.e. U+00B0).
//
// Every access is bounds-checked: an address outside the memory or a channel outside 1..16 raises
// std::out_of_range; a value that does not fit its field raises std::invalid_argument.
// Channels are numbered 1 to 16.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class UnitConfigMemory {
public:
    static constexpr int Size = 2048;
    static constexpr int BlockSize = 8;
    static constexpr int BlockCount = Size / BlockSize;
    static constexpr int ChannelCount = 16;
    static constexpr int ChannelBlockSize = 64;

    // Unit block
    static constexpr int SerialAddress = 0x000;
    static constexpr int UnitNameAddress = 0x004;
    static constexpr int UnitNameWidth = 8;
    static constexpr int UnitTypeAddress = 0x00F;
    static constexpr int RecordingModeAddress = 0x011;
    static constexpr int MemorySizeAddress = 0x012;
    static constexpr int SpeedCodeAddress = 0x013;
    static constexpr int PeriodCodeAddress = 0x014;
    static constexpr int ModeByteAddress = 0x015;
    static constexpr int Rs485AddressAddress = 0x016;
    static constexpr int CtsModeAddress = 0x017;
    static constexpr int ModuleSpeedCodeAddress = 0x018;

    // Offsets inside a channel block
    static constexpr int CounterModeOffset = 0;
    static constexpr int RecordedOffset = 1;
    static constexpr int DeviceOffset = 2;
    static constexpr int DeviceWaitOffset = 3;
    static constexpr int SlopeOffset = 5;
    static constexpr int OffsetOffset = 9;
    static constexpr int DecimalsOffset = 15;
    static constexpr int NameOffset = 16;
    static constexpr int NameWidth = 16;
    static constexpr int UnitTextOffset = 32;
    static constexpr int UnitTextWidth = 6;
    static constexpr int OffTextOffset = 32;   // on/off inputs: open state (logic 0)
    static constexpr int OnTextOffset = 48;    // on/off inputs: closed state (logic 1)
    static constexpr int StateTextWidth = 16;

    // Areas with one entry per channel
    static constexpr int AlarmFlagsAddress = 0x480;
    static constexpr int AlarmPointsAddress = 0x490;     // 16 bytes per channel: 4 floats
    static constexpr int RelayMask1Address = 0x590;      // words, bit order reversed
    static constexpr int RelayMask2Address = 0x5B0;
    static constexpr int Acoustic1Address = 0x5D2;       // 2 bytes, bit k = channel k + 1
    static constexpr int Acoustic2Address = 0x5D4;
    static constexpr int AcousticFlagsAddress = 0x5D6;
    static constexpr int AlarmDelay1Address = 0x600;     // words, seconds
    static constexpr int AlarmDelay2Address = 0x620;
    static constexpr int QuantityCodeAddress = 0x670;
    static constexpr int CalRequired2Address = 0x680;    // floats, 4 bytes per channel
    static constexpr int CalMeasured2Address = 0x6C0;
    static constexpr int CalRequired1Address = 0x700;
    static constexpr int CalMeasured1Address = 0x740;
    static constexpr int RangeFromAddress = 0x780;
    static constexpr int RangeToAddress = 0x7C0;

    // Alarm flag bits
    static constexpr uint8_t AlarmActive1Bit = 0x01;
    static constexpr uint8_t AlarmActive2Bit = 0x02;
    static constexpr uint8_t AlarmUpward1Bit = 0x04;
    static constexpr uint8_t AlarmUpward2Bit = 0x08;

    // A zero-filled memory.
    UnitConfigMemory();
    // A memory holding the given image; raises std::invalid_argument unless it has exactly Size bytes.
    explicit UnitConfigMemory(const QByteArray &image);

    // Start address of the 64-byte block of channel 1..16 (0x040 + 64 (channel - 1)).
    static int ChannelBlock(int channel);
    // The address of entry channel 1..16 in an area of entries of the given width.
    static int ChannelEntry(int areaAddress, int channel, int width);

    // Raw access
    const uint8_t *data() const { return mem.data(); }
    QByteArray toByteArray() const;
    uint8_t byteAt(int address) const;
    void setByteAt(int address, uint8_t value);
    QByteArray bytes(int address, int count) const;
    void setBytes(int address, const QByteArray &bytes);
    void setBytes(int address, const uint8_t *src, int count);
    // Block 0..255 (8 bytes at 8 * index).
    QByteArray block(int index) const;
    void setBlock(int index, const QByteArray &bytes);     // exactly 8 bytes
    // Word, most significant byte first.
    uint16_t wordAt(int address) const;
    void setWordAt(int address, uint16_t value);
    // Float, least significant byte first; a not-a-number/infinity pattern reads -1.0E10.
    float floatAt(int address) const;
    void setFloatAt(int address, double value);
    // Fixed-width text field (every byte a character); degreeMapping turns 0xDF into the degree sign.
    QString textAt(int address, int width, bool degreeMapping) const;
    // Writes the text cut to width and padded with blanks; degreeMapping stores the degree sign as 0xDF.
    void setTextAt(int address, int width, const QString &text, bool degreeMapping);

    // Unit block
    // 8 BCD digits, most significant pair first (0x12 0x34 0x56 0x78 reads 12345678).
    int32_t SerialNumber() const;
    void SetSerialNumber(int32_t serial);                  // 0..99999999
    QString UnitName() const;                              // 8 characters, unchanged
    void SetUnitName(const QString &name);                 // cut / padded to 8, no degree mapping
    uint8_t UnitType() const;
    void SetUnitType(uint8_t type);
    bool CyclicMode() const;                               // byte 0x011 is 0
    void SetCyclicMode(bool cyclic);                       // 0 cyclic, 1 linear
    int MemoryCapacity() const;                            // 512 (flag non-zero) or 128 kB
    void SetMemoryCapacity(int kilobytes);                 // 512 or 128
    uint8_t SpeedCode() const;
    void SetSpeedCode(uint8_t code);
    uint8_t PeriodCode() const;
    void SetPeriodCode(uint8_t code);                      // 0..19
    uint8_t ModeByte() const;
    void SetModeByte(uint8_t value);
    uint8_t Rs485Address() const;
    void SetRs485Address(uint8_t address);
    uint8_t CtsMode() const;                               // non-zero: the unit tests CTS
    void SetCtsMode(uint8_t value);
    uint8_t ModuleSpeedCode() const;
    void SetModuleSpeedCode(uint8_t code);

    // Channel blocks
    uint8_t CounterMode(int channel) const;                // bit 0 FILTR, bit 1 DIFERENCE
    void SetCounterMode(int channel, uint8_t value);
    bool CounterFilter(int channel) const;
    bool CounterDifference(int channel) const;
    void SetCounterMode(int channel, bool filter, bool difference);
    bool ChannelRecorded(int channel) const;
    void SetChannelRecorded(int channel, bool recorded);
    uint8_t DeviceByte(int channel) const;                 // RS485 device: MUX, MUXKAN, ADR485 - 1
    bool DeviceMux(int channel) const;                     // bit 7
    int DeviceMuxChannel(int channel) const;               // bits 6-4: 0..7
    int DeviceAddress(int channel) const;                  // bits 3-0 plus 1: 1..16
    void SetDevice(int channel, bool mux, int muxChannel, int address);
    uint8_t DeviceWaitCode(int channel) const;             // raw byte +3
    void SetDeviceWaitCode(int channel, uint8_t code);
    int DeviceWaitMs(int channel) const;                   // code 0 taken as 1, above 7 as 7; x 30
    void SetDeviceWaitMs(int channel, int milliseconds);   // rounded up to 30 ms, limited to 1..7
    float Slope(int channel) const;
    void SetSlope(int channel, double value);
    float Offset(int channel) const;
    void SetOffset(int channel, double value);
    uint8_t DecimalsByte(int channel) const;
    void SetDecimalsByte(int channel, uint8_t value);
    QString ChannelName(int channel) const;                // 16 characters, degree mapping
    void SetChannelName(int channel, const QString &name);
    QString ChannelUnit(int channel) const;                // 6 characters, degree mapping
    void SetChannelUnit(int channel, const QString &unit);
    QString OffText(int channel) const;                    // open-state text, 16 characters
    void SetOffText(int channel, const QString &text);
    QString OnText(int channel) const;                     // closed-state text, 16 characters
    void SetOnText(int channel, const QString &text);

    // Alarms, relays, acoustic signalling, delays
    uint8_t AlarmFlags(int channel) const;
    void SetAlarmFlags(int channel, uint8_t flags);
    bool AlarmActive1(int channel) const;
    bool AlarmActive2(int channel) const;
    bool AlarmUpward1(int channel) const;
    bool AlarmUpward2(int channel) const;
    void SetAlarmFlags(int channel, bool active1, bool active2, bool upward1, bool upward2);
    float AlarmLimit1(int channel) const;
    void SetAlarmLimit1(int channel, double value);
    float AlarmRelease1(int channel) const;
    void SetAlarmRelease1(int channel, double value);
    float AlarmLimit2(int channel) const;
    void SetAlarmLimit2(int channel, double value);
    float AlarmRelease2(int channel) const;
    void SetAlarmRelease2(int channel, double value);
    // Relay masks with bit k - 1 = relay k (stored with the bit order reversed).
    uint16_t RelayMask1(int channel) const;
    void SetRelayMask1(int channel, uint16_t mask);
    uint16_t RelayMask2(int channel) const;
    void SetRelayMask2(int channel, uint16_t mask);
    // Acoustic masks with bit k = channel k + 1 (low byte first in memory).
    uint16_t AcousticMask1() const;
    void SetAcousticMask1(uint16_t mask);
    uint16_t AcousticMask2() const;
    void SetAcousticMask2(uint16_t mask);
    bool Acoustic1(int channel) const;
    void SetAcoustic1(int channel, bool on);
    bool Acoustic2(int channel) const;
    void SetAcoustic2(int channel, bool on);
    uint8_t AcousticFlags() const;                         // bit 0 each measurement, 1 internal, 2 full, 3 external
    void SetAcousticFlags(uint8_t flags);
    uint16_t AlarmDelay1(int channel) const;
    void SetAlarmDelay1(int channel, uint16_t seconds);
    uint16_t AlarmDelay2(int channel) const;
    void SetAlarmDelay2(int channel, uint16_t seconds);

    // Quantity, calibration and range areas
    uint8_t QuantityCode(int channel) const;
    void SetQuantityCode(int channel, uint8_t code);
    float CalRequired2(int channel) const;
    void SetCalRequired2(int channel, double value);
    float CalMeasured2(int channel) const;
    void SetCalMeasured2(int channel, double value);
    float CalRequired1(int channel) const;
    void SetCalRequired1(int channel, double value);
    float CalMeasured1(int channel) const;
    void SetCalMeasured1(int channel, double value);
    float RangeFrom(int channel) const;
    void SetRangeFrom(int channel, double value);
    float RangeTo(int channel) const;
    void SetRangeTo(int channel, double value);

    // Code tables
    // "[mA]  ", "[mV]  ", "[Ohm]   ", "[°C]  ", "[A]   ", "[V]   " for codes 1..6, else six blanks.
    static QString QuantityUnitText(int code);
    // Recording period of a PeriodCode in seconds (code 19 = 24 h); -1 for a code above 19.
    static int PeriodSeconds(int code);
    // SpeedCode of a link speed: 1200, 9600, 19200, 57600, 115200 Bd give 0, 1, 2, 3, 7; others 0.
    static uint8_t SpeedCodeForBaud(int baud);
    // Bit k becomes bit 15 - k.
    static uint16_t ReverseBits16(uint16_t value);

    // Configuration image file (".cfg"): the 2048 bytes in address order, nothing else.
    // Loading raises EKxError with a message for the user when the file cannot be read or is not
    // exactly 2048 bytes long; nothing is returned then. With acceptLonger a longer file gives its
    // first 2048 bytes (a shorter one is still refused).
    static UnitConfigMemory LoadConfigImageFile(const QString &fileName, bool acceptLonger = false);
    // Writes a temporary file beside the target and renames it, so a failure leaves an old file
    // whole; raises EKxError when that fails.
    void SaveConfigImageFile(const QString &fileName) const;

    bool operator==(const UnitConfigMemory &other) const { return mem == other.mem; }
    bool operator!=(const UnitConfigMemory &other) const { return mem != other.mem; }

private:
    static void checkRange(int address, int count);
    static void checkChannel(int channel);
    int blockAddress(int channel, int offset) const;
    uint16_t acousticMask(int address) const;
    void setAcousticMask(int address, uint16_t mask);

    std::array<uint8_t, Size> mem{};
};
