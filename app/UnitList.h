#pragma once
// The communication settings window "Nastavení komunikace": the list of central units (table
// Ustredny) with the settings of the RS485 adapter and of the modem, the test and search of the
// listed units, and the set-up of a unit's interface over an RS232 cable; and the dialog
// "Přidání ústředny do seznamu" that edits one list row.

#include "widgets/WholeNumberBox.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TableModel;
class TfKomunikace;

// The window over the whole unit list, modal (the main window's "Nastavení &Komunikace").
void ShowUnitList(QWidget *parent);

// Speed code of a link speed: 9600 -> 1, 19200 -> 2, 57600 -> 3, 115200 -> 7, anything else 0.
int BaudToSpeedCode(int baud);

// One row of the unit list: link kind, port, RS485 address, phone number, automatic download.
class TfPridatUstrednu : public QDialog {
    Q_OBJECT
public:
    explicit TfPridatUstrednu(TfKomunikace &komunikace, QWidget *parent = nullptr);

    QLineEdit *EditZaznNam = nullptr;     // unit name, always disabled
    QRadioButton *rRS232 = nullptr;
    QRadioButton *rRS485 = nullptr;
    QRadioButton *rModem = nullptr;
    QLabel *LabelPort = nullptr;
    QComboBox *cPortSelect = nullptr;     // COM1..COM32; no item chosen means no port
    QLabel *LabelAdresa = nullptr;
    WholeNumberBox *sAdresa = nullptr;    // 1..31
    QLabel *LabelPhone = nullptr;
    QLineEdit *EditPhoneNum = nullptr;
    QCheckBox *CbAutodownload = nullptr;
    QLabel *LabelRedials = nullptr;
    WholeNumberBox *EditRedials = nullptr; // 1..10
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    bool IsNew = true;       // append a row, else edit the current Ustredny row
    bool FoundUnit = false;  // opened for a unit the program identified
    bool NotRs485 = false;   // kinds the identified unit cannot have
    bool NotModem = false;

    void UpdateControls();
    // Checks the input and stores the row; a row that cannot be stored keeps the dialog open.
    void BitBtnOkClick();
    // The chosen port (0: none) and choosing one (a port the system does not list is added).
    int ChosenPort() const;
    void SelectPort(int port);

private:
    TfKomunikace &k;
};

class TfSeznamUstreden : public QDialog {
    Q_OBJECT
public:
    explicit TfSeznamUstreden(TfKomunikace &komunikace, QWidget *parent = nullptr);
    ~TfSeznamUstreden() override;

    // Group "Adaptér RS485"
    QGroupBox *GroupAdapter = nullptr;
    QCheckBox *chUse485 = nullptr;
    QLabel *LabelCOM485 = nullptr;
    QComboBox *cCOM485 = nullptr;
    QLabel *LabelSpeed485 = nullptr;
    QComboBox *cSpeed485 = nullptr;
    // Group "Modem"
    QGroupBox *GroupModem = nullptr;
    QCheckBox *chUseModem = nullptr;
    QRadioButton *rTone = nullptr;
    QRadioButton *rPulse = nullptr;
    QLabel *LabelCOMModem = nullptr;
    QComboBox *cCOMModem = nullptr;
    QLabel *LabelSpeedModem = nullptr;
    QComboBox *cSpeedModem = nullptr;
    QLabel *LabelIniString = nullptr;
    QLineEdit *eIniStringModem = nullptr;
    QCheckBox *chHangModem = nullptr;     // "Zavěsit po"
    WholeNumberBox *sHangMin = nullptr;    // 1..60
    QLabel *LabelHangMin = nullptr;       // "minutách nečinnosti"
    // Group "Seznam ústředen"
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtnAdd = nullptr;
    QPushButton *BitBtnRemove = nullptr;
    QPushButton *BitBtnEditModem = nullptr;
    QPushButton *BitBtnTest = nullptr;
    QPushButton *BitBtnFind = nullptr;
    // Bottom panel
    QPushButton *BitBtnClose = nullptr;
    QPushButton *Button1 = nullptr;       // "Nastavení rozhraní ústředny"

    // Row dialogs; true when closed with OK.
    bool AddUnitDialog();
    bool EditUnitDialog();
    bool AddFoundUnitDialog(const QString &name, bool rs485, bool modem, int address);
    bool EditFoundUnitDialog(const QString &name, bool rs485, bool modem, int address);

    // The window's adapter and modem settings into the communication object and section "Modem".
    void ApplyCommSettings();
    void UpdateGroupControls();
    void UpdateButtons();

    // Commands
    void BitBtnAddClick();
    void BitBtnEditModemClick();
    void BitBtnRemoveClick();
    void BitBtnTestClick();
    void BitBtnFindClick();
    void BitBtnCloseClick();
    void Button1Click();                  // interface set-up
    void DBGrid1DblClick(int row);

    TableModel *Model() const { return model; }

public slots:
    void reject() override;               // Esc closes as "Zavřít" does

private:
    bool runRowDialog(TfPridatUstrednu &dialog);
    // Moves the unit list to a grid row; false when there is none.
    bool gotoGridRow(int row);
    int currentGridRow() const;
    QList<int> selectedGridRows() const;
    void clearSelection();
    void refreshGrid();

    TfKomunikace &k;
    TableModel *model = nullptr;
};
