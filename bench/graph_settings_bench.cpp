// The graph settings stream: the memory variant of a graph with every property set written and read
// back into a second graph (limit 0.2 ms), and the settings file with three arrays of 256 values
// written through its temporary file and read back (limit 5 ms), also read alone.
#include "bench/BenchSandbox.h"
#include "graph/GraphSettingsStream.h"

#include "graph/XyGraph.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void lookOfAGraphWindow(TxyGraph &g)
{
    g.Appearance()->SetGraphTitle(QStringLiteral("Měření 12.12.2026"));
    g.Legend()->setVisible(true);
    g.XAxis()->SetShowAsTime(true);
    g.XAxis()->SetTitle(QStringLiteral("Čas"));
    g.XAxis()->SetMin(46000.25);
    g.XAxis()->SetMax(46001.75);
    g.YAxis()->SetTitle(QStringLiteral("Teplota [°C]"));
    g.YAxis()->SetAutoSizing(true);
    g.YAxis_Second()->SetShowAxis(true);
    g.YAxis_Second()->SetTitle(QStringLiteral("Vlhkost [%]"));
}

void BM_MemoryVariant(benchmark::State &state)
{
    TxyGraph source, target;
    lookOfAGraphWindow(source);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        buffer.seek(0);
        SaveSettingsToStream(source, buffer, true);
        buffer.seek(0);
        LoadSettingsFromStream(target, buffer);
    }
    state.counters["bytes"] = double(buffer.pos());
}
BENCHMARK(BM_MemoryVariant)->Unit(benchmark::kMicrosecond);

struct Arrays {
    std::vector<int> colours = std::vector<int>(256);
    std::vector<int> axes = std::vector<int>(256);
    std::vector<bool> shown = std::vector<bool>(256);
    Arrays()
    {
        for (int i = 0; i < 256; ++i) {
            colours[size_t(i)] = i * 65793;
            axes[size_t(i)] = i % 2;
            shown[size_t(i)] = i % 3 != 0;
        }
    }
};

// Arg 0: a temporary folder on disk; arg 1: one in /dev/shm, a memory file system, where the sync
// before the rename costs nothing (the cost of the code alone).
QTemporaryDir folderFor(const benchmark::State &state)
{
    return state.range(0) == 0 ? QTemporaryDir() : QTemporaryDir(QStringLiteral("/dev/shm/kx234-XXXXXX"));
}

void BM_SettingsFile(benchmark::State &state)
{
    TxyGraph source, target;
    lookOfAGraphWindow(source);
    const QTemporaryDir dir = folderFor(state);
    const QString name = dir.filePath(QStringLiteral("graph.gtp"));
    const Arrays in;
    Arrays out;
    for (auto _ : state) {
        SaveSettingsToFile(source, name, in.colours, in.axes, in.shown);
        LoadSettingsFromFile(target, name, out.colours, out.axes, out.shown);
    }
}
BENCHMARK(BM_SettingsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SettingsFileRead(benchmark::State &state)
{
    TxyGraph source, target;
    lookOfAGraphWindow(source);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("graph.gtp"));
    const Arrays in;
    Arrays out;
    SaveSettingsToFile(source, name, in.colours, in.axes, in.shown);
    for (auto _ : state)
        LoadSettingsFromFile(target, name, out.colours, out.axes, out.shown);
}
BENCHMARK(BM_SettingsFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
