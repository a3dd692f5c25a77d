#pragma once
// What the protocol engine needs of a link (serial port, RS485 adapter, modem line or socket).
// Received data reaches the engine's ReceiveBuffer from the link's own receive events, which run
// while processEvents runs.

#include <QByteArray>
#include <cstdint>

class ByteLink {
public:
    virtual ~ByteLink() = default;
    // Sends the bytes as they are.
    virtual void write(const QByteArray &bytes) = 0;
    // Processes pending events (receive events included), blocking at most maxWaitMs for new ones
    // (0: do not block).
    virtual void processEvents(uint32_t maxWaitMs) = 0;
    // The same, but arriving input ends the wait only once at least `bytes` characters are there
    // (other events end it as before); whatever arrived is received before it returns. A link
    // that cannot tell waits as processEvents does.
    virtual void waitForBytes(int bytes, uint32_t maxWaitMs)
    {
        (void)bytes;
        processEvents(maxWaitMs);
    }
    // Purges the port's receive and transmit buffers (nothing for a socket).
    virtual void purgePort() = 0;
    // Lets a socket send out its pending output (nothing for a serial port).
    virtual void flushOutput() = 0;
    // Sets the RTS line (serial ports only).
    virtual void setRts(bool on) = 0;
};
