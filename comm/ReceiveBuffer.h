#pragma once
// The received text (RxBuffer) with its read index (RxReadIndex) and the pending line error.
// The link's receive events append to it; the reply parser consumes it.

#include <QByteArray>
#include <cstdint>

class ReceiveBuffer {
public:
    // Appends received characters in arrival order.
    void append(const QByteArray &bytes) { buf.append(bytes); }
    // A line error of the port: reported until clear().
    void setLineError(int code) { lineError = true; lineErrorCode = code; }

    // Empties the text, sets the read index to 0 and clears the line error.
    void clear()
    {
        buf.clear();
        readIndex = 0;
        lineError = false;
        lineErrorCode = 0;
    }

    bool isEmpty() const { return buf.isEmpty(); }
    bool hasUnread() const { return readIndex < buf.size(); }
    bool lineErrorPending() const { return lineError; }
    int LineErrorCode() const { return lineErrorCode; }
    const QByteArray &RxBuffer() const { return buf; }
    qsizetype RxReadIndex() const { return readIndex; }

    // Takes the next unread character. Once everything is read the text is dropped, so a long
    // run of receptions without a purge (a download) does not keep growing it.
    bool take(uint8_t &byte)
    {
        if (readIndex >= buf.size())
            return false;
        byte = static_cast<uint8_t>(buf.at(readIndex++));
        if (readIndex == buf.size()) {
            buf.clear();
            readIndex = 0;
        }
        return true;
    }

private:
    QByteArray buf;
    qsizetype readIndex = 0;
    bool lineError = false;
    int lineErrorCode = 0;
};
