// Dragging the X scroll bar of the graph window: a full unit memory with one analog channel
// (about 250,000 records a minute apart) loaded into the window, zoomed to one hour; each step moves
// the bar and redraws both graphs (the on/off graph follows the analog graph's X range). Also the
// window's loading of the same file, beside the data-file loader's time.
#include "datafile/DataFileLoader.h"
#include "datafile/MeasuredDataFile.h"

#include "core/Routines.h"
#include "data/DataUnit.h"
#include "graph/XyGraph.h"
#include "views/Graf.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int MemoryPages = 512 * 1024 / KxrPageSize;

// A full memory: analog pages of `channels` channels; with `binary`, one on/off channel as well
// and the last 148 pages of the memory hold its events (two switchings an hour).
QByteArray fullMemoryFile(int channels, bool binary = false)
{
    KxrHeader h;
    h.serialNumber = 12345678;
    h.unitType = 4;
    h.period[1] = 0x01;   // one minute
    h.unitName = "BENCH";
    h.firmware = 50;
    for (int c = 0; c < channels; ++c) {
        h.channels[size_t(c)].adcType = 1;
        h.channels[size_t(c)].exponent = 1;
        h.channels[size_t(c)].decimals = 1;
    }
    const int eventPages = binary ? 148 : 0;
    if (binary) {
        h.channels[size_t(channels)].adcType = 5;
        h.channels[size_t(channels)].onText = "Zap";
        h.channels[size_t(channels)].offText = "Vyp";
    }
    QByteArray file = EncodeKxrHeader(h);
    const int recordSize = 2 * channels;
    const int perPage = (255 - KxrAnalogPageHeaderSize) / recordSize;
    KxrTime t = DateTimeToKxrTime(EncodeDateTime(2023, 3, 15));
    int sample = 0;
    const KxrTime start = t;
    for (int p = 0; p < MemoryPages - eventPages; ++p) {
        QByteArray records;
        for (int r = 0; r < perPage; ++r)
            for (int c = 0; c < channels; ++c)
                AppendKxrSample16(records, int16_t(sample++ % 20000 - 10000));
        file += EncodeKxrAnalogPage(KxrStamp::fromTime(t), records);
        t += 60 * perPage;
    }
    KxrTime e = start;
    for (int p = 0; p < eventPages; ++p) {
        std::vector<KxrEventData> events;
        for (int i = 0; i < 28; ++i, e += 1800) {
            KxrEventData d;
            d.mask = uint16_t((p * 28 + i) % 2 ? 0xFFFF : 0xFFFE);
            d.time = KxrStamp::fromTime(e);
            events.push_back(d);
        }
        file += EncodeKxrEventPage(events);
    }
    return file;
}

struct LoadedFile {
    QTemporaryDir dir;
    std::unique_ptr<TDataUnit> dm;
    explicit LoadedFile(int channels, bool binary = false)
    {
        const QString path = dir.path() + QStringLiteral("/full.kxr");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fullMemoryFile(channels, binary));
        f.close();
        dm = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        dm->RefreshWorkTables();
        LoadMeasuredDataFile(*dm, path, false);
        DataUnit = dm.get();
    }
    ~LoadedFile() { DataUnit = nullptr; }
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
    const QString path = file.dir.path() + QStringLiteral("/full.kxr");
    for (auto _ : state)
        LoadMeasuredDataFile(*file.dm, path, false);
}
BENCHMARK(BM_FileLoaderSameFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
