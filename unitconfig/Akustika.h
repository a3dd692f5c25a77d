#pragma once
// "Nastavení akustické signalizace": the unit's four acoustic signalling flags on the Zazn_par row.
// OK writes all four (the alarm ones stay hidden on a VU2, which has no alarms) and restarts the
// unit.

#include <QDialog>

class FieldBinder;
class QCheckBox;
class QPushButton;
class TfKomunikace;

class TfAkustika : public QDialog {
    Q_OBJECT
public:
    explicit TfAkustika(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TfAkustika() override;

    QCheckBox *DBCheckBox1 = nullptr;   // "Signalizace okamžiku měření" (AKUST_MER)
    QCheckBox *DBCheckBox2 = nullptr;   // "Signalizace přeplnění paměti" (AKUST_FULL)
    QCheckBox *DBCheckBox3 = nullptr;   // "Interní signalizace alarmu" (AKUST_INT)
    QCheckBox *DBCheckBox4 = nullptr;   // "Externí signalizace alarmu" (AKUST_EXT)
    QPushButton *BitBtn1 = nullptr;     // "&OK"
    QPushButton *BitBtn2 = nullptr;     // "&Storno"

    // Shows the row; the alarm boxes only for units of a type above 2.
    void FormShow();
    // OK: the right to change parameters, then the flags written and the unit restarted (the
    // communication window hidden again also after an error, which is raised).
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void cancelEdit();
    TfKomunikace &k;
    FieldBinder *binder = nullptr;
};
