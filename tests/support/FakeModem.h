#pragma once
// A Hayes modem between the program and a fake unit. In command mode it reads lines ending in CR
// and answers the AT command in them (from the first "AT" on; anything before it is dropped); a dial command ("ATD", "ATDT", "ATDP" + number) answers
// with the next scripted dial result after dialDelayMs; on "CONNECT..." the line goes to data mode
// and bytes pass unchanged both ways between the program and the unit. The escape "+++", with
// guardMs of silence before and after it, returns to command mode with "OK"; "ATH" then hangs up.
// Answers end in CR LF. Echo of command lines as a modem does by default (ATE0 / ATE1).
// Commands other than dial and hang-up get the scripted command answer ("OK" unless set).
// The dial delay and the guard times run on the line's time (LineTimer.h).

#include "tests/support/FakeUnit.h"
#include "tests/support/LineTimer.h"

#include <QStringList>

class FakeModem : public FakeLinePeer {
    Q_OBJECT
public:
    explicit FakeModem(FakeLinePeer *unit, QObject *parent = nullptr);

    void receive(const QByteArray &bytes, int lineSpeed) override;

    // Answer to commands other than dial and hang-up: "OK", "ERROR", or empty for no answer.
    void setCommandAnswer(const QString &answer) { commandAnswer = answer; }
    // Dial results, used in turn (the last one stays): "CONNECT 9600", "BUSY", "NO CARRIER",
    // "NO DIALTONE", "NO ANSWER", "ERROR", or empty for no answer at all.
    void setDialAnswers(const QStringList &answers) { dialAnswers = answers; }
    void setDialDelayMs(int ms) { dialDelay = ms; }
    void setGuardMs(int ms) { guard = ms; }
    void setEcho(bool on) { echo = on; }
    // The line drops: back to command mode (echoing what the program sends), with "NO CARRIER"
    // when announce, silently otherwise.
    void dropLine(bool announce = true);
    // In every call the line drops (announced) when the program's frame of command type passes for
    // the (skip + 1)-th time in that call; that frame does not reach the unit. -1: never.
    void setDropOnCommand(int type, int skip = 0)
    {
        dropType = type;
        dropSkip = skip;
    }
    int droppedCalls() const { return drops; }

    bool isConnected() const { return connected; }
    bool inDataMode() const { return dataMode; }
    // Every command line received (without CR), in order.
    QStringList commandLines() const { return lines; }
    QString lastNumber() const { return number; }
    int dialCount() const { return dials; }
    int hangUpCount() const { return hangUps; }

private:
    void commandByte(char c);
    void commandLine(const QByteArray &line);
    void dataBytes(const QByteArray &bytes);
    void answer(const QString &text);
    void fromUnit(const QByteArray &bytes);

    FakeLinePeer *unit;
    QString commandAnswer = QStringLiteral("OK");
    QStringList dialAnswers{QStringLiteral("CONNECT 9600")};
    int dialDelay = 100;
    int guard = 1000;
    bool echo = true;

    bool connected = false;
    bool dataMode = false;
    bool dialling = false;
    QByteArray lineBuffer;
    QStringList lines;
    QString number;
    int dials = 0;
    int hangUps = 0;

    // frames passing in data mode, for setDropOnCommand
    int dropType = -1;
    int dropSkip = 0;
    int dropSeen = 0;          // frames of dropType in this call
    int drops = 0;
    QByteArray frameHead;      // from the ':' of the frame passing, up to its type

    // escape detection in data mode
    LineStopwatch sinceData;
    QByteArray plusses;
    LineTimer *escapeTimer;
};
