// The system's reasons for failed file operations, in Czech, from real failures and from the
// texts the toolkit reports.
#include "core/SystemError.h"
#include "tests/core/QStringPrint.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// Both checks use failures the system really raises: a write to a device that reports itself full,
// and opening a save file under folders that do not exist. FileErrorReason is expected to give the
// Czech reason from the device that failed.
TEST(SystemErrorTest, RealFailuresGiveCzechReasons)
{
    // A device that is always full.
    QFile full(QStringLiteral("/dev/full"));
    // The block runs only where the device opens for writing. Unbuffered sends the write to the
    // device at once, so write itself returns -1 and the bytes are not held in a buffer.
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
        EXPECT_EQ(FileErrorReason(full), QString::fromUtf8("na disku není dost místa"));
    }
    QTemporaryDir dir;
    QSaveFile missing(dir.path() + QStringLiteral("/no/such/folder/f.kdt"));
    EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorReason(missing), QString::fromUtf8("soubor nebo složka neexistuje"));
}

TEST(SystemErrorTest, ToolkitTextsAndKinds)
{
    // Each case pairs a failure text and the kind of failure with the reason expected. Texts taken
    // from std::strerror follow the running system's own wording, so those cases do not rest on an
    // English text.
    const struct {
        QString text;
        int kind;
        const char *reason;
    } cases[] = {
        {QString::fromLocal8Bit(std::strerror(EROFS)), QFileDevice::OpenError, "disk je jen pro čtení"},
        {QString::fromLocal8Bit(std::strerror(EDQUOT)), QFileDevice::WriteError, "je vyčerpána kvóta disku"},
        {QStringLiteral("Permission denied"), QFileDevice::OpenError, "přístup odepřen"},
        {QStringLiteral("No space left on device"), QFileDevice::ResourceError, "na disku není dost místa"},
        {QStringLiteral("file to open is a directory"), QFileDevice::OpenError, "je to složka"},
        {QString::fromLocal8Bit(std::strerror(EPROTO)), QFileDevice::ReadError, "systémová chyba č. %1"},
        // The toolkit's own texts: the reason by the kind of failure.
        {QStringLiteral("Writing canceled by application"), QFileDevice::WriteError, "chyba při zápisu"},
        {QStringLiteral("Destination file exists"), QFileDevice::RenameError, "soubor nelze přejmenovat"},
        {QString(), QFileDevice::UnspecifiedError, "neznámá chyba"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The expected reason goes through arg(EPROTO). The one reason with %1, for a code given
        // no words of its own, therefore expects that code's number; reasons without %1 are
        // compared as written.
        EXPECT_EQ(FileErrorReason(c.text, c.kind), QString::fromUtf8(c.reason).arg(EPROTO));
    }
}
