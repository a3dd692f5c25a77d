// The unit documentation page at 600 dpi: recording it from the program's template, painting it
// in the preview window (whole page) and saving it as the numbered one-page PDF; each step alone
// and the three together, as the documentation command runs them.
#include "bench/BenchSandbox.h"
#include "print/PreviewForm.h"
#include "print/PreviewPrinter.h"
#include "unitconfig/Dokumentace.h"
#include "unitconfig/DocumentationRow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The template is found relative to this source file's folder through __FILE__, so the benchmark
// needs the source tree at the path it was compiled from.
const QString Template = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../templates/PrintCZ.pmk");

TemplateValues sampleValues()
{
    // Rows 1 to 8 get "A0" and a range text, rows 9 to 16 get "---" and an empty range; n = 3, for
    // example, fills index 2 with the label "3:".
    std::array<DocumentationRow, 16> rows;
    for (int n = 1; n <= 16; ++n)
        rows[size_t(n - 1)] = {QStringLiteral("%1:").arg(n), n <= 8 ? QStringLiteral("A0") : QStringLiteral("---"),
                               n <= 8 ? QString::fromUtf8("-50 ... 150 °C") : QString()};
    return Documentation::Values(4, QStringLiteral("12345678"), 512, QStringLiteral("VeldaLoggers"), true,
                                 QString::fromUtf8("Instalace: sklad surovin, hala B.\nKalibrace ověřena 12. 3. 2026."),
                                 false, rows);
}

// No printer is used, and 600 is given as the fallback resolution, the 600 dpi at which the page
// is measured here.
std::unique_ptr<TPreviewPrinter> makeEngine()
{
    auto engine = std::make_unique<TPreviewPrinter>();
    engine->UsePrinter = false;
    engine->FallbackDpi = 600;
    engine->SetUnits(unCentimeters);
    return engine;
}

// A new preview form is made and shown on each call, so a timed paint includes building and
// showing the window as well as rendering the page.
void paintPreview(TPreviewPrinter &engine)
{
    auto form = engine.CreatePreviewForm();
    form->resize(1000, 1000);
    form->show();
    // Pending show and resize events are handled first, so the viewport has its laid-out size
    // before it is measured and rendered.
    QApplication::processEvents();
    QWidget *viewport = form->ScrollBox1->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&image);
}

void BM_DocumentationRecord(benchmark::State &state)
{
    auto engine = makeEngine();
    const TemplateValues values = sampleValues();
    // The values are built once, outside the loop, so only the recording is timed.
    for (auto _ : state)
        TfDokumentace::RecordPage(*engine, values, Template);
}
BENCHMARK(BM_DocumentationRecord)->Unit(benchmark::kMillisecond);

void BM_DocumentationPreview(benchmark::State &state)
{
    auto engine = makeEngine();
    // The page is recorded once, before the loop, so only the painting is timed.
    TfDokumentace::RecordPage(*engine, sampleValues(), Template);
    for (auto _ : state)
        paintPreview(*engine);
}
BENCHMARK(BM_DocumentationPreview)->Unit(benchmark::kMillisecond);

void BM_DocumentationSave(benchmark::State &state)
{
    auto engine = makeEngine();
    TfDokumentace::RecordPage(*engine, sampleValues(), Template);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("docprint/12345678"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString name = TfDokumentace::SavePage(*engine, base);
        // Reading the size and deleting the file are left out of the timing; the deletion means
        // each save starts with the file absent.
        state.PauseTiming();
        bytes = QFileInfo(name).size();
        QFile::remove(name);
        state.ResumeTiming();
    }
    // Only the last iteration's size is reported; 51,200 bytes, for example, shows as 50 kB.
    state.counters["kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_DocumentationSave)->Unit(benchmark::kMillisecond);

// Record, preview and save, as one documentation command does after the unit was read.
void BM_DocumentationAll(benchmark::State &state)
{
    auto engine = makeEngine();
    const TemplateValues values = sampleValues();
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("docprint/12345678"));
    for (auto _ : state) {
        // Unlike the single-step benchmarks, the page is recorded again on every iteration.
        TfDokumentace::RecordPage(*engine, values, Template);
        paintPreview(*engine);
        const QString name = TfDokumentace::SavePage(*engine, base);
        state.PauseTiming();
        QFile::remove(name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentationAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    // QApplication has already taken the arguments it recognises out of argc and argv, so the
    // benchmark library parses only what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit code is 0 whatever the benchmarks report.
    return 0;
}
