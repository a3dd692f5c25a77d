/*
 * Tests that LoadGraphData turns measured data tables into chart series, legends, hint lines, axis
 * ranges and panel layout for analog channels, on/off channels, on/off-only units and event
 * recordings. Each fixture sets channels in the channel table, creates DATA and/or DataBin
 * layouts, appends rows, builds a GraphLoadContext and calls LoadGraphData. The checks then read
 * the shared GraphChannelState and the two graphs. The last group stops or breaks a load midway
 * and checks that table filters, bookmarks and browse state come back unchanged, and that progress
 * is reported per loading.
 */
#include "tests/views/GraphFixture.h"

#include "core/Errors.h"
#include "datafile/DataFileLoader.h"
#include "commwin/Nacitani.h"
#include "graph/Legend.h"
#include "tests/datafile/fixtures/KxrFixture.h"

#include <QFile>

#include <QProgressBar>

#include <cmath>

namespace {

// Channel colours given to the fixtures, so a test can check that a series carries its channel's
// colour.
constexpr TColor Red = 0x0000FF;
constexpr TColor Navy = 0x800000;
constexpr TColor Olive = 0x008080;

} // namespace

// Expected spacing of records that share one timestamp. For n = 3 the step is the integer 1000 / 3
// = 333 minus 10, so 323 ms, and record 2 gets 646. For n = 91 that integer step would be 0, so
// the cases expect an even fraction of a second.
TEST(GraphLoadRules, EqualTimeOffsets)
{
    // Record k of a run of n records with the same time, and its expected offset in milliseconds.
    struct Case {
        int k, n;
        double ms;
    };
    const Case cases[] = {
        {0, 3, 0},   {1, 3, 323},  {2, 3, 646},         // the step 1000 div n - 10
        {1, 2, 323},                                    // two rows count as three
        {1, 10, 90}, {9, 10, 810},
        {89, 90, 89},                                   // the last run still spaced 1 ms
        {1, 91, 1000.0 / 91}, {90, 91, 90 * 1000.0 / 91}, // beyond that spread over the second
        {1, 100, 10}, {299, 300, 299 * 1000.0 / 300},
    };
    // Exact equality is expected, so the offsets are whole values or the same quotients the
    // function computes.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(EqualTimeOffsetMs(c.k, c.n), c.ms) << c.k << " of " << c.n;
    // Every run: strictly increasing offsets below one second.
    for (int n : {2, 3, 50, 90, 91, 100, 101, 500, 5000}) {
        // Starts below zero so the first offset, 0, still passes the strictly-greater check.
        double last = -1;
        for (int k = 0; k < n; ++k) {
            const double ms = EqualTimeOffsetMs(k, n);
            ASSERT_GT(ms, last) << k << " of " << n;
            ASSERT_LT(ms, 1000.0) << k << " of " << n;
            last = ms;
        }
    }
}

// EventLengthMs reads the leading number of a length text. Over 999 it gives 999. Empty,
// non-numeric or negative text gives 0. Surrounding blanks and a trailing unit are ignored.
TEST(GraphLoadRules, EventLengthText)
{
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("1500 ms"), 999}, {QStringLiteral("  250 ms "), 250}, {QStringLiteral("250"), 250},
        {QStringLiteral("40"), 40},       {QStringLiteral(""), 0},            {QStringLiteral("abc def"), 0},
        {QStringLiteral("-5 ms"), 0},     {QStringLiteral("999"), 999},
    };
    for (const auto &[text, ms] : cases)
        EXPECT_EQ(EventLengthMs(text), ms) << text.toStdString();
}

// -- analog ------------------------------------------------------------------------------------------

class AnalogLoadTest : public GraphTest {
protected:
    // Two analog channels with an on/off channel between them, so the checks can show that on/off
    // channels get no analog index.
    void SetUp() override
    {
        GraphTest::SetUp();
        // The two flags after the unit decide whether the series is shown and whether it uses the
        // second Y axis. Channel 3 passes false, true and is checked below as hidden and on the
        // second axis.
        setChannels({Analog(1, QStringLiteral("Teplota kotle 1234567"), QStringLiteral("stupne C"), true, false, Red),
                     OnOff(2, QStringLiteral("Hořák"), Olive, QStringLiteral("Zap"), QStringLiteral("Vyp")),
                     Analog(3, QStringLiteral("Tlak"), QStringLiteral("kPa"), false, true, Navy)});
        // DATA gets value columns only for the analog channels 1 and 3, in that order, matching
        // the value lists given to addData.
        createData({1, 3});
    }
};

// Rows 10 to 20 of channel 1 hold the missing-value marker. The line breaks into 10 points before
// the gap and 9 after it, starting at row 21.
TEST_F(AnalogLoadTest, MissingValuesBreakTheSeriesUnderOneLegendEntry)
{
    for (int r = 0; r < 30; ++r) {
        // Inclusive on both ends, so 11 rows are missing.
        const bool missing = r >= 10 && r <= 20;
        addData(at(r), {missing ? MissingValueMarker : 20.0 + r, 100.0 - r});
    }
    // Colours come from the channel table rather than from state, so each series should carry the
    // colour passed to setChannels.
    state.ColoursFromDatabase = true;
    GraphLoadContext c = context();
    LoadGraphData(c);

    EXPECT_TRUE(state.HasAnalog);
    EXPECT_FALSE(state.HasBinary);
    EXPECT_EQ(state.AnalogCount, 2);
    // AnalogIndex maps a channel number to its analog position. The on/off channel 2 gets 0.
    EXPECT_EQ(state.AnalogIndex[1], 1);
    EXPECT_EQ(state.AnalogIndex[2], 0);
    EXPECT_EQ(state.AnalogIndex[3], 2);
    ASSERT_EQ(state.SeriesLists[1].size(), 2u);
    ASSERT_EQ(state.SeriesLists[2].size(), 1u);
    // SeriesLists is indexed by analog position and holds the graph's series numbers for each
    // piece of that channel's line.
    TSeries *before = graph1->GetSeries(state.SeriesLists[1][0]);
    TSeries *after = graph1->GetSeries(state.SeriesLists[1][1]);
    EXPECT_EQ(before->Count(), 10);
    EXPECT_EQ(after->Count(), 9);
    EXPECT_DOUBLE_EQ(after->Point(0).x, at(21));
    // Both pieces of a broken line share colour and line style, so the gap reads as one channel.
    EXPECT_EQ(before->LineColor(), Red);
    EXPECT_EQ(after->LineColor(), Red);
    EXPECT_EQ(before->LineStyle(), after->LineStyle());
    EXPECT_FALSE(before->UpdateLock());
    EXPECT_FALSE(before->ShowPoints());

    // One legend entry per channel: name cut to 16, unit to 6 characters.
    const auto &items = graph1->Legend()->Items();
    // Two entries, not three: the second piece of channel 1 gets no legend entry of its own.
    ASSERT_EQ(items.size(), 2u);
    // "Teplota kotle 1234567" cut to 16 characters. The unit "stupne C" cut to 6 gives "stupne".
    EXPECT_EQ(items[0].name, QStringLiteral("Teplota kotle 12"));
    EXPECT_EQ(items[0].text, QStringLiteral("stupne"));
    // The legend entry points at the first piece of the line.
    EXPECT_EQ(items[0].series, before);
    EXPECT_EQ(items[1].name, QStringLiteral("Tlak"));

    // Channel 3: hidden, on the second axis, dotted.
    TSeries *pressure = graph1->GetSeries(state.SeriesLists[2][0]);
    // A channel with its show flag off loads its series but leaves it inactive.
    EXPECT_FALSE(pressure->Active());
    EXPECT_EQ(pressure->YAxis(), graph1->YAxis_Second());
    // The second-axis channel is drawn with style 2 and the first-axis channel with 0.
    EXPECT_EQ(pressure->LineStyle(), 2);
    EXPECT_EQ(before->LineStyle(), 0);
    EXPECT_TRUE(state.AnySecondAxis);
    // The second axis is shown only because at least one channel uses it.
    EXPECT_TRUE(graph1->YAxis_Second()->ShowAxis());
    EXPECT_EQ(pressure->LineColor(), Navy);

    // Full ranges.
    EXPECT_DOUBLE_EQ(state.DataXMin, at(0));
    // DataXMax is the last row's time. No row is after the gap.
    EXPECT_DOUBLE_EQ(state.DataXMax, at(29));
    // YMin 20 is channel 1 at row 0. YMax 100 is channel 3 at row 0, so the hidden channel still
    // counts in the Y range.
    EXPECT_DOUBLE_EQ(state.DataYMin, 20.0);
    EXPECT_DOUBLE_EQ(state.DataYMax, 100.0);
    EXPECT_DOUBLE_EQ(graph1->XAxis()->Min(), at(0));
    EXPECT_DOUBLE_EQ(graph1->XAxis()->Max(), at(29));
    // X is fixed to the data range while Y scales itself.
    EXPECT_FALSE(graph1->XAxis()->AutoSizing());
    EXPECT_TRUE(graph1->YAxis()->AutoSizing());
    EXPECT_FALSE(graph1->Plotting());
    // Caption is "Graf:", two blanks, the unit name, three blanks and the file path. The graph
    // title drops the "Graf:" prefix.
    EXPECT_EQ(c.Layout.Caption, QStringLiteral("Graf:  Kotelna   C:\\Data\\Kotelna\\k1.kxr"));
    EXPECT_EQ(graph1->Appearance()->GraphTitle(), QStringLiteral("Kotelna   C:\\Data\\Kotelna\\k1.kxr"));
    EXPECT_TRUE(c.Layout.Panel1Visible);
    // With no on/off data the lower panel stays hidden.
    EXPECT_FALSE(c.Layout.Panel2Visible);
}

// The third argument of addData marks an outage row. An outage starts a new series for every
// channel. An outage with no normal row after it gets a half-second segment, so a single sample is
// still visible.
TEST_F(AnalogLoadTest, OutagesRestartEverySeriesAndIsolatedSamplesGetAShortSegment)
{
    addData(at(0), {1, 10});                 // start, next row normal: a plain point
    addData(at(1), {2, 11});
    addData(at(5), {3, 12}, true);           // outage, next row an outage too: isolated
    addData(at(9), {4, 13}, true);           // outage followed by normal rows
    addData(at(10), {5, 14});
    addData(at(20), {6, 15}, true);          // outage at the table's end: isolated
    state.ColoursFromDatabase = true;
    GraphLoadContext c = context();
    LoadGraphData(c);

    // Four pieces: rows 0–1, the isolated row at 5, rows 9–10 and the isolated row at 20.
    ASSERT_EQ(state.SeriesLists[1].size(), 4u);
    // An isolated sample is drawn from its time to half a second later at the same value.
    const double half = 0.5 * Second;
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(points(graph1->GetSeries(state.SeriesLists[1][0])), (P{{at(0), 1}, {at(1), 2}}));
    EXPECT_EQ(points(graph1->GetSeries(state.SeriesLists[1][1])), (P{{at(5), 3}, {at(5) + half, 3}}));
    EXPECT_EQ(points(graph1->GetSeries(state.SeriesLists[1][2])), (P{{at(9), 4}, {at(10), 5}}));
    EXPECT_EQ(points(graph1->GetSeries(state.SeriesLists[1][3])), (P{{at(20), 6}, {at(20) + half, 6}}));
    // Series numbers are taken in row order across the channels.
    EXPECT_EQ(state.SeriesLists[1], (std::vector<int>{1, 3, 5, 7}));
    // Each new piece asks for one series per analog channel in turn, so channel 1 gets the odd
    // numbers and channel 3 the even ones.
    EXPECT_EQ(state.SeriesLists[2], (std::vector<int>{2, 4, 6, 8}));
    // The extra half second of the last isolated sample widens the X range.
    EXPECT_DOUBLE_EQ(state.DataXMax, at(20) + half);
}

// When all values are equal, 1e-6 is added to the maximum so the Y axis has a nonzero span.
TEST_F(AnalogLoadTest, FlatDataGetAMinimalYSpan)
{
    addData(at(0), {5, 5});
    addData(at(1), {5, 5});
    state.ColoursFromDatabase = true;
    GraphLoadContext c = context();
    LoadGraphData(c);
    EXPECT_DOUBLE_EQ(state.DataYMin, 5.0);
    EXPECT_DOUBLE_EQ(state.DataYMax, 5.0 + 1e-6);
}

// With ColoursFromDatabase false, the colours and axis choice in state are written back into the
// channel table and also used for the series.
TEST_F(AnalogLoadTest, ColoursGoIntoTheTableWhenTheyCameFromTheSettingsFile)
{
    addData(at(0), {1, 2});
    state.ColoursFromDatabase = false;
    // AnalogColours and SecondAxis are indexed by analog position. Position 1 is channel 1 and
    // position 2 is channel 3.
    state.AnalogColours[1] = 0x123456;
    state.AnalogColours[2] = 0x654321;
    state.SecondAxis[1] = true;
    state.SecondAxis[2] = false;
    state.BinaryColours[1] = 0x00AA00;
    GraphLoadContext c = context();
    LoadGraphData(c);

    // The channel table holds channels 1, 2 and 3 in that order.
    Table &k = *du->tKanalyS;
    k.first();
    EXPECT_EQ(k.fieldByName(QStringLiteral("BARVA")).asInteger(), 0x123456);
    EXPECT_TRUE(k.fieldByName(QStringLiteral("OSA2")).asBoolean());
    // Skips the on/off channel 2 row to reach channel 3.
    k.moveBy(2);
    EXPECT_EQ(k.fieldByName(QStringLiteral("BARVA")).asInteger(), 0x654321);
    EXPECT_FALSE(k.fieldByName(QStringLiteral("OSA2")).asBoolean());
    // SecondAxis[1] moved channel 1 to the second axis even though its channel row said otherwise.
    EXPECT_EQ(graph1->GetSeries(state.SeriesLists[1][0])->YAxis(), graph1->YAxis_Second());
    EXPECT_EQ(graph1->GetSeries(state.SeriesLists[2][0])->LineColor(), 0x654321);
}

// -- on/off ------------------------------------------------------------------------------------------

class BinaryLoadTest : public GraphTest {
protected:
    // One analog channel in DATA and two on/off channels, 2 and 4, in DataBin, in that column
    // order.
    void SetUp() override
    {
        GraphTest::SetUp();
        setChannels({Analog(1, QStringLiteral("Teplota"), QStringLiteral("C"), true, false, Red),
                     OnOff(2, QStringLiteral("Hořák"), Olive, QStringLiteral("Zap"), QStringLiteral("Vyp")),
                     OnOff(4, QStringLiteral("Čerpadlo"), Navy, QStringLiteral("Běží"), QStringLiteral("Stojí"))});
        createData({1});
        createDataBin({2, 4});
        state.ColoursFromDatabase = true;
    }
};

// On/off channel with binary index i is drawn at i − 0.25 when off and i + 0.25 when on. Channel 2
// uses 0.75/1.25 and channel 4 uses 1.75/2.25. A change adds a point 1e-7 days before the event at
// the old level, then a point at the new level.
TEST_F(BinaryLoadTest, EdgesAndLevels)
{
    addData(at(0), {1});
    addData(at(30), {2});
    // Each addEvent value list holds the state of channels 2 and 4 in DataBin column order.
    addEvent(at(2), {false, true});
    addEvent(at(3), {true, true});
    // The event at at(4) changes no state, yet both series still get a plain point there.
    addEvent(at(4), {true, true}, false, 0);
    addEvent(at(5), {false, false});
    addEvent(at(7), {false, false}, true);   // outage: new series, no edge from the old state
    addEvent(at(40), {true, false});
    GraphLoadContext c = context();
    LoadGraphData(c);

    EXPECT_TRUE(state.HasBinary);
    // BinaryIndex maps a channel number to its on/off position, 1-based, in DataBin column order.
    EXPECT_EQ(state.BinaryCount, 2);
    EXPECT_EQ(state.BinaryIndex[2], 1);
    EXPECT_EQ(state.BinaryIndex[4], 2);
    ASSERT_EQ(state.BinarySeriesLists[1].size(), 2u);
    using P = std::vector<std::pair<double, double>>;
    // Channel 2: off at 2 s, on at 3 s, still on at 4 s, off at 5 s. The outage at 7 s ends this
    // series.
    EXPECT_EQ(points(graph2->GetSeries(state.BinarySeriesLists[1][0])),
              (P{{at(2), 0.75}, {at(3) - 1e-7, 0.75}, {at(3), 1.25}, {at(4), 1.25}, {at(5) - 1e-7, 1.25}, {at(5), 0.75}}));
    // The series started by the outage begins at the outage's level without an edge from the last
    // state. The change at 40 s then adds an edge.
    EXPECT_EQ(points(graph2->GetSeries(state.BinarySeriesLists[1][1])),
              (P{{at(7), 0.75}, {at(40) - 1e-7, 0.75}, {at(40), 1.25}}));
    // Channel 4: on until the change at 5 s, then off. No change at 3 s or 4 s means no edge
    // points there.
    EXPECT_EQ(points(graph2->GetSeries(state.BinarySeriesLists[2][0])),
              (P{{at(2), 2.25}, {at(3), 2.25}, {at(4), 2.25}, {at(5) - 1e-7, 2.25}, {at(5), 1.75}}));

    // Legend: one on/off entry per channel; hint lines.
    const auto &items = graph2->Legend()->Items();
    // One legend entry per on/off channel, whatever the number of series.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, QStringLiteral("Hořák"));
    // The legend text joins the on and off state texts with "||".
    EXPECT_EQ(items[0].text, QStringLiteral("Zap||Vyp"));
    EXPECT_EQ(items[0].flag, 1);
    // A hint line is the channel name, two backslash characters, then the state texts joined with
    // "||".
    EXPECT_EQ(state.HintList, (QStringList{QStringLiteral("Hořák\\\\Zap||Vyp"), QStringLiteral("Čerpadlo\\\\Běží||Stojí")}));
    EXPECT_TRUE(graph2->BinaryLegend);
    EXPECT_EQ(graph2->GetSeries(state.BinarySeriesLists[2][0])->LineColor(), Navy);
    // Line style 6 is expected for on/off series, unlike the analog styles 0 and 2.
    EXPECT_EQ(graph2->GetSeries(1)->LineStyle(), 6);

    // Ranges: the on/off range, the common X range on both graphs, the fixed Y axis.
    EXPECT_DOUBLE_EQ(state.BinXMin, at(2));
    // BinXMin and BinXMax cover only DataBin times. DataXMin and DataXMax join them with the
    // analog range, and both graphs share it.
    EXPECT_DOUBLE_EQ(state.BinXMax, at(40));
    EXPECT_DOUBLE_EQ(state.DataXMin, at(0));
    EXPECT_DOUBLE_EQ(state.DataXMax, at(40));
    // The upper graph's X axis reaches the on/off end at 40 s, past its last analog row at 30 s.
    EXPECT_DOUBLE_EQ(graph1->XAxis()->Max(), at(40));
    EXPECT_DOUBLE_EQ(graph2->XAxis()->Min(), at(0));
    // The lower graph's Y axis is fixed to 0.5 .. BinaryCount + 0.5 and has no gridlines.
    EXPECT_DOUBLE_EQ(graph2->YAxis()->Min(), 0.5);
    EXPECT_DOUBLE_EQ(graph2->YAxis()->Max(), 2.5);
    EXPECT_FALSE(graph2->YAxis()->Gridlines());
    EXPECT_FALSE(graph2->YAxis_Second()->ShowAxis());
    EXPECT_TRUE(graph2->Plotting());
    EXPECT_TRUE(c.Layout.Panel1Visible);
    EXPECT_TRUE(c.Layout.Panel2Visible);
}

// Texts as the unit stores them, padded with blanks to their width: legends and hint lines show them
// without the padding.
TEST_F(BinaryLoadTest, PaddedChannelTextsLoseTheirTrailingBlanks)
{
    // Replaces the fixture's channels with padded names and texts. The DATA and DataBin layouts
    // from SetUp stay unchanged.
    setChannels({Analog(1, QStringLiteral("Teplota         "), QStringLiteral("°C   "), true, false, Red),
                 OnOff(2, QStringLiteral("Dveře           "), Olive, QStringLiteral("Otevřeno        "),
                       QStringLiteral("Zavřeno         ")),
                 OnOff(4, QStringLiteral(" Čerpadlo 2  "), Navy, QStringLiteral("Běží"), QStringLiteral("Stojí"))});
    // Rows are added so both graphs are built and each has a legend.
    addData(at(0), {1});
    addData(at(30), {2});
    addEvent(at(2), {false, true});
    addEvent(at(40), {true, false});
    GraphLoadContext c = context();
    LoadGraphData(c);
    ASSERT_EQ(graph1->Legend()->Items().size(), 1u);
    EXPECT_EQ(graph1->Legend()->Items()[0].name, QStringLiteral("Teplota"));
    EXPECT_EQ(graph1->Legend()->Items()[0].text, QStringLiteral("°C"));
    ASSERT_EQ(graph2->Legend()->Items().size(), 2u);
    EXPECT_EQ(graph2->Legend()->Items()[0].name, QStringLiteral("Dveře"));
    EXPECT_EQ(graph2->Legend()->Items()[0].text, QStringLiteral("Otevřeno||Zavřeno"));
    // Leading blanks are the user's own and stay.
    EXPECT_EQ(state.HintList,
              (QStringList{QStringLiteral("Dveře\\\\Otevřeno||Zavřeno"), QStringLiteral(" Čerpadlo 2\\\\Běží||Stojí")}));
}

// No DATA rows: the upper panel is hidden, but its X axis still takes the on/off range.
TEST_F(BinaryLoadTest, OnOffDataAloneSetTheRangeOfBothGraphs)
{
    addEvent(at(2), {false, true});
    GraphLoadContext c = context();
    LoadGraphData(c);
    EXPECT_FALSE(state.HasAnalog);
    EXPECT_FALSE(c.Layout.Panel1Visible);
    EXPECT_TRUE(c.Layout.Panel2Visible);
    // A single record: one second of range.
    EXPECT_DOUBLE_EQ(state.BinXMin, at(2));
    // A single record gives min equal to max, so one second is added to keep the range nonzero.
    EXPECT_DOUBLE_EQ(state.BinXMax, at(2) + Second);
    EXPECT_DOUBLE_EQ(state.DataXMin, at(2));
    EXPECT_DOUBLE_EQ(state.DataXMax, at(2) + Second);
    EXPECT_DOUBLE_EQ(graph1->XAxis()->Min(), at(2));
    EXPECT_DOUBLE_EQ(graph2->XAxis()->Max(), at(2) + Second);
}

// Records with the same timestamp are placed at offsets from EqualTimeOffsetMs, so no record lands
// on another's time and replaces its point.
TEST_F(BinaryLoadTest, RowsOfOneTimeAreSpreadSoNoPointIsLost)
{
    addData(at(0), {1});
    // Runs of 1, 2, 3, 95 and 150 records with one time each; channel 1 toggles every record.
    int toggle = 0;
    // Run i uses time at(i + 1). Channel 1 alternates off/on across all 251 records. Channel 2 is
    // always on.
    const std::vector<int> runs = {1, 2, 3, 95, 150};
    for (size_t i = 0; i < runs.size(); ++i)
        for (int k = 0; k < runs[i]; ++k)
            addEvent(at(int(i) + 1), {(toggle++ % 2) == 1, true});
    GraphLoadContext c = context();
    ASSERT_NO_THROW(LoadGraphData(c));

    // Channel 2 never changes: one point per record, none replaced.
    TSeries *steady = graph2->GetSeries(state.BinarySeriesLists[2][0]);
    // 1 + 2 + 3 + 95 + 150 = 251, one point per record.
    ASSERT_EQ(steady->Count(), 1 + 2 + 3 + 95 + 150);
    int index = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int n = runs[i];
        for (int k = 0; k < n; ++k, ++index) {
            // Same formula as the function under test, checked to 1e-10 days.
            const double expected = at(int(i) + 1) + EqualTimeOffsetMs(k, n) * Ms;
            ASSERT_NEAR(steady->Point(index).x, expected, 1e-10) << "run " << n << " row " << k;
            // Every spread record stays inside its own second.
            ASSERT_LT(steady->Point(index).x, at(int(i) + 1) + Second);
        }
    }
    // The short runs as given: +323 ms and +646 ms.
    EXPECT_NEAR(steady->Point(2).x - at(2), 323 * Ms, 1e-10);
    EXPECT_NEAR(steady->Point(5).x - at(3), 646 * Ms, 1e-10);
    // The toggling channel keeps both points of every edge.
    TSeries *toggling = graph2->GetSeries(state.BinarySeriesLists[1][0]);
    // The first record gives one point. Each of the other 250 records changes channel 1, so each
    // adds an edge of two points: 1 + 2 × 250 = 501.
    EXPECT_EQ(toggling->Count(), 1 + 2 * (2 + 3 + 95 + 150));
}

// A unit with firmware 77 and only on/off channels. addStates writes per-channel state numbers.
// Steps are drawn in the upper graph, and the lower graph stays empty.
TEST_F(BinaryLoadTest, OnOffOnlyUnitsDrawStepsInTheUpperGraph)
{
    setRecordingParams(QStringLiteral("Čerpadla"), QStringLiteral("c.kxr"), 77);
    // Builds the on/off-only layout for two channels.
    createBinaryOnlyData(2);
    // Value lists give channel 1's and channel 2's state in order.
    addStates(at(0), {0, 1});
    addStates(at(1), {1, -1});   // below 0: skipped, no break
    addStates(at(2), {2, 1});    // any value but 1: the lower level
    addStates(at(3), {-1, 0});
    GraphLoadContext c = context();
    LoadGraphData(c);

    EXPECT_FALSE(state.HasAnalog);
    EXPECT_TRUE(state.HasBinary);
    EXPECT_TRUE(c.Layout.BinaryOnly);
    EXPECT_TRUE(c.Layout.Panel1Visible);
    EXPECT_FALSE(c.Layout.Panel2Visible);
    EXPECT_TRUE(c.Layout.BinaryColoursItemVisible);
    EXPECT_EQ(c.Layout.Caption, QStringLiteral("Graf:  Čerpadla   c.kxr"));
    EXPECT_TRUE(graph1->BinaryLegend);
    EXPECT_EQ(graph2->SeriesCount(), 0);
    using P = std::vector<std::pair<double, double>>;
    ASSERT_EQ(state.BinarySeriesLists[1].size(), 1u);
    // Channel 1: 0, 1, 2, −1 gives off, on, off, then the −1 at 3 s adds nothing.
    EXPECT_EQ(points(graph1->GetSeries(state.BinarySeriesLists[1][0])),
              (P{{at(0), 0.75}, {at(1) - 1e-7, 0.75}, {at(1), 1.25}, {at(2) - 1e-7, 1.25}, {at(2), 0.75}}));
    // Channel 2: 1, −1, 1, 0 gives on, skipped, on again with no edge, then off at 3 s.
    EXPECT_EQ(points(graph1->GetSeries(state.BinarySeriesLists[2][0])),
              (P{{at(0), 2.25}, {at(2), 2.25}, {at(3) - 1e-7, 2.25}, {at(3), 1.75}}));
    EXPECT_DOUBLE_EQ(graph1->YAxis()->Max(), 2.5);
    EXPECT_DOUBLE_EQ(state.DataXMin, at(0));
    // The X range ends at at(3) even though channel 1's state there is skipped.
    EXPECT_DOUBLE_EQ(state.DataXMax, at(3));
    EXPECT_TRUE(graph1->Plotting());
}

// A file of an on/off-only unit (firmware 77) as the data-file loader stores it: the states go to
// DataBin, DATA has no state columns. The graph draws the steps from DataBin; a file without event
// pages says in Czech why there is no graph.
TEST_F(GraphTest, OnOffOnlyFilesAreDrawnFromTheLoadedEvents)
{
    // Builds the bytes of a data file for an on/off-only unit with two channels and their state
    // texts. With true it appends one event page of three events.
    auto file = [](bool withEvents) {
        KxrFixture f;
        f.serialBcd(0x00, 0x00, 0x07, 0x77).unitType(3).periodBcd(0x00, 0x10, 0x00).unitName("CERPADLA").firmware(77);
        f.channel(1, 5).channelName(1, "Cerpadlo A");
        f.channel(2, 5).channelName(2, "Cerpadlo B");
        // State texts are given per channel as on, off. Channel 1 shows "BEZI||STOJI" in the
        // legend below.
        f.stateTexts({{"BEZI", "STOJI"}, {"ZAP", "VYP"}});
        if (withEvents)
            f.eventPage(KxrFixture::event(1, 0xFFFF, {0, 0x05, 0x09, 0x05, 0x03, 0x24})
                        + KxrFixture::event(1, 0xFFFE, {0, 0x10, 0x09, 0x05, 0x03, 0x24})
                        + KxrFixture::event(1, 0xFFFC, {0, 0x20, 0x09, 0x05, 0x03, 0x24}));
        return f.bytes;
    };
    const TDateTime t1 = EncodeDateTime(2024, 3, 5, 9, 5), t2 = EncodeDateTime(2024, 3, 5, 9, 10),
                    t3 = EncodeDateTime(2024, 3, 5, 9, 20);
    // One pass writes and loads a file with events and checks the steps. The other loads a file
    // without events and expects the load to fail.
    for (const bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "with events" : "without events");
        const QString path = dir.filePath(withEvents ? QStringLiteral("cerpadla.kxr") : QStringLiteral("prazdny.kxr"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file(withEvents));
        out.close();
        ASSERT_TRUE(LoadMeasuredDataFile(*du, path, false));
        // State is reset so series lists and counts from the previous pass do not carry over.
        state = GraphChannelState();
        state.SetDefaultColours();
        state.ColoursFromDatabase = true;
        GraphLoadContext c = context();
        // Loading the file succeeds even without events. The failure comes from LoadGraphData.
        if (!withEvents) {
            try {
                LoadGraphData(c);
                // Reached only if LoadGraphData returned normally.
                ADD_FAILURE() << "no failure";
            } catch (const std::exception &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QString::fromUtf8("Soubor neobsahuje stavy dvoustavových kanálů, graf nelze zobrazit."));
            }
            continue;
        }
        // The loaded events give channel 1 a rise at t2 and channel 2 a fall at t3. Each is drawn
        // with the usual 1e-7 lead point.
        LoadGraphData(c);
        EXPECT_TRUE(c.Layout.BinaryOnly);
        EXPECT_TRUE(graph1->BinaryLegend);
        ASSERT_EQ(state.BinaryCount, 2);
        using P = std::vector<std::pair<double, double>>;
        ASSERT_EQ(state.BinarySeriesLists[1].size(), 1u);
        ASSERT_EQ(state.BinarySeriesLists[2].size(), 1u);
        // Channel 1 starts off at 0.75, goes on at t2 and stays on at t3.
        EXPECT_EQ(points(graph1->GetSeries(state.BinarySeriesLists[1][0])),
                  (P{{t1, 0.75}, {t2 - 1e-7, 0.75}, {t2, 1.25}, {t3, 1.25}}));
        // Channel 2 starts on at 1.75 and stays there at t2.
        EXPECT_EQ(points(graph1->GetSeries(state.BinarySeriesLists[2][0])),
                  (P{{t1, 1.75}, {t2, 1.75}, {t3 - 1e-7, 1.75}, {t3, 2.25}}));
        ASSERT_EQ(graph1->Legend()->Items().size(), 2u);
        EXPECT_EQ(graph1->Legend()->Items()[0].text, QStringLiteral("BEZI||STOJI"));
        EXPECT_DOUBLE_EQ(state.DataXMin, t1);
        EXPECT_DOUBLE_EQ(state.DataXMax, t3);
        EXPECT_DOUBLE_EQ(graph1->YAxis()->Max(), 2.5);
    }
}

// -- events ------------------------------------------------------------------------------------------

class EventLoadTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        setChannels({Analog(1, QStringLiteral("Události kotle"), QStringLiteral("imp"), true, false, Red)});
        setRecordingParams(QStringLiteral("Kotelna"), QStringLiteral("u.kxr"), 8);
        state.ColoursFromDatabase = true;
    }
    // Builds DATA in the event layout: the base dictionary with no channel columns, no indexes,
    // and start time, end time, code and length columns.
    void createEventData()
    {
        TableDef def;
        // An empty channel list means no value columns are added.
        BuildDataDictionary(def, {});
        // Indexes from the dictionary are dropped so only the listed fields are created.
        def.indexes.clear();
        def.defaultIndex.clear();
        def.addField(QStringLiteral("CASZAC"), FieldType::DateTime);
        def.addField(QStringLiteral("CASKON"), FieldType::DateTime);
        def.addField(QStringLiteral("KOD"), FieldType::Int16);
        def.addField(QStringLiteral("DELKA"), FieldType::String, 20);
        du->tData->createTable(def);
        du->tData->open();
    }
    // Appends one event row. DATUM takes the start time too. An empty length text gives 0 ms.
    void addPulse(TDateTime start, TDateTime end, int code, const QString &length = QString())
    {
        Table &t = *du->tData;
        t.append();
        // Also set, so the row carries the same time in DATUM as in CASZAC.
        t.fieldByName(QStringLiteral("DATUM")).setDateTime(start);
        t.fieldByName(QStringLiteral("CASZAC")).setDateTime(start);
        t.fieldByName(QStringLiteral("CASKON")).setDateTime(end);
        t.fieldByName(QStringLiteral("KOD")).setInteger(code);
        t.fieldByName(QStringLiteral("DELKA")).setString(length);
        t.post();
    }
};

// Events are drawn around level 1: up is 1.25 and down is 0.75. A pulse is drawn as four points:
// base at its time, the level 1e-8 later, the level 2e-8 before its end, and base again 1e-8
// before its end. An interval from CASZAC to CASKON is a gap and closes the series.
TEST_F(EventLoadTest, PulsesIntervalsStepsAndGaps)
{
    createEventData();
    // Code 2 is a pulse up. The 1500 ms length is capped to 999 ms.
    addPulse(at(1), at(1), 2, QStringLiteral("1500 ms"));   // 999 ms pulse up
    addPulse(at(1), at(1), 6);                              // same second: 1009 ms later
    addPulse(at(2), at(2), 3, QStringLiteral("250"));       // carried over: 1009 - 1000 + 10 ms into its second
    addPulse(at(3), at(4), 1);                              // gap: closes the series
    addPulse(at(5), at(6), 5);                              // interval down
    addPulse(at(7), at(7), 9);                              // unknown code: nothing
    GraphLoadContext c = context();
    LoadGraphData(c);

    ASSERT_EQ(state.SeriesLists[1].size(), 2u);
    using P = std::vector<std::pair<double, double>>;
    // The code 3 pulse lands 19 ms into its second, because the earlier event in the previous
    // second ran to 1009 ms.
    const double t1 = at(1), t2 = at(2) + 19 * Ms;
    const P first = points(graph1->GetSeries(state.SeriesLists[1][0]));
    // Levels trace: base, code 2 up and back, code 6 up at 1009 ms, code 3 down for 250 ms from
    // t2, then base at the gap's start.
    const P expectFirst{{t1, 1},
                        {t1 + 1e-8, 1.25},
                        {t1 + 999 * Ms - 2e-8, 1.25},
                        {t1 + 999 * Ms - 1e-8, 1},
                        {t1 + 1009 * Ms, 1},
                        {t1 + 1009 * Ms + 1e-8, 1.25},
                        {t2, 1},
                        {t2 + 1e-8, 0.75},
                        {t2 + 250 * Ms - 2e-8, 0.75},
                        {t2 + 250 * Ms - 1e-8, 1},
                        {at(3), 1}};
    // Points are compared per coordinate: times to 1e-10 days, levels exactly.
    ASSERT_EQ(first.size(), expectFirst.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(first[i].first, expectFirst[i].first, 1e-10) << i;
        EXPECT_DOUBLE_EQ(first[i].second, expectFirst[i].second) << i;
    }
    // The series after the gap starts at its end, at(4), and holds code 5, drawn down from at(5)
    // to at(6).
    const P second = points(graph1->GetSeries(state.SeriesLists[1][1]));
    // The unknown code 9 at at(7) adds no point.
    const P expectSecond{{at(4), 1}, {at(5), 1}, {at(5) + 1e-8, 0.75}, {at(6) - 2e-8, 0.75}, {at(6) - 1e-8, 1}};
    ASSERT_EQ(second.size(), expectSecond.size());
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_NEAR(second[i].first, expectSecond[i].first, 1e-10) << i;

    // The legend shows the first channel row; the graph is fixed around level 1.
    ASSERT_EQ(graph1->Legend()->Items().size(), 1u);
    EXPECT_EQ(graph1->Legend()->Items()[0].name, QStringLiteral("Události kotle"));
    EXPECT_EQ(graph1->Legend()->Items()[0].text, QStringLiteral("imp"));
    // The event graph turns on event bands and the binary-style legend.
    EXPECT_TRUE(graph1->EventBands);
    EXPECT_TRUE(graph1->BinaryLegend);
    // The Y axis and data Y range are fixed to 0.7..1.3 around the base level.
    EXPECT_DOUBLE_EQ(graph1->YAxis()->Min(), 0.7);
    EXPECT_DOUBLE_EQ(graph1->YAxis()->Max(), 1.3);
    EXPECT_DOUBLE_EQ(state.DataYMin, 0.7);
    EXPECT_DOUBLE_EQ(state.DataYMax, 1.3);
    EXPECT_DOUBLE_EQ(state.DataXMin, t1);
    EXPECT_FALSE(c.Layout.Panel2Visible);
    EXPECT_EQ(state.AnalogCount, 1);
    EXPECT_EQ(graph1->GetSeries(state.SeriesLists[1][0])->LineColor(), Red);
}

// Firmware 8 expects the event layout, but DATA here has the sample layout. The error names the
// columns it needs. DATA's filter and current row are restored, and no series is created.
TEST_F(EventLoadTest, SampleLayoutFailsWithOneMessageAndLeavesTheTables)
{
    createData({1});
    addData(at(0), {1});
    addData(at(1), {2});
    Table &data = *du->tData;
    // A filtered table with the cursor on its last row, so any change by the load would show.
    data.setFiltered(true);
    data.last();
    const Bookmark mark = data.bookmark();
    GraphLoadContext c = context();
    try {
        LoadGraphData(c);
        FAIL() << "no failure";
    } catch (const EKxError &e) {
        // The message lists the four event columns the load looked for.
        EXPECT_TRUE(e.message().contains(QStringLiteral("CASZAC, CASKON, KOD, DELKA"))) << e.message().toStdString();
    }
    EXPECT_TRUE(data.filtered());
    EXPECT_EQ(data.bookmark(), mark);
    EXPECT_EQ(graph1->SeriesCount(), 0);
}

// -- stop and failures -------------------------------------------------------------------------------

class LoadRestoreTest : public BinaryLoadTest {
protected:
    // Writes rows analog rows and rows on/off events one second apart inside one transaction. The
    // on/off events alternate channel 2 and hold channel 4 on.
    void fill(int rows)
    {
        // One transaction for all appends instead of one commit per row.
        du->KXNexusDatabase.startTransaction();
        for (int r = 0; r < rows; ++r)
            addData(at(0) + r * Second, {double(r)});
        for (int r = 0; r < rows; ++r)
            addEvent(at(0) + r * Second, {r % 2 == 0, true}, false, r % 3 == 0 ? 0 : 1);
        du->KXNexusDatabase.commit();
    }
    // A table's filter flag and current-row bookmark, taken before a load and compared after it.
    struct Mark {
        bool filtered;
        Bookmark row;
    };
    Mark markOf(Table &t) { return {t.filtered(), t.bookmark()}; }
    // Also requires browse state, so the load leaves no append or edit pending.
    void expectSame(Table &t, const Mark &m, const char *name)
    {
        EXPECT_EQ(t.filtered(), m.filtered) << name;
        EXPECT_EQ(t.bookmark(), m.row) << name;
        EXPECT_EQ(t.state(), TableState::Browse) << name;
    }
};

// Stopping through the progress window's flag throws EUserInterrupt. Each table must then be back
// on its old filter and row.
TEST_F(LoadRestoreTest, StopLeavesFiltersAndRowsAsBefore)
{
    fill(3000);
    Table &data = *du->tData, &bin = *du->tDataBin, &kanalys = *du->tKanalyS;
    data.setFiltered(true);
    data.setRecNo(17);
    bin.setFiltered(true);
    bin.setRecNo(5);
    kanalys.setRecNo(3);
    // Marks are taken once, since each pass must restore the same starting position.
    const Mark d = markOf(data), b = markOf(bin), k = markOf(kanalys);

    // The first pass stops at the first positive progress value. The second waits past three
    // positive values.
    for (int stopAt : {0, 1}) {   // stopped in the analog loading, then in the on/off loading
        TfNacitani loading;
        int calls = 0;
        // Progress changes reach the test through the bar's valueChanged signal. Setting
        // StopRequested there makes the load stop at its next check.
        QObject::connect(loading.progressbar1, &QProgressBar::valueChanged, [&](int value) {
            if (value > 0 && ++calls > (stopAt == 0 ? 0 : 3))
                loading.StopRequested = true;
        });
        GraphLoadContext c = context(&loading);
        // The three tables are checked after each pass, so a restore failure is tied to its stop
        // point.
        EXPECT_THROW(LoadGraphData(c), EUserInterrupt) << stopAt;
        expectSame(data, d, "DATA");
        expectSame(bin, b, "DataBin");
        expectSame(kanalys, k, "kanalys");
    }
}

TEST_F(LoadRestoreTest, FailingLoadLeavesFiltersAndRowsAsBefore)
{
    fill(10);
    // kanalys names a third on/off channel that DataBin has no column for.
    setChannels({OnOff(5, QStringLiteral("Ventil"), Red)});
    // DATA unfiltered at row 4 and DataBin filtered on its last row, the reverse of the stop test,
    // so both directions of the filter restore are covered.
    Table &data = *du->tData, &bin = *du->tDataBin;
    data.setFiltered(false);
    data.setRecNo(4);
    bin.setFiltered(true);
    bin.last();
    const Mark d = markOf(data), b = markOf(bin);
    GraphLoadContext c = context();
    // The missing column makes the load throw a database error. The tables must still be restored.
    EXPECT_THROW(LoadGraphData(c), EDatabaseError);
    expectSame(data, d, "DATA");
    expectSame(bin, b, "DataBin");
}

// 4096 rows in both tables: each loading reports 25, 50, 75 and 100 at 1024-row steps, with 0
// between the analog and the on/off loading.
TEST_F(LoadRestoreTest, ProgressRunsFromZeroToTheEnd)
{
    fill(4096);
    TfNacitani loading;
    std::vector<int> seen;
    // Records every value the bar takes, including the reset to 0.
    QObject::connect(loading.progressbar1, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
    GraphLoadContext c = context(&loading);
    LoadGraphData(c);
    // Each loading starts at 0 and reports every 1024 rows, ending at 100.
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 0, 25, 50, 75, 100}));
}

// A render check: a sine series with a 20-row gap and an outage at row 160, plus twelve on/off
// events. Both graphs must draw without error, and the images are saved.
TEST_F(BinaryLoadTest, LoadedGraphsDraw)
{
    du->KXNexusDatabase.startTransaction();
    for (int r = 0; r < 240; ++r) {
        // Rows 100 to 119 hold the missing-value marker.
        const bool missing = r >= 100 && r < 120;
        // Rows are 15 s apart. The third argument marks row 160 as an outage.
        addData(at(0) + r * 15 * Second, {missing ? MissingValueMarker : 20 + 10 * std::sin(r / 20.0)}, r == 160);
    }
    for (int r = 0; r < 12; ++r)
        addEvent(at(2 + 5 * r), {r % 2 == 0, r % 3 == 0});
    du->KXNexusDatabase.commit();
    GraphLoadContext c = context();
    LoadGraphData(c);
    graph1->SetPlotting(true);
    graph1->Repaint();
    graph2->Repaint();
    EXPECT_TRUE(graph1->LastDrawError().isEmpty()) << graph1->LastDrawError().toStdString();
    EXPECT_TRUE(graph2->LastDrawError().isEmpty()) << graph2->LastDrawError().toStdString();
    // Three pieces: rows 0–99, rows 120–159 and rows 160–239.
    EXPECT_EQ(state.SeriesLists[1].size(), 3u);   // before the gap, up to the outage, after it
    // Saves both graphs' backing images as PNG files.
    saveGrab(graph1->BackingImage(), QStringLiteral("graph_analog.png"));
    saveGrab(graph2->BackingImage(), QStringLiteral("graph_onoff.png"));
}
