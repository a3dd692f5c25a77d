// Dragging the X scroll bar of the graph window: a full unit memory with one analog channel
// (about 250,000 records a minute apart) loaded into the window, zoomed to one hour; each step moves
// the bar and redraws both graphs (the on/off graph follows the analog graph's X range). Also the
// window's loading of the same file, beside the data-file loader's time.
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "graph/XyGraph.h"
#include "views/Graf.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A full memory of `channels` analog channels, loaded; with `binary`, one on/off channel as well
// and the last 148 pages of the memory hold its events (two switchings an hour).
struct LoadedFile {
    BenchDataUnit data;
    TDataUnit *dm = &data.dm();
    explicit LoadedFile(int channels, bool binary = false)
    {
        BenchFiles::FileLayout l;
        l.channels = channels;
        l.eventPages = binary ? 148 : 0;
        l.analogPages = BenchFiles::MemoryPages - l.eventPages;
        data.load(BenchFiles::memoryFile(l));
    }
};

// Argument 1: with an on/off channel, so that the lower graph shows its data too.
void BM_DragXScrollBarZoomedToOneHour(benchmark::State &state)
{
    LoadedFile file(1, state.range(0) != 0);
    auto w = std::make_unique<TfGraf>(*file.dm);
    w->resize(1000, 700);
    w->LoadGraphData();
    w->show();
    w->ArrangePanels();
    w->xyGraph1->SetPlottingQuiet(true);
    w->xyGraph1->Repaint();
    w->xyGraph1->SetZoomed(true);
    w->xyGraph1->ZoomX(w->DataXMin, w->DataXMin + 1.0 / 24);
    QScrollBar *bar = w->Scrollbar321;
    const int last = bar->maximum();
    const quint64 drawings1 = w->xyGraph1->DrawingCount();
    const quint64 drawings2 = w->xyGraph2->DrawingCount();
    int p = 0;
    for (auto _ : state) {
        p = (p + 37) % (last + 1);
        bar->setSliderPosition(p);   // as a drag: the bar reports the move to the window
    }
    state.counters["rows"] = double(file.dm->tData->recordCount());
    state.counters["onoff_rows"] = file.dm->tDataBin->isOpen() ? double(file.dm->tDataBin->recordCount()) : 0.0;
    state.counters["lower_graph_shown"] = w->Panel2->isVisible() ? 1 : 0;
    state.counters["page"] = bar->pageStep();
    state.counters["graph1_drawings_per_step"] =
        double(w->xyGraph1->DrawingCount() - drawings1) / double(state.iterations());
    state.counters["graph2_drawings_per_step"] =
        double(w->xyGraph2->DrawingCount() - drawings2) / double(state.iterations());
    w.reset();
}
BENCHMARK(BM_DragXScrollBarZoomedToOneHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The graph command's loading on that file, and the data-file loader on the same file.
void BM_GraphWindowLoad(benchmark::State &state)
{
    LoadedFile file(int(state.range(0)));
    for (auto _ : state) {
        auto w = std::make_unique<TfGraf>(*file.dm);
        w->resize(1000, 700);
        w->LoadGraphData();
        w->ArrangePanels();
        w->xyGraph1->SetPlottingQuiet(true);
        w->xyGraph1->Repaint();
    }
}
BENCHMARK(BM_GraphWindowLoad)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_FileLoaderSameFile(benchmark::State &state)
{
    LoadedFile file(int(state.range(0)));
    const QString path = file.data.filePath(QStringLiteral("full.kxr"));
    for (auto _ : state)
        LoadMeasuredDataFile(*file.dm, path, false);
}
BENCHMARK(BM_FileLoaderSameFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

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
