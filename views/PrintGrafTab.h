#pragma once
// The print command's question while a graph window is shown: the graph or the table. The
// dialog ends with GraphResult, TableResult, or rejected.

#include <QDialog>

class QLabel;
class QPushButton;

class TfPrintGrafTab : public QDialog {
    Q_OBJECT
public:
    static constexpr int GraphResult = 6;
    static constexpr int TableResult = 7;

    explicit TfPrintGrafTab(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "&Graf"
    QPushButton *BitBtn2 = nullptr;   // "&Tabulka"
};

// Asks through the prompter; returns GraphResult, TableResult or another code for a cancel.
int AskPrintGraphOrTable(QWidget *parent);
