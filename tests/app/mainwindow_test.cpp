// Main window: menus, toolbar, greying of the commands, placement, hints, docking, help, exit.
#include "app/HistoryList.h"
#include "app/MainWindow.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "core/MainControls.h"
#include "commwin/Nacitani.h"
#include "core/SettingsSync.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using Cmd = TfHlavniFormular::Command;

// Each test builds its own main window through make(). SetUp removes the stored MainForm and Users
// groups and resets UsersSettings, so placement and user settings start from their defaults.
// Messages go to a scripted prompter, which records them in shown instead of displaying them.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramSettings().remove(QStringLiteral("MainForm"));
        ProgramSettings().remove(QStringLiteral("Users"));
        UsersSettings = UsersSettingsValues();
        prompter.clear();
        SetPrompter(&prompter);
    }
    void TearDown() override
    {
        // The window is destroyed before the prompter is unhooked. Destruction writes the
        // settings, and any message about that must still reach the recording prompter.
        window.reset();
        SetPrompter(nullptr);
    }
    TfHlavniFormular &make(const QStringList &args = {})
    {
        // The new window is constructed before the assignment destroys any previous one, so for a
        // moment two windows exist. The hook test below depends on this order.
        window = std::make_unique<TfHlavniFormular>(args);
        return *window;
    }
    QAction *action(const char *name) const
    {
        // A missing action is reported as a non-fatal failure naming it, and null is returned.
        // Callers then stop on their own ASSERT_NE.
        auto *a = window->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    bool implemented(const QAction *a) const
    {
        const Cmd cmd = window->commandOf(a);
        // An action with no command (Cmd::None) counts as implemented. Otherwise its command must
        // be in ImplementedCommands. The expected states below AND this with the creation state,
        // because unimplemented commands stay greyed whatever their creation state.
        return cmd == Cmd::None || TfHlavniFormular::ImplementedCommands().count(cmd) > 0;
    }

    ScriptedPrompter prompter;
    std::unique_ptr<TfHlavniFormular> window;
};

// One row per menu item: object name, caption in UTF-8, shortcut (empty when the item has none)
// and the enabled state at creation.
struct ItemCase {
    const char *name;
    const char *caption;
    QKeySequence key;
    bool enabledInitially;   // before the gate of implemented commands
};

TEST_F(MainWindowTest, MenuItemsHaveCaptionsShortcutsAndInitialStates)
{
    make();
    const ItemCase items[] = {
        {"Zdisku1", "Z &disku", QKeySequence(Qt::Key_F3), true},
        {"Pidatsoubor1", "Přidat soubor", {}, true},
        {"Zstedny1", "Z &ústředny", QKeySequence(Qt::Key_F4), true},
        {"Tisk1", "&Tisk", {}, false},
        {"Export1", "&Export", {}, false},
        {"ExportCsv1", "Export do &CSV", {}, false},
        {"Nastaventiskrny1", "&Nastavení tiskárny", {}, true},
        {"Monosti1", "&Možnosti", {}, true},
        {"Konec1", "&Konec", QKeySequence(Qt::CTRL | Qt::Key_X), true},
        {"Tabulka1", "&Tabulka", {}, false},
        {"Graf1", "&Graf", {}, false},
        {"Informace1", "&Informace o ústředně", QKeySequence(Qt::CTRL | Qt::Key_F5), true},
        {"Nastavenparametrzznamu1", "Nastavení &parametrů záznamu", QKeySequence(Qt::Key_F5), true},
        {"Nastaven1", "Nastavení &Vstupních kanálů", {}, true},
        {"Vymaznpamtijednotky1", "&Vymazání paměti ústředny", {}, true},
        {"Nulovntacchvstup1", "&Nulování čítacích vstupů a vymazání paměti", {}, true},
        {"NastavenAkusticksignalizace1", "Nastavení &Akustické signalizace", {}, true},
        {"Konfiguraceprogramu1", "Nastavení &Komunikace", {}, true},
        {"Uloenkonfiguracestedny1", "Zálohování konfigurace ústředny do souboru", {}, true},
        {"Natenkonfiguracestedny1", "Obnovení konfigurace ústředny ze souboru", {}, true},
        {"Displej2", "&Displej", QKeySequence(Qt::Key_F9), true},
        {"Selftest1", "&Selftest", {}, true},
        {"Help1", "&Nápověda", QKeySequence(Qt::Key_F1), true},
        {"Oprogramu1", "&O programu", {}, true},
    };
    for (const ItemCase &c : items) {
        QAction *a = action(c.name);
        ASSERT_NE(a, nullptr);
        // The captions hold Czech letters, so the UTF-8 literal is converted before the
        // comparison.
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut(), c.key) << c.name;
        EXPECT_TRUE(a->isVisible()) << c.name;
        EXPECT_EQ(a->isEnabled(), c.enabledInitially && implemented(a)) << c.name;
    }
    // These two are also checked outright, so they must stay enabled whatever ImplementedCommands
    // holds.
    EXPECT_TRUE(action("Konec1")->isEnabled());
    EXPECT_TRUE(action("Help1")->isEnabled());

    // Menus with their captions, in order; the service menu hidden.
    const QStringList menus = {"Soubor1", "Zobrazit1", "Konfigurace1", "Displej1", "Npovda1", "Servis1"};
    const QStringList captions = {"&Soubor", "&Zobrazit", "&Konfigurace", "&Displej", "&Nápověda", "Se&rvis"};
    for (int i = 0; i < menus.size(); ++i) {
        auto *m = window->findChild<QMenu *>(menus[i]);
        ASSERT_NE(m, nullptr) << menus[i].toStdString();
        EXPECT_EQ(m->title(), captions[i]);
        // The order is checked by position: the i-th action of the menu bar must be the menuAction
        // of menu i. A menu added before Servis1 shifts every later index.
        EXPECT_EQ(window->menuBar()->actions().at(i), m->menuAction());
    }
    // No arguments were given, so no service switch is present and the service menu stays hidden.
    EXPECT_FALSE(window->Servis1->menuAction()->isVisible());
    EXPECT_EQ(window->Jazyk1->title(), QStringLiteral("Jazyk"));
    // The service entries are both hidden and greyed when no switch is present.
    for (const char *name : {"Servis2", "Konfig2", "Dokumentace1", "KonstEdit1", "Obnovenkonfiguracestednyzesouboru1"}) {
        EXPECT_FALSE(action(name)->isVisible()) << name;
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    // Hints: whole text for menu items, split at "|" for the table item.
    EXPECT_EQ(action("Zdisku1")->statusTip(), QStringLiteral("Načtení souboru uloženého na disku"));
    EXPECT_EQ(action("Tabulka1")->statusTip(), QStringLiteral("Zobrazení tabulky naměřených hodnot"));
}

TEST_F(MainWindowTest, ToolbarButtonsInOrderWithHintsAndStates)
{
    make();
    // A row with a null tip stands for a separator. An empty tip, as on ToolButton6, is an
    // ordinary button with empty texts.
    struct Button {
        const char *name;
        const char *tip;
        const char *status;
        bool enabledInitially;
    };
    const Button buttons[] = {
        {"ToolButton1", "Otevření souboru", "Načtení souboru uloženého na disku", true},
        {"ToolButton3", "Čtení dat z ústředny", "Přenos naměřených údajů z paměti ústředny do počítače", true},
        {"ToolButton4", "Tabulka", "Zobrazení tabulky naměřených hodnot", false},
        {"ToolButton5", "Graf", "Zobrazení grafu naměřených hodnot", false},
        {"ToolButton6", "", "", false},
        {"ToolButton7", "Konec programu", "Konec programu", true},
        {"ToolButton8", nullptr, nullptr, true},
        {"ToolButton2", "Info", "Načtení informací o nastavení ústředny", true},
        {"ToolButton9", "Nastavení záznamu", "Nastavení parametrů záznamu", true},
        {"ToolButton10", "Kanály", "Nastavení vstupních kanálů ústředny (popis, alarmy, přepočty ...)", true},
        {"ToolButton11", "Vymazání paměti ústředny", "Vymazání všech naměřených údajů z paměti ústředny", true},
        {"ToolButton12", "Akustická signalizace", "Nastavení režimu akustické signalizace v ústředně", true},
        {"ToolButton13", "Displej", "Zobrazení okamžitých hodnot na vstupech ústředny", true},
        {"TbModemHangUp", "Zavěsit modem", "Zavěsit modem", true},
        {"ToolButton15", nullptr, nullptr, true},
        {"ToolButton16", "Zvětšení grafu", "Zvětšení grafu", false},
        {"ToolButton17", "Zmenšení grafu", "Zmenšení grafu", false},
        {"ToolButton18", "Zobrazení celého grafu", "Zobrazení celého grafu", false},
        {"ToolButton19", "Nastavení zobrazení průběhů", "Nastavení zobrazení průběhů", false},
        {"ToolButton20", "Nastavení parametrů grafu", "Nastavení parametrů grafu", false},
        {"ToolButton21", nullptr, nullptr, true},
        {"ToolButton22", "Zobrazení jednotlivých kanálů", "Zobrazení jednotlivých kanálů", false},
        {"Edit972", nullptr, nullptr, false},
        {"ToolButton23", "Další kanál", "Další kanál", false},
        {"ToolButton24", "Předchozí kanál", "Předchozí kanál", false},
    };
    const QList<QAction *> onBar = window->ToolBar1->actions();
    // The counts must match exactly, so every entry added to or removed from ToolBar1 needs a row
    // here, in the same place.
    ASSERT_EQ(onBar.size(), int(std::size(buttons)));
    for (int i = 0; i < onBar.size(); ++i) {
        const Button &b = buttons[i];
        // Edit972 is a widget placed on the toolbar. Its action is matched through widgetForAction
        // instead of by object name.
        if (QLatin1String(b.name) == QLatin1String("Edit972")) {
            EXPECT_EQ(window->ToolBar1->widgetForAction(onBar[i]), window->Edit972);
            continue;
        }
        QAction *a = onBar[i];
        EXPECT_EQ(a->objectName(), QLatin1String(b.name)) << i;
        if (b.tip) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.tip)) << b.name;
            EXPECT_EQ(a->statusTip(), QString::fromUtf8(b.status)) << b.name;
            // On the toolbar, visibility is also required. TbModemHangUp is listed as enabled at
            // creation, but it is hidden (checked below), so its expected state works out to
            // disabled.
            EXPECT_EQ(a->isEnabled(), b.enabledInitially && implemented(a) && a->isVisible()) << b.name;
        } else {
            // Rows without texts must be visible separators.
            EXPECT_TRUE(a->isSeparator()) << b.name;
            EXPECT_TRUE(a->isVisible()) << b.name;
        }
    }
    EXPECT_FALSE(window->TbModemHangUp->isVisible());
    EXPECT_TRUE(window->ToolButton22->isCheckable());
    EXPECT_TRUE(window->ToolButton22->isVisible());
    EXPECT_TRUE(window->ToolButton7->isEnabled());
    EXPECT_FALSE(window->Edit972->isEnabled());
    // The channel-name field is read-only and greyed at creation, with a fixed width of 110.
    EXPECT_TRUE(window->Edit972->isReadOnly());
    EXPECT_EQ(window->Edit972->width(), 110);
    EXPECT_EQ(window->Edit972->toolTip(), QStringLiteral("Jméno kanálu"));

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Měřicí ústředna VELDA"));
    // At creation LastDataFolder starts out equal to DataFolder.
    EXPECT_EQ(LastDataFolder, DataFolder);
}

// The program's name is the application's, for the desktop; a display name set explicitly would
// make the toolkit append " — Program pro KX" to every window title. While none is set, the display
// name follows the application name.
TEST_F(MainWindowTest, ProgramNameIsNotAppendedToWindowTitles)
{
    make();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Program pro KX"));
    const QString name = QCoreApplication::applicationName();
    // While no display name is set, renaming the application shows up at once as the display name.
    // If a display name had been set explicitly, "probe" would not appear here.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    // The name is restored before the title check and before later tests run.
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Měřicí ústředna VELDA"));
}

TEST_F(MainWindowTest, ServiceSwitchesInAnyCaseShowTheServiceMenu)
{
    struct Case {
        QStringList args;
        bool service;
        bool constants;
    };
    // Rows are: arguments, whether the service entries are expected, and whether KonstEdit1 is
    // expected. The second row still counts with a trailing space. The third shows that a switch
    // may follow a file argument. The last row lacks the leading slash and shows nothing.
    const Case cases[] = {
        {{}, false, false},
        {{QStringLiteral("/duklar ")}, true, false},
        {{QStringLiteral("data.kxr"), QStringLiteral("/MotPale")}, true, false},
        {{QStringLiteral("/bruVeliotz")}, false, true},
        {{QStringLiteral("DUKLAR")}, false, false},
    };
    for (const Case &c : cases) {
        make(c.args);
        const QString label = c.args.join(QLatin1Char(','));
        // The Servis1 menu appears for either kind of switch. The four actions in the loop follow
        // only the service switch, and KonstEdit1 follows only the other one.
        EXPECT_EQ(window->Servis1->menuAction()->isVisible(), c.service || c.constants) << label.toStdString();
        EXPECT_EQ(window->Servis1->menuAction()->isEnabled(), c.service || c.constants);
        for (QAction *a : {window->Servis2, window->Konfig2, window->Dokumentace1,
                           window->Obnovenkonfiguracestednyzesouboru1}) {
            EXPECT_EQ(a->isVisible(), c.service) << a->objectName().toStdString();
            EXPECT_EQ(a->isEnabled(), c.service && implemented(a));
        }
        EXPECT_EQ(window->KonstEdit1->isVisible(), c.constants);
        // Each case starts from a freshly built window, so no state carries over between rows.
        window.reset();
    }
}

TEST_F(MainWindowTest, DisableDisableEnableRestoresOnSecondDisable)
{
    make();
    // A state that differs from the creation state must come back as it was.
    window->Tisk1->setEnabled(true);
    window->ToolButton7->setEnabled(true);

    // The snapshot covers toolbar actions, menu items, whole menus and the Edit972 widget. All of
    // them are expected to be greyed together.
    auto snapshot = [this] {
        QList<bool> s;
        for (QAction *a : {window->ToolButton16, window->ToolButton4, window->ToolButton7, window->Tisk1,
                           window->Tabulka1, window->Soubor1->menuAction(), window->Npovda1->menuAction(),
                           window->Displej1->menuAction()})
            s << a->isEnabled();
        s << window->Edit972->isEnabled();
        return s;
    };
    const QList<bool> before = snapshot();

    // The free function reaches the window through fHlavniFormular, the hook that the next test
    // shows is kept by the newest window.
    EnableMainControls(false);   // through the hook the lower layers use
    EXPECT_TRUE(window->controlsDisabled());
    for (bool on : snapshot())
        EXPECT_FALSE(on);
    EXPECT_FALSE(window->Servis1->menuAction()->isEnabled());
    EXPECT_FALSE(window->Export1->isEnabled());
    EXPECT_TRUE(window->Konec1->isEnabled());   // not one of the greyed controls

    window->EnableMainControls(false);   // second disable restores
    EXPECT_FALSE(window->controlsDisabled());
    EXPECT_EQ(snapshot(), before);

    window->EnableMainControls(true);    // enable while not disabled: nothing
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(window->controlsDisabled());

    // A normal disable and enable pair also returns to the snapshot taken at the start.
    window->EnableMainControls(false);
    window->EnableMainControls(true);
    EXPECT_EQ(snapshot(), before);
}

// Destroying an older window after a newer one was created must not clear the hook that the newer
// window set.
TEST_F(MainWindowTest, AnOlderWindowGoingAwayLeavesTheNewerOneItsHook)
{
    make();
    auto older = std::move(window);
    make();
    older.reset();
    // The hook still points at the newer window, so EnableMainControls keeps reaching it.
    EXPECT_EQ(fHlavniFormular, window.get());
    EnableMainControls(false);
    EXPECT_TRUE(window->controlsDisabled());
    EnableMainControls(true);
    EXPECT_FALSE(window->controlsDisabled());
    window.reset();
    EXPECT_EQ(fHlavniFormular, nullptr);
    EnableMainControls(false);   // no window: nothing to call
}

TEST_F(MainWindowTest, PlacementIsSavedAndRestoredIncludingMaximised)
{
    make();
    // With no stored MainForm group the window takes its default size of 643×455.
    EXPECT_EQ(window->size(), QSize(643, 455));
    const QRect placed(40, 50, 700, 500);
    window->setGeometry(placed);
    window.reset();
    // A normal window stores Status 1 together with its geometry: Left 40 and Top 50 come from x
    // and y, and Width and Height from the size. Maximised stores 3 and minimised stores 2, as
    // checked below.
    EXPECT_EQ(ReadSettingInt("MainForm", "Status", 0), 1);
    EXPECT_EQ(ReadSettingInt("MainForm", "Top", 0), 50);
    EXPECT_EQ(ReadSettingInt("MainForm", "Left", 0), 40);
    EXPECT_EQ(ReadSettingInt("MainForm", "Width", 0), 700);
    EXPECT_EQ(ReadSettingInt("MainForm", "Height", 0), 500);

    make();
    EXPECT_EQ(window->geometry(), placed);
    window->showMaximized();
    window.reset();
    EXPECT_EQ(ReadSettingInt("MainForm", "Status", 0), 3);
    EXPECT_EQ(ReadSettingInt("MainForm", "Width", 0), 700);   // only the status written

    make();
    // The window comes back maximised, yet its normal geometry is still the stored place, so
    // showNormal returns exactly there.
    EXPECT_TRUE(window->isMaximized());
    window->show();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->normalGeometry(), placed);
    window->showNormal();
    EXPECT_EQ(window->geometry(), placed);
    window.reset();

    // Status 2 is written directly. The minimise is posted, so it takes effect only after the
    // events are processed following show.
    WriteSettingInt("MainForm", "Status", 2);
    make();
    window->show();
    QCoreApplication::processEvents();   // the posted minimise
    EXPECT_TRUE(window->isMinimized());
    window.reset();
    EXPECT_EQ(ReadSettingInt("MainForm", "Status", 0), 2);
    // Top still reads 50, the value stored by the first pass.
    EXPECT_EQ(ReadSettingInt("MainForm", "Top", 0), 50);
}

// A stored place with only a corner on the screen: the window comes back whole, buttons within reach.
TEST_F(MainWindowTest, APlacePartlyOffTheScreenComesBackWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WriteSettingInt("MainForm", "Status", 1);
    // Only a 150×80 corner of the stored place lies on the available area: the left edge is 150 px
    // before the right border and the top is 80 px before the bottom.
    WriteSettingInt("MainForm", "Left", screen.right() + 1 - 150);
    WriteSettingInt("MainForm", "Top", screen.bottom() + 1 - 80);
    WriteSettingInt("MainForm", "Width", 500);
    WriteSettingInt("MainForm", "Height", 400);
    make();
    const QRect placed = window->geometry();
    // The size is kept, and the whole window is moved inside the available area.
    EXPECT_EQ(placed.size(), QSize(500, 400));
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
}

TEST_F(MainWindowTest, UsersSettingsAreReadAtCreationAndWrittenAtDestruction)
{
    WriteSettingBool("Users", "P1", true);
    WriteSettingBool("Users", "P3", false);
    WriteSettingString("Users", "P4", "Eva");
    make();
    EXPECT_TRUE(UsersSettings.P1);
    // P2 was never stored, so its true comes from the default.
    EXPECT_TRUE(UsersSettings.P2);
    EXPECT_FALSE(UsersSettings.P3);
    EXPECT_EQ(UsersSettings.P4, QStringLiteral("Eva"));
    UsersSettings.P1 = false;
    UsersSettings.P4 = QStringLiteral("Jan");
    window.reset();
    // The default passed here is true, so reading false proves that the destructor wrote the
    // value.
    EXPECT_FALSE(ReadSettingBool("Users", "P1", true));
    EXPECT_EQ(ReadSettingString("Users", "P4", ""), QStringLiteral("Jan"));
}

// Settings that cannot be written at exit (the settings folder full): one message naming the files
// and the reason, and the files there before stay whole.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAtExitAreSaidOnce)
{
    const QString settingsFile = ProgramSettings().fileName();
    const QString configFolder = QFileInfo(settingsFile).absolutePath() + QStringLiteral("/..");
    // A 128 KiB tmpfs is mounted over the folder above the settings file's folder. This holds both
    // the settings file and the recent-file list. The test is skipped where no mount can be made.
    TmpfsMount disk(QDir(configFolder).absolutePath(), 128 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    QTemporaryDir data;
    // Two empty data files are created, so the history list is given paths that exist.
    for (const char *name : {"k1.kxr", "k2.kxr"}) {
        QFile f(data.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    make();
    const QString recent = QDir(disk.path()).absoluteFilePath(QStringLiteral("VELDA/KX234.conf"));
    window->HistoryList1->AddFile(data.filePath(QStringLiteral("k1.kxr")));
    // The first exit, on a disk with free space, must write without any message. Its settings
    // bytes are kept as the reference for later.
    window.reset();
    ASSERT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    QFile old(settingsFile);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    ASSERT_TRUE(oldBytes.contains("[MainForm]"));

    make();
    window->HistoryList1->AddFile(data.filePath(QStringLiteral("k2.kxr")));
    window->setGeometry(QRect(60, 70, 720, 510));
    // The disk is filled before the second exit, so neither the recent list nor the settings file
    // has room to be written.
    ASSERT_TRUE(disk.fill());
    window.reset();
    // Exactly one message comes out, naming both files with the same reason: the recent list
    // first, then the settings file.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().kind, PromptKind::Error);
    EXPECT_EQ(prompter.shown.first().text,
              QStringLiteral("Soubor %1 nelze uložit: na disku není dost místa.\n"
                             "Soubor %2 nelze uložit: na disku není dost místa.")
                  .arg(recent, QDir::cleanPath(settingsFile)))
        << prompter.shown.first().text.toStdString();
    QFile kept(settingsFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The earlier settings file is unchanged byte for byte, so the failed write did not truncate
    // or replace it.
    EXPECT_EQ(kept.readAll(), oldBytes);
    ProgramSettings().remove(QStringLiteral("MainForm"));
}

// A settings file refused at start is said then, once; the exit says nothing more of it and does not
// wait for an answer.
TEST_F(MainWindowTest, ASettingsFileRefusedAtStartIsNotSaidAgainAtExit)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString recent = config + QStringLiteral("/VELDA/KX234.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recent).absolutePath()));
    QFile::remove(recent);
    // A named pipe takes the place of the recent-list file. It is a non-regular file, which the
    // start refuses to read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(recent).constData(), 0600), 0);
    // Any refusal remembered from an earlier test is cleared, so this start reports its own
    // refusal.
    ForgetRefusedSettingsFiles();
    QTemporaryDir data;
    QFile file(data.filePath(QStringLiteral("k1.kxr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    make();
    window->HistoryList1->AddFile(file.fileName());
    // Reaching the next line shows that the exit did not block on the pipe.
    window.reset();
    QFile::remove(recent);
    // The pipe is removed and the remembered refusal is cleared, so later tests start clean.
    ForgetRefusedSettingsFiles();
    // The only message is the Warning given at start. The exit added none.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown.first().text,
              QStringLiteral("Soubor %1 nelze načíst: není to obyčejný soubor (zařízení, roura apod.).\n"
                             "Program pokračuje s výchozím nastavením a do souboru nic neuloží.")
                  .arg(recent));
}

TEST_F(MainWindowTest, StatusTipsGoToTheStatusBar)
{
    make();
    QStatusTipEvent tip(window->ToolButton1->statusTip());
    // A status-tip event sent to the window ends up in StatusBar. An empty tip clears the message.
    QCoreApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->StatusBar->currentMessage(), QStringLiteral("Načtení souboru uloženého na disku"));
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(window.get(), &none);
    EXPECT_TRUE(window->StatusBar->currentMessage().isEmpty());
}

TEST_F(MainWindowTest, WindowInFrontFillsThePanelAndKeepsTheFocusWhenResized)
{
    make();
    window->show();
    window->activateWindow();
    auto *table = new QLineEdit;
    auto *graph = new QLineEdit;
    window->fDataTab = table;
    window->fGraphWindow = graph;
    // Both widgets are docked into Panel1. The graph is docked last and ends up in front, holding
    // the focus.
    window->dockWindow(table, true);
    window->dockWindow(graph, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->parentWidget(), window->Panel1);
    EXPECT_EQ(graph->parentWidget(), window->Panel1);
    EXPECT_TRUE(graph->isVisible());
    EXPECT_TRUE(table->isHidden());   // behind the graph: hidden, never holding the focus
    EXPECT_EQ(window->focusWidget(), graph);

    // Resizing refits every docked widget to Panel1's rect, the hidden table included, and the
    // focus stays on the graph.
    window->resize(820, 610);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->geometry(), window->Panel1->rect());
    EXPECT_EQ(graph->geometry(), window->Panel1->rect());
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(window->focusWidget(), graph);

    // With false, the table comes to the front and the graph is hidden.
    window->dockWindow(table, false);
    EXPECT_TRUE(graph->isHidden());
    EXPECT_TRUE(table->isVisible());
}

TEST_F(MainWindowTest, HelpWithoutHelpFileShowsAMessage)
{
    make();
    // A help file that cannot be found gives an Information message naming the path, not an error.
    window->HelpFile = QStringLiteral("/nonexistent/kx_234.chm");
    window->Help1->trigger();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, PromptKind::Information);
    EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("/nonexistent/kx_234.chm")));
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndReleasesDataWindows)
{
    make();
    window->show();
    // The QPointer becomes null when the widget is deleted, which lets the test see that the exit
    // released it.
    QPointer<QWidget> table = new QWidget(window->Panel1);
    window->fDataTab = table.data();
    // ToolButton7 hides the window and deletes the docked data window, without asking any
    // question.
    window->ToolButton7->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(table.isNull());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(MainWindowTest, FirstShowingChecksProgramStartOnce)
{
    std::vector<int> asked;
    // Every request is recorded. The first is refused, because the size is 1 when compared, and
    // any later one is allowed.
    SetAccessChecker([&asked](int rights, bool silent) {
        asked.push_back(rights);
        EXPECT_FALSE(silent);
        return asked.size() > 1;
    });
    make();
    window->show();
    EXPECT_TRUE(asked.empty());   // asked from the event loop, after the window is on the screen
    // WaitForStartLogin runs the pending check. Its first answer is a refusal, which the window
    // records.
    window->WaitForStartLogin();
    EXPECT_TRUE(window->accessRefused());
    // Refused outside the application's loop: no exit request is left behind for later loops.
    QEventLoop later;
    QTimer::singleShot(0, &later, [&later] { later.exit(7); });
    // The nested loop returns the 7 it was given, so no exit request left by the refusal ended it
    // earlier.
    EXPECT_EQ(later.exec(), 7);
    window->hide();
    // Showing the window a second time does not ask again. Only one request, with ProgramStart
    // rights, is recorded.
    window->show();
    window->WaitForStartLogin();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, std::vector<int>{ProgramStart});
    // The program's own checker is reinstalled, so later tests do not use this recording lambda.
    InstallAccessChecker();
}

} // namespace

// What holds the program up is brought into view for a message about it, with the windows it
// belongs to: a modal dialog minimised together with the main window (a print preview), else a
// shown loading window, else the main window itself.
TEST_F(MainWindowTest, TheBusyWindowComesIntoViewWithItsOwners)
{
    TfHlavniFormular &w = make();
    w.show();
    CreateNacitani();
    // The guard frees the loading window at the end of the scope, even when an assertion returns
    // early.
    struct Free {
        ~Free() { FreeNacitani(); }
    } freeNacitani;

    QDialog preview(&w);
    preview.setWindowModality(Qt::ApplicationModal);
    preview.show();
    preview.showMinimized();
    w.showMinimized();
    fNacitani->show();   // behind the modal dialog, which is the innermost
    ASSERT_TRUE(preview.isMinimized() && w.isMinimized());
    // The minimised modal dialog is chosen over the loading window, and both it and the main
    // window are restored.
    EXPECT_EQ(w.BusyWindowIntoView(), &preview);
    EXPECT_FALSE(preview.isMinimized());
    EXPECT_FALSE(w.isMinimized());

    preview.hide();
    w.showMinimized();
    // Once the preview is hidden, the shown loading window is chosen, and the main window is
    // brought back with it.
    EXPECT_EQ(w.BusyWindowIntoView(), fNacitani);
    EXPECT_FALSE(w.isMinimized());
    fNacitani->hide();
    w.showMinimized();
    // With neither shown, the main window itself is returned and restored.
    EXPECT_EQ(w.BusyWindowIntoView(), &w);
    EXPECT_FALSE(w.isMinimized());
}
