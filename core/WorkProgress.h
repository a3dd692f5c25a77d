#pragma once
// The window that shows long local work (a load, a printout, an export): a status text, a gauge and
// an optional Stop button. The loading window implements it; the widget-free and printing code
// reports through it and never names the window.

#include <QString>
#include <QtGlobal>

class WorkProgressWindow {
public:
    virtual ~WorkProgressWindow() = default;
    virtual bool workShown() const = 0;
    virtual void setWorkShown(bool shown) = 0;   // showing clears the stop flag
    virtual Qt::WindowModality workModality() const = 0;
    virtual void setWorkModality(Qt::WindowModality modality) = 0;
    virtual QString workText() const = 0;
    virtual void setWorkText(const QString &text) = 0;
    virtual bool stopButtonShown() const = 0;
    virtual void setStopButtonShown(bool shown) = 0;
    virtual bool workStopRequested() const = 0;
    virtual void clearWorkStop() = 0;
    // The gauge alone, and the gauge with pending events processed (painting, the Stop button).
    virtual void setWorkGauge(int percent) = 0;
    virtual void setWorkProgress(int percent) = 0;
};

// The program's loading window (not owned), installed at start-up; nullptr when there is none.
WorkProgressWindow *ProgramWorkWindow();
void SetProgramWorkWindow(WorkProgressWindow *window);
