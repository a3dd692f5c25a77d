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
// the speed the program's port is set to, 10 bits a byte, in both directions: a 1 ms timer passes
// on what the elapsed real time allows. At an unknown speed bytes pass at once.
//
// The pty keeps a descriptor of the slave open for its whole life, so the master never sees a
// hang-up when the program closes and reopens its port; bytes the peers send while the program's
// port is closed wait in the slave's input queue (the program purges it when it starts a request).

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

class FakeLinePeer;
class QSocketNotifier;
class QTimer;

class FakeUnitPty : public QObject {
    Q_OBJECT
public:
    explicit FakeUnitPty(FakeLinePeer *peer = nullptr, QObject *parent = nullptr);
    ~FakeUnitPty() override;

    void attach(FakeLinePeer *peer);
    // Creates the pair (raw mode). False with errorString() on failure.
    bool open();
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
    void deliver(const QByteArray &bytes);
    void send(const QByteArray &bytes);
    void pace();
    void flush();
    void closeAll();

    int master = -1;
    int slaveHold = -1;
    QString path;
    QString error;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QByteArray outQueue;
    QVector<FakeLinePeer *> peers;

    bool paced = false;
    QTimer *paceTimer = nullptr;
    QElapsedTimer lineClock;
    PacedLine incoming, outgoing;
    qint64 fromProgramCount = 0, toProgramCount = 0;
};
