// A graph printout through the print engine: 250,000 points over ten page windows recorded at
// 600 dpi and written to PDF. Each page draws only the points of its own window; the counters
// compare a page's recorded size with that of one page over the whole range.
#include "bench/BenchSandbox.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "print/GraphPrintPage.h"
#include "print/PreviewPrinter.h"

#include <QApplication>
#include <QFileInfo>
#include <QPicture>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int Points = 250000;
constexpr int Pages = 10;

std::unique_ptr<TxyGraph> makeGraph()
{
    auto graph = std::make_unique<TxyGraph>();
    graph->resize(1000, 500);
    TSeries *s = graph->GetSeries(1);
    s->SetShowPoints(false);
    for (int i = 0; i < Points; ++i)
        s->AddPoint(i, 50 + 40 * std::sin(i * 0.001) + (i % 17));
    graph->YAxis()->SetAutoSizing(true);
    graph->XAxis()->SetStepSize(2500);
    graph->Dimensions()->SetPrintScalePct(100);
    graph->Dimensions()->SetPrintYOffsetPct(0);
    graph->SetPlotting(true);
    return graph;
}

std::unique_ptr<TPreviewPrinter> makeEngine()
{
    auto engine = std::make_unique<TPreviewPrinter>();
    engine->UsePrinter = false;
    engine->FallbackDpi = 600;
    engine->Orientation = poLandscape;
    engine->SetUnits(unMillimeters);
    engine->TextOptions.MarginLeft = engine->TextOptions.MarginRight = 10;
    engine->TextOptions.MarginTop = engine->TextOptions.MarginBottom = 10;
    return engine;
}

void printPages(TxyGraph &graph, TPreviewPrinter &engine, int pages, double span)
{
    engine.BeginDoc();
    TGraphPrintPage page(engine);
    double shared = 0;
    for (int k = 0; k < pages; ++k) {
        if (k > 0)
            engine.NewPage();
        graph.XAxis()->SetMin(k * span);
        graph.XAxis()->SetMax((k + 1) * span - 1);
        graph.Print(page, true, true, shared);
    }
    engine.EndDoc();
}

void BM_GraphPrintToPdf(benchmark::State &state)
{
    const auto graph = makeGraph();
    const auto engine = makeEngine();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    for (auto _ : state) {
        printPages(*graph, *engine, Pages, double(Points) / Pages);
        engine->PrintToPdf(pdf, 0, engine->GetPageCount() - 1);
    }
    double pageBytes = 0;
    for (int i = 0; i < engine->GetPageCount(); ++i)
        pageBytes += engine->GetPage(i)->size();
    state.counters["pages"] = engine->GetPageCount();
    state.counters["pdf_kB"] = QFileInfo(pdf).size() / 1024.0;
    state.counters["page_kB"] = pageBytes / engine->GetPageCount() / 1024.0;
    // One page over all the points, for comparison.
    printPages(*graph, *engine, 1, Points);
    state.counters["whole_range_page_kB"] = engine->GetPage(0)->size() / 1024.0;
}
BENCHMARK(BM_GraphPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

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
