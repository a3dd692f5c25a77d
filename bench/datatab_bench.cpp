// The measured-values window over 250,000 analog records (16 channels, alarm colouring on):
// time from creating the window to its first painted grid, and one page down with its repaint,
// page by page to the end of the table.
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "data/Schema.h"
#include "tables/DataView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 250000;
constexpr int Channels = 16;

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
            k.fieldByName(QStringLiteral("AKTIVNI 1")).setBoolean(true);
            k.fieldByName(QStringLiteral("SMER 1")).setBoolean(true);
            k.fieldByName(QStringLiteral("ALARM 1")).setFloat(80.0);
            k.post();
        }
        du->OpenedFile.readTables(du->KXNexusDatabase);
        du->OpenedFile.setUnitHasAlarms(true);
        TableDef def;
        BuildDataDictionary(def, numbers);
        Table &t = *du->tData;
        t.createTable(def);
        t.open();
        du->KXNexusDatabase.startTransaction();
        const TDateTime start = EncodeDateTime(2023, 3, 15);
        for (int i = 0; i < Rows; ++i) {
            const TDateTime when = start + i / 1440.0;
            t.append();
            t.field(1).setDateTime(when);
            t.field(2).setDateTime(when);
            t.field(3).setBoolean(i % 5000 == 0);
            for (int c = 0; c < Channels; ++c)
                t.field(4 + c).setFloat(i % 7 == 0 ? -99999999.0 : (i % 1000) * 0.1 + c);
            t.post();
        }
        du->KXNexusDatabase.commit();
    }
    ~Fixture()
    {
        DataUnit = nullptr;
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
