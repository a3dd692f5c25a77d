#pragma once
// The small modal dialogs of the link: the choice of the unit to talk to when the unit list has
// several rows, and the link kind, RS485 address and serial speed asked while a unit is set up.
// All are created when needed, centred, without border icons.

#include "widgets/WholeNumberBox.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TableModel;
class TfKomunikace;

// "Výběr ústředny pro komunikaci": the rows of Ustredny; OK (also a double click or Enter in the
// grid) makes the highlighted row the current one and takes its RS485 address into the link.
class TfVyberUstrednu : public QDialog {
    Q_OBJECT
public:
    explicit TfVyberUstrednu(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TfVyberUstrednu() override;

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "&OK"
    QPushButton *BitBtn2 = nullptr;   // "&Storno"

    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfKomunikace &k;
    TableModel *model = nullptr;
};

// "Komunikační rozhraní": RS232, RS485 or RS232 - modem. OK sets the link kind of the
// communication object; switching RS485 on takes the adapter's speed as the link speed.
class TfKomRozhrani : public QDialog {
    Q_OBJECT
public:
    explicit TfKomRozhrani(TfKomunikace &komunikace, QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr;   // "RS232"
    QRadioButton *RadioButton2 = nullptr;   // "RS485"
    QRadioButton *RadioButton3 = nullptr;   // "RS232 - modem"
    QPushButton *BitBtn1 = nullptr;         // "OK"
    QPushButton *BitBtn2 = nullptr;         // "Storno"

    void BitBtn1Click();

private:
    TfKomunikace &k;
};

// "Adresa ústředny": an RS485 address 1 to 31 that no other unit of the list uses.
class TfAdr485 : public QDialog {
    Q_OBJECT
public:
    explicit TfAdr485(QWidget *parent = nullptr);

    WholeNumberBox *SpinEdit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "OK"
    QPushButton *BitBtn2 = nullptr;   // "Storno"
    // Serial number of the unit being set up (it keeps its own address). Unset: the one in Zazn_par.
    std::optional<int32_t> UnitSerial;

    void BitBtn1Click();
    // True when no list row has the address, or only the row of the unit being set up.
    bool IsAddressAvailable(int address) const;
};

// "Komunikační rychlost": 1200 to 115200 Bd; the caller selects and reads the item.
class TfKomRychlost : public QDialog {
    Q_OBJECT
public:
    explicit TfKomRychlost(QWidget *parent = nullptr);

    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "OK"
    QPushButton *BitBtn2 = nullptr;   // "Storno"

    int ItemIndex() const;            // -1 when none is checked
    void SetItemIndex(int index);
    // Speed of an item (0..4), 0 for anything else.
    static int SpeedOfItem(int index);
};
