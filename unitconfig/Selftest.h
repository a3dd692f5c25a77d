#pragma once
// "Selftest": the three supply voltages the unit measures on itself, read again every second
// while the window is open. A tick never starts an exchange while one is waiting; after a failed
// reading the timer stops, the values show as not read and the error is shown once.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTimer;
class TfKomunikace;

class TfSelftest : public QDialog {
    Q_OBJECT
public:
    explicit TfSelftest(TfKomunikace &komunikace, QWidget *parent = nullptr);

    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;   // Ucc, Uneg, Ubat
    QPushButton *BitBtn1 = nullptr;   // "&OK"
    QTimer *Timer1 = nullptr;         // 1000 ms while shown

    // The texts of the decoded bytes: Ucc volts, -Uneg / 10 and Ubat / 10, each in three
    // characters with a decimal point, followed by " V".
    static QStringList VoltageTexts(int supply, int negative, int battery);
    void SetValues(int supply, int negative, int battery);
    // One reading (command 0x0D) into the labels. Raises ECommError when the unit does not answer,
    // EKxError when it answers with bytes that are not BCD; the labels then show NotReadText.
    void ReadValues();
    // What a value label shows when its voltage could not be read.
    static const QString NotReadText;
    void ShowNotRead();
    // A reading failed; the timer stays off.
    bool Failed() const { return failed; }

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TfKomunikace &k;
    bool failed = false;
};
