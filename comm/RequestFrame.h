#pragma once
// Request frames (PC to unit): an optional blank, ":", then byte pairs of two upper-case
// hexadecimal digits: length, address high, address low, command type, data, checksum.
// The checksum makes the sum of all bytes 0 modulo 256. No line end follows.

#include <QByteArray>
#include <cstdint>

// Command types (and the acknowledgement type of the replies).
namespace Cmd {
constexpr uint8_t PrepareBinaryRead = 0x01;
constexpr uint8_t TransmitBinaryPage = 0x02;
constexpr uint8_t RepeatBinaryPage = 0x03;
constexpr uint8_t RestartUnit = 0x06;
constexpr uint8_t ReadPeriod = 0x07;
constexpr uint8_t EraseMemory = 0x08;
constexpr uint8_t ReadEeprom = 0x09;
constexpr uint8_t WriteEeprom = 0x0A;
constexpr uint8_t ReadSelfTest = 0x0D;
constexpr uint8_t Ack = 0x10;
constexpr uint8_t ReadClock = 0x11;
constexpr uint8_t WriteClock = 0x12;
constexpr uint8_t ReadChannelValues = 0x19;
constexpr uint8_t ReadExponents = 0x1B;
constexpr uint8_t ServiceCommand1C = 0x1C;
constexpr uint8_t ReadErrorCodes = 0x1E;
constexpr uint8_t ReadVersion = 0x20;
constexpr uint8_t TransmitAnalogPage = 0x21;
constexpr uint8_t ReadAdcTypes = 0x22;
constexpr uint8_t ReadDecimals = 0x29;
constexpr uint8_t RepeatAnalogPage = 0x2A;
constexpr uint8_t ReadMemoryFill = 0x2F;
constexpr uint8_t ReadModule = 0x30;
constexpr uint8_t WriteModule = 0x31;
constexpr uint8_t ReadAlarm1States = 0x32;
constexpr uint8_t ReadAlarm2States = 0x33;
constexpr uint8_t ReadBinOff = 0x34;
constexpr uint8_t ReadBinOn = 0x35;
constexpr uint8_t ReadChannelStatus = 0x38;
} // namespace Cmd

class RequestFrame {
public:
    static constexpr int MaxData = 15;        // data bytes of one request
    static constexpr int MaxWriteBytes = 12;  // payload of a memory write (data = n + 3 bytes)

    // The frame text to send. Raises std::invalid_argument for a length outside 0..MaxData
    // (or a null data pointer with a length above 0).
    static QByteArray build(uint8_t type, const uint8_t *data, int length, uint8_t addressHigh,
                            uint8_t addressLow, bool spacePrefix);
    static QByteArray build(uint8_t type, const QByteArray &data, uint8_t addressHigh,
                            uint8_t addressLow, bool spacePrefix);
    // The low byte of minus the sum of length, addresses, type and data.
    static uint8_t checksum(uint8_t type, const uint8_t *data, int length, uint8_t addressHigh,
                            uint8_t addressLow);
    // AH: 1 on the RS485 network, else 0.
    static uint8_t addressHighFor(bool rs485Mode) { return rs485Mode ? 1 : 0; }

    // Request data of the commands with structured data.
    // ReadEeprom: [address high, address low].
    static QByteArray readEepromData(uint16_t address);
    // WriteEeprom: [n, address high, address low, n bytes]; n 1..MaxWriteBytes.
    static QByteArray writeEepromData(uint16_t address, const QByteArray &bytes);
    // Module read: [channel 0..15, module address].
    static QByteArray readModuleData(uint8_t channel, uint8_t moduleAddress);
    // WriteModule: [n, channel 0..15, module address, n bytes]; n 1..MaxWriteBytes.
    static QByteArray writeModuleData(uint8_t channel, uint8_t moduleAddress, const QByteArray &bytes);
};
