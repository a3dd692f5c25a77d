// The measured-values window over 250,000 analog records (16 channels, alarm colouring on):
// time from creating the window to its first painted grid, and one page down with its repaint,
// page by page to the end of the table.
#include "bench/BenchDataUnit.h"
#include "bench/BenchSandbox.h"
#include "tables/DataView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 250000;

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// 16 analog channels with an alarm limit.
struct Fixture {
    BenchDataUnit data;
    TDataUnit *du = &data.dm();
    Fixture()
    {
        AnalogRecords r;
        r.rows = Rows;
        r.alarms = true;
        data.putAnalogRecords(r);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void waitForPaint(PaintCounter &counter)
{
    while (counter.paints == 0)
        QCoreApplication::processEvents();
}

// Window created over a freshly opened DATA (its rows not read yet) until the analog grid painted.
void BM_DataTabFirstPaint(benchmark::State &state)
{
    Fixture &f = fixture();
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        f.du->tData->close();
        state.ResumeTiming();

        f.du->tData->open();
        f.du->tData->first();
        auto window = std::make_unique<TfDataTab>(&panel);
        PaintCounter counter;
        window->RxKXDBGrid1->viewport()->installEventFilter(&counter);
        window->show();
        waitForPaint(counter);

        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataTabFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// One page down (the key) and the repaint of the grid, from the first page to the last.
void BM_DataTabPageDown(benchmark::State &state)
{
    Fixture &f = fixture();
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    f.du->tData->first();
    TfDataTab window(&panel);
    window.show();
    QCoreApplication::processEvents();
    TRxKXDBGrid *grid = window.RxKXDBGrid1;
    grid->setFocus();
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    QElapsedTimer worst, part;
    qint64 worstNs = 0, keyNs = 0, paintNs = 0;
    int pages = 0;
    for (auto _ : state) {
        if (f.du->tData->recNo() >= Rows) {
            state.PauseTiming();
            f.du->tData->first();
            grid->viewport()->repaint();
            state.ResumeTiming();
        }
        worst.start();
        part.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &key);
        keyNs += part.nsecsElapsed();
        part.start();
        counter.paints = 0;
        grid->viewport()->repaint();
        paintNs += part.nsecsElapsed();
        worstNs = std::max(worstNs, worst.nsecsElapsed());
        ++pages;
    }
    state.counters["rows_per_page"] = grid->VisibleRowCount();
    state.counters["worst_page_ms"] = double(worstNs) / 1e6;
    state.counters["pages"] = pages;
    state.counters["key_ms"] = pages ? double(keyNs) / pages / 1e6 : 0.0;
    state.counters["paint_ms"] = pages ? double(paintNs) / pages / 1e6 : 0.0;
}
BENCHMARK(BM_DataTabPageDown)->Unit(benchmark::kMicrosecond)->Iterations(Rows / 30);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings and data in a folder of their own, windows offscreen
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
