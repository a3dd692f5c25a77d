// Every saver that replaces a whole file, against targets that are not files (a device node, a
// FIFO, a socket, a folder; directly and through links): refused with a message naming the target,
// the node left as it was; and a link to a regular file: that file written, the link kept.
#include "bench/FullMemoryFile.h"
#include "comm/UnitConfigMemory.h"
#include "core/Errors.h"
#include "graph/GraphSettingsStream.h"
#include "graph/XyGraph.h"
#include "print/DbfExport.h"
#include "unitconfig/KonstList.h"
#include "views/DisplayColours.h"
#include "tests/support/OddTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One whole-file save routine under test. The name labels the trace and the saver's own subfolder,
// and the extension is the suffix for both the odd targets and the link test's files.
struct Saver {
    const char *name;
    const char *extension;
    std::function<void(const QString &)> save;   // raises EKxError when refused
    // A silent saver has no message that could name the path. For it, only the marker text its
    // lambda throws is checked.
    bool silent = false;                         // refuses without a message
};

} // namespace

TEST(SaveTargets, EverySaverRefusesWhatIsNotAFileAndWritesThroughALinkToOne)
{
    // Holds the data file and one subfolder per saver, so no saver sees another's leftovers in its
    // listing.
    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("m.kxr"));
    {
        QFile f(dataFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The dBase export reads this file. It must exist before the loop, or the export could
        // fail on its source rather than on its target.
        f.write(BenchFiles::analogFile(1, 1));
    }
    // Declared before the savers because the graph-settings lambda captures it by reference.
    TxyGraph graph;
    const std::vector<Saver> savers = {
        {"configuration image", ".cfg", [](const QString &p) { UnitConfigMemory().SaveConfigImageFile(p); }},
        {"constants file", ".kdt",
         [](const QString &p) {
             KonstList k;
             // A single default record is added so the list has something to write.
             k.AddKonst(KonstRecord(), false, 0);
             k.SaveKonstFile(p);
         }},
        {"graph settings", ".gtp",
         [&graph](const QString &p) { SaveSettingsToFile(graph, p, {1, 2}, {3}, {true}); }},
        {"colours", ".gtr",
         [](const QString &p) {
             // This writer reports a refusal by returning false instead of throwing. The lambda
             // turns that into an EKxError carrying the marker, so the loop's one catch handles
             // every saver alike.
             if (!WriteDisplayColours(p, DefaultChannelColours))
                 throw EKxError(QStringLiteral("(refused)"));
         },
         true},
        {"dBase export", ".dbf", [&dataFile](const QString &p) { ExportDataFileToDbf(dataFile, p); }},
    };
    // Counts the savers whose OddTargets could make a device node. When none could, the test is
    // marked skipped at the end, after every other check has run.
    int devices = 0;
    for (const Saver &s : savers) {
        SCOPED_TRACE(s.name);
        // Spaces become underscores, so "dBase export" gets the folder "dBase_export".
        const QString folder = dir.filePath(QString::fromLatin1(s.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        OddTargets odd(folder, QString::fromLatin1(s.extension));
        devices += odd.hasDevice() ? 1 : 0;
        // Hidden and system entries are listed too. A temporary or partial file that a refused
        // save left beside its target therefore shows up in the comparison after the targets loop.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const OddTargets::Target &t : odd.targets()) {
            SCOPED_TRACE(t.name.toStdString());
            QString message;
            // If the save does not throw, the message stays empty and both branches below fail.
            try {
                s.save(t.path);
            } catch (const EKxError &e) {
                message = e.message();
            }
            if (s.silent) {
                EXPECT_EQ(message, QStringLiteral("(refused)"));
            } else {
                // Only a target whose kind is S_IFDIR expects the folder wording. Every other kind
                // expects the non-regular-file wording.
                const QString reason = t.kind == S_IFDIR ? QStringLiteral(": je to složka.")
                                                         : QStringLiteral(": není to obyčejný soubor (zařízení, roura apod.).");
                // Both the path and the reason must appear, so a generic failure text does not
                // pass.
                EXPECT_TRUE(message.contains(t.path) && message.contains(reason)) << message.toStdString();
            }
            EXPECT_TRUE(OddTargets::unchanged(t));
        }
        // The same entries as before means nothing was created or removed next to the targets.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);

        // A link to a regular file.
        const QString real = folder + QStringLiteral("/real") + QString::fromLatin1(s.extension);
        const QString link = folder + QStringLiteral("/to-real") + QString::fromLatin1(s.extension);
        {
            QFile f(real);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // The link holds only the bare file name, which resolves against the link's own folder.
        // symLinkTarget then returns the absolute path that is compared with real.
        ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(real).fileName()).constData(), QFile::encodeName(link).constData()), 0);
        // No try here: a refusal of a link to a regular file fails the test with the exception.
        s.save(link);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        // More than the 3 bytes of "old" shows the new content went into the linked file, while
        // the link itself was kept.
        EXPECT_GT(QFileInfo(real).size(), 3);
    }
    if (devices == 0)
        GTEST_SKIP() << "no device node could be made here";
}
