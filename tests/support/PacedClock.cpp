/*
 * Drives fake time for the pty and TCP exchanges. Each onDelay lets real events run until new
 * input, wakeWhen or the real budget ends the wait, and then always moves the tick by the whole
 * wait.
 */
#include "tests/support/PacedClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

PacedClock::PacedClock(uint32_t realBudgetMs, TDateTime startTime) : start(startTime), budget(realBudgetMs)
{
    SetCurrentClock(this);
}

PacedClock::~PacedClock()
{
    // Clears the current clock only when no other clock has taken its place since.
    if (&CurrentClock() == this)
        SetCurrentClock(nullptr);
}

void PacedClock::onDelay(uint32_t remainingMs)
{
    QElapsedTimer real;
    real.start();
    const qint64 limit = qMin<qint64>(remainingMs, budget);
    // The unread count at entry, so only bytes that arrive during this wait end it early.
    const qint64 before = unreadInput ? unreadInput() : 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if ((unreadInput && unreadInput() > before) || (wakeWhen && wakeWhen()) || real.elapsed() >= limit)
            break;
        // Sleep in the event loop until something happens, at most a few milliseconds.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(2);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    tick += remainingMs;
}
