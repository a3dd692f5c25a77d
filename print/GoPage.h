#pragma once
// "Go to Page Number": a page number from 1; the preview window sets the upper limit.

#include <QDialog>

class QPushButton;
class WholeNumberBox;

class TGoPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget *parent = nullptr);

    WholeNumberBox *PageNum = nullptr;

    // OK takes the typed number or refuses it (the dialog stays open).
    void accept() override;

protected:
    // Opens with the number selected, so what is typed replaces it.
    void showEvent(QShowEvent *event) override;

public:
    QPushButton *OkBut = nullptr;       // "OK"
    QPushButton *CancelBut = nullptr;   // "&Cancel"
};
