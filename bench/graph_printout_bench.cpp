// The graph window's printout of a full unit memory (one channel, about 250,000 records a minute
// apart): the whole record, 15 March to 5 September, in ten pages of 18 days each through the print settings, the page loop
// and the print engine at 600 dpi, then written to PDF. The target is under 5 s.
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "core/Prompts.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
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
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One channel of a slow wave with a daily drift.
int16_t waveSample(int n)
{
    return int16_t((n * 7) % 2000 - 1000 + (n / 1440) % 300);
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
    BenchDataUnit data;
    TDataUnit &dm = data.dm();
    BenchFiles::FileLayout layout;
    layout.sample = waveSample;
    if (!data.load(BenchFiles::memoryFile(layout))) {
        state.SkipWithError("load failed");
        return;
    }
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
    const QString pdf = data.filePath(QStringLiteral("graph.pdf"));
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
}
BENCHMARK(BM_GraphPrintoutWholeRecordToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
