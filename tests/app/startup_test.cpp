// Start-up order, refused login at start, start-up failure and the splash window.
#include "app/AutoDownload.h"
#include "app/MainWindow.h"
#include "app/ProgramMain.h"
#include "app/SplashWindow.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/SafeSaveFile.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/app/SmallDataFile.h"
#include "tests/support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompter.clear();
        SetPrompter(&prompter);
        ProgramSettings().remove(QStringLiteral("Users"));
    }
    void TearDown() override
    {
        SetPrompter(nullptr);
        ProgramSettings().remove(QStringLiteral("Users"));
        UsersSettings = UsersSettingsValues();
    }
    ScriptedPrompter prompter;
};

TEST_F(StartupTest, RefusedLoginEndsTheProgramBeforeTheLoop)
{
    WriteSettingBool("Users", "P1", true);
    bool mainWindowExisted = false;
    prompter.addDialog([&](QDialog &d) {
        mainWindowExisted = fHlavniFormular != nullptr && DataUnit != nullptr && DataUnit->tUzivatel->isOpen();
        static_cast<TfHeslo &>(d).BitBtn2->click();
        return d.result();
    });
    EXPECT_EQ(RunProgram({}), 0);   // would block in the loop if the refusal did not end it
    EXPECT_EQ(prompter.dialogsShown, QStringList{QStringLiteral("fHeslo")});
    EXPECT_TRUE(mainWindowExisted);
    EXPECT_EQ(fHlavniFormular, nullptr);
    EXPECT_EQ(DataUnit, nullptr);
}

TEST_F(StartupTest, NormalStartLogsInAndReleasesEverythingAtTheEnd)
{
    WriteSettingBool("Users", "P1", true);
    prompter.addDialog([](QDialog &d) {
        auto &login = static_cast<TfHeslo &>(d);
        login.ComboBox1->setEditText(QStringLiteral("Admin"));
        login.BitBtn1->click();
        return login.result();
    });
    EXPECT_EQ(RunProgram({QStringLiteral("/DUKLAR")}, /*runLoop*/ false), 0);
    EXPECT_TRUE(ServiceMode);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(ReadSettingString("Users", "P4", ""), QStringLiteral("Admin"));   // saved at destruction
    EXPECT_EQ(ReadSettingInt("MainForm", "Status", 0), 1);
    EXPECT_EQ(fHlavniFormular, nullptr);
}

TEST_F(StartupTest, DataFileByAbsolutePathOpensAndOtherKindsAreRefusedSayingWhy)
{
    WriteSettingBool("Users", "P1", true);
    QTemporaryDir dir;   // below /tmp: every path begins with '/'
    const QString file = dir.filePath(QStringLiteral("start.kxr"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SmallDataFile());
    }
    const QString fifo = dir.filePath(QStringLiteral("pipe.kxr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.kxr"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);

    struct C { QString path; bool opened; QString reason; };
    const QString device = QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)");
    const QList<C> cases = {{file, true, {}}, {fifo, false, device}, {zero, false, device},
                            {dir.path(), false, QStringLiteral("je to složka")}};
    for (const C &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompter.clear();
        bool opened = !c.opened, tcp = true, mainShown = false, userFocused = false;
        prompter.addDialog([&](QDialog &d) {
            opened = fHlavniFormular->fDataTab != nullptr;
            tcp = fKomunikace->TcpMode;
            mainShown = fHlavniFormular->isVisible();
            auto &login = static_cast<TfHeslo &>(d);
            // The name box, or the password once the last user's name is filled in.
            userFocused = login.ComboBox1->currentText().isEmpty()
                              ? login.focusWidget() == login.ComboBox1 || login.focusWidget() == static_cast<QWidget *>(login.ComboBox1->lineEdit())
                              : login.focusWidget() == login.Edit1;
            login.ComboBox1->setEditText(QStringLiteral("Admin"));
            login.BitBtn1->click();
            return login.result();
        });
        EXPECT_EQ(RunProgram({c.path, QStringLiteral("/DUKLAR")}, /*runLoop*/ false), 0);
        EXPECT_EQ(prompter.dialogsShown, QStringList{QStringLiteral("fHeslo")});
        EXPECT_EQ(opened, c.opened);
        EXPECT_FALSE(tcp);          // the path was not taken for the switch "/T"
        EXPECT_TRUE(ServiceMode);   // the switch after it still counts
        EXPECT_TRUE(mainShown);     // the login comes after the main window is shown
        EXPECT_TRUE(userFocused);
        // Why the first argument was not opened, said once the user has logged in.
        QStringList shown;
        for (const auto &m : prompter.shown)
            shown << m.text;
        EXPECT_EQ(shown, c.reason.isEmpty() ? QStringList()
                                            : QStringList{QStringLiteral("Soubor %1 nelze načíst: %2.").arg(c.path, c.reason)});
    }
}

// The unit unreachable at start in TCP mode with an automatic download due: one message that says
// what failed, shown without holding the start up; a tick of the schedule while it is shown (the
// communication object not made yet) says nothing of its own.
TEST_F(StartupTest, AnUnreachableUnitAtStartIsOneMessageThatDoesNotHoldTheStart)
{
    class Recorder : public Prompter {
    public:
        QStringList modal, notices;
        int message(PromptKind, const QString &, const QString &text, int, QWidget *) override
        {
            modal << text;
            tick();
            return PbOk;
        }
        void notice(PromptKind, const QString &, const QString &text, QWidget *) override
        {
            notices << text;
            tick();
        }
        int execDialog(QDialog &) override { return QDialog::Rejected; }
        void tick()
        {
            if (fHlavniFormular && fHlavniFormular->AutoDownload)
                fHlavniFormular->AutoDownload->Timer1Timer();
        }
    } recorder;
    SetPrompter(&recorder);
    QTcpServer closed;   // a port nobody listens on
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ProgramSettings().remove(QStringLiteral("AutoRead"));
    WriteSettingBool("AutoRead", "Enabled", true);
    WriteSettingBool("AutoRead", "OnceDaily", false);   // Next long past: due

    EXPECT_EQ(RunProgram({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(port)}, /*runLoop*/ false), 0);
    SetPrompter(&prompter);
    ProgramSettings().remove(QStringLiteral("AutoRead"));
    EXPECT_TRUE(recorder.modal.isEmpty()) << recorder.modal.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(recorder.notices.size(), 1) << recorder.notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(recorder.notices.at(0).startsWith(QStringLiteral("Nelze se připojit k 127.0.0.1:%1: ").arg(port)))
        << recorder.notices.at(0).toStdString();
}

TEST_F(StartupTest, DatabaseThatCannotBeOpenedShowsTheErrorAndFails)
{
    InitApplicationFolders();
    QDir(DatabaseDir).removeRecursively();
    const QString blocker = DatabaseDir.left(DatabaseDir.size() - 1);   // a file where the folder belongs
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_NE(RunProgram({}), 0);
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.value(0).kind, PromptKind::Error);
    // Which file and why, not a bare "not open".
    EXPECT_EQ(prompter.shown.value(0).text,
              QString::fromUtf8("Databázi %1kx234.db nelze otevřít: v cestě ke složce databáze je soubor místo složky.")
                  .arg(DatabaseDir));
    EXPECT_EQ(fHlavniFormular, nullptr);
    EXPECT_EQ(DataUnit, nullptr);
    QFile::remove(blocker);
}

TEST_F(StartupTest, CommunicationWindowIsCentredOnTheScreenFromItsFirstShowing)
{
    for (int n = 1; n <= MaxComPort; ++n)
        SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));
    CreateKomunikace({});
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const char *text : {"Spojení", "Probíhá čtení paměti ústředny, chvíli strpení prosím ..."}) {
        fKomunikace->Label1->setText(QString::fromUtf8(text));
        fKomunikace->show();
        QCoreApplication::processEvents();
        const QPoint off = fKomunikace->frameGeometry().center() - screenCentre;
        EXPECT_LE(off.manhattanLength(), 2) << text << ": " << off.x() << "," << off.y();
        fKomunikace->hide();
    }
    FreeKomunikace();
}

TEST_F(StartupTest, SplashShowsLogoInsteadOfMakersName)
{
    const QString savedExeDir = ExeDir;
    QTemporaryDir dir;
    ExeDir = dir.path() + QStringLiteral("/");
    {
        SplashWindow splash;
        EXPECT_EQ(splash.Label1->text(), QStringLiteral("Program pro měřicí ústředny"));
        EXPECT_EQ(splash.Label2->text(), SplashProductLine);
        EXPECT_FALSE(splash.Label3->text().isEmpty());
        splash.setStatus(QStringLiteral("Loading Main"));
        EXPECT_EQ(splash.status(), QStringLiteral("Loading Main"));
    }
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(ExeDir + QStringLiteral("logo.bmp"), "BMP"));
    {
        SplashWindow splash;
        EXPECT_TRUE(splash.Label3->text().isEmpty());
        EXPECT_EQ(splash.Image1->pixmap().size(), QSize(20, 10));
    }
    ExeDir = savedExeDir;
}

// Under a file-size limit the program gets the write error every saver reports, not the signal
// that would end it. Run in a child process started afresh, where the signal ends the process
// unless the start-up ignores it.
TEST(StartupDeathTest, AFileSizeLimitIsAMessageNotTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("velky.kxr"));
    const auto saveUnderLimit = [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        SetPrompter(&DefaultTestPrompter());
        ProgramSettings().remove(QStringLiteral("Users"));
        if (RunProgram({}, /*runLoop*/ false) != 0)
            std::exit(2);
        const rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString said = QStringLiteral("(saved)");
        try {
            SaveWholeFile(target, QByteArray(100000, 'x'));
        } catch (const EKxError &e) {
            said = e.message();
        }
        std::fprintf(stderr, "%s\n", qUtf8Printable(said));
        std::exit(0);
    };
    // The child ends with exit() while the application object lives: what the toolkit holds then
    // is not reported as leaked.
    const QByteArray savedAsan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", savedAsan.isEmpty() ? QByteArray("detect_leaks=0") : savedAsan + ":detect_leaks=0");
    EXPECT_EXIT(saveUnderLimit(),
        ::testing::ExitedWithCode(0), "nelze uložit: soubor je příliš velký");
    if (savedAsan.isEmpty())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", savedAsan);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
