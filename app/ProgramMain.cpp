#include "app/ProgramMain.h"

#include "app/AutoReadSchedule.h"
#include "app/KxApplication.h"
#include "app/LanguageMenu.h"
#include "app/MainWindow.h"
#include "app/MessageBoxPrompter.h"
#include "app/SplashWindow.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "comm/Komunikace.h"
#include "comm/Nacitani.h"
#include "data/DataUnit.h"

#include <QCoreApplication>
#include <memory>

namespace {

// Releases the global single instances in the reverse order of their creation.
void releaseInstances()
{
    delete fHlavniFormular;          // saves its placement and settings
    fHlavniFormular = nullptr;
    FreeNacitani();
    FreeKomunikace();                // writes the communication settings back
    delete DataUnit;
    DataUnit = nullptr;
}

} // namespace

void OpenDataFileAtStart(const QString &path)
{
    if (!fHlavniFormular)
        return;
    try {
        fHlavniFormular->OpenDataFile(path, false);
    } catch (...) {
        // The program starts with no data open.
    }
}

int RunProgram(const QStringList &args, bool runLoop)
{
    std::unique_ptr<SplashWindow> splash;
    try {
        InitApplicationFolders();
        InstallChosenLanguage();

        splash = std::make_unique<SplashWindow>();
        splash->setStatus(QStringLiteral("Loading ..."), false);
        splash->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        splash->repaint();

        splash->setStatus(QStringLiteral("Loading DataUnit"));
        DataUnit = new TDataUnit(DatabaseDir);
        SplashWindow *splashWindow = splash.get();
        DataUnit->statusCallback = [splashWindow](const QString &text) { splashWindow->setStatus(text); };

        splash->setStatus(QStringLiteral("Loading Refresh"));
        DataUnit->RefreshWorkTables();

        InstallAccessChecker();

        // A data file named by an absolute path is not read as a switch ("/tmp/..." is not "/T").
        const CommandLineArgs commandLine = SplitCommandLine(args);

        splash->setStatus(QStringLiteral("Loading Main"));
        new TfHlavniFormular(commandLine.switches);

        splash->setStatus(QStringLiteral("Loading Comm"));
        CreateKomunikace(commandLine.switches);
        fKomunikace->AutoReadFlags = [] {
            TfKomunikace::DownloadAutoReadFlags flags;
            flags.Enabled = AutoRead.Enabled;
            flags.Clear = AutoRead.Clear;
            flags.TimeSync = AutoRead.TimeSync;
            flags.ClearCounters = AutoRead.ClearCounters;
            return flags;
        };
        fKomunikace->AutoReadStampLast = [](TDateTime now) { AutoRead.Last = now; };
        QObject::connect(fKomunikace, &TfKomunikace::modemConnectionChanged, fHlavniFormular->TbModemHangUp,
                         &QAction::setVisible);
        splash->setStatus(QStringLiteral("Loading fNacitani"), false);
        CreateNacitani();

        DataUnit->statusCallback = nullptr;
        splash.reset();

        if (!commandLine.dataFile.isEmpty()) {
            try {
                OpenDataFileAtStart(commandLine.dataFile);
            } catch (...) {
                // The program starts with no data open.
            }
        }

        fHlavniFormular->show();
        fHlavniFormular->WaitForStartLogin();
        if (fHlavniFormular->accessRefused() || !runLoop) {
            releaseInstances();
            return 0;
        }
    } catch (const std::exception &e) {
        if (DataUnit)
            DataUnit->statusCallback = nullptr;
        splash.reset();
        KxApplication::AppException(e);
        releaseInstances();
        return 1;
    }

    const int rc = QCoreApplication::exec();
    releaseInstances();
    return rc;
}

int ProgramMain(int argc, char **argv)
{
    KxApplication app(argc, argv);
    static MessageBoxPrompter messageBoxes;
    SetDefaultPrompter(&messageBoxes);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return RunProgram(args);
}
