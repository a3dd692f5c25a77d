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
// The pty keeps a descriptor of the slave open for its whole life, so the master never sees a
// hang-up when the program closes and reopens its port; bytes the peers send while the program's
// port is closed wait in the slave's input queue (the program purges it when it starts a request).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class FakeLinePeer;
class QSocketNotifier;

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

private:
    void readMaster();
    void send(const QByteArray &bytes);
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
};
