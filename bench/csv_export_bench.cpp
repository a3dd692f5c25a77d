// CSV export figures beside the dBase export of the same rows: a full 512 kB unit memory opened
// (1 and 16 analog channels; with one channel 246,000 rows), every channel chosen, written by the
// table-based exports of the export command.
#include "bench/FullMemoryFile.h"
#include "datafile/DataFileLoader.h"
#include "print/CsvWriter.h"
#include "print/ExportCsv.h"
#include "print/ExportDbf.h"

#include "core/Routines.h" // before the table headers, which use TDateTime
#include "data/DataUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// A full memory of the given number of analog channels loaded into the tables, every channel chosen.
struct OpenedMemory {
    QTemporaryDir dir;
    std::unique_ptr<TDataUnit> dm;
    explicit OpenedMemory(int channels)
    {
        const QString path = dir.filePath("full.kxr");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(BenchFiles::fullMemoryFile(channels));
        f.close();
        dm = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        dm->RefreshWorkTables();
        LoadMeasuredDataFile(*dm, path, false);
        Table &k = *dm->tKanalyS;
        for (k.first(); !k.eof(); k.next()) {
            k.edit();
            k.fieldByName(QStringLiteral("TISK")).setBoolean(true);
            k.post();
        }
    }
};

OpenedMemory &opened(int channels)
{
    static std::map<int, std::unique_ptr<OpenedMemory>> loaded;
    auto &m = loaded[channels];
    if (!m)
        m = std::make_unique<OpenedMemory>(channels);
    return *m;
}

void BM_CsvExportFullMemory(benchmark::State &state)
{
    OpenedMemory &m = opened(int(state.range(0)));
    const QString file = m.dir.filePath("t.csv");
    const CsvFormat format = CsvFormatOf(QLocale(QLocale::Czech, QLocale::Czechia));
    for (auto _ : state)
        WriteDataCsv(*m.dm, file, format);
    state.counters["rows"] = double(m.dm->tData->recordCount());
    state.counters["bytes"] = double(QFileInfo(file).size());
}

void BM_DbfExportFullMemory(benchmark::State &state)
{
    OpenedMemory &m = opened(int(state.range(0)));
    const QString file = m.dir.filePath("t.dbf");
    for (auto _ : state)
        WriteDataDbf(*m.dm, file);
    state.counters["rows"] = double(m.dm->tData->recordCount());
    state.counters["bytes"] = double(QFileInfo(file).size());
}

} // namespace

BENCHMARK(BM_CsvExportFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DbfExportFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
