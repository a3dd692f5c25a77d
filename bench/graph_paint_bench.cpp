// A full drawing of a 1000 x 600 graph whose frame does the work: a time X axis with dates, grids,
// both alarm zones hatched, a title, a 16-entry legend and 16 series of a few points each. Beside it
// the same graph with a bare frame (no legend, grid, alarms, axes or title) as the baseline, and an
// on/off graph with its bands and a 16-entry state legend.
#include "bench/BenchSandbox.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int SeriesCount = 16;
constexpr double Day0 = 46000.0;  // a day in 2025 as a day count

std::unique_ptr<TxyGraph> makeGraph(bool frame, bool binary)
{
    auto g = std::make_unique<TxyGraph>();
    g->resize(1000, 600);
    g->XAxis()->SetShowAsTime(true);
    g->XAxis()->SetMin(Day0);
    g->XAxis()->SetMax(Day0 + 1);
    g->YAxis()->SetMin(binary ? 0.5 : 0);
    g->YAxis()->SetMax(binary ? SeriesCount + 0.5 : 100);
    g->YAxis()->SetTitle(QStringLiteral("Teplota [°C]"));
    g->XAxis()->SetTitle(QStringLiteral("Čas"));
    g->Appearance()->SetGraphTitle(QStringLiteral("Ústředna 1234 – měřené hodnoty"));
    g->BinaryLegend = binary;
    g->ShowAlarms = frame && !binary;
    g->AlarmLimit1 = 70;
    g->Alarm1Above = true;
    g->AlarmLimit2 = 20;
    g->Alarm2Above = false;
    for (int n = 1; n <= SeriesCount; ++n) {
        TSeries *s = g->GetSeries(n);
        s->SetUpdateLock(true);
        for (int i = 0; i <= 8; ++i)
            s->AddPoint(Day0 + i / 8.0, binary ? n + (i % 2) * 0.5 : 5.0 * n + 3.0 * (i % 3));
        s->SetShowInLegend(4);
        s->SetUpdateLock(false);
        g->Legend()->AddItem({QStringLiteral("Kanál %1").arg(n),
                              binary ? QStringLiteral("sepnuto||rozepnuto") : QStringLiteral("teplota v hale"), 0, s});
    }
    g->Legend()->setVisible(frame);
    if (!frame) {
        g->XAxis()->SetGridlines(false);
        g->YAxis()->SetGridlines(false);
        g->XAxis()->SetShowAxis(false);
        g->YAxis()->SetShowAxis(false);
        g->Appearance()->SetShowGraphLabels(false);
        g->Appearance()->SetCrossAtZero(false);
    }
    g->SetPlotting(true);
    return g;
}

void draw(benchmark::State &state, bool frame, bool binary)
{
    auto g = makeGraph(frame, binary);
    for (auto _ : state)
        g->Repaint();
}

void BM_FullDrawing_GridAlarmsLegend16(benchmark::State &state) { draw(state, true, false); }
void BM_FullDrawing_OnOffBandsLegend16(benchmark::State &state) { draw(state, true, true); }
void BM_FullDrawing_BareFrame_Baseline(benchmark::State &state) { draw(state, false, false); }
BENCHMARK(BM_FullDrawing_GridAlarmsLegend16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDrawing_OnOffBandsLegend16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDrawing_BareFrame_Baseline)->Unit(benchmark::kMillisecond);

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
