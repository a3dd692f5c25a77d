#pragma once
// The measured-values window: the analog grid over DATA above, the on/off grid over DataBin below,
// alarm and outage colouring, and the context menu with the record parameters, the outage lists,
// the alarm-colouring switch and the table synchronisation.

#include "KXDBGrid.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QMenu;
class QSplitter;

// Alarm rule of one channel: the two limits with their direction and whether each is active.
struct TChannelAlarmRule {
    float Limit1 = 0.0f;
    float Limit2 = 0.0f;
    bool Above1 = false;
    bool Above2 = false;
    bool Active1 = false;
    bool Active2 = false;
};

// Rules of the channels 1..16 (entry 0 unused), filled while the window builds its columns; shared
// by both grids (a channel number is either analog or on/off) and read by the protocol printout.
extern std::array<TChannelAlarmRule, 17> ChannelAlarmRules;

inline const QColor AlarmYellow{255, 255, 0};
inline const QColor AlarmRed{255, 0, 0};
inline const QColor AlarmFuchsia{255, 0, 255};

// Colour of an analog value: yellow limit 1, red limit 2, fuchsia both; invalid when none (also for
// a missing value). Comparisons are strict, in single precision.
QColor AnalogAlarmColour(const TChannelAlarmRule &rule, float value);
// Colour of an on/off state (true = contact closed, log. 1); an alarm whose Above flag is set is
// active at log. 0.
QColor BinaryAlarmColour(const TChannelAlarmRule &rule, bool closed);
// Channel number of a "CHANN<n>" field: the two characters from the sixth on (0 when none).
int ChannelNumberOfField(const QString &fieldName);

class TfDataTab : public QWidget {
    Q_OBJECT
public:
    // Builds the window inside parent (filling it) and its columns from the data module's tables;
    // a failure (e.g. "Soubor neobsahuje žádná data!") is shown and the window stays empty.
    explicit TfDataTab(QWidget *parent);
    ~TfDataTab() override;

    TRxKXDBGrid *RxKXDBGrid1 = nullptr;   // DATA
    QSplitter *RxSplitter1 = nullptr;
    TRxKXDBGrid *BinGrid = nullptr;       // DataBin, one title row
    QMenu *PopupMenu1 = nullptr;
    QAction *Parametry1 = nullptr, *Zmna1 = nullptr, *Export1 = nullptr, *Barevalarm = nullptr,
            *SynchroTab = nullptr, *Statistickdaje1 = nullptr;

    // Colour cells by alarm state (off for a unit type without alarms).
    bool AlarmColoring = true;

    void Parametry1Click();
    void Zmna1Click();
    void BarevalarmClick();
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

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    bool gridFocused(QWidget *grid) const;

    bool alarmsAvailable = true;
    bool storedAlarmColoring = true;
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
