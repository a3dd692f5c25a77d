// A full configuration backup (256 block reads into a ".cfg" file) and a full restore (256 block
// writes, then erase and restart twice) over loopback TCP against the fake unit, on the real clock.
//
// The ceiling the protocol allows: every block read is a transaction with its mandated 50 ms pause
// between request and reply; a block write has no pause (the reply is awaited as it comes); the
// restore ends with its fixed 1000 ms pause between the two erases. Counters:
//   ms_per_block        measured time per block;
//   ceiling_ms_per_block the protocol's waits per block (50 for a read, 0 for a write);
//   overhead_ms_per_block what the program and the loopback add per block.
#include "bench/BenchSandbox.h"
#include "bench/ConnectedRun.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "comm/UnitConfigMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double ReadPauseMs = 50.0;
constexpr double RestorePauseMs = 1000.0;
constexpr int Blocks = UnitConfigMemory::BlockCount;

FakeUnit *unit = nullptr;
TfKomunikace *k = nullptr;
QString backupFile;

// Answers the save dialog of the backup with a fixed file.
class BenchMonitor : public UnitSessionMonitor {
public:
    bool chooseConfigSaveFile(const QString &, const QString &, QString &chosen) override
    {
        chosen = backupFile;
        return true;
    }
};

void BM_ConfigBackup(benchmark::State &state)
{
    BenchMonitor monitor;
    k->session().setMonitor(&monitor);
    QElapsedTimer clock;
    double measured = 0;
    for (auto _ : state) {
        clock.start();
        k->session().SaveConfigFile();
        measured += clock.nsecsElapsed() / 1e6;
    }
    k->session().setMonitor(k);
    QFile f(backupFile);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != unit->config().toByteArray()) {
        state.SkipWithError("the backup does not equal the unit's memory");
        return;
    }
    const double perBlock = measured / double(state.iterations()) / Blocks;
    state.counters["ms_per_block"] = perBlock;
    state.counters["ceiling_ms_per_block"] = ReadPauseMs;
    state.counters["overhead_ms_per_block"] = perBlock - ReadPauseMs;
}
BENCHMARK(BM_ConfigBackup)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ConfigRestore(benchmark::State &state)
{
    const QByteArray image = unit->config().toByteArray();
    QElapsedTimer clock;
    double measured = 0;
    for (auto _ : state) {
        clock.start();
        k->show();
        k->LoadConfigFile(backupFile, false);
        k->hide();
        measured += clock.nsecsElapsed() / 1e6;
    }
    if (unit->config().toByteArray() != image) {
        state.SkipWithError("the restore did not give the same memory");
        return;
    }
    const double perRestore = measured / double(state.iterations());
    const double perBlock = (perRestore - RestorePauseMs) / Blocks;
    state.counters["ms_per_restore"] = perRestore;
    state.counters["ms_per_block"] = perBlock;
    state.counters["ceiling_ms_per_block"] = 0;
    state.counters["overhead_ms_per_block"] = perBlock;
}
BENCHMARK(BM_ConfigRestore)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings, part files and data in a folder of their own
    QApplication app(argc, argv);
    backupFile = sandbox.path() + QStringLiteral("/bench.cfg");

    LoopbackUnit loopback;
    for (int a = 0x20; a < UnitConfigMemory::Size; ++a)
        loopback.unit.config().setByteAt(a, uint8_t(a * 13));
    if (!loopback.listen())
        return 2;
    int result = 0;
    {
        TfKomunikace komunikace(loopback.arguments());
        unit = &loopback.unit;
        k = &komunikace;
        result = RunBenchmarksConnected(komunikace, argc, argv);
        k = nullptr;
    }
    return result;
}
