// The live display against the fake unit over TCP: the rows and the first reading, the 2 s schedule
// with its catch-up, labels and lamps on both firmware paths, the scrolling window, the span
// buttons and their limits, trimming, per-channel settings, a silent unit; and the pure parts
// (schedule, colours file, lamps, contrast).
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Routines.h"
#include "comm/PortMap.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tests/graph/GraphRecorder.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/TestClock.h"
#include "widgets/KeyboardRules.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/ALed.h"
#include "views/DisplayColours.h"
#include "views/DisplejGraph.h"
#include "views/Excel.h"
#include "views/LiveSchedule.h"
#include "views/LiveSheetController.h"
#include "views/Oscilo.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace LiveSchedule;

// ---------------------------------------------------------------- pure parts

TEST(LiveScheduleTest, SampleDueByElapsedTimeAndMillisecond)
{
    // Each case gives the current tick, the tick of the last reading and the millisecond within
    // the current second. The cases show that a reading needs a millisecond from 1 to 299. The
    // unsigned difference handles the wrap: 0x500 - 0xFFFFFF00 is 0x600, that is 1536 ms and too
    // early, while 0x800 - 0xFFFFFF00 is 0x900, that is 2304 ms and due.
    const struct {
        uint32_t tick, last;
        int ms;
        bool due;
    } cases[] = {
        {1000, 1000, 100, true},              // nothing elapsed: the very start
        {3000, 1000, 1, true},                // the period passed, early in the second
        {3000, 1000, 299, true},
        {3000, 1000, 0, false},               // exactly on the second
        {3000, 1000, 300, false},
        {2999, 1000, 100, false},             // 1999 ms
        {9000, 1000, 150, true},              // late: catches up
        {0x00000500u, 0xFFFFFF00u, 100, false},   // across the wrap: 1536 ms
        {0x00000800u, 0xFFFFFF00u, 100, true},    // 2304 ms
    };
    for (const auto &c : cases)
        EXPECT_EQ(SampleDue(c.tick, c.last, c.ms), c.due) << c.tick << " " << c.last << " " << c.ms;
}

// PlaceWindow puts the current time at three quarters of the span. ScrollWindow keeps the window
// until a time reaches its max, then places it again with that time at three quarters.
TEST(LiveScheduleTest, WindowScrollsAtItsEnd)
{
    const double span = StartSpan;
    const Window w = PlaceWindow(100.0, span);
    EXPECT_DOUBLE_EQ(w.min, 100.0 - 0.75 * span);
    EXPECT_DOUBLE_EQ(w.max, w.min + span);
    const Window kept = ScrollWindow(w.max - Second, w, span);
    EXPECT_EQ(kept.min, w.min);
    const Window moved = ScrollWindow(w.max, w, span);
    EXPECT_DOUBLE_EQ(moved.min, w.max - 0.75 * span);
    // MaxSpan in days equals 300 s times 4096, which is 1228800 s or 20480 minutes.
    EXPECT_NEAR(MaxSpan * 86400, 300.0 * 4096, 1e-6);
}

// Each test gets its own temporary folder. The file lies in a subfolder u that write() creates;
// the round-trip test leaves creating it to WriteDisplayColours.
class ColoursFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + QStringLiteral("/u/graph.gtr"); }
    void write(const QByteArray &text)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/u"));
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(ColoursFileTest, RoundTripAndDefaults)
{
    // A missing file gives the default table unchanged.
    EXPECT_EQ(ReadDisplayColours(file()), DefaultChannelColours);   // no file
    EXPECT_EQ(DefaultChannelColours[0], 0xFF0000);                    // blue
    EXPECT_EQ(DefaultChannelColours[13], 0x000000);                   // black
    TChannelColours c = DefaultChannelColours;
    c[0] = 0x123456;
    c[15] = 0;
    ASSERT_TRUE(WriteDisplayColours(file(), c));   // the folder is made
    EXPECT_EQ(ReadDisplayColours(file()), c);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is INI-style with CRLF line ends, keys numbered from 1 and decimal values: 0x123456
    // is stored as 1193046.
    EXPECT_TRUE(f.readAll().startsWith("[Colors]\r\n1=1193046\r\n2=65280\r\n"));
    // The folder ends up holding graph.gtr alone, with no temporary or backup file left beside it.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/u")).entryList(QDir::Files), QStringList{QStringLiteral("graph.gtr")});
}

TEST_F(ColoursFileTest, DamagedValuesGiveTheDefaults)
{
    // The section name matches in any letter case. Text, negative values, values from 16777216
    // (0x1000000) up, empty values and fractions fall back to the default. A $ hex prefix, a 0x
    // prefix with blanks around it and plain decimals are accepted. Key 9 in another section is
    // ignored.
    write("[colors]\n1=abc\n2=-5\n3=16777216\n4=$FF\n5= 0x0000FF \n6=\n7=12.5\n8=255\n[Other]\n9=1\n");
    const TChannelColours c = ReadDisplayColours(file());
    EXPECT_EQ(c[0], DefaultChannelColours[0]);
    EXPECT_EQ(c[1], DefaultChannelColours[1]);
    EXPECT_EQ(c[2], DefaultChannelColours[2]);
    EXPECT_EQ(c[3], 0xFF);
    EXPECT_EQ(c[4], 0xFF);
    EXPECT_EQ(c[5], DefaultChannelColours[5]);
    EXPECT_EQ(c[6], DefaultChannelColours[6]);
    EXPECT_EQ(c[7], 255);
    EXPECT_EQ(c[8], DefaultChannelColours[8]);
    // Ten raw bytes, with non-text bytes and an unclosed section header, give all defaults.
    write(QByteArray("\x00\xFF[Colors\n1", 10));
    EXPECT_EQ(ReadDisplayColours(file()), DefaultChannelColours);
}

// Whatever the unit name, even empty or with dots and slashes, the file must stay exactly one
// folder below data and be named graph.gtr. For "/data/kx/" the cleaned path has three slashes
// plus one.
TEST(ColoursFolderTest, UnitNamesWithPathCharactersStayInTheDataFolder)
{
    const QString data = QStringLiteral("/data/kx/");
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("../../etc"), QStringLiteral("a/b\\c"),
                                QStringLiteral("Sklad 1"), QString()}) {
        const QString path = DisplayColoursFile(data, name, 42);
        EXPECT_TRUE(QDir::cleanPath(path).startsWith(data)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("graph.gtr"));
        EXPECT_EQ(QDir::cleanPath(path).count(QLatin1Char('/')), data.count(QLatin1Char('/')) + 1) << path.toStdString();
    }
    // A plain name, blank included, is used as the folder name unchanged.
    EXPECT_EQ(DisplayColoursFile(data, QStringLiteral("Sklad 1"), 42), QStringLiteral("/data/kx/Sklad 1/graph.gtr"));
}

// Each pair one step apart marks the boundary from both sides: 0x0000FD against 0x0000FE, and
// 0x7F7E00 against 0x7F7F00.
TEST(ContrastTest, DarkColoursGetAWhiteCaption)
{
    const struct {
        TColor colour;
        bool dark;
    } cases[] = {{0x000000, true}, {0x0000FD, true}, {0x0000FE, false}, {0x808000, false},
                 {0x7F7E00, true}, {0x7F7F00, false}, {0xFFFFFF, false}, {0x00FF00, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsDarkColor(c.colour), c.dark) << std::hex << c.colour;
    // SetContrastCaption gives a dark button colour the clWhite caption and any other colour
    // clBlack.
    TColorButton b;
    b.SetColor(0x800000);   // navy
    SetContrastCaption(&b);
    EXPECT_EQ(b.CaptionColor(), clWhite);
    b.SetColor(0x00FFFF);   // yellow
    SetContrastCaption(&b);
    EXPECT_EQ(b.CaptionColor(), clBlack);
}

// Each style fixes the lamp's size. The pixel one row below the middle shows the false colour
// while the lamp is unlit and the true colour once it is lit with blinking off. The top-middle
// pixel must have equal red and blue.
TEST(ALedTest, StylesSizesAndColouredCentre)
{
    const struct {
        TLEDStyle style;
        int w, h;
    } styles[] = {{TLEDStyle::LEDSmall, 16, 16},   {TLEDStyle::LEDLarge, 22, 22},    {TLEDStyle::LEDSqSmall, 16, 16},
                  {TLEDStyle::LEDSqLarge, 22, 22}, {TLEDStyle::LEDVertical, 14, 22}, {TLEDStyle::LEDHorizontal, 22, 14}};
    for (const auto &s : styles) {
        TALed led;
        led.SetLEDStyle(s.style);
        EXPECT_EQ(led.size(), QSize(s.w, s.h));
        led.SetTrueColor(clRed);
        led.SetFalseColor(0x404040);
        EXPECT_FALSE(led.ShowingLit());
        const QPoint centre(s.w / 2, s.h / 2 + 1);
        EXPECT_EQ(led.CurrentPicture().pixelColor(centre), QColor(0x40, 0x40, 0x40));
        led.SetBlink(false);
        led.SetValue(true);
        EXPECT_EQ(led.CurrentPicture().pixelColor(centre), QColor(255, 0, 0));
        // No lime is left anywhere; the bezel keeps its grey.
        const QImage img = led.CurrentPicture();
        int lime = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                lime += img.pixel(x, y) == qRgb(0, 255, 0);
        EXPECT_EQ(lime, 0);
        EXPECT_EQ(img.pixelColor(s.w / 2, 0).red(), img.pixelColor(s.w / 2, 0).blue());
    }
}

// With a 20 ms interval a lit lamp blinks through its timer; the loop waits up to 2 s for two
// OnTimer calls. Switching the lamp off stops the timer and shows it unlit. With interval 0, or
// with blinking off, a lit lamp runs no timer.
TEST(ALedTest, BlinkingWhileLitOnly)
{
    TALed led;
    int toggles = 0;
    led.OnTimer = [&](TALed *) { ++toggles; };
    led.SetInterval(20);
    led.SetValue(true);
    EXPECT_TRUE(led.BlinkTimerActive());
    QElapsedTimer t;
    t.start();
    while (toggles < 2 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(toggles, 2);
    led.SetValue(false);
    EXPECT_FALSE(led.BlinkTimerActive());
    EXPECT_FALSE(led.ShowingLit());
    led.SetInterval(0);   // the display's lamps: lit without blinking
    led.SetValue(true);
    EXPECT_FALSE(led.BlinkTimerActive());
    EXPECT_TRUE(led.ShowingLit());
    led.SetBlink(false);
    led.SetInterval(50);
    EXPECT_FALSE(led.BlinkTimerActive());
}

// ---------------------------------------------------------------- against the fake unit

// The sample unit: 1 Teplota, 2 Vlhkost, 3 Tlak, 4 counter Průtok, 5 on/off Dveře; 6-16 not fitted.
class DisplayTest : public CommFixture {
protected:
    // Each test writes into its own Data folder inside the fixture's temporary directory; TearDown
    // restores the previous DataFolder after the base teardown.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        savedDataFolder = DataFolder;
        DataFolder = dir.path() + QStringLiteral("/Data/");
        openDataUnit();
    }
    void TearDown() override
    {
        // The display is released before the base fixture tears down the communication it was
        // built on.
        display.reset();
        CommFixture::TearDown();
        DataFolder = savedDataFolder;
    }

    // Builds a fake unit of the given model and firmware from the sample data and sets the values,
    // on/off state and alarm states the tests expect. It then connects over TCP, reads the record
    // parameters and channel configuration, and finally clears the unit's journal so that later
    // frame counts start from the display.
    void start(int model = 4, int firmware = 50)
    {
        unit = std::make_unique<FakeUnit>(model);
        server = std::make_unique<FakeUnitTcpServer>(unit.get());
        counted = unit.get();
        unit->loadSample(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
        unit->config().SetUnitType(uint8_t(model));
        unit->setFirmwareVersion(uint8_t(firmware));
        unit->setChannelValue(1, 21.25);
        unit->setChannelValue(2, 55.5);
        unit->setChannelValue(3, 1013);
        unit->setChannelValue(4, 1000);   // counts; x 0.5
        unit->setBinaryState(5, true);
        unit->setAlarmState(1, true, false);
        unit->setAlarmState(2, false, true);
        connectTcp(*server);
        k->session().ReadRecordParams();
        k->session().ReadChannelConfig(false);
        unit->clearJournal();
    }

    // Creates and shows the display at 10:00:00.500 (tick 1000).
    void show()
    {
        // The test clock gives tick 1000 at 10:00:00.500; tickAt moves both of them together from
        // here.
        clock.setTime(1000, at(0, 500));
        display = std::make_unique<TfDisplejGraph>(k->session());
        // The interval is set both before and after show(), so the long interval holds whatever
        // show() does to the timer.
        display->Timer1->setInterval(1000000);   // the test drives the ticks
        display->show();
        display->Timer1->setInterval(1000000);
    }
    // Seconds and milliseconds after 10:00:00 on the sample day, as a day fraction: at(0, 500) is
    // 10:00:00.500.
    static TDateTime at(int second, int ms) { return EncodeDateTime(2024, 1, 15, 10, 0, 0) + (second * 1000.0 + ms) / 86400000.0; }
    // One timer tick at 10:00:00.500 + offset; true when it read the values.
    bool tickAt(int msFromStart)
    {
        // Tick 1000 + offset and the matching wall time, then one direct call of the timer slot. A
        // reading is detected when the counted unit saw more frames of type 0x19 than before.
        clock.setTime(1000 + uint32_t(msFromStart), at(0, 500) + msFromStart / 86400000.0);
        const int before = counted->frameCount(0x19);
        display->Timer1Timer();
        return counted->frameCount(0x19) > before;
    }
    QString text(const QLabel *l) const { return l->text(); }

    TestClock &clock = TestClock::instance();
    std::unique_ptr<FakeUnit> unit;
    std::unique_ptr<FakeUnitTcpServer> server;
    std::unique_ptr<TfDisplejGraph> display;
    QString savedDataFolder;
    FakeUnit *counted = nullptr;   // the unit whose readings tickAt counts
};

TEST_F(DisplayTest, RowsCaptionAndFirstReadingOnShow)
{
    start();
    show();
    TfDisplejGraph &d = *display;
    // Names and units as the unit keeps them (blank-padded).
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Displej:    Sklad 1 "));
    // The title and the labels keep the unit's blank padding, so the checks use leftJustified or
    // trimmed instead of plain text.
    EXPECT_EQ(text(d.P[0]), QStringLiteral("Teplota").leftJustified(16));
    EXPECT_EQ(text(d.J[0]).trimmed(), QStringLiteral("°C"));
    EXPECT_EQ(d.H[0]->font().pointSize(), 14);
    EXPECT_EQ(d.H[3]->font().pointSize(), 12);     // counter
    EXPECT_TRUE(d.H[0]->text().isEmpty());          // values come with the timed readings
    EXPECT_FALSE(d.S[0]->isVisibleTo(&d));
    EXPECT_TRUE(d.S[4]->isVisibleTo(&d));           // the on/off module: its text in place of the value
    EXPECT_FALSE(d.H[4]->isVisibleTo(&d));
    EXPECT_FALSE(d.ChannelButtons[4]->isVisibleTo(&d));
    EXPECT_FALSE(d.ChannelButtons[5]->isVisibleTo(&d));   // not fitted
    EXPECT_FALSE(d.P[5]->isEnabled());
    // The buttons are not named in channel order: channel 1 is Button2, channel 2 is Button4 and
    // channel 16 is Button3.
    EXPECT_EQ(d.ChannelButtons[0]->objectName(), QStringLiteral("Button2"));
    EXPECT_EQ(d.ChannelButtons[1]->objectName(), QStringLiteral("Button4"));
    EXPECT_EQ(d.ChannelButtons[15]->objectName(), QStringLiteral("Button3"));
    EXPECT_EQ(d.ChannelButtons[0]->Color(), DefaultChannelColours[0]);
    EXPECT_EQ(d.ChannelButtons[0]->CaptionColor(), clBlack);   // blue: 0 + 0 + 255 is not dark
    EXPECT_EQ(d.ChannelButtons[2]->CaptionColor(), clBlack);
    EXPECT_TRUE(d.A[0]->isVisibleTo(&d));
    EXPECT_FALSE(d.A[0]->Value());

    // The first reading (status and values) is in the graph at the time of showing.
    EXPECT_EQ(unit->frameCount(0x38), 1);
    // Showing sends one frame of each of the types 0x38 and 0x19, so the first point is in its
    // series before any tick.
    EXPECT_EQ(unit->frameCount(0x19), 1);
    const TSeries *s1 = d.xyGraph1->GetSeries(1);
    ASSERT_EQ(s1->Count(), 1);
    EXPECT_DOUBLE_EQ(s1->Point(0).y, 21.25);
    EXPECT_TRUE(s1->Active());
    EXPECT_FALSE(s1->ShowPoints());
    EXPECT_FALSE(d.xyGraph1->GetSeries(5)->Active());
    EXPECT_FALSE(d.xyGraph1->GetSeries(6)->Active());
    EXPECT_EQ(d.xyGraph1->GetSeries(6)->Count(), 0);
    // The window from now on, widened by the time axis to its ticks (half minutes).
    EXPECT_LE(d.xyGraph1->XAxis()->Min(), at(0, 500));
    // The X axis may widen to its tick marks, so only bounds are checked: the min lies within 30 s
    // before the time of showing, and the max is at least 300 s after it.
    EXPECT_GT(d.xyGraph1->XAxis()->Min(), at(0, 500) - 30 * Second);
    EXPECT_GE(d.xyGraph1->XAxis()->Max(), at(300, 500));
    EXPECT_EQ(d.Span, StartSpan);
    EXPECT_TRUE(d.Timer1->isActive());
    EXPECT_TRUE(d.FirstReading);
    EXPECT_FALSE(d.xyGraph1->YAxis_Second()->ShowAxis());
}

// From the keyboard alone: the colour buttons of the shown channels, the graph and its context
// menu with "Vlastnosti grafu", the X axis buttons, "Excel" and "Konec".
TEST_F(DisplayTest, KeyboardReachesTheColourButtonsAndTheGraphMenu)
{
    start();
    show();
    TfDisplejGraph &d = *display;
    d.activateWindow();
    QApplication::processEvents();
    // After activation the focus starts on the first channel's colour button.
    ASSERT_EQ(QApplication::focusWidget(), d.ChannelButtons[0]);
    const QStringList shownButtons{d.ChannelButtons[0]->objectName(), d.ChannelButtons[1]->objectName(),
                                   d.ChannelButtons[2]->objectName(), d.ChannelButtons[3]->objectName()};
    // The walk must visit only the buttons of the four shown channels, then the graph, the two
    // span buttons, Button18 and Button1.
    EXPECT_EQ(TabWalk(30), shownButtons + QStringList({"xyGraph1", "SpeedButton1", "SpeedButton2", "Button18", "Button1"}));

    d.xyGraph1->setFocus();
    QMenu *menu = PressMenuKey();
    ASSERT_EQ(menu, d.PopupMenu1);
    EXPECT_TRUE(menu->actions().contains(d.Vlastnostigrafu1));
    menu->close();
    // Where the focus is on a control without a menu of its own, the Menu key opens the graph's.
    d.ChannelButtons[1]->setFocus();
    EXPECT_TRUE(MenuKeyOpens(d.PopupMenu1));
    // Shift+F10 opens it wherever the Menu key does.
    InstallShiftF10ContextMenus();
    for (QWidget *focus : {static_cast<QWidget *>(d.xyGraph1), static_cast<QWidget *>(d.ChannelButtons[1]),
                           static_cast<QWidget *>(d.Button1)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        PressKey(nullptr, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(opened, d.PopupMenu1);
        if (opened)
            opened->close();
    }
}

// Wide labels on both Y axes of the live display (the second one right of the plot with its labels
// on the right): every label lies whole on the graph, whatever the window's size.
TEST_F(DisplayTest, BothYAxesDrawTheirLabelsWhole)
{
    start();
    show();
    TxyGraph &g = *display->xyGraph1;
    // Two ranges with wide labels, large numbers and tiny steps, are tried at a small and a larger
    // size on both Y axes with a fixed min, max and step.
    const struct {
        const char *what;
        double min, max, step;
    } ranges[] = {{"100000..101000 step 100", 100000, 101000, 100}, {"0..0.000002 step 0.0000002", 0, 0.000002, 0.0000002}};
    for (const QSize size : {QSize(300, 250), QSize(600, 400)})
        for (const auto &r : ranges) {
            SCOPED_TRACE(testing::Message() << r.what << " at " << size.width() << "x" << size.height());
            // Quiet plotting is turned off and plotting turned on for each combination before
            // drawing.
            g.SetPlottingQuiet(false);
            g.resize(size);
            for (TAxis *a : {g.YAxis(), g.YAxis_Second()}) {
                a->SetAutoSizing(false);
                a->SetAutoStepping(false);
                a->SetMax(r.max);
                a->SetMin(r.min);
                a->SetStepSize(r.step);
            }
            g.YAxis_Second()->SetShowAxis(true);
            g.SetPlotting(true);

            // The graph is drawn onto a recording device that keeps every text with its box, so
            // label positions can be checked without a screen.
            GraphRecordingDevice dev(g.width(), g.height());
            QPainter p(&dev);
            GraphSurface s;
            s.painter = &p;
            s.measure = &g;
            s.W = g.width();
            s.H = g.height();
            g.DrawOn(s);
            p.end();
            // The surface gets half a pixel of slack on every side.
            const QRectF surface(-0.5, -0.5, g.width() + 1, g.height() + 1);
            int left = 0, right = 0;
            for (const RecordedText &t : dev.engine.texts) {
                EXPECT_TRUE(surface.contains(t.box)) << t.text.toStdString() << " at " << t.box.left() << ".."
                                                     << t.box.right();
                // Texts wholly left of the plot belong to the first axis and texts wholly right of
                // it to the second; more than three on each side shows that both axes drew labels.
                if (t.box.right() < g.PlotRect(s).left())
                    ++left;
                else if (t.box.left() > g.PlotRect(s).right())
                    ++right;
            }
            EXPECT_GT(left, 3);
            EXPECT_GT(right, 3);
        }
}

TEST_F(DisplayTest, FirstTimedReadingAndTheTwoSecondRhythmWithCatchUp)
{
    start();
    show();
    // Shown at 10:00:00.500: the ticks up to 10:00:01.000 do not read, 10:00:01.100 does.
    for (int t = 100; t <= 500; t += 100)
        EXPECT_FALSE(tickAt(t)) << t;
    // The reading at showing came at tick 1000. Offsets 100 to 500 end at 10:00:01.000,
    // millisecond 0, and do not read. Offset 600 is 10:00:01.100 and reads although only 600 ms
    // have passed, so the first timed reading does not wait for the 2 s period.
    EXPECT_TRUE(tickAt(600));
    EXPECT_FALSE(display->FirstReading);
    QList<int> readings;
    // After the first timed reading, readings come every 2000 ms at millisecond 100.
    for (int t = 700; t <= 9000; t += 100)
        if (tickAt(t))
            readings.append(t);
    EXPECT_EQ(readings, (QList<int>{2600, 4600, 6600, 8600}));   // 10:00:03.100, 05.100, ...
    // No ticks for eight seconds: the schedule catches up within the early part of the seconds.
    readings.clear();
    // After the gap from 8600 to 16600, two readings come in each of the next two seconds
    // (milliseconds 100 and 200), one at 18600, and then the 2 s rhythm again at 20600.
    for (int t = 16600; t <= 21000; t += 100)
        if (tickAt(t))
            readings.append(t);
    EXPECT_EQ(readings, (QList<int>{16600, 16700, 17600, 17700, 18600, 20600}));
    EXPECT_TRUE(display->Timer1->isActive());
}

TEST_F(DisplayTest, LabelsAndLampsOnBothFirmwarePaths)
{
    // The same checks run for firmware 50 and 44. Each pass ends by releasing the display and the
    // communication, so the next start() builds fresh ones.
    for (const int firmware : {50, 44}) {
        SCOPED_TRACE(firmware);
        start(4, firmware);
        // Channel 2 reports error code 3, which its label must show as text in place of a value.
        unit->setErrorCode(2, 3);
        show();
        EXPECT_TRUE(tickAt(600));
        TfDisplejGraph &d = *display;
        const auto &dec = k->session().DisplayDecimals;   // old firmware: exponent less decimals
        // Firmware above 44 gives channel 1 one decimal; firmware 44 gives none.
        EXPECT_EQ(dec[0], firmware > 44 ? 1 : 0);
        EXPECT_EQ(text(d.H[0]), FloatToStrWD(8, dec[0], 21.25));
        EXPECT_EQ(text(d.H[1]), QStringLiteral("Error 3"));
        EXPECT_EQ(text(d.H[2]), FloatToStrWD(8, dec[2], 1013));
        EXPECT_EQ(text(d.H[3]), FloatToStrWD(8, dec[3], 1000 * double(k->session().Slope(3))));   // counts x multiplier
        // Status bit 3 (reported by the status command only) shows the OFF text; the old firmware
        // reports no state, so the ON text stays (and the texts are read from new firmware only).
        const UnitSession &u = k->session();
        EXPECT_EQ(text(d.S[4]), firmware > 44 ? u.OffTexts[4] : u.OnTexts[4]);
        if (firmware > 44) {
            EXPECT_EQ(text(d.S[4]).trimmed(), QStringLiteral("Otevřeno"));
        }
        EXPECT_TRUE(d.A[0]->Value());
        EXPECT_FALSE(d.AA[0]->Value());
        EXPECT_FALSE(d.A[1]->Value());
        EXPECT_TRUE(d.AA[1]->Value());
        EXPECT_EQ(unit->frameCount(0x38), firmware > 44 ? 2 : 0);
        EXPECT_EQ(unit->frameCount(0x32), firmware > 44 ? 0 : 1);   // alarms not read for the first reading
        // A channel in error keeps its point out of the graph.
        EXPECT_EQ(d.xyGraph1->GetSeries(2)->Count(), 0);
        // Channel 1 has two points: one from showing and one from this tick.
        EXPECT_EQ(d.xyGraph1->GetSeries(1)->Count(), 2);
        unit->setErrorCode(2, 0);
        unit->setBinaryState(5, false);
        unit->setAlarmState(1, false, false);
        // The next 2 s reading must show that the error, the on/off state and alarm 1 were
        // cleared.
        EXPECT_TRUE(tickAt(2600));
        EXPECT_EQ(text(d.H[1]), FloatToStrWD(8, dec[1], 55.5));
        EXPECT_EQ(text(d.S[4]), u.OnTexts[4]);
        EXPECT_FALSE(d.A[0]->Value());
        // Both are released so that the second pass starts from start() again.
        display.reset();
        k.reset();
    }
}

// With a model-2 unit none of the 16 lamps in either row is visible, and the first lamp stays off
// although channel 1's alarm is set.
TEST_F(DisplayTest, UnitTypeTwoShowsNoLamps)
{
    start(2);
    show();
    EXPECT_TRUE(tickAt(600));
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(display->A[size_t(i)]->isVisibleTo(display.get()));
        EXPECT_FALSE(display->AA[size_t(i)]->isVisibleTo(display.get()));
    }
    EXPECT_FALSE(display->A[0]->Value());
}

TEST_F(DisplayTest, WindowScrollsAndSpanButtonsStopAtTheirLimits)
{
    start();
    show();
    TfDisplejGraph &d = *display;
    const TAxis *x = d.xyGraph1->XAxis();
    // At the end of the window the reading moves it: now at three quarters.
    const double max = x->Max();
    // The first whole second at or past the window's end, plus 600 so the tick falls on
    // millisecond 100. For example, a max 300 s after the start gives 300000 + 600.
    const int atEnd = int(std::ceil((max - at(0, 500)) * 86400000.0 / 1000)) * 1000 + 600;
    EXPECT_TRUE(tickAt(atEnd));
    EXPECT_GT(x->Max(), max);
    const double now = at(0, 500) + atEnd / 86400000.0;
    EXPECT_LE(x->Min(), now - 0.75 * StartSpan + 1e-9);
    EXPECT_GT(x->Min(), now - 0.75 * StartSpan - 30 * Second);

    QList<double> spans;
    // Each SpeedButton1 press halves the span, from 300 s to 9.375 s in five presses. The span is
    // turned into seconds and rounded to the millisecond for the comparison.
    for (int i = 0; i < 5; ++i) {
        d.SpeedButton1Click();
        spans.append(std::round(d.Span * 86400 * 1000) / 1000);
        EXPECT_TRUE(d.SpeedButton1->isEnabled());
    }
    EXPECT_EQ(spans, (QList<double>{150, 75, 37.5, 18.75, 9.375}));
    EXPECT_GE(x->Max() - x->Min(), d.Span);
    EXPECT_LE(x->Max() - x->Min(), d.Span + 2 * Second);
    // A sixth press stops at the lower limit: the span stays 9.375 s and the button is disabled.
    d.SpeedButton1Click();
    EXPECT_FALSE(d.SpeedButton1->isEnabled());
    EXPECT_NEAR(d.Span * 86400, 9.375, 1e-9);

    // SpeedButton2 doubles the span again: 16 doublings take 18.75 s to 18.75 * 65536 = 1228800 s,
    // which is MaxSpan.
    d.SpeedButton2Click();
    EXPECT_TRUE(d.SpeedButton1->isEnabled());
    int presses = 0;
    while (d.SpeedButton2->isEnabled() && presses < 40) {
        d.SpeedButton2Click();
        ++presses;
    }
    EXPECT_DOUBLE_EQ(d.Span, MaxSpan);
    EXPECT_EQ(presses, 17);   // 18.75 s to 20480 min, then the press that disables
    EXPECT_TRUE(d.xyGraph1->LastDrawError().isEmpty()) << d.xyGraph1->LastDrawError().toStdString();
    EXPECT_GE(x->Max() - x->Min(), MaxSpan);
}

TEST_F(DisplayTest, HistoryIsTrimmedAfterNineHours)
{
    start();
    show();
    TfDisplejGraph &d = *display;
    const double now = at(0, 500) + 600 / 86400000.0;
    // Every series gets one point a minute over the nine hours before the reading time.
    for (int n = 1; n <= 16; ++n) {
        TSeries *s = d.xyGraph1->GetSeries(n);
        s->Clear();
        for (double t = now - 9.0 / 24; t < now; t += 60 * Second)
            s->AddPoint(t, 1);
    }
    // The reading trims each series to the points within TrimKeep of now. Because the points are a
    // minute apart, the first kept point lies less than 61 s past that limit.
    EXPECT_TRUE(tickAt(600));
    for (int n = 1; n <= 16; ++n) {
        const TSeries *s = d.xyGraph1->GetSeries(n);
        ASSERT_GT(s->Count(), 0);
        EXPECT_GE(s->Point(0).x, now - TrimKeep) << n;
        EXPECT_LT(s->Point(0).x, now - TrimKeep + 61 * Second) << n;
    }
    EXPECT_NEAR(d.xyGraph1->GetSeries(1)->Point(d.xyGraph1->GetSeries(1)->Count() - 1).x, now, Second);
    EXPECT_TRUE(d.LastReadingRedrewAll);
    // Less than 0.375 day of history stays untouched.
    const int count = d.xyGraph1->GetSeries(7)->Count();
    EXPECT_TRUE(tickAt(2600));
    EXPECT_EQ(d.xyGraph1->GetSeries(7)->Count(), count);
}

TEST_F(DisplayTest, ChannelGraphSettingsAndColoursKeptPerUnit)
{
    start();
    show();
    // The next dialog, the settings of channel 2, is answered by ticking CheckBox2 and choosing a
    // colour before accepting. The test then expects the series on the second Y axis.
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addDialog([](QDialog &dlg) {
        auto &o = static_cast<TfOscilo &>(dlg);
        EXPECT_EQ(o.Label1->text(), QStringLiteral("Kanál 2"));
        EXPECT_TRUE(o.CheckBox1->isChecked());
        o.CheckBox2->setChecked(true);
        o.SetShapeColor(0x00FFFF);
        return int(QDialog::Accepted);
    });
    display->ChannelButtons[1]->click();
    // No scripted dialog is left, so the click opened exactly one.
    EXPECT_EQ(p.pendingDialogs(), 0);
    const TSeries *s2 = display->xyGraph1->GetSeries(2);
    EXPECT_EQ(s2->YAxis(), display->xyGraph1->YAxis_Second());
    EXPECT_EQ(s2->LineColor(), 0x00FFFF);
    EXPECT_TRUE(display->xyGraph1->YAxis_Second()->ShowAxis());
    EXPECT_EQ(display->ChannelButtons[1]->Color(), 0x00FFFF);
    EXPECT_EQ(display->ChannelButtons[1]->CaptionColor(), clBlack);
    // A rejected dialog must leave channel 1's line colour at its default.
    p.addDialog([](QDialog &) { return int(QDialog::Rejected); });   // Storno changes nothing
    display->ChannelButtons[0]->click();
    EXPECT_EQ(display->xyGraph1->GetSeries(1)->LineColor(), DefaultChannelColours[0]);

    const QString file = display->ColoursFileName;
    EXPECT_EQ(file, DataFolder + QStringLiteral("Sklad 1/graph.gtr"));
    // The colours are written when the display is released. A new display of the same unit reads
    // them back, which gives channel 2 its chosen colour again.
    display.reset();   // written when the display is released
    EXPECT_EQ(ReadDisplayColours(file)[1], 0x00FFFF);
    show();
    EXPECT_EQ(display->xyGraph1->GetSeries(2)->LineColor(), 0x00FFFF);
}

// A colours file refused at the start is said then, with what it means for the colours; they are
// not written at the close, also when a regular file has taken the refused one's place meanwhile.
TEST_F(DisplayTest, ARefusedColoursFileSaysAtTheStartThatChangesAreNotKept)
{
    start();
    const QString file = DataFolder + QStringLiteral("Sklad 1/graph.gtr");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    // A FIFO at the file's path makes the colours file refused when the display is shown; exactly
    // one warning must appear at that moment.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    show();
    ScriptedPrompter &p = DefaultTestPrompter();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown.first().kind, PromptKind::Warning);
    EXPECT_EQ(p.shown.first().text,
              QStringLiteral("Soubor %1 nelze načíst: není to obyčejný soubor (zařízení, roura apod.).\nKanály mají "
                             "výchozí barvy a jejich změny se neuloží.")
                  .arg(file));
    p.addDialog([](QDialog &dlg) {
        static_cast<TfOscilo &>(dlg).SetShapeColor(0x00FFFF);
        return int(QDialog::Accepted);
    });
    display->ChannelButtons[1]->click();
    ASSERT_EQ(display->xyGraph1->GetSeries(2)->LineColor(), 0x00FFFF);
    // The FIFO is replaced by an empty regular file before the display is released. Its size
    // staying 0, with still one message, shows that nothing was written or said at the close.
    ASSERT_TRUE(QFile::remove(file));
    {
        QFile regular(file);
        ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    }
    display.reset();
    EXPECT_EQ(p.shown.size(), 1);
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// The channel's graph settings from the keyboard: the two switches, the colour swatch (Space
// opens the colours) and the buttons.
TEST(OsciloKeyboard, TheColourIsChosenFromTheKeyboard)
{
    TfOscilo dialog;
    dialog.show();
    dialog.activateWindow();
    dialog.CheckBox1->setFocus();
    QApplication::processEvents();
    // Tab order within the dialog: the two switches, the swatch, then the two buttons.
    EXPECT_EQ(TabWalk(10), QStringList({"CheckBox1", "CheckBox2", "Shape1", "BitBtn1", "BitBtn2"}));
    ScriptedPrompter &p = DefaultTestPrompter();
    p.clear();
    p.addDialog([](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ColorDialog1"));
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0, 128, 255));
        return int(QDialog::Accepted);
    });
    dialog.Shape1->setFocus();
    // Space on the focused swatch must open the dialog named ColorDialog1. The chosen colour comes
    // back through ShapeColor and is compared after WinColor turns it into a QColor.
    PressKey(nullptr, Qt::Key_Space);
    EXPECT_EQ(p.pendingDialogs(), 0);
    EXPECT_EQ(WinColor(dialog.ShapeColor()), QColor(0, 128, 255));
}

TEST_F(DisplayTest, AUnitNameWithPathCharactersStaysInTheDataFolder)
{
    start();
    // The unit name gets parent-folder parts, and the record parameters are read again so the
    // display builds its file name from that name.
    unit->config().SetUnitName(QStringLiteral("../x/.."));
    k->session().ReadRecordParams();
    show();
    const QString file = display->ColoursFileName;
    EXPECT_TRUE(QDir::cleanPath(file).startsWith(DataFolder)) << file.toStdString();
    display.reset();
    EXPECT_TRUE(QFile::exists(file));
    // The file's folder must be a direct child of DataFolder, whatever folder name was made from
    // the unit name.
    EXPECT_EQ(QFileInfo(file).dir().absolutePath(), QDir(DataFolder).absoluteFilePath(QFileInfo(file).dir().dirName()));
}

TEST_F(DisplayTest, ASilentUnitClosesTheDisplayWithCancelAndKeepsTheError)
{
    start();
    show();
    EXPECT_TRUE(tickAt(600));
    // After one good reading the unit stops answering. The next reading must stop the timer and
    // turn the Accepted result into Rejected.
    unit->setSilent(true);
    display->setResult(QDialog::Accepted);
    tickAt(2600);
    EXPECT_FALSE(display->Timer1->isActive());
    EXPECT_EQ(display->result(), int(QDialog::Rejected));
    ASSERT_TRUE(display->Failure());
    // RethrowFailure throws the kept ECommError and clears it, so a second call throws nothing.
    EXPECT_THROW(display->RethrowFailure(), ECommError);
    EXPECT_NO_THROW(display->RethrowFailure());   // once
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());   // no box from inside the timer
}

TEST_F(DisplayTest, FaultyUnitsCloseTheDisplayWithTheirError)
{
    // Each fault makes every reply fail: replies delayed by 60000 ms, replies with bad checksums,
    // or replies of the wrong type. Each case gets a fresh unit, display and communication.
    const struct {
        const char *name;
        std::function<void(FakeUnit &)> fault;
    } cases[] = {
        // Each reply later than all the attempts together (a late reply would answer a later attempt).
        {"slow", [](FakeUnit &u) { u.addFault({FakeFault::Delay, -1, 0, -1, 60000}); }},
        {"bad checksums", [](FakeUnit &u) { u.addFault({FakeFault::BadChecksum, -1, 0, -1}); }},
        {"wrong replies", [](FakeUnit &u) { u.addFault({FakeFault::WrongType, -1, 0, -1}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        show();
        c.fault(*unit);
        display->setResult(QDialog::Accepted);
        tickAt(600);
        // The reading's tick was 1600, so the clock must stay below 1600 + 20000 ms: the failed
        // attempts must end in bounded time.
        EXPECT_LT(clock.tickMs(), 1600u + 20000u);   // the tick of the reading, and the attempts' time
        EXPECT_EQ(display->result(), int(QDialog::Rejected));
        EXPECT_FALSE(display->Timer1->isActive());
        EXPECT_THROW(display->RethrowFailure(), EKxError);
        display.reset();
        k.reset();
    }
}

TEST_F(DisplayTest, NoiseOnTheLineDoesNotStopTheDisplay)
{
    start();
    show();
    // Noise sent by the unit during the reading must not count as a failure; the reading still
    // gives channel 1's value.
    unit->startBabble(QByteArray(32, 'U'), 5);
    EXPECT_TRUE(tickAt(600));
    unit->stopBabble();
    EXPECT_TRUE(display->Timer1->isActive());
    EXPECT_FALSE(display->Failure());
    EXPECT_EQ(display->H[0]->text(), FloatToStrWD(8, k->session().DisplayDecimals[0], 21.25));
}

TEST_F(DisplayTest, TheFirstReadingIgnoresErrors)
{
    start();
    // The unit is silent when the display is shown: the failed first reading leaves no failure and
    // no message, and the timer keeps running. Once the unit answers, the next tick reads with one
    // decimal.
    unit->setSilent(true);
    show();
    EXPECT_TRUE(display->Timer1->isActive());
    EXPECT_FALSE(display->Failure());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    unit->setSilent(false);
    EXPECT_TRUE(tickAt(600));
    EXPECT_EQ(text(display->H[0]), FloatToStrWD(8, 1, 21.25));
}

TEST_F(DisplayTest, ContextMenuDesignerAndBitmap)
{
    start();
    show();
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addDialog([](QDialog &d) {
        EXPECT_STREQ(d.metaObject()->className(), "TxyEdit");
        return int(QDialog::Accepted);
    });
    // The graph-properties action opens the TxyEdit designer; after it is accepted, plotting must
    // be on.
    display->Vlastnostigrafu1->trigger();
    EXPECT_TRUE(display->xyGraph1->Plotting());

    // With no stored bitmap folder, the save dialog proposes graph.bmp in DataFolder. The folder
    // of the chosen file is stored with a trailing slash.
    ProgramSettings().remove(QStringLiteral("Files/BitmapFolder"));
    QDir().mkpath(DataFolder);
    const QString target = dir.path() + QStringLiteral("/pics/live.img");
    QDir().mkpath(dir.path() + QStringLiteral("/pics"));
    QString proposed;
    p.addDialog([&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        proposed = fd.selectedFiles().value(0);
        fd.selectFile(target);
        return int(QDialog::Accepted);
    });
    display->Uloitbitmapu1->trigger();
    EXPECT_EQ(proposed, DataFolder + QStringLiteral("graph.bmp"));
    EXPECT_TRUE(QFile::exists(target));   // the name as given, no extension forced
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Files/BitmapFolder")).toString(), dir.path() + QStringLiteral("/pics/"));
    EXPECT_TRUE(p.shown.isEmpty());
}

TEST_F(DisplayTest, ReadingsOverAPseudoTerminal)
{
    // A second fake unit is reached through a pseudo-terminal mapped to port 3 at 9600 Bd. The
    // fixture's communication is replaced by a serial one, and counted points at this unit so that
    // tickAt counts its frames.
    FakeUnit ptyUnit(4);
    ptyUnit.loadSample(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    ptyUnit.setChannelValue(1, -3.5);
    FakeUnitPty pty(&ptyUnit);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    SetComPortDevice(3, pty.slavePath());
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
    k = std::make_unique<TfKomunikace>(QStringList());
    ASSERT_TRUE(k->SerialPortOpen());
    k->session().ReadRecordParams();
    k->session().ReadChannelConfig(false);
    counted = &ptyUnit;
    show();
    EXPECT_TRUE(tickAt(600));
    EXPECT_EQ(display->H[0]->text(), FloatToStrWD(8, k->session().DisplayDecimals[0], -3.5));
    display.reset();
    k.reset();
}

// A mouse release on Label3 and then on Label4 opens the colour dialog each time. The second
// dialog starts from the first choice, and cancelling it keeps that choice.
TEST(OsciloTest, EitherColourCaptionOpensTheColourChoice)
{
    TfOscilo o;
    o.SetShapeColor(clBlack);
    ScriptedPrompter &p = DefaultTestPrompter();
    p.clear();
    p.addDialog([](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(255, 0, 0));
        return int(QDialog::Accepted);
    });
    p.addDialog([](QDialog &d) {
        EXPECT_EQ(static_cast<QColorDialog &>(d).currentColor(), QColor(255, 0, 0));
        return int(QDialog::Rejected);
    });
    for (QWidget *w : {static_cast<QWidget *>(o.Label3), static_cast<QWidget *>(o.Label4)}) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    EXPECT_EQ(p.pendingDialogs(), 0);
    EXPECT_EQ(o.ShapeColor(), clRed);   // the cancelled second choice keeps the first
}

// A spreadsheet that keeps the cells written to its one sheet.
class CellsBackend : public LiveSheetBackend {
public:
    // Keeps a reference to the test's map, which must outlive the backend. Every workbook step
    // reports success, sheetByName never finds a sheet, and disconnect leaves a mark in the map.
    explicit CellsBackend(QMap<QString, QVariant> &cells) : c(cells) {}
    bool attachOrStart() override { return true; }
    bool makeVisible() override { return true; }
    bool newWorkbook() override { return true; }
    bool activeWorkbook() override { return true; }
    bool openWorkbook(const QString &) override { return true; }
    bool sheetByName(const QString &) override { return false; }
    bool addNamedSheet(const QString &) override { return true; }
    void setCellText(const QString &cell, const QString &text) override { c[cell] = text; }
    void setCellNumber(const QString &cell, double value) override { c[cell] = value; }
    void disconnect() override { c[QStringLiteral("disconnected")] = true; }

private:
    QMap<QString, QVariant> &c;
};

TEST_F(DisplayTest, ExcelButtonStartsTheSheetAndEachReadingWritesItsCells)
{
    start();
    unit->setErrorCode(2, 4);
    show();
    QMap<QString, QVariant> cells;
    // Replaces the display's controller with one on the Excel button whose backend writes into
    // cells.
    display->Excel = std::make_unique<LiveSheetController>(
        display->Button18, display.get(), [&cells] { return std::make_unique<CellsBackend>(cells); });
    // The Excel dialog is answered with NewWorkbook.
    DefaultTestPrompter().addDialog([](QDialog &) { return int(TfExcel::NewWorkbook); });
    display->Button18->click();
    ASSERT_TRUE(display->Excel->ExcelLogging());
    // The headers written when logging starts are cleared, so only the cells of the reading
    // remain.
    cells.clear();   // the headers
    EXPECT_TRUE(tickAt(600));
    EXPECT_EQ(cells.value(QStringLiteral("B1")).toDouble(), 21.25);
    // Channel 2, which is in error, gets the text Error in B2 instead of a number.
    EXPECT_EQ(cells.value(QStringLiteral("B2")).toString(), QStringLiteral("Error"));
    EXPECT_FALSE(cells.contains(QStringLiteral("B5")));   // the on/off input has no cell
    display.reset();
    // Releasing the display must disconnect the sheet backend.
    EXPECT_TRUE(cells.value(QStringLiteral("disconnected")).toBool());
}

} // namespace
