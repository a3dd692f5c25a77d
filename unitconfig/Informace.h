#pragma once
// "Informace": what the unit reads of the connected unit show - identity, memory, recording, the
// link and the unit's clock, which runs on from the offset read (no exchange with the unit while
// the window is open). "&Nastavení" opens the recording parameters dialog.

#include "core/Routines.h"

#include <QDialog>
#include <QString>
#include <array>

class FieldBinder;
class QLabel;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TfKomunikace;

// The link in use as the "Komunikace" box shows it: the TCP address, the modem's port and speed,
// or the serial port (the RS485 adapter's) and its speed. No speed caption: no speed row.
struct TLinkShown {
    QString portCaption;
    QString port;
    QString speedCaption;
    QString speed;
};
struct TLinkInUse {
    bool tcp = false;
    QString tcpHost, tcpPort;
    bool modem = false;
    QString modemPort;
    int modemSpeed = 0;
    int comPort = 1;
    int baudRate = 1200;
};
TLinkShown LinkShown(const TLinkInUse &link);

class TFInformace : public QDialog {
    Q_OBJECT
public:
    explicit TFInformace(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TFInformace() override;

    QGroupBox *EMereneKanaly = nullptr;       // "Měřené kanály"
    std::array<QCheckBox *, 16> EK{};         // EK1 .. EK16, read-only
    QLineEdit *EJmenoJed = nullptr, *EVyrCis = nullptr, *Edit1 = nullptr;   // name, serial, model
    QLineEdit *EKapPam = nullptr, *EProcPam = nullptr;                      // capacity, fill
    QLineEdit *EPerioda = nullptr;
    QGroupBox *DBRadioGroup1 = nullptr;       // "Typ záznamu"
    QButtonGroup *RecordingMode = nullptr;    // 0 "Cyklický", 1 "Necyklický"
    QLineEdit *EKomPort = nullptr, *ERychlost = nullptr;
    QLabel *LKomPort = nullptr, *LRychlost = nullptr;   // their captions
    QLineEdit *ECasDatum = nullptr;           // the unit's clock, running
    QPushButton *BitBtn1 = nullptr;           // "&Zavřít"
    QPushButton *BitBtn2 = nullptr;           // "&Nastavení"
    QPushButton *BitBtn3 = nullptr;           // "Čas a &datum", never shown
    QTimer *Timer1 = nullptr;                 // 1000 ms while shown

    // Fills the controls from the tables and the link (done when shown).
    void FormShow();
    // The unit's clock now: the program's clock minus the offset read from the unit.
    TDateTime UnitClockNow() const;
    // "&Nastavení": closes this window and runs the recording parameters dialog.
    void BitBtn2Click();

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TfKomunikace &k;
    FieldBinder *binder = nullptr;
};
