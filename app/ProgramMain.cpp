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
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// The end was asked for by a signal: nobody may be there to answer a message.
bool endedBySignal = false;

// What the shut-down has to say after an end signal goes to the standard error output: a modal
// message would hold the end up with nobody to answer it.
class SaidOnStandardError : public Prompter {
public:
    SaidOnStandardError() : outer(InstalledPrompter()) { SetPrompter(this); }
    ~SaidOnStandardError() override { SetPrompter(outer); }
    SaidOnStandardError(const SaidOnStandardError &) = delete;
    SaidOnStandardError &operator=(const SaidOnStandardError &) = delete;

    int message(PromptKind, const QString &caption, const QString &text, int buttons, QWidget *) override
    {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return (buttons & PbCancel) ? PbCancel : (buttons & PbNo) ? PbNo : PbOk;
    }
    int execDialog(QDialog &) override { return QDialog::Rejected; }

private:
    Prompter *outer;
};

// Releases the global single instances in the reverse order of their creation.
void releaseInstances()
{
    std::unique_ptr<SaidOnStandardError> unattended;
    if (endedBySignal)
        unattended = std::make_unique<SaidOnStandardError>();
    delete fHlavniFormular;          // saves its placement and settings
    fHlavniFormular = nullptr;
    FreeNacitani();
    FreeKomunikace();                // writes the communication settings back
    delete DataUnit;
    DataUnit = nullptr;
}

// True while the message loop runs: a file handed over by a later copy is opened only then.
bool acceptingHandedFiles = false;
// The program was closed, or asked to end by a signal: it ends as soon as the work under way has
// unwound.
bool ending = false;

// A close of the main window, or an end signal. The work under way is stopped as its Stop button
// stops it and every running loop is asked to end, so the program ends once the work has unwound;
// a modal dialog open meanwhile ends unanswered. Before the message loop the start-up looks at
// the flag between its steps.
void endProgram()
{
    ending = true;
    acceptingHandedFiles = false;
    if (fNacitani)
        fNacitani->StopRequested = true;
    if (fKomunikace)
        fKomunikace->StopRequested = true;
    // Only a running loop is asked: Qt would keep a request made outside any loop for every later one.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// The end signals' handler writes a byte to this pipe (-1: none installed).
std::atomic<int> endSignalPipe {-1};

void onEndSignal(int)
{
    const int saved = errno;
    const int fd = endSignalPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// SIGTERM, SIGHUP and SIGINT (a logout, kill, timeout, Ctrl+C) close the program as its window's
// close does: the handler only wakes the message loop through a pipe, and the close runs on the
// GUI thread. A signal ignored when the program started (nohup) stays ignored. The handlers before
// come back when the run ends.
class EndSignals {
public:
    EndSignals()
    {
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            fds[0] = fds[1] = -1;
            return;
        }
        notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
            char bytes[64];
            while (::read(fds[0], bytes, sizeof bytes) > 0) {
            }
            endedBySignal = true;
            if (fHlavniFormular && fHlavniFormular->isVisible())
                fHlavniFormular->close();
            endProgram();
        });
        endSignalPipe.store(fds[1]);
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < Count; ++i) {
            struct sigaction before {};
            if (::sigaction(Signals[i], nullptr, &before) == 0 && before.sa_handler != SIG_IGN
                && ::sigaction(Signals[i], &action, &saved[i]) == 0)
                installed[i] = true;
        }
    }
    ~EndSignals()
    {
        for (int i = 0; i < Count; ++i)
            if (installed[i])
                ::sigaction(Signals[i], &saved[i], nullptr);
        endSignalPipe.store(-1);
        notifier.reset();
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

private:
    static constexpr int Count = 3;
    static constexpr int Signals[Count] = {SIGTERM, SIGHUP, SIGINT};
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction saved[Count] {};
    bool installed[Count] = {};
};

// Holds what the start-up says (the settings files it refused, ...) until this copy knows that
// it runs: a later copy hands its file over without a word, since the running copy has said the
// same at its own start. Questions and dialogs are not held.
class HeldNotices : public Prompter {
public:
    HeldNotices() : outer(InstalledPrompter()) { SetPrompter(this); }
    ~HeldNotices() override { release(); }
    HeldNotices(const HeldNotices &) = delete;
    HeldNotices &operator=(const HeldNotices &) = delete;

    int message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                QWidget *parent) override
    {
        if ((buttons & ~PbOk) == 0) {
            held.append({kind, caption, text});
            return PbOk;
        }
        const Restore back(*this);
        return Prompts().message(kind, caption, text, buttons, parent);
    }
    int execDialog(QDialog &dialog) override
    {
        const Restore back(*this);
        return Prompts().execDialog(dialog);
    }
    // This copy runs (or says why it cannot): what was held is said now.
    void say()
    {
        release();
        const QList<Notice> notices = std::exchange(held, {});
        for (const Notice &n : notices)
            Prompts().message(n.kind, n.caption, n.text, PbOk);
    }
    // A later copy: the running copy has said it.
    void drop()
    {
        release();
        held.clear();
    }

private:
    struct Notice {
        PromptKind kind;
        QString caption, text;
    };
    // The prompter before, while a question passes through.
    struct Restore {
        explicit Restore(HeldNotices &h) : notices(h) { SetPrompter(h.outer); }
        ~Restore() { SetPrompter(&notices); }
        HeldNotices &notices;
    };
    void release()
    {
        if (active)
            SetPrompter(outer);
        active = false;
    }

    Prompter *outer;
    bool active = true;
    QList<Notice> held;
};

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
        if (ending)
            return;
        bringToFront();
        try {
            fHlavniFormular->OpenDataFile(path, false);
        } catch (const std::exception &e) {
            if (!ending)   // stopped by the close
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
    if (ending)
        return;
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
    if (answer == Answer::Busy || answer == Answer::Running)
        return 1;
    if (answer == Answer::NotRunning && !file.isEmpty()) {
        // The lock says a copy runs, but it cannot be reached: nothing says that it is busy.
        ShowWarning(Res("Program je již spuštěn!") + QLatin1Char('\n')
                    + Res("Spuštěnému programu nelze předat soubor %1. Otevřete ho v něm.")
                          .arg(QDir::toNativeSeparators(file)));
        return 1;
    }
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
    ending = false;
    endedBySignal = false;
    const EndSignals endSignals;
    // The start-up's notices wait until it is known whether this copy runs.
    auto held = std::make_unique<HeldNotices>();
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
            held->say();
            ShowError(instance->problem());
            return 1;
        case ProgramInstance::Start::LaterCopy:
            held->drop();
            return endAsLaterCopy(instance->answer(), handed);
        case ProgramInstance::Start::Run:
            held->say();
            if (!instance->problem().isEmpty())
                ShowWarning(instance->problem());
            break;
        }
        held.reset();
        if (!DataDirNotice.isEmpty())
            ShowWarning(DataDirNotice);
        if (ending)
            return 0;

        splash = std::make_unique<SplashWindow>();
        splash->setStatus(FixedText("Loading ..."), false);
        splash->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        splash->repaint();

        splash->setStatus(FixedText("Loading DataUnit"));
        DataUnit = new TDataUnit(DatabaseDir);
        SplashWindow *splashWindow = splash.get();
        DataUnit->statusCallback = [splashWindow](const QString &text) { splashWindow->setStatus(text); };

        splash->setStatus(FixedText("Loading Refresh"));
        DataUnit->RefreshWorkTables();

        InstallAccessChecker();

        splash->setStatus(FixedText("Loading Main"));
        new TfHlavniFormular(commandLine.switches);

        splash->setStatus(FixedText("Loading Comm"));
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
        splash->setStatus(FixedText("Loading fNacitani"), false);
        CreateNacitani();

        DataUnit->statusCallback = nullptr;
        splash.reset();

        // A close of the main window or an end signal ends the program, also while work runs.
        QObject::connect(fHlavniFormular, &TfHlavniFormular::closed, fHlavniFormular, endProgram);

        const QString notOpened = commandLine.dataFile.isEmpty() || ending
                                      ? QString()
                                      : OpenDataFileAtStart(commandLine.dataFile);

        if (!ending) {
            fHlavniFormular->show();
            fHlavniFormular->WaitForStartLogin();
        }
        // Why the command line's file was not opened, said to the user who logged in.
        if (!notOpened.isEmpty() && !ending && !fHlavniFormular->accessRefused())
            ShowError(notOpened, fHlavniFormular);
        if (fHlavniFormular->accessRefused() || !runLoop || ending) {
            releaseInstances();
            return 0;
        }
    } catch (const std::exception &e) {
        if (held)
            held->say();
        if (DataUnit)
            DataUnit->statusCallback = nullptr;
        splash.reset();
        KxApplication::AppException(e);
        releaseInstances();
        return 1;
    }

    acceptingHandedFiles = !ending;
    const int rc = ending ? 0 : QCoreApplication::exec();
    acceptingHandedFiles = false;
    releaseInstances();
    return rc;
}

namespace {

// Without XDG_RUNTIME_DIR the toolkit makes /tmp/runtime-<user> (and warns) when a part of it asks
// for the runtime folder. The variable is set before the application object: to the account's
// runtime folder of the system, else to a private folder of this run, removed at its end.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        QString folder = ProgramInstance::systemRuntimeFolder();
        if (folder.isEmpty()) {
            QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/kx234-runtime-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                made = QFile::decodeName(pattern);
                folder = made;
            }
        }
        if (!folder.isEmpty())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    ~RuntimeFolder()
    {
        if (!made.isEmpty())
            QDir(made).removeRecursively();
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    QString made;
};

} // namespace

int ProgramMain(int argc, char **argv)
{
    const RuntimeFolder runtime;
    KxApplication app(argc, argv);
    static MessageBoxPrompter messageBoxes;
    SetDefaultPrompter(&messageBoxes);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return RunProgram(args);
}
