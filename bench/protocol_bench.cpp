// The measurement protocol of 250,000 records x 16 analog channels (an outage every 5,000 records,
// every seventh record missing) recorded at 600 dpi on US Letter, with the alarm colouring on and
// off: rows per second, the pages, the bytes a recorded page holds and the peak memory added; then
// the same document written to a PDF file: pages per second. KX_ROWS sets another record count;
// KX_COUNTERS=1 makes every channel a counter of ten-digit values (columns measured beforehand).
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "print/MeasurementProtocol.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"

#include <QApplication>
#include <QFileInfo>
#include <QPicture>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

const int Rows = qEnvironmentVariableIntValue("KX_ROWS") ? qEnvironmentVariableIntValue("KX_ROWS") : 250000;
const bool Counters = qEnvironmentVariableIntValue("KX_COUNTERS") != 0;
bool colouring = true;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Fixture {
    BenchDataUnit data;
    TDataUnit *du = &data.dm();
    Fixture()
    {
        AnalogRecords r;
        r.rows = Rows;
        r.counters = Counters;
        r.alarms = true;
        r.chosen = true;
        data.putAnalogRecords(r);
        ConfirmedTablePrint() = TTablePrintSettings{QStringLiteral("Courier New"), 8, false};
        ProtocolInputs().AlarmColoring = [] { return colouring; };
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

std::unique_ptr<TPreviewPrinter> makeEngine()
{
    auto engine = std::make_unique<TPreviewPrinter>();
    engine->UsePrinter = false;
    engine->FallbackDpi = 600;
    engine->FallbackPaper = QPageSize::Letter;
    engine->TextOptions.MarginLeft = engine->TextOptions.MarginRight = 10;
    engine->TextOptions.MarginTop = engine->TextOptions.MarginBottom = 10;
    return engine;
}

// Argument: alarm colouring on (1; about a third of the values above their limit) or off (0).
void BM_ProtocolRecord(benchmark::State &state)
{
    Fixture &f = fixture();
    (void)f;
    colouring = state.range(0) != 0;
    auto engine = makeEngine();
    const double peakBefore = peakRssMb();
    for (auto _ : state) {
        engine->ClearPages();
        PrintMeasurementProtocol(*engine, false, false);
    }
    qint64 bytes = 0;
    for (int i = 0; i < engine->GetPageCount(); ++i)
        bytes += engine->GetPage(i)->size();
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
    state.counters["pages"] = engine->GetPageCount();
    state.counters["bytes/page"] = engine->GetPageCount() ? double(bytes) / engine->GetPageCount() : 0.0;
    state.counters["peak_rss_added_MB"] = peakRssMb() - peakBefore;
}
BENCHMARK(BM_ProtocolRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProtocolPdf(benchmark::State &state)
{
    fixture();
    colouring = true;
    auto engine = makeEngine();
    PrintMeasurementProtocol(*engine, false, false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("protocol.pdf"));
    const int pages = engine->GetPageCount();
    for (auto _ : state)
        engine->PrintToPdf(file, 0, pages - 1);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
    state.counters["kB/page"] = double(QFileInfo(file).size()) / 1024 / pages;
}
BENCHMARK(BM_ProtocolPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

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
