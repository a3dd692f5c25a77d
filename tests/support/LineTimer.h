#pragma once
// Timers and stopwatches of the fakes on the line: on the test clock's fake time when it is the
// current clock, else on real time (the standalone peer).

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>

class QTimer;

class LineTimer : public QObject {
    Q_OBJECT
public:
    explicit LineTimer(QObject *parent = nullptr);
    ~LineTimer() override;

    void setSingleShot(bool on) { single = on; }
    // (Re)starts: timeout after ms, and every ms after that unless single-shot.
    void start(int ms);
    void stop();
    bool isActive() const;

    // fn once after ms, unless context is gone first.
    static void singleShot(int ms, QObject *context, std::function<void()> fn);

signals:
    void timeout();

private:
    friend class TestClock;
    void fire();

    QTimer *real = nullptr;
    bool single = false;
    int interval = 0;
    bool armed = false;     // on the test clock
    uint32_t due = 0;
    uint64_t order = 0;     // arming order among timers due at the same tick
};

// Time since restart on the line's clock.
class LineStopwatch {
public:
    LineStopwatch() { restart(); }
    void restart();
    int64_t elapsedMs() const;
    // Nanoseconds since restart (whole milliseconds on the test clock).
    int64_t elapsedNs() const;

private:
    bool fake = false;
    uint32_t startTick = 0;
    QElapsedTimer real;
};
