#pragma once
// Where the reply parser takes its characters from.

#include <cstdint>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Takes the next unread character when one is there.
    virtual bool nextByte(uint8_t &byte) = 0;
    // A line error is pending: no character is given out until the input is purged.
    virtual bool lineErrorPending() const = 0;
    // Lets input arrive: processes pending events, blocking at most maxWaitMs for new ones, and
    // for input until at least `bytes` characters are there (what the reply still needs).
    // May raise EUserInterrupt when the user has asked to stop.
    virtual void waitForInput(uint32_t maxWaitMs, int bytes) = 0;
};
