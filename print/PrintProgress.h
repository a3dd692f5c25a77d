#pragma once
// Progress of long print work (laying a printout out, writing its pages to a file, an export) in
// the loading window: a text, the gauge and the Stop button. The window is modal while the work lasts, so the
// program's windows keep painting but take no input: nothing changes the data being printed and
// no command of the window that started the work runs in the middle of it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class WorkProgressWindow;

class TPrintProgress {
public:
    // Shows the loading window (the program's work window, when there is one) with text and, when
    // the work can be stopped, the Stop button.
    explicit TPrintProgress(const QString &text, bool canStop = true);
    // The same in the given work window (none: the events are still processed).
    TPrintProgress(WorkProgressWindow *window, const QString &text, bool canStop);
    // Hides the window again (a window shown before keeps showing, with its own text).
    ~TPrintProgress();
    TPrintProgress(const TPrintProgress &) = delete;
    TPrintProgress &operator=(const TPrintProgress &) = delete;

    // The gauge at done of total; pending events are processed at most every few milliseconds.
    // Raises EUserInterrupt when Stop has been pressed.
    void Step(qint64 done, qint64 total);

    // True while some print or export work shows its progress.
    static bool Running();

private:
    // The window; when it is an object that has been deleted since, none.
    WorkProgressWindow *live() const;

    WorkProgressWindow *window;
    QPointer<QObject> windowObject;
    bool isObject = false;
    bool wasVisible = false;
    Qt::WindowModality modalityBefore = Qt::NonModal;
    bool stopWasVisible = false;
    QString textBefore;
    qint64 lastEvents = 0;
    int lastPercent = -1;
};
