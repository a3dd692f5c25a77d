// dBase export figures.
// - Direct export of a full 512 kB unit memory (1 and 16 analog channels; with one channel 246,000
//   records, 6.6 MB), synced before it replaces the target, beside a raw write of as many bytes
//   followed by one sync (target: at most five times that).
// - Export of the opened data: 250,000 rows x 16 channels from DATA, beside reading the same rows
//   and fields through the table layer (target: at most twice that).
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "datafile/MeasuredDataFile.h"
#include "print/DbfExport.h"
#include "print/ExportDbf.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace {

using BenchFiles::analogFile;
using BenchFiles::MemoryPages;
using BenchFiles::writeFile;

void BM_DirectExportFullMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), QStringLiteral("m.kxr"), analogFile(int(state.range(0)), MemoryPages));
    for (auto _ : state)
        ExportDataFileToDbf(path);
    state.counters["bytes"] = double(QFileInfo(dir.filePath("m.dbf")).size());
}

// The decoding alone (part of the export above).
void BM_DecodeFullMemory(benchmark::State &state)
{
    const QByteArray bytes = analogFile(int(state.range(0)), MemoryPages);
    for (auto _ : state) {
        const KxrFile f = DecodeMeasuredDataFile(bytes);
        benchmark::DoNotOptimize(f.values.data());
    }
}

// A raw write of as many bytes as the export above writes, in the same folder, followed by one
// sync: the floor of a durable export.
void BM_RawWriteAndSyncSameBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), QStringLiteral("m.kxr"), analogFile(int(state.range(0)), MemoryPages));
    ExportDataFileToDbf(path);
    const qint64 size = QFileInfo(dir.filePath("m.dbf")).size();
    const QByteArray block(256 * 1024, 'x');
    const QByteArray plain = QFile::encodeName(dir.filePath("plain.bin"));
    for (auto _ : state) {
        const int fd = ::open(plain.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (qint64 left = size; left > 0; left -= block.size())
            benchmark::DoNotOptimize(::write(fd, block.constData(), size_t(std::min<qint64>(left, block.size()))));
        ::fsync(fd);
        ::close(fd);
    }
    state.counters["bytes"] = double(size);
}

// 250,000 rows of 16 channels loaded into the tables, every channel chosen.
struct OpenedData {
    BenchDataUnit data;
    TDataUnit *dm = &data.dm();
    OpenedData()
    {
        const int perPage = (255 - KxrAnalogPageHeaderSize) / 32;
        data.load(analogFile(16, (250000 + perPage - 1) / perPage));
        Table &k = *dm->tKanalyS;
        for (k.first(); !k.eof(); k.next()) {
            k.edit();
            k.fieldByName(QStringLiteral("TISK")).setBoolean(true);
            k.post();
        }
    }
};

OpenedData &opened()
{
    static OpenedData d;
    return d;
}

void BM_ExportDbfRows(benchmark::State &state)
{
    OpenedData &d = opened();
    for (auto _ : state)
        WriteDataDbf(*d.dm, d.data.filePath(QStringLiteral("t.dbf")));
    state.counters["rows"] = double(d.dm->tData->recordCount());
}

void BM_ReadRowsThroughTables(benchmark::State &state)
{
    OpenedData &d = opened();
    Table &data = *d.dm->tData;
    for (auto _ : state) {
        std::vector<Field> fields;
        for (int i = 0; i < data.fieldCount(); ++i)
            if (data.field(i).name().startsWith(QLatin1String("CHANN")))
                fields.push_back(data.field(i));
        const Field datum = data.fieldByName(QStringLiteral("DATUM"));
        const Field outage = data.fieldByName(QStringLiteral("VYPADEK"));
        double sum = 0;
        for (data.first(); !data.eof(); data.next()) {
            sum += datum.asDateTime() + (outage.asBoolean() ? 1 : 0);
            for (const Field &f : fields)
                sum += f.isNull() ? 0 : f.asFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(data.recordCount());
}

} // namespace

BENCHMARK(BM_DirectExportFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFullMemory)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteAndSyncSameBytes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDbfRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRowsThroughTables)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
