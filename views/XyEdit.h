#pragma once
// "Nastavení parametrů grafu": the look of one graph, each change applied at once; "&OK" and
// "&Storno" both just close the dialog.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QWidget;
class TAxis;
class TxyGraph;
class TypedLineEdit;
class TypedRange;
class WholeNumberBox;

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
    WholeNumberBox *SpinEdit1 = nullptr;
    WholeNumberBox *SpinEdit8 = nullptr, *SpinEdit9 = nullptr, *SpinEdit10 = nullptr, *SpinEdit11 = nullptr;
    QPushButton *Button7 = nullptr, *Button11 = nullptr, *Button9 = nullptr, *Button10 = nullptr;
    QPushButton *Button4 = nullptr, *Button5 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QRadioButton *GridSolid = nullptr, *GridDotted = nullptr;
    QButtonGroup *GridStyle = nullptr;
    WholeNumberBox *SpinEdit2 = nullptr;
    // Axis panel.
    QCheckBox *CheckBox7 = nullptr, *CheckBox9 = nullptr, *CheckBox10 = nullptr, *CheckBox1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    // Minimum, maximum and step: read when left or on Enter; refused texts leave the axis as it was.
    // The minimum and maximum go to the axis once they are in order; OK and another tab refuse
    // them out of order, naming both.
    TypedLineEdit *Edit4 = nullptr, *Edit5 = nullptr, *Edit2 = nullptr;
    TypedRange *range = nullptr;
    WholeNumberBox *SpinEdit12 = nullptr, *SpinEdit13 = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    // The text of the range fields: date and time on the X tab, the shortest number on the Y tabs.
    QString RangeText(double value) const;

    // Takes what is typed into the fields; false (the dialog stays open) when a text is refused or
    // the range is out of order.
    bool CommitTyped();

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
