// Loading and saving a constants file of 1,000 records.
#include "unitconfig/KonstList.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The code is cast to uint8_t, so it wraps after 255: i = 300 gives 44. Each code therefore occurs
// about four times, and the type names repeat every 100 records.
KonstList thousandRecords()
{
    KonstList list;
    for (int i = 0; i < 1000; ++i) {
        KonstRecord r;
        r.SetKodVstupu(uint8_t(i));
        r.SetTyp(QStringLiteral("T%1").arg(i % 100));
        r.SetPopisHi(1, QStringLiteral("Vstup %d"));
        r.SetPopisHi(2, QStringLiteral("Input %d"));
        r.SetZaruka(1, QStringLiteral("0 ... 20 mA"));
        r.SetFixHi(20.0f);
        list.AddKonst(r, false, 0);
    }
    return list;
}

void BM_KonstLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    // The name that SaveKonstFile returns is the one loaded, and the file is written once, before
    // the timing starts.
    const QString name = thousandRecords().SaveKonstFile(dir.path() + QStringLiteral("/k.kdt"));
    KonstList list;
    for (auto _ : state) {
        // The same list is loaded again on each iteration; passing its count to DoNotOptimize
        // keeps the load's result in use.
        list.LoadKonstFile(name, false);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_KonstLoad)->Unit(benchmark::kMillisecond);

void BM_KonstSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const KonstList list = thousandRecords();
    const QString name = dir.path() + QStringLiteral("/k.kdt");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.SaveKonstFile(name));
}
BENCHMARK(BM_KonstSave)->Unit(benchmark::kMillisecond);

void BM_KonstSortAndList(benchmark::State &state)
{
    KonstList list = thousandRecords();
    for (auto _ : state) {
        list.SortKonst(1);
        benchmark::DoNotOptimize(list.KonstListing(3, QStringLiteral(" - ")));
        // Sorting back by key 0 means each iteration starts from the same order.
        list.SortKonst(0);
    }
}
BENCHMARK(BM_KonstSortAndList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
