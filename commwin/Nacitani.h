#pragma once
// The loading window: progress of long local work (loading a data file, building tables and
// graphs, exports) with an optional Stop button. While shown, the main window's commands are greyed.

#include "commwin/WorkWindow.h"
#include "core/WorkProgress.h"
#include "datafile/DataFileLoader.h"

#include <QElapsedTimer>

class TfNacitani : public TWorkWindow, public WorkProgressWindow {
    Q_OBJECT
public:
    explicit TfNacitani(QWidget *parent = nullptr);
    ~TfNacitani() override;

    QProgressBar *&progressbar1 = Gauge;

    // Gauge := percent (clamped to 0..100); processes pending events so the window repaints and
    // the Stop button can be pressed.
    void SetProgress(int percent);
    // Raises EUserInterrupt("Proces přerušen uživatelem!") when Stop was pressed.
    void CheckStop() const;

    // The work window.
    bool workShown() const override;
    void setWorkShown(bool shown) override;
    Qt::WindowModality workModality() const override;
    void setWorkModality(Qt::WindowModality modality) override;
    QString workText() const override;
    void setWorkText(const QString &text) override;
    bool stopButtonShown() const override;
    void setStopButtonShown(bool shown) override;
    bool workStopRequested() const override;
    void clearWorkStop() override;
    void setWorkGauge(int percent) override;
    void setWorkProgress(int percent) override;
};

// The single instance (nullptr until CreateNacitani).
extern TfNacitani *fNacitani;

// Start-up ("Loading fNacitani") and shut-down of the single instance; it is the program's work
// window (ProgramWorkWindow) while it exists.
TfNacitani *CreateNacitani();
void FreeNacitani();

// The loading window as monitor of a file load. The gauge is set (and pending events, Stop among
// them, processed) at most every ProgressIntervalMs, not for every page.
class NacitaniLoadMonitor : public DataLoadMonitor {
public:
    static constexpr int ProgressIntervalMs = 50;
    explicit NacitaniLoadMonitor(TfNacitani *window) : w(window) {}
    void loadStarted() override;
    void setProgress(int percent) override;
    bool stopRequested() override;
    void loadFinished() override;
private:
    TfNacitani *w;
    QElapsedTimer sinceUpdate;
};

// The program's load: into the data module DataUnit, progress in fNacitani (when it exists).
bool LoadMeasuredDataFile(const QString &fileName, bool append);
