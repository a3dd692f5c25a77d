#include "print/PrintProgress.h"

#include "comm/Nacitani.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

int running = 0;

// Events are processed this often at most: often enough for painting and the Stop button,
// seldom enough to cost nothing beside the pages.
constexpr qint64 EventsEveryMs = 30;

qint64 nowMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

TPrintProgress::TPrintProgress(const QString &text, bool canStop) : TPrintProgress(fNacitani, text, canStop) {}

TPrintProgress::TPrintProgress(TfNacitani *loading, const QString &text, bool canStop) : window(loading)
{
    ++running;
    if (!window)
        return;
    wasVisible = window->isVisible();
    modalityBefore = window->windowModality();
    stopWasVisible = !window->BitBtn1->isHidden();
    textBefore = window->Label1->text();
    window->Label1->setText(text);
    window->BitBtn1->setVisible(canStop);
    if (!wasVisible) {
        window->progressbar1->setValue(0);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    window->StopRequested = false;
    lastEvents = nowMs();
    QCoreApplication::processEvents();
}

TPrintProgress::~TPrintProgress()
{
    --running;
    if (!window)
        return;
    window->BitBtn1->setVisible(stopWasVisible);
    window->Label1->setText(textBefore);
    if (!wasVisible) {
        window->hide();
        window->setWindowModality(modalityBefore);
    }
}

void TPrintProgress::Step(qint64 done, qint64 total)
{
    if (window && window->StopRequested)
        throw EUserInterrupt();
    const int percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
    const qint64 now = nowMs();
    if (percent == lastPercent && now - lastEvents < EventsEveryMs)
        return;
    lastPercent = percent;
    if (now - lastEvents >= EventsEveryMs || !window) {
        lastEvents = now;
        if (window)
            window->SetProgress(percent);   // processes pending events
        else
            QCoreApplication::processEvents();
    } else if (window) {
        window->progressbar1->setValue(percent);
    }
    if (window && window->StopRequested)
        throw EUserInterrupt();
}

bool TPrintProgress::Running()
{
    return running > 0;
}
