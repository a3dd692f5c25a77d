#pragma once
// The main window: menus, toolbar, the client panel that hosts the table and graph windows of the
// opened measured-data file, and the status bar. Every user command starts here.

#include <QMainWindow>
#include <QPointer>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <set>

class QAction;
class QDialog;
class QLineEdit;
class QPrinter;
class TPreviewPrinter;
class QMenu;
class QStatusBar;
class QToolBar;
class QTimer;
class TAutoDownload;
class TfChanBox;
class TfGraf;
class THistoryList;
enum class TPrintTarget;

class TfHlavniFormular : public QMainWindow {
    Q_OBJECT
public:
    // The commands behind the menu items and toolbar buttons.
    enum class Command {
        None, OpenFile, AppendFile, Download, Print, Export, ExportCsv, PrinterSetup, Options, Language, Exit,
        Table, Graph, UnitInfo, RecordingParams, Channels, EraseMemory, ClearCounters, Acoustics,
        CommSettings, ConfigBackup, ConfigRestore, LiveDisplay, SelfTest, Help, About,
        ModuleInstall, ConfigInfo, Documentation, ConstantsEditor, ServiceRestore, ModemHangUp,
        ZoomIn, ZoomBack, WholeGraph, ChannelDisplay, GraphParams, SingleChannel, NextChannel,
        PrevChannel
    };
    // Commands that have a handler; the controls of all others stay disabled.
    static const std::set<Command> &ImplementedCommands();

    // args: the command-line arguments without the program name.
    explicit TfHlavniFormular(const QStringList &args, QWidget *parent = nullptr);
    ~TfHlavniFormular() override;

    // Greys out (false) or restores (true) the main commands during long operations.
    void EnableMainControls(bool enable);
    bool controlsDisabled() const { return fControlsDisabled; }
    // The window that holds the program up, brought into view for a message about it: the
    // innermost modal dialog, else a shown progress window, else this window; it comes back from
    // minimised together with the windows that own it and this window, raised and active.
    QWidget *BusyWindowIntoView();
    // Status-bar text of the current hint.
    void ShowHint(const QString &hint);
    // Login check of the first showing; false when refused. It runs from the event loop once the
    // window is on the screen, so the dialog comes up over the painted window.
    bool FormShow();
    // Processes events (no user input) until the login of the first showing has been answered;
    // returns at once when the window has not been shown yet.
    void WaitForStartLogin();
    bool accessRefused() const { return fAccessRefused; }
    // The table and graph windows fill the client panel again.
    void FormResize();
    // Brings the table or the graph window in front, filling the client panel, and hides the
    // other one; focus: the window takes the focus.
    void dockWindow(QWidget *window, bool focus);
    // Enables a command's control as far as the command is implemented.
    void setCommandEnabled(QAction *control, bool enabled);
    Command commandOf(const QAction *control) const;

    // Menus and items
    QMenu *Soubor1 = nullptr;
    QAction *Zdisku1 = nullptr, *Pidatsoubor1 = nullptr, *Zstedny1 = nullptr, *Tisk1 = nullptr,
            *Export1 = nullptr, *ExportCsv1 = nullptr, *Nastaventiskrny1 = nullptr, *Monosti1 = nullptr, *N1 = nullptr,
            *Konec1 = nullptr;
    QMenu *Jazyk1 = nullptr;
    QMenu *Zobrazit1 = nullptr;
    QAction *Tabulka1 = nullptr, *Graf1 = nullptr;
    QMenu *Konfigurace1 = nullptr;
    QAction *Informace1 = nullptr, *Nastavenparametrzznamu1 = nullptr, *Nastaven1 = nullptr,
            *Vymaznpamtijednotky1 = nullptr, *Nulovntacchvstup1 = nullptr,
            *NastavenAkusticksignalizace1 = nullptr, *Konfiguraceprogramu1 = nullptr,
            *Uloenkonfiguracestedny1 = nullptr, *Natenkonfiguracestedny1 = nullptr;
    QMenu *Displej1 = nullptr;
    QAction *Displej2 = nullptr, *Selftest1 = nullptr;
    QMenu *Npovda1 = nullptr;
    QAction *Help1 = nullptr, *Oprogramu1 = nullptr;
    QMenu *Servis1 = nullptr;
    QAction *Servis2 = nullptr, *Konfig2 = nullptr, *Dokumentace1 = nullptr, *KonstEdit1 = nullptr,
            *Obnovenkonfiguracestednyzesouboru1 = nullptr;

    // Toolbar
    QToolBar *ToolBar1 = nullptr;
    QAction *ToolButton1 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr,
            *ToolButton5 = nullptr, *ToolButton6 = nullptr, *ToolButton7 = nullptr,
            *ToolButton8 = nullptr, *ToolButton2 = nullptr, *ToolButton9 = nullptr,
            *ToolButton10 = nullptr, *ToolButton11 = nullptr, *ToolButton12 = nullptr,
            *ToolButton13 = nullptr, *TbModemHangUp = nullptr, *ToolButton15 = nullptr,
            *ToolButton16 = nullptr, *ToolButton17 = nullptr, *ToolButton18 = nullptr,
            *ToolButton19 = nullptr, *ToolButton20 = nullptr, *ToolButton21 = nullptr,
            *ToolButton22 = nullptr, *ToolButton23 = nullptr, *ToolButton24 = nullptr;
    QLineEdit *Edit972 = nullptr;

    QWidget *Panel1 = nullptr;
    QStatusBar *StatusBar = nullptr;
    QString HelpFile;

    // Recent files at the end of "&Soubor".
    THistoryList *HistoryList1 = nullptr;
    // A recent item was chosen: it moves to the top and is opened through OpenDataFileHook.
    void HistoryList1Click(const QString &path);
    // Opens a measured-data file (set once opening data files exists).
    std::function<void(const QString &path)> OpenDataFileHook;
    // "&Možnosti" and "&O programu".
    void Monosti1Click();
    void Oprogramu1Click();
    void Konfiguraceprogramu1Click();   // "Nastavení &Komunikace": the unit list
    void TbModemHangUpClick();

    // File commands (FileCommands.cpp).
    // Loads a measured-data file into the tables and shows it in the table window in Panel1; a
    // failed load leaves no data window open and the graph controls disabled, and reaches the caller.
    // A damaged file whose rows before the damage were loaded is shown, and its damage said here.
    void OpenDataFile(const QString &path, bool append);
    // The data-file loader with the loading window (left shown; the caller hides it).
    bool LoadMeasuredDataFile(const QString &fileName, bool append);
    void Zdisku1Click();             // "Z &disku": open a file
    void Pidatsoubor1Click();        // "Přidat soubor": append a file of the same unit
    void Zstedny1Click();            // "Z &ústředny": download from the unit and show the file
    void Nastaventiskrny1Click();    // "&Nastavení tiskárny"
    // Service commands (ServiceCommands.cpp); the first two need "konsts.kdt" beside the program.
    void Servis2Click();             // "Zavedení vstupů": module installation
    void Konfig2Click();             // "Informace o konfiguraci"
    void KonstEdit1Click();          // "Editor konstant"
    void Dokumentace1Click();        // "Dokumentace": the unit's documentation sheet
    // Unit information commands (UnitInfoCommands.cpp).
    void Informace1Click();                      // "&Informace o ústředně"
    void NastavenAkusticksignalizace1Click();    // acoustic signalling
    void Selftest1Click();                       // "&Selftest"
    // A recent item: opens it (the list has moved it to the top) and remembers its folder.
    void OpenRecentFile(const QString &path);
    // The open dialog "OpenDialog1" of the open and append commands, run through Prompts(), in
    // LastDataFolder; the chosen file, or an empty text when cancelled.
    QString ChooseDataFile();
    // The printer the set-up dialog edits and printouts use.
    QPrinter &Printer();
    // "&Tisk": the print choice, the table print settings, the measurement protocol and its
    // preview; afterwards, also after a failure, DATA unfiltered, DataBin filtered, the date range
    // 0 to 1 January 2099 and both tables at their positions again.
    void Tisk1Click();
    // "&Export": dBase export of the opened data after the print choice.
    void Export1Click();
    // "Export do &CSV": the same rows and channels into CSV files.
    void ExportCsv1Click();
    // The program's one print engine (a child of the window), recording on Printer().
    TPreviewPrinter *Preview = nullptr;

    // The automatic download: Timer1 (60000 ms) and its passes; the options OK restarts it.
    QTimer *Timer1 = nullptr;
    TAutoDownload *AutoDownload = nullptr;
    // The direct dBase export of a measured-data file (an empty dBase name: beside the data file).
    bool ExportDataFileToDbf(const QString &dataFileName, const QString &dbfName);
    // Unit configuration commands (UnitConfigCommands.cpp).
    void Nastavenparametrzznamu1Click();            // recording parameters
    void Nastaven1Click();                          // channels
    void Vymaznpamtijednotky1Click();               // erase the memory
    void Nulovntacchvstup1Click();                  // clear the counters
    void Uloenkonfiguracestedny1Click();            // configuration backup
    void Natenkonfiguracestedny1Click();            // configuration restore
    void Obnovenkonfiguracestednyzesouboru1Click(); // service restore
    void restoreConfiguration(bool service);
    // "&Displej" (LiveDisplayCommand.cpp): the live display of the connected unit, modally; a
    // failed timed reading closes it and is raised here once its modal loop has returned.
    void Displej2Click();
    QPointer<QDialog> fDisplejGraph;   // the open live display (the automatic download closes it)

    // Windows of the opened measured-data file, docked in Panel1 (none while no file is open).
    QPointer<QWidget> fDataTab;
    QPointer<QWidget> fGraphWindow;
    // The channel box of the graph window, created by the first graph command.
    QPointer<TfChanBox> fChanBox;
    // The graph window when one is open.
    TfGraf *graphWindow() const;

signals:
    // The window was closed (the close was accepted): the program ends, also while work runs.
    void closed();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Initial { Enabled, Disabled, Hidden };

    void createMenus();
    void createToolBar();
    QMenu *addMenu(QWidget *owner, const char *name, const char *caption);
    QAction *addItem(QMenu *menu, const char *name, const char *caption, const QKeySequence &key,
                     const QString &hint, Command cmd, Initial initial = Initial::Enabled);
    QAction *addButton(const char *name, const QString &hint, Command cmd, const QIcon &icon,
                       Initial initial = Initial::Enabled);
    QAction *addSeparator(const char *name);
    void applyHint(QAction *control, const QString &hint);
    void applyServiceSwitches();
    void runStartLogin();

    void FormCreate(const QStringList &args);
    void FormDestroy();
    void loadPlacement();
    void savePlacement();

    // Program options and recent files keep their own settings.
    void LoadAutoReadSettings();   // "AutoRead" values of the automatic download
    void SaveAutoReadSettings();   // "AutoRead" values written at exit
    QString SaveRecentFiles();     // recent-files list written at exit; empty or why it was not

    void runCommand(Command cmd);
    void Konec1Click();
    void Help1Click();
    void Tabulka1Click();

    struct MainControl {
        QAction *action = nullptr;
        QWidget *widget = nullptr;
        bool isEnabled() const;
        void setEnabled(bool on) const;
    };
    QVector<MainControl> mainControls;
    QVector<bool> savedStates;
    bool fControlsDisabled = false;

    // File commands.
    void releaseDataWindows();
    void disableGraphControls();
    void enableDataCommands();
    // After a load that failed: the tables hold no whole file, so the commands that need one go
    // grey (also in the states a greying window gives back).
    void disableDataCommands();
    void openChosenFile(bool append);
    void createPreview();
    // Records the chosen printout on the engine and puts the tables and the graph window back;
    // false when nothing was recorded.
    bool recordPrintout(TPrintTarget target);
    // Graph commands (GraphCommands.cpp).
    void Graf1Click();
    void runGraphCommand(Command cmd);
    void endSingleChannelView(bool showAll = false);
    void createChannelWindows();
    void wireGraphWindow(TfGraf *graf);
    void channelBoxChanged();
    void hideChannelBox();
    std::shared_ptr<QPrinter> fPrinter;

    QHash<const QAction *, Command> commands;
    bool shownOnce = false;
    bool startLoginDone = false;
    bool fAccessRefused = false;
};

// The single instance (nullptr before start-up creates it and after it is destroyed).
extern TfHlavniFormular *fHlavniFormular;
