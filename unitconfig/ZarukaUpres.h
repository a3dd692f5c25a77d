#pragma once
// "Upřesnění": the documentation's question for the range of an input whose constants record does
// not tell it - a description text, or the top of a resistance range.

#include "widgets/WholeNumberBox.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class QWidget;

class TfZarukaUpres : public QDialog {
    Q_OBJECT
public:
    explicit TfZarukaUpres(QWidget *parent = nullptr);

    // Prepares the description panel for the channel (edit preset "0 ... 1  [V]").
    void AskDescription(int channel);
    // Prepares the range-top panel for the channel (preset 1000).
    void AskRangeTop(int channel);

    QLabel *lKanal = nullptr;
    QWidget *pZ = nullptr, *pF = nullptr;
    QLineEdit *ePopis = nullptr;
    WholeNumberBox *seMez = nullptr;
    QCheckBox *cbForAll = nullptr;

private:
    void prepare(int channel, bool description);
};
