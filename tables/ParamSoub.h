#pragma once
// Record parameters window: the recording parameters of the opened file and the settings of each
// measured channel (kanalys, filtered to the measured channels by the caller). Read-only.

#include "core/Routines.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;
class QWidget;

// Recording period as hours, minutes and seconds; a whole day is "24:00:00".
QString FormatRecordingPeriod(TDateTime period);

class TfParamSoub : public QDialog {
    Q_OBJECT
public:
    explicit TfParamSoub(QWidget *parent = nullptr);

    // top
    QLineEdit *DBEdit1 = nullptr;   // "JMENO_SOUBORU"
    QLineEdit *DBEdit2 = nullptr;   // "JMENO_JEDNOTKY"
    QLineEdit *DBEdit3 = nullptr;   // "VYROBNI_CISLO"
    QLineEdit *DBEdit4 = nullptr;   // "PERIODA"
    // channel group
    QGroupBox *GroupBox1 = nullptr; // "Měřené kanály"
    QLineEdit *DBEdit5 = nullptr;   // "CISLO"
    QWidget *DBNavigator1 = nullptr;
    QToolButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr;
    // analog panel
    QWidget *PanelAnalog = nullptr;
    QLineEdit *EditPopis = nullptr, *EditJednotka = nullptr;
    QLabel *LabelAlarm1 = nullptr, *LabelAlarm2 = nullptr;
    QLineEdit *EditAlarm1 = nullptr, *EditUnit1 = nullptr, *EditAlarm2 = nullptr, *EditUnit2 = nullptr;
    QGroupBox *GroupSmer1 = nullptr, *GroupSmer2 = nullptr;
    QRadioButton *Smer1Down = nullptr, *Smer1Up = nullptr, *Smer2Down = nullptr, *Smer2Up = nullptr;
    QLabel *LabelFiltr = nullptr, *LabelDiference = nullptr;
    QCheckBox *CheckFiltr = nullptr, *CheckDiference = nullptr;
    // on/off panel
    QWidget *PanelBinary = nullptr;
    QLineEdit *EditPopisBin = nullptr;
    QGroupBox *GroupBin1 = nullptr, *GroupBin2 = nullptr;
    QRadioButton *Bin1Open = nullptr, *Bin1Closed = nullptr, *Bin2Open = nullptr, *Bin2Closed = nullptr;
    QLabel *LabelInactive1 = nullptr, *LabelInactive2 = nullptr;
    QPushButton *Button1 = nullptr; // "&Zavřít"

    void FormShow();
    void DBNavigator1Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRecord();
    void showPanels(bool binary);
    void navigate(int which);
};
