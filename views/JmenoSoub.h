#pragma once
// "Jméno souboru": the workbook file to open for the live spreadsheet. The name is kept in the
// setting Files/ExWorkbook: read when the dialog is created, written on OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfJmenoSoub : public QDialog {
    Q_OBJECT
public:
    explicit TfJmenoSoub(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;          // "Jméno souboru:"
    QLineEdit *Edit1 = nullptr;        // the file name
    QPushButton *Button1 = nullptr;    // "Procházet"
    QPushButton *BitBtn1 = nullptr;    // "&OK"
    QPushButton *BitBtn2 = nullptr;    // "&Storno"

    // "Procházet": an existing workbook chosen in the open dialog goes into the edit.
    void Button1Click();
    // "&OK": stores the name and accepts.
    void BitBtn1Click();
};
