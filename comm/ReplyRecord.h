#pragma once
// One received frame of a reply, the reply buffer and the outcome of a reception.

#include <array>
#include <cstdint>

// One record of a reply as it came over the line.
struct ReplyRecord {
    static constexpr int MaxData = 32;
    uint8_t length = 0;                 // data bytes kept (at most MaxData)
    std::array<uint8_t, MaxData> data{};
    uint8_t addressHigh = 0;
    uint8_t addressLow = 0;
    uint8_t type = 0;
};

// A reply: up to 8 records are used; the buffer has room for 9.
constexpr int ReplyRecordCapacity = 9;
using ReplyRecords = std::array<ReplyRecord, ReplyRecordCapacity>;

// Outcome of one reception.
enum class ReceiveStatus : int {
    Ok = 0,                    // all records complete with correct checksums
    NoFirstChar = 1,           // nothing within the first-character timeout
    ChecksumError = 2,
    LineErrorSearching = 4,    // line error while searching for ":"
    NoStart = 5,               // no ":" among 640 further characters
    LengthMissing = 6,
    AddressHighMissing = 7,
    AddressLowOrTypeMissing = 8,
    DataMissing = 9,
    ChecksumMissing = 10,
    InvalidPair = 12,          // a pair was not two upper-case hexadecimal digits
    LineErrorFirstChar = 13,
};

inline int StatusCode(ReceiveStatus status) { return static_cast<int>(status); }

// Records in a reply whose first record has the given type.
inline int RecordsForType(uint8_t type)
{
    switch (type) {
    case 0x21: case 0x24: case 0x25: case 0x2A: case 0x02: case 0x03:
        return 8;
    case 0x19: case 0x1F:
        return 2;
    default:
        return 1;
    }
}
