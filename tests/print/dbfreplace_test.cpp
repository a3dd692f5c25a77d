// A dBase file replaces its target only when it is complete: a writer killed part-way, stopped by a
// file-size limit or broken off by an error leaves the previous file byte for byte. The kills and
// the limit run in forked child processes, which report through a pipe and end with _exit.
#include "print/DbfExport.h"
#include "print/DbfTable.h"
#include "print/ExportDbf.h"
#include "tests/print/DbfFolderFixture.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Routines.h"
#include "datafile/DataFileLoader.h"
#include "datafile/MeasuredDataFile.h"
#include "data/DataUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace {

// A measured-data file of one analog channel and `pages` full analog pages (about 124 records each).
QByteArray analogFile(int pages, int firstSample)
{
    KxrHeader h;
    h.serialNumber = 12345678;
    h.unitType = 4;
    h.period[1] = 0x01;
    h.unitName = "KILL";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[0].exponent = 1;
    h.channels[0].decimals = 1;
    QByteArray file = EncodeKxrHeader(h);
    const int perPage = (255 - KxrAnalogPageHeaderSize) / 2;
    KxrTime t = DateTimeToKxrTime(EncodeDateTime(2024, 3, 5));
    int sample = firstSample;
    for (int p = 0; p < pages; ++p) {
        QByteArray records;
        for (int r = 0; r < perPage; ++r)
            AppendKxrSample16(records, int16_t(sample++ % 20000 - 10000));
        file += EncodeKxrAnalogPage(KxrStamp::fromTime(t), records);
        t += 60 * perPage;
    }
    return file;
}

// A child process forked to run body, with a pipe from it to the test.
class Child {
public:
    explicit Child(const std::function<void(int out)> &body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            try {
                body(fds[1]);
            } catch (...) {
                _exit(3);
            }
            _exit(0);   // no exit handlers: they belong to the test process
        }
        close(fds[1]);
        in = fds[0];
    }
    ~Child()
    {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            wait();
        }
        if (in >= 0)
            close(in);
    }
    bool started() const { return pid > 0 && in >= 0; }
    // One byte from the child; false when it ended without sending one.
    bool waitForByte()
    {
        char c;
        ssize_t n;
        while ((n = read(in, &c, 1)) < 0 && errno == EINTR) {
        }
        return n == 1;
    }
    QByteArray readAll()
    {
        QByteArray out;
        char buf[4096];
        ssize_t n;
        while ((n = read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                out.append(buf, n);
        return out;
    }
    int wait()
    {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
        return status;
    }
    void killNow() { kill(pid, SIGKILL); }

private:
    pid_t pid = -1;
    int in = -1;
    int status = 0;
    bool reaped = false;
};

void send(int out, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(out, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

class DbfReplaceTest : public DbfFolderTest {
protected:
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The previous export of the file: a small one of another data file.
    QByteArray previousExport(const QString &dataName)
    {
        const QString small = write(QStringLiteral("old.kxr"), analogFile(3, 5000));
        EXPECT_TRUE(ExportDataFileToDbf(small, path(dataName)));
        QFile::remove(small);
        const QByteArray bytes = read(DbfFileNameFor(dataName));
        EXPECT_GT(bytes.size(), 1000);
        return bytes;
    }

};

// The target holds its previous bytes until the close; a file dropped unfinished never reaches it.
TEST_F(DbfReplaceTest, TheTargetChangesOnlyAtAClose)
{
    const QByteArray old("previous export");
    for (const bool closed : {true, false}) {
        write("t.dbf", old);
        DbfTable t;
        t.fieldCount = 1;
        t.fields[0].name = "A";
        t.fields[0].type = 'C';
        t.fields[0].length = 100;
        ASSERT_TRUE(DbfCreate(t, path("t.dbf")));
        for (int i = 0; i < 10000; ++i) {   // about 1 MB: several blocks written
            ASSERT_TRUE(DbfAppendBlank(t));
            DbfSetField(t, 1, QStringLiteral("x"));
        }
        EXPECT_EQ(read("t.dbf"), old);
        EXPECT_EQ(files(), QStringList{"t.dbf"});
        if (closed) {
            ASSERT_EQ(DbfClose(t), 0);
            EXPECT_EQ(read("t.dbf").size(), 32 + 33 + 10000 * 101 + 1);
        } else {
            DbfDiscard(t);
            EXPECT_EQ(read("t.dbf"), old);
        }
        EXPECT_EQ(files(), QStringList{"t.dbf"}) << (closed ? "closed" : "dropped");
    }
}

// An error that ends an export with the file open (here the caller's own) leaves the old file.
TEST_F(DbfReplaceTest, AWriterLeftByAnErrorKeepsThePreviousFile)
{
    const QByteArray old = previousExport("m.kxr");
    try {
        DbfFileWriter w(path("m.dbf"));
        w.addFixedFields();
        w.create();
        for (int i = 0; i < 20000; ++i) {
            w.append();
            w.setDateTimeSeconds(1, 2, 3'900'000'000LL + i);
        }
        throw EKxError(QStringLiteral("broken off"));
    } catch (const EKxError &) {
    }
    EXPECT_EQ(read("m.dbf"), old);
    EXPECT_EQ(files(), QStringList{"m.dbf"});
}

// SIGKILL while records are being written, several megabytes into the file.
TEST_F(DbfReplaceTest, KilledWhileWritingLeavesThePreviousFile)
{
    const QByteArray old = previousExport("m.kxr");
    const QString target = path("m.dbf");
    Child child([&](int out) {
        DbfFileWriter w(target);
        w.addFixedFields();
        w.addField(QStringLiteral("CHANN1"), 'N', 9, 1);
        w.create();
        for (long long i = 0; i < 100'000'000; ++i) {
            w.append();
            w.setDateTimeSeconds(1, 2, 3'900'000'000LL + i);
            w.set(4, double(i % 1000) / 10);
            if (i == 200'000)   // 5.4 MB behind
                send(out, "w");
        }
        w.close();
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForByte());
    child.killNow();
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read("m.dbf"), old);
    EXPECT_EQ(files(), QStringList{"m.dbf"});
}

// SIGKILL in the middle of the export command's writing (the loading window at half).
TEST_F(DbfReplaceTest, KilledDuringTheExportOfTheOpenedDataLeavesThePreviousFile)
{
    const QByteArray old = previousExport("big.kxr");
    const QString data = write("big.kxr", analogFile(200, 0));   // 24,800 rows
    const QString target = path("big.dbf");

    struct HalfwayUi : ExportUi {
        int out = -1;
        bool chooseFile(const QString &, const QString &, const QString &, QString &) override { return false; }
        bool askExtension() override { return true; }
        void showProgress(const QString &) override {}
        void setProgress(int percent) override
        {
            if (percent < 50)
                return;
            send(out, "h");
            for (;;)
                pause();
        }
        void hideProgress() override {}
        void showError(const QString &) override {}
    };
    Child child([&](int out) {
        TDataUnit dm(dir.path() + QStringLiteral("/NxDatabase/"));
        dm.RefreshWorkTables();
        if (!LoadMeasuredDataFile(dm, data, false))
            return;
        HalfwayUi ui;
        ui.out = out;
        WriteDataDbf(dm, target, &ui);
        send(out, "end");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForByte()) << "the export ended before half of it";
    child.killNow();
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read("big.dbf"), old);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.dbf*"}, QDir::Files | QDir::Hidden), QStringList{"big.dbf"});
}

// A write stopped by the file-size limit (SIGXFSZ ignored, as a service would run) is reported
// with its reason; the previous file stays, or no file is made when there was none.
TEST_F(DbfReplaceTest, AFileSizeLimitNamesTheReasonAndKeepsThePreviousFile)
{
    for (const bool hadFile : {true, false}) {
        SCOPED_TRACE(hadFile ? "previous file" : "no previous file");
        QFile::remove(path("m.dbf"));
        const QByteArray old = hadFile ? previousExport("m.kxr") : QByteArray();
        const QString data = write("m.kxr", analogFile(400, 0));   // about 1.3 MB of dBase records
        Child child([&](int out) {
            struct rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 256 * 1024 + 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
            try {
                ExportDataFileToDbf(data);
                send(out, "(no error)");
            } catch (const EFileError &e) {   // the one file failure, raised one way
                send(out, e.message().toUtf8());
            } catch (const EKxError &e) {
                send(out, "(not a file failure) " + e.message().toUtf8());
            }
        });
        ASSERT_TRUE(child.started());
        const QString message = QString::fromUtf8(child.readAll());
        const int status = child.wait();
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8("Soubor ") + path("m.dbf") + QString::fromUtf8(" nelze uložit: ")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString::fromUtf8("soubor je příliš velký. ")
                                     + (hadFile ? QString::fromUtf8("Dosavadní soubor zůstal beze změny.")
                                                : QString::fromUtf8("Soubor nebyl vytvořen."))))
            << message.toStdString();
        EXPECT_EQ(read("m.dbf"), old);
        EXPECT_EQ(files(), hadFile ? QStringList({"m.dbf", "m.kxr"}) : QStringList({"m.kxr"}));
    }
}

} // namespace
