#pragma once
// "Nastavení grafu": the graph settings of one channel of the live display (shown in the graph,
// on the second Y axis, colour).

#include "graph/GraphSurface.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TfOscilo : public QDialog {
    Q_OBJECT
public:
    explicit TfOscilo(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;        // "Kanál <n>"
    QLabel *Label2 = nullptr;        // channel name
    QCheckBox *CheckBox1 = nullptr;  // "Zobrazovat v grafu"
    QCheckBox *CheckBox2 = nullptr;  // "2. osa Y"
    QFrame *Shape1 = nullptr;        // the colour
    QLabel *Label3 = nullptr, *Label4 = nullptr;   // "Barva ..."
    QPushButton *BitBtn1 = nullptr;  // OK
    QPushButton *BitBtn2 = nullptr;  // "&Storno"

    TColor ShapeColor() const { return colour; }
    void SetShapeColor(TColor c);
    // The colour dialog on the shape's colour; the shape takes the colour chosen.
    void ChooseColour();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TColor colour = 0;
};

// Fills the dialog, runs it modally and on OK writes the three values back and returns true.
bool ShowChannelGraphSettings(TfOscilo &dialog, int channel, const QString &name, bool &shown,
                              TColor &colour, bool &secondAxis);
