// The live display against the fake unit over TCP on the real tick.
//   BM_WireReads        the two reads of a timed reading alone (status and values): the wire and
//                       the protocol, the baseline of the next;
//   BM_SamplingStep     one timed reading of the display (reads, labels, lamps, the points added
//                       and drawn); program_ms = its time less BM_WireReads' mean;
//   BM_IncrementalDraw  the 16 new points drawn over the picture, after 9 hours of history;
//   BM_SpanChangeRedraw a span button after 9 hours (16 series of about 13,000 points): the full
//                       redraw, at the start span (5 and 10 minutes) and wide enough to show the
//                       whole history.
// The wall clock is a fake one that moves 2 s a reading (the display samples on the unit's second);
// the tick is real.
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "bench/ConnectedRun.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Routines.h"
#include "commwin/Komunikace.h"
#include "comm/PortMap.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "views/DisplejGraph.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

class BenchClock : public Clock {
public:
    BenchClock() { real.start(); }
    uint32_t tickMs() const override { return uint32_t(real.elapsed()) + 1000; }
    TDateTime now() const override { return wall; }
    TDateTime wall = EncodeDateTime(2024, 1, 15, 10, 0, 0, 100);
    QElapsedTimer real;
};

BenchClock *benchClock = nullptr;
TfKomunikace *k = nullptr;
TfDisplejGraph *display = nullptr;
double wireMeanMs = 0;

constexpr double TwoSeconds = 2.0 / 86400.0;

// Makes the next tick due: two seconds on, early in the second.
void nextReading()
{
    benchClock->wall += TwoSeconds;
    display->LastSampleTick = benchClock->tickMs() - 2000;
}

// 9 hours of readings every 2 s, trimmed as the display trims (the last 0.3 day).
void fillNineHours()
{
    const double now = benchClock->wall;
    TxyGraph *g = display->xyGraph1;
    g->SetPlottingQuiet(false);
    for (int n = 1; n <= 16; ++n) {
        TSeries *s = g->GetSeries(n);
        s->Clear();
        if (n > 4)
            continue;
        for (double t = now - 0.3; t < now; t += TwoSeconds)
            s->AddPoint(t, 20 + n * 10 + 5 * std::sin(t * 500));
    }
    // Series 5 to 16 as if every channel were a value channel: the same load on 16 series.
    for (int n = 5; n <= 16; ++n) {
        TSeries *s = g->GetSeries(n);
        s->SetActive(true);
        for (double t = now - 0.3; t < now; t += TwoSeconds)
            s->AddPoint(t, n * 10 + 5 * std::cos(t * 300));
    }
    g->SetPlotting(true);
}

void BM_WireReads(benchmark::State &state)
{
    UnitSession &s = k->session();
    uint8_t status[16];
    std::array<double, 16> values{};
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        s.ReadChannelStatus(status);
        s.ReadChannelValues(values);
        total += double(t.nsecsElapsed()) / 1e6;
    }
    wireMeanMs = total / double(state.iterations());
    state.counters["wire_ms"] = wireMeanMs;
}
BENCHMARK(BM_WireReads)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SamplingStep(benchmark::State &state)
{
    fillNineHours();
    double total = 0;
    int full = 0;
    for (auto _ : state) {
        nextReading();
        QElapsedTimer t;
        t.start();
        display->Timer1Timer();
        total += double(t.nsecsElapsed()) / 1e6;
        full += display->LastReadingRedrewAll ? 1 : 0;
        if (display->Failure())
            state.SkipWithError("reading failed");
    }
    const double mean = total / double(state.iterations());
    state.counters["step_ms"] = mean;
    state.counters["program_ms"] = mean - wireMeanMs;
    state.counters["full_redraws"] = full;
}
BENCHMARK(BM_SamplingStep)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_IncrementalDraw(benchmark::State &state)
{
    fillNineHours();
    TxyGraph *g = display->xyGraph1;
    for (auto _ : state) {
        state.PauseTiming();
        benchClock->wall += TwoSeconds;
        if (benchClock->wall >= g->XAxis()->Max()) {   // keep inside the window, as between scrolls
            display->SpeedButton1Click();
            display->SpeedButton2Click();
        }
        g->SetPlottingQuiet(false);
        for (int n = 1; n <= 16; ++n)
            g->GetSeries(n)->AddPoint(benchClock->wall, n * 10);
        g->SetPlottingQuiet(true);
        state.ResumeTiming();
        g->DrawSeriesOnly();
    }
    state.counters["points"] = g->GetSeries(1)->Count();
}
BENCHMARK(BM_IncrementalDraw)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_SpanChangeRedraw(benchmark::State &state)
{
    fillNineHours();
    const bool wide = state.range(0) != 0;
    while (display->Span > LiveSchedule::StartSpan)
        display->SpeedButton1Click();
    if (wide)
        for (int i = 0; i < 6; ++i)   // 5 min x 64 = 5.3 h, and 10.7 h: the whole history
            display->SpeedButton2Click();
    bool widen = true;
    const quint64 before = display->xyGraph1->DrawingCount();
    for (auto _ : state) {
        if (widen)
            display->SpeedButton2Click();
        else
            display->SpeedButton1Click();
        widen = !widen;
    }
    state.counters["drawings"] = double(display->xyGraph1->DrawingCount() - before) / double(state.iterations());
    state.counters["points"] = display->xyGraph1->GetSeries(1)->Count() * 16;
}
BENCHMARK(BM_SpanChangeRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings, part files and data in a folder of their own
    QApplication app(argc, argv);
    for (int n = 1; n <= MaxComPort; ++n)
        SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));

    BenchClock clock;
    benchClock = &clock;
    SetCurrentClock(&clock);
    const BenchDataUnit dataUnit;   // the program's data module while the benchmarks run

    LoopbackUnit loopback;
    loopback.unit.loadSample(QDateTime::currentDateTime());
    if (!loopback.listen())
        return 2;
    int result = 0;
    {
        TfKomunikace komunikace(loopback.arguments());
        k = &komunikace;
        try {
            komunikace.session().ReadRecordParams();
            komunikace.session().ReadChannelConfig(false);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "no connection to the fake unit: %s\n", e.what());
            result = 2;
        }
        if (result == 0) {
            TfDisplejGraph d(komunikace.session());
            display = &d;
            d.show();
            d.Timer1->stop();
            d.Timer1->setInterval(1000000);
            QApplication::processEvents();
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            display = nullptr;
        }
        k = nullptr;
    }
    SetCurrentClock(nullptr);
    return result;
}
