/*
 * Holds the unit's configuration memory, Size bytes, and maps each setting to its place in it. Raw
 * accessors for bytes, words, floats, text and blocks check their whole range with checkRange and
 * throw std::out_of_range before writing, so a failing call changes nothing. Most per-channel
 * settings take channels from 1 to ChannelCount and find their address either in a channel block
 * (ChannelBlock plus an offset) or in an area with one entry per channel (ChannelEntry); unit-wide
 * settings use fixed addresses. Byte order differs by field: words are high byte first, acoustic
 * masks low byte first, relay masks also bit-reversed.
 */
#include "comm/UnitConfigMemory.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "core/SafeSaveFile.h"

#include <stdexcept>
#include <string>

namespace {

// Channel blocks follow one another from here: channel 1 at 0x040, channel n at 0x040 +
// ChannelBlockSize × (n − 1).
constexpr int ChannelBlockBase = 0x040;
// Bytes per channel in the alarm point area: four 4-byte floats, limit 1, release 1, limit 2 and
// release 2 at offsets 0, 4, 8 and 12.
constexpr int AlarmPointsStride = 16;

// Quotes a file name for messages: a.bin becomes "a.bin".
QString fileText(const QString &fileName)
{
    return QLatin1Char('"') + fileName + QLatin1Char('"');
}

} // namespace

UnitConfigMemory::UnitConfigMemory() = default;

// Only an image of exactly Size bytes is accepted; it is then copied whole into mem.
UnitConfigMemory::UnitConfigMemory(const QByteArray &image)
{
    if (image.size() != Size)
        throw std::invalid_argument("configuration image of " + std::to_string(image.size())
                                    + " bytes instead of 2048");
    setBytes(0, image);
}

void UnitConfigMemory::checkRange(int address, int count)
{
    // Written as count > Size − address rather than address + count > Size so large values cannot
    // overflow; an address equal to Size passes only with count 0.
    if (address < 0 || count < 0 || address > Size || count > Size - address)
        throw std::out_of_range("configuration memory access at " + std::to_string(address) + ", "
                                + std::to_string(count) + " bytes");
}

void UnitConfigMemory::checkChannel(int channel)
{
    // Channels are numbered from 1; each per-channel address is formed only after this check.
    if (channel < 1 || channel > ChannelCount)
        throw std::out_of_range("channel " + std::to_string(channel) + " outside 1..16");
}

int UnitConfigMemory::ChannelBlock(int channel)
{
    checkChannel(channel);
    // Example: channel 3 gives 0x040 + 2 × ChannelBlockSize.
    return ChannelBlockBase + ChannelBlockSize * (channel - 1);
}

int UnitConfigMemory::ChannelEntry(int areaAddress, int channel, int width)
{
    checkChannel(channel);
    // One entry of width bytes per channel: channel 3 with width 4 sits at areaAddress + 8.
    const int address = areaAddress + width * (channel - 1);
    // Checks the whole entry, not only its first byte, so an area near the end of memory cannot
    // run past Size.
    checkRange(address, width);
    return address;
}

// The offset is not checked here; byteAt, floatAt and the other raw accessors check the final
// address.
int UnitConfigMemory::blockAddress(int channel, int offset) const
{
    return ChannelBlock(channel) + offset;
}

// ---- raw access ----

QByteArray UnitConfigMemory::toByteArray() const
{
    // Copies all Size bytes; later changes to this object do not show in the returned array.
    return QByteArray(reinterpret_cast<const char *>(mem.data()), Size);
}

uint8_t UnitConfigMemory::byteAt(int address) const
{
    checkRange(address, 1);
    return mem[static_cast<size_t>(address)];
}

void UnitConfigMemory::setByteAt(int address, uint8_t value)
{
    checkRange(address, 1);
    mem[static_cast<size_t>(address)] = value;
}

// A count of 0 gives an empty array.
QByteArray UnitConfigMemory::bytes(int address, int count) const
{
    checkRange(address, count);
    return QByteArray(reinterpret_cast<const char *>(mem.data()) + address, count);
}

void UnitConfigMemory::setBytes(int address, const QByteArray &src)
{
    setBytes(address, reinterpret_cast<const uint8_t *>(src.constData()), static_cast<int>(src.size()));
}

// Nothing is written unless the whole range fits.
void UnitConfigMemory::setBytes(int address, const uint8_t *src, int count)
{
    checkRange(address, count);
    for (int i = 0; i < count; ++i)
        mem[static_cast<size_t>(address + i)] = src[i];
}

// Block index times BlockSize: block 2 starts at 2 × BlockSize.
QByteArray UnitConfigMemory::block(int index) const
{
    if (index < 0 || index >= BlockCount)
        throw std::out_of_range("configuration block " + std::to_string(index));
    return bytes(index * BlockSize, BlockSize);
}

void UnitConfigMemory::setBlock(int index, const QByteArray &src)
{
    if (index < 0 || index >= BlockCount)
        throw std::out_of_range("configuration block " + std::to_string(index));
    // A block is replaced only by exactly BlockSize bytes; the index is checked before the size.
    if (src.size() != BlockSize)
        throw std::invalid_argument("configuration block of " + std::to_string(src.size()) + " bytes");
    setBytes(index * BlockSize, src);
}

uint16_t UnitConfigMemory::wordAt(int address) const
{
    checkRange(address, 2);
    // High byte first: bytes 0x12 0x34 read as 0x1234.
    return static_cast<uint16_t>((mem[static_cast<size_t>(address)] << 8) | mem[static_cast<size_t>(address + 1)]);
}

void UnitConfigMemory::setWordAt(int address, uint16_t value)
{
    checkRange(address, 2);
    mem[static_cast<size_t>(address)] = static_cast<uint8_t>(value >> 8);
    mem[static_cast<size_t>(address + 1)] = static_cast<uint8_t>(value & 0xFF);
}

// Only the range is checked here; the conversion of the four bytes is left to BytesToSingle.
float UnitConfigMemory::floatAt(int address) const
{
    checkRange(address, 4);
    float value = 0;
    BytesToSingle(mem.data() + address, value);
    return value;
}

void UnitConfigMemory::setFloatAt(int address, double value)
{
    checkRange(address, 4);
    SingleToBytesLE(mem.data() + address, value);
}

// Degree mapping, when asked, works on the raw unit bytes before the Cp1250 decoding, the reverse
// of the order in setTextAt.
QString UnitConfigMemory::textAt(int address, int width, bool degreeMapping) const
{
    QByteArray raw = bytes(address, width);
    if (degreeMapping)
        raw = UnitDegreeToScreen(raw);
    return Cp1250ToUnicode(raw);
}

void UnitConfigMemory::setTextAt(int address, int width, const QString &text, bool degreeMapping)
{
    checkRange(address, width);
    // Encoded first, then cut to width bytes, so the limit counts encoded bytes, not characters.
    QByteArray raw = UnicodeToCp1250(text).left(width);
    // Shorter text is padded with blanks to the full width, so no bytes of an earlier, longer text
    // remain.
    if (raw.size() < width)
        raw.append(QByteArray(width - raw.size(), ' '));
    // Mapping comes after padding, on the exact bytes that are written.
    if (degreeMapping)
        raw = ScreenDegreeToUnit(raw);
    setBytes(address, raw);
}

// ---- unit block ----

int32_t UnitConfigMemory::SerialNumber() const
{
    // Four bytes, most significant first, each read through BcdToByte and added as two decimal
    // digits: if they read as 12, 34, 56 and 78, the serial is 12345678.
    int32_t serial = 0;
    for (int i = 0; i < 4; ++i)
        serial = serial * 100 + BcdToByte(mem[static_cast<size_t>(SerialAddress + i)]);
    return serial;
}

void UnitConfigMemory::SetSerialNumber(int32_t serial)
{
    // Eight decimal digits fill the four bytes at two digits each.
    if (serial < 0 || serial > 99999999)
        throw std::invalid_argument("serial number " + std::to_string(serial) + " outside 8 digits");
    // Filled from the last byte back: 12345678 writes 78, 56, 34 and 12 at offsets 3, 2, 1 and 0.
    for (int i = 3; i >= 0; --i) {
        mem[static_cast<size_t>(SerialAddress + i)] = ByteToBcd(static_cast<uint8_t>(serial % 100));
        serial /= 100;
    }
}

QString UnitConfigMemory::UnitName() const { return textAt(UnitNameAddress, UnitNameWidth, false); }
void UnitConfigMemory::SetUnitName(const QString &name) { setTextAt(UnitNameAddress, UnitNameWidth, name, false); }
// Unit-wide settings sit at fixed addresses and are read from and written to mem directly.
uint8_t UnitConfigMemory::UnitType() const { return mem[UnitTypeAddress]; }
void UnitConfigMemory::SetUnitType(uint8_t type) { mem[UnitTypeAddress] = type; }
// A byte of 0 means cyclic recording; SetCyclicMode writes 0 or 1.
bool UnitConfigMemory::CyclicMode() const { return mem[RecordingModeAddress] == 0; }
void UnitConfigMemory::SetCyclicMode(bool cyclic) { mem[RecordingModeAddress] = cyclic ? 0 : 1; }
// Any nonzero byte reads as 512 kB, zero as 128 kB.
int UnitConfigMemory::MemoryCapacity() const { return mem[MemorySizeAddress] != 0 ? 512 : 128; }

void UnitConfigMemory::SetMemoryCapacity(int kilobytes)
{
    if (kilobytes != 512 && kilobytes != 128)
        throw std::invalid_argument("memory capacity " + std::to_string(kilobytes) + " kB");
    // Stored as 1 for 512 and 0 for 128; every other capacity was refused above.
    mem[MemorySizeAddress] = kilobytes == 512 ? 1 : 0;
}

uint8_t UnitConfigMemory::SpeedCode() const { return mem[SpeedCodeAddress]; }
void UnitConfigMemory::SetSpeedCode(uint8_t code) { mem[SpeedCodeAddress] = code; }
uint8_t UnitConfigMemory::PeriodCode() const { return mem[PeriodCodeAddress]; }

void UnitConfigMemory::SetPeriodCode(uint8_t code)
{
    // Codes 0 to 19, the indexes of the PeriodSeconds table.
    if (code > 19)
        throw std::invalid_argument("period code " + std::to_string(code));
    mem[PeriodCodeAddress] = code;
}

uint8_t UnitConfigMemory::ModeByte() const { return mem[ModeByteAddress]; }
void UnitConfigMemory::SetModeByte(uint8_t value) { mem[ModeByteAddress] = value; }
uint8_t UnitConfigMemory::Rs485Address() const { return mem[Rs485AddressAddress]; }
void UnitConfigMemory::SetRs485Address(uint8_t address) { mem[Rs485AddressAddress] = address; }
uint8_t UnitConfigMemory::CtsMode() const { return mem[CtsModeAddress]; }
void UnitConfigMemory::SetCtsMode(uint8_t value) { mem[CtsModeAddress] = value; }
uint8_t UnitConfigMemory::ModuleSpeedCode() const { return mem[ModuleSpeedCodeAddress]; }
void UnitConfigMemory::SetModuleSpeedCode(uint8_t code) { mem[ModuleSpeedCodeAddress] = code; }

// ---- channel blocks ----

uint8_t UnitConfigMemory::CounterMode(int channel) const { return byteAt(blockAddress(channel, CounterModeOffset)); }
void UnitConfigMemory::SetCounterMode(int channel, uint8_t value) { setByteAt(blockAddress(channel, CounterModeOffset), value); }
// Bit 0 of the counter mode byte is the filter, bit 1 the difference; SetCounterMode(channel,
// bool, bool) builds the byte the same way.
bool UnitConfigMemory::CounterFilter(int channel) const { return (CounterMode(channel) & 0x01) != 0; }
bool UnitConfigMemory::CounterDifference(int channel) const { return (CounterMode(channel) & 0x02) != 0; }

void UnitConfigMemory::SetCounterMode(int channel, bool filter, bool difference)
{
    SetCounterMode(channel, static_cast<uint8_t>((filter ? 1 : 0) + (difference ? 2 : 0)));
}

// Any nonzero byte counts as recorded.
bool UnitConfigMemory::ChannelRecorded(int channel) const { return byteAt(blockAddress(channel, RecordedOffset)) != 0; }
void UnitConfigMemory::SetChannelRecorded(int channel, bool recorded) { setByteAt(blockAddress(channel, RecordedOffset), recorded ? 1 : 0); }
// Device byte: bit 7 the mux flag, bits 4 to 6 the mux channel, bits 0 to 3 the address minus one.
uint8_t UnitConfigMemory::DeviceByte(int channel) const { return byteAt(blockAddress(channel, DeviceOffset)); }
bool UnitConfigMemory::DeviceMux(int channel) const { return (DeviceByte(channel) & 0x80) != 0; }
int UnitConfigMemory::DeviceMuxChannel(int channel) const { return (DeviceByte(channel) >> 4) & 0x07; }
// Stored as 0..15, read as 1..16.
int UnitConfigMemory::DeviceAddress(int channel) const { return (DeviceByte(channel) & 0x0F) + 1; }

void UnitConfigMemory::SetDevice(int channel, bool mux, int muxChannel, int address)
{
    if (muxChannel < 0 || muxChannel > 7)
        throw std::invalid_argument("device input " + std::to_string(muxChannel) + " outside 0..7");
    if (address < 1 || address > 16)
        throw std::invalid_argument("device address " + std::to_string(address) + " outside 1..16");
    // Example: mux on, input 3, address 5 give 0x80 | 0x30 | 0x04 = 0xB4.
    setByteAt(blockAddress(channel, DeviceOffset),
              static_cast<uint8_t>((mux ? 0x80 : 0) | (muxChannel << 4) | (address - 1)));
}

uint8_t UnitConfigMemory::DeviceWaitCode(int channel) const { return byteAt(blockAddress(channel, DeviceWaitOffset)); }
void UnitConfigMemory::SetDeviceWaitCode(int channel, uint8_t code) { setByteAt(blockAddress(channel, DeviceWaitOffset), code); }

int UnitConfigMemory::DeviceWaitMs(int channel) const
{
    // The stored code is clamped to 1..7 and counts 30 ms steps: code 0 reads as 30 ms, code 9 as
    // 210 ms.
    int code = DeviceWaitCode(channel);
    if (code < 1)
        code = 1;
    if (code > 7)
        code = 7;
    return code * 30;
}

void UnitConfigMemory::SetDeviceWaitMs(int channel, int milliseconds)
{
    // Rounded up to the next 30 ms step: 100 ms gives (100 + 29) / 30 = 4, that is 120 ms; 0 or
    // less becomes code 1 and anything above 210 ms code 7.
    int code = milliseconds <= 0 ? 0 : (milliseconds + 29) / 30;
    if (code < 1)
        code = 1;
    if (code > 7)
        code = 7;
    SetDeviceWaitCode(channel, static_cast<uint8_t>(code));
}

// Slope and offset are 4-byte floats inside the channel block.
float UnitConfigMemory::Slope(int channel) const { return floatAt(blockAddress(channel, SlopeOffset)); }
void UnitConfigMemory::SetSlope(int channel, double value) { setFloatAt(blockAddress(channel, SlopeOffset), value); }
float UnitConfigMemory::Offset(int channel) const { return floatAt(blockAddress(channel, OffsetOffset)); }
void UnitConfigMemory::SetOffset(int channel, double value) { setFloatAt(blockAddress(channel, OffsetOffset), value); }
uint8_t UnitConfigMemory::DecimalsByte(int channel) const { return byteAt(blockAddress(channel, DecimalsOffset)); }
void UnitConfigMemory::SetDecimalsByte(int channel, uint8_t value) { setByteAt(blockAddress(channel, DecimalsOffset), value); }

// Channel name and unit use the degree mapping; the off and on state texts do not.
QString UnitConfigMemory::ChannelName(int channel) const
{
    return textAt(blockAddress(channel, NameOffset), NameWidth, true);
}

void UnitConfigMemory::SetChannelName(int channel, const QString &name)
{
    setTextAt(blockAddress(channel, NameOffset), NameWidth, name, true);
}

QString UnitConfigMemory::ChannelUnit(int channel) const
{
    return textAt(blockAddress(channel, UnitTextOffset), UnitTextWidth, true);
}

void UnitConfigMemory::SetChannelUnit(int channel, const QString &unit)
{
    setTextAt(blockAddress(channel, UnitTextOffset), UnitTextWidth, unit, true);
}

QString UnitConfigMemory::OffText(int channel) const
{
    return textAt(blockAddress(channel, OffTextOffset), StateTextWidth, false);
}

void UnitConfigMemory::SetOffText(int channel, const QString &text)
{
    setTextAt(blockAddress(channel, OffTextOffset), StateTextWidth, text, false);
}

QString UnitConfigMemory::OnText(int channel) const
{
    return textAt(blockAddress(channel, OnTextOffset), StateTextWidth, false);
}

void UnitConfigMemory::SetOnText(int channel, const QString &text)
{
    setTextAt(blockAddress(channel, OnTextOffset), StateTextWidth, text, false);
}

// ---- alarms, relays, acoustic signalling, delays ----

uint8_t UnitConfigMemory::AlarmFlags(int channel) const { return byteAt(ChannelEntry(AlarmFlagsAddress, channel, 1)); }
// One alarm flags byte per channel, tested with the AlarmActive and AlarmUpward bit masks.
void UnitConfigMemory::SetAlarmFlags(int channel, uint8_t flags) { setByteAt(ChannelEntry(AlarmFlagsAddress, channel, 1), flags); }
bool UnitConfigMemory::AlarmActive1(int channel) const { return (AlarmFlags(channel) & AlarmActive1Bit) != 0; }
bool UnitConfigMemory::AlarmActive2(int channel) const { return (AlarmFlags(channel) & AlarmActive2Bit) != 0; }
bool UnitConfigMemory::AlarmUpward1(int channel) const { return (AlarmFlags(channel) & AlarmUpward1Bit) != 0; }
bool UnitConfigMemory::AlarmUpward2(int channel) const { return (AlarmFlags(channel) & AlarmUpward2Bit) != 0; }

void UnitConfigMemory::SetAlarmFlags(int channel, bool active1, bool active2, bool upward1, bool upward2)
{
    SetAlarmFlags(channel, static_cast<uint8_t>((active1 ? AlarmActive1Bit : 0) | (active2 ? AlarmActive2Bit : 0)
                                                | (upward1 ? AlarmUpward1Bit : 0) | (upward2 ? AlarmUpward2Bit : 0)));
}

// Limit 1 is the first float of the channel's 16-byte alarm point entry; release 1, limit 2 and
// release 2 follow at +4, +8 and +12, all inside the range ChannelEntry checked.
float UnitConfigMemory::AlarmLimit1(int channel) const { return floatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride)); }
void UnitConfigMemory::SetAlarmLimit1(int channel, double value) { setFloatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride), value); }
float UnitConfigMemory::AlarmRelease1(int channel) const { return floatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 4); }
void UnitConfigMemory::SetAlarmRelease1(int channel, double value) { setFloatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 4, value); }
float UnitConfigMemory::AlarmLimit2(int channel) const { return floatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 8); }
void UnitConfigMemory::SetAlarmLimit2(int channel, double value) { setFloatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 8, value); }
float UnitConfigMemory::AlarmRelease2(int channel) const { return floatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 12); }
void UnitConfigMemory::SetAlarmRelease2(int channel, double value) { setFloatAt(ChannelEntry(AlarmPointsAddress, channel, AlarmPointsStride) + 12, value); }

// Mirrors the bits: bit i moves to bit 15 − i, so 0x0001 becomes 0x8000 and 0x00F0 becomes 0x0F00.
uint16_t UnitConfigMemory::ReverseBits16(uint16_t value)
{
    uint16_t result = 0;
    for (int i = 0; i < 16; ++i)
        if (value & (1u << i))
            result = static_cast<uint16_t>(result | (1u << (15 - i)));
    return result;
}

// Relay masks are stored as high-byte-first words with the bit order reversed, so bit 0 of the
// mask given here is stored as bit 15 of the word.
uint16_t UnitConfigMemory::RelayMask1(int channel) const { return ReverseBits16(wordAt(ChannelEntry(RelayMask1Address, channel, 2))); }
void UnitConfigMemory::SetRelayMask1(int channel, uint16_t mask) { setWordAt(ChannelEntry(RelayMask1Address, channel, 2), ReverseBits16(mask)); }
uint16_t UnitConfigMemory::RelayMask2(int channel) const { return ReverseBits16(wordAt(ChannelEntry(RelayMask2Address, channel, 2))); }
void UnitConfigMemory::SetRelayMask2(int channel, uint16_t mask) { setWordAt(ChannelEntry(RelayMask2Address, channel, 2), ReverseBits16(mask)); }

// Low byte first, unlike wordAt: bytes 0x01 0x80 read as 0x8001.
uint16_t UnitConfigMemory::acousticMask(int address) const
{
    return static_cast<uint16_t>(mem[static_cast<size_t>(address)] | (mem[static_cast<size_t>(address + 1)] << 8));
}

void UnitConfigMemory::setAcousticMask(int address, uint16_t mask)
{
    mem[static_cast<size_t>(address)] = static_cast<uint8_t>(mask & 0xFF);
    mem[static_cast<size_t>(address + 1)] = static_cast<uint8_t>(mask >> 8);
}

// One mask per alarm level covering all channels; channel n is bit n − 1.
uint16_t UnitConfigMemory::AcousticMask1() const { return acousticMask(Acoustic1Address); }
void UnitConfigMemory::SetAcousticMask1(uint16_t mask) { setAcousticMask(Acoustic1Address, mask); }
uint16_t UnitConfigMemory::AcousticMask2() const { return acousticMask(Acoustic2Address); }
void UnitConfigMemory::SetAcousticMask2(uint16_t mask) { setAcousticMask(Acoustic2Address, mask); }

bool UnitConfigMemory::Acoustic1(int channel) const
{
    checkChannel(channel);
    // Example: channel 9 is bit 8, that is bit 0 of the second stored byte.
    return (AcousticMask1() >> (channel - 1)) & 1;
}

void UnitConfigMemory::SetAcoustic1(int channel, bool on)
{
    checkChannel(channel);
    // Read, change one bit, write back; the other channels' bits stay as they are.
    const uint16_t bit = static_cast<uint16_t>(1u << (channel - 1));
    SetAcousticMask1(static_cast<uint16_t>(on ? (AcousticMask1() | bit) : (AcousticMask1() & ~bit)));
}

bool UnitConfigMemory::Acoustic2(int channel) const
{
    checkChannel(channel);
    return (AcousticMask2() >> (channel - 1)) & 1;
}

void UnitConfigMemory::SetAcoustic2(int channel, bool on)
{
    checkChannel(channel);
    const uint16_t bit = static_cast<uint16_t>(1u << (channel - 1));
    SetAcousticMask2(static_cast<uint16_t>(on ? (AcousticMask2() | bit) : (AcousticMask2() & ~bit)));
}

uint8_t UnitConfigMemory::AcousticFlags() const { return mem[AcousticFlagsAddress]; }
void UnitConfigMemory::SetAcousticFlags(uint8_t flags) { mem[AcousticFlagsAddress] = flags; }
// Alarm delays are words of seconds, high byte first, one per channel.
uint16_t UnitConfigMemory::AlarmDelay1(int channel) const { return wordAt(ChannelEntry(AlarmDelay1Address, channel, 2)); }
void UnitConfigMemory::SetAlarmDelay1(int channel, uint16_t seconds) { setWordAt(ChannelEntry(AlarmDelay1Address, channel, 2), seconds); }
uint16_t UnitConfigMemory::AlarmDelay2(int channel) const { return wordAt(ChannelEntry(AlarmDelay2Address, channel, 2)); }
void UnitConfigMemory::SetAlarmDelay2(int channel, uint16_t seconds) { setWordAt(ChannelEntry(AlarmDelay2Address, channel, 2), seconds); }

// ---- quantity, calibration and range areas ----

uint8_t UnitConfigMemory::QuantityCode(int channel) const { return byteAt(ChannelEntry(QuantityCodeAddress, channel, 1)); }
// The quantity area holds one byte per channel; the calibration and range areas hold one 4-byte
// float per channel, so channel n is at the area address + 4 × (n − 1).
void UnitConfigMemory::SetQuantityCode(int channel, uint8_t code) { setByteAt(ChannelEntry(QuantityCodeAddress, channel, 1), code); }
float UnitConfigMemory::CalRequired2(int channel) const { return floatAt(ChannelEntry(CalRequired2Address, channel, 4)); }
void UnitConfigMemory::SetCalRequired2(int channel, double value) { setFloatAt(ChannelEntry(CalRequired2Address, channel, 4), value); }
float UnitConfigMemory::CalMeasured2(int channel) const { return floatAt(ChannelEntry(CalMeasured2Address, channel, 4)); }
void UnitConfigMemory::SetCalMeasured2(int channel, double value) { setFloatAt(ChannelEntry(CalMeasured2Address, channel, 4), value); }
float UnitConfigMemory::CalRequired1(int channel) const { return floatAt(ChannelEntry(CalRequired1Address, channel, 4)); }
void UnitConfigMemory::SetCalRequired1(int channel, double value) { setFloatAt(ChannelEntry(CalRequired1Address, channel, 4), value); }
float UnitConfigMemory::CalMeasured1(int channel) const { return floatAt(ChannelEntry(CalMeasured1Address, channel, 4)); }
void UnitConfigMemory::SetCalMeasured1(int channel, double value) { setFloatAt(ChannelEntry(CalMeasured1Address, channel, 4), value); }
float UnitConfigMemory::RangeFrom(int channel) const { return floatAt(ChannelEntry(RangeFromAddress, channel, 4)); }
void UnitConfigMemory::SetRangeFrom(int channel, double value) { setFloatAt(ChannelEntry(RangeFromAddress, channel, 4), value); }
float UnitConfigMemory::RangeTo(int channel) const { return floatAt(ChannelEntry(RangeToAddress, channel, 4)); }
void UnitConfigMemory::SetRangeTo(int channel, double value) { setFloatAt(ChannelEntry(RangeToAddress, channel, 4), value); }

// ---- code tables ----

QString UnitConfigMemory::QuantityUnitText(int code)
{
    // Unit labels padded with blanks; a code other than 1 to 6 gives blanks only.
    switch (code) {
    case 1: return QStringLiteral("[mA]  ");
    case 2: return QStringLiteral("[mV]  ");
    case 3: return QStringLiteral("[Ohm]   ");
    case 4: return QString::fromUtf8("[°C]  ");
    case 5: return QStringLiteral("[A]   ");
    case 6: return QStringLiteral("[V]   ");
    default: return QStringLiteral("      ");
    }
}

int UnitConfigMemory::PeriodSeconds(int code)
{
    // Indexed by period code: code 0 is 1 s, code 8 is 300 s, code 19 is 86400 s, one day.
    static const int seconds[20] = {1,    2,    5,     10,    15,    30,    60,    120,   300,   600,
                                    900,  1800, 3600,  7200,  10800, 14400, 21600, 28800, 43200, 86400};
    // Codes outside 0..19 give −1.
    return code >= 0 && code < 20 ? seconds[code] : -1;
}

uint8_t UnitConfigMemory::SpeedCodeForBaud(int baud)
{
    // Only these four rates have a code: 9600 gives 1, 115200 gives 7.
    switch (baud) {
    case 9600: return 1;
    case 19200: return 2;
    case 57600: return 3;
    case 115200: return 7;
    // Any other rate gives 0.
    default: return 0;
    }
}

// ---- configuration image file ----

UnitConfigMemory UnitConfigMemory::LoadConfigImageFile(const QString &fileName, bool acceptLonger)
{
    // One byte more than an image, so a longer file is noticed without reading all of it.
    qint64 fileSize = 0;
    QByteArray image = ReadRegularFile(fileName, Size, &fileSize);
    // With acceptLonger, only the first Size bytes of a longer file are kept.
    if (acceptLonger && image.size() > Size)
        image.truncate(Size);
    // A shorter file always fails; a longer one fails unless acceptLonger.
    if (image.size() != Size) {
        // For a file longer than an image the larger of fileSize and the bytes read is reported; a
        // short file reports its own length.
        const qint64 length = image.size() > Size ? qMax<qint64>(fileSize, image.size()) : image.size();
        throw EKxError(Res("Soubor %1 není úplný obraz konfigurace ústředny: má %2 bajtů místo %3.")
                           .arg(fileText(fileName), QString::number(length), QString::number(Size)));
    }
    // The constructor checks the size once more and copies the image.
    return UnitConfigMemory(image);
}

void UnitConfigMemory::SaveConfigImageFile(const QString &fileName) const
{
    // Writes all Size bytes of mem through SaveWholeFile.
    SaveWholeFile(fileName, QByteArray(reinterpret_cast<const char *>(mem.data()), Size));
}
