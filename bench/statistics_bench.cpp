// Statistics of 250,000 analog records x 16 channels over the whole interval, against reading the
// same rows through the table layer (date and every channel value of each row, first to last).
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"
#include "tables/DataView.h"
#include "tables/Statistics.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 250000;
constexpr int Channels = 16;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDataUnit> du;

    Fixture()
    {
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        du->RefreshWorkTables();
        DataUnit = du.get();
        Table &k = *du->tKanalyS;
        k.first();
        QVector<int> numbers;
        for (int n = 1; n <= Channels; ++n, k.next()) {
            numbers << n;
            k.edit();
            k.fieldByName(QStringLiteral("MERI SE")).setBoolean(true);
            k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(1);
            k.fieldByName(QStringLiteral("POPIS KANALU")).setString(QStringLiteral("Kanal %1").arg(n));
            k.fieldByName(QStringLiteral("JEDNOTKA")).setString(QStringLiteral("°C"));
            k.fieldByName(QStringLiteral("POCET DES. MIST")).setInteger(1);
            k.post();
        }
        du->OpenedFile.readTables(du->KXNexusDatabase);
        du->OpenedFile.setUnitHasAlarms(true);
        TableDef def;
        BuildDataDictionary(def, numbers);
        Table &t = *du->tData;
        t.createTable(def);
        t.open();
        {
            TableAppender rows(t);
            const TDateTime start = EncodeDateTime(2023, 3, 15);
            for (int i = 0; i < Rows; ++i) {
                const TDateTime when = start + i / 1440.0;
                rows.setDateTime(1, when);
                rows.setDateTime(2, when);
                rows.setBoolean(3, i % 5000 == 0);
                for (int c = 0; c < Channels; ++c)
                    rows.setFloat(4 + c, i % 7 == 0 ? -99999999.0 : (i % 1000) * 0.1 + c);
                rows.post();
            }
        }
        t.first();
    }
    ~Fixture() { DataUnit = nullptr; }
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
