// Language menu: language files beside the executable, the stored choice and its use at start.

#include "app/LanguageMenu.h"
#include "core/LocaleFormats.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QUrl>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest valid Qt translation file: its magic number and no messages.
const unsigned char QmMagic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                   0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};

// Each test writes a small file named kx234 as the executable, since language files are found by
// the executable's name; stored choices and the prompter's record are cleared first.
class LanguageMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = dir.filePath(QStringLiteral("kx234"));
        writeFile(exe, "ELF");
        LanguageSettings().clear();
        DefaultTestPrompter().clear();
    }

    // Writes QmMagic alone under the given name relative to the folder; a name with subfolders
    // needs them to exist.
    void writeQm(const QString &name)
    {
        QFile f(dir.filePath(name));
        // ASSERT_TRUE in a void helper returns only from the helper, so a failed open is reported
        // but the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(QmMagic), sizeof QmMagic);
    }
    void writeFile(const QString &path, const char *content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Returns the object names, which the tests expect to be each item's abbreviation followed by
    // 1, with Dflt1 for the built-in language.
    QStringList itemNames(QMenu &m) const
    {
        QStringList list;
        for (QAction *a : m.actions())
            list << a->objectName();
        return list;
    }

    QTemporaryDir dir;
    QString exe;
};

TEST_F(LanguageMenuTest, NoLanguageFileDisablesTheMenu)
{
    writeFile(dir.filePath(QStringLiteral("kx234.ini")), "[label]");   // not a language
    writeFile(dir.filePath(QStringLiteral("other.DEU")), "x");         // another program's
    QMenu menu;
    // With no file named after the executable and ending in a known language, the menu gets no
    // items and is disabled.
    BuildLanguageMenu(&menu, exe);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(menu.isEnabled());
}

TEST_F(LanguageMenuTest, FindsFilesNamedAfterTheExecutable)
{
    writeQm(QStringLiteral("kx234.CSY"));       // Czech (Czech Republic)
    writeQm(QStringLiteral("kx234.de.qm"));     // German as a whole, with the .qm ending
    writeQm(QStringLiteral("kx234.ENG"));       // English (United Kingdom)
    writeQm(QStringLiteral("kx234.XYZ"));       // no such language
    writeQm(QStringLiteral("kx234.CSYK"));      // four letters
    QMenu menu;
    BuildLanguageMenu(&menu, exe);
    // The XYZ and CSYK files are left out, leaving the built-in item and three language items.
    EXPECT_TRUE(menu.isEnabled());
    // The built-in language first, then by language number: Czech (5), German (7), English (9).
    EXPECT_EQ(itemNames(menu), (QStringList{QStringLiteral("Dflt1"), QStringLiteral("CSY1"), QStringLiteral("DE1"),
                                            QStringLiteral("ENG1")}));
    // The built-in item is captioned in Czech; for the CSY item only the start and the closing
    // parenthesis of its territory caption are checked.
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("čeština"));
    const QString czech = menu.actions().at(1)->text();
    EXPECT_TRUE(czech.startsWith(QStringLiteral("čeština (")) && czech.endsWith(QLatin1Char(')'))) << czech.toStdString();
    EXPECT_EQ(menu.actions().at(2)->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(menu.actions().at(3)->text(), QStringLiteral("English (United Kingdom)"));
    // An abbreviation leads back to the file that was found, here the one with the .qm ending.
    EXPECT_EQ(LanguageFileFor(exe, QStringLiteral("de")), dir.filePath(QStringLiteral("kx234.de.qm")));
}

TEST_F(LanguageMenuTest, AnExtensionOfTheExecutableIsReplaced)
{
    const QString winExe = dir.filePath(QStringLiteral("kx234.exe"));
    writeFile(winExe, "MZ");
    writeQm(QStringLiteral("kx234.PLK"));
    QMenu menu;
    BuildLanguageMenu(&menu, winExe);
    EXPECT_EQ(itemNames(menu), (QStringList{QStringLiteral("Dflt1"), QStringLiteral("PLK1")}));
    // The base is the path up to and including the dot with the executable's own extension
    // dropped: kx234.exe gives kx234., to which a language ending is appended.
    EXPECT_EQ(LanguageFileBase(winExe), dir.filePath(QStringLiteral("kx234.")));
}

TEST_F(LanguageMenuTest, TheInstalledProgramFindsItsFilesInItsDataFolder)
{
    // <prefix>/bin/kx234 with <prefix>/share/kx234/ beside bin, as the install lays them out.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share/kx234")));
    const QString installed = dir.filePath(QStringLiteral("bin/kx234"));
    writeFile(installed, "ELF");
    // These go into the data folder beside bin, which the lookup searches as well as the
    // executable's own folder.
    writeQm(QStringLiteral("share/kx234/kx234.EN"));
    writeQm(QStringLiteral("share/kx234/kx234.DE"));
    writeQm(QStringLiteral("bin/kx234.DE"));            // beside the executable: wins
    writeQm(QStringLiteral("share/kx234/other.FRA"));   // another program's
    QMenu menu;
    BuildLanguageMenu(&menu, installed);
    // DE appears once although a file for it exists in both folders.
    ASSERT_EQ(itemNames(menu), (QStringList{QStringLiteral("Dflt1"), QStringLiteral("DE1"), QStringLiteral("EN1")}));
    EXPECT_EQ(menu.actions().at(2)->text(), QStringLiteral("English"));
    EXPECT_EQ(LanguageFileFor(installed, QStringLiteral("EN")), dir.filePath(QStringLiteral("share/kx234/kx234.EN")));
    EXPECT_EQ(LanguageFileFor(installed, QStringLiteral("DE")), dir.filePath(QStringLiteral("bin/kx234.DE")));

    // Chosen, it is loaded from there at the next start.
    StoreChosenLanguage(installed, QStringLiteral("EN"));
    // The call returns true when the chosen language's file is found and loaded.
    EXPECT_TRUE(InstallChosenLanguage(installed));
}

TEST_F(LanguageMenuTest, ChoosingStoresPerExecutableAndAsksForARestart)
{
    writeQm(QStringLiteral("kx234.SKY"));
    QMenu menu;
    BuildLanguageMenu(&menu, exe);
    ASSERT_EQ(menu.actions().size(), 2);
    // Triggering the SKY item stores the choice and shows the restart message through the
    // prompter.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Restart this program"));
    EXPECT_EQ(ChosenLanguage(exe), QStringLiteral("SKY"));
    EXPECT_EQ(ChosenLanguage(dir.filePath(QStringLiteral("copy/kx234"))), QString());   // another path

    // Nothing changes until the next start, which installs the translation.
    EXPECT_TRUE(InstallChosenLanguage(exe));

    // The built-in language's item leads back: stored as empty, the built-in texts at the next start.
    DefaultTestPrompter().clear();
    // The first item is the built-in language.
    menu.actions().at(0)->trigger();
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Restart this program"));
    // The choice is stored under the executable's full path, percent-encoded, as the key; choosing
    // the built-in language keeps that key with an empty value rather than removing it.
    EXPECT_TRUE(LanguageSettings().contains(QString::fromLatin1(QUrl::toPercentEncoding(exe))));
    EXPECT_EQ(ChosenLanguage(exe), QString());
    // With an empty choice no translation is installed and the call returns false.
    EXPECT_FALSE(InstallChosenLanguage(exe));
}

TEST_F(LanguageMenuTest, ALanguageAsAWholeIsCaptionedWithItsNameAlone)
{
    struct C { const char *file; const char *caption; };
    const C cases[] = {
        {"kx234.EN", "English"},                        // not "American English"
        {"kx234.ES", "español"},                        // not "español de España"
        {"kx234.ENU", "English (United States)"},
        {"kx234.ESP", "español (España)"},
        {"kx234.PTG", "português (Portugal)"},          // not "português europeu (Portugal)"
    };
    for (const C &c : cases)
        writeQm(QString::fromLatin1(c.file));
    QMenu menu;
    BuildLanguageMenu(&menu, exe);
    QStringList captions;
    for (QAction *a : menu.actions())
        captions << a->text();
    // Only the presence of each caption is checked, not the order of the items.
    for (const C &c : cases)
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c.caption))) << c.caption << " in " << captions.join(", ").toStdString();
}

TEST_F(LanguageMenuTest, OnlyTwoOrThreeLettersAreAcceptedFromSettings)
{
    writeQm(QStringLiteral("kx234.DEU"));
    // A stored value is trimmed and then kept only if it is two or three letters, in its own
    // letter case; digits, slashes, other lengths and the empty value give an empty choice.
    struct { const char *stored; const char *read; } cases[] = {
        {"DEU", "DEU"}, {"de", "de"}, {" DEU ", "DEU"}, {"D", ""}, {"DEUT", ""}, {"D3", ""},
        {"../../etc/passwd", ""}, {"DE/", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE labels any failure with the stored value being tried.
        SCOPED_TRACE(c.stored);
        StoreChosenLanguage(exe, QString::fromLatin1(c.stored));
        EXPECT_EQ(ChosenLanguage(exe), QString::fromLatin1(c.read));
    }
    StoreChosenLanguage(exe, QStringLiteral("ENU"));   // chosen, but its file is gone
    EXPECT_FALSE(InstallChosenLanguage(exe));
}

// The choice is written only as a whole file: on a disk that fills part-way the old file stays.
TEST_F(LanguageMenuTest, TheChoiceIsWrittenWholeOrNotAtAll)
{
    const QString path = LanguageSettings().fileName();
    // TmpfsMount is given the settings file's folder and a size of 256 KiB; the test is skipped
    // when it reports that nothing was mounted.
    TmpfsMount disk(QFileInfo(path).path(), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    StoreChosenLanguage(exe, QStringLiteral("DEU"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes after a successful write, kept for comparison after the write that cannot fit.
    const QByteArray old = file.readAll();
    file.close();
    ASSERT_TRUE(old.contains("DEU"));

    // Many other programs' choices beside it, with room for a part of the file only.
    for (int i = 0; i < 400; ++i)
        LanguageSettings().setValue(QStringLiteral("other%1").arg(i), QString(100, QLatin1Char('x')));
    ASSERT_TRUE(disk.fill(8192));
    StoreChosenLanguage(exe, QStringLiteral("FRA"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the refused write the file is unchanged byte for byte.
    EXPECT_EQ(file.readAll(), old);
    file.close();
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());   // silent, as the other automatic writes
    // Refused before the toolkit tried, so the next write can still tell its own failure.
    EXPECT_EQ(LanguageSettings().status(), QSettings::NoError);
    // Clears the four hundred extra values before the test ends.
    LanguageSettings().clear();
}

TEST_F(LanguageMenuTest, ADamagedLanguageFileKeepsTheBuiltInTexts)
{
    // A file with the right name whose content is not a translation.
    writeFile(dir.filePath(QStringLiteral("kx234.FRA")), "not a translation");
    StoreChosenLanguage(exe, QStringLiteral("FRA"));
    // Loading such a file fails, so the call returns false and the built-in texts stay.
    EXPECT_FALSE(InstallChosenLanguage(exe));
}

TEST(KnownLanguages, AbbreviationsAreUniqueAndTwoOrThreeLetters)
{
    const QList<LanguageChoice> all = KnownLanguages();
    QStringList seen;
    for (const LanguageChoice &c : all) {
        // Each abbreviation must be two or three letters, appear only once and have a caption.
        EXPECT_TRUE(c.abbreviation.size() == 2 || c.abbreviation.size() == 3) << c.abbreviation.toStdString();
        EXPECT_FALSE(seen.contains(c.abbreviation)) << c.abbreviation.toStdString();
        EXPECT_FALSE(c.caption.isEmpty()) << c.abbreviation.toStdString();
        seen << c.abbreviation;
    }
    // CS must be listed before CSY, so the language as a whole precedes its territory form.
    EXPECT_LT(seen.indexOf(QStringLiteral("CS")), seen.indexOf(QStringLiteral("CSY")));
}

}   // namespace

TEST(LanguageLocale, EachLanguageHasItsLocaleAndTheBuiltInTextsAreCzech)
{
    struct Case { const char *abbreviation; QLocale::Language language; QLocale::Territory territory; };
    // An empty abbreviation, the unknown XYZ and lowercase cs all give Czech with the Czech
    // Republic, the built-in language's locale.
    const Case cases[] = {
        {"", QLocale::Czech, QLocale::CzechRepublic},
        {"CSY", QLocale::Czech, QLocale::CzechRepublic},
        {"cs", QLocale::Czech, QLocale::CzechRepublic},
        {"DEA", QLocale::German, QLocale::Austria},
        {"DE", QLocale::German, QLocale::Germany},
        {"ENG", QLocale::English, QLocale::UnitedKingdom},
        {"XYZ", QLocale::Czech, QLocale::CzechRepublic},
    };
    for (const Case &c : cases) {
        const QLocale locale = LanguageLocale(QString::fromLatin1(c.abbreviation));
        EXPECT_EQ(locale.language(), c.language) << c.abbreviation;
        EXPECT_EQ(locale.territory(), c.territory) << c.abbreviation;
    }
}

// Under a C or English system locale the Czech program writes Czech dates, and the toolkit's file
// dialog speaks Czech: its texts, its folder type and its modification dates.
TEST(ProgramLocale, TheCzechProgramFormatsAndTalksCzechWhateverTheSystemLocale)
{
    // Under a Czech system locale the checks could pass without ApplyProgramLocale doing anything.
    ASSERT_NE(QLocale::system().language(), QLocale::Czech);   // run under C or English
    // A default-constructed QLocale is the current default, saved here to be restored at the end.
    const QLocale before;
    // The checks below expect this to set both the default locale and the toolkit's own Czech
    // texts.
    ApplyProgramLocale(LanguageLocale(QString()));

    const QDate date(2026, 12, 13);
    EXPECT_EQ(QLocale().toString(date, KXShortDateFormat()), QStringLiteral("13.12.2026"));
    EXPECT_EQ(QLocale().standaloneMonthName(12), QStringLiteral("prosinec"));
    EXPECT_EQ(QLocale().toString(date, QStringLiteral("d. MMMM yyyy")), QStringLiteral("13. prosince 2026"));
    EXPECT_EQ(QLocale().toString(12.5), QStringLiteral("12,5"));
    // The toolkit's "Folder" text, in the context and with the disambiguation its file icon
    // provider uses.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Složka"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Data")));
    QFile file(dir.filePath(QStringLiteral("a.kxr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QDateTime modified(date, QTime(14, 5));
    // The modification time is set through a reopened file, so the dialog's date column shows a
    // known value.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    // Qt's own widget dialog has the tree view named "treeView", and the Detail mode shows its
    // size, type and date columns.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The view's model may be a proxy over the file system model; either way files ends up as the
    // QFileSystemModel, or null.
    auto *files = qobject_cast<QFileSystemModel *>(
        qobject_cast<QAbstractProxyModel *>(view->model()) ? qobject_cast<QAbstractProxyModel *>(view->model())->sourceModel()
                                                            : view->model());
    ASSERT_NE(files, nullptr);
    QElapsedTimer wait;
    wait.start();
    QModelIndex fileIndex, folderIndex;
    // The file system model fills in its rows asynchronously, so events are processed in 50 ms
    // slices until both rows appear or 5 seconds pass.
    while ((!fileIndex.isValid() || !folderIndex.isValid()) && wait.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex i = view->model()->index(row, 0, root);
            if (i.data().toString() == QLatin1String("a.kxr"))
                fileIndex = i;
            else if (i.data().toString() == QLatin1String("Data"))
                folderIndex = i;
        }
    }
    ASSERT_TRUE(fileIndex.isValid());
    ASSERT_TRUE(folderIndex.isValid());
    // In QFileSystemModel's column order, column 3 is the modification date and column 2 the type.
    EXPECT_EQ(fileIndex.siblingAtColumn(3).data().toString(), QStringLiteral("13.12.2026 14:05"));
    EXPECT_EQ(folderIndex.siblingAtColumn(2).data().toString(), QStringLiteral("Složka"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Otevřít"));
    dialog.close();
    // Restores the default locale saved at the start.
    ApplyProgramLocale(before);
}
