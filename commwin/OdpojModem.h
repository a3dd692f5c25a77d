#pragma once
// The idle countdown window "Odpojení modemu": shown when the modem line was idle for the set
// time; closes itself with OK after 15 seconds, "Neukončovat!" keeps the line.

#include <QDialog>

class QLabel;
class QTimer;

class TfOdpojModem : public QDialog {
    Q_OBJECT
public:
    // tickMs: length of one second of the countdown (tests shorten it).
    explicit TfOdpojModem(int tickMs = 1000, QWidget *parent = nullptr);

    QLabel *Label3 = nullptr;     // seconds left
    QTimer *Timer1 = nullptr;
    int Countdown = 15;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
};
