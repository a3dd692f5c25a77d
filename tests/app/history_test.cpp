// Recent-files list: order, limit, duplicates, missing files, stored values, menu layout.

#include "app/HistoryList.h"
#include "app/MainWindow.h"
#include "core/AppEnv.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts from an empty stored history and a base menu that already holds two items, so
// the tests can check that the recent items and their single separator come after existing
// actions.
class HistoryListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the empty key clears every value in this settings scope, and sync writes that
        // out before any list is built and reads the stored state.
        stored().remove(QString());
        stored().sync();
        menu.addAction(QStringLiteral("Z &disku"));
        menu.addAction(QStringLiteral("&Konec"));
    }

    // One QSettings object serves the whole run, addressed by the same two names that makeList
    // joins with a backslash as the list's path; each call syncs so that values written by the
    // list's own settings objects are reread.
    static QSettings &stored()
    {
        static QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDA"), QStringLiteral("KX234"));
        s.sync();
        return s;
    }

    // Creates an empty file in the temporary folder and returns its full path; the list refuses
    // paths of files that do not exist, so the tests need real files.
    QString makeFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // The main window's configuration: path, key, menu, then the limit (which loads).
    std::unique_ptr<THistoryList> makeList(QMenu &base, int max = 10)
    {
        auto list = std::make_unique<THistoryList>();
        list->setRegPath(QStringLiteral("VELDA\\KX234"));
        list->setRegKey(QStringLiteral("FileHist"));
        list->setBaseMenu(&base);
        list->SetMaxItems(max);
        return list;
    }

    // Gives the menu's captions in order with each separator written as "-", so a whole layout
    // compares as one string list.
    QStringList captions(QMenu &m) const
    {
        QStringList list;
        for (QAction *a : m.actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    }

    // The folder and every file made in it are removed when the fixture is destroyed after each
    // test.
    QTemporaryDir dir;
    QMenu menu;
};

TEST_F(HistoryListTest, NewestFirstLimitAndMoveToTop)
{
    auto list = makeList(menu, 10);
    QStringList files;
    // Eleven files against a limit of ten: added oldest first, they leave f10 at the top and push
    // f0 out.
    for (int i = 0; i < 11; ++i)
        files << makeFile(QStringLiteral("f%1.kxr").arg(i));
    for (const QString &f : files)
        list->AddFile(f);
    ASSERT_EQ(list->ItemCount(), 10);
    EXPECT_EQ(list->Paths().first(), files[10]);
    EXPECT_EQ(list->Paths().last(), files[1]);   // the oldest (f0) dropped
    EXPECT_FALSE(list->Paths().contains(files[0]));

    list->AddFile(files[5]);   // already listed: moves up, no duplicate
    EXPECT_EQ(list->ItemCount(), 10);
    EXPECT_EQ(list->Paths().first(), files[5]);
    // Moving f5 up keeps the others in their relative order, so the former first two, f10 and f9,
    // now follow it.
    EXPECT_EQ(list->Paths().mid(1, 2), (QStringList{files[10], files[9]}));
    EXPECT_EQ(list->Paths().count(files[5]), 1);

    // One separator, before the first recent item; captions are file names.
    const QStringList shown = captions(menu);
    EXPECT_EQ(shown.count(QStringLiteral("-")), 1);
    // Positions 0 and 1 are the base items, 2 is the separator and 3 is the newest file, f5.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{QStringLiteral("Z &disku"), QStringLiteral("&Konec"), QStringLiteral("-"),
                                            QStringLiteral("f5.kxr")}));
    // The caption shows only the file name, while the status tip carries the full path.
    EXPECT_EQ(menu.actions().at(3)->statusTip(), files[5]);
}

TEST_F(HistoryListTest, IgnoresMissingFilesAndKeepsLetterCase)
{
    auto list = makeList(menu);
    // An empty path and a path to a file that was never created are both refused, so the list
    // stays empty and the menu gets no separator.
    list->AddFile(QString());
    list->AddFile(dir.filePath(QStringLiteral("missing.kxr")));
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(captions(menu).count(QStringLiteral("-")), 0);

    const QString lower = makeFile(QStringLiteral("data.kxr"));
    const QString upper = makeFile(QStringLiteral("DATA.kxr"));
    // Paths that differ only in letter case count as two entries.
    list->AddFile(lower);
    list->AddFile(upper);
    EXPECT_EQ(list->Paths(), (QStringList{upper, lower}));

    // MoveToTop does not ask whether the file exists.
    list->MoveToTop(lower);
    EXPECT_EQ(list->Paths(), (QStringList{lower, upper}));
}

TEST_F(HistoryListTest, SurvivesARestartAndDropsDeletedFiles)
{
    const QString a = makeFile(QStringLiteral("a.kxr"));
    const QString b = makeFile(QStringLiteral("b & c.kxr"));
    const QString c = makeFile(QStringLiteral("c.kxr"));
    {
        // The inner scope destroys the first list before a second one is built from the stored
        // values.
        auto list = makeList(menu);
        list->AddFile(a);
        list->AddFile(b);
        list->AddFile(c);
        list->SaveToRegistry();
    }
    QSettings &s = stored();
    // Values are stored per position under the key's group, FileN for the path and NameN for the
    // caption, with 0 the newest: c, then b, then a.
    EXPECT_EQ(s.value(QStringLiteral("FileHist/File0")).toString(), c);
    EXPECT_EQ(s.value(QStringLiteral("FileHist/Name1")).toString(), QStringLiteral("b & c.kxr"));
    EXPECT_EQ(s.value(QStringLiteral("FileHist/File2")).toString(), a);

    // Deleting b before the reload shows that loading skips a stored path whose file is gone and
    // keeps c and a in their order.
    QFile::remove(b);
    QMenu fresh;
    // A new base menu with one item lets the whole layout after a reload be compared.
    fresh.addAction(QStringLiteral("&Konec"));
    auto list = makeList(fresh);
    EXPECT_EQ(list->Paths(), (QStringList{c, a}));
    EXPECT_EQ(captions(fresh), (QStringList{QStringLiteral("&Konec"), QStringLiteral("-"), QStringLiteral("c.kxr"),
                                            QStringLiteral("a.kxr")}));
}

TEST_F(HistoryListTest, SavingAShorterListDeletesStaleValues)
{
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << makeFile(QStringLiteral("f%1.kxr").arg(i));
    {
        auto list = makeList(menu, 10);
        for (const QString &f : files)
            list->AddFile(f);
        // Five entries are stored, at positions File0 to File4.
        list->SaveToRegistry();
    }
    EXPECT_TRUE(stored().contains(QStringLiteral("FileHist/File4")));
    {
        QMenu m;
        auto list = makeList(m, 3);   // the limit applies before the list loads
        // Only the three newest stored entries load: f4, f3 and f2.
        EXPECT_EQ(list->ItemCount(), 3);
        // Saving the three removes the values at positions 3 and 4 left over from the longer list,
        // while position 2 and below stay.
        list->SaveToRegistry();
    }
    QSettings &s = stored();
    EXPECT_EQ(s.value(QStringLiteral("FileHist/File0")).toString(), files[4]);
    EXPECT_TRUE(s.contains(QStringLiteral("FileHist/Name2")));
    for (const char *key : {"FileHist/File3", "FileHist/Name3", "FileHist/File4", "FileHist/Name4"})
        EXPECT_FALSE(s.contains(QLatin1String(key))) << key;
}

TEST_F(HistoryListTest, EmptyListWritesNothingAndUnconfiguredListNeverLoads)
{
    // A stored entry under FileHist exists before either list is built.
    stored().setValue(QStringLiteral("FileHist/File0"), makeFile(QStringLiteral("x.kxr")));
    stored().setValue(QStringLiteral("FileHist/Name0"), QStringLiteral("x.kxr"));
    stored().sync();

    THistoryList unconfigured;   // "Company\Program Name"
    // No registry path is set, so after the limit is given this list loads none of the stored
    // entries.
    unconfigured.setRegKey(QStringLiteral("FileHist"));
    QMenu m;
    unconfigured.setBaseMenu(&m);
    unconfigured.SetMaxItems(10);
    EXPECT_EQ(unconfigured.ItemCount(), 0);

    QMenu emptyMenu;
    // A second list, under another key, with nothing added to it.
    auto list = std::make_unique<THistoryList>();
    list->setRegPath(QStringLiteral("VELDA\\KX234"));
    list->setRegKey(QStringLiteral("Other"));
    list->setBaseMenu(&emptyMenu);
    list->SetMaxItems(10);
    // Saving an empty list creates no group for its key and leaves the FileHist entries as they
    // were.
    list->SaveToRegistry();
    EXPECT_TRUE(stored().contains(QStringLiteral("FileHist/File0")));
    EXPECT_FALSE(stored().childGroups().contains(QStringLiteral("Other")));
}

TEST_F(HistoryListTest, PlaceholderInEmptyMenuAndClick)
{
    QMenu empty;
    // While the list is empty, a base menu with no items gets a single disabled "(none)" item.
    auto list = makeList(empty);
    ASSERT_EQ(empty.actions().size(), 1);
    EXPECT_EQ(empty.actions().first()->text(), QStringLiteral("(none)"));
    EXPECT_FALSE(empty.actions().first()->isEnabled());

    const QString f = makeFile(QStringLiteral("one.kxr"));
    list->AddFile(f);
    EXPECT_EQ(captions(empty), QStringList{QStringLiteral("one.kxr")});   // no placeholder, no separator

    QStringList clicked;
    // The click signal passes the list itself as sender and the full path of the chosen item.
    QObject::connect(list.get(), &THistoryList::OnClick, [&](QObject *sender, const QString &path) {
        EXPECT_EQ(sender, list.get());
        clicked << path;
    });
    // The only action is now the file's item.
    empty.actions().first()->trigger();
    EXPECT_EQ(clicked, QStringList{f});
}

TEST_F(HistoryListTest, MainWindowKeepsOpenedFilesAcrossRestarts)
{
    const QString a = makeFile(QStringLiteral("a.kxr"));
    const QString b = makeFile(QStringLiteral("b.kxr"));
    {
        TfHlavniFormular w({});
        // Adding to the window's list directly, without opening a file, is enough to fill the
        // stored history.
        w.HistoryList1->AddFile(a);   // as opening a file does
        w.HistoryList1->AddFile(b);
    }   // destruction saves the list
    // A second window reads what the first one stored.
    TfHlavniFormular w({});
    ASSERT_EQ(w.HistoryList1->Paths(), (QStringList{b, a}));
    QList<QAction *> items = w.Soubor1->actions();
    ASSERT_GE(items.size(), 3);
    // The recent items end the file menu: the separator, then b, then a as the last action.
    EXPECT_TRUE(items.at(items.size() - 3)->isSeparator());
    EXPECT_EQ(items.at(items.size() - 2)->text(), QStringLiteral("b.kxr"));

    QStringList opened;
    // The hook receives the path that a recent item opens, so the test records it instead of
    // opening a data file.
    w.OpenDataFileHook = [&](const QString &path) { opened << path; };
    items.last()->trigger();   // a.kxr
    EXPECT_EQ(opened, QStringList{a});
    // Opening through the menu moves a to the top.
    EXPECT_EQ(w.HistoryList1->Paths(), (QStringList{a, b}));
}

}   // namespace
