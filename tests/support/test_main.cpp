// Entry point of every test executable: a QApplication (offscreen) around GoogleTest.
// Each test process is hermetic: HOME, the XDG folders (the runtime folder too), the temporary
// folder and the all-users data folder point into a fresh folder below the temporary folder
// (removed at exit, after the settings' last write), so that a run leaves nothing anywhere, and a
// scripted prompter answers every message box (its script and record are cleared before each test).
// Every test runs on the test clock, reset before it (TestClock.h).
#include "core/AppEnv.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string sandbox;

// Also at exit: the settings write what is pending when their static holder goes, and that holder
// is made after the sandbox, so it goes before this runs.
void removeSandbox()
{
    if (!sandbox.empty())
        QDir(QString::fromStdString(sandbox)).removeRecursively();
}

void makeSandbox()
{
    // Below the temporary folder in use: a death test's child, started afresh, makes its own
    // sandbox inside its parent's.
    const QByteArray tmp = qgetenv("TMPDIR");
    std::string pattern = (tmp.isEmpty() ? std::string("/tmp") : tmp.toStdString()) + "/kx234-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    sandbox = pattern;
    std::atexit(removeSandbox);
    const QString root = QString::fromStdString(sandbox);
    auto point = [&](const char *var, const QString &sub) {
        const QString path = sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        qputenv(var, path.toLocal8Bit());
    };
    point("HOME", QString());
    point("XDG_CONFIG_HOME", QStringLiteral(".config"));
    point("XDG_DATA_HOME", QStringLiteral(".local/share"));
    point("XDG_CACHE_HOME", QStringLiteral(".cache"));
    point("XDG_RUNTIME_DIR", QStringLiteral("run"));
    point("TMPDIR", QStringLiteral("tmp"));
    point(CommonAppDataEnv, QStringLiteral("common"));
    // Only the user may reach the runtime folder.
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Every test starts with an empty script and record in the default prompter, on the test clock
// at its start time.
class ResetPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        DefaultTestPrompter().clear();
        TestClock::instance().reset();
        SetCurrentClock(&TestClock::instance());
    }
    void OnTestEnd(const ::testing::TestInfo &) override { SetCurrentClock(nullptr); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    makeSandbox();
    int result;
    {
        QApplication app(argc, argv);
        SetDefaultPrompter(&DefaultTestPrompter());
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetPerTest);
        result = RUN_ALL_TESTS();
        ProgramSettings().sync();   // nothing left to write into the removed folder at exit
    }
    removeSandbox();
    return result;
}
