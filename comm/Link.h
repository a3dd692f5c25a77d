#pragma once
// The byte link to a central unit: a serial port (direct RS232, the RS485 adapter, a modem) or a
// TCP connection. Received bytes are announced by dataReceived and fetched with readAll on the
// user-interface thread; serial line failures are announced by lineError, and a serial port that
// went away (hang-up, end of file, a failing descriptor) is closed and announced by hungUp.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QTcpSocket;

class TCommLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TCommLink() override = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Queues the bytes for sending; false when the link is not open or refused them.
    virtual bool write(const QByteArray &data) = 0;
    // Every byte received and not yet fetched.
    virtual QByteArray readAll() = 0;
    // Drops unread input and unsent output.
    virtual void purge() = 0;
    // Hands pending output to the system at once.
    virtual void flushOutput() = 0;

signals:
    void dataReceived();
    void lineError(int code);
    // The port went away and has been closed (its notifier no longer wakes the thread).
    void hungUp();
};

// Speed the serial port is opened at for a requested value: up to 1201 -> 1200, up to 9601 -> 9600,
// up to 19201 -> 19200, up to 57601 -> 57600, above -> 115200.
int SerialSpeedBucket(int baud);

// Serial port, 8 data bits, no parity, 1 stop bit, no flow control (XON/XOFF pass as data).
// A port that fails to read or write (a hung-up line reads end of file for ever, as when a USB
// adapter is pulled out) is closed as soon as control is back in the event loop.
class TSerialLink : public TCommLink {
    Q_OBJECT
public:
    explicit TSerialLink(QObject *parent = nullptr);
    ~TSerialLink() override;

    // Opens the device at the speed bucket of baud and sets RTS on; false when it cannot be opened.
    bool open(const QString &devicePath, int baud);
    // The path given to the last open.
    QString devicePath() const;
    // Why the last open failed, in Czech ("zařízení neexistuje"); empty after a successful one.
    QString openFailure() const;
    int speed() const;
    void setRts(bool on);
    // Input wakes the program only once at least `bytes` (1..255) characters are waiting; 0 (as
    // opened): at every character. The characters are read as ever when it wakes.
    void setWakeCount(int bytes);

    bool isOpen() const override;
    void close() override;
    bool write(const QByteArray &data) override;
    QByteArray readAll() override;
    void purge() override;
    void flushOutput() override;

private:
    // Closes the failed port once its own notifier has returned; then hungUp.
    void lineGone();

    QSerialPort *port;
    QString path;           // as given to open
    bool closing = false;   // a close for a failed port is on its way
};

// TCP client connection (raw bytes, no line mode).
class TTcpLink : public TCommLink {
    Q_OBJECT
public:
    explicit TTcpLink(QObject *parent = nullptr);
    ~TTcpLink() override;

    // Starts connecting; the caller waits (processing events) for isOpen.
    void connectToHost(const QString &host, quint16 port);
    // Starts closing; isClosed tells when the socket is down.
    void abortConnection();
    bool isClosed() const;
    // Why the last connection attempt failed, in Czech ("spojení bylo odmítnuto"); a connection
    // still being made has run out of time.
    QString failureReason() const;

    bool isOpen() const override;   // connected
    void close() override;
    bool write(const QByteArray &data) override;
    QByteArray readAll() override;
    void purge() override;
    void flushOutput() override;

private:
    QTcpSocket *socket;
};
