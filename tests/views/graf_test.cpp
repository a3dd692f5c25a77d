// The graph window: "graph.gtp" bytes and round trip, damaged settings files, panels, the
// single-channel view with its alarm data, scroll bars, channel stepping and the designer.
#include "tests/views/GraphFixture.h"
#include "tests/support/KeyboardWalk.h"
#include "widgets/KeyboardRules.h"
#include "tests/support/TmpfsMount.h"

#include "graph/GraphSettingsStream.h"
#include "views/Graf.h"
#include "core/AppEnv.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "views/XyEdit.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Navy = 0x800000;
constexpr TColor Olive = 0x008080;

// Plain values of the item stream, written out by hand.
void handInteger(QByteArray &b, qint32 v)
{
    // Picks the shortest of three tagged forms, as the checks against the written file expect: tag
    // 2 and one byte for -128..127, tag 3 and two little-endian bytes for -32768..32767, otherwise
    // tag 4 and four little-endian bytes. For example 200 gives 03 C8 00, -5 gives 02 FB, 0x7FFF
    // gives 03 FF 7F and 0x123456 gives 04 56 34 12 00.
    if (v >= -128 && v <= 127) {
        b.append(char(2)).append(char(qint8(v)));
    } else if (v >= -32768 && v <= 32767) {
        b.append(char(3)).append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    } else {
        // Negative values take this form too: -40000 lies below -32768, so it is written as tag 4
        // and the four bytes of its two's complement, lowest first.
        b.append(char(4));
        for (int i = 0; i < 4; ++i)
            b.append(char((quint32(v) >> (8 * i)) & 0xFF));
    }
}

class GrafTest : public GraphTest {
protected:
    // Colours given to the channels the tests build; TColor values are compared as plain integers
    // throughout.
    void SetUp() override
    {
        GraphTest::SetUp();
        dataFile = dir.path() + QStringLiteral("/data/k1.kxr");
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        setRecordingParams(QStringLiteral("Kotelna"), dataFile, 0);
        // Clears dialogs and texts left from the base set-up, so each test's check that nothing
        // was shown starts empty.
        prompter().clear();
    }
    // Same folder as the data file given to setRecordingParams; the full-disk test moves the data
    // file into the mount so that graph.gtp follows it.
    QString settingsFile() const { return dir.path() + QStringLiteral("/data/graph.gtp"); }
    ScriptedPrompter &prompter() { return DefaultTestPrompter(); }

    // Two analog channels (1 on the second axis) and channel 3 on/off, four hours of data.
    void mixedData()
    {
        setChannels({Analog(1, QStringLiteral("Teplota"), QStringLiteral("C"), true, false, Red),
                     Analog(2, QStringLiteral("Tlak"), QStringLiteral("kPa"), true, true, Navy),
                     OnOff(3, QStringLiteral("Hořák"), Olive, QStringLiteral("Zap"), QStringLiteral("Vyp"))});
        // Analog records carry channels 1 and 2, the separate on/off records channel 3.
        createData({1, 2});
        createDataBin({3});
        // A sample every 5 minutes from 8:00 to 12:00, 49 in all; m / 1440.0 turns minutes into
        // days. Channel 1 climbs 0..95 and drops back to 0 at minutes 100 and 200; channel 2 rises
        // steadily from 50 to 74.
        for (int m = 0; m <= 240; m += 5)
            addData(EncodeDateTime(2024, 3, 12, 8, 0) + m / 1440.0, {double(m % 100), 50.0 + m / 10.0});
        // An event each half hour, 9 in all; channel 3 turns on at the odd half hours (8:30, 9:30,
        // 10:30, 11:30) and off at the others.
        for (int m = 0; m <= 240; m += 30)
            addEvent(EncodeDateTime(2024, 3, 12, 8, 0) + m / 1440.0, {(m / 30) % 2 == 1});
    }

    // Builds a window in a fixed order: sized first, data loaded, then shown and its panels
    // arranged for that size. The closing repaint leaves xyGraph1 drawn, so plot rectangles, pixel
    // maps and grabs read afterwards follow the loaded data.
    std::unique_ptr<TfGraf> loadedWindow(int w = 900, int h = 600)
    {
        auto g = std::make_unique<TfGraf>(*du);
        g->resize(w, h);
        g->LoadGraphData();
        g->show();
        g->ArrangePanels();
        g->xyGraph1->SetPlottingQuiet(true);
        g->xyGraph1->Repaint();
        return g;
    }

    QString dataFile;
};

} // namespace

TEST_F(GrafTest, SettingsFileEndsWithTheColourArraysAsLaidOut)
{
    // Copies are taken inside the block, since the window is gone by the time the file is read.
    TChannelArray<TColor> analog{};
    TChannelArray<bool> second{};
    TChannelArray<TColor> binary{};
    {
        // No settings file exists yet; leaving the block releases the window, and the release
        // writes graph.gtp.
        TfGraf w(*du);
        EXPECT_TRUE(w.ColoursFromDatabase);   // no file yet
        w.AnalogColours[1] = 0x123456;
        w.AnalogColours[2] = 200;
        // Entry 256 is the last one written, and -5 forces the one-byte negative form.
        w.AnalogColours[256] = -5;
        w.SecondAxis[3] = true;
        w.SecondAxis[256] = true;
        w.BinaryColours[1] = 0x7FFF;
        // -40000 needs the four-byte form, 0x7FFF the two-byte one.
        w.BinaryColours[16] = -40000;
        analog = w.AnalogColours;
        second = w.SecondAxis;
        binary = w.BinaryColours;
    }
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    QByteArray tail;
    // A string is tag 6, a length byte and the text: here length 7 and the seven letters of
    // "zacatek".
    tail.append(char(6)).append(char(7)).append("zacatek");
    for (int i = 1; i <= 256; ++i)
        handInteger(tail, analog[size_t(i)]);
    // Booleans carry no value bytes: 9 stands for true and 8 for false.
    for (int i = 1; i <= 256; ++i)
        tail.append(char(second[size_t(i)] ? 9 : 8));
    for (int i = 1; i <= 256; ++i)
        handInteger(tail, binary[size_t(i)]);
    // The tail alone is at least 9 + 256 * 2 + 256 + 256 * 2 = 1289 bytes, so the file must hold
    // settings in front of it.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.right(tail.size()).toHex(), tail.toHex());
    // The file either begins with "xygg03.01" in the same tag-and-length string form, or carries
    // the "xygg0" mark somewhere.
    EXPECT_TRUE(bytes.startsWith("\x06\x09xygg03.01") || bytes.contains("xygg0"));
    // Spot checks against the default colours: entry 1 blue, entry 17 blue again, 14 black.
    EXPECT_EQ(binary[2], TColor(0x00FF00));
    EXPECT_EQ(binary[17], TColor(0xFF0000));
    EXPECT_EQ(binary[14], TColor(0));
    // Analog entry 3 was not touched and keeps its default as well.
    EXPECT_EQ(analog[3], TColor(0x0000FF));
}

// "graph.gtp" rewritten when the window is released on a full disk: the file the folder had stays
// whole and nothing is said; once there is room again the release writes it.
TEST_F(GrafTest, AFullDiskKeepsThePreviousSettingsFileSilently)
{
    // A 256 KiB tmpfs lets the test run out of space on demand; where no mount is allowed the test
    // is skipped rather than failed.
    TmpfsMount disk(dir.path() + QStringLiteral("/full"), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Moving the data file into the mount moves graph.gtp there too.
    setRecordingParams(QStringLiteral("Kotelna"), disk.path() + QStringLiteral("/k1.kxr"), 0);
    const QString file = disk.path() + QStringLiteral("/graph.gtp");
    {
        TfGraf w(*du);
        // The first release writes a complete file while there is still room.
        w.AnalogColours[1] = 0x123456;
    }
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    // More than the 1289 bytes of the colour arrays alone, so the later comparison is against a
    // whole file.
    ASSERT_GT(old.size(), 2000);

    ASSERT_TRUE(disk.fill());
    {
        TfGraf w(*du);
        // Reading still works on a full disk; the change made next cannot be stored.
        EXPECT_EQ(w.AnalogColours[1], TColor(0x123456));
        w.AnalogColours[1] = 0x654321;
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The old bytes are untouched, neither truncated nor half rewritten, and no message reached
    // the prompter.
    EXPECT_EQ(after.readAll(), old);
    EXPECT_TRUE(prompter().shown.isEmpty());
    after.close();
    // No temporary or partial file is left beside the old one; QDir::Hidden also lists dot-files.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "graph.gtp"}));

    // Deleting the filler gives room back, so this release stores the new colour and a fresh
    // window reads it.
    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
    {
        TfGraf w(*du);
        w.AnalogColours[1] = 0x654321;
    }
    TfGraf reread(*du);
    EXPECT_EQ(reread.AnalogColours[1], TColor(0x654321));
}

TEST_F(GrafTest, RoundTripKeepsColoursSecondAxisFlagsAndTheGraphLook)
{
    {
        TfGraf w(*du);
        // Set before release: analog colour 5, second-axis flags 1 and 5, binary colour 2, the
        // title and the left margin.
        w.AnalogColours[5] = 0x00ABCDEF;
        w.SecondAxis[5] = true;
        w.SecondAxis[1] = true;
        w.BinaryColours[2] = 0x0000FF;
        w.xyGraph1->Appearance()->SetGraphTitle(QStringLiteral("Kotelna"));
        w.xyGraph1->Dimensions()->SetLeftMargin(77);
    }
    TfGraf w(*du);
    // A file that was read means the colours no longer come from the database.
    EXPECT_FALSE(w.ColoursFromDatabase);
    EXPECT_EQ(w.AnalogColours[5], TColor(0x00ABCDEF));
    EXPECT_TRUE(w.SecondAxis[5]);
    EXPECT_TRUE(w.SecondAxis[1]);
    // Flags not set stay false, and binary colour 1 keeps its default.
    EXPECT_FALSE(w.SecondAxis[2]);
    EXPECT_EQ(w.BinaryColours[2], TColor(0x0000FF));
    EXPECT_EQ(w.BinaryColours[1], TColor(0xFF0000));
    EXPECT_EQ(w.xyGraph1->Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
    EXPECT_EQ(w.xyGraph1->Dimensions()->LeftMargin(), 77);
    EXPECT_TRUE(prompter().shown.isEmpty());
}

TEST_F(GrafTest, DamagedSettingsFilesGiveTheDefaultsSilently)
{
    {
        TfGraf w(*du);
        w.AnalogColours[1] = 0x111111;
    }
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    // Copies of a good file with the version mark or the whole "xygg" mark replaced, which the
    // reader must reject.
    QByteArray otherVersion = good;
    otherVersion.replace("xygg0", "xygg7");
    QByteArray notGraph = good;
    notGraph.replace("xygg", "abcd");
    struct Case {
        const char *what;
        bool write;
        QByteArray bytes;
        TColor colour1;   // what the analog colour 1 is after the failure
    };
    // Each case expects database colours, the default binary colour 3, no plotting and no message.
    // Colour 1 is the default 0xFF0000 except where the cut falls late: the last 100 bytes lie
    // inside the binary colour array (256 entries of at least two bytes), so the analog colours
    // already read, 0x111111 among them, stay. The oversized case appends MaxFileSize bytes to a
    // good file, taking it past the limit.
    const Case cases[] = {
        {"missing", false, {}, 0xFF0000},
        {"empty", true, QByteArray(), 0xFF0000},
        {"truncated in the settings", true, good.left(100), 0xFF0000},
        {"truncated in the arrays", true, good.left(good.size() - 100), 0x111111},
        {"other version", true, otherVersion, 0xFF0000},
        {"not a graph file", true, notGraph, 0xFF0000},
        {"oversized", true, good + QByteArray(int(GraphSettingsStream::MaxFileSize), 'x'), 0xFF0000},
        {"noise", true, QByteArray(5000, '\xFF'), 0xFF0000},
    };
    for (const Case &c : cases) {
        // Removing first gives the "missing" case no file at all and starts every other case from
        // nothing.
        QFile::remove(settingsFile());
        if (c.write) {
            QFile out(settingsFile());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        // A unique_ptr lets the window be released inside the loop, before the prompter is
        // checked.
        auto w = std::make_unique<TfGraf>(*du);
        EXPECT_TRUE(w->ColoursFromDatabase) << c.what;
        EXPECT_EQ(w->AnalogColours[1], c.colour1) << c.what;
        EXPECT_EQ(w->BinaryColours[3], TColor(0x0000FF)) << c.what;
        EXPECT_FALSE(w->xyGraph1->Plotting()) << c.what;
        // Showing and then releasing the window runs its layout and its settings write after a
        // failed read; neither may show a message.
        w->resize(400, 300);
        w->show();
        w.reset();
        EXPECT_TRUE(prompter().shown.isEmpty()) << c.what;
    }
    // A missing file leaves the design-time look.
    QFile::remove(settingsFile());
    TfGraf w(*du);
    // The look the window has before any file is read.
    EXPECT_EQ(w.xyGraph1->Appearance()->GraphTitle(), QStringLiteral("xyGraph 3.01"));
    EXPECT_EQ(w.xyGraph1->Dimensions()->RightMargin(), 40);
    EXPECT_EQ(w.xyGraph2->Dimensions()->TopMargin(), 10);
    EXPECT_TRUE(w.xyGraph1->YAxis_Second()->ShowAxis());
    EXPECT_FALSE(w.xyGraph2->YAxis_Second()->ShowAxis());
}

TEST_F(GrafTest, PanelsOfMixedAndAnalogOnlyData)
{
    mixedData();
    auto w = loadedWindow(900, 600);
    EXPECT_TRUE(w->HasAnalog);
    EXPECT_TRUE(w->HasBinary);
    EXPECT_EQ(w->BinaryCount, 1);
    EXPECT_EQ(w->Panel2->height(), 100);   // 15 + 85
    // Unzoomed, no scroll bar is shown and the graphs fill the window.
    EXPECT_EQ(w->xyGraph1->geometry(), w->Panel1->rect());
    EXPECT_EQ(w->xyGraph2->geometry(), w->Panel2->rect());   // analog data: no bar under it
    EXPECT_FALSE(w->Scrollbar321->isVisible());
    EXPECT_TRUE(w->AnySecondAxis);
    saveGrab(w->grab().toImage(), QStringLiteral("graf_mixed.png"));
    // Zoomed, the bars take their room; the on/off graph keeps the analog graph's width, so that
    // the time axes stay one above the other. Back to the whole graph, the room is given back.
    w->xyGraph1->SetZoomed(true);
    // Zooms to the first quarter of the analog time span.
    w->xyGraph1->ZoomX(w->DataXMin, w->DataXMin + (w->DataXMax - w->DataXMin) / 4);
    ASSERT_TRUE(w->Scrollbar322->isVisible());
    // The bars at the right and the time bar below both take room, so the analog graph loses width
    // and height.
    EXPECT_EQ(w->xyGraph1->width(), w->Panel1->width() - 34);
    EXPECT_EQ(w->xyGraph1->height(), w->Panel1->height() - 16);
    EXPECT_EQ(w->xyGraph2->width(), w->xyGraph1->width());
    // The right-hand bar reaches the panel's last pixel column.
    EXPECT_EQ(w->Scrollbar323->geometry().right(), w->Panel1->width() - 1);
    w->xyGraph1->SetZoomed(false);
    EXPECT_FALSE(w->Scrollbar322->isVisible());
    EXPECT_EQ(w->xyGraph1->geometry(), w->Panel1->rect());
    EXPECT_EQ(w->xyGraph2->geometry(), w->Panel2->rect());
    // A larger or smaller window changes the analog panel only.
    w->resize(1200, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Panel2->height(), 100);
    EXPECT_GT(w->Panel1->height(), 700);
    w->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Panel2->height(), 100);
}

// The analog and the on/off graph keep their plots one above the other, so that their time axes
// line up, when either needs more room at its sides: for wide labels or a wider margin.
TEST_F(GrafTest, BothPlotsLineUpWhenOneNeedsMoreRoom)
{
    const struct {
        const char *what;
        bool wideLabels;        // the analog graph's Y axis 100000..101000 step 100
        int onOffLeftMargin;    // of the on/off graph
        bool analogWider;       // the analog graph's needs set both
    } cases[] = {
        {"wide labels on the analog graph", true, 40, true},
        {"wider left margin of the on/off graph", false, 90, false},
        {"both", true, 120, false},
    };
    // The data is built once; each case makes a fresh window over it.
    mixedData();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = loadedWindow(900, 600);
        TxyGraph &g1 = *w->xyGraph1;
        TxyGraph &g2 = *w->xyGraph2;
        g2.Dimensions()->SetLeftMargin(c.onOffLeftMargin);
        if (c.wideLabels) {
            // A fixed range 100000..101000 with step 100 gives six-digit labels, which need more
            // room than the on/off graph's margin of 40.
            TAxis &y = *g1.YAxis();
            y.SetAutoSizing(false);
            y.SetAutoStepping(false);
            y.SetMax(101000);
            y.SetMin(100000);
            y.SetStepSize(100);
        }
        // Turning plotting on and processing events lets both graphs lay out again before their
        // plot rectangles are read.
        g1.SetPlotting(true);
        QCoreApplication::processEvents();
        const QRect p1 = g1.PlotRect(g1.Surface());
        const QRect p2 = g2.PlotRect(g2.Surface());
        EXPECT_EQ(p1.left(), p2.left());
        EXPECT_EQ(p1.right(), p2.right());
        // A time just past the axis start must fall on the same pixel in both graphs, which holds
        // only if both scales share left edge and width.
        EXPECT_EQ(g1.PixelMap(g1.XAxis(), g1.Surface()).Pixel(g1.XAxis()->Min() + 0.01),
                  g2.PixelMap(g2.XAxis(), g2.Surface()).Pixel(g2.XAxis()->Min() + 0.01));
        // The graph that needs more sets the place; the other follows it.
        const int wider = std::max(g1.Dimensions()->OwnLeftMargin(), g2.Dimensions()->OwnLeftMargin());
        EXPECT_EQ(p1.left(), wider);
        EXPECT_EQ(g1.Dimensions()->OwnLeftMargin() > g2.Dimensions()->OwnLeftMargin(), c.analogWider);
        // In every case something needs more than the 40 pixels of the first case's on/off margin.
        EXPECT_GT(p1.left(), 40);
    }
}

// Shift+F10 opens the context menu the Menu key opens: each graph's own, from the keyboard; other
// keys with F10 open none.
TEST_F(GrafTest, ShiftF10OpensTheGraphsMenuAsTheMenuKeyDoes)
{
    // The Shift+F10 handling is installed before the window exists.
    InstallShiftF10ContextMenus();
    mixedData();
    auto w = loadedWindow(900, 600);
    // Activating and processing events lets focus land in the window.
    w->activateWindow();
    QApplication::processEvents();
    const struct {
        TxyGraph *graph;
        QMenu *menu;
    } graphs[] = {{w->xyGraph1, w->PopupMenu1}, {w->xyGraph2, w->PopupMenu2}};
    for (const auto &g : graphs) {
        SCOPED_TRACE(g.graph->objectName().toStdString());
        g.graph->setFocus();
        QApplication::processEvents();
        // Key presses go to the focused widget, so each graph must hold focus before its keys are
        // sent.
        ASSERT_EQ(QApplication::focusWidget(), g.graph);
        ASSERT_TRUE(MenuKeyOpens(g.menu));
        // F10 alone, with Ctrl or with Ctrl+Shift must open no popup.
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                                 Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
            PressKey(nullptr, Qt::Key_F10, mods);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << int(mods);
        }
        PressKey(nullptr, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(opened, g.menu);
        // The menu is closed so that the next graph's checks start with no popup open.
        if (opened)
            opened->close();
    }
}

TEST_F(GrafTest, OnOffRecordsWithoutAnalogValuesFillTheWindowWithTheLowerGraph)
{
    setChannels({OnOff(1, QStringLiteral("Hořák"), Olive, QStringLiteral("Zap"), QStringLiteral("Vyp")),
                 OnOff(2, QStringLiteral("Čerpadlo"), Red, QStringLiteral("Běží"), QStringLiteral("Stojí"))});
    // No analog channels: the analog records are created empty.
    createData({});
    createDataBin({1, 2});
    // Events every 20 minutes over two hours, 7 in all: channel 1 changes at each, channel 2 at
    // every second one.
    for (int m = 0; m <= 120; m += 20)
        addEvent(EncodeDateTime(2024, 3, 12, 8, 0) + m / 1440.0, {(m / 20) % 2 == 1, (m / 40) % 2 == 1});
    auto w = loadedWindow(900, 600);
    EXPECT_FALSE(w->HasAnalog);
    EXPECT_TRUE(w->HasBinary);
    // With no analog data the upper panel is hidden.
    EXPECT_TRUE(w->Panel1->isHidden());
    EXPECT_FALSE(w->Panel2->isHidden());
    EXPECT_GE(w->Panel2->height(), 600 - 5);   // the splitter gives it the whole window
    EXPECT_EQ(w->xyGraph2->geometry(), w->Panel2->rect());
    // Its zoom shows its own bar, which takes its room.
    w->xyGraph2->SetZoomed(true);
    // Zooms to the first quarter of the on/off time span.
    w->xyGraph2->ZoomX(w->BinXMin, w->BinXMin + (w->BinXMax - w->BinXMin) / 4);
    EXPECT_TRUE(w->Scrollbar327->isVisible());
    EXPECT_EQ(w->xyGraph2->height(), w->Panel2->height() - 16);
    EXPECT_EQ(w->xyGraph2->width(), w->Panel2->width());
    // A view of a quarter of the span gives a page of 2500, a quarter of the 0..10000 range the
    // bars use.
    EXPECT_EQ(w->Scrollbar327->pageStep(), 2500);
    // Position 7500 plus the page of 2500 reaches the end, so the axis maximum lands on the last
    // event's time.
    w->Scrollbar327->setSliderPosition(7500);
    EXPECT_NEAR(w->xyGraph2->XAxis()->Max(), w->BinXMax, 1e-9);
    saveGrab(w->grab().toImage(), QStringLiteral("graf_onoff_only.png"));
}

TEST_F(GrafTest, SingleChannelViewSetsTheAlarmDataOfEachChannel)
{
    mixedData();
    Table &k = *du->tKanalyS;
    // Unfilters the channel table and walks to the row-th record (1 is the first) before editing,
    // so the edit reaches that channel whatever filter was on; both alarms are made active.
    auto setRow = [&k](int row, int type, double a1, double a2, bool s1, bool s2) {
        k.setFiltered(false);
        k.first();
        k.moveBy(row - 1);
        k.edit();
        k.fieldByName(QStringLiteral("CISLO")).setInteger(row);
        k.fieldByName(QStringLiteral("TYP_ADC")).setInteger(type);
        k.fieldByName(QStringLiteral("ALARM 1")).setFloat(a1);
        k.fieldByName(QStringLiteral("ALARM 2")).setFloat(a2);
        k.fieldByName(QStringLiteral("SMER 1")).setBoolean(s1);
        k.fieldByName(QStringLiteral("SMER 2")).setBoolean(s2);
        k.fieldByName(QStringLiteral("AKTIVNI 1")).setBoolean(true);
        k.fieldByName(QStringLiteral("AKTIVNI 2")).setBoolean(true);
        k.post();
    };
    // Channel 1: alarm 1 at 80 with its direction flag set, alarm 2 at 10 with it clear, matching
    // Alarm1Above and Alarm2Above below.
    setRow(1, 1, 80, 10, true, false);
    setRow(2, 6, 5, 6, false, true);   // a counter: no zones
    auto w = loadedWindow();
    // Alarms are switched on before the single-channel view starts, so channel 1 shows its zones
    // at once.
    w->ZobrAlarm1->setChecked(true);

    QString caption;
    // The caption is filled as "number - name".
    w->StartChannelView(caption);
    EXPECT_TRUE(w->ChannelViewActive);
    EXPECT_EQ(caption, QStringLiteral("1 - Teplota"));
    EXPECT_TRUE(w->xyGraph1->ShowAlarms);
    EXPECT_EQ(w->xyGraph1->AlarmLimit1, 80);
    EXPECT_EQ(w->xyGraph1->AlarmLimit2, 10);
    EXPECT_TRUE(w->xyGraph1->Alarm1Above);
    EXPECT_FALSE(w->xyGraph1->Alarm2Above);
    EXPECT_FALSE(w->xyGraph1->AlarmsOnY2);
    // Only channel 1 is shown, and it lies on the first axis, so the second axis is hidden.
    EXPECT_FALSE(w->AnySecondAxis);
    EXPECT_FALSE(w->xyGraph1->YAxis_Second()->ShowAxis());
    // Every series of channel 2 is inactive while channel 1 is shown alone.
    for (int number : w->SeriesLists[2]) {
        for (int i = 0; i < w->xyGraph1->SeriesCount(); ++i) {
            if (w->xyGraph1->SeriesAt(i)->Number() == number) {
                EXPECT_FALSE(w->xyGraph1->SeriesAt(i)->Active());
            }
        }
    }
    saveGrab(w->grab().toImage(), QStringLiteral("graf_single_channel.png"));

    // NextChannel returns false on a plain step forward and true when it wraps back to the first
    // channel.
    EXPECT_FALSE(w->NextChannel(caption));
    EXPECT_EQ(caption, QStringLiteral("2 - Tlak"));
    // For the counter channel the limits are pushed to ±1e300, beyond any plotted value, so no
    // zone appears.
    EXPECT_EQ(w->xyGraph1->AlarmLimit1, 1e300);
    EXPECT_EQ(w->xyGraph1->AlarmLimit2, -1e300);
    EXPECT_TRUE(w->xyGraph1->Alarm1Above);
    EXPECT_FALSE(w->xyGraph1->Alarm2Above);
    EXPECT_FALSE(w->xyGraph1->AlarmsOnY2);
    // Channel 2 lies on the second axis, which shows again.
    EXPECT_TRUE(w->AnySecondAxis);
    EXPECT_TRUE(w->xyGraph1->YAxis_Second()->ShowAxis());
    EXPECT_TRUE(w->NextChannel(caption));   // wraps
    EXPECT_EQ(caption, QStringLiteral("1 - Teplota"));
    // PreviousChannel from channel 1 wraps back to channel 2.
    w->PreviousChannel(caption);
    EXPECT_EQ(caption, QStringLiteral("2 - Tlak"));

    // Leaving the view turns the alarms off, removes the table filter and makes every series
    // active again.
    w->ShowAllChannels();
    EXPECT_FALSE(w->ChannelViewActive);
    EXPECT_FALSE(w->xyGraph1->ShowAlarms);
    EXPECT_FALSE(du->tKanalyS->filtered());
    for (int i = 0; i < w->xyGraph1->SeriesCount(); ++i)
        EXPECT_TRUE(w->xyGraph1->SeriesAt(i)->Active());
}

TEST_F(GrafTest, NextChannelWithNoChannelShownComesBackToTheStartAndShowsIt)
{
    mixedData();
    auto w = loadedWindow();
    // Clearing every flag leaves the search no channel to find.
    w->ChannelShown.fill(false);
    QString caption;
    w->StartChannelView(caption);
    // The search comes back to channel 1 and marks it shown, rather than looping or showing
    // nothing.
    EXPECT_EQ(w->CurrentChannel, 1);
    EXPECT_TRUE(w->ChannelShown[1]);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("Teplota")));
}

TEST_F(GrafTest, ScrollBarsMoveTheZoomedAxes)
{
    mixedData();
    auto w = loadedWindow();
    const double a = w->DataXMin;
    const double b = w->DataXMax;
    // Four hours of data, 8:00 to 12:00, as a fraction of a day.
    ASSERT_NEAR(b - a, 4.0 / 24, 1e-9);
    // A one-hour view at the start is a quarter of the span, a page of 2500.
    w->xyGraph1->ZoomX(a, a + 1.0 / 24);
    w->xyGraph1->SetZoomed(true);
    // NotifyRescale makes the window set its bars for the new zoom.
    w->xyGraph1->NotifyRescale();
    EXPECT_TRUE(w->Scrollbar321->isVisible());
    EXPECT_EQ(w->Scrollbar321->pageStep(), 2500);
    EXPECT_EQ(w->Scrollbar321->value(), 0);

    // Position: the view starts there and keeps its span; the on/off graph follows.
    w->Scrollbar321->setSliderPosition(5000);
    // Setting the position does not move the axes by itself; the handler with SliderMove applies
    // it.
    w->Scrollbar321Scroll(QAbstractSlider::SliderMove);
    EXPECT_NEAR(w->xyGraph1->XAxis()->Min(), a + 2.0 / 24, 1e-9);
    EXPECT_NEAR(w->xyGraph1->XAxis()->Max(), a + 3.0 / 24, 1e-9);
    EXPECT_NEAR(w->xyGraph2->XAxis()->Min(), a + 2.0 / 24, 1e-9);
    EXPECT_EQ(w->Scrollbar321->value(), 5000);

    // Line and page steps move by axis steps and re-read the bar from the axis.
    const double before = w->xyGraph1->XAxis()->Min();
    // A line step moves by one axis step, and the bar is set again from the axis, so its value
    // grows past 5000.
    w->Scrollbar321Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(w->xyGraph1->XAxis()->Min(), before);
    EXPECT_GT(w->Scrollbar321->value(), 5000);
    // A page back moves further than the line step forward did, ending before the earlier start.
    w->Scrollbar321Scroll(QAbstractSlider::SliderPageStepSub);
    EXPECT_LT(w->xyGraph1->XAxis()->Min(), before);

    // At the start nothing moves back.
    w->Scrollbar321->setSliderPosition(0);
    w->Scrollbar321Scroll(QAbstractSlider::SliderMove);
    // From the start a line back would leave the data; the view stays at a.
    w->Scrollbar321Scroll(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(w->xyGraph1->XAxis()->Min(), a, 1e-12);
}

// The wheel on a time bar moves the view by one axis step per notch, later and earlier alike.
TEST_F(GrafTest, TheWheelOnATimeBarStepsBothWays)
{
    mixedData();
    auto w = loadedWindow();
    const double a = w->DataXMin;
    w->xyGraph1->ZoomX(a, a + 1.0 / 24);
    w->xyGraph1->SetZoomed(true);
    w->xyGraph1->NotifyRescale();
    w->Scrollbar321->setSliderPosition(5000);
    w->Scrollbar321Scroll(QAbstractSlider::SliderMove);
    const TAxis &x = *w->xyGraph1->XAxis();
    const double start = x.Min();
    const double step = x.StepSize();
    ASSERT_GT(step, 0);
    // Sends one wheel event to the bar with the given angle delta, in eighths of a degree; 120 is
    // one notch.
    auto turn = [&](QPoint angle) {
        QWheelEvent wheel(QPointF(5, 5), w->Scrollbar321->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->Scrollbar321, &wheel);
    };
    struct Case { QPoint angle; double moved; };
    // Cases run in order and each expected move counts axis steps from the start: -120 goes one
    // later, +120 back to 0 and another to -1; -240 goes two, to 1; a half notch of -60 moves
    // nothing yet, the next -60 completes it, to 2; a horizontal -120 goes to 3 and +120 back to
    // 2; +360 goes three back, to -1.
    const Case cases[] = {
        {{0, -120}, 1},  {{0, 120}, 0},  {{0, 120}, -1}, {{0, -240}, 1}, {{0, -60}, 1},
        {{0, -60}, 2},   {{-120, 0}, 3}, {{120, 0}, 2},  {{0, 360}, -1},
    };
    for (const Case &c : cases) {
        turn(c.angle);
        EXPECT_NEAR(x.Min(), start + c.moved * step, step * 1e-6) << c.angle.x() << "," << c.angle.y();
        // Every move keeps the one-hour span.
        EXPECT_NEAR(x.Max() - x.Min(), 1.0 / 24, 1e-9);
    }
}

TEST_F(GrafTest, VerticalBarScrollsBackToARangeStartingAtZero)
{
    mixedData();
    auto w = loadedWindow();
    // A data range of 0..100 with a view of 40..60 is a fifth of it: a page of 2000.
    w->DataYMin = 0;
    w->DataYMax = 100;
    TAxis &y = *w->xyGraph1->YAxis();
    y.SetMin(40);
    y.SetMax(60);
    w->UpdateScrollBars();
    EXPECT_EQ(w->Scrollbar322->pageStep(), 2000);
    // The vertical bar counts from the top: (100 - 60) / 100 * 10000 = 4000.
    EXPECT_EQ(w->Scrollbar322->value(), 4000);

    // Dragged to the bottom: the view starts at 0, not left where it was.
    w->Scrollbar322->setSliderPosition(8000);
    // From 8000 the view's top is 100 - 80 = 20, and the view spans 0 to 20.
    w->Scrollbar322Scroll(QAbstractSlider::SliderMove);
    EXPECT_DOUBLE_EQ(y.Min(), 0);
    EXPECT_DOUBLE_EQ(y.Max(), 20);
    EXPECT_EQ(w->Scrollbar322->value(), 8000);
    // To the top.
    w->Scrollbar322->setSliderPosition(0);
    // At 0 the view is the top fifth, 80..100.
    w->Scrollbar322Scroll(QAbstractSlider::SliderMove);
    EXPECT_DOUBLE_EQ(y.Min(), 80);
    EXPECT_DOUBLE_EQ(y.Max(), 100);
    // A line down at the top moves down; a line up at the top does nothing.
    w->Scrollbar322Scroll(QAbstractSlider::SliderSingleStepSub);
    EXPECT_DOUBLE_EQ(y.Max(), 100);
    w->Scrollbar322Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_LT(y.Max(), 100);
    EXPECT_GE(w->Scrollbar322->value(), 0);
    // The value stays between 0 and 10000 minus the page.
    EXPECT_LE(w->Scrollbar322->value(), 10000 - w->Scrollbar322->pageStep());
}

TEST_F(GrafTest, HintsOfBothGraphs)
{
    mixedData();
    auto w = loadedWindow();
    TxyGraph &g1 = *w->xyGraph1;
    const QRect plot = g1.PlotRect(g1.Surface());
    // The centre of the plot falls on 12 March; without the tooltip switch the hint starts with
    // "|".
    const QString analog = w->HintAt(&g1, plot.center().x(), plot.center().y());
    EXPECT_TRUE(analog.startsWith(QStringLiteral("|X= 12.03."))) << analog.toStdString();
    EXPECT_TRUE(analog.contains(QStringLiteral("   Y= ")));
    EXPECT_TRUE(analog.contains(QStringLiteral("   Y2= ")));   // channel 2 is on the second axis

    // The on/off graph: a quarter above line 1 is its ON text; the tooltip switch drops the "|".
    TxyGraph &g2 = *w->xyGraph2;
    // One on/off channel gives one hint entry.
    ASSERT_EQ(w->HintList.size(), 1);
    int row = -1;
    // Finds a row whose value is within 0.05 of 1.25, a quarter above the channel's line.
    for (int r = 0; r < g2.height() && row < 0; ++r)
        if (std::fabs(g2.YPixelToValue(r) - 1.25) < 0.05)
            row = r;
    ASSERT_GE(row, 0);
    w->TooltipSwitch = true;
    const QString onOff = w->HintAt(&g2, g2.width() / 2, row);
    EXPECT_TRUE(onOff.startsWith(QStringLiteral("X= "))) << onOff.toStdString();
    // The hint ends with the channel name and its ON text.
    EXPECT_TRUE(onOff.endsWith(QStringLiteral(" Hořák  - Zap"))) << onOff.toStdString();
}

TEST_F(GrafTest, DesignerAppliesAtOnceAndStornoUndoesNothing)
{
    mixedData();
    auto w = loadedWindow();
    TxyGraph &g = *w->xyGraph1;
    // The prompter runs this script when the designer opens and returns its result as the
    // dialog's; each change reaches the graph as soon as it is made.
    prompter().addDialog([&g](QDialog &d) {
        auto &e = static_cast<TxyEdit &>(d);
        EXPECT_EQ(e.Edit1->text(), g.Appearance()->GraphTitle());
        emit e.Edit1->textEdited(QStringLiteral("Kotelna"));
        EXPECT_EQ(g.Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
        e.SpinEdit10->setValue(60);
        EXPECT_EQ(g.Dimensions()->LeftMargin(), 60);
        // This width turns out to reach xyGraph2 only when OK is pressed.
        e.SpinEdit2->setValue(3);
        // Y tab: manual range; a text is read as a whole when the field is left, an unreadable
        // one is refused and leaves the axis as it was.
        const auto type = [](TypedLineEdit *field, const QString &text) {
            field->setText(text);
            return field->commit();
        };
        // Page 2 is the Y axis tab.
        e.PageControl1->setCurrentIndex(2);
        EXPECT_EQ(e.CurrentAxis(), g.YAxis());
        // Clearing automatic sizing enables the range fields.
        e.CheckBox10->setChecked(false);
        EXPECT_FALSE(g.YAxis()->AutoSizing());
        EXPECT_TRUE(e.Edit4->isEnabled());
        // The decimal comma is read: "-12,5" gives -12.5.
        EXPECT_TRUE(type(e.Edit4, QStringLiteral("-12,5")));
        EXPECT_DOUBLE_EQ(g.YAxis()->Min(), -12.5);
        // An unreadable text makes commit return false and keeps -12.5, and the message names the
        // field.
        EXPECT_FALSE(type(e.Edit4, QStringLiteral("abc")));
        EXPECT_DOUBLE_EQ(g.YAxis()->Min(), -12.5);
        EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Hodnotu 'abc' nelze použít: pole „Minimum“ přijímá číslo."));
        EXPECT_TRUE(type(e.Edit4, QStringLiteral("-12,5")));   // the text shown: no change
        // A maximum below the minimum is refused, naming both fields; the axis keeps its maximum.
        const double max = g.YAxis()->Max();
        // -20 lies below the minimum -12.5, so it is refused.
        type(e.Edit5, QStringLiteral("-20"));
        EXPECT_DOUBLE_EQ(g.YAxis()->Max(), max);
        EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Hodnota „Minimum“ musí být menší než hodnota „Maximum“!"));
        // 150 lies above -12.5 and is taken.
        EXPECT_TRUE(type(e.Edit5, QStringLiteral("150")));
        // Clearing automatic stepping lets the step field take 25.
        e.CheckBox1->setChecked(false);
        EXPECT_TRUE(type(e.Edit2, QStringLiteral("25")));
        EXPECT_DOUBLE_EQ(g.YAxis()->StepSize(), 25);
        GraphTest::saveGrab(e.grab().toImage(), QStringLiteral("designer_y.png"));
        // X tab: date and time texts; the step is hidden.
        e.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(e.CurrentAxis(), g.XAxis());
        EXPECT_TRUE(e.CheckBox1->isHidden());
        e.CheckBox10->setChecked(false);
        // RangeText gives the text the field would show for 9:00, which must read back to the same
        // time.
        const QString nine = e.RangeText(EncodeDateTime(2024, 3, 12, 9, 0));
        EXPECT_TRUE(type(e.Edit4, nine));   // as the field shows it
        EXPECT_DOUBLE_EQ(g.XAxis()->Min(), EncodeDateTime(2024, 3, 12, 9, 0)) << nine.toStdString();
        EXPECT_TRUE(type(e.Edit4, QStringLiteral("12.03.2024 08:30:00")));   // a four-digit year
        EXPECT_DOUBLE_EQ(g.XAxis()->Min(), EncodeDateTime(2024, 3, 12, 8, 30));
        const double xmax = g.XAxis()->Max();
        // An unreadable date keeps the maximum.
        EXPECT_FALSE(type(e.Edit5, QStringLiteral("nonsense")));
        EXPECT_EQ(g.XAxis()->Max(), xmax);
        e.PageControl1->setCurrentIndex(0);
        GraphTest::saveGrab(e.grab().toImage(), QStringLiteral("designer.png"));
        // Cancel keeps what was already applied.
        e.CancelButton->click();
        return QDialog::Rejected;
    });
    // Runs the script queued above; no dialog is left queued afterwards.
    w->EditGraphParameters();
    EXPECT_EQ(prompter().pendingDialogs(), 0);
    EXPECT_EQ(g.Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
    EXPECT_EQ(g.Dimensions()->LeftMargin(), 60);
    EXPECT_DOUBLE_EQ(g.YAxis()->Min(), -12.5);
    EXPECT_EQ(w->xyGraph2->Appearance()->LinesScreenPenWidth(), 1);   // taken over only on OK
    EXPECT_TRUE(g.Plotting());

    prompter().addDialog([](QDialog &d) {
        static_cast<TxyEdit &>(d).OKButton->click();
        return QDialog::Accepted;
    });
    w->EditGraphParameters();
    // The width of 3 set in the first dialog reaches the on/off graph now that OK is pressed.
    EXPECT_EQ(w->xyGraph2->Appearance()->LinesScreenPenWidth(), 3);
}

// The fields show numbers as they are typed back: no thousands separators; a long title its start.
TEST_F(GrafTest, DesignerShowsPlainNumbersAndTheTitleStart)
{
    mixedData();
    auto w = loadedWindow();
    TxyGraph &g = *w->xyGraph1;
    g.Appearance()->SetGraphTitle(QStringLiteral("Sklad 1    /data/a/very/long/folder/name/that/does/not/fit/2026-12-13.kxr"));
    g.YAxis()->SetAutoSizing(false);
    // A manual range of -1234.5..25000 with step 2500: values that would show thousands separators
    // in formats that use them.
    g.YAxis()->SetMin(-1234.5);
    g.YAxis()->SetMax(25000);
    g.YAxis()->SetAutoStepping(false);
    g.YAxis()->SetStepSize(2500);
    prompter().addDialog([&g](QDialog &d) {
        auto &e = static_cast<TxyEdit &>(d);
        // The cursor at 0 keeps the start of the long title in view.
        EXPECT_EQ(e.Edit1->cursorPosition(), 0);
        e.PageControl1->setCurrentIndex(2);
        EXPECT_EQ(e.Edit4->text(), QStringLiteral("-1234,5"));
        EXPECT_EQ(e.Edit5->text(), QStringLiteral("25000"));
        EXPECT_EQ(e.Edit2->text(), QStringLiteral("2500"));
        // What is shown reads back to the same value.
        e.Edit5->setText(e.Edit5->text() + QLatin1Char(' '));
        EXPECT_TRUE(e.Edit5->commit());
        EXPECT_DOUBLE_EQ(g.YAxis()->Max(), 25000);
        e.Edit4->setText(QStringLiteral("-2000"));
        // Committing a new minimum applies it at once.
        EXPECT_TRUE(e.Edit4->commit());
        EXPECT_DOUBLE_EQ(g.YAxis()->Min(), -2000);
        e.CancelButton->click();
        return QDialog::Rejected;
    });
    w->EditGraphParameters();
    EXPECT_EQ(prompter().pendingDialogs(), 0);
}

TEST_F(GrafTest, TooltipSwitchOnlyForTwoSecondsAfterAPlainClick)
{
    mixedData();
    auto w = loadedWindow();
    TxyGraph &g = *w->xyGraph1;
    // With zoom armed the click starts a zoom instead.
    g.ZoomArmed = true;
    g.OnMouseDown(&g, Qt::LeftButton, Qt::NoModifier, 100, 100);
    EXPECT_FALSE(w->TooltipSwitch);   // a zoom click is no hint click
    g.ZoomArmed = false;
    // A plain left click turns the switch on and starts the two-second timer.
    g.OnMouseDown(&g, Qt::LeftButton, Qt::NoModifier, 100, 100);
    EXPECT_TRUE(w->TooltipSwitch);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 2000);
    QString status;
    // OnHint receives what the status line would show.
    w->OnHint = [&status](const QString &s) { status = s; };
    g.OnMouseMove(&g, Qt::NoButton, Qt::NoModifier, 200, 100);
    EXPECT_TRUE(w->CurrentHint.startsWith(QStringLiteral("X= ")));
    EXPECT_EQ(g.toolTip(), w->CurrentHint);   // the whole text is the tooltip
    EXPECT_EQ(status, w->CurrentHint);
    // Restarting the timer at 1 ms brings its timeout at once; the loop processes events until the
    // switch turns off, giving up after 2 seconds.
    w->Timer1->start(1);   // the two seconds pass
    QElapsedTimer waited;
    waited.start();
    while (w->TooltipSwitch && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(w->TooltipSwitch);
    EXPECT_FALSE(w->Timer1->isActive());
    g.OnMouseMove(&g, Qt::NoButton, Qt::NoModifier, 200, 100);
    // With the switch off the hint carries a leading "|", which keeps it off the tooltip; the
    // status line gets the text after it.
    EXPECT_TRUE(w->CurrentHint.startsWith(QStringLiteral("|X= ")));
    EXPECT_TRUE(g.toolTip().isEmpty());   // the status line only
    EXPECT_EQ(status, w->CurrentHint.mid(1));
}

// A mouse moving over either graph with no button held shows the hint on the status line.
TEST_F(GrafTest, HintFollowsTheMouseWithoutAButton)
{
    mixedData();
    auto w = loadedWindow();
    QString status;
    w->OnHint = [&status](const QString &s) { status = s; };
    for (TxyGraph *g : {w->xyGraph1, w->xyGraph2}) {
        status.clear();
        // On the on/off graph a point on line 1 (between the lines there is no hint).
        int y = g->height() / 2;
        if (g == w->xyGraph2)
            for (int r = 0; r < g->height(); ++r)
                if (std::fabs(g->YPixelToValue(r) - 1.0) < 0.05)
                    y = r;
        const QPointF at(g->width() / 2, y);
        QMouseEvent move(QEvent::MouseMove, at, g->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // A plain move event with no button goes through the graph's own mouse handling.
        QApplication::sendEvent(g, &move);
        EXPECT_TRUE(status.startsWith(QStringLiteral("X= "))) << g->objectName().toStdString() << " " << status.toStdString();
        // The mouse leaving the graph takes the hint away.
        QEvent leave(QEvent::Leave);
        // A Leave event clears both the status line and CurrentHint.
        QApplication::sendEvent(g, &leave);
        EXPECT_TRUE(status.isEmpty()) << g->objectName().toStdString();
        EXPECT_TRUE(w->CurrentHint.isEmpty());
    }
}

TEST_F(GrafTest, ContextMenuCommands)
{
    mixedData();
    auto w = loadedWindow();
    // "Uložit bitmapu": the folder from the settings, ".bmp" forced, the chosen folder stored back.
    const QString folder = dir.path() + QStringLiteral("/pictures/");
    QDir().mkpath(folder);
    // The stored folder must be where the file dialog opens.
    ProgramSettings().setValue(QStringLiteral("Files/BitmapFolder"), folder);
    prompter().addDialog([&](QDialog &d) {
        // The command opens a QFileDialog whose default file name is graphbin.bmp.
        auto &f = dynamic_cast<QFileDialog &>(d);
        EXPECT_EQ(QDir(f.directory()).absolutePath(), QDir(folder).absolutePath());
        EXPECT_TRUE(f.selectedFiles().value(0).endsWith(QStringLiteral("graphbin.bmp")));
        // A name without extension; the command adds ".bmp".
        f.selectFile(dir.path() + QStringLiteral("/zaloha"));
        d.accept();
        return QDialog::Accepted;
    });
    w->Ulo6itbitmapu1->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/zaloha.bmp")));
    // The image has the on/off graph's size, so this command saves xyGraph2.
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/zaloha.bmp")).size(), w->xyGraph2->size());
    // The folder of the chosen file is stored back with a trailing slash.
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Files/BitmapFolder")).toString(), dir.path() + QStringLiteral("/"));
    // Removed so the setting does not carry into other tests.
    ProgramSettings().remove(QStringLiteral("Files/BitmapFolder"));

    // "Parametry záznamu": the record parameters over the measured channels, the filter removed after.
    prompter().addDialog([this](QDialog &) {
        // Checked inside the dialog: while the record parameters are shown the channel table is
        // filtered.
        EXPECT_TRUE(du->tKanalyS->filtered());
        return int(QDialog::Accepted);
    });
    w->Parametryzznamu1->trigger();
    EXPECT_EQ(prompter().pendingDialogs(), 0);
    EXPECT_FALSE(du->tKanalyS->filtered());

    // "Zobrazovat alarmy" shows zones only in the single-channel view.
    w->ZobrAlarm1->setEnabled(true);
    w->ZobrAlarm1->trigger();
    EXPECT_TRUE(w->ZobrAlarm1->isChecked());
    // Outside the single-channel view the checked item shows no zones.
    EXPECT_FALSE(w->xyGraph1->ShowAlarms);
    QString caption;
    w->StartChannelView(caption);
    // Starting the view with the item checked shows them; unchecking hides them again.
    EXPECT_TRUE(w->xyGraph1->ShowAlarms);
    w->ZobrAlarm1->trigger();
    EXPECT_FALSE(w->xyGraph1->ShowAlarms);

    // "Přiřazení barev": both items follow, the box is asked to hide; closing the window hides it.
    bool shown = true;
    int hides = 0;
    w->OnShowChannelBox = [&shown](bool on) { shown = on; };
    w->HideChannelBox = [&hides] { ++hides; };
    // Checked first, so the trigger toggles it off; the box is told to hide, and the twin item and
    // the flag follow.
    w->PrirazBarev->setChecked(true);
    w->PrirazBarev->trigger();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w->Prirazbarev1->isChecked());
    EXPECT_FALSE(w->ShowChannelBox);
    // Closing the window calls HideChannelBox once.
    w->close();
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(prompter().shown.isEmpty());
}
