// One program per database folder: the lock and the hand-over between two instances in this
// process, then the real program running in a child process beside start-ups in this one.
#include "app/MainWindow.h"
#include "app/ProgramInstance.h"
#include "app/ProgramMain.h"
#include "app/Users.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/OwnerOnly.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "data/Database.h"
#include "data/Table.h"
#include "tests/app/SmallDataFile.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Answer = ProgramInstance::Answer;
using Lock = ProgramInstance::Lock;
using Start = ProgramInstance::Start;

// An account nobody uses here: the owner of what "another account" made.
constexpr uid_t OtherUid = 54321;

// A file system without locks, for the copies of this process while it lives.
class LocksFail {
public:
    LocksFail() { ProgramInstance::lockCall = &fail; }
    ~LocksFail() { ProgramInstance::lockCall = saved; }

private:
    static int fail(int, int)
    {
        errno = ENOLCK;
        return -1;
    }
    int (*saved)(int, int) = ProgramInstance::lockCall;
};

QString lockOf(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("kx234.lock"));
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A socket left behind by a copy that was killed: its file, with nothing listening.
bool makeStaleSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(ProgramInstance, TheLockIsHeldOncePerFolderAndAnswersLaterCopies)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/NxDatabase/"));
    const QString other = dir.filePath(QStringLiteral("b/NxDatabase/"));
    EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 2000), Answer::NotRunning);   // nobody runs

    auto first = std::make_unique<ProgramInstance>(folder);
    bool canOpen = false;
    QStringList handed;
    QStringList refused;
    first->canOpenFiles = [&] { return canOpen; };
    first->openFile = [&](const QString &f) { handed << f; };
    first->laterCopyRefused = [&](const QString &f) { refused << f; };
    ASSERT_EQ(first->claim(QString()), Start::Run);
    EXPECT_TRUE(first->problem().isEmpty());

    ProgramInstance second(folder);
    EXPECT_EQ(second.acquire(), Lock::HeldByOther);
    ProgramInstance elsewhere(other);
    EXPECT_EQ(elsewhere.acquire(), Lock::Held);   // another database folder runs side by side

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
    // What could not be done is for the running copy to say.
    EXPECT_EQ(refused, (QStringList{QString(), QString(), odd.arg(1)}));

    // A later copy learns the answer through its own claim.
    canOpen = false;
    ProgramInstance later(folder);
    EXPECT_EQ(later.claim(odd.arg(3)), Start::LaterCopy);
    EXPECT_EQ(later.answer(), Answer::Busy);
    EXPECT_EQ(refused.value(3), odd.arg(3));

    // Released at the end of the run: the next start takes the folder.
    first.reset();
    EXPECT_EQ(second.acquire(), Lock::Held);
}

// The environment of one copy: XDG_RUNTIME_DIR as given (null: not set) while it lives.
class RuntimeVariable {
public:
    explicit RuntimeVariable(const QString &value)
        : had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(value));
    }
    ~RuntimeVariable()
    {
        if (had)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool had;
    QByteArray saved;
};

// The sockets, and what the copies leave beside them, in a folder.
QStringList socketsIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QStringLiteral("kx234"))
        .filter(QRegularExpression(QStringLiteral("^(?!kx234\\.lock$)")));
}

// Whether two paths name one folder (a short name through a descriptor's link included).
bool sameFolder(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The socket lives in the database folder, which every copy on that database finds whatever its
// environment (XDG_RUNTIME_DIR set or not, and to whatever); a database folder whose path is too
// long for a socket is reached by a short name. Only where the system gives no such name, in the
// account's runtime folder of the system, found without the variable. A folder that another
// account can reach is never used. The later copy hands over and never listens beside the first.
TEST(ProgramInstance, EveryCopyOnADatabaseLooksInTheSamePlaces)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    const QString systemRoot = dir.filePath(QStringLiteral("system"));
    const QString system = QDir(systemRoot).filePath(QString::number(::geteuid()));
    const QString openRoot = dir.filePath(QStringLiteral("opensystem"));
    const QString openSystem = QDir(openRoot).filePath(QString::number(::geteuid()));
    const QString missingRoot = dir.filePath(QStringLiteral("nosystem"));
    for (const QString &f : {runtime, system, openSystem})
        ASSERT_TRUE(QDir().mkpath(f));
    ASSERT_TRUE(MakeOwnerOnly(runtime));
    ASSERT_TRUE(MakeOwnerOnly(system));
    ASSERT_EQ(::chmod(QFile::encodeName(openSystem).constData(), 0755), 0);
    const QString savedRoot = ProgramInstance::systemRuntimeRoot;
    const QString savedDescriptors = ProgramInstance::descriptorRoot;

    // A database folder whose socket path does not fit the socket address.
    const QString deep = QString(90, QLatin1Char('d'));
    const QString Unset;   // null: the variable is not set
    const QString Database = QStringLiteral("database");
    struct C {
        const char *name;
        bool deepDatabase;
        bool shortNames;   // the system gives a short name of a folder
        QString root;      // of the account's runtime folder of the system
        QString firstVariable, secondVariable;
        QString where;     // Database, a folder, or empty: nowhere
    };
    const C cases[] = {
        {"with the variable", false, true, systemRoot, runtime, runtime, Database},
        {"without the variable", false, true, systemRoot, Unset, Unset, Database},
        {"first with the variable, then without", false, true, systemRoot, runtime, Unset, Database},
        {"first without the variable, then with", false, true, systemRoot, Unset, runtime, Database},
        {"a long path, first with the variable, then without", true, true, systemRoot, runtime, Unset, Database},
        {"a long path, first without the variable, then with", true, true, missingRoot, Unset, runtime, Database},
        {"a long path without short names", true, false, systemRoot, runtime, Unset, system},
        {"nowhere: the system's runtime folder is open", true, false, openRoot, runtime, Unset, QString()},
        {"nowhere: the system's runtime folder is missing", true, false, missingRoot, runtime, runtime, QString()},
    };
    int n = 0;
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramInstance::systemRuntimeRoot = c.root;
        ProgramInstance::descriptorRoot = c.shortNames ? savedDescriptors : dir.filePath(QStringLiteral("nofd"));
        const QString folder =
            QDir::cleanPath(dir.filePath(QStringLiteral("%1/%2/NxDatabase").arg(++n).arg(c.deepDatabase ? deep : QString())));
        ASSERT_TRUE(MakeOwnerOnlyFolder(folder));
        const QString where = c.where == Database ? folder : c.where;
        const QStringList places = {folder, runtime, system, openSystem};
        {
            std::unique_ptr<ProgramInstance> first;
            {
                RuntimeVariable variable(c.firstVariable);
                first = std::make_unique<ProgramInstance>(folder);
                first->canOpenFiles = [] { return true; };
                ASSERT_EQ(first->claim(QString()), Start::Run);
                const QString socket = ProgramInstance::socketPath(folder);
                if (where.isEmpty()) {
                    EXPECT_TRUE(socket.isEmpty()) << socket.toStdString();
                } else {
                    EXPECT_TRUE(sameFolder(QFileInfo(socket).absolutePath(), where)) << socket.toStdString();
                }
            }
            if (!where.isEmpty()) {
                ASSERT_EQ(socketsIn(where).size(), 1) << socketsIn(where).join(' ').toStdString();
                EXPECT_TRUE(socketsIn(where).at(0).startsWith(QStringLiteral("kx234-")));
            }
            for (const QString &f : places) {
                if (f != where) {
                    EXPECT_TRUE(socketsIn(f).isEmpty()) << f.toStdString();
                }
            }

            RuntimeVariable variable(c.secondVariable);
            EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 5000), where.isEmpty() ? Answer::NotRunning : Answer::Running);
            if (!where.isEmpty()) {
                // Not the lock: the socket keeps the second out.
                LocksFail noLocks;
                ProgramInstance second(folder);
                EXPECT_EQ(second.claim(QString()), Start::LaterCopy);
                EXPECT_EQ(second.answer(), Answer::Running);
                EXPECT_FALSE(second.listen());
            }
        }
        // Ended, the copies leave nothing behind.
        for (const QString &f : places)
            EXPECT_TRUE(socketsIn(f).isEmpty()) << f.toStdString();
    }
    ProgramInstance::systemRuntimeRoot = savedRoot;
    ProgramInstance::descriptorRoot = savedDescriptors;
}

// Copies started at the same instant on a file system without locks: the socket lets one of them
// run and the other hands over to it, also when a copy that was killed left its socket behind.
TEST(ProgramInstance, OfCopiesStartedAtOnceWithoutLocksOneRuns)
{
    QTemporaryDir dir;
    LocksFail noLocks;
    constexpr int Tries = 30;
    for (bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "a socket left behind" : "no socket yet");
        int bothRan = 0;
        for (int attempt = 0; attempt < Tries; ++attempt) {
            const QString folder = dir.filePath(QStringLiteral("%1-%2/NxDatabase").arg(int(stale)).arg(attempt));
            ASSERT_TRUE(MakeOwnerOnlyFolder(folder));
            if (stale) {
                ASSERT_TRUE(makeStaleSocket(ProgramInstance::socketPath(folder)));
            }
            std::atomic<int> ready {0};
            std::atomic<int> claimed {0};
            Start starts[2] = {Start::Refused, Start::Refused};
            Answer answers[2] = {Answer::NotRunning, Answer::NotRunning};
            auto copy = [&](int i) {
                ProgramInstance instance(folder);
                ++ready;
                while (ready.load() < 2) {
                }
                starts[i] = instance.claim(QString());
                answers[i] = instance.answer();
                ++claimed;
                // The one that runs answers the other until both know.
                while (claimed.load() < 2) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::usleep(200);
                }
            };
            std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(QThread::create(copy, 0)),
                                                   std::unique_ptr<QThread>(QThread::create(copy, 1))};
            for (auto &t : threads)
                t->start();
            for (auto &t : threads)
                ASSERT_TRUE(t->wait(60000));
            const int ran = int(starts[0] == Start::Run) + int(starts[1] == Start::Run);
            bothRan += ran == 2;
            EXPECT_EQ(ran, 1) << "try " << attempt;
            for (int i = 0; i < 2; ++i) {
                if (starts[i] == Start::LaterCopy) {
                    EXPECT_EQ(answers[i], Answer::Busy) << "try " << attempt;
                }
            }
            EXPECT_TRUE(socketsIn(folder).isEmpty()) << socketsIn(folder).join(' ').toStdString();
        }
        EXPECT_EQ(bothRan, 0);
    }
}

// A lock file that is not a regular file of the user's own stops the start with a message naming
// it, and is left as it was: no copy runs on the database.
TEST(ProgramInstance, ALockThatIsNotTheUsersOwnRegularFileRefusesTheStart)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a lock");
    }
    struct C {
        const char *name;
        std::function<bool(const QByteArray &lock)> make;
        const char *reason;
        mode_t kind;
        bool needsRoot;
    };
    const QByteArray target = QFile::encodeName(elsewhere);
    const QList<C> cases = {
        {"link to a file", [&](const QByteArray &l) { return ::symlink(target.constData(), l.constData()) == 0; },
         "je to symbolický odkaz", S_IFLNK, false},
        {"link to nothing", [](const QByteArray &l) { return ::symlink("/nonexistent/kx", l.constData()) == 0; },
         "je to symbolický odkaz", S_IFLNK, false},
        {"folder", [](const QByteArray &l) { return ::mkdir(l.constData(), 0700) == 0; }, "je to složka", S_IFDIR,
         false},
        {"pipe", [](const QByteArray &l) { return ::mkfifo(l.constData(), 0600) == 0; },
         "není to obyčejný soubor (zařízení, roura apod.)",
         S_IFIFO, false},
        {"file of another account",
         [](const QByteArray &l) {
             const int fd = ::open(l.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
             const bool made = fd >= 0 && ::fchown(fd, OtherUid, OtherUid) == 0;
             ::close(fd);
             return made;
         },
         "patří jinému uživateli", S_IFREG, true},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const QString folder = dir.filePath(QStringLiteral("db-%1/").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        ASSERT_TRUE(MakeOwnerOnlyFolder(folder));
        const QByteArray lock = QFile::encodeName(lockOf(folder));
        ASSERT_TRUE(c.make(lock));
        for (int copy = 1; copy <= 2; ++copy) {
            ProgramInstance instance(folder);
            EXPECT_EQ(instance.claim(QString()), Start::Refused);
            EXPECT_EQ(instance.problem(),
                      QString::fromUtf8("Program nelze spustit.\nSoubor %1 nelze uzamknout: %2.\nOdstraňte zámek "
                                        "databáze a spusťte program znovu.")
                          .arg(lockOf(folder), QString::fromUtf8(c.reason)));
            EXPECT_TRUE(ProgramInstance::socketPath(folder).isEmpty() || !exists(ProgramInstance::socketPath(folder)));
        }
        struct stat st {};
        ASSERT_EQ(::lstat(lock.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    }
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a lock"));
}

// Where the lock cannot be taken at all, the copy says so and runs; the next copy finds it on the
// socket and hands over, whether or not that one can lock; its socket is never removed.
TEST(ProgramInstance, WithoutLocksACopyThatAnswersKeepsTheNextOut)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("NxDatabase/"));
    auto first = std::make_unique<ProgramInstance>(folder);
    QStringList refused;
    first->laterCopyRefused = [&](const QString &f) { refused << f; };
    {
        LocksFail noLocks;
        EXPECT_EQ(first->acquire(), Lock::Unavailable);
        ASSERT_EQ(first->claim(QString()), Start::Run);
        EXPECT_EQ(first->problem(),
                  QString::fromUtf8("Soubor %1 nelze uzamknout: zámky souborů nejsou k dispozici.\nProgram "
                                    "poběží dál; další kopii programu se stejnou databází nespouštějte.")
                      .arg(lockOf(folder)));
        const QString socket = ProgramInstance::socketPath(folder);
        ASSERT_TRUE(exists(socket));

        ProgramInstance second(folder);
        EXPECT_EQ(second.claim(QStringLiteral("/data/b.kxr")), Start::LaterCopy);
        EXPECT_EQ(second.answer(), Answer::Busy);
        EXPECT_TRUE(exists(socket));
        // Nor does a copy that would listen all the same take the socket over.
        ProgramInstance intruder(folder);
        EXPECT_FALSE(intruder.listen());
    }
    // A copy that takes the lock still finds the one running without it.
    {
        ProgramInstance third(folder);
        EXPECT_EQ(third.claim(QString()), Start::LaterCopy);
        EXPECT_EQ(third.answer(), Answer::Busy);
    }
    EXPECT_EQ(refused, (QStringList{QStringLiteral("/data/b.kxr"), QString()}));
    EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 5000), Answer::Busy);   // the first still answers

    // Ended, it takes its socket along; one left by a copy that was killed is taken over.
    first.reset();
    EXPECT_FALSE(exists(ProgramInstance::socketPath(folder)));
    ASSERT_TRUE(makeStaleSocket(ProgramInstance::socketPath(folder)));
    LocksFail noLocks;
    ProgramInstance fourth(folder);
    EXPECT_EQ(fourth.claim(QString()), Start::Run);
    EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 5000), Answer::Busy);
}

// Another account's socket, or another account's program behind a socket file, never receives
// the file; a copy answers only the user's own copies.
TEST(ProgramInstance, NothingOfAnotherAccountIsUsed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("NxDatabase/"));
    ASSERT_TRUE(MakeOwnerOnlyFolder(folder));
    const QString path = ProgramInstance::socketPath(folder);
    ASSERT_FALSE(path.isEmpty());
    const QString secret = QStringLiteral("/data/tajne.kxr");

    // A copy trusting another account: our request is dropped unread.
    {
        ProgramInstance running(folder);
        QStringList handed;
        running.canOpenFiles = [] { return true; };
        running.openFile = [&](const QString &f) { handed << f; };
        running.setTrustedPeer(OtherUid);
        ASSERT_EQ(running.acquire(), Lock::Held);
        ASSERT_TRUE(running.listen());
        EXPECT_EQ(ProgramInstance::handOver(folder, secret, 5000), Answer::NoAnswer);
        EXPECT_TRUE(handed.isEmpty());
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs root";

    // A socket file of another account: never connected to; the next copy replaces it.
    {
        QLocalServer foreign;
        ASSERT_TRUE(foreign.listen(path));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), OtherUid, OtherUid), 0);
        EXPECT_EQ(ProgramInstance::handOver(folder, secret, 5000), Answer::NotRunning);
        EXPECT_FALSE(foreign.waitForNewConnection(0));
        ProgramInstance copy(folder);
        EXPECT_EQ(copy.claim(QString()), Start::Run);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(ProgramInstance::handOver(folder, QString(), 5000), Answer::Busy);
    }

    // A socket file of the user's own behind which another account listens: the listener is
    // bound here, then the child becomes the other account before it listens. It reports every
    // byte it receives, and ends after "END".
    ASSERT_FALSE(exists(path));
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::setgid(OtherUid) != 0 || ::setuid(OtherUid) != 0 || ::listen(listener, 4) != 0)
            ::_exit(2);
        if (::write(report[1], "+", 1) != 1)
            ::_exit(3);
        for (;;) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                ::_exit(4);
            char buffer[512];
            char last[3] = {0, 0, 0};
            ssize_t n;
            while ((n = ::read(connection, buffer, sizeof buffer)) > 0) {
                if (::write(report[1], buffer, size_t(n)) != n)
                    ::_exit(5);
                for (ssize_t i = 0; i < n; ++i) {
                    last[0] = last[1];
                    last[1] = last[2];
                    last[2] = buffer[i];
                }
            }
            ::close(connection);
            if (last[0] == 'E' && last[1] == 'N' && last[2] == 'D')
                ::_exit(0);
        }
    }
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    EXPECT_EQ(ProgramInstance::handOver(folder, secret, 5000), Answer::NotRunning);
    const int end = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(end, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::write(end, "END", 3), 3);
    ::close(end);
    QByteArray received;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(received, QByteArray("END"));
    ::unlink(native.constData());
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
        launchChild(common, year, {});
        const QString expected = QFileInfo(fileOf(year)).fileName();
        ASSERT_TRUE(waitFor([&] { return tablesOf(database).file == expected; })) << "the program did not show its file";
        ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Running; }));
    }
    // What the program leaves in its database folder besides the database and its lock.
    static QStringList leftBeside(const QString &database)
    {
        QStringList left = QDir(database).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("kx234.db"));
        left.removeAll(QStringLiteral("kx234.lock"));
        return left;
    }
    void launchChild(const QString &common, int year, const QList<QPair<QString, QString>> &extraEnv)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CommonAppDataEnv), common);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A copy killed at the end leaves what it made there (its runtime folder) in the test's folder.
        const QString temporary = dir.filePath(QStringLiteral("tmp-children"));
        QDir().mkpath(temporary);
        env.insert(QStringLiteral("TMPDIR"), temporary);
        for (const auto &e : extraEnv)
            env.insert(e.first, e.second);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/kx234"), {fileOf(year)});
        ASSERT_TRUE(child.waitForStarted(10000));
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

    // Without a file: the running copy says it runs (in front of its windows), this one ends
    // without a word, and the first copy's tables are as they were.
    EXPECT_EQ(startHere(common, {QStringLiteral("/DUKLAR")}), 1);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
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

// The first copy on a file system without locks (every flock fails in it): it says so and runs;
// a later copy, with or without locks of its own, hands over and never runs beside it.
TEST_F(RunningProgramTest, WithoutLocksTheSecondCopyNeverRuns)
{
    const QString common = commonOf(QStringLiteral("nolocks"));
    const QString database = databaseOf(common);
    const QString preload = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/libkx234-noflock.so");
    ASSERT_TRUE(QFileInfo::exists(preload));
    launchChild(common, 2024,
                {{QStringLiteral("LD_PRELOAD"), preload},
                 {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0")}});
    // It listens before it shows the warning about the lock, and answers while that is up.
    ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Busy; }));
    const TablesSeen before = tablesOf(database);

    for (bool locksHere : {false, true}) {
        SCOPED_TRACE(locksHere ? "locks here" : "no locks here");
        std::unique_ptr<LocksFail> noLocks;
        if (!locksHere)
            noLocks = std::make_unique<LocksFail>();
        prompter.clear();
        EXPECT_EQ(startHere(common, {fileOf(2022)}), 1);
        EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
        EXPECT_TRUE(tablesOf(database) == before);
        EXPECT_EQ(child.state(), QProcess::Running);
    }
}

// A start alone without locks says so before it goes on.
TEST_F(RunningProgramTest, AStartWithoutLocksSaysSoAndRuns)
{
    const QString common = commonOf(QStringLiteral("alone"));
    const QString database = databaseOf(common);
    LocksFail noLocks;
    EXPECT_EQ(startHere(common, {fileOf(2022)}), 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, PromptKind::Warning);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Soubor %1 nelze uzamknout").arg(lockOf(database))))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(tablesOf(database).rows, 7);
}

// A lock that is a link stops every start before the database is touched.
TEST_F(RunningProgramTest, ALockThatIsALinkStopsEveryStart)
{
    const QString common = commonOf(QStringLiteral("linked"));
    const QString database = databaseOf(common);
    ASSERT_TRUE(MakeOwnerOnlyFolder(database));
    ASSERT_EQ(::symlink(QFile::encodeName(fileOf(2024)).constData(), QFile::encodeName(lockOf(database)).constData()), 0);
    for (int copy = 1; copy <= 2; ++copy) {
        prompter.clear();
        EXPECT_EQ(startHere(common, {fileOf(2022)}), 1);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].kind, PromptKind::Error);
        EXPECT_TRUE(prompter.shown[0].text.contains(lockOf(database))) << prompter.shown[0].text.toStdString();
    }
    EXPECT_EQ(QDir(database).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kx234.lock")});
    EXPECT_EQ(tablesOf(database).rows, -1);
}

// The running copy says what a later copy's request could not do, in its own windows: a handed
// file that cannot be loaded as the open command says it, a request without a file or while it
// is busy with the warning a later copy used to show itself.
TEST_F(RunningProgramTest, TheRunningCopySaysWhatAHandedRequestCouldNotDo)
{
    const QString common = commonOf(QStringLiteral("running"));
    const QString missing = dir.filePath(QStringLiteral("chybí.kxr"));
    const QString damaged = dir.filePath(QStringLiteral("poškozený.kxr"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Toto nejsou naměřená data.");
    }
    const QString cut = dir.filePath(QStringLiteral("useknutý.kxr"));
    const int cutAt = 1024 + 8 + 5 * 2 + 1;   // inside the sixth record
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SmallDataFile(2024, 10).left(cutAt));
    }
    const auto saidNext = [&]() -> ScriptedPrompter::Shown {
        if (!TestClock::instance().runUntil([&] { return !prompter.shown.isEmpty(); }, 20000))
            return {PromptKind::Information, QString(), QStringLiteral("(nothing said)"), 0, 0};
        return prompter.shown.last();
    };
    bool ran = false;
    std::function<void()> script = [&] {
        // Once the program's message loop runs it answers "running" to a request without a file
        // (while it starts, "busy"), and says that it runs.
        prompter.clear();
        const Answer answer = ProgramInstance::handOver(DatabaseDir, QString(), 5000);
        const ScriptedPrompter::Shown running = saidNext();
        if (answer != Answer::Running) {
            QTimer::singleShot(0, script);
            return;
        }
        EXPECT_EQ(running.kind, PromptKind::Warning);
        EXPECT_EQ(running.text,
                  QString::fromUtf8("Program je již spuštěn!\nDalší kopii programu se stejnou databází nelze spustit."));

        for (const QString &file : {missing, damaged}) {
            SCOPED_TRACE(file.toStdString());
            prompter.clear();
            EXPECT_EQ(ProgramInstance::handOver(DatabaseDir, file, 5000), Answer::Opened);
            const ScriptedPrompter::Shown handed = saidNext();
            QString opened;
            try {
                fHlavniFormular->OpenDataFile(file, false);
            } catch (const std::exception &e) {
                opened = ExceptionText(e);
            }
            EXPECT_FALSE(opened.isEmpty());
            EXPECT_EQ(handed.kind, PromptKind::Error);
            EXPECT_EQ(handed.text, opened);
            EXPECT_TRUE(handed.text.endsWith(QLatin1Char('.'))) << handed.text.toStdString();
        }
        // A cut file: the records before the cut are shown with the data commands, and the damage said.
        {
            prompter.clear();
            EXPECT_EQ(ProgramInstance::handOver(DatabaseDir, cut, 5000), Answer::Opened);
            const ScriptedPrompter::Shown handed = saidNext();
            EXPECT_EQ(handed.kind, PromptKind::Error);
            EXPECT_EQ(handed.text, QString::fromUtf8("Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky "
                                                     "dat (bajt %2). Data před tímto místem byla načtena.")
                                       .arg(cut)
                                       .arg(cutAt));
            EXPECT_NE(fHlavniFormular->fDataTab.data(), nullptr);
            EXPECT_EQ(DataUnit->tData->recordCount(), 5);
            for (QAction *a : {fHlavniFormular->Tabulka1, fHlavniFormular->Graf1, fHlavniFormular->Tisk1,
                               fHlavniFormular->Export1})
                EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        }
        prompter.clear();
        fNacitani->show();   // loading: no file is opened now
        EXPECT_EQ(ProgramInstance::handOver(DatabaseDir, fileOf(2022), 5000), Answer::Busy);
        const ScriptedPrompter::Shown busy = saidNext();
        fNacitani->hide();
        EXPECT_EQ(busy.kind, PromptKind::Warning);
        EXPECT_EQ(busy.text, QString::fromUtf8("Program je již spuštěn!\nSoubor %1 nyní nelze otevřít. Otevřete ho, "
                                               "až program dokončí rozpracovanou činnost.")
                                 .arg(fileOf(2022)));
        ran = true;
        QCoreApplication::exit(0);
    };
    QTimer::singleShot(0, script);
    qputenv(CommonAppDataEnv, common.toLocal8Bit());
    EXPECT_EQ(RunProgram({}, /*runLoop*/ true), 0);
    EXPECT_TRUE(ran);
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

// Calls a function when a watched window is shown.
class OnShow : public QObject {
public:
    explicit OnShow(std::function<void()> fn) : shown(std::move(fn)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            shown();
        return false;
    }

private:
    std::function<void()> shown;
};

// A close of the main window ends the program also while a handed file loads or a download
// runs: the work stops as its Stop button stops it and the message loop ends, with nothing left
// listening for later copies.
TEST_F(RunningProgramTest, ACloseDuringWorkEndsTheProgram)
{
    FakeUnit unit(3);
    QString why;
    ASSERT_TRUE(unit.loadRecordedFile(SmallDataFile(2024, 10), &why)) << why.toStdString();
    unit.setClockRunning(false);
    unit.setNoEndMarker(true);   // the download goes on until it is stopped
    FakeUnitTcpServer server(&unit);
    ASSERT_TRUE(server.listen(0));

    struct C {
        const char *name;
        bool download;
    };
    for (const C &c : {C{"a handed file loads", false}, C{"a download runs", true}}) {
        SCOPED_TRACE(c.name);
        const QString common = commonOf(QStringLiteral("closed-%1").arg(int(c.download)));
        prompter.clear();
        prompter.addDialog([](QDialog &) { return int(QDialog::Accepted); });
        bool closedDuringWork = false;
        bool timedOut = false;
        const auto closeNow = [&] {
            if (!fHlavniFormular || !fHlavniFormular->isVisible())
                return;
            closedDuringWork = c.download ? fKomunikace->isVisible() : fNacitani->isVisible();
            fHlavniFormular->close();
        };
        // The download: once pages are read. The load: as soon as it has shown its window.
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (fKomunikace && fKomunikace->isVisible()
                && fKomunikace->Label1->text() == QString::fromUtf8("Probíhá čtení dat z ústředny.")) {
                watch.stop();
                closeNow();
            }
        });
        OnShow loadShown([&] { QTimer::singleShot(0, closeNow); });
        // Without an end the work is stopped after a while, so that the loop can be asked again.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            if (fKomunikace)
                fKomunikace->StopRequested = true;
            if (fNacitani)
                fNacitani->StopRequested = true;
            QCoreApplication::exit(1);
        });
        std::function<void()> script = [&] {
            // Once the message loop runs.
            if (ProgramInstance::handOver(DatabaseDir, QString(), 5000) != Answer::Running) {
                QTimer::singleShot(10, script);
                return;
            }
            watchdog.start(30000);
            if (c.download) {
                watch.start();
                fHlavniFormular->Zstedny1->trigger();
            } else {
                fNacitani->installEventFilter(&loadShown);
                EXPECT_EQ(ProgramInstance::handOver(DatabaseDir, fileOf(2024), 5000), Answer::Opened);
            }
        };
        QTimer::singleShot(0, script);
        qputenv(CommonAppDataEnv, common.toLocal8Bit());
        const QStringList args = c.download ? QStringList{QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())}
                                            : QStringList{};
        EXPECT_EQ(RunProgram(args, /*runLoop*/ true), 0);
        EXPECT_TRUE(closedDuringWork);
        EXPECT_FALSE(timedOut) << "the program ran on after its window was closed";
        EXPECT_EQ(fHlavniFormular, nullptr);
        EXPECT_EQ(ProgramInstance::handOver(DatabaseDir, QString(), 2000), Answer::NotRunning);
        EXPECT_TRUE(leftBeside(DatabaseDir).isEmpty()) << leftBeside(DatabaseDir).join(' ').toStdString();
    }
}

// SIGTERM (a logout, kill, timeout) is a close: the program ends and leaves neither its socket
// nor the database's -wal and -shm behind, also while a modal message is open, and also when its
// settings cannot be kept at the end (said where nobody has to answer it).
TEST_F(RunningProgramTest, AnEndSignalClosesTheProgram)
{
    enum class Then { Idle, MessageOpen, SettingsRefused };
    for (Then then : {Then::Idle, Then::MessageOpen, Then::SettingsRefused}) {
        SCOPED_TRACE(int(then));
        const QString common = commonOf(QStringLiteral("signal-%1").arg(int(then)));
        const QString config = dir.filePath(QStringLiteral("signal-config-%1").arg(int(then)));
        const QString database = databaseOf(common);
        launchChild(common, 2024, {{QStringLiteral("XDG_CONFIG_HOME"), config}});
        ASSERT_TRUE(waitFor([&] { return tablesOf(database).file == QStringLiteral("mereni-2024.kxr"); }));
        ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Running; }));
        EXPECT_FALSE(leftBeside(database).isEmpty());   // the socket, -wal and -shm while it runs
        if (then == Then::MessageOpen) {
            // A handed file that cannot be loaded: the running copy says why in a modal message.
            EXPECT_EQ(ProgramInstance::handOver(database, dir.filePath(QStringLiteral("chybí.kxr")), 5000), Answer::Opened);
            ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Busy; }));
        }
        if (then == Then::SettingsRefused) {
            const QString settingsFile = QDir(config).filePath(QStringLiteral("VeldaLoggers/KX234.conf"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
            QFile::remove(settingsFile);
            ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);
        }
        child.terminate();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(leftBeside(database).isEmpty()) << leftBeside(database).join(' ').toStdString();
        EXPECT_EQ(tablesOf(database).rows, 10);
    }
}

// With a settings file refused (a pipe in place of the file), a later copy hands its file over
// without a word of its own (the running copy said what it found when it started), also when
// nobody could answer a message.
TEST_F(RunningProgramTest, ALaterCopyHandsOverWithoutAWordAboutRefusedSettings)
{
    for (const char *refused : {"VeldaLoggers/KX234.conf", "QtProject.conf"}) {
        SCOPED_TRACE(refused);
        const QString config = dir.filePath(QStringLiteral("config-%1").arg(QFileInfo(QString::fromLatin1(refused)).baseName()));
        const QString common = commonOf(QStringLiteral("settings-%1").arg(QFileInfo(QString::fromLatin1(refused)).baseName()));
        const QString database = databaseOf(common);
        const QList<QPair<QString, QString>> env = {{QStringLiteral("XDG_CONFIG_HOME"), config}};
        launchChild(common, 2024, env);
        ASSERT_TRUE(waitFor([&] { return tablesOf(database).file == QStringLiteral("mereni-2024.kxr"); }));
        ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Running; }));

        const QString settingsFile = QDir(config).filePath(QString::fromLatin1(refused));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
        QFile::remove(settingsFile);
        ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);

        QProcess later;
        QProcessEnvironment laterEnv = child.processEnvironment();
        later.setProcessEnvironment(laterEnv);
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/kx234"), {fileOf(2022)});
        ASSERT_TRUE(later.waitForStarted(10000));
        EXPECT_TRUE(later.waitForFinished(30000)) << "the later copy waits on a message of its own";
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_TRUE(waitFor([&] { return tablesOf(database).file == QStringLiteral("mereni-2022.kxr"); }));
        child.kill();
        child.waitForFinished(10000);
    }
}

// A copy that holds the lock but cannot be reached is not said to be busy.
TEST_F(RunningProgramTest, ACopyThatCannotBeReachedIsNotSaidToBeBusy)
{
    const QString common = commonOf(QStringLiteral("unreachable"));
    ProgramInstance holder(databaseOf(common));
    ASSERT_EQ(holder.acquire(), Lock::Held);
    EXPECT_EQ(startHere(common, {fileOf(2022)}), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8("Program je již spuštěn!\nSpuštěnému programu nelze předat "
                                                        "soubor %1. Otevřete ho v něm.")
                                          .arg(fileOf(2022)));
}

// Without XDG_RUNTIME_DIR the program gives the toolkit a runtime folder of its own: the toolkit
// makes no runtime-<user> in the temporary folder and says nothing about it; the run leaves
// nothing there.
TEST_F(RunningProgramTest, AStartWithoutTheRuntimeVariableLeavesNoRuntimeFolder)
{
    const QString common = commonOf(QStringLiteral("noruntime"));
    const QString database = databaseOf(common);
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temporary);
    env.insert(QString::fromLatin1(CommonAppDataEnv), common);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/kx234"), {fileOf(2024)});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return ProgramInstance::handOver(database, QString(), 2000) == Answer::Running; }));
    child.terminate();
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(child.readAll());
    EXPECT_FALSE(said.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << said.toStdString();
    EXPECT_TRUE(QDir(temporary).isEmpty()) << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

} // namespace
