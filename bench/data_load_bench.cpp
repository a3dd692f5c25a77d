// Loading a full unit memory (512 kB of analog pages) into the tables: once with one analog channel
// (about 250,000 records), once with 16 channels. Also the decoding alone, and the same rows through
// a bare prepared SQLite insert (compare with BM_BareSqliteInsert of table_insert_bench too).
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "datafile/MeasuredDataFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

using BenchFiles::fullMemoryFile;

void BM_DecodeFullMemory(benchmark::State &state)
{
    const QByteArray bytes = fullMemoryFile(int(state.range(0)));
    size_t records = 0;
    for (auto _ : state) {
        const KxrFile f = DecodeMeasuredDataFile(bytes);
        records = f.records.size();
        benchmark::DoNotOptimize(f.values.data());
    }
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * int64_t(records));
}

// Peak resident memory of the process so far, in MB.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_LoadFullMemory(benchmark::State &state)
{
    BenchDataUnit data;
    TDataUnit *dm = &data.dm();
    const QString path = BenchFiles::writeFile(data.path(), QStringLiteral("full.kxr"), fullMemoryFile(int(state.range(0))));
    const double peakBefore = peakRssMb();
    int rows = 0;
    for (auto _ : state) {
        if (!LoadMeasuredDataFile(*dm, path, false))
            state.SkipWithError("load failed");
        state.PauseTiming();
        rows = dm->tData->recordCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_added_MB"] = peakRssMb() - peakBefore;
    state.SetItemsProcessed(state.iterations() * rows);
}

// The floor: the same rows through one prepared SQLite insert into the same DATA layout (unique
// date-time index included), in one transaction, values taken from the decoded file.
void BM_BareInsertSameRows(benchmark::State &state)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    const KxrFile file = DecodeMeasuredDataFile(fullMemoryFile(int(state.range(0))));
    TableDef def;
    BuildDataDictionary(def, file.analogChannels);
    QStringList cols, marks;
    for (int i = 1; i < def.fields.size(); ++i) {
        cols << QLatin1Char('"') + def.fields[i].name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"DATA\" (%1) VALUES (%2)")
                               .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    const int columns = int(file.analogChannels.size());
    for (auto _ : state) {
        state.PauseTiming();
        db.createTable(QStringLiteral("DATA"), def);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare failed");
            break;
        }
        state.ResumeTiming();
        sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t r = 0; r < file.records.size(); ++r) {
            const qint64 ms = file.records[r].time * 1000;
            sqlite3_bind_int64(st, 1, ms);
            sqlite3_bind_int64(st, 2, ms);
            sqlite3_bind_int(st, 3, file.records[r].afterOutage() ? 1 : 0);
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_double(st, 4 + c, file.value(r, c));
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_finalize(st);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(file.records.size());
    state.SetItemsProcessed(state.iterations() * int64_t(file.records.size()));
}

} // namespace

BENCHMARK(BM_DecodeFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareInsertSameRows)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
