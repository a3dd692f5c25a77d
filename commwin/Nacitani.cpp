/*
 * Runs the single loading window and feeds a data file load into it. CreateNacitani builds the
 * instance once and registers it as the program's work window. LoadMeasuredDataFile wraps that
 * instance in a NacitaniLoadMonitor, which passes the loader's start, throttled progress and end
 * to the window. The Stop button sets StopRequested; the monitor reports that flag to the loader,
 * and CheckStop turns it into an exception.
 */
#include "commwin/Nacitani.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "data/DataUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TfNacitani *fNacitani = nullptr;

TfNacitani::TfNacitani(QWidget *parent)
    : TWorkWindow(QStringLiteral("fNacitani"), QStringLiteral("progressbar1"), 360, parent)
{
    setWindowTitle(QStringLiteral("   "));
}

TfNacitani::~TfNacitani()
{
    // Unregisters only while the program's work window is still this one, so a work window
    // registered later stays set.
    if (ProgramWorkWindow() == this)
        SetProgramWorkWindow(nullptr);
}

void TfNacitani::SetProgress(int percent)
{
    progressbar1->setValue(qBound(0, percent, 100));
    // Anything thrown by a handler run during event processing is swallowed here, so a progress
    // update does not end the work it reports on.
    try {
        QCoreApplication::processEvents();
    } catch (...) {
    }
}

void TfNacitani::CheckStop() const
{
    if (StopRequested)
        throw EUserInterrupt();
}

// ---------------------------------------------------------------- the work window

bool TfNacitani::workShown() const { return isVisible(); }
void TfNacitani::setWorkShown(bool shown) { setVisible(shown); }
Qt::WindowModality TfNacitani::workModality() const { return windowModality(); }
void TfNacitani::setWorkModality(Qt::WindowModality modality) { setWindowModality(modality); }
QString TfNacitani::workText() const { return Label1->text(); }
void TfNacitani::setWorkText(const QString &text) { Label1->setText(text); }
// isHidden reports an explicit hide, so the button counts as shown even while the window itself is
// hidden.
bool TfNacitani::stopButtonShown() const { return !BitBtn1->isHidden(); }
void TfNacitani::setStopButtonShown(bool shown) { BitBtn1->setVisible(shown); }
bool TfNacitani::workStopRequested() const { return StopRequested; }
void TfNacitani::clearWorkStop() { StopRequested = false; }
// Unlike setWorkProgress, this sets the gauge without clamping and without processing pending
// events.
void TfNacitani::setWorkGauge(int percent) { progressbar1->setValue(percent); }
void TfNacitani::setWorkProgress(int percent) { SetProgress(percent); }

// ---------------------------------------------------------------- the single instance

TfNacitani *CreateNacitani()
{
    if (!fNacitani) {
        fNacitani = new TfNacitani();
        SetProgramWorkWindow(fNacitani);
    }
    return fNacitani;
}

void FreeNacitani()
{
    // Deleting runs the destructor, which also unregisters the work window. Deleting a null
    // pointer does nothing, so a second call has no effect.
    delete fNacitani;
    fNacitani = nullptr;
}

// ---------------------------------------------------------------- a file load

void NacitaniLoadMonitor::loadStarted()
{
    // Without a window the load runs with no progress shown, and Stop can never be requested.
    if (!w)
        return;
    w->Label1->setText(Res("Probíhá načítání souboru z disku!"));
    w->BitBtn1->show();
    w->show();
    w->SetProgress(0);
    // Starting the timer here means that a setProgress within the first interval after the start
    // is skipped.
    sinceUpdate.start();
}

void NacitaniLoadMonitor::setProgress(int percent)
{
    // Example: updates asked for 10, 30 and 60 ms after the last shown one leave the first two
    // out, and only the one at 60 ms reaches the gauge. A timer that was never started lets the
    // first call through.
    if (!w || (sinceUpdate.isValid() && sinceUpdate.elapsed() < ProgressIntervalMs))
        return;
    sinceUpdate.start();
    w->SetProgress(percent);
}

bool NacitaniLoadMonitor::stopRequested()
{
    return w && w->StopRequested;
}

void NacitaniLoadMonitor::loadFinished()
{
    if (!w)
        return;
    w->BitBtn1->hide();
    w->repaint();
    w->progressbar1->setValue(100);
}

bool LoadMeasuredDataFile(const QString &fileName, bool append)
{
    // The load needs the data module, so it refuses with an error before any window work.
    if (!DataUnit)
        throw EKxError(Res("Datový modul neexistuje."));
    // fNacitani is null before CreateNacitani; the monitor then ignores every call.
    NacitaniLoadMonitor monitor(fNacitani);
    return LoadMeasuredDataFile(*DataUnit, fileName, append, &monitor);
}
