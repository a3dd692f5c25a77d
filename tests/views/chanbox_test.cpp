#include "tests/views/GraphFixture.h"

#include "core/AppEnv.h"
#include "views/ChanBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

const QString Section = QStringLiteral("ChanBox");

void clearBoxSettings()
{
    ProgramSettings().remove(Section);
}

} // namespace

TEST(ChanBoxSize, HeightForTheRows)
{
    struct Case {
        int analog, binary, top, bottom, height;
    };
    const Case cases[] = {
        {3, 2, 0, 2000, 2 * 51 + 3 * 21 + 30},   // 195
        {0, 0, 0, 2000, 51},                     // at least one row + 30
        {1, 0, 0, 2000, 51},
        {0, 1, 0, 2000, 81},
        {16, 0, 0, 2000, 16 * 21 + 30},
        {3, 2, 900, 1080, 1080 - 900 - 50},      // kept 50 pixels above the screen bottom
        {3, 2, 1000, 1080, 51},                  // but never below one row
        {3, 2, 835, 1080, 195},                  // just fits
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfChanBox::BoxHeight(c.analog, c.binary, 20, c.top, c.bottom), c.height)
            << c.analog << "+" << c.binary << " at " << c.top;
    EXPECT_EQ(TfChanBox::BinaryRowHeight(20), 50);
    EXPECT_EQ(TfChanBox::BinaryRowHeight(15), 38);
}

TEST(ChanBoxSize, WidthMakesRoomForTheScrollBar)
{
    EXPECT_EQ(TfChanBox::BoxWidth(195, 165), 188);    // all rows fit
    EXPECT_EQ(TfChanBox::BoxWidth(194, 165), 208);    // one pixel short: scroll bar
    EXPECT_EQ(TfChanBox::BoxWidth(51, 0), 188);
}

class ChanBoxTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        clearBoxSettings();
        setChannels({Analog(1, QStringLiteral("Teplota kotle dlouhá"), QStringLiteral("stupně"), true, false, 0x0000FF),
                     Analog(2, QStringLiteral("Tlak"), QStringLiteral("kPa"), true, true, 0x008000),
                     Analog(3, QStringLiteral("Skrytý"), QStringLiteral("V"), false, false, 0xFF0000),
                     Analog(5, QStringLiteral("Průtok"), QStringLiteral("m3/h"), true, false, 0x800080),
                     OnOff(4, QStringLiteral("Hořák"), 0x008080, QStringLiteral("Zapnuto"), QStringLiteral("Vypnuto")),
                     OnOff(6, QStringLiteral("Čerpadlo oběhové 1"), 0x000080, QStringLiteral("Běží"),
                           QStringLiteral("Stojí"))});
    }
    void TearDown() override
    {
        clearBoxSettings();
        GraphTest::TearDown();
    }
};

TEST_F(ChanBoxTest, RowsOfShownAnalogAndAllOnOffChannels)
{
    Table &kanalys = *du->tKanalyS;
    kanalys.setRecNo(6);
    const Bookmark mark = kanalys.bookmark();
    TfChanBox box;
    box.move(10, 10);
    box.LoadChannels(kanalys);

    ASSERT_EQ(box.AnalogRows().size(), 3u);
    EXPECT_EQ(box.AnalogRows()[0].Name, QStringLiteral("Teplota kotle dl"));
    EXPECT_EQ(box.AnalogRows()[0].Unit, QStringLiteral("[stupně]"));
    EXPECT_EQ(box.AnalogRows()[0].Colour, 0x0000FF);
    EXPECT_FALSE(box.AnalogRows()[0].SecondAxis);
    EXPECT_TRUE(box.AnalogRows()[1].SecondAxis);
    EXPECT_EQ(box.AnalogRows()[2].Name, QStringLiteral("Průtok"));
    EXPECT_EQ(box.AnalogRows()[2].Unit, QStringLiteral("[m3/h]"));
    ASSERT_EQ(box.BinaryRows().size(), 2u);
    EXPECT_EQ(box.BinaryRows()[1].Name, QStringLiteral("Čerpadlo oběhové"));
    EXPECT_EQ(box.BinaryRows()[1].OnText, QStringLiteral("Běží"));
    EXPECT_EQ(box.BinaryRows()[1].OffText, QStringLiteral("Stojí"));
    EXPECT_EQ(box.DrawGrid1->RowCount(), 5);
    EXPECT_EQ(box.DrawGrid1->RowHeightAt(2), 20);
    EXPECT_EQ(box.DrawGrid1->RowHeightAt(3), 50);

    // 2 x 51 + 3 x 21 + 30, unless the screen bottom is closer.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(box.height(), std::min(195, screen.bottom() + 1 - box.y() - 50));
    EXPECT_EQ(box.width(), box.height() < box.DrawGrid1->RowsTotalHeight() + 30 ? 208 : 188);
    box.show();
    saveGrab(box.grab().toImage(), QStringLiteral("chanbox_full.png"));
    box.hide();
    // The table's own cursor is untouched.
    EXPECT_FALSE(kanalys.filtered());
    EXPECT_EQ(kanalys.bookmark(), mark);

    // Hiding a channel removes its row; on/off rows stay.
    setChannels({Analog(2, QStringLiteral("Tlak"), QStringLiteral("kPa"), false, true, 0x008000)});
    box.LoadChannels(kanalys);
    EXPECT_EQ(box.AnalogRows().size(), 2u);
    EXPECT_EQ(box.BinaryRows().size(), 2u);
    EXPECT_EQ(box.height(), std::min(2 * 51 + 2 * 21 + 30, screen.bottom() + 1 - box.y() - 50));

    box.show();
    QImage image = box.grab().toImage();
    const QString path = saveGrab(image, QStringLiteral("chanbox.png"));
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    // The line of the first analog row in its colour near the right edge.
    EXPECT_EQ(image.pixelColor(165, 10), QColor(255, 0, 0));
    EXPECT_FALSE(box.DrawGrid1->verticalScrollBar()->isVisible());

    // Near the screen bottom: shorter, wider, with a scroll bar.
    box.move(10, screen.bottom() + 1 - 150);
    box.LoadChannels(kanalys);
    EXPECT_EQ(box.height(), 100);
    EXPECT_EQ(box.width(), 208);
    EXPECT_TRUE(box.DrawGrid1->verticalScrollBar()->isVisible());
    EXPECT_EQ(box.DrawGrid1->verticalScrollBar()->maximum(), box.DrawGrid1->RowsTotalHeight() - 100);
    saveGrab(box.grab().toImage(), QStringLiteral("chanbox_scrolled.png"));
}

// Texts padded with blanks to their field width are shown without the padding: "[°C]", not "[°C   ]".
TEST_F(ChanBoxTest, PaddedTextsLoseTheirTrailingBlanks)
{
    setChannels({Analog(1, QStringLiteral("Teplota         "), QStringLiteral("°C   "), true, false, 0x0000FF),
                 OnOff(4, QStringLiteral("Dveře           "), 0x008080, QStringLiteral("Otevřeno        "),
                       QStringLiteral("Zavřeno         "))});
    TfChanBox box;
    box.LoadChannels(*du->tKanalyS);
    ASSERT_EQ(box.AnalogRows().size(), 3u);
    EXPECT_EQ(box.AnalogRows()[0].Name, QStringLiteral("Teplota"));
    EXPECT_EQ(box.AnalogRows()[0].Unit, QStringLiteral("[°C]"));
    ASSERT_EQ(box.BinaryRows().size(), 2u);
    EXPECT_EQ(box.BinaryRows()[0].Name, QStringLiteral("Dveře"));
    EXPECT_EQ(box.BinaryRows()[0].OnText, QStringLiteral("Otevřeno"));
    EXPECT_EQ(box.BinaryRows()[0].OffText, QStringLiteral("Zavřeno"));
}

TEST_F(ChanBoxTest, SettingsPlaceTheBoxAndKeepShow)
{
    QWidget main;
    main.setGeometry(100, 50, 700, 500);
    {
        TfChanBox box(&main);   // nothing stored: the default place, wanted
        EXPECT_TRUE(box.ShowBox);
        EXPECT_EQ(box.frameGeometry().right(), main.frameGeometry().right());
        EXPECT_EQ(box.y(), main.frameGeometry().top() + 100);
        box.move(40, 30);
        box.ShowBox = false;
    }   // closed in normal state: position, Show and Status 1 stored
    EXPECT_EQ(ReadSettingInt(Section, QStringLiteral("Status"), 0), 1);
    EXPECT_EQ(ReadSettingInt(Section, QStringLiteral("Left"), 0), 40);
    EXPECT_EQ(ReadSettingInt(Section, QStringLiteral("Top"), 0), 30);
    EXPECT_FALSE(ReadSettingBool(Section, QStringLiteral("Show"), true));
    {
        TfChanBox box(&main);
        EXPECT_FALSE(box.ShowBox);
        EXPECT_EQ(box.pos(), QPoint(40, 30));
    }
    // A stored place on no screen: the default place; Show is still taken.
    WriteSettingInt(Section, QStringLiteral("Left"), -20000);
    WriteSettingInt(Section, QStringLiteral("Top"), -20000);
    WriteSettingBool(Section, QStringLiteral("Show"), false);
    {
        TfChanBox box(&main);
        EXPECT_FALSE(box.ShowBox);
        EXPECT_EQ(box.y(), main.frameGeometry().top() + 100);
        EXPECT_EQ(box.frameGeometry().right(), main.frameGeometry().right());
    }
}

// A stored place with only a corner on the screen: the box comes back whole, with the height its
// rows need, not squeezed against the screen's bottom.
TEST_F(ChanBoxTest, AStoredPlaceLowOnTheScreenComesBackWholeWithItsRows)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    WriteSettingInt(Section, QStringLiteral("Status"), 1);
    WriteSettingInt(Section, QStringLiteral("Left"), screen.right() + 1 - 120);
    WriteSettingInt(Section, QStringLiteral("Top"), screen.bottom() + 1 - 60);
    TfChanBox box;
    box.show();
    QCoreApplication::processEvents();
    const QRect placed = box.geometry();
    EXPECT_EQ(placed.height(), 195);                 // 2 x 51 + 3 x 21 + 30
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    EXPECT_LE(placed.bottom() + 1, screen.bottom() + 1 - 50);
    EXPECT_FALSE(box.DrawGrid1->verticalScrollBar()->isVisible());
    // Later the box follows its rows where the user keeps it.
    box.move(10, screen.bottom() + 1 - 150);
    box.LoadChannels();
    EXPECT_EQ(box.height(), 100);
}

// A shown window has a frame around its client area (the offscreen platform draws one of 2
// pixels): the box comes back with its client area where it was left, start after start, also when
// it is hidden and shown again for another file.
TEST_F(ChanBoxTest, ShownBoxComesBackWhereItWasLeft)
{
    QWidget main;
    main.setGeometry(100, 50, 700, 500);
    main.show();
    WriteSettingInt(Section, QStringLiteral("Status"), 1);
    WriteSettingInt(Section, QStringLiteral("Left"), 500);
    WriteSettingInt(Section, QStringLiteral("Top"), 60);
    for (int start = 0; start < 3; ++start) {
        TfChanBox box(&main);
        box.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.geometry().topLeft(), QPoint(500, 60)) << "start " << start;
        box.hide();
        box.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.geometry().topLeft(), QPoint(500, 60)) << "shown again, start " << start;
        ASSERT_NE(box.pos(), box.geometry().topLeft());   // the frame is there
    }
    EXPECT_EQ(ReadSettingInt(Section, QStringLiteral("Left"), 0), 500);
    EXPECT_EQ(ReadSettingInt(Section, QStringLiteral("Top"), 0), 60);
}

TEST_F(ChanBoxTest, ClosingByTheUserClearsShowBox)
{
    TfChanBox box;
    int closed = 0;
    QObject::connect(&box, &TfChanBox::closedByUser, [&] { ++closed; });
    box.show();
    EXPECT_EQ(box.AnalogRows().size(), 3u);   // showing loads the rows of the data module
    box.close();
    EXPECT_FALSE(box.ShowBox);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowStaysOnTopHint);   // above its window only
    EXPECT_EQ(box.windowFlags() & Qt::Tool, Qt::Tool);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Channels"));
}

// Closing the main window ends the program and closes every window: that keeps ShowBox, and so does
// closing a hidden box.
TEST_F(ChanBoxTest, ClosingAsTheProgramEndsKeepsShowBox)
{
    QWidget mainWindow;
    mainWindow.show();
    auto *box = new TfChanBox(&mainWindow);
    int closed = 0;
    QObject::connect(box, &TfChanBox::closedByUser, [&] { ++closed; });
    box->show();
    mainWindow.close();
    box->close();
    EXPECT_TRUE(box->ShowBox);
    mainWindow.show();
    box->hide();
    box->close();
    EXPECT_TRUE(box->ShowBox);
    EXPECT_EQ(closed, 0);
    box->show();
    box->close();   // the user's own
    EXPECT_FALSE(box->ShowBox);
    EXPECT_EQ(closed, 1);
}

TEST(ChanBoxEmpty, WithoutAnOpenedFileTheBoxIsEmptyAndOneRowHigh)
{
    clearBoxSettings();
    ASSERT_EQ(DataUnit, nullptr);
    {
        TfChanBox box;
        box.move(0, 0);
        box.show();
        EXPECT_TRUE(box.AnalogRows().empty());
        EXPECT_TRUE(box.BinaryRows().empty());
        EXPECT_EQ(box.height(), 51);
        EXPECT_EQ(box.width(), 188);
    }
    clearBoxSettings();
}
