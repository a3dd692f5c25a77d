// libFuzzer target: arbitrary bytes loaded as graph settings into a graph with a series, as the
// memory variant (from a buffer) or as a settings file with three arrays. Besides the sanitizers'
// checks it aborts when a load does not give Plotting back, keeps a series, fails with an
// exception of another kind, or when the graph then cannot draw; settings loaded into a graph that
// is not plotting (so no drawing has touched them) must write a stream that loads into a fresh
// graph and writes the same bytes.
//
// Input: one byte choosing the variant (bit 0: file) and whether the graph plots (bit 1), three
// bytes with the array lengths (file variant), then the stream.
#include "graph/GraphSettingsStream.h"

#include "core/Errors.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QApplication *app = nullptr;
QTemporaryDir *dir = nullptr;
TxyGraph *graph = nullptr;

} // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    dir = new QTemporaryDir;
    graph = new TxyGraph;
    graph->resize(320, 240);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const bool fileVariant = data[0] & 1;
    std::vector<int> ints1(data[1] % 32), ints2(data[2] % 32);
    std::vector<bool> bools(data[3] % 32);
    QByteArray bytes(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    const bool plotting = data[0] & 2;
    graph->SetPlotting(plotting);
    graph->GetSeries(3)->AddPoint(1, 2);
    bool loaded = false;
    try {
        if (fileVariant) {
            const QString name = dir->filePath(QStringLiteral("fuzz.gtp"));
            QFile f(name);
            check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
            f.close();
            LoadSettingsFromFile(*graph, name, ints1, ints2, bools);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            LoadSettingsFromStream(*graph, buffer);
            check(buffer.pos() <= bytes.size());
        }
        loaded = true;
    } catch (const EKxError &) {
    } catch (...) {
        std::abort();
    }
    check(graph->Plotting() == plotting);
    check(graph->SeriesCount() == 0);

    if (loaded && !plotting) {
        // What was loaded writes a stream that loads into a fresh graph with the same bytes.
        QBuffer first;
        first.open(QIODevice::ReadWrite);
        SaveSettingsToStream(*graph, first, true);
        TxyGraph again;
        first.seek(0);
        LoadSettingsFromStream(again, first);
        QBuffer second;
        second.open(QIODevice::WriteOnly);
        SaveSettingsToStream(again, second, true);
        check(first.data() == second.data());
    }

    graph->SetPlotting(true);
    graph->GetSeries(1)->AddPoint(0.5, 1);
    graph->GetSeries(1)->AddPoint(2.5, 3);
    graph->Repaint();
    graph->ClearSeries();
    return 0;
}
