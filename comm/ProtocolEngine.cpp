/*
 * Runs the request-reply exchange over a ByteLink. SendFrame writes a frame and keeps it from its
 * ':' on. ReceiveReply has the ReplyParser read through this engine's ByteSource side, which
 * copies the reply characters so that an exact echo of the frame can be recognised. Every wait
 * goes through the link and then checks the stop hook. Transact repeats failed attempts with
 * FlushUntilQuiet between them and raises ECommError when all fail; ProbeUnit swallows every
 * error.
 */
#include "comm/ProtocolEngine.h"

#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Routines.h"

#include <stdexcept>

ProtocolEngine::ProtocolEngine(ByteLink *link) : lnk(link) {}

ByteLink &ProtocolEngine::requireLink()
{
    // Every use of the link goes through here, so an engine without a link raises
    // std::logic_error.
    if (!lnk)
        throw std::logic_error("protocol engine without a link");
    return *lnk;
}

void ProtocolEngine::CheckStop()
{
    if (stopRequested && stopRequested())
        throw EUserInterrupt();
}

void ProtocolEngine::waitForInput(uint32_t maxWaitMs, int bytes)
{
    // The parser's time limit and byte count go to the link, and a stop is checked after each
    // wait.
    requireLink().waitForBytes(bytes, maxWaitMs);
    CheckStop();
}

void ProtocolEngine::Wait(uint32_t ms)
{
    ByteLink &link = requireLink();
    const uint32_t start = CurrentClock().tickMs();
    for (;;) {
        const uint32_t elapsed = TicksSince(start);
        // Input waits for the reading that follows: it does not end this wait.
        link.waitForBytes(NoWakeBytes, elapsed >= ms ? 0 : ms - elapsed);
        CheckStop();
        // With ms = 0 the first pass waits 0 ms and returns here, so events are processed at least
        // once.
        if (TicksSince(start) >= ms)
            return;
    }
}

bool ProtocolEngine::SendFrame(int length, const uint8_t *data, uint8_t type)
{
    ByteLink &link = requireLink();
    if (Rs485Mode)
        link.setRts(false);
    // Recomputed for each frame, so a change of Rs485Mode takes effect on the next send.
    AddressHigh = RequestFrame::addressHighFor(Rs485Mode);
    const QByteArray frame = RequestFrame::build(type, data, length, AddressHigh, Rs485Address, SpacePrefix);
    if (frameSending)
        frameSending(frame);
    // Kept from the first ':' on, the same point at which nextByte starts capturing the reply.
    lastFrame = frame.mid(frame.indexOf(':'));
    link.write(frame);
    return true;
}

int ProtocolEngine::GetByte(uint32_t timeoutMs)
{
    return parser.GetByte(timeoutMs);
}

ReceiveStatus ProtocolEngine::parseReply(ReplyRecords &reply, bool &echo)
{
    consumed.clear();
    capturing = true;
    const ReceiveStatus status = parser.ReceiveReply(reply, ReceiveTimeouts::forLink(ModemMode));
    capturing = false;
    // An echo needs a successful parse and captured characters equal to the whole saved frame.
    // Capturing stops one character past the frame's length, so a longer reply differs.
    echo = status == ReceiveStatus::Ok && !lastFrame.isEmpty() && consumed == lastFrame;
    return status;
}

ProtocolEngine::ModemLine ProtocolEngine::checkModemLine()
{
    // The probe overwrites lastFrame, so the original request is saved and restored after it.
    const QByteArray request = lastFrame;
    const uint8_t address[2] = {0, 0};
    PurgeInput();
    SendFrame(2, address, Cmd::ReadEeprom);
    ReplyRecords answer{};
    bool echo = false;
    const ReceiveStatus status = parseReply(answer, echo);
    lastFrame = request;   // further receptions of the same request compare with it
    if (status != ReceiveStatus::Ok)
        return ModemLine::Unknown;
    return echo ? ModemLine::Echoes : ModemLine::PassesData;
}

bool ProtocolEngine::ReceiveReply(ReplyRecords &reply)
{
    bool echo = false;
    ReceiveStatus status = parseReply(reply, echo);
    bool dropped = false;
    // Only on a modem link (neither TCP nor RS485) can an echo be something other than the unit's
    // reply.
    if (echo && modemLink()) {
        ModemLine line = ModemLine::Echoes;   // no connection: the modem is in command mode
        if (ModemConnected) {
            line = checkModemLine();
            dropped = line == ModemLine::Echoes;
        }
        // Echoes and Unknown both discard the reply, and the reception counts as one without a
        // first character.
        if (line != ModemLine::PassesData) {
            reply.fill(ReplyRecord{});
            status = ReceiveStatus::NoFirstChar;   // the unit did not answer
        }
    }
    // The statistics and the failure hook see the final status, after an echo has been turned into
    // NoFirstChar.
    Stats.record(status);
    if (status != ReceiveStatus::Ok && receiveFailed)
        receiveFailed(status);
    // The drop is handled last, after the statistics and hooks, because modemLineDropped may
    // raise.
    if (dropped) {
        ModemConnected = false;
        if (modemLineDropped)
            modemLineDropped();
    }
    return status == ReceiveStatus::Ok;
}

void ProtocolEngine::PurgeInput()
{
    rxBuf.clear();
    requireLink().purgePort();
}

void ProtocolEngine::FlushUntilQuiet()
{
    ByteLink &link = requireLink();
    auto flushStep = [&] {
        if (TcpMode)
            link.flushOutput();
        else
            PurgeInput();
    };
    const uint32_t start = CurrentClock().tickMs();
    uint32_t lastData = start;
    flushStep();
    for (;;) {
        const uint32_t quiet = TicksSince(lastData);
        // Waits only for the rest of the quiet period: 40 ms after the last data, it processes
        // events for up to 60 ms.
        link.processEvents(quiet >= QuietMs ? 0 : QuietMs - quiet);
        CheckStop();
        // Data that arrives restarts the quiet period and triggers another flush.
        if (!rxBuf.isEmpty()) {
            rxBuf.clear();
            lastData = CurrentClock().tickMs();
            flushStep();
            if (TicksSince(start) >= FlushGiveUpMs)
                return;   // the line never falls silent; let the caller's retry deal with it
        }
        if (TicksSince(lastData) >= QuietMs)
            return;
    }
}

void ProtocolEngine::Transact(int length, uint8_t type, ReplyRecords &reply, int errorCode,
                              const QString &operation)
{
    // The input is purged once before the first attempt; later attempts flush instead.
    PurgeInput();
    auto attempt = [&] {
        SendFrame(length, RequestData.data(), type);
        Wait(ReplyPauseMs);
        requireLink().processEvents(0);
        CheckStop();
        // A reply of another type fails the attempt, just as a failed reception does.
        return ReceiveReply(reply) && reply[0].type == type;
    };
    bool ok = attempt();
    // At most 1 + TransactRetries = 9 attempts.
    for (int retry = 0; !ok && retry < TransactRetries; ++retry) {
        FlushUntilQuiet();
        ok = attempt();
    }
    if (!ok)
        throw ECommError::forOperation(operation, errorCode);
}

bool ProtocolEngine::ProbeUnit()
{
    bool ok = false;
    try {
        RequestData[0] = RequestData[1] = RequestData[2] = 0;
        // Success needs a ReadEeprom reply that carries 8 data bytes.
        ok = SendFrame(2, RequestData.data(), Cmd::ReadEeprom) && ReceiveReply(Reply)
             && Reply[0].type == Cmd::ReadEeprom && Reply[0].length == 8;
    } catch (...) {
        ok = false;
    }
    try {
        // The pause runs even after a failure.
        Wait(ProbePauseMs);
    } catch (...) {
        // A stop is noticed by the caller's next check.
    }
    return ok;
}
