#pragma once
// The channel display dialog "Nastavení zobrazení kanálů": one row per record of its table (the
// caller gives kanalys filtered to the measured channels) with the channel's name and unit, whether
// it is drawn (GRAF), whether it uses the second Y axis (OSA2) and its colour (BARVA). Every change
// is written to the table at once, so OK and "Storno" end the dialog alike.

#include "graph/GraphSurface.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TDBColor;
class TFieldLink;
class Table;

class TfChanProperties : public QDialog {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 20;
    static constexpr int PanelCount = 16;

    // Builds a row for every visible record of DS (from its first row).
    explicit TfChanProperties(Table &DS, QWidget *parent = nullptr);
    ~TfChanProperties() override;

    struct ChannelRow {
        QLabel *DBText2 = nullptr;       // POPIS KANALU
        QLabel *DBText3 = nullptr;       // JEDNOTKA
        QCheckBox *DBCheckBox1 = nullptr; // OSA2
        QCheckBox *DBCheckBox2 = nullptr; // GRAF
        TDBColor *DBColor1 = nullptr;    // BARVA
    };
    const QList<ChannelRow> &Rows() const { return rows; }

    // Event data: the second-axis and display check boxes are disabled.
    void DisableAxisAndShow();

    // The colour dialog: the current colour in, the chosen one out (none: cancelled). Replaceable
    // for tests; the default is a colour dialog without the custom-colour part.
    std::function<std::optional<TColor>(TColor current, QWidget *parent)> ChooseColour;

    QPushButton *BitBtn1 = nullptr;      // "OK"
    QPushButton *BitBtn2 = nullptr;      // "Storno"

private:
    void DBColor1Click(TDBColor *swatch);
    Table &ds;
    QScrollArea *DBCtrlGrid1 = nullptr;
    QList<ChannelRow> rows;
    QList<TFieldLink *> links;
};
