// Statistics of 250,000 analog records x 16 channels over the whole interval, against reading the
// same rows through the table layer (date and every channel value of each row, first to last).
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "tables/DataView.h"
#include "tables/Statistics.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 250000;
constexpr int Channels = BenchDataUnit::Channels;

struct Fixture {
    BenchDataUnit data;
    TDataUnit *du = &data.dm();
    Fixture()
    {
        AnalogRecords r;
        r.rows = Rows;
        data.putAnalogRecords(r);
        du->tData->first();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Every row of DATA from the first to the last: its date and its channel values.
void BM_ReadRowsThroughTableLayer(benchmark::State &state)
{
    Table &t = *fixture().du->tData;
    for (auto _ : state) {
        double sum = 0;
        int rows = 0;
        for (t.first(); !t.eof(); t.next()) {
            sum += t.field(1).asDateTime();
            for (int c = 0; c < Channels; ++c) {
                const QVariant v = t.field(4 + c).value();
                sum += v.isNull() ? 0.0 : v.toDouble();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = rows;
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadRowsThroughTableLayer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The analog statistics of the whole interval (the window's recalculation).
void BM_StatisticsAnalog(benchmark::State &state)
{
    Fixture &f = fixture();
    QWidget panel;
    panel.resize(1000, 700);
    f.du->tData->first();
    TfDataTab table(&panel);
    TfStatistics window(&table);
    for (auto _ : state)
        window.ComputeAnalog();
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_StatisticsAnalog)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the window: the data's time span and the first calculation, and putting back the state.
void BM_StatisticsWindowOpenClose(benchmark::State &state)
{
    Fixture &f = fixture();
    QWidget panel;
    panel.resize(1000, 700);
    f.du->tData->first();
    TfDataTab table(&panel);
    for (auto _ : state)
        TfStatistics window(&table);
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_StatisticsWindowOpenClose)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
