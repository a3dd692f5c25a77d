/*
 * Simulates a Hayes modem between the program and a unit peer. Bytes from the program arrive in
 * receive. In command mode they form CR-ended command lines. In data mode they pass to the unit,
 * watched for the "+++" escape and for scripted frame drops. Bytes from the unit come back through
 * fromUnit only while connected in data mode. The dial delay and the escape guard run on LineTimer
 * and LineStopwatch, so they follow the line's time.
 */
#include "tests/support/FakeModem.h"

#include <cctype>

FakeModem::FakeModem(FakeLinePeer *u, QObject *parent) : FakeLinePeer(parent), unit(u), escapeTimer(new LineTimer(this))
{
    escapeTimer->setSingleShot(true);
    // This fires only when no data followed the third '+' for guard ms, because any later data
    // byte stops the timer.
    connect(escapeTimer, &LineTimer::timeout, this, [this] {
        // "+++" followed by the guard time of silence: online command mode.
        plusses.clear();
        dataMode = false;
        answer(QStringLiteral("OK"));
    });
    if (unit)
        connect(unit, &FakeLinePeer::transmit, this, &FakeModem::fromUnit);
    sinceData.restart();
}

void FakeModem::receive(const QByteArray &bytes, int)
{
    if (dataMode) {
        dataBytes(bytes);
        return;
    }
    for (char c : bytes)
        commandByte(c);
}

void FakeModem::fromUnit(const QByteArray &bytes)
{
    if (connected && dataMode)
        emit transmit(bytes);
}

void FakeModem::dataBytes(const QByteArray &bytes)
{
    // The silence is measured since the previous data arrival, whatever it held.
    const bool quietBefore = sinceData.elapsedMs() >= guard;
    sinceData.restart();
    // A chunk counts toward the escape only when it is all '+', keeps the run at three or fewer,
    // and either followed guard ms of silence or continues a pending run. For example, "++" after
    // a 1 s pause, then "+", makes three and starts the timer; "+A" instead passes on.
    if ((quietBefore || !plusses.isEmpty()) && plusses.size() + bytes.size() <= 3
        && bytes.count('+') == bytes.size()) {
        plusses += bytes;
        if (plusses.size() == 3)
            escapeTimer->start(guard);
        return;                               // held back while it may be an escape
    }
    escapeTimer->stop();
    // Plusses held back that turned out not to be an escape go to the unit in front of the new
    // bytes, so nothing is lost.
    QByteArray pass = plusses + bytes;
    plusses.clear();
    if (dropType >= 0) {
        // ':' LL AH AL TT: the type is known after nine characters of the frame.
        for (int i = 0; i < pass.size(); ++i) {
            const char c = pass.at(i);
            // Characters outside a frame header are skipped; a ':' always starts a new header.
            if (c == ':')
                frameHead = ":";
            else if (!frameHead.isEmpty() && frameHead.size() < 9)
                frameHead += c;
            else
                continue;
            // Characters 7 and 8 of ":LLAHALTT" are the type in hex.
            if (frameHead.size() < 9 || frameHead.mid(7, 2).toInt(nullptr, 16) != dropType)
                continue;
            frameHead.clear();
            // The first dropSkip matching frames pass. The count restarts at each CONNECT.
            if (dropSeen++ < dropSkip)
                continue;
            // i is at the last type digit, so i - 8 is the frame's ':'. Only the bytes before it
            // reach the unit, and the rest of pass is discarded.
            if (unit && i >= 9)
                unit->receive(pass.left(i - 8), 0);   // what came before this frame
            ++drops;
            dropLine(true);
            return;
        }
    }
    if (unit)
        unit->receive(pass, 0);
}

void FakeModem::commandByte(char c)
{
    // LF is ignored and CR ends the line, so both CR and CR LF endings work.
    if (c == '\n')
        return;
    if (echo)
        emit transmit(QByteArray(1, c));
    if (c != '\r') {
        // A line keeps at most 255 characters; further ones are dropped until CR.
        if (lineBuffer.size() < 255)
            lineBuffer.append(c);
        return;
    }
    const QByteArray text = lineBuffer.trimmed();
    lineBuffer.clear();
    if (!text.isEmpty())
        commandLine(text);
}

void FakeModem::commandLine(const QByteArray &text)
{
    lines << QString::fromLatin1(text);
    // A command starts at "AT"; whatever came before it (an escape sent in command mode) is dropped.
    const int at = int(text.toUpper().indexOf("AT"));
    // While a dial result is pending, further lines are recorded but get no answer.
    if (at < 0 || dialling)
        return;
    const QByteArray line = text.mid(at);
    const QByteArray up = line.toUpper();
    bool dial = false, hangUp = false;
    QByteArray dialString;
    // Each command letter after "AT" has its digits skipped. So "ATE0H" turns echo off and then
    // hangs up; this is traced through i = 2 ('E', then '0' skipped) and i = 4 ('H').
    for (int i = 2; i < up.size(); ++i) {
        const char c = up[i];
        auto skipDigits = [&] {
            while (i + 1 < up.size() && (std::isdigit(uchar(up[i + 1])) != 0))
                ++i;
        };
        if (c == 'D') {
            dial = true;
            // Everything after D is the dial string, so later letters are not read as commands.
            dialString = line.mid(i + 1).trimmed();
            break;
        }
        if (c == '+')
            break;                            // extended command: rest of the line
        if (c == '&') {
            ++i;
            skipDigits();
        } else if (c == 'E') {
            if (i + 1 < up.size() && (up[i + 1] == '0' || up[i + 1] == '1'))
                echo = up[i + 1] == '1';
            skipDigits();
        } else if (c == 'H') {
            hangUp = true;
            skipDigits();
        } else if (c == 'S') {
            skipDigits();
            // "S7=30" skips the register number and its value; "S7?" also skips the question mark.
            if (i + 1 < up.size() && up[i + 1] == '=') {
                ++i;
                skipDigits();
            } else if (i + 1 < up.size() && up[i + 1] == '?') {
                ++i;
            }
        } else {
            skipDigits();
        }
    }
    if (hangUp) {
        // hangUps counts only hang-ups of an established connection.
        if (connected)
            ++hangUps;
        connected = false;
        dataMode = false;
        answer(QStringLiteral("OK"));
        return;
    }
    if (!dial) {
        if (!commandAnswer.isEmpty())
            answer(commandAnswer);
        return;
    }
    if (!dialString.isEmpty() && (dialString[0] == 'T' || dialString[0] == 'P' || dialString[0] == 't'
                                  || dialString[0] == 'p'))
        dialString.remove(0, 1);
    number = QString::fromLatin1(dialString.trimmed());
    ++dials;
    // The last scripted answer is never removed, so it repeats for every later dial.
    const QString result = dialAnswers.isEmpty() ? QString() : dialAnswers.first();
    if (dialAnswers.size() > 1)
        dialAnswers.removeFirst();
    if (result.isEmpty())
        return;                               // no answer: the program times out
    dialling = true;
    // The result comes after dialDelay of line time. CONNECT puts the line in data mode and resets
    // the per-call drop count, the header and the escape state.
    LineTimer::singleShot(dialDelay, this, [this, result] {
        dialling = false;
        answer(result);
        if (result.startsWith(QLatin1String("CONNECT"))) {
            connected = true;
            dataMode = true;
            dropSeen = 0;
            frameHead.clear();
            plusses.clear();
            sinceData.restart();
        }
    });
}

void FakeModem::answer(const QString &text)
{
    emit transmit("\r\n" + text.toLatin1() + "\r\n");
}

void FakeModem::dropLine(bool announce)
{
    connected = false;
    dataMode = false;
    dialling = false;
    plusses.clear();
    escapeTimer->stop();
    if (announce)
        answer(QStringLiteral("NO CARRIER"));
}
