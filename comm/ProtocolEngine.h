#pragma once
// The request-reply protocol over a link: sending frames, receiving replies into the reply buffer,
// purging and flushing the input, transactions with retries, the presence probe and the packet
// statistics. The communication object owns one engine and binds it to its current link.
//
// Every wait processes events through the link (so receive events and the Stop button run) and
// checks the stop hook; a stop raises EUserInterrupt. Time comes from CurrentClock().

#include "comm/ByteLink.h"
#include "comm/ByteSource.h"
#include "comm/PacketStats.h"
#include "comm/ReceiveBuffer.h"
#include "comm/ReplyParser.h"
#include "comm/ReplyRecord.h"
#include "comm/RequestFrame.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class ProtocolEngine : private ByteSource {
public:
    static constexpr uint32_t QuietMs = 100;          // FlushUntilQuiet: silence that ends it
    static constexpr uint32_t FlushGiveUpMs = 3000;   // FlushUntilQuiet: gives up on endless data
    static constexpr uint32_t ReplyPauseMs = 50;      // between sending and receiving in Transact
    static constexpr int TransactRetries = 8;         // repeats after the first attempt
    static constexpr uint32_t ProbePauseMs = 30;      // ProbeUnit waits this before returning
    static constexpr int NoWakeBytes = 255;           // Wait: input of fewer bytes does not wake it

    explicit ProtocolEngine(ByteLink *link = nullptr);
    ProtocolEngine(const ProtocolEngine &) = delete;
    ProtocolEngine &operator=(const ProtocolEngine &) = delete;

    void setLink(ByteLink *link) { lnk = link; }
    ByteLink *link() const { return lnk; }

    // Link settings used by the frames and the timeouts.
    bool Rs485Mode = false;
    bool ModemMode = false;
    bool TcpMode = false;
    // A modem connection is up (the modem passes data); kept by the communication object.
    bool ModemConnected = false;
    bool SpacePrefix = false;
    uint8_t AddressHigh = 0;     // set from Rs485Mode by every SendFrame
    uint8_t Rs485Address = 1;    // AL of the frames

    std::array<uint8_t, RequestFrame::MaxData> RequestData{};
    ReplyRecords Reply{};
    PacketStats Stats;

    // The receive buffer the link's receive events append to.
    ReceiveBuffer &rx() { return rxBuf; }
    const ReceiveBuffer &rx() const { return rxBuf; }

    // Hooks of the communication object (all optional).
    // True when the user asked to stop; checked in every wait.
    std::function<bool()> stopRequested;
    // Called with every frame before it is sent (communication log, modem idle counter).
    std::function<void(const QByteArray &frame)> frameSending;
    // Called after a reception failed, statistics already updated (log line, statistics display).
    std::function<void(ReceiveStatus status)> receiveFailed;
    // Called when a modem thought connected echoes the program's frames: it has dropped the line and
    // is back in command mode. ModemConnected is already false; the hook may raise.
    std::function<void()> modemLineDropped;

    // Builds and sends one frame; returns true. Raises std::logic_error without a link.
    bool SendFrame(int length, const uint8_t *data, uint8_t type);
    // A character (0..255), ReplyParser::ByteTimeout or ReplyParser::ByteLineError.
    int GetByte(uint32_t timeoutMs);
    // Parses one reply into reply; true for status 0. Updates the statistics.
    // A reply that is the request just sent, byte for byte, is the unit's reply on TCP, RS232 and
    // RS485 links. On a modem link it can be the modem's echo in command mode: without a modem
    // connection it counts as no reply; with one, a probe whose reply differs from its request
    // decides (its echo: the line has dropped, see modemLineDropped, and no reply; a proper reply:
    // the first one stands; nothing: no reply).
    bool ReceiveReply(ReplyRecords &reply);
    ReceiveStatus LastStatus() const { return static_cast<ReceiveStatus>(Stats.LastReceiveStatus); }
    // Empties the receive buffer, clears the line error and purges the port.
    void PurgeInput();
    // Discards incoming data until QuietMs pass without any; gives up after FlushGiveUpMs.
    void FlushUntilQuiet();
    // Request with RequestData; returns only when a complete reply of the same type arrived,
    // else raises ECommError ("Chyba komunikace - proc <operation> (Error: <code>) ").
    void Transact(int length, uint8_t type, ReplyRecords &reply, int errorCode, const QString &operation);
    // Presence probe (read of configuration address 0); never raises.
    bool ProbeUnit();
    void ResetPacketStats() { Stats.reset(); }

    // Waits ms milliseconds processing events (at least once); checks the stop hook.
    void Wait(uint32_t ms);
    // Raises EUserInterrupt when the stop hook says so.
    void CheckStop();

private:
    // ByteSource over the receive buffer and the link.
    bool nextByte(uint8_t &byte) override
    {
        if (!rxBuf.take(byte))
            return false;
        // From the first ':' on, one character more than the frame is enough to tell it apart.
        if (capturing && (!consumed.isEmpty() || byte == ':') && consumed.size() <= lastFrame.size())
            consumed.append(char(byte));
        return true;
    }
    bool lineErrorPending() const override { return rxBuf.lineErrorPending(); }
    void waitForInput(uint32_t maxWaitMs, int bytes) override;

    ByteLink &requireLink();
    // One reply parsed; echo tells whether it was the last frame sent, byte for byte.
    ReceiveStatus parseReply(ReplyRecords &reply, bool &echo);
    bool modemLink() const { return ModemMode && !TcpMode && !Rs485Mode; }
    enum class ModemLine { PassesData, Echoes, Unknown };
    // Sends the presence probe (its reply differs from it) and tells what came back.
    ModemLine checkModemLine();

    ByteLink *lnk = nullptr;
    ReceiveBuffer rxBuf;
    ReplyParser parser{*this};
    // The last frame sent, from its ':' on, and the characters of the reply being parsed (as far
    // as they can still match it), to recognise an echo.
    QByteArray lastFrame;
    QByteArray consumed;
    bool capturing = false;
};
