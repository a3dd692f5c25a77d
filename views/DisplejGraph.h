#pragma once
// "Displej": the live display of the connected unit. One row per channel (colour button, name,
// value or on/off text, unit, two alarm lamps) and a time graph that scrolls with the clock. A
// 100 ms timer takes a reading every 2 s on the unit's second boundary; the timer is off while a
// reading runs, since the communication waits process events.
//
// A failed timed reading switches the timer off and closes the display with Cancel; the failure is
// kept for the command that opened it, which raises it again once the modal loop has returned.

#include "graph/GraphSurface.h"
#include "views/DisplayColours.h"
#include "views/LiveSchedule.h"

#include <QDialog>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class LiveSheetController;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TALed;
class TfOscilo;
class TxyGraph;
class UnitSession;

// A push button with a background colour (the channel buttons).
class TColorButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    TColor Color() const { return colour; }
    void SetColor(TColor c);
    TColor CaptionColor() const { return caption; }
    void SetCaptionColor(TColor c);

private:
    void restyle();
    TColor colour = 0xC0C0C0;
    TColor caption = 0;
};

// R + G + B of the colour below 254.
bool IsDarkColor(TColor colour);
// The caption white on a dark button, else black.
void SetContrastCaption(TColorButton *button);

class TfDisplejGraph : public QDialog {
    Q_OBJECT
public:
    // session: the connected unit, its recording parameters and channel configuration read.
    explicit TfDisplejGraph(UnitSession &session, QWidget *parent = nullptr);
    ~TfDisplejGraph() override;

    // ------------------------------------------------------------ controls
    QWidget *Panel1 = nullptr;                         // the 16 rows
    std::array<TColorButton *, 16> ChannelButtons{};   // Button2, Button4..Button17, Button3
    std::array<QLabel *, 16> P{};                      // names
    std::array<QLabel *, 16> H{};                      // values
    std::array<QLabel *, 16> S{};                      // on/off texts (in place of the value)
    std::array<QLabel *, 16> J{};                      // units
    std::array<TALed *, 16> A{};                       // alarm 1 (yellow)
    std::array<TALed *, 16> AA{};                      // alarm 2 (red)
    QPushButton *Button1 = nullptr;                    // "&Konec"
    QPushButton *Button18 = nullptr;                   // "&Excel"
    QGroupBox *GroupBox1 = nullptr;                    // "Osa X"
    QGroupBox *GroupBox2 = nullptr, *GroupBox3 = nullptr;   // "Osa Y", "2. Osa Y" (hidden)
    QToolButton *SpeedButton1 = nullptr;               // narrower window
    QToolButton *SpeedButton2 = nullptr;               // wider window
    TxyGraph *xyGraph1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Vlastnostigrafu1 = nullptr, *Koprovatdoschrnky1 = nullptr, *Uloitbitmapu1 = nullptr;
    QTimer *Timer1 = nullptr;                          // 100 ms, on once shown
    TfOscilo *fOscilo = nullptr;

    // ------------------------------------------------------------ state
    double Span = LiveSchedule::StartSpan;
    bool FirstReading = false;
    std::array<int, 16> ErrorCodes{};
    std::array<uint8_t, 16> Status{};
    std::array<double, 16> Values{};
    uint32_t LastSampleTick = 0;
    uint32_t SamplePeriod = LiveSchedule::SamplePeriodMs;
    QString ColoursFileName;                           // "graph.gtr" of the unit
    bool ColoursFileRefused = false;                   // not a regular file at the start: never written
    TChannelColours ChannelColours{};

    // ------------------------------------------------------------ handlers
    void Button1Click();          // "&Konec": closes with OK (also the automatic download)
    void Timer1Timer();           // every 100 ms
    void SpeedButton1Click();     // narrower
    void SpeedButton2Click();     // wider
    // The graph settings of channel 1..16 through TfOscilo.
    void EditChannelGraph(int channel, const QString &name);
    // The second Y axis is shown iff some series uses it.
    void UpdateSecondAxis();
    // Every series loses its points older than before.
    void TrimHistory(double before);
    void Vlastnostigrafu1Click();
    void Koprovatdoschrnky1Click();
    void Uloitbitmapu1Click();

    // The live spreadsheet behind "&Excel": started and stopped by the button, a cell per value
    // channel after each reading, disconnected when the display is released.
    std::unique_ptr<LiveSheetController> Excel;
    void Button18Click();

    // The failure that closed the display (null when none).
    std::exception_ptr Failure() const { return failure; }
    // Raises the kept failure once.
    void RethrowFailure();

    static bool IsValueChannel(uint8_t adcType) { return (adcType >= 1 && adcType <= 4) || (adcType >= 6 && adcType <= 8); }
    // The value label's text of a value channel.
    static QString ValueText(int errorCode, double value, int decimals);

    // Drawing statistics of the last reading (benchmarks): whether it redrew the whole graph.
    bool LastReadingRedrewAll = false;

    UnitSession &Session() { return session; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    // The Menu key opens the graph's menu wherever the focus is in the window.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FormShow();
    void buildRows();
    void buildBottom();
    void buildGraph();
    // Status, error codes and alarms as the firmware offers them, then the values.
    void readStatusAndValues(bool withAlarms);
    void showReading();
    void placeWindow(const LiveSchedule::Window &w);
    void spanChanged();

    UnitSession &session;
    std::exception_ptr failure;
    bool shown = false;
    bool closing = false;
};
