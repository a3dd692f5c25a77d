#pragma once
// The channel dialog: names and units, decimals, on/off state texts, the two alarms with relays,
// acoustic signalling and delays, the user calibration, counter multiplier and modes, RS485 device
// settings, the unit name and the speed of the unit's RS485 bus. It edits the fitted rows of
// Kanaly and the Zazn_par row; OK compares Kanaly with the snapshot KanalyP taken when shown and
// writes only the groups that changed.

#include "unitconfig/ChannelChanges.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <array>

class FieldBinder;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TfKomunikace;

class TfKanaly : public QDialog {
    Q_OBJECT
public:
    explicit TfKanaly(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TfKanaly() override;

    // Navigator (first, prior, next, last).
    QPushButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr;
    QLineEdit *DBEdit2 = nullptr;      // CISLO
    QLineEdit *DBEdit10 = nullptr;     // "POPIS KANALU" (read-only)
    QLineEdit *DBEdit11 = nullptr;     // JEDNOTKA (read-only)
    QLabel *UnitLabel = nullptr;       // its label
    QLineEdit *DBEdit25 = nullptr;     // Zazn_par.JMENO_JEDNOTKY
    QPushButton *BitBtn1 = nullptr;    // "&OK"
    QPushButton *BitBtn2 = nullptr;    // "&Storno"

    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet1 = nullptr, *TabSheet6 = nullptr,
            *TabSheet7 = nullptr, *TabSheet8 = nullptr, *TabSheet9 = nullptr, *TabSheet10 = nullptr,
            *TabSheet11 = nullptr;
    QLabel *CounterLabel = nullptr;    // "Čítací vstup"
    QWidget *RangeTexts = nullptr;     // the input range
    std::array<QGroupBox *, 4> RelayGroups{};      // alarm I, alarm II (analog), alarm I, II (on/off)
    QCheckBox *DBCheckBox103 = nullptr, *DBCheckBox104 = nullptr;   // "Alarm povolen"
    QComboBox *ComboBox1 = nullptr;    // bus speed, not bound

    QString OriginalUnitName;
    // What the last OK found.
    ChannelChanges::Flags LastFlags;

    // Snapshot, filter, formats, first channel, pages: done before the dialog is shown (else when
    // shown). Raises when the snapshot cannot be made; the dialog is then not to be shown.
    void FormShow();
    // Pages by the unit type and the current channel's kind.
    void UpdatePages();
    // After the navigator moved: pages, then the old page mapped to the new channel's kind.
    void NavigatorMoved();
    // OK (see the source); failures raise after the communication window is hidden.
    void Button1Click();
    // The page of the current channel shown.
    QWidget *activePage() const;
    void setActivePage(QWidget *page);
    bool pageVisible(QWidget *page) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void enableOnOffAlarm(int alarm, bool on);
    void showPage(QWidget *page, bool visible);
    void clearFilter();
    // Calibration constants about to be written with two equal measured points on a channel: the
    // channel's calibration shown, the message, true (nothing is written, the dialog stays open).
    bool refuseEqualMeasuredPoints();

    TfKomunikace &k;
    FieldBinder *channels = nullptr;
    FieldBinder *unitRow = nullptr;
    std::array<QList<QWidget *>, 2> onOffAlarmControls;
    QList<QPair<QWidget *, QString>> pages;   // every page with its caption, in tab order
    bool shownOnce = false;
};
