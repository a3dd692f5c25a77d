// One program per database folder: the lock and the hand-over between two instances in this
// process, then the real program running in a child process beside start-ups in this one.
#include "app/ProgramInstance.h"
#include "app/ProgramMain.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "data/Database.h"
#include "data/Table.h"
#include "tests/app/SmallDataFile.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

namespace {

using Answer = ProgramInstance::Answer;

TEST(ProgramInstance, TheLockIsHeldOncePerFolderAndAnswersLaterCopies)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/NxDatabase/"));
    const QString other = dir.filePath(QStringLiteral("b/NxDatabase/"));
    EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 2000), Answer::NoAnswer);   // nobody runs

    auto first = std::make_unique<ProgramInstance>(folder);
    ASSERT_TRUE(first->acquire());
    first->listen();
    bool canOpen = false;
    QStringList handed;
    first->canOpenFiles = [&] { return canOpen; };
    first->openFile = [&](const QString &f) { handed << f; };

    ProgramInstance second(folder);
    EXPECT_FALSE(second.acquire());
    ProgramInstance elsewhere(other);
    EXPECT_TRUE(elsewhere.acquire());   // another database folder runs side by side

    const QString odd = QStringLiteral("/tmp/měření %1\nnový.kxr");
    struct C { QString file; bool canOpen; Answer answer; };
    const QList<C> cases = {
        {QString(), false, Answer::Busy},
        {QString(), true, Answer::Running},
        {odd.arg(1), false, Answer::Busy},
        {odd.arg(2), true, Answer::Opened},
    };
    for (const C &c : cases) {
        canOpen = c.canOpen;
        EXPECT_EQ(ProgramInstance::handOver(folder, c.file, 5000), c.answer) << c.file.toStdString();
    }
    EXPECT_EQ(handed, QStringList{odd.arg(2)});

    // Released at the end of the run: the next start takes the folder.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

// What the database of a folder shows of the opened file: its name and every DATA row.
struct TablesSeen {
    QString file;
    int rows = -1;
    QByteArray digest;
    bool operator==(const TablesSeen &o) const { return file == o.file && rows == o.rows && digest == o.digest; }
};

TablesSeen tablesOf(const QString &databaseDir)
{
    TablesSeen seen;
    try {
        Database db;
        db.open(databaseDir);
        Table zp(db, QStringLiteral("zazn_pars"));
        zp.open();
        if (!zp.isEmpty())
            seen.file = QFileInfo(zp.fieldByName(QStringLiteral("JMENO_SOUBORU")).asString()).fileName();
        Table data(db, QStringLiteral("DATA"));
        data.open();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        seen.rows = 0;
        for (data.first(); !data.eof(); data.next()) {
            ++seen.rows;
            for (int i = 0; i < data.fieldCount(); ++i)
                hash.addData(data.field(i).asString().toUtf8() + '|');
        }
        seen.digest = hash.result();
    } catch (const std::exception &) {
    }
    return seen;
}

bool waitFor(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

class RunningProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedCommon = qgetenv(CommonAppDataEnv);
        ProgramSettings().remove(QStringLiteral("Users"));   // no login at start
        ProgramSettings().sync();
        for (int year : {2022, 2024}) {
            QFile f(fileOf(year));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(SmallDataFile(year, year == 2022 ? 7 : 10));
        }
        prompter.clear();
        SetPrompter(&prompter);
    }
    void TearDown() override
    {
        SetPrompter(nullptr);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(10000);
        }
        qputenv(CommonAppDataEnv, savedCommon);
        InitApplicationFolders();
        UsersSettings = UsersSettingsValues();
    }

    QString fileOf(int year) const { return dir.filePath(QStringLiteral("mereni-%1.kxr").arg(year)); }
    QString commonOf(const QString &name) const { return dir.filePath(name); }
    // The database folder of a common data folder, as the start-up makes it.
    QString databaseOf(const QString &common)
    {
        qputenv(CommonAppDataEnv, common.toLocal8Bit());
        InitApplicationFolders();
        return DatabaseDir;
    }
    // The real program on a common data folder, started with a file; back when it shows the file.
    void startChild(const QString &common, int year)
    {
        const QString database = databaseOf(common);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CommonAppDataEnv), common);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/kx234"), {fileOf(year)});
        ASSERT_TRUE(child.waitForStarted(10000));
        const QString expected = QFileInfo(fileOf(year)).fileName();
        ASSERT_TRUE(waitFor([&] { return tablesOf(database).file == expected; })) << "the program did not show its file";
        ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Running; }));
    }
    // A start in this process on a common data folder, up to the message loop.
    int startHere(const QString &common, const QStringList &args)
    {
        qputenv(CommonAppDataEnv, common.toLocal8Bit());
        return RunProgram(args, /*runLoop*/ false);
    }

    QTemporaryDir dir;
    QByteArray savedCommon;
    QProcess child;
    ScriptedPrompter prompter;
};

TEST_F(RunningProgramTest, ASecondCopyLeavesTheTablesAndHandsItsFileToTheFirst)
{
    const QString common = commonOf(QStringLiteral("common"));
    startChild(common, 2024);
    const QString database = databaseOf(common);
    const TablesSeen before = tablesOf(database);
    EXPECT_EQ(before.rows, 10);

    // Without a file: the message, and the first copy's tables as they were.
    EXPECT_EQ(startHere(common, {QStringLiteral("/DUKLAR")}), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8("Program je již spuštěn!\nDalší kopii programu se stejnou "
                                                        "databází nelze spustit."));
    EXPECT_TRUE(tablesOf(database) == before);
    EXPECT_EQ(child.state(), QProcess::Running);

    // With a file: the running copy opens it; this one ends without a word.
    prompter.clear();
    EXPECT_EQ(startHere(common, {fileOf(2022)}), 0);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    EXPECT_TRUE(waitFor([&] { return tablesOf(database).rows == 7; }));
    EXPECT_EQ(tablesOf(database).file, QStringLiteral("mereni-2022.kxr"));

    // Killed, it leaves no lock behind: the next start loads its file.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    prompter.clear();
    EXPECT_EQ(startHere(common, {fileOf(2024)}), 0);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    EXPECT_TRUE(tablesOf(database) == before);
}

TEST_F(RunningProgramTest, CopiesOnDifferentDatabaseFoldersRunSideBySide)
{
    const QString first = commonOf(QStringLiteral("first"));
    const QString second = commonOf(QStringLiteral("second"));
    startChild(first, 2024);
    const TablesSeen before = tablesOf(databaseOf(first));

    EXPECT_EQ(startHere(second, {fileOf(2022)}), 0);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(tablesOf(databaseOf(second)).rows, 7);
    EXPECT_TRUE(tablesOf(databaseOf(first)) == before);
    EXPECT_EQ(child.state(), QProcess::Running);
}

} // namespace
