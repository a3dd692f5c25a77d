// The point list: appending 250,000 points in X order (a stored-data graph loads its series this
// way), finding the first point in view, and reading a section of settings items back.
#include "graph/DataSeries.h"
#include "graph/XyReader.h"
#include "graph/XyWriter.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int Points = 250000;

void BM_DataSeriesAppend250k(benchmark::State &state)
{
    for (auto _ : state) {
        TDataSeries s;
        for (int i = 0; i < Points; ++i)
            s.AddPoint(45000.0 + i / 8640.0, std::sin(i * 0.001) * 100.0);   // 10 s apart, in days
        benchmark::DoNotOptimize(s.Count());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_DataSeriesAppend250k)->Unit(benchmark::kMillisecond);

void BM_DataSeriesFirstInView(benchmark::State &state)
{
    TDataSeries s;
    for (int i = 0; i < Points; ++i)
        s.AddPoint(i, i);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.FirstIndexAtOrAfter(x));
        x = (x + 7919) % Points;
    }
}
BENCHMARK(BM_DataSeriesFirstInView);

void BM_ItemSectionRoundTrip(benchmark::State &state)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    {
        TxyWriter w(&buf);
        w.WriteSectionStart(QStringLiteral("Axis"));
        for (int i = 1; i < 99; ++i)
            w.WriteFloatItem(i, i * 0.25);
        w.WriteSectionEnd();
    }
    for (auto _ : state) {
        buf.seek(0);
        TxyReader r(&buf);
        double sum = 0;
        for (int n = r.ReadHeader(); n != 0; n = r.ReadHeader())
            n == 99 ? r.SkipItem() : void(sum += r.ReadFloatItem());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ItemSectionRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
