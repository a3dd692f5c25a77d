#include "app/ProgramMain.h"

#include "app/AutoReadSchedule.h"
#include "app/KxApplication.h"
#include "app/LanguageMenu.h"
#include "app/MainWindow.h"
#include "app/MessageBoxPrompter.h"
#include "app/ProgramInstance.h"
#include "app/SplashWindow.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "comm/Komunikace.h"
#include "comm/Nacitani.h"
#include "data/DataUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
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

// True while the message loop runs: a file handed over by a later copy is opened only then.
bool acceptingHandedFiles = false;

// A file handed over by a later copy is opened only while nothing else is in progress (no dialog,
// no unit operation, no load).
bool canOpenHandedFile()
{
    return acceptingHandedFiles && fHlavniFormular && !QApplication::activeModalWidget()
           && !QApplication::activePopupWidget() && !fHlavniFormular->controlsDisabled()
           && !(fKomunikace && (fKomunikace->Busy || fKomunikace->isVisible()))
           && !(fNacitani && fNacitani->isVisible());
}

// The program comes to the front, for a later copy's request or its answer.
void bringToFront()
{
    if (!fHlavniFormular)
        return;
    fHlavniFormular->setWindowState(fHlavniFormular->windowState() & ~Qt::WindowMinimized);
    fHlavniFormular->raise();
    fHlavniFormular->activateWindow();
}

// Opened as the command line's file is, once the later copy has its answer; a file that cannot be
// loaded is said as the open command says it.
void openHandedFile(const QString &path)
{
    QTimer::singleShot(0, fHlavniFormular, [path] {
        bringToFront();
        try {
            fHlavniFormular->OpenDataFile(path, false);
        } catch (const std::exception &e) {
            ShowError(ExceptionText(e), fHlavniFormular);
        }
    });
}

// What "Program je již spuštěn!" says about a later copy's request that was not met.
QString alreadyRunningText(const QString &file, bool fromRunningCopy)
{
    QString text = Res("Program je již spuštěn!") + QLatin1Char('\n');
    if (file.isEmpty())
        text += Res("Další kopii programu se stejnou databází nelze spustit.");
    else if (fromRunningCopy)
        text += Res("Soubor %1 nyní nelze otevřít. Otevřete ho, až program dokončí rozpracovanou činnost.")
                    .arg(QDir::toNativeSeparators(file));
    else
        text += Res("Spuštěný program nyní nemůže otevřít soubor %1. Otevřete ho v něm, až dokončí "
                    "rozpracovanou činnost.")
                    .arg(QDir::toNativeSeparators(file));
    return text;
}

// A later copy's request that cannot be met: the running copy says so in front of its windows,
// without holding up what it is doing.
void tellLaterCopyRefused(const QString &file)
{
    const QString text = alreadyRunningText(file, true);
    QTimer::singleShot(0, qApp, [text] {
        // Beside the window that holds the program up (an open dialog, a progress window, else
        // the main window), brought into view: it may have been minimised.
        QWidget *parent = fHlavniFormular ? fHlavniFormular->BusyWindowIntoView() : QApplication::activeModalWidget();
        Prompts().notice(PromptKind::Warning, Res("Varování"), text, parent);
    });
}

// A later copy on the same database has handed its file (or none) over, and the running copy has
// said what it could not do; only when nothing answered is it said here. Returns the exit code.
int endAsLaterCopy(ProgramInstance::Answer answer, const QString &file)
{
    using Answer = ProgramInstance::Answer;
    if (answer == Answer::Opened)
        return 0;
    if (answer != Answer::Busy && answer != Answer::Running)
        ShowWarning(alreadyRunningText(file, false));
    return 1;
}

} // namespace

QString OpenDataFileAtStart(const QString &path)
{
    if (!fHlavniFormular)
        return QString();
    try {
        fHlavniFormular->OpenDataFile(path, false);
    } catch (const std::exception &e) {
        // The program starts with no data open.
        return ExceptionText(e);
    }
    return QString();
}

int RunProgram(const QStringList &args, bool runLoop)
{
    std::unique_ptr<SplashWindow> splash;
    std::unique_ptr<ProgramInstance> instance;
    // A file-size limit makes a write fail with a reason the savers report, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        InitApplicationFolders();
        InstallChosenLanguage();

        // A data file named by an absolute path is not read as a switch ("/tmp/..." is not "/T").
        const CommandLineArgs commandLine = SplitCommandLine(args);

        // One program per database folder: a later copy never touches the tables.
        instance = std::make_unique<ProgramInstance>(DatabaseDir);
        instance->canOpenFiles = canOpenHandedFile;
        instance->openFile = openHandedFile;
        instance->laterCopyRefused = tellLaterCopyRefused;
        // The running copy has another working folder.
        const QString handed =
            commandLine.dataFile.isEmpty() ? QString() : QFileInfo(commandLine.dataFile).absoluteFilePath();
        switch (instance->claim(handed)) {
        case ProgramInstance::Start::Refused:
            ShowError(instance->problem());
            return 1;
        case ProgramInstance::Start::LaterCopy:
            return endAsLaterCopy(instance->answer(), handed);
        case ProgramInstance::Start::Run:
            if (!instance->problem().isEmpty())
                ShowWarning(instance->problem());
            break;
        }
        if (!DataDirNotice.isEmpty())
            ShowWarning(DataDirNotice);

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

        const QString notOpened =
            commandLine.dataFile.isEmpty() ? QString() : OpenDataFileAtStart(commandLine.dataFile);

        fHlavniFormular->show();
        fHlavniFormular->WaitForStartLogin();
        // Why the command line's file was not opened, said to the user who logged in.
        if (!notOpened.isEmpty() && !fHlavniFormular->accessRefused())
            ShowError(notOpened, fHlavniFormular);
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

    acceptingHandedFiles = true;
    const int rc = QCoreApplication::exec();
    acceptingHandedFiles = false;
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
