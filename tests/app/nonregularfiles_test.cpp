// Every file the program reads or writes, given a FIFO, a socket, a device node and a folder
// (directly, through a link and through two links): refused with a Czech message naming the path, or
// left out silently where that file's failures are silent; nothing waits (a watchdog ends the
// process if a call blocks) and the node stays what it was.
#include "app/ErrorLog.h"
#include "app/LanguageMenu.h"
#include "app/SplashWindow.h"
#include "bench/FullMemoryFile.h"
#include "comm/CommLog.h"
#include "datafile/DataFileLoader.h"
#include "comm/UnitConfigMemory.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/SafeSaveFile.h"
#include "core/SettingsSync.h"
#include "data/DataUnit.h"
#include "data/Database.h"
#include "graph/GraphSettingsStream.h"
#include "graph/XyGraph.h"
#include "print/DbfExport.h"
#include "print/PageCanvas.h"
#include "print/PreviewPrinter.h"
#include "print/TemplateRenderer.h"
#include "unitconfig/KonstList.h"
#include "views/DisplayColours.h"
#include "views/Graf.h"
#include "tests/support/OddTargets.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason every refusal of a FIFO, socket or device node must contain; the main test compares
// each non-silent outcome against it unless the target is a folder, and the settings test builds
// its whole expected message around it.
const QString NotAFile = QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)");
// Default reason for a folder in a file's place; a site can replace it through folderText, as the
// database file does.
const QString AFolder = QStringLiteral("je to složka");

// What a use of the file showed: the text of an exception and of every message shown meanwhile.
QString outcomeOf(const std::function<void()> &use)
{
    // Cleared first so that messages left by an earlier use are not counted in this outcome.
    DefaultTestPrompter().clear();
    QStringList texts;
    // An exception's text comes first, then every message shown meanwhile, one per line; an empty
    // result means nothing was thrown and nothing shown, which is what a silent site requires.
    try {
        use();
    } catch (const std::exception &e) {
        texts << ExceptionText(e);
    }
    for (const auto &s : DefaultTestPrompter().shown)
        texts << s.text;
    // Cleared again so that this use's messages do not leak into whatever runs next.
    DefaultTestPrompter().clear();
    return texts.join(QLatin1Char('\n'));
}

// One place where the program reads or writes a file, with how to drive it and how its refusals
// are expected to look.
struct FileSite {
    const char *name;
    QString folder;                               // where the odd targets are made
    // When set, each odd target is renamed to this name before the use and back afterwards,
    // because the program only looks under that name.
    QString fixedName;                            // the name the program uses there (empty: any)
    const char *extension;                        // for any name
    // True: the outcome must be empty. False: it must name the path and the reason for that
    // target's kind.
    bool silent;                                  // failures of this file are not told
    std::function<void(const QString &path)> use; // raises or shows what it refuses
    QString folderText = AFolder;                 // what a folder in the file's place is told
};

// Each test gets its own temporary folder holding one valid measured-data file; DataDir and ExeDir
// are saved and restored because some sites change them.
class NonRegularFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Restored in TearDown: the logo site points ExeDir at its odd folder.
        saved = {DataDir, ExeDir};
        data = dir.filePath(QStringLiteral("m.kxr"));
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The valid source the dBase file site exports from, so that only the odd output path can
        // cause its refusal.
        f.write(BenchFiles::analogFile(1, 1));
    }
    void TearDown() override
    {
        DataDir = saved[0];
        ExeDir = saved[1];
        // Refused settings files are otherwise remembered for the run, which would hide a later
        // test's first refusal.
        ForgetRefusedSettingsFiles();
    }

    QString folder(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QStringList saved;
    QString data;   // a valid measured-data file
};

} // namespace

TEST_F(NonRegularFiles, EveryFileIsRefusedOrSkippedWithoutWaiting)
{
    // The settings sites make their odd targets here, the place where the settings file for an
    // organisation and application name is looked up.
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    TDataUnit unit(folder("db-unit"));
    TxyGraph graph;
    graph.resize(40, 30);
    // A one-page document is printed into memory so that PrintToPdf has something to write; at 72
    // dpi the text at (72, 72) stands one inch in from the corner.
    TPreviewPrinter engine;
    engine.UsePrinter = false;
    engine.FallbackDpi = 72;
    engine.BeginDoc();
    engine.GetCanvas().drawText(QPoint(72, 72), QStringLiteral("Strana"));
    engine.EndDoc();

    const std::vector<FileSite> sites = {
        {"measured-data file", folder("kxr"), {}, ".kxr", false,
         [&unit](const QString &p) {
             // A false return becomes an exception so that the outcome is not empty; the text
             // "(not loaded)" does not contain the path, so the path check can only pass through a
             // message the loader showed.
             if (!LoadMeasuredDataFile(unit, p, false))
                 throw EKxError(QStringLiteral("(not loaded)"));
         }},
        {"data file read by the dBase export", folder("dbfin"), {}, ".kxr", false,
         [this](const QString &p) { ExportDataFileToDbf(p, dir.filePath(QStringLiteral("out.dbf"))); }},
        {"dBase file", folder("dbf"), {}, ".dbf", false, [this](const QString &p) { ExportDataFileToDbf(data, p); }},
        {"configuration image read (restore)", folder("cfgin"), {}, ".cfg", false,
         [](const QString &p) { UnitConfigMemory::LoadConfigImageFile(p); }},
        {"configuration image saved (backup, memory dump)", folder("cfg"), {}, ".cfg", false,
         [](const QString &p) { UnitConfigMemory().SaveConfigImageFile(p); }},
        {"constants file loaded", folder("kdtin"), {}, ".kdt", false,
         [](const QString &p) {
             KonstList k;
             k.LoadKonstFile(p, true);
             // A refused constants file must not be reported as missing ("nenalezen").
             EXPECT_FALSE(DefaultTestPrompter().lastText().contains(QStringLiteral("nenalezen")));
         }},
        {"constants file saved", folder("kdt"), {}, ".kdt", false,
         [](const QString &p) {
             KonstList k;
             // One record, so that the save has something to write.
             k.AddKonst(KonstRecord(), false, 0);
             k.SaveKonstFile(p);
         }},
        {"graph.gtp read by the graph window", folder("gtpin"), QStringLiteral("graph.gtp"), "", true,
         [&graph](const QString &p) {
             TChannelArray<TColor> analog {}, binary {};
             TChannelArray<bool> second {};
             EXPECT_FALSE(ReadGraphSettingsFile(graph, p, analog, second, binary));
         }},
        {"graph.gtp written", folder("gtp"), QStringLiteral("graph.gtp"), "", false,
         [&graph](const QString &p) { SaveSettingsToFile(graph, p, {1, 2}, {3}, {true}); }},
        {"graph.gtr read by the live display", folder("gtrin"), QStringLiteral("graph.gtr"), "", false,
         [](const QString &p) {
             QString refusal;
             // The live display falls back to the default colours and hands back its refusal
             // instead of showing it; throwing that text puts it into the outcome.
             EXPECT_EQ(ReadDisplayColours(p, &refusal), DefaultChannelColours);
             if (!refusal.isEmpty())
                 throw EKxError(refusal);
         }},
        {"graph.gtr written by the live display", folder("gtr"), QStringLiteral("graph.gtr"), "", true,
         [](const QString &p) { EXPECT_FALSE(WriteDisplayColours(p, DefaultChannelColours)); }},
        {"document template", folder("pmk"), QStringLiteral("PrintCZ.pmk"), "", false,
         [](const QString &p) { TemplateRenderer().PrintTemplateFile(p); }},
        {"error log shown", folder("login"), QStringLiteral("ErrorLog.txt"), "", false,
         [](const QString &p) {
             TfErrLog window;
             window.logPath = p;
             window.LoadLog();
         }},
        {"error log cleared", folder("logclear"), QStringLiteral("ErrorLog.txt"), "", false,
         [](const QString &p) {
             TfErrLog window;
             window.logPath = p;
             window.Button2Click();
         }},
        {"communication log and the download's copy", folder("aab"), QStringLiteral("aab.txt"), "", true,
         [](const QString &p) {
             TCommLog log;
             // Every way of opening the log, and the copy, must fail quietly with false.
             EXPECT_FALSE(log.open(p, false));
             EXPECT_FALSE(log.open(p, true));
             EXPECT_FALSE(log.openCopy(p));
         }},
        {"bitmap", folder("bmp"), {}, ".bmp", false, [&graph](const QString &p) { graph.SaveToBitmapFile(p); }},
        {"print into a PDF file", folder("pdf"), {}, ".pdf", false,
         [&engine](const QString &p) { engine.PrintToPdf(p, 0, 0); }},
        {"database file", folder("db"), QStringLiteral("kx234.db"), "", false,
         [](const QString &p) { Database().open(QFileInfo(p).path()); },
         QStringLiteral("na místě souboru databáze je složka")},
        {"database write-ahead log", folder("wal"), QStringLiteral("kx234.db-wal"), "", false,
         [](const QString &p) { Database().open(QFileInfo(p).path()); }},
        {"kx.ini", folder("ini"), QStringLiteral("kx.ini"), "", true,
         [](const QString &p) { EXPECT_FALSE(KxIni(p).exists()); }},
        {"logo.bmp", folder("logo"), QStringLiteral("logo.bmp"), "", true,
         [](const QString &p) {
             // The logo is looked for in ExeDir, so it is pointed at the odd target's folder;
             // TearDown restores it.
             ExeDir = QFileInfo(p).path() + QLatin1Char('/');
             QPixmap picture;
             EXPECT_FALSE(LoadLogoPicture(picture));
         }},
        {"language file", folder("lang"), QStringLiteral("kx234.EN"), "", true,
         [](const QString &p) {
             // A language is chosen for a program file in the odd folder, so that installing it
             // reads the odd kx234.EN; the choice is cleared again afterwards.
             const QString exe = QFileInfo(p).path() + QStringLiteral("/kx234");
             StoreChosenLanguage(exe, QStringLiteral("EN"));
             DefaultTestPrompter().clear();   // the restart hint
             EXPECT_FALSE(InstallChosenLanguage(exe));
             StoreChosenLanguage(exe, QString());
             DefaultTestPrompter().clear();
         }},
        {"settings file", configHome + QStringLiteral("/KxOdd"), QStringLiteral("Odd.conf"), "", false,
         [](const QString &) {
             // The settings file is refused when it is opened, so the key is absent and the write
             // that follows stays in memory.
             QSettings settings(SettingsFileToOpen(QStringLiteral("KxOdd"), QStringLiteral("Odd")),
                                QSettings::NativeFormat);
             EXPECT_FALSE(settings.contains(QStringLiteral("Files/Folder")));
             settings.setValue(QStringLiteral("Files/Folder"), QStringLiteral("/x"));
             // Forgotten right away, so that the next target under the same name is refused (and
             // said) again.
             EXPECT_EQ(SyncSettings(settings), QString());   // said once, when it was refused
             ForgetRefusedSettingsFiles();
         }},
        {"settings lock file", configHome + QStringLiteral("/KxOddLock"), QStringLiteral("Odd.conf.lock"), "", false,
         [](const QString &p) {
             QSettings settings(SettingsFileToOpen(QStringLiteral("KxOddLock"), QStringLiteral("Odd")),
                                QSettings::NativeFormat);
             settings.setValue(QStringLiteral("Files/Folder"), QStringLiteral("/x"));
             EXPECT_EQ(SyncSettings(settings), QString());
             // The odd lock file keeps the settings file itself from being made.
             EXPECT_FALSE(QFile::exists(QFileInfo(p).path() + QStringLiteral("/Odd.conf")));
             ForgetRefusedSettingsFiles();
         }},
    };

    // Becomes true as soon as any site could make a device node; when none could, the test is
    // reported as skipped only after every other check has run.
    bool device = false;
    for (const FileSite &site : sites) {
        SCOPED_TRACE(site.name);
        OddTargets odd(site.folder, QString::fromLatin1(site.extension));
        device = device || odd.hasDevice();
        for (const OddTargets::Target &t : odd.targets()) {
            SCOPED_TRACE(t.name.toStdString());
            // Under the program's own name: the node (or the link to it) moved there for the case.
            const QString given = site.fixedName.isEmpty() ? t.path : site.folder + QLatin1Char('/') + site.fixedName;
            if (given != t.path) {
                // ASSERTed, and renamed back before any EXPECT below, so that a failed expectation
                // still leaves the node at its own path for unchanged() and the next target.
                ASSERT_TRUE(QFile::rename(t.path, given));
            }
            QString outcome;
            {
                // Covers only the use, not the renames; the name tells which site and target
                // blocked.
                Watchdog watchdog(std::string(site.name) + ", " + t.name.toStdString());
                outcome = outcomeOf([&] { site.use(given); });
            }
            if (given != t.path) {
                ASSERT_TRUE(QFile::rename(given, t.path));
            }
            if (site.silent) {
                EXPECT_EQ(outcome, QString());
            } else {
                // The path must be the one the program was given, that is the fixed name when
                // there is one, not the node's own name.
                EXPECT_TRUE(outcome.contains(given)) << outcome.toStdString();
                EXPECT_TRUE(outcome.contains(t.kind == S_IFDIR ? site.folderText : NotAFile)) << outcome.toStdString();
            }
            // Whatever the outcome, the node must keep its kind and place.
            EXPECT_TRUE(OddTargets::unchanged(t));
        }
    }
    if (!device)
        GTEST_SKIP() << "no device node could be made here (the rest was checked)";
}

TEST_F(NonRegularFiles, TheDatabaseFolderMustBeAFolder)
{
    const QString base = folder("dbfolder");
    // No extension: the targets themselves stand where the database folder is expected.
    OddTargets odd(base);
    QFile plain(base + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    std::vector<OddTargets::Target> cases(odd.targets());
    // A regular file is added as a further case, since it is not a folder either.
    cases.push_back({QStringLiteral("a regular file"), plain.fileName(), plain.fileName(), S_IFREG});
    for (const OddTargets::Target &t : cases) {
        // A folder is exactly what a database folder may be, so folder targets are not refusals
        // here.
        if (t.kind == S_IFDIR)
            continue;
        SCOPED_TRACE(t.name.toStdString());
        Watchdog watchdog("database folder, " + t.name.toStdString());
        const QString outcome = outcomeOf([&] { Database().open(t.path); });
        EXPECT_EQ(outcome, QStringLiteral("Databázi %1/kx234.db nelze otevřít: v cestě ke složce databáze je soubor "
                                          "místo složky.")
                               .arg(t.path));
        EXPECT_TRUE(OddTargets::unchanged(t));
    }
}

TEST_F(NonRegularFiles, ARefusedSettingsFileIsToldOnceAndKeptInMemoryOnly)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    OddTargets odd(configHome + QStringLiteral("/KxOnce"));
    // The test takes index 3 when a device node exists and 0 otherwise; the next line asserts that
    // this is the FIFO.
    const OddTargets::Target &fifo = odd.targets().at(odd.hasDevice() ? 3 : 0);
    ASSERT_EQ(fifo.kind, unsigned(S_IFIFO));
    const QString path = configHome + QStringLiteral("/KxOnce/Once.conf");
    // The FIFO now stands where the settings file for KxOnce/Once is looked up.
    ASSERT_TRUE(QFile::rename(fifo.path, path));

    Watchdog watchdog("settings file told once");
    DefaultTestPrompter().clear();
    const QString first = SettingsFileToOpen(QStringLiteral("KxOnce"), QStringLiteral("Once"));
    // Exactly one message, shown at the open itself.
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().shown.at(0).text,
              QStringLiteral("Soubor %1 nelze načíst: %2.\nProgram pokračuje s výchozím nastavením a do "
                             "souboru nic neuloží.")
                  .arg(path, NotAFile));
    {
        QSettings settings(first, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("MainForm/Top"), 5);
        // The value lives only in memory for the run.
        EXPECT_EQ(settings.value(QStringLiteral("MainForm/Top")).toInt(), 5);   // kept for the run
        // Said once: saving it later says nothing more.
        EXPECT_EQ(SettingsWriteProblem(settings), QString());
        EXPECT_EQ(SyncSettings(settings), QString());
        EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    }   // the toolkit's own write at the end cannot reach the file either
    // Later opens (the recent files are opened at each use) say nothing more, also when the pipe is
    // gone: the file stays out for the run.
    ASSERT_TRUE(QFile::rename(path, fifo.path));
    // The refusal is remembered by name: the same result and no new message, although nothing is
    // at the path any more.
    EXPECT_EQ(SettingsFileToOpen(QStringLiteral("KxOnce"), QStringLiteral("Once")), first);
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(OddTargets::unchanged(fifo));
    // The refused settings were never written to the place the pipe had left.
    EXPECT_FALSE(QFile::exists(path));

    // A regular file is used as it is.
    ForgetRefusedSettingsFiles();
    // Once forgotten, with nothing at the path, the path itself is returned.
    EXPECT_EQ(SettingsFileToOpen(QStringLiteral("KxOnce"), QStringLiteral("Once")), path);
    DefaultTestPrompter().clear();
}

// A link whose target is missing is refused like the other kinds: the settings files, the database
// and a saved file are never made where it points (which may be another account's folder).
TEST_F(NonRegularFiles, ALinkToNothingIsRefusedAndNothingIsMadeWhereItPoints)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dangling = QStringLiteral("je to odkaz na soubor, který neexistuje");
    struct Site {
        const char *name;
        QString link;
        std::function<void(const QString &)> use;
    };
    const std::vector<Site> sites = {
        {"settings file", configHome + QStringLiteral("/KxNowhere/Nowhere.conf"),
         [](const QString &) {
             QSettings settings(SettingsFileToOpen(QStringLiteral("KxNowhere"), QStringLiteral("Nowhere")),
                                QSettings::NativeFormat);
             settings.setValue(QStringLiteral("Files/Folder"), QStringLiteral("/x"));
             SyncSettings(settings);
         }},
        {"settings lock file", configHome + QStringLiteral("/KxNowhereLock/Nowhere.conf.lock"),
         [](const QString &) {
             QSettings settings(SettingsFileToOpen(QStringLiteral("KxNowhereLock"), QStringLiteral("Nowhere")),
                                QSettings::NativeFormat);
             settings.setValue(QStringLiteral("Files/Folder"), QStringLiteral("/x"));
             SyncSettings(settings);
         }},
        {"database file", folder("dbnowhere") + QStringLiteral("/kx234.db"),
         [](const QString &p) { Database().open(QFileInfo(p).path()); }},
        {"a saved file", folder("savenowhere") + QStringLiteral("/graph.gtp"),
         [](const QString &p) { SaveWholeFile(p, "x"); }},
    };
    for (const Site &site : sites) {
        SCOPED_TRACE(site.name);
        // Forgotten for each site, so that both settings sites start without an earlier refusal.
        ForgetRefusedSettingsFiles();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(site.link).path()));
        // The link points into a separate folder that is never made into the target, so that
        // anything made there can be seen.
        const QString target = folder("elsewhere") + QLatin1Char('/') + QLatin1String(site.name) + QStringLiteral(".x");
        ASSERT_TRUE(QDir().mkpath(folder("elsewhere")));
        // A link left by an earlier failed run would make symlink fail.
        QFile::remove(site.link);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(site.link).constData()), 0);
        const QString outcome = outcomeOf([&] { site.use(site.link); });
        EXPECT_TRUE(outcome.contains(site.link)) << outcome.toStdString();
        EXPECT_TRUE(outcome.contains(dangling)) << outcome.toStdString();
        // Neither the file nor any folder is created where the link points.
        EXPECT_FALSE(QFileInfo::exists(target));
        // The link itself stays as it was.
        EXPECT_TRUE(QFileInfo(site.link).isSymLink());
        QFile::remove(site.link);
    }
}
