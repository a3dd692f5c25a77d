// Page reads over loopback TCP against the fake unit (the kx234-peer program), through the whole
// unit session: frame out, socket, event loop, receive buffer, reply parser.
//
// The protocol's own waits set the ceiling: an analog page (0x21) has no mandated pause, so only
// the line limits it (a 615-character exchange: about 18.7 pages/s at 115200 Bd, 0.2 pages/s at
// 1200 Bd); an event page (0x02) waits 100 ms before each request (at most 10 pages/s); a
// configuration read (Transact) waits 50 ms between request and reply (at most 20 reads/s).
//
//   page_read_bench [--peer <path to kx234-peer>] [benchmark options]
// Without --peer the program looks for ../bin/kx234-peer beside itself, then $KX234_PEER.
#include "bench/BenchSandbox.h"
#include "core/AppEnv.h"
#include "comm/UnitSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

UnitSession *k = nullptr;

// Starts the transfer of the analog pages over (command 0x20) or of the event pages (0x01).
void restart(uint8_t type)
{
    const uint8_t zero = 0;
    k->PurgeInput();
    k->SendFrame(1, &zero, type);
    k->ReceiveReply();
}

void BM_AnalogPage(benchmark::State &state)
{
    ReplyRecords page{};
    int64_t pages = 0;
    restart(0x20);
    for (auto _ : state) {
        k->TransmitAnalogPage(false, page);
        if (page[0].type == 0x10) {
            state.PauseTiming();
            restart(0x20);
            state.ResumeTiming();
            continue;
        }
        ++pages;
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["limit/s@115200Bd"] = 115200.0 / 10 / 615;
}
BENCHMARK(BM_AnalogPage)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EventPage(benchmark::State &state)
{
    // Every request (a page or the end marker) carries the 100 ms pause.
    ReplyRecords page{};
    int64_t requests = 0;
    restart(0x01);
    for (auto _ : state) {
        k->TransmitBinaryPage(page);
        ++requests;
        if (page[0].type == 0x10) {
            state.PauseTiming();
            restart(0x01);
            state.ResumeTiming();
        }
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
    state.counters["limit/s"] = 10;
}
BENCHMARK(BM_EventPage)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadEeprom(benchmark::State &state)
{
    uint8_t bytes[8];
    int64_t reads = 0;
    for (auto _ : state) {
        k->ReadEeprom(0, uint8_t(8 * (reads % 32)), bytes);
        ++reads;
    }
    state.counters["reads/s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
    state.counters["limit/s"] = 20;
}
BENCHMARK(BM_ReadEeprom)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

QString findPeer(QStringList &args)
{
    const int i = args.indexOf(QStringLiteral("--peer"));
    if (i >= 0 && i + 1 < args.size()) {
        const QString path = args.at(i + 1);
        args.remove(i, 2);
        return path;
    }
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/kx234-peer"));
    if (QFileInfo::exists(beside))
        return beside;
    return qEnvironmentVariable("KX234_PEER");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings, logs and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);

    QStringList args = app.arguments();
    const QString peerPath = findPeer(args);
    if (peerPath.isEmpty() || !QFileInfo(peerPath).isExecutable()) {
        std::fprintf(stderr, "kx234-peer not found (build it, or give --peer <path>)\n");
        return 2;
    }
    QProcess peer;
    peer.start(peerPath, {QStringLiteral("0")});
    if (!peer.waitForStarted(5000) || !peer.waitForReadyRead(5000)) {
        std::fprintf(stderr, "kx234-peer did not start\n");
        return 2;
    }
    const QString banner = QString::fromLocal8Bit(peer.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(":(\\d+)")).match(banner);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "unexpected peer output: %s\n", banner.toLocal8Bit().constData());
        return 2;
    }

    int result = 0;
    {
        UnitSession komunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P") + m.captured(1)});
        k = &komunikace;
        if (!komunikace.ProbeUnit()) {
            std::fprintf(stderr, "the peer does not answer\n");
            result = 2;
        } else {
            std::vector<QByteArray> kept;
            std::vector<char *> bargv;
            for (const QString &a : args) {
                kept.push_back(a.toLocal8Bit());
            }
            for (QByteArray &a : kept)
                bargv.push_back(a.data());
            int bargc = int(bargv.size());
            benchmark::Initialize(&bargc, bargv.data());
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        k = nullptr;
    }
    peer.kill();
    peer.waitForFinished(3000);
    return result;
}
