// What a serial download costs the program's thread: a memory download at 9600 Bd from the fake
// unit behind a pseudo-terminal that passes the bytes at the line's speed (10 bits a byte, both
// ways). The fake unit runs on a thread of its own, so the CPU time measured on the program's
// thread is the program's alone.
//
// Counters, per frame (a request and its reply):
//   wire_ms_per_frame   the time the frame's bytes take on the line, both ways
//   cpu_ms_per_frame    the program thread's CPU time
//   wakes_per_frame     how often the program's event loop woke up
//   cpu_share           the program thread's CPU time / the download's real time (1 = a whole core)
#include "bench/BenchSandbox.h"
#include "bench/ConnectedRun.h"
#include "bench/FullMemoryFile.h"
#include "core/AppEnv.h"
#include "core/Routines.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/PortMap.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

constexpr int LineSpeed = 9600;
constexpr int BitsPerByte = 10;

// The fake unit and its line, made and used on their own thread.
struct Peer {
    FakeUnit *unit = nullptr;
    FakeUnitPty *pty = nullptr;
};

QThread *peerThread = nullptr;
Peer peer;
TfKomunikace *k = nullptr;

// Runs fn on the peer's thread and waits for it.
template <typename Fn>
void onPeer(Fn fn)
{
    QMetaObject::invokeMethod(peer.pty, fn, Qt::BlockingQueuedConnection);
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_SerialDownloadCpu(benchmark::State &state)
{
    const QByteArray recorded = BenchFiles::analogFile(4, int(state.range(0)));
    bool loaded = false;
    onPeer([&] {
        loaded = peer.unit->loadRecordedFile(recorded);
        peer.unit->clearJournal();
    });
    if (!loaded) {
        state.SkipWithError("the fake unit did not take the memory");
        return;
    }
    qint64 bytesBefore = 0;
    onPeer([&] { bytesBefore = peer.pty->bytesFromProgram() + peer.pty->bytesToProgram(); });
    int wakes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    int result = 0;
    QString name;
    double real = 0, cpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = threadCpuSeconds();
        k->show();
        const DownloadResult download = k->DownloadData(true);
        name = download.fileName;
        result = download.written() ? 0 : -1;
        k->hide();
        cpu += threadCpuSeconds() - cpuBefore;
        real += clock.nsecsElapsed() / 1e9;
    }
    QObject::disconnect(counting);
    QFile written(name);
    if (result != 0 || !written.open(QIODevice::ReadOnly) || written.readAll() != recorded) {
        state.SkipWithError("the download did not give the unit's memory back");
        return;
    }
    int frames = 0;
    qint64 bytes = 0;
    onPeer([&] {
        frames = int(peer.unit->journal().size());
        bytes = peer.pty->bytesFromProgram() + peer.pty->bytesToProgram() - bytesBefore;
    });
    // One iteration: the journal and the byte counts are the download's.
    const double wire = double(bytes) * BitsPerByte / LineSpeed;
    state.counters["frames"] = frames;
    state.counters["wire_ms_per_frame"] = 1000 * wire / frames;
    state.counters["cpu_ms_per_frame"] = 1000 * cpu / frames;
    state.counters["wakes_per_frame"] = double(wakes) / frames;
    state.counters["cpu_share"] = cpu / real;
}
BENCHMARK(BM_SerialDownloadCpu)->Arg(32)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings, part files and data in a folder of their own
    QApplication app(argc, argv);

    // The fake unit on its own thread, with its own event loop.
    peerThread = new QThread;
    peerThread->start();
    QString slave, failure;
    auto *starter = new QObject;
    starter->moveToThread(peerThread);
    QMetaObject::invokeMethod(
        starter,
        [&] {
            peer.unit = new FakeUnit(4);
            peer.pty = new FakeUnitPty(peer.unit);
            peer.pty->setPaced(true);
            if (peer.pty->open())
                slave = peer.pty->slavePath();
            else
                failure = peer.pty->errorString();
        },
        Qt::BlockingQueuedConnection);
    int result = 0;
    if (slave.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        result = 2;
    } else {
        const QString comm = QStringLiteral("Communication");
        SetComPortDevice(3, slave);
        WriteSettingInt(comm, QStringLiteral("NCom"), 3);
        WriteSettingInt(comm, QStringLiteral("Bd"), LineSpeed);
        TfKomunikace komunikace({});
        k = &komunikace;
        result = RunBenchmarksConnected(komunikace, argc, argv);
        k = nullptr;
    }
    QMetaObject::invokeMethod(
        starter,
        [starter] {
            delete peer.pty;
            delete peer.unit;
            starter->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    peerThread->quit();
    peerThread->wait();
    delete peerThread;
    return result;
}
