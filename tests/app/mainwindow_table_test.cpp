// The main window's table command over a loaded file.
#include "app/MainWindow.h"
#include "tables/DataView.h"
#include "tests/tables/TablesFixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// The channels, the data table and the recording parameters are set up through the shared
// TablesTest helpers before the window exists, so the window finds them already in place when it
// is created.
class MainWindowTableTest : public TablesTest {};

TEST_F(MainWindowTableTest, TableCommandShowsTheWindowOfTheLoadedData)
{
    setChannels({
        {1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 10.0},
        {2, 2, QStringLiteral("Tlak"), QStringLiteral("bar"), 2, true, true, 20.0, true, true, 25.0},
        {3, 6, QStringLiteral("Impulzy"), QStringLiteral("ks"), 0, true, true, 0.0},
    });
    // One data set over the three channel numbers above, with a single record at at(0) holding one
    // value per channel.
    createData({1, 2, 3});
    addData(at(0), {12.5, 3.25, 5});
    // The cursor is put on that record before the window is created.
    du->tData->first();
    setRecordingParams(QStringLiteral("KOTELNA"), QStringLiteral("/data/KOTELNA/2024.kxr"), 1, 0.01);
    TfHlavniFormular main({});
    main.resize(900, 600);
    main.setCommandEnabled(main.Tabulka1, true);   // as after loading a file
    ASSERT_TRUE(main.Tabulka1->isEnabled());
    main.Tabulka1->trigger();
    auto *table = qobject_cast<TfDataTab *>(main.fDataTab.data());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parentWidget(), main.Panel1);
    // The table fills Panel1 exactly.
    EXPECT_EQ(table->geometry(), main.Panel1->rect());
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Tabulka:  KOTELNA   /data/KOTELNA/2024.kxr"));
    // The grid shows five columns for the three channels set above, so a change to the channel
    // list changes this count.
    EXPECT_EQ(table->RxKXDBGrid1->Columns().Count(), 5);
    // A second time the same window is shown again.
    main.Tabulka1->trigger();
    // A second trigger creates no new window: fDataTab still points at the first one.
    EXPECT_EQ(main.fDataTab.data(), table);
    EXPECT_TRUE(prompter().shown.isEmpty()) << prompter().lastText().toStdString();
}

} // namespace
