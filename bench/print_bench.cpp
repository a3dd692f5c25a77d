// The print engine and the preview: recording table-like pages (60 rows x 17 columns of text in a
// grid) at 600 dpi, writing them to PDF, and painting one page in the preview at the whole-page
// view and at 400 %.
#include "bench/BenchSandbox.h"
#include "print/PageCanvas.h"
#include "print/PreviewForm.h"
#include "print/PreviewPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the print engine on table pages: makeEngine gives an engine that uses no printer and
// records at 600 dpi, recordDocument draws the pages between BeginDoc and EndDoc, and the three
// benchmarks time recording 50 pages, writing recorded pages to PDF, and painting one recorded
// page in the preview window. Each benchmark makes its own engine, so nothing carries over from
// one to the next.
constexpr int Rows = 60;
constexpr int Columns = 17;
constexpr int Pages = 50;

// Positions are in canvas pixels derived from PixelsPerInch, so the layout scales with the
// resolution: at 600 dpi the title sits at (300, 450) and the grid starts at (300, 600).
void drawTablePage(TPreviewPrinter &engine, int page)
{
    PageCanvas &c = engine.GetCanvas();
    const int dpi = c.PixelsPerInch();
    c.fillRect(QRect(0, 0, engine.PageWidth(), engine.PageHeight()), Qt::white);
    c.setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    c.drawText(QPoint(dpi / 2, dpi * 3 / 4), QStringLiteral("Protokol - list %1").arg(page + 1));
    c.setFont(QFont(QStringLiteral("Arial"), 7));
    const int left = dpi / 2;
    const int top = dpi;
    const int rowH = c.fontMetrics().height();
    // The page width less one inch is split into 17 equal columns; integer division drops the
    // remainder, so the grid's right edge can end a few pixels short of the right margin.
    const int colW = (engine.PageWidth() - dpi) / Columns;
    c.setBrush(Qt::NoBrush);
    for (int r = 0; r < Rows; ++r) {
        const int y = top + (r + 1) * rowH;
        for (int col = 0; col < Columns; ++col) {
            // The first column holds a date and time whose day r % 28 + 1 stays within 1 to 28,
            // with zero-padded minutes; the other cells mix page, row and column so the text
            // changes across the table.
            const QString cell = col == 0 ? QStringLiteral("%1.03.2024 12:%2").arg(r % 28 + 1).arg(r % 60, 2, 10, QLatin1Char('0'))
                                          : QString::number(page * 0.1 + r * 0.37 + col, 'f', 2);
            c.drawText(QPoint(left + col * colW + 8, y - rowH / 4), cell);
        }
        c.drawLine(left, y, left + Columns * colW, y);
    }
    // Using <= draws Columns + 1 = 18 vertical rules, closing both outer edges of the grid.
    for (int col = 0; col <= Columns; ++col)
        c.drawLine(left + col * colW, top, left + col * colW, top + Rows * rowH);
}

void recordDocument(TPreviewPrinter &engine, int pages)
{
    engine.BeginDoc();
    for (int p = 0; p < pages; ++p) {
        // NewPage comes only before the second and later pages, so n pages take n - 1 calls.
        if (p > 0)
            engine.NewPage();
        drawTablePage(engine, p);
    }
    engine.EndDoc();
}

std::unique_ptr<TPreviewPrinter> makeEngine()
{
    auto engine = std::make_unique<TPreviewPrinter>();
    engine->UsePrinter = false;
    engine->FallbackDpi = 600;
    return engine;
}

void BM_RecordPages(benchmark::State &state)
{
    auto engine = makeEngine();
    for (auto _ : state)
        recordDocument(*engine, Pages);
    state.SetItemsProcessed(state.iterations() * Pages);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations() * Pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordPages)->Unit(benchmark::kMillisecond);

void BM_PdfPages(benchmark::State &state)
{
    auto engine = makeEngine();
    // The document is recorded once outside the loop, so only PDF writing is timed; every
    // iteration rewrites the same file, and its final size gives kB/page.
    recordDocument(*engine, Pages);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state)
        engine->PrintToPdf(file, 0, Pages - 1);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations() * Pages), benchmark::Counter::kIsRate);
    state.counters["kB/page"] = double(QFileInfo(file).size()) / 1024 / Pages;
}
BENCHMARK(BM_PdfPages)->Unit(benchmark::kMillisecond);

// One paint of the visible part of the preview (1280 x 1000 window) at a zoom entry, rendered
// into an image as the window paints it.
void BM_PreviewPaint(benchmark::State &state)
{
    auto engine = makeEngine();
    recordDocument(*engine, 1);
    auto form = engine->CreatePreviewForm();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 1000);
    form->show();
    // Events are processed after show so the scroll area has its size and scroll ranges before the
    // zoom entry and scroll positions are set.
    QApplication::processEvents();
    form->SetZoomEntry(int(state.range(0)));
    // At 400 % show the middle of the table.
    form->ScrollBox1->horizontalScrollBar()->setValue(form->ScrollBox1->horizontalScrollBar()->maximum() / 3);
    form->ScrollBox1->verticalScrollBar()->setValue(form->ScrollBox1->verticalScrollBar()->maximum() / 3);
    QApplication::processEvents();
    QWidget *viewport = form->ScrollBox1->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        viewport->render(&image);
    state.SetLabel(form->ZoomBox->currentText().toStdString());
}
// Entry 0 is the whole-page view and entry 11 the 400 % view; the label shows the zoom box text so
// each result names its zoom.
BENCHMARK(BM_PreviewPaint)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    // QApplication is built first and takes its own options out of argv, so the benchmark library
    // sees only the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
