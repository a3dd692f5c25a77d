// The graph settings stream: the memory variant of a graph with every property set written and read
// back into a second graph (limit 0.2 ms), and the settings file with three arrays of 256 values
// written through its temporary file and read back (limit 5 ms).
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

void BM_SettingsFile(benchmark::State &state)
{
    TxyGraph source, target;
    lookOfAGraphWindow(source);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("graph.gtp"));
    std::vector<int> colours(256), axes(256);
    std::vector<bool> shown(256);
    for (int i = 0; i < 256; ++i) {
        colours[size_t(i)] = i * 65793;
        axes[size_t(i)] = i % 2;
        shown[size_t(i)] = i % 3 != 0;
    }
    std::vector<int> c2(256), a2(256);
    std::vector<bool> s2(256);
    for (auto _ : state) {
        SaveSettingsToFile(source, name, colours, axes, shown);
        LoadSettingsFromFile(target, name, c2, a2, s2);
    }
}
BENCHMARK(BM_SettingsFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
