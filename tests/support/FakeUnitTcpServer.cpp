#include "tests/support/FakeUnitTcpServer.h"

#include "tests/support/FakeUnit.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Output beyond this many unsent bytes per client is dropped (a babbling unit must not eat memory).
constexpr qint64 MaxBacklog = 1 << 20;
}

FakeUnitTcpServer::FakeUnitTcpServer(FakeLinePeer *peer, QObject *parent)
    : QObject(parent), server(new QTcpServer(this))
{
    if (peer)
        attach(peer);
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server->nextPendingConnection()) {
            clients.append(s);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                const QByteArray bytes = s->readAll();
                for (FakeLinePeer *p : peers)
                    p->receive(bytes, 0);
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                clients.removeAll(s);
                s->deleteLater();
            });
            emit clientConnected();
        }
    });
}

FakeUnitTcpServer::~FakeUnitTcpServer() = default;

void FakeUnitTcpServer::attach(FakeLinePeer *peer)
{
    peers.append(peer);
    connect(peer, &FakeLinePeer::transmit, this, &FakeUnitTcpServer::send);
    connect(peer, &QObject::destroyed, this, [this, peer] { peers.removeAll(peer); });
}

bool FakeUnitTcpServer::listen(quint16 port)
{
    return server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeUnitTcpServer::port() const
{
    return server->serverPort();
}

QString FakeUnitTcpServer::errorString() const
{
    return server->errorString();
}

void FakeUnitTcpServer::disconnectClients()
{
    const QVector<QTcpSocket *> all = clients;
    clients.clear();
    for (QTcpSocket *s : all) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void FakeUnitTcpServer::close()
{
    server->close();
    disconnectClients();
}

void FakeUnitTcpServer::send(const QByteArray &bytes)
{
    for (QTcpSocket *s : clients)
        if (s->bytesToWrite() < MaxBacklog)
            s->write(bytes);
}
