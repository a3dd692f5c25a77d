#pragma once
// The fake unit behind a pseudo-terminal: the program opens slavePath() with QSerialPort as if it
// were a serial port; the peers read and write the master side through socket notifiers on the
// owner's thread (no blocking reads).
//
// Line speed: a pty has no real baud rate, but the speed the program sets on its port is kept in
// the slave's terminal settings. currentProgramSpeed() reads it (0 when it cannot) and is passed
// to the peers with every chunk received, so FakeUnit::setAcceptedSpeed makes the unit deaf at any
// other speed without further wiring.
//
// Pacing (off by default): with setPaced(true) bytes cross the pty no faster than a serial line at
// the speed the program's port is set to, 10 bits a byte, in both directions, on the line's time
// (fake time under the test clock, else real time with a 1 ms timer). At an unknown speed bytes
// pass at once.
//
// For the test clock, bytes are in flight until the other end has them. The kernel hands bytes
// across a pty later, on its own (FIONREAD on the far side still reads 0 right after a write), so:
// bytes written to the master are waited for until the slave's input queue shows them (the
// program reads nothing meanwhile: it runs on this thread); the program's bytes are fetched with a
// marker written behind them into the slave, reading the master until the marker comes. Bytes
// in the slave's input queue count while the program has the port open.
//
// The pty keeps a descriptor of the slave open for its whole life, so the master never sees a
// hang-up when the program closes and reopens its port; bytes the peers send while the program's
// port is closed wait in the slave's input queue (the program purges it when it starts a request).

#include "tests/support/LineTimer.h"
#include "tests/support/TestClock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class FakeLinePeer;
class QSocketNotifier;
class QTimer;

class FakeUnitPty : public QObject, public FakeLine {
    Q_OBJECT
public:
    explicit FakeUnitPty(FakeLinePeer *peer = nullptr, QObject *parent = nullptr);
    ~FakeUnitPty() override;

    void attach(FakeLinePeer *peer);
    // Creates the pair (raw mode). False with errorString() on failure.
    bool open();
    // The far end goes away, as a USB adapter pulled out: the pair is closed, so the program's
    // port reads end of file and reports a hang-up. open() makes a new pair (at a new path).
    void hangUp();
    bool isOpen() const { return master >= 0; }
    QString slavePath() const { return path; }
    QString errorString() const { return error; }
    // The speed the program's port is set to, in Bd; 0 when unknown.
    int currentProgramSpeed() const;

    void setPaced(bool on);
    bool isPaced() const { return paced; }
    // Bytes that crossed the pty so far: from the program to the peers, and from the peers to it.
    qint64 bytesFromProgram() const { return fromProgramCount; }
    qint64 bytesToProgram() const { return toProgramCount; }

    bool inFlight() override;
    QString flightReport() override;

private:
    // Bytes on their way over a line at a given speed.
    struct PacedLine {
        QByteArray queue;
        qint64 startNs = 0;      // when the first queued byte started
        qint64 passed = 0;       // bytes passed on since startNs
        int baud = 0;
        void push(const QByteArray &bytes, qint64 nowNs, int speed);
        // The bytes whose last bit has arrived by nowNs (all at speed 0).
        QByteArray take(qint64 nowNs, int speed);
    };

    void readMaster();
    void received(const QByteArray &bytes);
    void deliver(const QByteArray &bytes);
    void send(const QByteArray &bytes);
    void pace();
    void schedulePace();
    void flush();
    void closeAll();
    // Whether the program (any descriptor but ours) has the slave open.
    bool programHasPort() const;
    // Every byte the program wrote to the slave so far that the master has not given yet.
    QByteArray fetchProgramBytes();

    int master = -1;
    int slaveHold = -1;
    QString path;
    QString error;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QByteArray outQueue;
    QVector<FakeLinePeer *> peers;

    bool paced = false;
    LineTimer *paceTimer = nullptr;
    QTimer *retryTimer = nullptr;   // output the slave's queue had no room for
    LineStopwatch lineClock;
    uint32_t markers = 0;
    PacedLine incoming, outgoing;
    qint64 fromProgramCount = 0, toProgramCount = 0;
};
