// Read commands of the unit session: single-command reads, live values and alarm
// states, input modules, page transfers, the readers of single regions of the configuration
// memory, and the writer of the on/off state texts.

#include "comm/UnitSession.h"

#include "core/Cp1250.h"
#include "core/Errors.h"
#include "comm/UnitConfigMemory.h"
#include "data/DataUnit.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Mem = UnitConfigMemory;

// Block (channel block start) of channel index 0..15.
int block(int i)
{
    // Maps the 0-based channel index to the 1-based channel number ChannelBlock expects: index 0
    // gives the block of channel 1, index 15 that of channel 16.
    return Mem::ChannelBlock(i + 1);
}

float floatOf(const uint8_t *bytes)
{
    // The value starts at 0, and BytesToSingle fills it from the bytes. The callers pass 4-byte
    // entries.
    float value = 0;
    BytesToSingle(bytes, value);
    return value;
}

} // namespace

// ---------------------------------------------------------------- single-command reads

bool UnitSession::ReadEeprom(uint8_t addressHigh, uint8_t addressLow, uint8_t *destination)
{
    // The request is two bytes, high address byte first. The first 8 data bytes of reply record 0
    // go to destination, which must hold 8 bytes. The result is always true and nothing here
    // checks the reply type, so any failure has to come out of Transact.
    RequestData[0] = addressHigh;
    RequestData[1] = addressLow;
    Transact(2, Cmd::ReadEeprom, 1, QStringLiteral("Read EEprom"));
    std::copy_n(Reply[0].data.begin(), 8, destination);
    return true;
}

// Reads the 8 bytes at address into the configuration image, clipped at the image end. For address
// Mem::Size - 3, count is 3 and only 3 bytes are stored. A negative address or one at or past
// Mem::Size is read from the unit but not stored.
void UnitSession::readBlock(int address)
{
    uint8_t bytes[8];
    ReadEeprom(uint8_t(address >> 8), uint8_t(address & 0xFF), bytes);
    const int count = std::min(8, Mem::Size - address);
    if (address >= 0 && count > 0)
        image.setBytes(address, bytes, count);
}

namespace {

// Request of one byte 0, then the first n data bytes of the reply.
template <typename Fn>
void simpleRead(UnitSession &k, uint8_t type, const char *name, Fn &&store)
{
    // The request is a single zero byte. The store callback gets the data of reply record 0 and
    // copies as many bytes as its command returns.
    k.RequestData[0] = 0;
    k.Transact(1, type, 1, QLatin1String(name));
    store(k.Reply[0].data);
}

} // namespace

bool UnitSession::ReadClock(uint8_t *destination)
{
    // 6 bytes of clock data; destination must hold 6.
    simpleRead(*this, Cmd::ReadClock, "Read RTC", [&](const auto &d) { std::copy_n(d.begin(), 6, destination); });
    return true;
}

bool UnitSession::ReadPeriod(uint8_t *destination)
{
    // 3 bytes; destination must hold 3.
    simpleRead(*this, Cmd::ReadPeriod, "Read period", [&](const auto &d) { std::copy_n(d.begin(), 3, destination); });
    return true;
}

bool UnitSession::ReadExponents(uint8_t *destination)
{
    simpleRead(*this, Cmd::ReadExponents, "Read exponent",
               [&](const auto &d) { std::copy_n(d.begin(), 16, destination); });
    return true;
}

bool UnitSession::ReadDecimals(uint8_t *destination)
{
    simpleRead(*this, Cmd::ReadDecimals, "Read destec", [&](const auto &d) { std::copy_n(d.begin(), 16, destination); });
    return true;
}

bool UnitSession::ReadAdcTypes(uint8_t *destination)
{
    simpleRead(*this, Cmd::ReadAdcTypes, "Read Typ ADC",
               [&](const auto &d) { std::copy_n(d.begin(), 16, destination); });
    return true;
}

bool UnitSession::ReadErrorCodes(int *destination)
{
    // Each of the 16 reply bytes is widened to int, so destination holds values 0 to 255.
    simpleRead(*this, Cmd::ReadErrorCodes, "Read error", [&](const auto &d) {
        for (int i = 0; i < 16; ++i)
            destination[i] = d[size_t(i)];
    });
    return true;
}

bool UnitSession::ReadChannelStatus(uint8_t *destination)
{
    simpleRead(*this, Cmd::ReadChannelStatus, "Read error",
               [&](const auto &d) { std::copy_n(d.begin(), 16, destination); });
    return true;
}

uint8_t UnitSession::ReadMemoryFill()
{
    RequestData[0] = 0;
    Transact(1, Cmd::ReadMemoryFill, 1, QStringLiteral("Read ProcMem"));
    // 255 is returned when the reply record carries another command type. Otherwise the result is
    // the first data byte.
    return Reply[0].type == Cmd::ReadMemoryFill ? Reply[0].data[0] : 255;
}

bool UnitSession::ReadSelfTest(int &supply, int &negative, int &battery)
{
    bool valid = true;
    // Each of the three bytes must be BCD, with both nibbles 0 to 9. For 0x47 BcdToByte gives 47.
    // A byte such as 0x4A makes valid false, all three outputs stay untouched and the result is
    // false.
    simpleRead(*this, Cmd::ReadSelfTest, "Read selftest", [&](const auto &d) {
        for (int i = 0; i < 3; ++i)
            valid = valid && (d[size_t(i)] & 0x0F) <= 9 && (d[size_t(i)] >> 4) <= 9;
        if (!valid)
            return;
        supply = BcdToByte(d[0]);
        negative = BcdToByte(d[1]);
        battery = BcdToByte(d[2]);
    });
    return valid;
}

// ---------------------------------------------------------------- composite reads

bool UnitSession::ReadChannelValues(std::array<double, 16> &values)
{
    // Stale input is discarded first, so the reply is not mixed with earlier bytes.
    FlushUntilQuiet();
    RequestData[0] = 0;
    Transact(1, Cmd::ReadChannelValues, 1, QStringLiteral("Read ADC float"));
    for (int i = 0; i < 16; ++i) {
        // Sixteen 4-byte values span two reply records, eight values each. Channel 11 is in record
        // 1 at offset 4 × 3 = 12.
        const ReplyRecord &rec = Reply[size_t(i / 8)];
        const uint8_t *b = rec.data.data() + 4 * (i % 8);
        // AdcType must already hold the channel types. A channel whose type has no case here reads
        // as 0.
        const uint8_t type = AdcType[size_t(i)];
        if ((type >= 1 && type <= 4) || type == 7 || type == 8) {
            values[size_t(i)] = floatOf(b);
        } else if (type == 6) {
            // Type 6 is a big-endian signed 32-bit count scaled by Slope(i). Bytes 00 00 01 00
            // give 256 × slope.
            const int32_t count = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
            values[size_t(i)] = double(count) * double(Slope(i));
        } else {
            values[size_t(i)] = 0;
        }
    }
    return true;
}

bool UnitSession::ReadAlarmStates(std::array<bool, 16> &alarm1, std::array<bool, 16> &alarm2)
{
    RequestData[0] = 0;
    // Two exchanges with error codes 1 and 2. Any nonzero byte of the 16 in reply record 0 marks
    // that channel's alarm.
    Transact(1, Cmd::ReadAlarm1States, 1, QStringLiteral("Read Alarm State"));
    for (size_t i = 0; i < 16; ++i)
        alarm1[i] = Reply[0].data[i] != 0;
    RequestData[0] = 0;
    Transact(1, Cmd::ReadAlarm2States, 2, QStringLiteral("Read Alarm State"));
    for (size_t i = 0; i < 16; ++i)
        alarm2[i] = Reply[0].data[i] != 0;
    return true;
}

void UnitSession::ReadInputModules(std::array<bool, 16> &fitted)
{
    bool deviceBus = false;   // an RS485 device occupies this and every following channel
    for (size_t i = 0; i < 16; ++i) {
        RequestData[0] = uint8_t(i);
        RequestData[1] = 0;
        Transact(2, Cmd::ReadModule, 1, QStringLiteral("Read InModul"));
        const uint8_t info = Reply[0].data[0];
        const uint8_t type = Reply[0].data[2];
        // A module counts as fitted when its info byte is 1 to 254 and its type is 1 to 8. Once a
        // type 7 module has been seen, every later channel also counts as fitted. The type 7
        // channel itself passes by the normal test only, because deviceBus is set after this line.
        fitted[i] = (info >= 1 && info <= 254 && type >= 1 && type <= 8) || deviceBus;
        if (type == 7)
            deviceBus = true;
        ModuleInfo[i] = info;
        // From the type 7 channel on, the type is forced to 7. Channels that are not fitted get
        // type and info 0.
        ChannelInputType[i] = deviceBus ? 7 : type;
        if (!fitted[i]) {
            ChannelInputType[i] = 0;
            ModuleInfo[i] = 0;
        }
    }
}

bool UnitSession::TransmitAnalogPage(bool noRepeat, ReplyRecords &reply)
{
    auto accepted = [&](bool received) {
        // A reply is accepted when its first data byte is the analog page marker 0xA3 or its type
        // is Ack.
        return received && (reply[0].data[0] == 0xA3 || reply[0].type == Cmd::Ack);
    };
    const uint8_t zero = 0;
    SendFrame(1, &zero, Cmd::TransmitAnalogPage);
    bool ok = accepted(ReceiveReply(reply));
    // When noRepeat is false, up to TransactRetries repeat requests follow, each after a flush. If
    // none is accepted, ECommError with code 1 is thrown, so the result is never false.
    for (int repeat = 0; !ok && !noRepeat && repeat < ProtocolEngine::TransactRetries; ++repeat) {
        FlushUntilQuiet();
        SendFrame(1, &zero, Cmd::RepeatAnalogPage);
        ok = accepted(ReceiveReply(reply));
    }
    if (!ok)
        throw ECommError::forOperation(QStringLiteral("Page Transmit "), 1);
    return true;
}

bool UnitSession::TransmitBinaryPage(ReplyRecords &reply)
{
    auto accepted = [&](bool received) {
        return received && (reply[0].data[0] == 0xB3 || reply[0].type == Cmd::Ack);
    };
    const uint8_t zero = 0;
    // Unlike the analog page, this waits 100 ms before the first request and before each repeat,
    // expects the marker 0xB3, and always repeats on failure.
    Wait(100);
    SendFrame(1, &zero, Cmd::TransmitBinaryPage);
    bool ok = accepted(ReceiveReply(reply));
    for (int repeat = 0; !ok && repeat < ProtocolEngine::TransactRetries; ++repeat) {
        Wait(100);
        FlushUntilQuiet();
        SendFrame(1, &zero, Cmd::RepeatBinaryPage);
        ok = accepted(ReceiveReply(reply));
    }
    if (!ok)
        throw ECommError::forOperation(QStringLiteral("Page Transmit "), 1);
    return true;
}

// ---------------------------------------------------------------- configuration regions

bool UnitSession::ReadChannelNames(std::array<QString, 16> &names)
{
    for (int i = 0; i < 16; ++i) {
        // A name takes 16 bytes, so it is read as two 8-byte blocks. ChannelName takes the 1-based
        // channel number.
        readBlock(block(i) + Mem::NameOffset);
        readBlock(block(i) + Mem::NameOffset + 8);
        names[size_t(i)] = image.ChannelName(i + 1);
    }
    return true;
}

bool UnitSession::ReadChannelUnits(std::array<QString, 16> &units)
{
    for (int i = 0; i < 16; ++i) {
        readBlock(block(i) + Mem::UnitTextOffset);
        // One 8-byte block is read per unit text. Channels with AdcType 5 get an empty unit.
        units[size_t(i)] = AdcType[size_t(i)] == 5 ? QString() : image.ChannelUnit(i + 1);
    }
    return true;
}

bool UnitSession::ReadBinaryTexts()
{
    for (size_t i = 0; i < 16; ++i) {
        // Texts exist only for channels that ReadInputModules set to input type 5. The texts of
        // every other channel are cleared.
        if (ChannelInputType[i] != 5) {
            OnTexts[i].clear();
            OffTexts[i].clear();
            continue;
        }
        RequestData[0] = uint8_t(i);
        Transact(1, Cmd::ReadBinOn, 1, QStringLiteral("Read Bin On"));
        // The 16 reply bytes are taken as Windows-1250 text and converted.
        OnTexts[i] = Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(Reply[0].data.data()), 16));
        RequestData[0] = uint8_t(i);
        Transact(1, Cmd::ReadBinOff, 1, QStringLiteral("Read Bin Off"));
        OffTexts[i] = Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(Reply[0].data.data()), 16));
    }
    return true;
}

namespace {

// 16 floats of an area of 4-byte entries read as 8 blocks.
template <typename ReadBlock>
void readFloatArea(ReadBlock &&readBlockAt, const UnitConfigMemory &mem, int base, std::array<float, 16> &values)
{
    // Eight 8-byte blocks cover 64 bytes, which is sixteen 4-byte floats. Entry 5, at base + 20,
    // lies in the block at base + 16.
    for (int k = 0; k < 8; ++k)
        readBlockAt(base + 8 * k);
    for (int i = 0; i < 16; ++i)
        values[size_t(i)] = mem.floatAt(base + 4 * i);
}

} // namespace

bool UnitSession::ReadRangeLimits(int which, std::array<float, 16> &values)
{
    // which 0 selects the lower limits. Any other value selects the upper limits.
    const int base = which == 0 ? Mem::RangeFromAddress : Mem::RangeToAddress;
    readFloatArea([this](int a) { readBlock(a); }, image, base, values);
    return true;
}

bool UnitSession::ReadCalibrationPoints(int which, std::array<float, 16> &values)
{
    static const int bases[4] = {Mem::CalRequired2Address, Mem::CalMeasured2Address, Mem::CalRequired1Address,
                                 Mem::CalMeasured1Address};
    // which is clamped to 0 to 3, so -1 reads the first area and 7 the last. The order of bases
    // maps 0 and 1 to the second calibration point and 2 and 3 to the first.
    const int base = bases[std::clamp(which, 0, 3)];
    readFloatArea([this](int a) { readBlock(a); }, image, base, values);
    return true;
}

bool UnitSession::ReadChannelBlockFloats(int which, std::array<float, 16> &values)
{
    // which 0 selects the slope and 1 the offset. Any other value uses offset 0, the float at the
    // start of the channel block. Each channel refreshes only the 8-byte block holding that float.
    const int offset = which == 0 ? Mem::SlopeOffset : which == 1 ? Mem::OffsetOffset : 0;
    for (int i = 0; i < 16; ++i) {
        readBlock(block(i) + offset);
        values[size_t(i)] = image.floatAt(block(i) + offset);
    }
    return true;
}

bool UnitSession::ReadQuantityCodes(std::array<uint8_t, 16> &codes)
{
    // Sixteen 1-byte codes span two blocks.
    readBlock(Mem::QuantityCodeAddress);
    readBlock(Mem::QuantityCodeAddress + 8);
    for (int i = 0; i < 16; ++i)
        codes[size_t(i)] = image.byteAt(Mem::QuantityCodeAddress + i);
    return true;
}

bool UnitSession::ReadAlarmFlags(std::array<bool, 16> &active1, std::array<bool, 16> &active2,
                                  std::array<bool, 16> &upward1, std::array<bool, 16> &upward2)
{
    // The flags of all 16 channels come from two blocks. Each accessor takes the 1-based channel
    // number.
    readBlock(Mem::AlarmFlagsAddress);
    readBlock(Mem::AlarmFlagsAddress + 8);
    for (int i = 0; i < 16; ++i) {
        active1[size_t(i)] = image.AlarmActive1(i + 1);
        active2[size_t(i)] = image.AlarmActive2(i + 1);
        upward1[size_t(i)] = image.AlarmUpward1(i + 1);
        upward2[size_t(i)] = image.AlarmUpward2(i + 1);
    }
    return true;
}

bool UnitSession::ReadAlarmLimits(std::array<float, 16> &limit1, std::array<float, 16> &release1,
                                   std::array<float, 16> &limit2, std::array<float, 16> &release2)
{
    for (int i = 0; i < 16; ++i) {
        // Each channel has 16 bytes of alarm points, holding its four limit and release floats.
        readBlock(Mem::AlarmPointsAddress + 16 * i);
        readBlock(Mem::AlarmPointsAddress + 16 * i + 8);
        limit1[size_t(i)] = image.AlarmLimit1(i + 1);
        release1[size_t(i)] = image.AlarmRelease1(i + 1);
        limit2[size_t(i)] = image.AlarmLimit2(i + 1);
        release2[size_t(i)] = image.AlarmRelease2(i + 1);
    }
    return true;
}

bool UnitSession::ReadAlarmDelays(std::array<uint16_t, 16> &delay1, std::array<uint16_t, 16> &delay2)
{
    // Each delay area holds sixteen 2-byte words, 32 bytes, read as four blocks.
    for (int k = 0; k < 4; ++k) {
        readBlock(Mem::AlarmDelay1Address + 8 * k);
        readBlock(Mem::AlarmDelay2Address + 8 * k);
    }
    for (int i = 0; i < 16; ++i) {
        delay1[size_t(i)] = image.wordAt(Mem::AlarmDelay1Address + 2 * i);
        delay2[size_t(i)] = image.wordAt(Mem::AlarmDelay2Address + 2 * i);
    }
    return true;
}

bool UnitSession::ReadRelayMasks(std::array<uint16_t, 16> &mask1, std::array<uint16_t, 16> &mask2)
{
    // The two mask areas have the same layout as the delays: sixteen 2-byte words, four blocks
    // each.
    for (int k = 0; k < 4; ++k) {
        readBlock(Mem::RelayMask1Address + 8 * k);
        readBlock(Mem::RelayMask2Address + 8 * k);
    }
    for (int i = 0; i < 16; ++i) {
        mask1[size_t(i)] = image.RelayMask1(i + 1);
        mask2[size_t(i)] = image.RelayMask2(i + 1);
    }
    return true;
}

bool UnitSession::ReadAcousticFlags(std::array<bool, 16> &acoustic1, uint8_t &globalFlags,
                                     std::array<bool, 16> &acoustic2)
{
    // Only the 8-byte block at 0x5D0 is refreshed. Anything these accessors read outside it comes
    // from what the image already held.
    readBlock(0x5D0);
    for (int i = 0; i < 16; ++i) {
        acoustic1[size_t(i)] = image.Acoustic1(i + 1);
        acoustic2[size_t(i)] = image.Acoustic2(i + 1);
    }
    globalFlags = image.byteAt(Mem::AcousticFlagsAddress);
    return true;
}

// ---------------------------------------------------------------- on/off state texts

bool UnitSession::kanalyRowTexts(QString &openText, QString &closedText) const
{
    // Fails when there is no DataUnit, no table, or the table is closed or empty. Otherwise it
    // reads the current row: BIN_ROZEPNUT as the open text and BIN_SEPNUT as the closed text.
    if (!DataUnit || !DataUnit->tKanaly || !DataUnit->tKanaly->isOpen() || DataUnit->tKanaly->isEmpty())
        return false;
    openText = DataUnit->tKanaly->fieldByName(QStringLiteral("BIN_ROZEPNUT")).asString();
    closedText = DataUnit->tKanaly->fieldByName(QStringLiteral("BIN_SEPNUT")).asString();
    return true;
}

bool UnitSession::WriteBinaryNames(int channelIndex)
{
    QString openText, closedText;
    if (!kanalyRowTexts(openText, closedText))
        throw std::logic_error("state texts written without a current channel row");
    return WriteBinaryNames(channelIndex, openText, closedText);
}

bool UnitSession::WriteBinaryNames(int channelIndex, const QString &openText, const QString &closedText)
{
    // Indexes outside 0 to 15 throw before anything is sent.
    if (channelIndex < 0 || channelIndex > 15)
        throw std::out_of_range("channel index 0 to 15");
    auto bytes = [](const QString &text) {
        // The text is trimmed, cut to 16 characters and padded with spaces to 16. For example "
        // On " becomes "On" followed by 14 spaces.
        return UnicodeToCp1250(text.trimmed().left(16).leftJustified(16, QLatin1Char(' ')));
    };
    const QByteArray open = bytes(openText);
    const QByteArray closed = bytes(closedText);
    const int b = block(channelIndex);
    const QString step = QStringLiteral("Write BinNames");
    // Each write sends 8 bytes. The step name and a code 1 to 4 identify which of the four writes
    // failed.
    auto write = [&](int address, const QByteArray &src, int from, int code) {
        WriteEeprom(8, uint8_t(address >> 8), uint8_t(address & 0xFF),
                    reinterpret_cast<const uint8_t *>(src.constData()) + from, step, code);
    };
    // The open text occupies block + 32 to 47 and the closed text block + 48 to 63, each split
    // into two 8-byte writes.
    write(b + 32, open, 0, 1);
    write(b + 40, open, 8, 2);
    write(b + 48, closed, 0, 3);
    write(b + 56, closed, 8, 4);
    return true;
}
