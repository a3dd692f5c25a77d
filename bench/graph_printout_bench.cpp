// The graph window's printout of a full unit memory (one channel, about 250,000 records a minute
// apart): the whole record, 15 March to 5 September, in ten pages of 18 days each through the print settings, the page loop
// and the print engine at 600 dpi, then written to PDF. The target is under 5 s.
#include "core/Prompts.h"
#include "core/Routines.h" // before the table headers, which use TDateTime
#include "datafile/DataFileLoader.h"
#include "datafile/MeasuredDataFile.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "graph/XyGraph.h"
#include "print/PreviewPrinter.h"
#include "views/Graf.h"
#include "views/PrintGraph.h"
#include "views/SetPrintGraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int MemoryPages = 512 * 1024 / KxrPageSize;

QByteArray fullMemoryFile()
{
    KxrHeader h;
    h.serialNumber = 12345678;
    h.unitType = 4;
    h.period[1] = 0x01;   // one minute
    h.unitName = "BENCH";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[0].exponent = 1;
    h.channels[0].decimals = 1;
    QByteArray file = EncodeKxrHeader(h);
    const int perPage = (255 - KxrAnalogPageHeaderSize) / 2;
    KxrTime t = DateTimeToKxrTime(EncodeDateTime(2023, 3, 15));
    int sample = 0;
    for (int p = 0; p < MemoryPages; ++p) {
        QByteArray records;
        for (int r = 0; r < perPage; ++r, ++sample)
            AppendKxrSample16(records, int16_t((sample * 7) % 2000 - 1000 + (sample / 1440) % 300));
        file += EncodeKxrAnalogPage(KxrStamp::fromTime(t), records);
        t += 60 * perPage;
    }
    return file;
}

// Confirms the print settings with the data's range in 18-day pages and closes the preview.
class BenchPrompter : public Prompter {
public:
    double from = 0, to = 0;
    int message(PromptKind, const QString &, const QString &, int, QWidget *) override { return PbOk; }
    int execDialog(QDialog &dialog) override
    {
        if (auto *s = dynamic_cast<TfSetPrintGraph *>(&dialog)) {
            s->RadioButton3->setChecked(true);
            s->Edit1->setText(TfSetPrintGraph::FormatDateTime(from));
            s->Edit3->setText(TfSetPrintGraph::FormatDateTime(to));
            s->CheckBox1->setChecked(true);
            s->SpinEdit4->setValue(18);
            s->ComboBox1->setCurrentIndex(2);
            s->BitBtn1Click();
            return s->result();
        }
        return QDialog::Rejected;
    }
};

void BM_GraphPrintoutWholeRecordToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.kxr"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fullMemoryFile());
    }
    TDataUnit dm(dir.filePath(QStringLiteral("NxDatabase/")));
    dm.RefreshWorkTables();
    if (!LoadMeasuredDataFile(dm, path, false)) {
        state.SkipWithError("load failed");
        return;
    }
    DataUnit = &dm;
    TfGraf graf(dm);
    graf.resize(1000, 700);
    graf.LoadGraphData();
    graf.xyGraph1->SetPlotting(true);

    BenchPrompter prompter;
    prompter.from = graf.DataXMin;
    prompter.to = graf.DataXMax;
    SetPrompter(&prompter);
    TPreviewPrinter engine;
    engine.UsePrinter = false;
    engine.FallbackDpi = 600;
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    for (auto _ : state) {
        PrintGraph(graf, engine, false);
        engine.PrintToPdf(pdf, 0, engine.GetPageCount() - 1);
    }
    SetPrompter(nullptr);
    if (!qEnvironmentVariableIsEmpty("KX_KEEP_GRAPH_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KX_KEEP_GRAPH_PDF"));
    state.counters["rows"] = dm.tData->recordCount();
    state.counters["pages"] = engine.GetPageCount();
    state.counters["pdf_kB"] = QFileInfo(pdf).size() / 1024.0;
    DataUnit = nullptr;
}
BENCHMARK(BM_GraphPrintoutWholeRecordToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
