#pragma once
// The workbook choice of the live spreadsheet ("Excel"): a new workbook, the active one, one
// opened from a file, or Storno. The dialog ends with the button's result code.

#include <QDialog>

class QCheckBox;
class QPushButton;

class TfExcel : public QDialog {
    Q_OBJECT
public:
    enum Result { NewWorkbook = 6, ActiveWorkbook = 7, OpenFromDisk = 8, Storno = 2 };

    explicit TfExcel(QWidget *parent = nullptr);

    QPushButton *BitBtn1 = nullptr;    // "Založit &nový sešit"
    QPushButton *BitBtn2 = nullptr;    // "Použít &aktuální sešit"
    QPushButton *BitBtn3 = nullptr;    // "Otevřít z &disku"
    QPushButton *BitBtn4 = nullptr;    // "Storno"
    QCheckBox *CheckBox1 = nullptr;    // "Řádkový výpis": hidden, always off
};
