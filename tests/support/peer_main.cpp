// kx234-peer: a fake central unit for trying the program without hardware.
//   kx234-peer [port]       serve on 127.0.0.1:<port> (default 10001, 0 any free port);
//                           start the program with /T127.0.0.1 /P<port>
//   kx234-peer --pty        serve on a pseudo-terminal and print its path (map a COM port to it)
//   --paced                 with --pty: bytes cross at the speed the program's port is set to, as on
//                           a real serial line (10 bits a byte)
//   --file <name.kxr>       serve the unit and the pages of a recorded measured-data file instead of
//                           the sample unit
//   -v                      print every frame received and the reply
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool pty = false, paced = false, verbose = false;
    quint16 port = 10001;
    QString recorded;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = false;
        const uint p = a.toUInt(&ok);
        if (a == QLatin1String("--pty")) {
            pty = true;
        } else if (a == QLatin1String("--paced")) {
            paced = true;
        } else if (a == QLatin1String("--file") && i + 1 < args.size()) {
            recorded = args[++i];
        } else if (a == QLatin1String("-v")) {
            verbose = true;
        } else if (ok && p < 65536) {
            port = quint16(p);
        } else {
            std::fprintf(stderr, "usage: kx234-peer [port] [--pty [--paced]] [--file name.kxr] [-v]\n");
            return 2;
        }
    }

    FakeUnit unit(4);
    unit.loadSample(QDateTime::currentDateTime());
    if (!recorded.isEmpty()) {
        QFile f(recorded);
        QString why;
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", recorded.toLocal8Bit().constData(),
                         f.errorString().toLocal8Bit().constData());
            return 1;
        }
        if (!unit.loadRecordedFile(f.readAll(), &why)) {
            std::fprintf(stderr, "%s: %s\n", recorded.toLocal8Bit().constData(), why.toLocal8Bit().constData());
            return 1;
        }
        std::printf("serving %d analog and %d event pages of %s\n", unit.analogPageCount(),
                    unit.eventPageCount(), recorded.toLocal8Bit().constData());
    }
    if (verbose) {
        QObject::connect(&unit, &FakeUnit::frameReceived, &unit, [&unit](int i) {
            const FakeUnitFrame &f = unit.journal().at(i);
            std::printf("%s  ->  %s%s%s\n", f.text.constData(),
                        f.reply.isEmpty() ? "(no reply)" : f.reply.constData(),
                        f.problem.isEmpty() ? "" : "  ", f.problem.toLocal8Bit().constData());
            std::fflush(stdout);
        });
    }

    FakeUnitTcpServer tcp(&unit);
    FakeUnitPty tty(&unit);
    if (pty) {
        tty.setPaced(paced);
        if (!tty.open()) {
            std::fprintf(stderr, "%s\n", tty.errorString().toLocal8Bit().constData());
            return 1;
        }
        std::printf("serving on %s\n", tty.slavePath().toLocal8Bit().constData());
    } else {
        if (!tcp.listen(port)) {
            std::fprintf(stderr, "%s\n", tcp.errorString().toLocal8Bit().constData());
            return 1;
        }
        std::printf("listening on 127.0.0.1:%u\n", unsigned(tcp.port()));
    }
    std::fflush(stdout);
    return app.exec();
}
