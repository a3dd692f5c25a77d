#pragma once
// "Go to Page Number": a page number from 1; the preview window sets the upper limit.

#include <QDialog>

class QPushButton;
class QSpinBox;

class TGoPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget *parent = nullptr);

    QSpinBox *PageNum = nullptr;
    QPushButton *OkBut = nullptr;       // "OK"
    QPushButton *CancelBut = nullptr;   // "&Cancel"
};
