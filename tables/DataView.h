#pragma once
// The measured-values window: the analog grid over DATA above, the on/off grid over DataBin below,
// alarm and outage colouring, and the context menu with the record parameters, the outage lists,
// the alarm-colouring switch, the table synchronisation and the statistics.

#include "data/OpenedFile.h"
#include "tables/KXDBGrid.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QSplitter;

inline const QColor AlarmYellow{255, 255, 0};
inline const QColor AlarmRed{255, 0, 0};
inline const QColor AlarmFuchsia{255, 0, 255};

// Cell colour of an alarm state: yellow limit 1, red limit 2, fuchsia both; invalid for none.
QColor AlarmColour(AlarmHit hit);
// Channel number of a "CHANN<n>" field: the two characters from the sixth on (0 when none).
int ChannelNumberOfField(const QString &fieldName);

class TfDataTab : public QWidget {
    Q_OBJECT
public:
    // Builds the window inside parent (filling it) and its columns from the data module's tables and
    // its OpenedFile; a failure (e.g. "Soubor neobsahuje žádná data!") is shown and the window stays
    // empty.
    explicit TfDataTab(QWidget *parent);
    ~TfDataTab() override;

    TRxKXDBGrid *RxKXDBGrid1 = nullptr;   // DATA
    QSplitter *RxSplitter1 = nullptr;
    TRxKXDBGrid *BinGrid = nullptr;       // DataBin, one title row
    QMenu *PopupMenu1 = nullptr;
    QAction *Parametry1 = nullptr, *Zmna1 = nullptr, *Export1 = nullptr, *ExportCsv1 = nullptr, *Barevalarm = nullptr,
            *SynchroTab = nullptr, *Statistickdaje1 = nullptr;

    // Colour cells by alarm state (off for a unit type without alarms). The rules are those of the
    // data module's OpenedFile.
    bool AlarmColoring = true;

    void Parametry1Click();
    void Zmna1Click();
    // dBase export of the opened data after the print choice.
    void Export1Click();
    void ExportCsv1Click();
    void BarevalarmClick();
    // The statistics window over the grids shown, modal.
    void Statistickdaje1Click();
    // Runs after the item's check mark has toggled.
    void SynchroTabClick();
    void RxKXDBGrid1Enter();
    void BinGridEnter();
    void RxKXDBGrid1GetCellParams(TCustomKXDBGrid *Sender, const TKXCellField &Field, TKXFont &AFont,
                                  QColor &Background, bool Highlight);
    void BinGridGetCellParams(TCustomKXDBGrid *Sender, const TKXCellField &Field, TKXFont &AFont,
                              QColor &Background, bool Highlight);

    // Focuses the analog grid, else the on/off grid.
    void FocusGrid();
    // Height of the on/off grid (the analog grid takes the rest).
    void SetBinGridHeight(int height);
    // Whether the window shows analog records or on/off events (false for a file without data).
    bool ShowsData() const { return showsData; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    bool gridFocused(QWidget *grid) const;

    bool alarmsAvailable = true;
    bool storedAlarmColoring = true;
    bool showsData = false;
    QPointer<QWidget> focusAtMenu;
};

// The open window (nullptr when none).
extern TfDataTab *fDataTab;

// Caption of the window: "Tabulka" + ":  " + unit name + "   " + the file (its name part, or the
// full path).
QString DataTableCaption(bool fullPath);

// The main window's table command when no table window exists: opens DATA and DataBin when closed
// and goes to their first rows (failures ignored), shows the loading window with
// "Tabulka se připravuje ...", creates the window in panel and captions it with the full path.
// The caller shows and focuses it and hides the loading window.
TfDataTab *CreateDataTable(QWidget *panel);
