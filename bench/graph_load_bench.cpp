// The graph of a full unit memory (512 kB of analog pages): one analog channel (about 250,000
// records) and 16 channels, loaded into the graph window's two graphs, beside the loader's time for
// the same file (compare with BM_LoadFullMemory of data_load_bench).
#include "bench/FullMemoryFile.h"
#include "views/GraphLoad.h"

#include "core/Routines.h" // before the table headers, which use TDateTime
#include "datafile/DataFileLoader.h"
#include "datafile/MeasuredDataFile.h"
#include "data/DataUnit.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using BenchFiles::fullMemoryFile;

struct LoadedFile {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDataUnit> dm;

    explicit LoadedFile(int channels)
    {
        path = dir.path() + QStringLiteral("/full.kxr");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fullMemoryFile(channels));
        f.close();
        dm = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        dm->RefreshWorkTables();
    }
    bool load() { return LoadMeasuredDataFile(*dm, path, false); }
};

// The loader alone on this machine, for the comparison.
void BM_LoaderFullMemory(benchmark::State &state)
{
    LoadedFile file(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        if (!file.load())
            state.SkipWithError("load failed");
        state.PauseTiming();
        rows = file.dm->tData->recordCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_GraphLoadFullMemory(benchmark::State &state)
{
    LoadedFile file(int(state.range(0)));
    if (!file.load()) {
        state.SkipWithError("load failed");
        return;
    }
    DataUnit = file.dm.get();
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto graph1 = std::make_unique<TxyGraph>();
        auto graph2 = std::make_unique<TxyGraph>();
        graph1->resize(1000, 500);
        graph2->resize(1000, 200);
        GraphChannelState channels;
        channels.SetDefaultColours();
        channels.ColoursFromDatabase = true;
        GraphLoadContext c;
        c.xyGraph1 = graph1.get();
        c.xyGraph2 = graph2.get();
        c.State = &channels;
        c.Data = file.dm.get();
        state.ResumeTiming();
        LoadGraphData(c);
        state.PauseTiming();
        points = 0;
        for (int i = 0; i < graph1->SeriesCount(); ++i)
            points += graph1->SeriesAt(i)->Count();
        graph1.reset();
        graph2.reset();
        state.ResumeTiming();
    }
    DataUnit = nullptr;
    state.counters["rows"] = file.dm->tData->recordCount();
    state.counters["points"] = points;
}

} // namespace

BENCHMARK(BM_LoaderFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphLoadFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
