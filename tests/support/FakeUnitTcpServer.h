#pragma once
// The fake unit on a TCP port of 127.0.0.1, the way the program's TCP link (switch /T) reaches a
// unit. Bytes from any connected client go to the attached peers; their output goes to every
// connected client. TCP has no line speed: peers get speed 0.
// For the test clock, bytes are in flight from the moment either end writes them until the other
// end has read them from the system: the server socket's queues, and those of the client's socket
// when the client is in this process (found by its addresses); a connection not yet accepted too.

#include "tests/support/TestClock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

class FakeLinePeer;
class QTcpServer;
class QTcpSocket;

class FakeUnitTcpServer : public QObject, public FakeLine {
    Q_OBJECT
public:
    explicit FakeUnitTcpServer(FakeLinePeer *peer = nullptr, QObject *parent = nullptr);
    ~FakeUnitTcpServer() override;

    // Another peer on the same line (each hears every byte).
    void attach(FakeLinePeer *peer);
    // Listens on 127.0.0.1; port 0 picks a free port. False with errorString() on failure.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString errorString() const;
    int clientCount() const { return int(clients.size()); }
    // Closes every client connection (the unit "drops the line").
    void disconnectClients();
    // Stops listening and closes every client connection (the unit is gone from the network).
    void close();

    bool inFlight() override;
    QString flightReport() override;

signals:
    void clientConnected();

private:
    void send(const QByteArray &bytes);
    // Bytes on their way to (toClient) and from the clients; pending connections.
    void measure(qint64 &toClient, qint64 &fromClient, bool &pending);
    int clientEnd(QTcpSocket *s);

    QTcpServer *server;
    QVector<QTcpSocket *> clients;
    QVector<FakeLinePeer *> peers;
    QHash<QTcpSocket *, int> clientFds;   // the client ends found in this process
};
