#pragma once
// The recording parameters dialog: which channels are recorded, cyclic or linear memory, the
// recording period and the unit name of the connected unit, edited on the Zazn_par row; OK writes
// what changed. It also opens the clock dialog.

#include <QDialog>
#include <QString>
#include <array>

class FieldBinder;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfKomunikace;

class TfNastaveni : public QDialog {
    Q_OBJECT
public:
    explicit TfNastaveni(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TfNastaveni() override;

    QGroupBox *EMereneKanaly = nullptr;
    std::array<QCheckBox *, 16> EK{};         // EK1 .. EK16 ("KANAL 1" .. "KANAL 16")
    QGroupBox *DBRadioGroup1 = nullptr;       // "Typ záznamu": CYKLICKY
    QButtonGroup *RecordingMode = nullptr;    // its buttons: 0 "Cyklický", 1 "Necyklický"
    QGroupBox *DBRadioGroup3 = nullptr;       // "Interval záznamu " (not bound)
    QButtonGroup *Interval = nullptr;         // its 20 buttons
    QGroupBox *GroupBox1 = nullptr;           // "Jméno ústředny"
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;           // "&OK"
    QPushButton *BitBtn2 = nullptr;           // "&Storno"
    QPushButton *BitBtn3 = nullptr;           // "Čas a &datum"

    QString OriginalUnitName;

    // Fills the captions, the interval and the name from the tables: done before the dialog is
    // shown (else when shown). Raises when they cannot be read; the dialog is then not to be shown.
    void FormShow();
    // The channel boxes' captions from the Kanaly rows: name and unit (on/off inputs "(binární)"),
    // or "Kanál n neosazen" disabled for a channel without a module.
    static void FillChannelCaptions(const std::array<QCheckBox *, 16> &boxes);
    // OK: writes what changed (see the source); failures raise after the communication window is
    // hidden. The button's slot shows them in the error box.
    void Button1Click();
    // The clock button: both rights, then the clock dialog; edits here are dropped.
    void BitBtn3Click();

    // The interval item selected, -1 when none.
    int selectedInterval() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void cancelEdit();
    TfKomunikace &k;
    FieldBinder *binder = nullptr;
    bool shownOnce = false;
};
