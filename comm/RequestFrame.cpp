/*
 * Builds the text of request frames and the data of the commands that carry structured data. The
 * data helpers return byte arrays that the caller passes to build, which writes every byte as a
 * hexadecimal pair and appends the pair from checksum; a bad size or channel raises
 * std::invalid_argument before anything is built.
 */
#include "comm/RequestFrame.h"

#include <stdexcept>
#include <string>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Writes the high nibble first, so 0x3A becomes "3A"; each value always takes two characters.
void appendHex(QByteArray &out, uint8_t value)
{
    out.append(HexDigits[value >> 4]);
    out.append(HexDigits[value & 0x0F]);
}

QByteArray writeData(uint8_t first, uint8_t second, const QByteArray &bytes)
{
    // The limit keeps n + 3 within RequestFrame::MaxData: 12 + 3 = 15.
    if (bytes.isEmpty() || bytes.size() > RequestFrame::MaxWriteBytes)
        throw std::invalid_argument("memory write of " + std::to_string(bytes.size()) + " bytes");
    QByteArray data;
    data.append(static_cast<char>(bytes.size()));
    data.append(static_cast<char>(first));
    data.append(static_cast<char>(second));
    data.append(bytes);
    return data;
}

} // namespace

uint8_t RequestFrame::checksum(uint8_t type, const uint8_t *data, int length, uint8_t addressHigh,
                               uint8_t addressLow)
{
    // The length is masked to one byte because it is sent as one pair; the sum is kept in a wide
    // unsigned and reduced below.
    unsigned sum = unsigned(length & 0xFF) + addressHigh + addressLow + type;
    for (int i = 0; i < length; ++i)
        sum += data[i];
    // Worked: type 0x20, length 1, data 0x00 and both addresses 0 give sum 0x21 and checksum 0xDF;
    // a low byte of 0 gives 0x100, which the cast turns into 0.
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

QByteArray RequestFrame::build(uint8_t type, const uint8_t *data, int length, uint8_t addressHigh,
                               uint8_t addressLow, bool spacePrefix)
{
    if (length < 0 || length > MaxData || (length > 0 && data == nullptr))
        throw std::invalid_argument("request of " + std::to_string(length) + " data bytes");
    QByteArray frame;
    // One blank, the ":" and two characters for each of length + 5 bytes: the data plus length,
    // two addresses, type and checksum.
    frame.reserve(2 + 2 * (length + 5));
    if (spacePrefix)
        frame.append(' ');
    frame.append(':');
    appendHex(frame, static_cast<uint8_t>(length));
    appendHex(frame, addressHigh);
    appendHex(frame, addressLow);
    appendHex(frame, type);
    for (int i = 0; i < length; ++i)
        appendHex(frame, data[i]);
    appendHex(frame, checksum(type, data, length, addressHigh, addressLow));
    return frame;
}

QByteArray RequestFrame::build(uint8_t type, const QByteArray &data, uint8_t addressHigh,
                               uint8_t addressLow, bool spacePrefix)
{
    return build(type, reinterpret_cast<const uint8_t *>(data.constData()), static_cast<int>(data.size()),
                 addressHigh, addressLow, spacePrefix);
}

QByteArray RequestFrame::readEepromData(uint16_t address)
{
    QByteArray data;
    data.append(static_cast<char>(address >> 8));
    data.append(static_cast<char>(address & 0xFF));
    return data;
}

QByteArray RequestFrame::writeEepromData(uint16_t address, const QByteArray &bytes)
{
    return writeData(static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), bytes);
}

QByteArray RequestFrame::readModuleData(uint8_t channel, uint8_t moduleAddress)
{
    if (channel > 15)
        throw std::invalid_argument("module channel " + std::to_string(channel));
    QByteArray data;
    data.append(static_cast<char>(channel));
    data.append(static_cast<char>(moduleAddress));
    return data;
}

QByteArray RequestFrame::writeModuleData(uint8_t channel, uint8_t moduleAddress, const QByteArray &bytes)
{
    if (channel > 15)
        throw std::invalid_argument("module channel " + std::to_string(channel));
    return writeData(channel, moduleAddress, bytes);
}
