// Redrawing a 1000 x 600 graph offscreen with one series of 250,000 points (a noisy wave, in X
// order): the whole series in view, and zoomed so that 1 % of it is in view. Lines only and lines
// with symbols.
#include "bench/BenchSandbox.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int Points = 250000;

std::unique_ptr<TxyGraph> makeGraph(bool symbols)
{
    auto g = std::make_unique<TxyGraph>();
    g->resize(1000, 600);
    TSeries *s = g->GetSeries(1);
    s->SetUpdateLock(true);
    unsigned seed = 12345;
    for (int i = 0; i < Points; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        s->AddPoint(i, 50.0 + 40.0 * std::sin(i / 2000.0) + 5.0 * noise);
    }
    s->SetShowPoints(symbols);
    s->SetUpdateLock(false);
    g->XAxis()->SetMin(0);
    g->XAxis()->SetMax(Points);
    g->YAxis()->SetMin(0);
    g->YAxis()->SetMax(100);
    g->SetPlotting(true);
    return g;
}

void redraw(benchmark::State &state, bool symbols, double fraction)
{
    auto g = makeGraph(symbols);
    const double start = Points * 0.37;
    g->XAxis()->SetMin(fraction < 1.0 ? start : 0.0);
    g->XAxis()->SetMax(fraction < 1.0 ? start + Points * fraction : Points);
    for (auto _ : state)
        g->Repaint();
    state.counters["in_view"] = double(Points) * fraction;
}

void BM_FullRedraw_Lines(benchmark::State &state) { redraw(state, false, 1.0); }
void BM_FullRedraw_LinesSymbols(benchmark::State &state) { redraw(state, true, 1.0); }
void BM_ZoomedRedraw_Lines(benchmark::State &state) { redraw(state, false, 0.01); }
void BM_ZoomedRedraw_LinesSymbols(benchmark::State &state) { redraw(state, true, 0.01); }
BENCHMARK(BM_FullRedraw_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw_LinesSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedRedraw_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedRedraw_LinesSymbols)->Unit(benchmark::kMillisecond);

// The same full redraw with every symbol drawn, also those hidden under later ones, for comparison.
void BM_FullRedraw_LinesSymbols_Plain(benchmark::State &state)
{
    TSeries::PlainDrawing = true;
    redraw(state, true, 1.0);
    TSeries::PlainDrawing = false;
}
BENCHMARK(BM_FullRedraw_LinesSymbols_Plain)->Unit(benchmark::kMillisecond);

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
