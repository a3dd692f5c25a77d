#pragma once
// The print settings of a graph ("Nastavení parametrů pro tisk grafu"): the printed X range, a
// fixed page length, line widths, the Y scale, which channels go on the pages, margins, legend
// and black-and-white print. The range and scale choices move the graph's axes at once; the
// caller gives the axes back after printing.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TPreviewPrinter;
class TxyGraph;
class TypedLineEdit;
class TypedRange;
class WholeNumberBox;

class TfSetPrintGraph : public QDialog {
    Q_OBJECT
public:
    TfSetPrintGraph(TxyGraph &graph, TPreviewPrinter *printer, QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    TypedLineEdit *Edit1 = nullptr, *Edit3 = nullptr;   // from, to
    QCheckBox *CheckBox1 = nullptr;
    WholeNumberBox *SpinEdit4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    WholeNumberBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr, *SpinEdit3 = nullptr, *SpinEdit9 = nullptr;
    QGroupBox *PanelY = nullptr;
    QRadioButton *RadioButton7 = nullptr, *RadioButton8 = nullptr, *RadioButton9 = nullptr;
    TypedLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
    QRadioButton *RadioButton5 = nullptr, *RadioButton6 = nullptr, *RadioButton4 = nullptr;
    QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    WholeNumberBox *SpinEdit5 = nullptr, *SpinEdit6 = nullptr, *SpinEdit7 = nullptr, *SpinEdit8 = nullptr;
    QLabel *LabelLegend = nullptr, *LabelBW = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox5 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    // Given before FormShow and results after OK.
    bool AnalogFlag = false;
    bool BinaryFlag = false;
    bool ChannelPerPage = false;
    bool PrintAlarms = false;

    // The X range of the unzoomed graph and the ranges on the screen when the dialog opened.
    double FullXMin = 0, FullXMax = 0;
    double ScreenXMin = 0, ScreenXMax = 0, ScreenYMin = 0, ScreenYMax = 0, ScreenY2Min = 0, ScreenY2Max = 0;

    // Fills the controls from the graph, the settings and the flags.
    void FormShow();
    // Applies the choices to the graph and the printer; stays open on a refused text, on a
    // period that does not end after it starts, or on a manual scale whose minimum is not below
    // its maximum.
    void BitBtn1Click();

    // The date and time form of the range edits.
    static QString FormatDateTime(double value);

private:
    void rangeChoice();
    void scaleChoice();
    void channelChoice();
    void bwChoice();
    void pagingChoice();
    void rangeEdited(bool start, double value);
    void scaleEdited(bool second, double min, double max);
    bool secondShown() const;

    TxyGraph &graph;
    TPreviewPrinter *printer;
    TypedRange *yRange = nullptr;
    TypedRange *y2Range = nullptr;
};

// Runs the dialog modally; false unless it ends with OK. Page length and unit (0 minutes, 1 hours,
// 2 days, 3 months) are 0 and 0 without a fixed page length.
bool ExecuteSetPrintGraph(QWidget *owner, TxyGraph &graph, int &pageLength, bool &printAlarms,
                          bool legendAndYShown, bool bwShown, TPreviewPrinter *printer, bool &binaryFlag,
                          bool &analogFlag, bool &channelPerPage, int &pageUnit);
