/*
 * Shows a recording as an analog graph (xyGraph1 in Panel1) above an on/off graph (xyGraph2 in
 * Panel2) in a vertical splitter, with their time axes kept together by the zoom and paint-end
 * handlers under the coupling flag. Scroll bars appear while a graph is zoomed and map the visible
 * axis range onto a fixed 0..10000 slider scale. Channel colours and second-axis choices start
 * from a default palette, are read from graph.gtp beside the recording's data file at creation and
 * written back at destruction, and are re-read from the channel table after the channel dialog. A
 * channel view shows one analog channel at a time with its alarm limits taken from the channel
 * table's filtered rows.
 */
#include "views/Graf.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "data/ChannelRow.h"
#include "data/DataUnit.h"
#include "graph/GraphSettingsStream.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tables/ParamSoub.h"
#include "views/ChanProperties.h"
#include "views/GraphBitmapDialog.h"
#include "views/XyEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <cmath>

namespace {

// Looked for in the folder of the recording's data file, see GraphSettingsFile.
const QString GraphSettingsName = QStringLiteral("graph.gtp");

// The 16 default channel colours as red, green, blue.
constexpr int DefaultRgb[16][3] = {{0, 0, 255},   {0, 255, 0},     {255, 0, 0},     {0, 255, 255},
                                   {255, 0, 255}, {255, 255, 0},   {192, 192, 192}, {0, 128, 0},
                                   {128, 0, 128}, {0, 0, 128},     {128, 128, 0},   {128, 0, 0},
                                   {128, 128, 128}, {0, 0, 0},     {0, 128, 128},   {128, 128, 128}};

// The size is set in pixels rather than points, so the graph fonts do not follow the screen's
// point scaling.
QFont arialPixels(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    return f;
}

// The series of a graph with the given number, or none (never creates one).
TSeries *seriesByNumber(TxyGraph &graph, int number)
{
    // Linear search; the first series with that number wins, and a channel whose series were never
    // created simply gets none.
    for (int i = 0; i < graph.SeriesCount(); ++i)
        if (graph.SeriesAt(i)->Number() == number)
            return graph.SeriesAt(i);
    return nullptr;
}

bool isMeasured(Table &t)
{
    // Filter predicate for the channel table: only measured channels pass.
    return ReadChannelRow(t).measured;
}

bool isMeasuredAnalog(Table &t)
{
    // Filter predicate for the single-channel view: measured channels that are not binary, so the
    // n-th filtered row is the n-th analog channel.
    const ChannelRow row = ReadChannelRow(t);
    return row.measured && !row.binary;
}

// A graph that neither paints nor notifies while the window changes it, quietly plotting again
// at the end.
struct QuietGraph {
    TxyGraph &g;
    // Quiet plotting is turned off when the guard is made and back on when it leaves scope, also
    // when an exception leaves the block.
    explicit QuietGraph(TxyGraph &graph) : g(graph) { g.SetPlottingQuiet(false); }
    ~QuietGraph() { g.SetPlottingQuiet(true); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Design-time settings, colours and the settings file

void FillDefaultChannelColours(TChannelArray<TColor> &colours)
{
    // Slots run from 1 to GraphChannelSlots; index 0 is never set. The palette repeats every 16
    // slots, so slot 17 gets the colour of slot 1.
    for (int i = 1; i <= GraphChannelSlots; ++i) {
        const int *rgb = DefaultRgb[(i - 1) % 16];
        // Red goes in the low byte, green in the next, blue in the third: {0, 0, 255} becomes
        // 0xFF0000.
        colours[size_t(i)] = TColor(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
    }
}

// Gives a new graph its fixed look; analog selects the analog graph's variant, which differs in
// tick type, X auto-sizing (on/off graph only), Y step 0.2 against 0.5, a visible second Y axis
// and a line pen width of 1.
void ApplyGraphDesignSettings(TxyGraph &graph, bool analog)
{
    // The graph is left with quiet plotting off; callers turn it on again when they want quiet
    // redraws.
    graph.SetPlottingQuiet(false);
    graph.setCursor(Qt::CrossCursor);
    graph.SetDragAllowed(false);

    TAxis &x = *graph.XAxis();
    x.SetTitle(QStringLiteral(" "));
    x.SetAutoLabelDecimals(false);
    x.SetLabelDecimals(3);
    x.SetShowAsTime(true);
    x.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    x.SetDateTickType(analog ? dt_halfminutly : dt_2quarterly);
    x.SetGridlines(true);
    x.SetAutoSizing(!analog);
    x.SetAutoStepping(true);

    TAxis &y = *graph.YAxis();
    y.SetTitle(QStringLiteral(" "));
    y.SetMax(1);
    y.SetStepSize(analog ? 0.2 : 0.5);
    if (analog)
        y.SetDateTimeFormat(QStringLiteral("dd-mmm"));
    y.SetGridlines(true);
    y.SetAutoSizing(true);
    y.SetAutoStepping(!analog);

    TAxis &y2 = *graph.YAxis_Second();
    y2.SetTitle(QStringLiteral("  "));
    y2.SetMax(1);
    y2.SetStepSize(analog ? 0.2 : 0.5);
    y2.SetReversed(true);
    y2.SetOffsetType(ao_Maximum);
    y2.SetGridlines(false);
    // Only the analog graph starts with the second Y axis visible; showSecondAxis later switches
    // it with the channel choices.
    y2.SetShowAxis(analog);
    y2.SetAutoSizing(true);
    y2.SetAutoStepping(true);

    TDimensions &d = *graph.Dimensions();
    d.SetRightMargin(40);
    if (!analog)
        d.SetTopMargin(10);
    d.SetPrintXOffsetPct(0);
    d.SetPrintYOffsetPct(0);
    d.SetPrintScalePct(100);

    TAppearance &a = *graph.Appearance();
    a.SetBackgroundColor(clWhite);
    a.SetMarginColor(clWhite);
    a.SetPrintBkgndColor(false);
    a.SetErrorCaption(QStringLiteral("MAX/MIN VALUES INCONSISTENT"));
    a.SetGridColor(0x808080);
    a.SetGridStyle(psSolid);
    a.SetGraphTitle(QStringLiteral("xyGraph 3.01"));
    a.SetTitleFont(arialPixels(9));
    a.SetLabelFont(arialPixels(9));
    a.SetCaptionFont(arialPixels(11));
    a.SetCrossAtZero(true);
    a.SetPrintLineStyle(false);
    a.SetLinesPenWidth(analog ? 1 : 0);
    a.SetAxesPenWidth(0);
    a.SetGridsPenWidth(0);

    TLegend &l = *graph.Legend();
    l.setTop(30);
    l.setLeft(0);
    l.setWidth(600);
    l.setFont(arialPixels(9));
    l.SetSymbolSpace(160);
    l.SetXMargin(0);
    l.SetYMargin(0);
}

// Slot 0 of every array is skipped, so the file holds slots 1..end in order; colours are written
// as plain ints.
void WriteGraphSettingsFile(const TxyGraph &graph, const QString &fileName, const TChannelArray<TColor> &analog,
                            const TChannelArray<bool> &secondAxis, const TChannelArray<TColor> &binary)
{
    std::vector<int> ints1(analog.begin() + 1, analog.end());
    std::vector<int> ints2(binary.begin() + 1, binary.end());
    std::vector<bool> bools(secondAxis.begin() + 1, secondAxis.end());
    SaveSettingsToFile(graph, fileName, ints1, ints2, bools);
}

// The vectors start as copies of the current arrays and are copied back even after a failed read,
// so whatever was loaded before the failure replaces the current values. Returns false when the
// file is missing, not a regular file or fails to load.
bool ReadGraphSettingsFile(TxyGraph &graph, const QString &fileName, TChannelArray<TColor> &analog,
                           TChannelArray<bool> &secondAxis, TChannelArray<TColor> &binary)
{
    std::vector<int> ints1(analog.begin() + 1, analog.end());
    std::vector<int> ints2(binary.begin() + 1, binary.end());
    std::vector<bool> bools(secondAxis.begin() + 1, secondAxis.end());
    bool ok = true;
    try {
        // Missing, or anything but a regular file: the design-time settings stay, silently.
        if (!QFileInfo::exists(fileName) || !NotRegularFileReason(fileName).isEmpty())
            return false;
        LoadSettingsFromFile(graph, fileName, ints1, ints2, bools);
    } catch (const std::exception &) {
        ok = false;
    }
    // What was read before a failure is kept.
    std::copy(ints1.begin(), ints1.end(), analog.begin() + 1);
    std::copy(ints2.begin(), ints2.end(), binary.begin() + 1);
    std::copy(bools.begin(), bools.end(), secondAxis.begin() + 1);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TfGraf::TfGraf(TDataUnit &dataUnit, QWidget *parent) : QWidget(parent), du(dataUnit)
{
    setObjectName(QStringLiteral("fGraf"));
    setWindowTitle(Res("Graf"));
    setAutoFillBackground(true);   // docked over the table window

    // The splitter is sized by resizeEvent, not by a layout, and the panels place their graph and
    // bars by hand in Panel1Resize and Panel2Resize.
    RxSplitter1 = new QSplitter(Qt::Vertical, this);
    RxSplitter1->setObjectName(QStringLiteral("RxSplitter1"));
    RxSplitter1->setChildrenCollapsible(false);
    RxSplitter1->setHandleWidth(3);
    Panel1 = new QWidget(RxSplitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QWidget(RxSplitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // With collapsing off and a minimum of 1 pixel, dragging the handle never hides a panel
    // completely.
    Panel1->setMinimumHeight(1);
    Panel2->setMinimumHeight(1);
    RxSplitter1->addWidget(Panel1);
    RxSplitter1->addWidget(Panel2);
    // The on/off panel keeps its height when the window is resized; the analog panel takes the rest.
    RxSplitter1->setStretchFactor(0, 1);
    RxSplitter1->setStretchFactor(1, 0);
    // Panel resizes reach eventFilter, which re-places the graph and bars of that panel.
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);

    xyGraph1 = new TxyGraph(Panel1);
    xyGraph1->setObjectName(QStringLiteral("xyGraph1"));
    xyGraph2 = new TxyGraph(Panel2);
    xyGraph2->setObjectName(QStringLiteral("xyGraph2"));
    // The graphs are watched for Leave so the hint is cleared when the mouse goes out.
    xyGraph1->installEventFilter(this);
    xyGraph2->installEventFilter(this);
    // The graphs take the focus (Tab goes from one to the other), so that the Menu key opens
    // their own context menus; the window hands its focus to the graph shown.
    xyGraph1->setFocusPolicy(Qt::StrongFocus);
    xyGraph2->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(xyGraph1);
    ApplyGraphDesignSettings(*xyGraph1, true);
    ApplyGraphDesignSettings(*xyGraph2, false);

    // Every bar starts hidden with an empty range and a page of 10000, the full scale that setBar
    // works on.
    auto makeBar = [](QWidget *panel, const char *name, Qt::Orientation o) {
        auto *bar = new QScrollBar(o, panel);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange(0, 0);
        bar->setPageStep(10000);
        bar->setSingleStep(1);
        bar->hide();
        return bar;
    };
    Scrollbar321 = makeBar(Panel1, "Scrollbar321", Qt::Horizontal);
    Scrollbar322 = makeBar(Panel1, "Scrollbar322", Qt::Vertical);
    Scrollbar323 = makeBar(Panel1, "Scrollbar323", Qt::Vertical);
    Scrollbar324 = makeBar(Panel2, "Scrollbar324", Qt::Horizontal);
    Scrollbar325 = makeBar(Panel2, "Scrollbar325", Qt::Vertical);
    Scrollbar326 = makeBar(Panel2, "Scrollbar326", Qt::Vertical);
    Scrollbar327 = makeBar(Panel2, "Scrollbar327", Qt::Horizontal);
    auto bind = [this](QScrollBar *bar, void (TfGraf::*handler)(int)) {
        // actionTriggered is handled instead of valueChanged, so only user actions and the wheel's
        // triggerAction calls scroll the graph; settingBars stops handling while setBar moves a
        // bar.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, handler](int action) {
            if (settingBars)
                return;
            GuardedCall([this, handler, action] { (this->*handler)(action); });
            // The bar shows what the handler set, not where the slider was dragged to.
            bar->setSliderPosition(bar->value());
        });
    };
    bind(Scrollbar321, &TfGraf::Scrollbar321Scroll);
    // Scrollbar324 is bound to the analog graph's handler but Panel2Resize always hides it.
    bind(Scrollbar324, &TfGraf::Scrollbar321Scroll);
    bind(Scrollbar322, &TfGraf::Scrollbar322Scroll);
    bind(Scrollbar323, &TfGraf::Scrollbar323Scroll);
    bind(Scrollbar327, &TfGraf::Scrollbar327Scroll);
    // The wheel on a time bar steps like its arrows, the same step both ways.
    for (QScrollBar *bar : {Scrollbar321, Scrollbar324, Scrollbar327})
        bar->installEventFilter(this);

    // Single shot: a mouse click turns TooltipSwitch on and this timer turns it off 2 s later;
    // HintPrefix reads it when the hint is built.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        TooltipSwitch = false;
        Timer1->stop();
    });

    // The menus must exist before FormCreate, which sets the check state of ZobrAlarm1,
    // PrirazBarev and Prirazbarev1.
    buildMenus();
    FormCreate();
}

void TfGraf::FormCreate()
{
    // Defaults first, so slots the settings file does not cover keep a palette colour.
    FillDefaultChannelColours(AnalogColours);
    FillDefaultChannelColours(BinaryColours);
    ColoursFromDatabase = false;
    // Without a readable settings file the colours count as coming from the channel table.
    if (!ReadGraphSettingsFile(*xyGraph1, GraphSettingsFile(), AnalogColours, SecondAxis, BinaryColours))
        ColoursFromDatabase = true;
    xyGraph1->SetPlottingQuiet(false);
    ZobrAlarm1->setChecked(false);
    ChannelViewActive = false;
    PrirazBarev->setChecked(ShowChannelBox);
    Prirazbarev1->setChecked(ShowChannelBox);

    // The graphs call back through these std::function members; FormDestroy clears them before the
    // window goes.
    xyGraph1->OnRescale = [this](TxyGraph *) { xyGraph1Rescale(); };
    xyGraph2->OnRescale = [this](TxyGraph *) { xyGraph2Rescale(); };
    xyGraph1->OnMouseDown = [this](TxyGraph *g, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        graphMouseDown(g);
    };
    // The same callable serves both graphs; the graph pointer passed in tells which one moved.
    xyGraph2->OnMouseDown = xyGraph1->OnMouseDown;
    xyGraph1->OnMouseMove = [this](TxyGraph *g, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        graphMouseMove(g, x, y);
    };
    xyGraph2->OnMouseMove = xyGraph1->OnMouseMove;
    // The hints follow the mouse also while no button is held.
    xyGraph1->setMouseTracking(true);
    xyGraph2->setMouseTracking(true);
    xyGraph1->OnZoom = [this](TxyGraph *) { xyGraph1Zoom(); };
    xyGraph2->OnZoom = [this](TxyGraph *) { xyGraph2Zoom(); };
    xyGraph1->OnPaintEnd = [this](TxyGraph *, GraphSurface &) { xyGraph1PaintEnd(); };
    // A print pass of the on/off graph does not change the analog graph's margins.
    xyGraph2->OnPaintEnd = [this](TxyGraph *, GraphSurface &s) {
        if (!s.printing)
            xyGraph2PaintEnd();
    };
    HintList.clear();
}

TfGraf::~TfGraf()
{
    FormDestroy();
}

void TfGraf::FormDestroy()
{
    // Handlers of a window being destroyed are not called any more.
    for (TxyGraph *g : {xyGraph1, xyGraph2}) {
        g->OnRescale = nullptr;
        g->OnMouseDown = nullptr;
        g->OnMouseMove = nullptr;
        g->OnZoom = nullptr;
        g->OnPaintEnd = nullptr;
    }
    // An empty name means no recording with a data file name is open, and nothing is written; a
    // failing write is ignored so destruction goes on.
    const QString name = GraphSettingsFile();
    if (!name.isEmpty()) {
        try {
            WriteGraphSettingsFile(*xyGraph1, name, AnalogColours, SecondAxis, BinaryColours);
        } catch (const std::exception &) {
        }
    }
    for (auto &list : SeriesLists)
        list.clear();
    for (auto &list : BinarySeriesLists)
        list.clear();
}

QString TfGraf::GraphSettingsFile() const
{
    try {
        // The name comes from the current record of the recording parameters table; no table, a
        // closed or empty table, a blank name or any exception gives an empty name.
        Table *pars = du.tZaznParS;
        if (!pars || !pars->isOpen() || pars->isEmpty())
            return QString();
        const QString dataFile = pars->fieldByName(QStringLiteral("JMENO_SOUBORU")).asString().trimmed();
        if (dataFile.isEmpty())
            return QString();
        // Backslashes become slashes before QFileInfo takes the folder: "C:\data\rec.dat" gives
        // "C:/data/graph.gtp".
        QString folder = QFileInfo(QString(dataFile).replace(QLatin1Char('\\'), QLatin1Char('/'))).path();
        return QDir(folder).filePath(GraphSettingsName);
    } catch (const std::exception &) {
        return QString();
    }
}

void TfGraf::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action runs its handler through GuardedCall, the same wrapper the scroll bars use.
    auto add = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [handler] { GuardedCall(handler); });
        return a;
    };
    Parametryzznamu1 = add(PopupMenu1, "Parametryzznamu1", Res("Parametry záznamu"),
                           [this] { ParametryzznamuClick(); });
    ZobrAlarm1 = add(PopupMenu1, "ZobrAlarm1", Res("Zobrazovat alarmy"), [this] { ZobrAlarm1Click(); });
    ZobrAlarm1->setCheckable(true);
    // The alarms item starts unchecked and disabled; ZobrAlarm1Click shows alarms only inside the
    // channel view.
    ZobrAlarm1->setEnabled(false);
    PrirazBarev = add(PopupMenu1, "PrirazBarev", Res("Přiřazení barev"),
                      [this] { PrirazBarevClick(PrirazBarev); });
    PrirazBarev->setCheckable(true);
    Koprovatdoschrnky1 = add(PopupMenu1, "Koprovatdoschrnky1", Res("Kopírovat do schránky"),
                             [this] { CopyToClipboard(xyGraph1); });
    Uloitbitmapu1 = add(PopupMenu1, "Uloitbitmapu1", Res("Uložit bitmapu"),
                        [this] { SaveBitmap(xyGraph1, QStringLiteral("graph.bmp")); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Parametryzznamu2 = add(PopupMenu2, "Parametryzznamu2", Res("Parametry záznamu"),
                           [this] { ParametryzznamuClick(); });
    MenuItem4 = add(PopupMenu2, "MenuItem4", Res("Kopírovat do schránky"),
                    [this] { CopyToClipboard(xyGraph2); });
    Prirazbarev1 = add(PopupMenu2, "Prirazbarev1", Res("Přiřazení barev"),
                       [this] { PrirazBarevClick(Prirazbarev1); });
    Prirazbarev1->setCheckable(true);
    // Hidden until ApplyLayout shows it for layouts that want the on/off colour item.
    Prirazbarev1->setVisible(false);
    Ulo6itbitmapu1 = add(PopupMenu2, "Ulo6itbitmapu1", Res("Uložit bitmapu"),
                         [this] { SaveBitmap(xyGraph2, QStringLiteral("graphbin.bmp")); });
    xyGraph1->PopupMenu = PopupMenu1;
    xyGraph2->PopupMenu = PopupMenu2;
}

void TfGraf::LoadGraphData()
{
    // A Loader hook, when set, does the whole loading and the layout is then not applied here.
    if (Loader) {
        Loader(*this);
        return;
    }
    // The free LoadGraphData fills the graphs through this context and returns the window layout
    // in it.
    GraphLoadContext context;
    context.xyGraph1 = xyGraph1;
    context.xyGraph2 = xyGraph2;
    context.State = this;
    context.Data = &du;
    ::LoadGraphData(context);
    ApplyLayout(context.Layout);
}

void TfGraf::ApplyLayout(const GraphWindowLayout &layout)
{
    if (!layout.Caption.isEmpty())
        setWindowTitle(layout.Caption);
    Panel1->setVisible(layout.Panel1Visible);
    // The on/off panel is hidden when the layout is BinaryOnly, whatever Panel2Visible says.
    Panel2->setVisible(layout.Panel2Visible && !layout.BinaryOnly);
    // isVisibleTo is used so the result is right before the window is shown; the handle appears
    // only between two visible panels.
    RxSplitter1->handle(1)->setVisible(Panel1->isVisibleTo(this) && Panel2->isVisibleTo(this));
    // Focus goes to the graph of a visible panel, so the Menu key opens that graph's menu.
    setFocusProxy(Panel1->isVisibleTo(this) ? xyGraph1 : xyGraph2);
    Prirazbarev1->setVisible(layout.BinaryColoursItemVisible);
}

// ---------------------------------------------------------------------------------------------
// Panels

void TfGraf::ArrangePanels()
{
    // Nothing to arrange without on/off channels or with the on/off panel hidden.
    if (!HasBinary || Panel2->isHidden())
        return;
    const int client = height();
    const int h = BinaryPanelHeight(HasAnalog, HasBinary, BinaryCount, client, Panel2->height());
    // The analog panel gets what is left after the on/off height and the handle: a 600 pixel
    // client with h 150 and a 3 pixel handle gives sizes {447, 150}; the analog part never goes
    // below 1.
    const int rest = client - h - RxSplitter1->handleWidth();
    RxSplitter1->setSizes({rest > 1 ? rest : 1, h});
}

void TfGraf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the splitter, so it is stretched over the whole widget here.
    RxSplitter1->setGeometry(rect());
}

bool TfGraf::eventFilter(QObject *watched, QEvent *event)
{
    // The hint belongs to the point under the mouse: it goes when the mouse leaves a graph.
    if (event->type() == QEvent::Leave && (watched == xyGraph1 || watched == xyGraph2)) {
        CurrentHint.clear();
        if (OnHint)
            OnHint(QString());
        emit hintChanged(QString());
    }
    if (event->type() == QEvent::Wheel
        && (watched == Scrollbar321 || watched == Scrollbar324 || watched == Scrollbar327)) {
        // angleDelta is in eighths of a degree, 120 per ordinary notch; the axis with the larger
        // turn decides, so a tilted wheel works too.
        const QPoint turn = static_cast<QWheelEvent *>(event)->angleDelta();
        // Towards later times: wheel down or tilted right; a notch is 120, partial turns add up.
        wheelTurn += std::abs(turn.x()) > std::abs(turn.y()) ? -turn.x() : -turn.y();
        auto *bar = static_cast<QScrollBar *>(watched);
        for (; wheelTurn >= 120; wheelTurn -= 120)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        for (; wheelTurn <= -120; wheelTurn += 120)
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        // The wheel event is consumed, so the bar does not also scroll itself by its own rules.
        return true;
    }
    // Resize events are only observed; they still go on to the panel.
    if (event->type() == QEvent::Resize) {
        if (watched == Panel1)
            Panel1Resize();
        else if (watched == Panel2)
            Panel2Resize();
    }
    return QWidget::eventFilter(watched, event);
}

// The Y bars are shown only while the analog graph is zoomed; without them the graphs fill the
// window's width, and both graphs keep the same width so that their time axes stay one above the
// other.
bool TfGraf::yBarsShown() const
{
    return !Scrollbar322->isHidden() || !Scrollbar323->isHidden();
}

void TfGraf::Panel1Resize()
{
    // GraphPanelLayout divides the panel between the graph and whichever bars are visible.
    const TGraphPanelLayout l = GraphPanelLayout(Panel1->width(), Panel1->height(), !Scrollbar321->isHidden(),
                                                 yBarsShown());
    xyGraph1->setGeometry(l.graph);
    Scrollbar321->setGeometry(l.xBar);
    Scrollbar322->setGeometry(l.yBar);
    Scrollbar323->setGeometry(l.y2Bar);
}

void TfGraf::Panel2Resize()
{
    // The on/off panel shows its own X bar only without an analog graph; with one, it leaves the
    // room of the analog Y bars empty so both plots have the same width.
    const bool xBar = !HasAnalog && !Scrollbar327->isHidden();
    const TGraphPanelLayout l = GraphPanelLayout(Panel2->width(), Panel2->height(), xBar,
                                                 HasAnalog && yBarsShown());
    xyGraph2->setGeometry(l.graph);
    Scrollbar327->setGeometry(l.xBar);
    // These three bars are never shown; the on/off graph scrolls only through Scrollbar327.
    Scrollbar324->hide();
    Scrollbar325->hide();
    Scrollbar326->hide();
    xyGraph2->SetPlottingQuiet(true);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void TfGraf::setBar(QScrollBar *bar, const TScrollGeometry &g)
{
    // The page is clamped to 1..10000 and the range made 10000 minus the page, so page plus range
    // always spans the 10000 scale: a page of 2500 gives a range of 0..7500.
    const int page = qBound(1, g.pageSize, 10000);
    // settingBars keeps the actionTriggered handlers out while the bar is adjusted here.
    settingBars = true;
    bar->setPageStep(page);
    bar->setRange(0, 10000 - page);
    bar->setValue(qBound(0, g.position, 10000 - page));
    settingBars = false;
}

void TfGraf::UpdateScrollBars()
{
    TScrollGeometry g;
    const TAxis &x1 = *xyGraph1->XAxis();
    // The geometry helpers return false when no geometry can be derived from the ranges, and the
    // bar then keeps its old state.
    if (HorizontalBarGeometry(DataXMin, DataXMax, x1.Min(), x1.Max(), g))
        setBar(Scrollbar321, g);
    const TAxis &y = *xyGraph1->YAxis();
    if (VerticalBarGeometry(DataYMin, DataYMax, y.Min(), y.Max(), g))
        setBar(Scrollbar322, g);
    const TAxis &y2 = *xyGraph1->YAxis_Second();
    if (VerticalBarGeometry(DataYMin, DataYMax, y2.Min(), y2.Max(), g))
        setBar(Scrollbar323, g);
    const TAxis &x2 = *xyGraph2->XAxis();
    // The on/off bar follows the on/off data range, not the analog one.
    if (HorizontalBarGeometry(BinXMin, BinXMax, x2.Min(), x2.Max(), g))
        setBar(Scrollbar327, g);
}

// Arrows move the axis one step and page clicks ten steps, each only while the view has not
// reached the data edge a or b. A drag sets the minimum from the slider position and keeps the
// zoomed span, with plotting off while both ends change. Afterwards the bar is set back from the
// axis itself.
void TfGraf::scrollX(TxyGraph *graph, QScrollBar *bar, double a, double b, int action)
{
    TAxis &x = *graph->XAxis();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (x.Min() > a)
            x.ScrollSteps(-1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (x.Max() < b)
            x.ScrollSteps(1);
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (x.Min() > a)
            x.ScrollSteps(-10);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (x.Max() < b)
            x.ScrollSteps(10);
        break;
    case QAbstractSlider::SliderMove: {
        // Plotting is switched off so setting Min and Max does not draw twice.
        graph->SetPlotting(false);
        const double min = HorizontalBarMinimum(a, b, bar->sliderPosition());
        x.SetMin(min);
        x.SetMax(min + graph->ZoomSpan);
        graph->SetPlotting(true);
        break;
    }
    default:
        // Other actions leave the axis and the bar untouched.
        return;
    }
    TScrollGeometry g;
    if (HorizontalBarGeometry(a, b, x.Min(), x.Max(), g))
        setBar(bar, g);
}

void TfGraf::scrollY(bool second, QScrollBar *bar, int action)
{
    // Directions are the reverse of scrollX: the top of a vertical bar stands for high values, so
    // the up arrow scrolls towards larger values while Max is below the data maximum.
    TAxis &y = second ? *xyGraph1->YAxis_Second() : *xyGraph1->YAxis();
    const double a = DataYMin;
    const double b = DataYMax;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (y.Max() < b)
            y.ScrollSteps(1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (y.Min() > a)
            y.ScrollSteps(-1);
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (y.Max() < b)
            y.ScrollSteps(10);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (y.Min() > a)
            y.ScrollSteps(-10);
        break;
    case QAbstractSlider::SliderMove: {
        // Min and Max are set directly, so a view can also be moved back to a start at 0.
        const double span = y.Max() - y.Min();
        const double min = VerticalBarMinimum(a, b, bar->pageStep(), bar->sliderPosition());
        // A non-finite minimum or span leaves the axis as it was.
        if (std::isfinite(min) && std::isfinite(span)) {
            xyGraph1->SetPlotting(false);
            y.SetMin(min);
            y.SetMax(min + span);
            xyGraph1->SetPlotting(true);
        }
        break;
    }
    default:
        return;
    }
    TScrollGeometry g;
    if (VerticalBarGeometry(a, b, y.Min(), y.Max(), g)) {
        // The position is clamped to the slider range before setBar clamps the page.
        g.position = qBound(0, g.position, 10000 - g.pageSize);
        setBar(bar, g);
    }
}

void TfGraf::Scrollbar321Scroll(int action)
{
    // Scrollbar321 and Scrollbar324 both scroll the analog graph over the analog data range.
    scrollX(xyGraph1, Scrollbar321, DataXMin, DataXMax, action);
}

void TfGraf::Scrollbar322Scroll(int action)
{
    scrollY(false, Scrollbar322, action);
}

void TfGraf::Scrollbar323Scroll(int action)
{
    scrollY(true, Scrollbar323, action);
}

void TfGraf::Scrollbar327Scroll(int action)
{
    scrollX(xyGraph2, Scrollbar327, BinXMin, BinXMax, action);
}

// ---------------------------------------------------------------------------------------------
// Rescale, zoom coupling

void TfGraf::xyGraph1Rescale()
{
    // The cursor is set back to the cross on both graphs after every rescale.
    xyGraph1->setCursor(Qt::CrossCursor);
    xyGraph2->setCursor(Qt::CrossCursor);
    const bool zoomed = xyGraph1->Zoomed;
    // The X and first Y bar show while the analog graph is zoomed; the second Y bar also needs a
    // channel on the second axis.
    Scrollbar321->setVisible(zoomed);
    Scrollbar322->setVisible(zoomed);
    Scrollbar323->setVisible(zoomed && AnySecondAxis);
    // The graph takes the room of bars that went and gives it to bars that came.
    Panel1Resize();
    // Bar positions are only worth updating while the bars are visible.
    if (zoomed)
        UpdateScrollBars();
    // The on/off panel is re-placed as well, since its graph width follows whether the analog Y
    // bars are shown.
    Panel2Resize();
}

void TfGraf::xyGraph2Rescale()
{
    xyGraph1->setCursor(Qt::CrossCursor);
    xyGraph2->setCursor(Qt::CrossCursor);
    // With an analog graph the on/off graph never shows its own X bar: its range follows the
    // analog graph.
    Scrollbar327->setVisible(xyGraph2->Zoomed && !HasAnalog);
    if (!HasAnalog) {
        Panel2Resize();
        if (xyGraph2->Zoomed)
            UpdateScrollBars();
    }
}

void TfGraf::xyGraph1Zoom()
{
    // ZoomX on the other graph calls its OnZoom, which would zoom this one back; the flag stops
    // that loop and ScopeExit clears it on any exit.
    if (coupling)
        return;
    coupling = true;
    ScopeExit done([this] { coupling = false; });
    xyGraph2->ZoomX(xyGraph1->XAxis()->Min(), xyGraph1->XAxis()->Max());
}

void TfGraf::xyGraph2Zoom()
{
    if (coupling)
        return;
    coupling = true;
    ScopeExit done([this] { coupling = false; });
    xyGraph1->ZoomX(xyGraph2->XAxis()->Min(), xyGraph2->XAxis()->Max());
}

// After each paint of the analog graph, the on/off graph takes its X range and, when both graphs
// are present, its own margins, so the time axes line up. xyGraph2PaintEnd is kept out by the
// coupling flag while this runs.
void TfGraf::xyGraph1PaintEnd()
{
    if (coupling)
        return;
    coupling = true;
    ScopeExit done([this] { coupling = false; });
    xyGraph2->SetPlotting(false);
    xyGraph2->XAxis()->SetMin(xyGraph1->XAxis()->Min());
    xyGraph2->XAxis()->SetMax(xyGraph1->XAxis()->Max());
    const TDimensions &d1 = *xyGraph1->Dimensions();
    if (plotsLinedUp())
        xyGraph2->Dimensions()->SetLinedUpMargins(d1.OwnLeftMargin(), d1.OwnRightMargin());
    else
        xyGraph2->Dimensions()->SetLinedUpMargins(0, 0);
    // Plotting of the on/off graph is switched back on only while neither graph is printing, so a
    // print does not trigger a screen redraw.
    if (!xyGraph1->IsPrinting() && !xyGraph2->IsPrinting() && !xyGraph1->PrintInProgress &&
        !xyGraph2->PrintInProgress)
        xyGraph2->SetPlotting(true);
}

// The two graphs' plots stand one above the other, so that their time axes line up: each takes
// at least the margins the other's labels and titles need.
bool TfGraf::plotsLinedUp() const
{
    return HasAnalog && HasBinary;
}

void TfGraf::xyGraph2PaintEnd()
{
    const TDimensions &d2 = *xyGraph2->Dimensions();
    TDimensions &d1 = *xyGraph1->Dimensions();
    const int left = plotsLinedUp() ? d2.OwnLeftMargin() : 0;
    const int right = plotsLinedUp() ? d2.OwnRightMargin() : 0;
    // Returning when the margins are unchanged ends the repaint exchange between the two paint-end
    // handlers.
    if (left == d1.LinedUpLeftMargin() && right == d1.LinedUpRightMargin())
        return;
    d1.SetLinedUpMargins(left, right);
    if (xyGraph1->Plotting() && !xyGraph1->PrintInProgress)
        xyGraph1->Repaint();
}

// ---------------------------------------------------------------------------------------------
// Hints

void TfGraf::graphMouseDown(TxyGraph *graph)
{
    // A click that starts or belongs to a zoom leaves the tooltip switch alone.
    if (graph->ZoomArmed || graph->ZoomDragging)
        return;
    Timer1->start();
    TooltipSwitch = true;
}

QString TfGraf::HintAt(TxyGraph *graph, int x, int y)
{
    // Starting from the current hint means any exception keeps the previous text.
    QString hint = CurrentHint;
    try {
        const double xv = graph->XPixelToValue(x);
        const double yv = graph->YPixelToValue(y);
        // The time text is built only for a finite X below the bound checked here, otherwise it
        // stays empty.
        const QString when = std::isfinite(xv) && std::fabs(xv) < 3e6
                                 ? DateTimeToQt(xv).toString(KXShortDateFormat() + QLatin1Char(' ') +
                                                             KXLongTimeFormat())
                                 : QString();
        const QString prefix = HintPrefix(TooltipSwitch, when);
        // The analog graph gives a value hint with the second-axis value; an analog graph showing
        // the binary legend, and the on/off graph, take the hint from HintList.
        if (graph == xyGraph1 && !graph->BinaryLegend) {
            const double y2 = graph->Y2PixelToValue(y);
            hint = AnalogHintText(prefix, yv, AnySecondAxis, y2);
        } else {
            BinaryHintText(prefix, yv, HintList, hint);
        }
    } catch (const std::exception &) {
    }
    return hint;
}

void TfGraf::graphMouseMove(TxyGraph *graph, int x, int y)
{
    CurrentHint = HintAt(graph, x, y);
    // The hint is split at its first '|': the part before is the tooltip, the part after goes to
    // the status line; "a|b" gives "a" and "b", a hint without '|' goes whole to both.
    const int bar = CurrentHint.indexOf(QLatin1Char('|'));
    const QString tip = bar < 0 ? CurrentHint : CurrentHint.left(bar);
    const QString status = bar < 0 ? CurrentHint : CurrentHint.mid(bar + 1);
    graph->setToolTip(tip);
    // An empty tip hides any tooltip; a tip is shown only over a visible graph.
    if (tip.isEmpty())
        QToolTip::hideText();
    else if (graph->isVisible())
        QToolTip::showText(QCursor::pos(), tip, graph);
    if (OnHint)
        OnHint(status);
    emit hintChanged(status);
}

// ---------------------------------------------------------------------------------------------
// Single-channel view

void TfGraf::applyAnalogSeries()
{
    // Each analog channel may own several series; every one found gets the channel's colour,
    // visibility and Y axis, and missing numbers are skipped.
    for (int i = 1; i <= AnalogCount && i <= GraphChannelSlots; ++i) {
        for (int number : SeriesLists[size_t(i)]) {
            if (TSeries *s = seriesByNumber(*xyGraph1, number)) {
                s->SetLineColor(AnalogColours[size_t(i)]);
                s->SetActive(ChannelShown[size_t(i)]);
                s->SetYAxis(SecondAxis[size_t(i)] ? xyGraph1->YAxis_Second() : xyGraph1->YAxis());
            }
        }
    }
}

void TfGraf::showSecondAxis(bool before)
{
    // The axis is switched only when AnySecondAxis differs from the state passed in, so an
    // unchanged choice causes no redraw of the axis.
    if (AnySecondAxis != before)
        xyGraph1->YAxis_Second()->SetShowAxis(AnySecondAxis);
}

bool TfGraf::shownChannelOnSecondAxis() const
{
    for (int i = 1; i <= AnalogCount && i <= GraphChannelSlots; ++i)
        if (ChannelShown[size_t(i)] && SecondAxis[size_t(i)])
            return true;
    return false;
}

void TfGraf::ShowChannel(int n, QString &caption)
{
    // Channel numbers outside 1..GraphChannelSlots are ignored, and the caption is left as it was.
    if (n < 1 || n > GraphChannelSlots)
        return;
    {
        QuietGraph quiet(*xyGraph1);
        const bool before = AnySecondAxis;
        // Only channel n's series stay active, and the second axis follows channel n alone.
        ChannelShown[size_t(n)] = true;
        AnySecondAxis = SecondAxis[size_t(n)];
        for (int i = 1; i <= AnalogCount && i <= GraphChannelSlots; ++i)
            for (int number : SeriesLists[size_t(i)])
                if (TSeries *s = seriesByNumber(*xyGraph1, number))
                    s->SetActive(i == n);

        Table &k = *du.tKanalyS;
        if (!k.isOpen())
            k.open();
        // The filter leaves only measured analog channels, so moving n - 1 rows from the first
        // lands on the n-th analog channel: n = 3 moves two rows.
        k.setOnFilterRecord(isMeasuredAnalog);
        k.setFiltered(true);
        k.first();
        k.moveBy(n - 1);
        const ChannelRow row = ReadChannelRow(k);
        // The caption is the channel number and its name without trailing blanks, as "3 - name".
        caption = QString::number(row.number) + QStringLiteral(" - ") + WithoutTrailingBlanks(row.name);
        const TChannelAlarms alarms =
            ChannelAlarmsFor(row.adcType, row.alarmLimit[0], row.alarmLimit[1], row.alarmAbove[0], row.alarmAbove[1],
                             row.secondAxis, row.alarmActive[0], row.alarmActive[1]);
        xyGraph1->AlarmLimit1 = alarms.limit1;
        xyGraph1->AlarmLimit2 = alarms.limit2;
        xyGraph1->Alarm1Above = alarms.above1;
        xyGraph1->Alarm2Above = alarms.above2;
        xyGraph1->AlarmsOnY2 = alarms.onSecondAxis;
        showSecondAxis(before);
    }
    // Repainting after the block, once the guard has switched quiet plotting back on.
    xyGraph1->Repaint();
}

void TfGraf::StartChannelView(QString &caption)
{
    // The second-axis state is saved only on the first entry, so moving between channels keeps the
    // state from before the view for ShowAllChannels.
    if (!ChannelViewActive) {
        SecondAxisBeforeView = xyGraph1->YAxis_Second()->ShowAxis();
        AnySecondAxisBeforeView = shownChannelOnSecondAxis();
    }
    xyGraph1->ShowAlarms = ZobrAlarm1->isChecked();
    CurrentChannel = 1;
    // The view starts at channel 1 when it is shown, else at the next shown channel.
    if (ChannelShown[1])
        ShowChannel(1, caption);
    else
        NextChannel(caption);
    ChannelViewActive = true;
}

bool TfGraf::NextChannel(QString &caption)
{
    bool wrapped = false;
    // NextShownChannel reports through wrapped whether it went past the last channel and started
    // over.
    CurrentChannel = NextShownChannel(ChannelShown, AnalogCount, CurrentChannel, wrapped);
    ShowChannel(CurrentChannel, caption);
    return wrapped;
}

void TfGraf::PreviousChannel(QString &caption)
{
    CurrentChannel = PreviousShownChannel(ChannelShown, AnalogCount, CurrentChannel);
    ShowChannel(CurrentChannel, caption);
}

// Reads every row of the unfiltered channel table, up to GraphChannelSlots rows, and maps row r
// through AnalogIndex and BinaryIndex to its slot; an index of 0 or one beyond the slots is
// skipped. AnySecondAxis ends true only when some shown analog channel uses the second axis, and
// the cursor is left on the first row.
void TfGraf::ReadChannelChoices()
{
    Table &k = *du.tKanalyS;
    if (!k.isOpen())
        k.open();
    k.setFiltered(false);
    const std::vector<ChannelRow> rows = ReadChannelRows(k, std::min(ChannelCount, GraphChannelSlots));
    bool any = false;
    for (size_t row = 1; row <= rows.size(); ++row) {
        const ChannelRow &r = rows[row - 1];
        const int a = AnalogIndex[row];
        const int b = BinaryIndex[row];
        if (a > 0 && a <= GraphChannelSlots) {
            ChannelShown[size_t(a)] = r.graph;
            SecondAxis[size_t(a)] = r.secondAxis;
            AnalogColours[size_t(a)] = TColor(r.colour);
            any = any || (ChannelShown[size_t(a)] && SecondAxis[size_t(a)]);
        }
        if (b > 0 && b <= GraphChannelSlots)
            BinaryColours[size_t(b)] = TColor(r.colour);
    }
    AnySecondAxis = any;
    k.first();
}

void TfGraf::ShowAllChannels()
{
    {
        QuietGraph quiet(*xyGraph1);
        Table &k = *du.tKanalyS;
        if (!k.isOpen())
            k.open();
        k.setOnFilterRecord(isMeasured);
        k.setFiltered(false);
        // Outside the channel view the comparison state is the current one; inside it, the state
        // saved when the view began is restored.
        bool before = shownChannelOnSecondAxis();
        if (ChannelViewActive) {
            xyGraph1->YAxis_Second()->SetShowAxis(SecondAxisBeforeView);
            before = AnySecondAxisBeforeView;
        }
        ReadChannelChoices();
        applyAnalogSeries();
        // Alarms belong to the single-channel view and are switched off with it.
        xyGraph1->ShowAlarms = false;
        showSecondAxis(before);
    }
    xyGraph1->Repaint();
    ChannelViewActive = false;
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void TfGraf::EditChannelDisplay()
{
    const bool hadSecondAxis = AnySecondAxis;
    const bool shownBefore = shownChannelOnSecondAxis();
    xyGraph1->SetPlottingQuiet(false);
    xyGraph2->SetPlottingQuiet(false);
    Table &k = *du.tKanalyS;
    // On every exit, an exception included, the channel filter is cleared and quiet plotting is
    // switched back on for both graphs.
    ScopeExit restore([&] {
        try {
            k.setFiltered(false);
        } catch (const std::exception &) {
        }
        xyGraph1->SetPlottingQuiet(true);
        xyGraph2->SetPlottingQuiet(true);
    });
    if (!k.isOpen())
        k.open();
    // The dialog sees only measured channels, starting from the first.
    k.setOnFilterRecord(isMeasured);
    k.setFiltered(true);
    k.first();
    if (ChannelPropertiesDialog) {
        ChannelPropertiesDialog(*this);
    } else {
        TfChanProperties dialog(k, this);
        // With event bands the dialog's axis and show choices are disabled.
        if (xyGraph1->EventBands)
            dialog.DisableAxisAndShow();
        Prompts().execDialog(dialog);
    }

    k.setFiltered(false);
    ReadChannelChoices();
    applyAnalogSeries();
    // The on/off series are recoloured on whichever graph carries the binary legend.
    TxyGraph *binaryGraph = xyGraph1->BinaryLegend ? xyGraph1 : xyGraph2;
    for (int i = 1; i <= BinaryCount && i <= GraphChannelSlots; ++i)
        for (int number : BinarySeriesLists[size_t(i)])
            if (TSeries *s = seriesByNumber(*binaryGraph, number))
                s->SetLineColor(BinaryColours[size_t(i)]);
    // A change in whether any channel uses the second axis lets that axis size itself again.
    if (AnySecondAxis != hadSecondAxis)
        xyGraph1->YAxis_Second()->SetAutoSizing(true);
    showSecondAxis(shownBefore);
    Scrollbar323->setVisible(AnySecondAxis && xyGraph1->Zoomed);

    // In the channel view everything is shown again, which also repaints the analog graph.
    if (ChannelViewActive) {
        ShowAllChannels();
    } else {
        xyGraph1->SetPlottingQuiet(true);
        xyGraph1->Repaint();
    }
    xyGraph2->SetPlottingQuiet(true);
    xyGraph2->Repaint();
}

void TfGraf::EditGraphParameters()
{
    xyGraph1->SetPlottingQuiet(false);
    // Runs on every exit, also when the dialog throws; errors while redrawing are swallowed.
    ScopeExit after([this] {
        try {
            if (ChannelViewActive) {
                ShowAllChannels();
            } else {
                xyGraph1->SetPlottingQuiet(true);
                xyGraph1->Repaint();
            }
        } catch (const std::exception &) {
        }
    });
    TxyEdit dialog(this);
    dialog.SetGraph(xyGraph1);
    if (Prompts().execDialog(dialog) == QDialog::Accepted) {
        // Only an accepted dialog copies the analog graph's screen line width to the on/off graph.
        const int width = xyGraph1->Appearance()->LinesScreenPenWidth();
        if (width != xyGraph2->Appearance()->LinesScreenPenWidth())
            xyGraph2->Appearance()->SetLinesScreenPenWidth(width);
    }
}

// ---------------------------------------------------------------------------------------------
// Context menus

void TfGraf::ParametryzznamuClick()
{
    Table &k = *du.tKanalyS;
    if (!k.isOpen())
        k.open();
    // The recording parameters dialog sees only measured channels; ScopeExit clears the filter
    // however it ends.
    k.setOnFilterRecord(isMeasured);
    k.setFiltered(true);
    ScopeExit off([&k] {
        try {
            k.setFiltered(false);
        } catch (const std::exception &) {
        }
    });
    {
        TfParamSoub dialog(this);
        Prompts().execDialog(dialog);
    }
    xyGraph1->Repaint();
}

void TfGraf::ZobrAlarm1Click()
{
    // The item is checkable: the click has toggled it already.
    xyGraph1->ShowAlarms = ZobrAlarm1->isChecked() && ChannelViewActive;
    xyGraph1->Repaint();
}

void TfGraf::PrirazBarevClick(QAction *item)
{
    // The item clicked in either menu sets both items and ShowChannelBox, so the two menus always
    // agree.
    const bool on = item->isChecked();
    PrirazBarev->setChecked(on);
    Prirazbarev1->setChecked(on);
    ShowChannelBox = on;
    if (OnShowChannelBox)
        OnShowChannelBox(on);
}

void TfGraf::CopyToClipboard(TxyGraph *graph)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored even when the copy throws.
    ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    graph->CopyToClipboard();
    graph->update();
}

void TfGraf::SaveBitmap(TxyGraph *graph, const QString &defaultName)
{
    // The bitmap is always saved with a .bmp suffix.
    SaveGraphBitmapAs(*graph, this, defaultName, BitmapSuffix::ForceBmp);
}

void TfGraf::closeEvent(QCloseEvent *event)
{
    // The hook lets the owner hide its channel box before the graph window closes.
    if (HideChannelBox)
        HideChannelBox();
    QWidget::closeEvent(event);
}
