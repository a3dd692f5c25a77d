#pragma once
// The graph window of the opened measured-data file: the analog graph above the on/off graph,
// scroll bars for zoomed graphs, hover hints, the single-channel view with alarm zones, the
// channel display and designer dialogs, clipboard copy and bitmaps. The analog graph's look and
// the channel colours persist in "graph.gtp" beside the data file.

#include "graph/GraphSurface.h"
#include "views/GraphLoad.h"
#include "views/GraphWindowMath.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QScrollBar;
class QSplitter;
class QTimer;
class TDataUnit;
class TxyGraph;

class TfGraf : public QWidget, public GraphChannelState {
    Q_OBJECT
public:
    // Reads "graph.gtp" of the opened file (any failure: colours from the channel table, silently).
    explicit TfGraf(TDataUnit &dataUnit, QWidget *parent = nullptr);
    // Writes "graph.gtp"; a failed write is silent.
    ~TfGraf() override;

    TxyGraph *xyGraph1 = nullptr;   // analog graph
    TxyGraph *xyGraph2 = nullptr;   // on/off graph
    QSplitter *RxSplitter1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QScrollBar *Scrollbar321 = nullptr, *Scrollbar322 = nullptr, *Scrollbar323 = nullptr,
               *Scrollbar324 = nullptr, *Scrollbar325 = nullptr, *Scrollbar326 = nullptr,
               *Scrollbar327 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Parametryzznamu1 = nullptr, *ZobrAlarm1 = nullptr, *PrirazBarev = nullptr,
            *Koprovatdoschrnky1 = nullptr, *Uloitbitmapu1 = nullptr;
    QAction *Parametryzznamu2 = nullptr, *MenuItem4 = nullptr, *Prirazbarev1 = nullptr,
            *Ulo6itbitmapu1 = nullptr;

    // Window state beyond the channel state the loading fills.
    bool ChannelViewActive = false;
    // The second Y axis as shown, and whether a channel used it, before the single-channel view:
    // leaving the view shows the axis as before unless the channels' use of it has changed.
    bool SecondAxisBeforeView = false;
    bool AnySecondAxisBeforeView = false;
    int CurrentChannel = 1;
    QString SavedTitle;
    bool PrintAlarms = false;

    // The settings file of the opened data file: "graph.gtp" in its folder.
    QString GraphSettingsFile() const;

    // Fills both graphs from the opened file's tables.
    void LoadGraphData();
    // The loading; the tests may put their own in its place.
    std::function<void(TfGraf &)> Loader;
    // Caption, panels and menu items as the loading left them.
    void ApplyLayout(const GraphWindowLayout &layout);
    // Height of the on/off panel after loading.
    void ArrangePanels();
    void StartChannelView(QString &caption);
    bool NextChannel(QString &caption);
    void PreviousChannel(QString &caption);
    void ShowChannel(int n, QString &caption);
    void ShowAllChannels();
    // Channel display dialog and the re-application of the channel table's choices.
    void EditChannelDisplay();
    // The dialog of the channel display; by default the channel properties window.
    std::function<void(TfGraf &)> ChannelPropertiesDialog;
    // Graph designer on the analog graph.
    void EditGraphParameters();
    // Re-reads GRAF, OSA2 and BARVA of every measured channel row into the arrays.
    void ReadChannelChoices();

    // Scroll handling (QAbstractSlider actions) and the bars' geometry from the axes.
    void Scrollbar321Scroll(int action);
    void Scrollbar322Scroll(int action);
    void Scrollbar323Scroll(int action);
    void Scrollbar327Scroll(int action);
    void UpdateScrollBars();

    // Layout of the two panels (also run by the rescale handlers).
    bool yBarsShown() const;
    void Panel1Resize();
    void Panel2Resize();

    // Hover texts of the two graphs at a pixel of the graph (also the status-line text).
    QString HintAt(TxyGraph *graph, int x, int y);
    // The last hint text, with "|" before the part that only goes to the status line.
    QString CurrentHint;
    bool TooltipSwitch = false;
    // Hint texts for the main window's status line.
    std::function<void(const QString &)> OnHint;
    // Shows or hides the channel box ("Přiřazení barev"); the main window wires it.
    std::function<void(bool)> OnShowChannelBox;
    bool ShowChannelBox = true;
    // Hides the channel box when the window is closed.
    std::function<void()> HideChannelBox;

    // Context menu commands.
    void ParametryzznamuClick();
    void ZobrAlarm1Click();
    void PrirazBarevClick(QAction *item);
    void CopyToClipboard(TxyGraph *graph);
    void SaveBitmap(TxyGraph *graph, const QString &defaultName);

signals:
    void hintChanged(const QString &hint);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildMenus();
    void xyGraph1Rescale();
    void xyGraph2Rescale();
    void xyGraph1Zoom();
    void xyGraph2Zoom();
    void xyGraph1PaintEnd();
    void xyGraph2PaintEnd();
    bool plotsLinedUp() const;
    void graphMouseDown(TxyGraph *graph);
    void graphMouseMove(TxyGraph *graph, int x, int y);
    void scrollX(TxyGraph *graph, QScrollBar *bar, double a, double b, int action);
    void scrollY(bool second, QScrollBar *bar, int action);
    void setBar(QScrollBar *bar, const TScrollGeometry &g);
    void applyAnalogSeries();
    // The second Y axis follows the channels only when whether any of them uses it has changed
    // since `before`; otherwise it stays as the user designed it.
    void showSecondAxis(bool before);
    // Some shown channel draws on the second Y axis (by the channel arrays).
    bool shownChannelOnSecondAxis() const;

    TDataUnit &du;
    bool coupling = false;   // guards the coupled X axes against recursion
    bool settingBars = false;
    int wheelTurn = 0;       // wheel turn on a time bar not yet a whole notch
};

// Design-time look of the two graphs before "graph.gtp" or the loading changes it.
void ApplyGraphDesignSettings(TxyGraph &graph, bool analog);
// Fills both colour arrays from the 16 default channel colours.
void FillDefaultChannelColours(TChannelArray<TColor> &colours);
// "graph.gtp" of a graph and the three arrays; Read returns false (and changes nothing more) on any
// failure, without a message.
void WriteGraphSettingsFile(const TxyGraph &graph, const QString &fileName, const TChannelArray<TColor> &analog,
                            const TChannelArray<bool> &secondAxis, const TChannelArray<TColor> &binary);
bool ReadGraphSettingsFile(TxyGraph &graph, const QString &fileName, TChannelArray<TColor> &analog,
                           TChannelArray<bool> &secondAxis, TChannelArray<TColor> &binary);
