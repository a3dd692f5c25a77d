#pragma once
// "Nastavení parametrů grafu": the look of one graph, each change applied at once; "&OK" and
// "&Storno" both just close the dialog.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QWidget;
class TAxis;
class TxyGraph;

class TxyEdit : public QDialog {
    Q_OBJECT
public:
    explicit TxyEdit(QWidget *parent = nullptr);

    // Fills the controls from the graph; the X axis is the current axis.
    void SetGraph(TxyGraph *graph);
    TxyGraph *Graph() const { return graph; }
    TAxis *CurrentAxis() const { return axis; }
    // Tab 0 general, 1 "Osa X", 2 "Osa Y", 3 "Druhá osa Y".
    void ShowTab(int index);

    QTabBar *PageControl1 = nullptr;
    QWidget *GeneralPanel = nullptr;
    QWidget *AxisPanel = nullptr;
    // General tab.
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button3 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit8 = nullptr, *SpinEdit9 = nullptr, *SpinEdit10 = nullptr, *SpinEdit11 = nullptr;
    QPushButton *Button7 = nullptr, *Button11 = nullptr, *Button9 = nullptr, *Button10 = nullptr;
    QPushButton *Button4 = nullptr, *Button5 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QRadioButton *GridSolid = nullptr, *GridDotted = nullptr;
    QButtonGroup *GridStyle = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    // Axis panel.
    QCheckBox *CheckBox7 = nullptr, *CheckBox9 = nullptr, *CheckBox10 = nullptr, *CheckBox1 = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit2 = nullptr;
    QSpinBox *SpinEdit12 = nullptr, *SpinEdit13 = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    // The texts of the range fields: date and time on the X tab, numbers (7 significant digits)
    // on the Y tabs; a text that does not parse gives false.
    QString RangeText(double value) const;
    bool ParseRange(const QString &text, double &value) const;

private:
    void fillAxisPanel();
    void pickColour(int which);
    void pickFont(int which);
    bool xTab() const { return tab == 1; }

    TxyGraph *graph = nullptr;
    TAxis *axis = nullptr;
    int tab = 0;
    bool filled = false;
};
