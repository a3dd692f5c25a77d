#pragma once
// Reception of one reply of 1, 2 or 8 records from a byte source, with the timeouts of the line.
// Time comes from CurrentClock().

#include "comm/ByteSource.h"
#include "comm/ReplyRecord.h"
#include <cstdint>

// Waits in milliseconds.
struct ReceiveTimeouts {
    uint32_t firstChar;     // first character of a record
    uint32_t searchChar;    // each further character while searching for ":"
    uint32_t dataChar;      // each character of length, addresses, type and data
    uint32_t checksumChar;  // each checksum character

    static ReceiveTimeouts forLink(bool modemMode)
    {
        return modemMode ? ReceiveTimeouts{4000, 10, 1200, 500} : ReceiveTimeouts{1000, 10, 300, 500};
    }
};

class ReplyParser {
public:
    // Results of GetByte other than a character (0..255).
    static constexpr int ByteTimeout = -1;
    static constexpr int ByteLineError = -2;
    // Further characters tried while searching for ":".
    static constexpr int StartSearchLimit = 640;
    // The shortest record: ":", length, two address bytes, type and checksum as pairs.
    static constexpr int ShortestRecord = 11;

    explicit ReplyParser(ByteSource &source) : src(source) {}

    // The next character; ByteLineError at once while a line error is pending (nothing consumed);
    // ByteTimeout once more than timeoutMs passed without one.
    int GetByte(uint32_t timeoutMs);

    // Parses one reply into reply (cleared first). A record announcing more than 32 data bytes is
    // read whole (its checksum covers every byte) and keeps the first 32; its length reads 32.
    ReceiveStatus ReceiveReply(ReplyRecords &reply, const ReceiveTimeouts &timeouts);

private:
    enum class Pair { Ok, Missing };
    Pair readPair(uint32_t timeoutMs, uint8_t &value);
    void tookOne()
    {
        if (recordLeft > 1)
            --recordLeft;
    }

    ByteSource &src;
    bool invalidPair = false;
    // What the reply still needs after the character asked for: the rest of the current record
    // (recordLeft counts that character too) and the shortest records that must follow. A wait
    // for input asks for all of it at once.
    int recordLeft = 1;
    int laterRecords = 0;
};
