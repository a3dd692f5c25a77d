// The graph of a full unit memory (512 kB of analog pages): one analog channel (about 250,000
// records) and 16 channels, loaded into the graph window's two graphs, beside the loader's time for
// the same file (compare with BM_LoadFullMemory of data_load_bench).
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "views/GraphLoad.h"

#include "datafile/MeasuredDataFile.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using BenchFiles::fullMemoryFile;

// The file written once, loaded again by each load().
struct LoadedFile {
    BenchDataUnit data;
    TDataUnit *dm = &data.dm();
    QString path;

    explicit LoadedFile(int channels)
        : path(BenchFiles::writeFile(data.path(), QStringLiteral("full.kxr"), fullMemoryFile(channels)))
    {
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
        c.Data = file.dm;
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
    state.counters["rows"] = file.dm->tData->recordCount();
    state.counters["points"] = points;
}

} // namespace

BENCHMARK(BM_LoaderFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphLoadFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
