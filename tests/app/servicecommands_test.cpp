// The service menu's module installation, configuration information and constants editor, with
// the service switches on, against the fake unit.
#include "app/MainWindow.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Watchdog.h"
#include "unitconfig/KXServis.h"
#include "unitconfig/KonstList.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// The text every command shows when konsts.kdt is absent from ExeDir. It is the default that
// expectNothingOpens expects.
const QString MissingConstants = QStringLiteral(
    "Program nemůže najít soubor konstant konsts.kdt.\r\nPřeinstalujte program z originálního instalačního souboru.");

class ServiceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both globals are saved here and restored in TearDown. The new values end in '/' because
        // file names are appended directly, as in ExeDir plus "konsts.kdt".
        saved = {DataDir, ExeDir};
        DataDir = dir.path() + QStringLiteral("/common/");
        ExeDir = dir.path() + QStringLiteral("/exe/");
        QDir().mkpath(DataDir);
        QDir().mkpath(ExeDir);
        // Removes stored communication settings, so nothing kept from earlier runs picks the
        // connection.
        ProgramSettings().remove(QStringLiteral("Communication"));
        // Every serial port is pointed at a path that does not exist. Only the TCP connection to
        // the fake unit can then answer.
        for (int n = 1; n <= MaxComPort; ++n)
            SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        // The global is set to the fixture's object. TearDown nulls it before resetting du, so the
        // global never points at a freed object.
        DataUnit = du.get();
        du->RefreshWorkTables();
        SetAccessChecker([](int, bool) { return true; });
        // Port 0 lets the system choose a free port, which is then passed to CreateKomunikace
        // through the "/P" switch.
        ASSERT_TRUE(server.listen(0));
        CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
        // The two switches are undone in TearDown by ParseServiceSwitches with an empty list.
        w = std::make_unique<TfHlavniFormular>(QStringList({QStringLiteral("/DUKLAR"), QStringLiteral("/BRUVELIOTZ")}));
        DefaultTestPrompter().clear();
        // Only module 2's memory is filled, which is why TheCommandsOpenTheirWindows expects
        // Fitted[1] set and Fitted[0] clear. Its first byte matches the input code 30 that
        // writeConstants gives its record.
        QByteArray &m = unit.moduleMemory(2);
        m[0] = char(30);
        m[2] = char(5);
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the window goes before the communication object it
        // uses, and DataUnit is nulled before the database object is freed.
        w.reset();
        FreeKomunikace();
        SetAccessChecker(nullptr);
        DataUnit = nullptr;
        du.reset();
        DataDir = saved[0];
        ExeDir = saved[1];
        ParseServiceSwitches({});
        // Empties the global list, so the record that EveryStartReadsTheProgramsConstantsFile adds
        // does not carry into the next test.
        GlobalKonstList().FreeKonstRecords();
    }
    void writeConstants()
    {
        // Writes a one-record konsts.kdt into ExeDir. Its type "B5 " is the caption the service
        // window shows for the second channel.
        KonstList list;
        KonstRecord r;
        r.SetKodVstupu(30);
        r.SetTyp(QStringLiteral("B5 "));
        list.AddKonst(r, false, 0);
        list.SaveKonstFile(ExeDir + QStringLiteral("konsts.kdt"));
    }

    // Module installation, configuration information and documentation each show the missing
    // constants file (or the text given) and open nothing; the unit hears nothing.
    void expectNothingOpens(const QString &text = MissingConstants)
    {
        for (QAction *item : {w->Servis2, w->Konfig2, w->Dokumentace1}) {
            SCOPED_TRACE(item->objectName().toStdString());
            ASSERT_TRUE(item->isEnabled());
            // Clearing the prompter on each pass makes the count of one apply to this action
            // alone.
            DefaultTestPrompter().clear();
            item->trigger();
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            EXPECT_EQ(DefaultTestPrompter().lastText(), text);
            EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
        }
        // An empty journal means no frame reached the fake unit from any of the three actions.
        EXPECT_TRUE(unit.journal().isEmpty());
    }

    QTemporaryDir dir;
    QStringList saved;
    FakeUnit unit{4};
    // Declared after the unit it serves, so it is destroyed first.
    FakeUnitTcpServer server{&unit};
    std::unique_ptr<TDataUnit> du;
    std::unique_ptr<TfHlavniFormular> w;
};

TEST_F(ServiceCommandsTest, WithoutTheConstantsFileNothingOpens)
{
    expectNothingOpens();
}

// A constants file that is not a regular file is told as such, with its path, not as missing.
TEST_F(ServiceCommandsTest, AConstantsFileThatIsNotARegularFileIsToldAsSuch)
{
    const QString path = ExeDir + QStringLiteral("konsts.kdt");
    // Only the reason part is stored. It is wrapped into the full "cannot load" message with the
    // path when checked.
    struct C { const char *name; bool folder; const char *reason; };
    for (const C &c : {C{"pipe", false, "není to obyčejný soubor (zařízení, roura apod.)"},
                       C{"folder", true, "je to složka"}}) {
        SCOPED_TRACE(c.name);
        // Puts either a folder or a FIFO with mode 0600 exactly where the constants file belongs.
        ASSERT_TRUE(c.folder ? QDir().mkdir(path) : ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        {
            // Opening a FIFO for reading blocks until a writer opens it. A command that tried to
            // read it would hang here rather than report, so this check runs under a watchdog
            // named after the case.
            Watchdog watchdog(std::string("konsts.kdt, ") + c.name);
            expectNothingOpens(QString::fromUtf8("Soubor %1 nelze načíst: %2.").arg(path, QString::fromUtf8(c.reason)));
        }
        // Removes the node, so the next case can create its own at the same path.
        c.folder ? QDir().rmdir(path) : QFile::remove(path);
    }
}

TEST_F(ServiceCommandsTest, EveryStartReadsTheProgramsConstantsFile)
{
    // What an earlier command or the constants editor left in memory never stands in for the file.
    writeConstants();
    // Rejects the service window as soon as it is shown. Only the fact that it opened matters
    // here.
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Servis2->trigger();
    ASSERT_EQ(DefaultTestPrompter().dialogsShown, QStringList({"fKXServis"}));
    KonstRecord edited;
    edited.SetKodVstupu(30);
    edited.SetTyp(QStringLiteral("X9 "));
    // Stands in for what the constants editor leaves in memory. With the file removed next, the
    // commands must still report the missing file instead of using this record.
    GlobalKonstList().AddKonst(edited, false, 0);
    ASSERT_TRUE(QFile::remove(ExeDir + QStringLiteral("konsts.kdt")));
    unit.clearJournal();
    expectNothingOpens();
    // The failed starts neither clear nor refill the global list.
    EXPECT_EQ(GlobalKonstList().count(), 1);   // the editor's list stays as it was

    // With the file back, its records are the ones used, not the editor's.
    writeConstants();
    QString caption;
    DefaultTestPrompter().clear();
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        caption = static_cast<TfKXServis &>(d).cbKan[1]->text();
        return int(QDialog::Rejected);
    });
    w->Servis2->trigger();
    EXPECT_EQ(caption, QStringLiteral("B5 "));
    // The global list still holds the edited "X9 " record while the window showed "B5 " from the
    // file. The start therefore read the file without touching the editor's list.
    EXPECT_EQ(GlobalKonstList().GetKonst(0)->Typ(), QStringLiteral("X9 "));
}

TEST_F(ServiceCommandsTest, TheCommandsOpenTheirWindows)
{
    writeConstants();
    // fitted1 starts true, so finding it false proves the callback overwrote it.
    bool fitted2 = false, fitted1 = true;
    QString caption;
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &s = static_cast<TfKXServis &>(d);
        fitted1 = s.Fitted[0];
        fitted2 = s.Fitted[1];
        caption = s.cbKan[1]->text();
        return int(QDialog::Rejected);
    });
    w->Servis2->trigger();
    EXPECT_TRUE(fitted2);
    EXPECT_FALSE(fitted1);
    EXPECT_EQ(caption, QStringLiteral("B5 "));
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());

    w->Konfig2->trigger();
    EXPECT_FALSE(fKomunikace->isVisible());
    w->KonstEdit1->trigger();
    w->Dokumentace1->trigger();
    EXPECT_FALSE(fKomunikace->isVisible());
    // The dialogs appear in trigger order. The constants editor opens too, although it talks to no
    // unit.
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList({"fKXServis", "fKXInfo", "fKonstDlg", "fDokumentace"}));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    // A unit that does not answer: the error box, the window hidden, nothing shown.
    unit.setSilent(true);
    DefaultTestPrompter().clear();
    w->Konfig2->trigger();
    // A single error box and no window: the failed read does not go on to open the information
    // window.
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
}

} // namespace
