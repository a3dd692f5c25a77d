/*
 * The main window of the program builds its menus and toolbar, and records a Command for every
 * item and button, so that each trigger goes through runCommand inside GuardedCall and each
 * enabling call goes through setCommandEnabled, which keeps commands outside ImplementedCommands
 * greyed. The table and graph windows are docked into the central panel Panel1 and follow its
 * resizes. EnableMainControls greys the listed controls during busy work and later gives each one
 * its remembered state back. FormCreate loads settings and window placement when the window is
 * constructed, and FormDestroy saves them when it is destroyed. The access check at start runs
 * once, after the first show.
 */
#include "app/MainWindow.h"

#include "commwin/Komunikace.h"

#include "app/About.h"
#include "app/AutoDownload.h"
#include "app/AutoReadSchedule.h"
#include "app/HistoryList.h"
#include "app/LanguageMenu.h"
#include "app/Options.h"
#include "app/ToolbarIcons.h"
#include "app/UnitList.h"
#include "app/Users.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/MainControls.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SettingsSync.h"
#include "core/CaptionWidth.h"
#include "core/WindowPlace.h"
#include "commwin/Nacitani.h"
#include "print/DbfExport.h"
#include "print/PrintProgress.h"
#include "tables/DataView.h"
#include "views/DisplejGraph.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

// The newest main window. The constructor sets it, and the destructor clears it only while it
// still points to that window.
TfHlavniFormular *fHlavniFormular = nullptr;

namespace {

// The design size is the window's first size. It is also the fallback for a stored width or height
// that is not positive, and the size that is centred on the screen when no stored place can be
// used.
constexpr int DesignWidth = 643;
constexpr int DesignHeight = 455;

// The settings section that holds the window placement and the "Status" value read by FormCreate.
const QString MainFormSection = QStringLiteral("MainForm");

// "tooltip|status text"; without "|" both are the whole hint.
void splitHint(const QString &hint, QString &tip, QString &status)
{
    // Only the first bar splits the hint. For example, "A|B|C" gives the tip "A" and the status
    // "B|C", and "|B" gives an empty tip with the status "B".
    const int bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        tip = hint;
        status = hint;
    } else {
        tip = hint.left(bar);
        status = hint.mid(bar + 1);
    }
}

} // namespace

// A command outside this set stays disabled even when it is asked to be enabled, because
// setCommandEnabled checks membership. Command::None always passes.
const std::set<TfHlavniFormular::Command> &TfHlavniFormular::ImplementedCommands()
{
    static const std::set<Command> implemented = {Command::OpenFile, Command::AppendFile, Command::Download,
                                                  Command::Print, Command::Export, Command::ExportCsv, Command::PrinterSetup,
                                                  Command::Exit, Command::Help, Command::Options, Command::Table,
                                                  Command::CommSettings,
                                                  Command::RecordingParams, Command::Channels,
                                                  Command::EraseMemory, Command::ClearCounters,
                                                  Command::ConfigBackup, Command::ConfigRestore,
                                                  Command::ServiceRestore,
                                                  Command::Language, Command::About, Command::ModemHangUp,
                                                  Command::ModuleInstall, Command::ConfigInfo,
                                                  Command::ConstantsEditor,
                                                  Command::UnitInfo, Command::Acoustics, Command::SelfTest,
                                                  Command::Documentation, Command::Graph, Command::ZoomIn,
                                                  Command::ZoomBack, Command::WholeGraph, Command::ChannelDisplay,
                                                  Command::GraphParams, Command::SingleChannel,
                                                  Command::NextChannel, Command::PrevChannel, Command::LiveDisplay};
    return implemented;
}

// A MainControl holds either an action or a widget. When the action is null, the widget is the one
// used.
bool TfHlavniFormular::MainControl::isEnabled() const
{
    return action ? action->isEnabled() : widget->isEnabled();
}

void TfHlavniFormular::MainControl::setEnabled(bool on) const
{
    if (action)
        action->setEnabled(on);
    else
        widget->setEnabled(on);
}

// The order matters here. The chosen language is installed before any Res text is built, so that
// captions and hints come out translated, and the menus and toolbar exist before mainControls
// lists them.
TfHlavniFormular::TfHlavniFormular(const QStringList &args, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fHlavniFormular"));
    fHlavniFormular = this;
    InstallChosenLanguage();   // no-op when the start-up has installed it already

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Through this filter, each resize of Panel1 reaches FormResize, which keeps the docked
    // windows the size of the panel.
    Panel1->installEventFilter(this);
    setCentralWidget(Panel1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    createMenus();
    createToolBar();
    createPreview();

    HistoryList1 = new THistoryList(this);
    HistoryList1->setObjectName(QStringLiteral("HistoryList1"));
    HistoryList1->setRegPath(QStringLiteral("VELDA\\KX234"));
    HistoryList1->setRegKey(QStringLiteral("FileHist"));
    HistoryList1->setBaseMenu(Soubor1);
    connect(HistoryList1, &THistoryList::OnClick, this,
            [this](QObject *, const QString &path) { GuardedCall([this, path] { HistoryList1Click(path); }); });
    HistoryList1->SetMaxItems(10);   // loads the list
    // Opening a file from the history list goes through this hook. HistoryList1Click calls it only
    // when it is set.
    OpenDataFileHook = [this](const QString &path) { OpenRecentFile(path); };
    // This needs Jazyk1, so it must come after createMenus.
    BuildLanguageMenu(Jazyk1);

    // Index i of savedStates belongs to entry i of this list. Edit972 is the only entry that is a
    // widget rather than an action.
    mainControls = {
        {ToolButton16, nullptr}, {ToolButton17, nullptr}, {ToolButton18, nullptr},
        {ToolButton19, nullptr}, {ToolButton20, nullptr}, {ToolButton22, nullptr},
        {ToolButton4, nullptr},  {ToolButton5, nullptr},  {ToolButton6, nullptr},
        {ToolButton1, nullptr},  {ToolButton3, nullptr},  {ToolButton7, nullptr},
        {ToolButton9, nullptr},  {ToolButton2, nullptr},  {ToolButton10, nullptr},
        {ToolButton11, nullptr}, {ToolButton12, nullptr}, {ToolButton13, nullptr},
        {ToolButton24, nullptr}, {ToolButton23, nullptr},
        {Displej1->menuAction(), nullptr}, {Tabulka1, nullptr}, {Graf1, nullptr},
        {nullptr, Edit972},
        {Soubor1->menuAction(), nullptr}, {Zobrazit1->menuAction(), nullptr},
        {Konfigurace1->menuAction(), nullptr}, {Npovda1->menuAction(), nullptr},
        {Tisk1, nullptr}, {Export1, nullptr}, {ExportCsv1, nullptr}, {Servis1->menuAction(), nullptr},
    };
    // savedStates is sized once, here. The list must keep this size, since EnableMainControls
    // indexes both containers by the same i.
    savedStates.resize(mainControls.size());

    FormCreate(args);
    // The handler is installed last, once every control in mainControls exists and FormCreate has
    // run.
    SetMainControlsHandler([this](bool enable) { EnableMainControls(enable); });
}

TfHlavniFormular::~TfHlavniFormular()
{
    // The hook and the global belong to the newest window: an older one leaves them alone.
    const bool current = fHlavniFormular == this;
    // Clearing the handler before FormDestroy means that no greying request reaches a window that
    // is being torn down.
    if (current)
        SetMainControlsHandler(nullptr);
    // FormDestroy saves the history, the placement, the users and the automatic-reading settings,
    // and it runs through GuardedCall as the command handlers do.
    GuardedCall([this] { FormDestroy(); });
    if (current)
        fHlavniFormular = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Menus and toolbar

QMenu *TfHlavniFormular::addMenu(QWidget *owner, const char *name, const char *caption)
{
    QMenu *menu = nullptr;
    // With the menu bar as owner, the new menu becomes a top-level menu. Any other owner is used
    // as a QMenu, and the new menu becomes its submenu.
    if (auto *bar = qobject_cast<QMenuBar *>(owner))
        menu = bar->addMenu(Res(caption));
    else
        menu = static_cast<QMenu *>(owner)->addMenu(Res(caption));
    // Both the menu and its menu action carry the name, so a lookup by object name finds either
    // one.
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

void TfHlavniFormular::applyHint(QAction *control, const QString &hint)
{
    QString tip, status;
    splitHint(hint, tip, status);
    // An empty tip falls back to the item's text, so every menu item gets some tooltip. The status
    // text may stay empty.
    control->setToolTip(tip.isEmpty() ? control->text() : tip);
    control->setStatusTip(status);
}

void TfHlavniFormular::setCommandEnabled(QAction *control, bool enabled)
{
    const Command cmd = commandOf(control);
    // A control that is not in the commands map reads as Command::None and follows the requested
    // state alone. For example, setCommandEnabled(Servis2, true) enables Servis2 only because
    // ModuleInstall is in ImplementedCommands.
    const bool implemented = cmd == Command::None || ImplementedCommands().count(cmd) > 0;
    control->setEnabled(enabled && implemented);
}

TfHlavniFormular::Command TfHlavniFormular::commandOf(const QAction *control) const
{
    // An unknown control gives Command::None.
    return commands.value(control, Command::None);
}

QAction *TfHlavniFormular::addItem(QMenu *menu, const char *name, const char *caption,
                                   const QKeySequence &key, const QString &hint, Command cmd,
                                   Initial initial)
{
    auto *item = new QAction(Res(caption), menu);
    item->setObjectName(QLatin1String(name));
    // An empty key sequence, such as "none" in createMenus, leaves the item without a shortcut.
    if (!key.isEmpty())
        item->setShortcut(key);
    applyHint(item, hint);
    menu->addAction(item);
    // The command is recorded before setCommandEnabled runs, because that call looks the command
    // up through commandOf.
    commands.insert(item, cmd);
    // The captured cmd decides the handler, so an item and a button with the same command run the
    // same code.
    connect(item, &QAction::triggered, this, [this, cmd] { GuardedCall([this, cmd] { runCommand(cmd); }); });
    // Both Disabled and Hidden start disabled, because only Initial::Enabled asks for enabling.
    setCommandEnabled(item, initial == Initial::Enabled);
    if (initial == Initial::Hidden)
        item->setVisible(false);
    return item;
}

QAction *TfHlavniFormular::addButton(const char *name, const QString &hint, Command cmd,
                                     const QIcon &icon, Initial initial)
{
    // The toolbar shows icons only, so the button's text is set to the tooltip part of the hint
    // and not shown as a caption. Unlike applyHint, an empty tip leaves both the text and the
    // tooltip empty.
    auto *button = new QAction(icon, QString(), ToolBar1);
    button->setObjectName(QLatin1String(name));
    QString tip, status;
    splitHint(hint, tip, status);
    button->setText(tip);
    button->setToolTip(tip);
    button->setStatusTip(status);
    ToolBar1->addAction(button);
    commands.insert(button, cmd);
    connect(button, &QAction::triggered, this, [this, cmd] { GuardedCall([this, cmd] { runCommand(cmd); }); });
    setCommandEnabled(button, initial == Initial::Enabled);
    if (initial == Initial::Hidden)
        button->setVisible(false);
    return button;
}

QAction *TfHlavniFormular::addSeparator(const char *name)
{
    // Separators carry no command and are not entered into the commands map.
    QAction *separator = ToolBar1->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

void TfHlavniFormular::createMenus()
{
    QMenuBar *mHlavniMenu = menuBar();
    mHlavniMenu->setObjectName(QStringLiteral("mHlavniMenu"));
    const QKeySequence none;

    Soubor1 = addMenu(mHlavniMenu, "Soubor1", ResLater("&Soubor"));
    Zdisku1 = addItem(Soubor1, "Zdisku1", ResLater("Z &disku"), QKeySequence(Qt::Key_F3),
                      Res("Načtení souboru uloženého na disku"), Command::OpenFile);
    Pidatsoubor1 = addItem(Soubor1, "Pidatsoubor1", ResLater("Přidat soubor"), none, QString(), Command::AppendFile);
    Zstedny1 = addItem(Soubor1, "Zstedny1", ResLater("Z &ústředny"), QKeySequence(Qt::Key_F4),
                       Res("Přenos naměřených údajů z paměti ústředny do počítače"), Command::Download);
    Tisk1 = addItem(Soubor1, "Tisk1", ResLater("&Tisk"), none, Res("Tisk"), Command::Print, Initial::Disabled);
    Export1 = addItem(Soubor1, "Export1", ResLater("&Export"), none, QString(), Command::Export, Initial::Disabled);
    ExportCsv1 = addItem(Soubor1, "ExportCsv1", ResLater("Export do &CSV"), none,
                         Res("Export naměřených údajů do formátu *.csv"), Command::ExportCsv, Initial::Disabled);
    Nastaventiskrny1 = addItem(Soubor1, "Nastaventiskrny1", ResLater("&Nastavení tiskárny"), none,
                               Res("Výběr tiskárny a nastavení jejích parametrů"), Command::PrinterSetup);
    Monosti1 = addItem(Soubor1, "Monosti1", ResLater("&Možnosti"), none, Res("Nastavení možností programu"),
                       Command::Options);
    // Jazyk1 is a submenu, not an item. Its menu action is registered as Command::Language by hand
    // and enabled by hand, while clicks on its entries are handled by the items that
    // BuildLanguageMenu adds. runCommand has no case for Language.
    Jazyk1 = addMenu(Soubor1, "Jazyk1", ResLater("Jazyk"));
    commands.insert(Jazyk1->menuAction(), Command::Language);
    setCommandEnabled(Jazyk1->menuAction(), true);
    N1 = Soubor1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Konec1 = addItem(Soubor1, "Konec1", ResLater("&Konec"), QKeySequence(Qt::CTRL | Qt::Key_X),
                     Res("Ukončení programu"), Command::Exit);

    // These hints hold "tooltip|status" for splitHint, which gives "Tabulka" as the tooltip and
    // the text after the bar as the status tip.
    const QString tableHint = Res("Tabulka|Zobrazení tabulky naměřených hodnot");
    const QString graphHint = Res("Graf|Zobrazení grafu naměřených hodnot");
    Zobrazit1 = addMenu(mHlavniMenu, "Zobrazit1", ResLater("&Zobrazit"));
    Tabulka1 = addItem(Zobrazit1, "Tabulka1", ResLater("&Tabulka"), none, tableHint, Command::Table, Initial::Disabled);
    Graf1 = addItem(Zobrazit1, "Graf1", ResLater("&Graf"), none, graphHint, Command::Graph, Initial::Disabled);

    Konfigurace1 = addMenu(mHlavniMenu, "Konfigurace1", ResLater("&Konfigurace"));
    Informace1 =
        addItem(Konfigurace1, "Informace1", ResLater("&Informace o ústředně"), QKeySequence(Qt::CTRL | Qt::Key_F5),
                Res("Načtení informací o nastavení ústředny"), Command::UnitInfo);
    Nastavenparametrzznamu1 =
        addItem(Konfigurace1, "Nastavenparametrzznamu1", ResLater("Nastavení &parametrů záznamu"),
                QKeySequence(Qt::Key_F5), Res("Nastavení parametrů záznamu"), Command::RecordingParams);
    Nastaven1 = addItem(Konfigurace1, "Nastaven1", ResLater("Nastavení &Vstupních kanálů"), none,
                        Res("Nastavení vstupních kanálů ústředny (popis, alarmy, přepočty ...)"),
                        Command::Channels);
    Vymaznpamtijednotky1 = addItem(Konfigurace1, "Vymaznpamtijednotky1", ResLater("&Vymazání paměti ústředny"), none,
                                   Res("Vymazání všech naměřených údajů z paměti ústředny"), Command::EraseMemory);
    Nulovntacchvstup1 =
        addItem(Konfigurace1, "Nulovntacchvstup1", ResLater("&Nulování čítacích vstupů a vymazání paměti"), none,
                Res("Vymazání všech naměřených údajů a vynulování čítačů na čítacích vstupech "
                    "(pokud jsou osazeny)"),
                Command::ClearCounters);
    NastavenAkusticksignalizace1 = addItem(Konfigurace1, "NastavenAkusticksignalizace1",
                                           ResLater("Nastavení &Akustické signalizace"), none,
                                           Res("Nastavení akustické signalizace v ústředně"), Command::Acoustics);
    Konfiguraceprogramu1 = addItem(Konfigurace1, "Konfiguraceprogramu1", ResLater("Nastavení &Komunikace"), none,
                                   Res("Nastavení parametrů komunikace mezi ústřednou a počítačem"),
                                   Command::CommSettings);
    Uloenkonfiguracestedny1 = addItem(Konfigurace1, "Uloenkonfiguracestedny1",
                                      ResLater("Zálohování konfigurace ústředny do souboru"), none, QString(),
                                      Command::ConfigBackup);
    Natenkonfiguracestedny1 = addItem(Konfigurace1, "Natenkonfiguracestedny1",
                                      ResLater("Obnovení konfigurace ústředny ze souboru"), none, QString(),
                                      Command::ConfigRestore);

    Displej1 = addMenu(mHlavniMenu, "Displej1", ResLater("&Displej"));
    Displej2 = addItem(Displej1, "Displej2", ResLater("&Displej"), QKeySequence(Qt::Key_F9),
                       Res("Zobrazení okamžitých hodnot na vstupech ústředny"), Command::LiveDisplay);
    Selftest1 = addItem(Displej1, "Selftest1", ResLater("&Selftest"), none, QString(), Command::SelfTest);

    Npovda1 = addMenu(mHlavniMenu, "Npovda1", ResLater("&Nápověda"));
    Help1 = addItem(Npovda1, "Help1", ResLater("&Nápověda"), QKeySequence(Qt::Key_F1),
                    Res("Zobrazení nápovědy k programu"), Command::Help);
    Oprogramu1 =
        addItem(Npovda1, "Oprogramu1", ResLater("&O programu"), none, Res("O tomto programu ..."), Command::About);

    // The service menu starts hidden and disabled, and its items start Hidden. Only
    // applyServiceSwitches shows them.
    Servis1 = addMenu(mHlavniMenu, "Servis1", ResLater("Se&rvis"));
    Servis1->menuAction()->setVisible(false);
    Servis1->menuAction()->setEnabled(false);
    Servis2 = addItem(Servis1, "Servis2", ResLater("Zavedení vstupů"), none, QString(), Command::ModuleInstall,
                      Initial::Hidden);
    Konfig2 = addItem(Servis1, "Konfig2", ResLater("Informace o konfiguraci"), none, QString(), Command::ConfigInfo,
                      Initial::Hidden);
    Dokumentace1 = addItem(Servis1, "Dokumentace1", ResLater("Dokumentace"), none, QString(), Command::Documentation,
                           Initial::Hidden);
    KonstEdit1 = addItem(Servis1, "KonstEdit1", ResLater("Editor konstant"), none, QString(), Command::ConstantsEditor,
                         Initial::Hidden);
    Obnovenkonfiguracestednyzesouboru1 =
        addItem(Servis1, "Obnovenkonfiguracestednyzesouboru1", ResLater("Obnovení konfigurace ústředny ze souboru"),
                none, QString(), Command::ServiceRestore, Initial::Hidden);
}

void TfHlavniFormular::createToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The toolbar cannot be moved, floated or hidden. Its toggle action is invisible, and with the
    // window's context menu off there is no menu left to hide the toolbar from.
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    ToolButton1 = addButton("ToolButton1", Res("Otevření souboru|Načtení souboru uloženého na disku"),
                            Command::OpenFile, MakeToolIcon(ToolIcon::Open));
    ToolButton3 =
        addButton("ToolButton3", Res("Čtení dat z ústředny|Přenos naměřených údajů z paměti ústředny do počítače"),
                  Command::Download, MakeToolIcon(ToolIcon::Download));
    ToolButton4 = addButton("ToolButton4", Res("Tabulka|Zobrazení tabulky naměřených hodnot"), Command::Table,
                            MakeToolIcon(ToolIcon::Table), Initial::Disabled);
    ToolButton5 = addButton("ToolButton5", Res("Graf|Zobrazení grafu naměřených hodnot"), Command::Graph,
                            MakeToolIcon(ToolIcon::Graph), Initial::Disabled);
    ToolButton6 = addButton("ToolButton6", QString(), Command::Print, MakeToolIcon(ToolIcon::Print),
                            Initial::Disabled);
    ToolButton7 = addButton("ToolButton7", Res("Konec programu"), Command::Exit, MakeToolIcon(ToolIcon::Exit));
    ToolButton8 = addSeparator("ToolButton8");
    ToolButton2 = addButton("ToolButton2", Res("Info|Načtení informací o nastavení ústředny"), Command::UnitInfo,
                            MakeToolIcon(ToolIcon::Info));
    ToolButton9 = addButton("ToolButton9", Res("Nastavení záznamu|Nastavení parametrů záznamu"),
                            Command::RecordingParams, MakeToolIcon(ToolIcon::RecordingParams));
    ToolButton10 = addButton("ToolButton10",
                             Res("Kanály|Nastavení vstupních kanálů ústředny (popis, alarmy, přepočty ...)"),
                             Command::Channels, MakeToolIcon(ToolIcon::Channels));
    ToolButton11 =
        addButton("ToolButton11", Res("Vymazání paměti ústředny|Vymazání všech naměřených údajů z paměti ústředny"),
                  Command::EraseMemory, MakeToolIcon(ToolIcon::Erase));
    ToolButton12 = addButton("ToolButton12",
                             Res("Akustická signalizace|Nastavení režimu akustické signalizace v ústředně"),
                             Command::Acoustics, MakeToolIcon(ToolIcon::Acoustics));
    ToolButton13 = addButton("ToolButton13", Res("Displej|Zobrazení okamžitých hodnot na vstupech ústředny"),
                             Command::LiveDisplay, MakeToolIcon(ToolIcon::Display));
    TbModemHangUp = addButton("TbModemHangUp", Res("Zavěsit modem"), Command::ModemHangUp,
                              MakeToolIcon(ToolIcon::HangUp));
    ToolButton15 = addSeparator("ToolButton15");
    ToolButton16 = addButton("ToolButton16", Res("Zvětšení grafu"), Command::ZoomIn, MakeToolIcon(ToolIcon::ZoomIn),
                             Initial::Disabled);
    ToolButton17 = addButton("ToolButton17", Res("Zmenšení grafu"), Command::ZoomBack,
                             MakeToolIcon(ToolIcon::ZoomOut), Initial::Disabled);
    ToolButton18 = addButton("ToolButton18", Res("Zobrazení celého grafu"), Command::WholeGraph,
                             MakeToolIcon(ToolIcon::WholeGraph), Initial::Disabled);
    ToolButton19 = addButton("ToolButton19", Res("Nastavení zobrazení průběhů"), Command::ChannelDisplay,
                             MakeToolIcon(ToolIcon::ChannelDisplay), Initial::Disabled);
    ToolButton20 = addButton("ToolButton20", Res("Nastavení parametrů grafu"), Command::GraphParams,
                             MakeToolIcon(ToolIcon::GraphParams), Initial::Disabled);
    ToolButton21 = addSeparator("ToolButton21");
    ToolButton22 = addButton("ToolButton22", Res("Zobrazení jednotlivých kanálů"), Command::SingleChannel,
                             MakeToolIcon(ToolIcon::SingleChannel), Initial::Disabled);
    // The single-channel button toggles, so it stays pressed between clicks.
    ToolButton22->setCheckable(true);

    // A read-only channel-name field that starts disabled. It is the widget entry in mainControls,
    // so greying covers it as well.
    Edit972 = new QLineEdit(ToolBar1);
    Edit972->setObjectName(QStringLiteral("Edit972"));
    Edit972->setReadOnly(true);
    Edit972->setFixedWidth(110);
    Edit972->setFocusPolicy(Qt::ClickFocus);
    Edit972->setToolTip(Res("Jméno kanálu"));
    Edit972->setStatusTip(Res("Jméno kanálu"));
    Edit972->setEnabled(false);
    ToolBar1->addWidget(Edit972);

    ToolButton23 = addButton("ToolButton23", Res("Další kanál"), Command::NextChannel,
                             MakeToolIcon(ToolIcon::NextChannel), Initial::Disabled);
    ToolButton24 = addButton("ToolButton24", Res("Předchozí kanál"), Command::PrevChannel,
                             MakeToolIcon(ToolIcon::PrevChannel), Initial::Disabled);
}

void TfHlavniFormular::applyServiceSwitches()
{
    // The four service items follow ServiceMode, and the constants editor follows
    // ConstantsAdminMode. The menu appears when either one is on. For example, with service mode
    // off and constants mode on, the menu shows only "Editor konstant".
    for (QAction *item : {Servis2, Konfig2, Dokumentace1, Obnovenkonfiguracestednyzesouboru1}) {
        item->setVisible(ServiceMode);
        setCommandEnabled(item, ServiceMode);
    }
    KonstEdit1->setVisible(ConstantsAdminMode);
    setCommandEnabled(KonstEdit1, ConstantsAdminMode);
    const bool serviceMenu = ServiceMode || ConstantsAdminMode;
    Servis1->menuAction()->setVisible(serviceMenu);
    Servis1->menuAction()->setEnabled(serviceMenu);
}

// ---------------------------------------------------------------------------------------------
// Creation, placement, destruction

void TfHlavniFormular::FormCreate(const QStringList &args)
{
    // The name the desktop shows for the program; window titles stay the windows' own.
    QCoreApplication::setApplicationName(Res("Program pro KX"));
    // The comparison is made on the translation of the built-in abbreviation text. When the loaded
    // language gives "NL", the help item is hidden and disabled.
    if (Res("CSY") == QLatin1String("NL")) {
        Help1->setVisible(false);
        Help1->setEnabled(false);
    }
    // The controls start as not disabled, so the first EnableMainControls(false) saves their
    // states before greying them.
    fControlsDisabled = false;

    LoadUnitTypeAndDbfNames();

    // The switches are read from the command line before applyServiceSwitches uses them to show or
    // hide the service menu.
    ParseServiceSwitches(args);
    applyServiceSwitches();

    loadPlacement();

    LoadUsersSettings();
    // AutoRead is loaded before it is handed to TAutoDownload together with Timer1, and Restart
    // runs only after that.
    LoadAutoReadSettings();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    AutoDownload = new TAutoDownload(*Timer1, AutoRead, this);
    AutoDownload->setParent(this);
    // fDisplejGraph is set only while Displej2Click's modal display is open, so outside it this
    // does nothing. Inside it, this closes the display through that display's Button1Click.
    AutoDownload->closeLiveDisplay = [this] {
        if (auto *display = qobject_cast<TfDisplejGraph *>(fDisplejGraph.data()))
            display->Button1Click();
    };
    AutoDownload->Restart();

    LastDataFolder = DataFolder;

    // Status 2 minimises the window, with the change put off until the event loop runs. Status 3
    // maximises it at once. Any other value, including the default 0, leaves it normal.
    const int status = ReadSettingInt(MainFormSection, QStringLiteral("Status"), 0);
    if (status == 2)
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    else if (status == 3)
        setWindowState(windowState() | Qt::WindowMaximized);

    setWindowTitle(Res("Měřicí ústředna VELDA"));
    // The help file name goes through Res, so a language file can name a help file of its own
    // beside the executable.
    HelpFile = ExeDir + Res("kx_234.chm");

    ToolButton15->setVisible(true);
    ToolButton21->setVisible(true);
    ToolButton22->setVisible(true);
    // The modem hang-up button starts hidden. TbModemHangUpClick hides it again after a successful
    // hang-up.
    TbModemHangUp->setVisible(false);
}

void TfHlavniFormular::loadPlacement()
{
    // The window is sized first, so that it has the design size even when neither a stored place
    // nor a screen can be used.
    resize(DesignWidth, DesignHeight);
    const StoredWindowPlace place = ReadWindowPlace(MainFormSection);
    // A stored width or height of zero or less takes the design value, and the result is then
    // bounded. For example, a stored 0 × 90 gives 643 × 150, and a stored 30000 × 500 gives 20000
    // × 500.
    const QSize size(qBound(200, place.width > 0 ? place.width : DesignWidth, 20000),
                     qBound(150, place.height > 0 ? place.height : DesignHeight, 20000));
    // When the stored place gives no rectangle, the design size is centred on the primary screen's
    // available area instead.
    if (const auto placed = PlacedClientRect(place, size, ScreenAreas(), CaptionBarHeight())) {
        // Partly off the screen it comes back whole, its buttons within reach.
        setGeometry(WhollyOnScreen(*placed, ScreenAreas(), CaptionBarHeight()));
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // With no primary screen, or an empty available area, the window keeps the design size at its
    // default position.
    if (!available.isEmpty()) {
        QRect r(QPoint(0, 0), QSize(DesignWidth, DesignHeight));
        r.moveCenter(available.center());
        setGeometry(r);
    }
}

void TfHlavniFormular::savePlacement()
{
    // Minimised is checked before maximised, so a window that is both is saved as minimised.
    const WindowPlaceState state = isMinimized()   ? WindowPlaceState::Minimised
                                   : isMaximized() ? WindowPlaceState::Maximised
                                                   : WindowPlaceState::Normal;
    WriteWindowPlace(MainFormSection, state, geometry());
}

void TfHlavniFormular::FormDestroy()
{
    // SaveRecentFiles returns an error text, or an empty string when the history was kept.
    const QString recent = SaveRecentFiles();
    savePlacement();
    SaveUsersSettings();
    SaveAutoReadSettings();
    // One message for whatever could not be kept.
    QStringList problems;
    // SyncSettings runs after the other saves, so it covers what they wrote. Both of its error
    // texts and the history's are joined into one box, one line each.
    for (const QString &problem : {recent, SyncSettings(ProgramSettings())})
        if (!problem.isEmpty())
            problems.append(problem);
    if (!problems.isEmpty())
        ShowError(problems.join(QLatin1Char('\n')));
}

void TfHlavniFormular::LoadAutoReadSettings()
{
    ReadAutoReadSettings(ProgramSettings(), AutoRead);
    // A retry that the stored settings marked as pending is not carried over into this run.
    AutoRead.RetryPending = false;
}

void TfHlavniFormular::SaveAutoReadSettings()
{
    WriteAutoReadSettingsAtExit(ProgramSettings(), AutoRead);
}

QString TfHlavniFormular::SaveRecentFiles()
{
    // Without a history list there is nothing to save, and so nothing to report.
    return HistoryList1 ? HistoryList1->SaveToRegistry() : QString();
}

// ---------------------------------------------------------------------------------------------
// Showing, hints, docking

void TfHlavniFormular::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The login runs only on the first show. It is queued, so that showEvent returns and the
    // window can be painted before the access check.
    if (shownOnce)
        return;
    shownOnce = true;
    QTimer::singleShot(0, this, [this] { runStartLogin(); });
}

void TfHlavniFormular::closeEvent(QCloseEvent *e)
{
    QMainWindow::closeEvent(e);
    // closed is emitted only when the close was accepted, not when some handler refused it.
    if (e->isAccepted())
        emit closed();
}

void TfHlavniFormular::runStartLogin()
{
    // Let the window system put the window on the screen first (bounded: a window that is never
    // exposed must not hold the start).
    if (QWindow *handle = windowHandle(); handle && !handle->isExposed() && isVisible()) {
        // The check polls every 10 ms and ends when the window is exposed, hidden, or waiting for
        // more than 500 ms. Excluding user input means that clicks made during the wait are not
        // handled by a window that is not ready yet.
        QEventLoop loop;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (handle->isExposed() || !isVisible() || elapsed.elapsed() > 500)
                loop.quit();
        });
        poll.start(10);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // allowed stays false when FormShow fails inside GuardedCall, so a failed check counts as
    // access refused.
    bool allowed = false;
    GuardedCall([this, &allowed] { allowed = FormShow(); });
    // startLoginDone is set before any exit request, so WaitForStartLogin stops waiting whatever
    // the outcome.
    startLoginDone = true;
    if (!allowed) {
        fAccessRefused = true;
        // Only a running loop is asked to end: Qt keeps an exit request made outside any loop, and
        // every later loop (modal boxes, waits) would then return at once. Without a loop the
        // caller reads accessRefused().
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    }
}

void TfHlavniFormular::WaitForStartLogin()
{
    // This returns at once before the first show. After it, it blocks on events until
    // runStartLogin has finished, and it skips user input meanwhile.
    while (shownOnce && !startLoginDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}

bool TfHlavniFormular::FormShow()
{
    return CheckAccess(ProgramStart, false);
}

bool TfHlavniFormular::event(QEvent *e)
{
    // Status tips from hovered items are shown through ShowHint and marked as handled, so the base
    // class does not handle them a second time. An empty tip clears the bar.
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfHlavniFormular::ShowHint(const QString &hint)
{
    if (hint.isEmpty())
        StatusBar->clearMessage();
    else
        StatusBar->showMessage(hint);
}

bool TfHlavniFormular::eventFilter(QObject *watched, QEvent *e)
{
    // Only Panel1's resizes are acted on. The event still goes on to the base filter.
    if (watched == Panel1 && e->type() == QEvent::Resize)
        GuardedCall([this] { FormResize(); });
    return QMainWindow::eventFilter(watched, e);
}

// The window in front fills the client panel; the other one is hidden, so that a window the user
// cannot see never holds the focus (the keys and the Menu key go to what is shown).
void TfHlavniFormular::dockWindow(QWidget *window, bool focus)
{
    // The window is reparented only when needed. Qt::Widget turns it into a child of the panel, so
    // it is no longer a separate window.
    if (window->parentWidget() != Panel1)
        window->setParent(Panel1, Qt::Widget);
    window->setGeometry(Panel1->rect());
    // Only the table and graph windows take part in docking. A null pointer among them is skipped.
    for (QWidget *other : {fDataTab.data(), fGraphWindow.data()}) {
        if (other && other != window)
            other->hide();
    }
    window->show();
    window->raise();
    if (focus)
        window->setFocus(Qt::OtherFocusReason);
}

void TfHlavniFormular::FormResize()
{
    // Nothing is resized while the application is closing down.
    if (QCoreApplication::closingDown())
        return;
    for (QWidget *docked : {fDataTab.data(), fGraphWindow.data()}) {
        if (docked)
            docked->setGeometry(Panel1->rect());
    }
}

// ---------------------------------------------------------------------------------------------
// Greying of the commands

QWidget *TfHlavniFormular::BusyWindowIntoView()
{
    // The busy window is chosen in this order: the active modal widget, then the communication
    // window if it is visible, then the loading window if it is visible, and otherwise the main
    // window itself.
    QWidget *busy = QApplication::activeModalWidget();
    for (QWidget *progress : {static_cast<QWidget *>(fKomunikace), static_cast<QWidget *>(fNacitani)})
        if (!busy && progress && progress->isVisible())
            busy = progress;
    if (!busy)
        busy = this;
    // Owners first, so that each window comes back over the one it belongs to.
    QList<QWidget *> windows;
    // The walk goes up through each window's parent window. Prepending puts the topmost owner
    // first, so the windows are raised from owner to owned.
    for (QWidget *w = busy; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        windows.prepend(w);
    // The main window is always in the list, and always first.
    if (!windows.contains(this))
        windows.prepend(this);
    for (QWidget *w : windows) {
        // Minimised windows are restored first, because raising a minimised window would not show
        // it.
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    busy->activateWindow();
    return busy;
}

void TfHlavniFormular::EnableMainControls(bool enable)
{
    // For example, a first disable saves [true, false, …] and greys every control, and the enable
    // that follows gives back exactly [true, false, …]. An enable while nothing is greyed does
    // nothing.
    if (!fControlsDisabled) {
        if (enable)
            return;
        for (int i = 0; i < mainControls.size(); ++i) {
            savedStates[i] = mainControls[i].isEnabled();
            mainControls[i].setEnabled(false);
        }
        fControlsDisabled = true;
        return;
    }
    // Enable, or a second disable: give every control its remembered state back.
    for (int i = 0; i < mainControls.size(); ++i)
        mainControls[i].setEnabled(savedStates[i]);
    fControlsDisabled = false;
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfHlavniFormular::runCommand(Command cmd)
{
    // While a printout or an export reads the opened data, a command (a shortcut reaches one
    // through a greyed menu) is refused as a handed-over file is, without holding the work up.
    if (TPrintProgress::Running() && cmd != Command::Help && cmd != Command::About) {
        // The warning belongs to the busy window, which BusyWindowIntoView has just brought to the
        // front.
        Prompts().notice(PromptKind::Warning, Res("Varování"),
                         Res("Příkaz nyní nelze provést. Zadejte ho znovu, až program dokončí rozpracovanou činnost."),
                         BusyWindowIntoView());
        return;
    }
    switch (cmd) {
    case Command::Exit:
        Konec1Click();
        break;
    case Command::Help:
        Help1Click();
        break;
    case Command::Options:
        Monosti1Click();
        break;
    case Command::About:
        Oprogramu1Click();
        break;
    case Command::ModemHangUp:
        TbModemHangUpClick();
        break;
    case Command::CommSettings:
        Konfiguraceprogramu1Click();
        break;
    case Command::Table:
        Tabulka1Click();
        break;
    case Command::OpenFile:
        Zdisku1Click();
        break;
    case Command::AppendFile:
        Pidatsoubor1Click();
        break;
    case Command::Download:
        Zstedny1Click();
        break;
    case Command::PrinterSetup:
        Nastaventiskrny1Click();
        break;
    case Command::RecordingParams:
        Nastavenparametrzznamu1Click();
        break;
    case Command::Channels:
        Nastaven1Click();
        break;
    case Command::EraseMemory:
        Vymaznpamtijednotky1Click();
        break;
    case Command::ClearCounters:
        Nulovntacchvstup1Click();
        break;
    case Command::ConfigBackup:
        Uloenkonfiguracestedny1Click();
        break;
    case Command::ConfigRestore:
        Natenkonfiguracestedny1Click();
        break;
    case Command::ServiceRestore:
        Obnovenkonfiguracestednyzesouboru1Click();
        break;
    case Command::ModuleInstall:
        Servis2Click();
        break;
    case Command::ConfigInfo:
        Konfig2Click();
        break;
    case Command::ConstantsEditor:
        KonstEdit1Click();
        break;
    case Command::UnitInfo:
        Informace1Click();
        break;
    case Command::Acoustics:
        NastavenAkusticksignalizace1Click();
        break;
    case Command::SelfTest:
        Selftest1Click();
        break;
    case Command::Documentation:
        Dokumentace1Click();
        break;
    case Command::Print:
        Tisk1Click();
        break;
    case Command::Export:
        Export1Click();
        break;
    case Command::ExportCsv:
        ExportCsv1Click();
        break;
    case Command::LiveDisplay:
        Displej2Click();
        break;
    // All graph commands share runGraphCommand, which receives the command itself.
    case Command::Graph: case Command::ZoomIn: case Command::ZoomBack: case Command::WholeGraph:
    case Command::ChannelDisplay: case Command::GraphParams: case Command::SingleChannel:
    case Command::NextChannel: case Command::PrevChannel:
        runGraphCommand(cmd);
        break;
    // Command::None, Language and any other command without a case do nothing here.
    default:
        break;
    }
}

void TfHlavniFormular::Konec1Click()
{
    // The docked windows are destroyed before close() is called. Deleting a null pointer does
    // nothing, so a window that was never created does no harm.
    delete fGraphWindow;
    delete fDataTab;
    close();
}

// Shows the table window of the opened file, creating it when there is none.
void TfHlavniFormular::Tabulka1Click()
{
    // The table window is created on Panel1 when first needed and kept for later calls.
    if (!fDataTab)
        fDataTab = CreateDataTable(Panel1);
    dockWindow(fDataTab, false);
    // The loading window and the channel box are hidden, so that the table is what the user sees.
    if (fNacitani)
        fNacitani->hide();
    hideChannelBox();
    // The grid gets the focus only when the docked window really is a TfDataTab.
    if (auto *table = qobject_cast<TfDataTab *>(fDataTab.data()))
        table->FocusGrid();
}

void TfHlavniFormular::Help1Click()
{
    // When the help file is missing, the message gives its full path, which was built in
    // FormCreate.
    if (!QFileInfo::exists(HelpFile)) {
        ShowInfo(Res("Soubor nápovědy není nainstalován.") + QStringLiteral("\n") + HelpFile, this);
        return;
    }
    // The viewer would wait on a pipe as the program would.
    try {
        // When the check throws, its message is shown, and no viewer is started.
        CheckRegularFile(HelpFile, FileUse::Read);
    } catch (const EFileError &e) {
        ShowInfo(e.message(), this);
        return;
    }
    // The file is opened with the desktop's associated viewer. When no viewer can be started, the
    // message with the path is shown.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile)))
        ShowInfo(Res("Soubor nápovědy se nepodařilo otevřít.") + QStringLiteral("\n") + HelpFile, this);
}

void TfHlavniFormular::Monosti1Click()
{
    // Without the right to change parameters, the dialog is not shown.
    if (!CheckAccess(ChangeParameters, false))
        return;
    TfMoznosti dialog(this);
    // The options dialog can restart the automatic download timer when its settings change.
    dialog.RestartDownloadTimer = [this] { AutoDownload->Restart(); };
    Prompts().execDialog(dialog);
}

bool TfHlavniFormular::ExportDataFileToDbf(const QString &dataFileName, const QString &dbfName)
{
    // The leading :: calls the free function. Without it, the call would resolve to this member
    // and call itself.
    return ::ExportDataFileToDbf(dataFileName, dbfName);
}

void TfHlavniFormular::TbModemHangUpClick()
{
    // Nothing happens without a communication window. The button is hidden only when the hang-up
    // reports success.
    if (fKomunikace && fKomunikace->ModemHangUp(true))
        TbModemHangUp->setVisible(false);
}

void TfHlavniFormular::Oprogramu1Click()
{
    TfAbout dialog(this);
    Prompts().execDialog(dialog);
}

void TfHlavniFormular::HistoryList1Click(const QString &path)
{
    // The path moves to the top of the history before the file is opened, whatever the opening
    // then does.
    HistoryList1->MoveToTop(path);
    if (OpenDataFileHook)
        OpenDataFileHook(path);
}

void TfHlavniFormular::Konfiguraceprogramu1Click()
{
    // The communication settings command shows the unit list, owned by the main window.
    ShowUnitList(this);
}
