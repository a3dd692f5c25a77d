#pragma once
// Outage lists: the outages of the analog record (Vypadky) and of the on/off record (VypadkyBin) on
// two pages. The caller opens both tables; at least one of them has rows.

#include <QDialog>

class QPushButton;
class QTabWidget;
class QWidget;
class TRxKXDBGrid;

class TfVypadky : public QDialog {
    Q_OBJECT
public:
    explicit TfVypadky(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabAnalog = nullptr;      // "Analogové kanály"
    QWidget *TabBinary = nullptr;      // "Binární kanály"
    TRxKXDBGrid *GridAnalog = nullptr; // Vypadky
    TRxKXDBGrid *GridBinary = nullptr; // VypadkyBin
    QPushButton *Button1 = nullptr;    // "&Zavřít"

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
