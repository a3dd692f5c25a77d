/*
 * Reads a reply of one or more records, each written as ':' and then hexadecimal pairs for length,
 * address high, address low, type, the data and a checksum. GetByte takes characters from a
 * ByteSource and, when none is ready, waits with a byte count estimated from recordLeft and
 * laterRecords. The first record's type sets how many records are read. Each failure has its own
 * status, but a pair that is not upper-case hexadecimal turns the result into InvalidPair.
 */
#include "comm/ReplyParser.h"

#include "core/Clock.h"
#include "core/Routines.h"

namespace {

// Upper-case hexadecimal digit (the only valid form on the line).
inline bool isUpperHex(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The nibble after upper-casing; anything that is no hexadecimal digit counts as 0.
inline uint8_t nibble(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return 0;
}

} // namespace

int ReplyParser::GetByte(uint32_t timeoutMs)
{
    // A pending line error is reported before any buffered character.
    if (src.lineErrorPending())
        return ByteLineError;
    uint8_t c;
    if (src.nextByte(c)) {
        tookOne();
        return c;
    }
    // Estimate of the bytes still needed: with recordLeft 20 and 2 later records, the wait asks
    // for 20 + 2 * ShortestRecord.
    const int wanted = recordLeft + laterRecords * ShortestRecord;
    const uint32_t start = CurrentClock().tickMs();
    for (;;) {
        const uint32_t elapsed = TicksSince(start);
        // The strict test and the +1 give at least one wait, even with a 0 ms timeout.
        if (elapsed > timeoutMs)
            return ByteTimeout;
        src.waitForInput(timeoutMs - elapsed + 1, wanted);
        if (src.nextByte(c)) {
            tookOne();
            return c;
        }
    }
}

ReplyParser::Pair ReplyParser::readPair(uint32_t timeoutMs, uint8_t &value)
{
    const int hi = GetByte(timeoutMs);
    if (hi < 0)
        return Pair::Missing;
    const int lo = GetByte(timeoutMs);
    if (lo < 0)
        return Pair::Missing;
    // Bad digits do not stop the parse; they are remembered for the end, and the value is built
    // with the lenient nibble decoding.
    if (!isUpperHex(static_cast<uint8_t>(hi)) || !isUpperHex(static_cast<uint8_t>(lo)))
        invalidPair = true;
    value = static_cast<uint8_t>((nibble(static_cast<uint8_t>(hi)) << 4) | nibble(static_cast<uint8_t>(lo)));
    return Pair::Ok;
}

ReceiveStatus ReplyParser::ReceiveReply(ReplyRecords &reply, const ReceiveTimeouts &t)
{
    reply.fill(ReplyRecord{});
    invalidPair = false;

    auto finish = [this](ReceiveStatus status) {
        // Reset so that a GetByte outside a reply expects a single byte.
        recordLeft = 1;
        laterRecords = 0;
        return invalidPair ? ReceiveStatus::InvalidPair : status;
    };

    int recordCount = 1;
    for (int r = 0; r < recordCount; ++r) {
        ReplyRecord &rec = reply[static_cast<size_t>(r)];

        recordLeft = ShortestRecord;
        laterRecords = recordCount - r - 1;
        int c = GetByte(t.firstChar);
        if (c == ByteTimeout)
            return finish(ReceiveStatus::NoFirstChar);
        if (c == ByteLineError)
            return finish(ReceiveStatus::LineErrorFirstChar);
        int tries = 0;
        // Characters before ':' are skipped, up to StartSearchLimit of them, each read with the
        // search timeout.
        while (c != ':') {
            if (tries >= StartSearchLimit)
                return finish(ReceiveStatus::NoStart);
            recordLeft = ShortestRecord;   // what came was not the record yet
            c = GetByte(t.searchChar);
            ++tries;
            if (c == ByteLineError)
                return finish(ReceiveStatus::LineErrorSearching);
        }

        uint8_t length = 0, addressHigh = 0, addressLow = 0, type = 0;
        if (readPair(t.dataChar, length) == Pair::Missing)
            return finish(ReceiveStatus::LengthMissing);
        // With length 4, 2 * (3 + 4 + 1) = 16 characters of this record remain.
        recordLeft = 2 * (3 + length + 1);   // addresses, type, data, checksum
        if (readPair(t.dataChar, addressHigh) == Pair::Missing)
            return finish(ReceiveStatus::AddressHighMissing);
        rec.addressHigh = addressHigh;
        if (readPair(t.dataChar, addressLow) == Pair::Missing)
            return finish(ReceiveStatus::AddressLowOrTypeMissing);
        rec.addressLow = addressLow;
        if (readPair(t.dataChar, type) == Pair::Missing)
            return finish(ReceiveStatus::AddressLowOrTypeMissing);
        if (r == 0) {
            // Only the first record's type sets the count of records.
            recordCount = RecordsForType(type);
            laterRecords = recordCount - 1;
        }

        unsigned sum = unsigned(length) + addressHigh + addressLow + type;
        for (int i = 0; i < length; ++i) {
            uint8_t value = 0;
            if (readPair(t.dataChar, value) == Pair::Missing)
                return finish(ReceiveStatus::DataMissing);
            sum += value;
            // Data beyond MaxData still counts in the checksum but is not stored; the stored
            // length is capped in the same way.
            if (i < ReplyRecord::MaxData)
                rec.data[static_cast<size_t>(i)] = value;
        }

        uint8_t check = 0;
        if (readPair(t.checksumChar, check) == Pair::Missing)
            return finish(ReceiveStatus::ChecksumMissing);
        // The bytes must sum to 0 modulo 256: fields that sum to 0x1F3 need the checksum 0x0D.
        if (((sum + check) & 0xFF) != 0)
            return finish(ReceiveStatus::ChecksumError);

        rec.length = length > ReplyRecord::MaxData ? static_cast<uint8_t>(ReplyRecord::MaxData) : length;
        // Length and type are stored only after the checksum passes, so a failed record keeps them
        // at 0.
        rec.type = type;
    }
    return finish(ReceiveStatus::Ok);
}
