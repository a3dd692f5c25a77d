// The statistics: the sums and their cell texts, the on/off times and their duration texts, the
// time span of the data; the window's grids, pages, interval edits and print hook; and the data
// module and the two tables exactly as they were after the window has closed, also after a
// failure.

#include "core/Errors.h"
#include "core/ScopeExit.h"
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/WholeNumberBox.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "tables/DataView.h"
#include "tables/Statistics.h"
#include "tables/StatisticsMath.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/tables/TablesFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QDateTimeEdit>
#include <QDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <cmath>
#include <limits>

namespace {

// The text of a statistic with no value. Its ten characters match the values, which are padded on
// the left to ten, as in "      12.5"; longer texts such as "100000000.10" are not cut.
const QString None = QStringLiteral("       ---");

// -- sums and cell texts -------------------------------------------------------------------------

struct SumsCase {
    const char *what;
    std::vector<double> values;
    int decimals;
    // The five expected cell texts of one channel.
    const char *minimum, *maximum, *mean, *deviation, *count;
};

TEST(StatisticsMath, SumsGiveTheCellTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The deviation divides by count - 1. For 1, 2, 3, 4 the squared distances from 2.5 add up to
    // 5, and √(5 / 3) is 1.29; for 10, 12, 14 they add up to 8, and √(8 / 2) is 2.0. One value has
    // no deviation and shows dashes. In the last case the minimum -0.04 and the mean -0.017 would
    // round to -0.0, and are shown as 0.0.
    const SumsCase cases[] = {
        {"no values", {}, 1, "       ---", "       ---", "       ---", "       ---", "       ---"},
        {"only missing values", {MissingValueMarker, -1E10, nan}, 1,
         "       ---", "       ---", "       ---", "       ---", "       ---"},
        {"one value", {12.5}, 1, "      12.5", "      12.5", "      12.5", "       ---", "         1"},
        {"four values", {1, 2, 3, 4}, 2, "      1.00", "      4.00", "      2.50", "      1.29", "         4"},
        {"missing values left out", {10, MissingValueMarker, 14, -1E10, 12}, 1,
         "      10.0", "      14.0", "      12.0", "       2.0", "         3"},
        {"equal values", {0.1, 0.1, 0.1}, 3, "     0.100", "     0.100", "     0.100", "     0.000", "         3"},
        {"large values, small spread", {1E8 + 0.1, 1E8 + 0.2, 1E8 + 0.3}, 2,
         "100000000.10", "100000000.30", "100000000.20", "      0.10", "         3"},
        {"negative values", {-5.24, -0.76}, 1, "      -5.2", "      -0.8", "      -3.0", "       3.2", "         2"},
        {"no decimals", {1, 2, 4}, 0, "         1", "         4", "         2", "         2", "         3"},
        {"around zero: no negative zero", {-0.04, 0.02, -0.03}, 1,
         "       0.0", "       0.0", "       0.0", "       0.0", "         3"},
    };
    for (const SumsCase &c : cases) {
        SCOPED_TRACE(c.what);
        ChannelSums sums;
        for (double v : c.values)
            sums.add(v);
        const ChannelStatisticsTexts t = StatisticsTexts(sums, c.decimals);
        EXPECT_EQ(t.minimum, QLatin1String(c.minimum));
        EXPECT_EQ(t.maximum, QLatin1String(c.maximum));
        EXPECT_EQ(t.mean, QLatin1String(c.mean));
        EXPECT_EQ(t.deviation, QLatin1String(c.deviation));
        EXPECT_EQ(t.count, QLatin1String(c.count));
    }
}

TEST(StatisticsMath, DeviationOfRoundedOrOverflowingSums)
{
    struct Case {
        const char *what;
        double sum, sumOfSquares;
        qint64 count;
        const char *text;
    };
    // The texts match (sumOfSquares - sum² / count) / (count - 1). The exact case gives (4 - 4 /
    // 4) / 3 = 1. The first gives (0.49999999 - 0.5) / 1, a small negative number, which is shown
    // as 0.00. Infinite sums give dashes.
    const Case cases[] = {
        {"negative radicand from rounding is 0", 1.0, 0.49999999, 2, "      0.00"},
        {"exact", 2.0, 4.0, 4, "      1.00"},
        {"one value", 3.0, 9.0, 1, "       ---"},
        {"overflowed sums", std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 3,
         "       ---"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChannelSums sums;
        // The sums are set directly to reach values that add would hardly produce.
        sums.sum = c.sum;
        sums.sumOfSquares = c.sumOfSquares;
        sums.count = c.count;
        EXPECT_EQ(StandardDeviationText(sums, 2), QLatin1String(c.text));
    }
}

// -- durations -----------------------------------------------------------------------------------

TEST(StatisticsMath, DurationTexts)
{
    const double second = 1.0 / 86400;
    // Durations are in days. Zero, negative, 0.4 s and NaN give "---", and zero parts are left
    // out, as in "4 dny, 30 min". The day word takes den for 1, dny for 2 and 4, and dnů for 5 and
    // 11.
    const struct {
        double days;
        const char *text;
    } cases[] = {
        {0, "---"},
        {-0.5, "---"},
        {0.4 * second, "---"},
        {1 + 2.0 / 24 + 5 * second, "1 den, 2 hod, 5 sek"},
        {2, "2 dny"},
        {4 + 30 * 60 * second, "4 dny, 30 min"},
        {5, "5 dnů"},
        {11, "11 dnů"},
        {59 * second, "59 sek"},
        {3600 * second + 60 * second, "1 hod, 1 min"},
        {std::numeric_limits<double>::quiet_NaN(), "---"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DurationText(c.days), QString::fromUtf8(c.text));
    }
}

TEST(StatisticsMath, DurationsAreRoundedToWholeMillisecondsBeforeSplitting)
{
    // Differences of stored times are a hair short of the whole minute or hour.
    const TDateTime a = EncodeDateTime(2024, 3, 12, 10, 0, 0);
    // Whole minutes up to 119 are compared with their text: 60 gives "1 hod", 61 "1 hod, 1 min",
    // 119 "1 hod, 59 min".
    for (int minutes : {1, 3, 7, 60, 61, 119}) {
        SCOPED_TRACE(minutes);
        // minutes / 60 is added to the hour 10 and minutes % 60 is the minute, so 119 is 11:59.
        const TDateTime b = EncodeDateTime(2024, 3, 12, 10 + minutes / 60, minutes % 60, 0);
        const QString expected = minutes % 60 == 0 ? QStringLiteral("%1 hod").arg(minutes / 60)
            : minutes < 60                         ? QStringLiteral("%1 min").arg(minutes)
                                                   : QStringLiteral("%1 hod, %2 min").arg(minutes / 60).arg(minutes % 60);
        EXPECT_EQ(DurationText(b - a), expected);
    }
}

TEST(StatisticsMath, OnOffTimesSplitTheIntervalByState)
{
    const double h = 1.0 / 24;
    // The time is added per state between the changes. On covers 0 to 2 h and 5 to 6 h, off covers
    // 2 to 5 h: three hours each. The false record at 3 h repeats the state and changes nothing.
    OnOffTimes changing(true, 0);
    changing.record(0, true);
    changing.record(2 * h, false);
    changing.record(3 * h, false);
    changing.record(5 * h, true);
    changing.finish(6 * h);
    EXPECT_NEAR(changing.inState[1], 3 * h, 1E-12);
    EXPECT_NEAR(changing.inState[0], 3 * h, 1E-12);

    // Starting false at 1 h and finishing at 10 h gives 9 h in false and nothing in true.
    // inState[0] holds the time in false and inState[1] the time in true.
    OnOffTimes steady(false, h);
    steady.record(2 * h, false);
    steady.finish(10 * h);
    EXPECT_NEAR(steady.inState[0], 9 * h, 1E-12);
    EXPECT_EQ(steady.inState[1], 0.0);
}

TEST(StatisticsMath, TimeSpanOfTheData)
{
    const TDateTime now = 45000.5;
    const struct {
        const char *what;
        bool analog;
        double aFirst, aLast;
        bool binary;
        double bFirst, bLast;
        double earliest, latest;
    } cases[] = {
        {"analog only", true, 100, 200, false, 0, 0, 100, 200},
        {"on/off earlier and later", true, 100, 200, true, 90, 210, 90, 210},
        {"on/off inside", true, 100, 200, true, 150, 160, 100, 200},
        {"on/off only", false, 0, 0, true, 90, 210, 90, 210},
        {"no data", false, 0, 0, false, 0, 0, now - 1, now},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // earliest is the first time of whichever data exists, the lower one when both do, and
        // latest likewise the upper. With no data the span is the day before now: now - 1 to now.
        const DataTimeSpan s = SpanOfData(c.analog, c.aFirst, c.aLast, c.binary, c.bFirst, c.bLast, now);
        EXPECT_EQ(s.earliest, c.earliest);
        EXPECT_EQ(s.latest, c.latest);
    }
    // BoundWithinSpan clamps a time into the span.
    EXPECT_EQ(BoundWithinSpan(50, {100, 200}), 100);
    EXPECT_EQ(BoundWithinSpan(250, {100, 200}), 200);
    EXPECT_EQ(BoundWithinSpan(150, {100, 200}), 150);
}

// -- the window ----------------------------------------------------------------------------------

void saveGrab(QWidget *w, const QString &name)
{
    // A grab is written only when KX234_GRAB_DIR names a folder; otherwise nothing happens.
    const QString folder = qEnvironmentVariable("KX234_GRAB_DIR");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString text(const QTableWidget *g, int row, int column)
{
    // A cell with no item reads as an empty string, so unfilled cells compare equal to empty
    // expected texts.
    const QTableWidgetItem *i = g->item(row, column);
    return i ? i->text() : QString();
}

class StatisticsTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        du->OpenedFile.setUnitHasAlarms(true);
    }
    void TearDown() override
    {
        // The window is destroyed before the panel it was created on, and both go before the
        // fixture's own teardown.
        window.reset();
        panel.reset();
        TablesTest::TearDown();
    }

    // Analog channels 1 (°C), 2, 3 (a counter) and 4 (never measured); on/off channels 5 and 6.
    void makeFile(bool withAnalog = true, bool withBinary = true)
    {
        setChannels({
            {1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1},
            {2, 2, QStringLiteral("Tlak"), QStringLiteral("bar"), 2},
            {3, 6, QStringLiteral("Impulzy"), QStringLiteral("ks"), 0},
            {4, 1, QStringLiteral("Vlhkost vzduchu"), QStringLiteral("%"), 1},
            {5, 5, QStringLiteral("Dveře"), QString(), 0},
            {6, 5, QStringLiteral("Okno"), QString(), 0},
        });
        // With at(n) at 10:00 + n minutes, channel 1 holds 10, 12, 14 at minutes 0 to 2, channel 2
        // holds 1 to 4 at minutes 0 to 3, channel 3 has the single value 5, and channel 4 has
        // none.
        const double m = MissingValueMarker;
        createData({1, 2, 3, 4});
        if (withAnalog) {
            addData(at(0), {10, 1, 5, m});
            addData(at(1), {12, 2, m, m});
            addData(at(2), {14, 3, m, m});
            addData(at(3), {m, 4, m, m});
        }
        du->tData->first();
        createDataBin({5, 6});
        // The door is true at 0, false at 10, true again from the record at 20, then false at 40;
        // the window stays false. Over the span 0 to 40 the door is true 30 minutes and false 10.
        if (withBinary) {
            addEvent(at(0), {true, false});
            addEvent(at(10), {false, false});
            addEvent(at(20), {true, false}, false, 0);   // a record, not an event
            addEvent(at(40), {false, false});
        }
        // Both tables are left on their first record.
        du->tDataBin->first();
    }

    TfDataTab &openTable()
    {
        // The previous window goes before the panel is replaced, so it never outlives the widget
        // it was created on.
        window.reset();
        panel = std::make_unique<QWidget>();
        panel->resize(900, 520);
        window.reset(new TfDataTab(panel.get()));
        return *window;
    }

    std::unique_ptr<QWidget> panel;
    std::unique_ptr<TfDataTab> window;
};

TEST_F(StatisticsTest, AnalogGridHoldsTheChannelsStatisticsAndOneMktRow)
{
    makeFile();
    TfStatistics s(&openTable());
    const QTableWidget *g = s.SGrid;
    // There are five columns: the labels and four analog channels. There are eight rows: name,
    // unit, five statistics and the MKT row, present because a temperature channel exists.
    ASSERT_EQ(g->columnCount(), 5);
    ASSERT_EQ(g->rowCount(), 8);
    // With both kinds of data the analog page is the one shown first.
    EXPECT_FALSE(s.BinaryPageShown());
    EXPECT_FALSE(g->isHidden());
    EXPECT_TRUE(s.BGrid->isHidden());

    const QStringList labels = {QString(), QString(), QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                                QStringLiteral("Průměr"), QStringLiteral("Směrodatná odchylka"),
                                QStringLiteral("Počet měření"), QStringLiteral("MKT")};
    const QVector<QStringList> columns = {
        {QStringLiteral("Teplota"), QStringLiteral("°C"), QStringLiteral("      10.0"), QStringLiteral("      14.0"),
         QStringLiteral("      12.0"), QStringLiteral("       2.0"), QStringLiteral("         3"), QString()},
        {QStringLiteral("Tlak"), QStringLiteral("bar"), QStringLiteral("      1.00"), QStringLiteral("      4.00"),
         QStringLiteral("      2.50"), QStringLiteral("      1.29"), QStringLiteral("         4"), QString()},
        {QStringLiteral("Impulzy"), QStringLiteral("ks"), QStringLiteral("         5"), QStringLiteral("         5"),
         QStringLiteral("         5"), None, QStringLiteral("         1"), QString()},
        {QStringLiteral("Vlhkost vzduchu"), QStringLiteral("%"), None, None, None, None, None, QString()},
    };
    // Channel 3 has one value, so its deviation shows dashes; channel 4 has no value at all. The
    // MKT cells stay empty.
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(g, r, 0), labels[r]);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(text(g, r, c + 1), columns[c][r]) << "column " << c + 1;
    }

    const QFontMetrics fm(g->font());
    const int mmmmmm = fm.horizontalAdvance(QStringLiteral("MMMMMM"));
    // A channel column is six M's or its name, whichever is wider, plus 6. The label column is 64
    // or its longest label, plus 5.
    EXPECT_EQ(g->columnWidth(1), std::max(mmmmmm, fm.horizontalAdvance(QStringLiteral("Teplota"))) + 6);
    EXPECT_EQ(g->columnWidth(4), std::max(mmmmmm, fm.horizontalAdvance(QStringLiteral("Vlhkost vzduchu"))) + 6);
    EXPECT_EQ(g->columnWidth(0), std::max(64, fm.horizontalAdvance(QStringLiteral("Směrodatná odchylka"))) + 5);

    // Computing twice keeps eight rows: the MKT row is not added again.
    s.bComputeClick();
    s.bComputeClick();
    EXPECT_EQ(g->rowCount(), 8);
    EXPECT_EQ(text(g, 7, 0), QStringLiteral("MKT"));
}

TEST_F(StatisticsTest, NoTemperatureChannelNoMktRow)
{
    setChannels({{1, 1, QStringLiteral("Tlak"), QStringLiteral("bar"), 1}});
    createData({1});
    addData(at(0), {1});
    du->tData->first();
    TfStatistics s(&openTable());
    // Without a temperature channel the MKT row is left out, giving seven rows.
    EXPECT_EQ(s.SGrid->rowCount(), 7);
}

TEST_F(StatisticsTest, OnOffGridHoldsTheTimeInEachState)
{
    makeFile();
    TfStatistics s(&openTable());
    const QTableWidget *g = s.BGrid;
    ASSERT_EQ(g->columnCount(), 3);
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(text(g, 0, 1), QStringLiteral("Dveře"));
    EXPECT_EQ(text(g, 0, 2), QStringLiteral("Okno"));
    // Rows 2 and 3 hold the time spent in logical 0 and 1, and a state never held shows "---".
    EXPECT_EQ(text(g, 2, 0), QStringLiteral("Log. 0"));
    EXPECT_EQ(text(g, 3, 0), QStringLiteral("Log. 1"));
    // Door: closed 0-10, open 10-20, closed by the record at 20 until 40.
    EXPECT_EQ(text(g, 2, 1), QStringLiteral("10 min"));
    EXPECT_EQ(text(g, 3, 1), QStringLiteral("30 min"));
    // Window: never changes.
    EXPECT_EQ(text(g, 2, 2), QStringLiteral("40 min"));
    EXPECT_EQ(text(g, 3, 2), QStringLiteral("---"));
    const QFontMetrics fm(g->font());
    // The duration column fits the widest duration template plus 6.
    EXPECT_EQ(g->columnWidth(1), fm.horizontalAdvance(QStringLiteral("000 day, 00 hrs, 00 min, 00 sec")) + 6);
}

TEST_F(StatisticsTest, RecalculationTakesTheEditedInterval)
{
    makeFile();
    TfStatistics s(&openTable());
    // The span runs from the first analog record at 0 to the last on/off event at 40, and the
    // interval starts as the whole span.
    EXPECT_EQ(s.EarliestTime(), at(0));
    EXPECT_EQ(s.LatestTime(), at(40));
    EXPECT_EQ(s.StartTime(), at(0));
    EXPECT_EQ(s.EndTime(), at(40));

    // Minutes 1 to 2 hold channel 1's 12 and 14: mean 13.0, deviation √2 = 1.41 shown as 1.4,
    // count 2. Channel 3 has no value there, so its count shows dashes.
    s.deStartTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 1), Qt::UTC));
    s.deEndTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 2), Qt::UTC));
    s.bComputeClick();
    EXPECT_EQ(text(s.SGrid, 4, 1), QStringLiteral("      13.0"));
    EXPECT_EQ(text(s.SGrid, 5, 1), QStringLiteral("       1.4"));
    EXPECT_EQ(text(s.SGrid, 6, 1), QStringLiteral("         2"));
    EXPECT_EQ(text(s.SGrid, 6, 3), None);

    // The door's state at 10:15 comes from the last event before it (open since 10:10); the record
    // at 10:20 closes it.
    s.deEndTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 40), Qt::UTC));
    // The end is moved first so that the new start never lies after it; the other order would make
    // the edits swap the bounds.
    s.deStartTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 15), Qt::UTC));
    s.tcTypy->setCurrentIndex(1);
    s.bComputeClick();
    EXPECT_TRUE(s.BinaryPageShown());
    // From 10:15 to 10:40 the door is false until the record at 10:20 (5 min) and true after it
    // (20 min). The window is false for all 25 minutes.
    EXPECT_EQ(text(s.BGrid, 2, 1), QStringLiteral("5 min"));
    EXPECT_EQ(text(s.BGrid, 3, 1), QStringLiteral("20 min"));
    EXPECT_EQ(text(s.BGrid, 2, 2), QStringLiteral("25 min"));
}

TEST_F(StatisticsTest, IntervalEditsStayInTheDataAndInOrder)
{
    makeFile();
    TfStatistics s(&openTable());
    auto edit = [](int day, int h, int m) { return QDateTime(QDate(2024, 3, day), QTime(h, m), Qt::UTC); };

    // A start before the data moves to the earliest time, the date edit follows.
    s.deStartTime->setDateTime(edit(11, 9, 0));
    // A start on the day before the data is raised to the earliest time, and the date edit shows
    // the data's day.
    EXPECT_EQ(s.StartTime(), at(0));
    EXPECT_EQ(s.deStartDate->date(), QDate(2024, 3, 12));

    // An end before the start swaps the two.
    s.deStartTime->setDateTime(edit(12, 10, 20));
    // An end of 10:05 below the start of 10:20 swaps the two.
    s.deEndTime->setDateTime(edit(12, 10, 5));
    EXPECT_EQ(s.StartTime(), at(5));
    EXPECT_EQ(s.EndTime(), at(20));

    // A date edit keeps the time of day; after the data the bound becomes the latest time.
    s.deEndDate->setDate(QDate(2024, 3, 13));
    // The 13th with the end's time of day lies after the data, so the end becomes the latest time
    // and the date edit returns to the 12th. A start on the 10th becomes the earliest time.
    EXPECT_EQ(s.EndTime(), at(40));
    EXPECT_EQ(s.deEndDate->date(), QDate(2024, 3, 12));
    s.deStartDate->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(s.StartTime(), at(0));
}

// The interval fields read a whole typed date or time (leading zeros or not) when left; a text
// that is none is refused with a word and the bound stays.
TEST_F(StatisticsTest, IntervalFieldsTakeWhatIsTyped)
{
    makeFile();
    TfStatistics s(&openTable());
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // The text is typed and the focus then moved to bCompute, since the field reads its text when
    // it is left. processEvents lets that happen before the checks.
    const auto typeOver = [&s](QAbstractSpinBox *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        s.bCompute->setFocus();
        QApplication::processEvents();
    };
    // Without leading zeros: the field's own form with single-letter day, month and hour.
    const auto loose = [](const QString &form) {
        // Each two-letter day, month and hour code becomes one letter, so toString drops leading
        // zeros, turning 05 into 5.
        QString f = form;
        for (const char *two : {"dd", "MM", "HH", "hh"})
            f.replace(QLatin1String(two), QString(QLatin1Char(two[0])));
        return f;
    };
    const QTime ten15(10, 15);
    const QString timeForm = s.deStartTime->displayFormat();
    typeOver(s.deStartTime, ten15.toString(loose(timeForm)));
    EXPECT_EQ(s.StartTime(), at(15));
    // The end typed below the start swaps the two, as the date-time edits do.
    typeOver(s.deEndTime, QTime(10, 5).toString(timeForm));   // before the start: the two swap
    EXPECT_EQ(s.StartTime(), at(5));
    EXPECT_EQ(s.EndTime(), at(15));
    // Valid texts, the swap included, raise no message.
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    const QString shownStart = s.deStartTime->text();
    // 99:99 is no time: one message is shown, the start stays at(5), and the field keeps the typed
    // text.
    typeOver(s.deStartTime, QStringLiteral("99:99"));
    EXPECT_EQ(s.StartTime(), at(5));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(s.deStartTime->text(), QStringLiteral("99:99"));   // kept as typed
    // The refusal names the field and what it takes.
    EXPECT_TRUE(DefaultTestPrompter().lastText().startsWith(
        QStringLiteral("Hodnotu '99:99' nelze použít: pole „Začátek intervalu“")))
        << DefaultTestPrompter().lastText().toStdString();
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("“ přijímá čas od ")))
        << DefaultTestPrompter().lastText().toStdString();
    // Retyping the text shown before adds no message and leaves the start alone.
    typeOver(s.deStartTime, shownStart);   // the text shown: no change, nothing said
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(s.StartTime(), at(5));

    // A date typed over the date field keeps the time of day; after the data it is the latest.
    typeOver(s.deEndDate, QDate(2024, 3, 13).toString(loose(s.deEndDate->displayFormat())));
    EXPECT_EQ(s.EndTime(), at(40));
    // Eight digits without separators are refused as a date. The message names the end field and
    // what it takes, and the end stays at(40).
    typeOver(s.deEndDate, QStringLiteral("12032024"));
    EXPECT_EQ(s.EndTime(), at(40));
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 2);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Hodnotu '12032024' nelze použít: pole „Konec intervalu“ přijímá datum."));
    // accept closes the shown dialog.
    s.accept();
}

TEST_F(StatisticsTest, PagesAndTabsFollowTheGridsShown)
{
    makeFile();
    {
        // With both kinds of data the tab bar is shown with page 0 current. Page 1 shows the
        // on/off grid and hides the analog one, and Compute on page 0 keeps page 0.
        TfStatistics both(&openTable());
        EXPECT_FALSE(both.tcTypy->isHidden());
        EXPECT_EQ(both.tcTypy->currentIndex(), 0);
        both.tcTypy->setCurrentIndex(1);
        EXPECT_TRUE(both.BinaryPageShown());
        EXPECT_FALSE(both.BGrid->isHidden());
        EXPECT_TRUE(both.SGrid->isHidden());
        both.tcTypy->setCurrentIndex(0);
        both.bComputeClick();
        EXPECT_FALSE(both.BinaryPageShown());
    }
    window.reset();
    // With the analog table emptied only on/off data remains. The result is no tab bar, the on/off
    // page, an analog grid without columns, and recomputing keeps that page.
    du->tData->emptyTable();
    du->tData->first();
    TfStatistics onOff(&openTable());
    EXPECT_TRUE(onOff.tcTypy->isHidden());
    EXPECT_TRUE(onOff.BinaryPageShown());
    EXPECT_EQ(onOff.SGrid->columnCount(), 0);
    EXPECT_EQ(text(onOff.BGrid, 3, 1), QStringLiteral("30 min"));
    onOff.bComputeClick();
    EXPECT_TRUE(onOff.BinaryPageShown());
}

// From the keyboard alone: the shown grid has the focus and a current value cell, Tab leaves it for
// the interval and the buttons, and the page tabs bring the on/off page.
TEST_F(StatisticsTest, KeyboardReachesTheIntervalAndTheOnOffPage)
{
    makeFile();
    TfStatistics s(&openTable());
    // A print handler enables bTisk, so the Tab walk reaches it.
    s.SetPrintHandler([](const StatisticsSheet &) {});
    s.show();
    s.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), s.SGrid);
    ASSERT_NE(s.SGrid->currentItem(), nullptr);
    EXPECT_TRUE(s.SGrid->currentItem()->flags() & Qt::ItemIsSelectable);
    // The current cell is in row 2, the first row of values below the name and unit.
    EXPECT_EQ(s.SGrid->currentRow(), 2);

    // TabWalk gives the focused widgets' names in Tab order, ending on the tab bar; Shift+Tab then
    // puts the focus on tcTypy.
    EXPECT_EQ(TabWalk(40), QStringList({"SGrid", "deStartDate", "deStartTime", "deEndDate", "deEndTime", "bCompute",
                                        "bTisk", "bOK", "tcTypy"}));
    PressKey(nullptr, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), s.tcTypy);
    // Right on the tab bar switches to the on/off page, and Tab goes to its grid, which also has a
    // selectable current cell.
    PressKey(nullptr, Qt::Key_Right);
    EXPECT_TRUE(s.BinaryPageShown());
    PressKey(nullptr, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), s.BGrid);
    ASSERT_NE(s.BGrid->currentItem(), nullptr);
    EXPECT_TRUE(s.BGrid->currentItem()->flags() & Qt::ItemIsSelectable);
    PressKey(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.deStartDate);

    // Switching the page from the grid keeps the focus on the page shown.
    s.BGrid->setFocus();
    // Switching to page 0 while the on/off grid has the focus passes the focus to the analog grid,
    // so it does not stay on a hidden widget.
    s.tcTypy->setCurrentIndex(0);
    EXPECT_EQ(QApplication::focusWidget(), s.SGrid);
}

TEST_F(StatisticsTest, PrintHandsTheSheetToTheHook)
{
    makeFile();
    TfStatistics s(&openTable());
    // Without a handler the print button is disabled.
    EXPECT_FALSE(s.bTisk->isEnabled());
    StatisticsSheet got;
    int calls = 0;
    s.SetPrintHandler([&](const StatisticsSheet &sheet) {
        got = sheet;
        ++calls;
    });
    ASSERT_TRUE(s.bTisk->isEnabled());
    s.bTisk->click();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.start, at(0));
    EXPECT_EQ(got.end, at(40));
    EXPECT_FALSE(got.binaryPage);
    // The sheet holds the grids' texts row by row, label column first. Analog row 4, column 2 is
    // channel 2's mean, 2.50. On/off row 3, column 1 is the door's 30 minutes in logical 1.
    ASSERT_EQ(got.analog.size(), 8);
    EXPECT_EQ(got.analog[0][1], QStringLiteral("Teplota"));
    EXPECT_EQ(got.analog[4][2], QStringLiteral("      2.50"));
    EXPECT_EQ(got.analog[7][0], QStringLiteral("MKT"));
    ASSERT_EQ(got.binary.size(), 4);
    EXPECT_EQ(got.binary[3][1], QStringLiteral("30 min"));

    // A handler that throws has its message shown to the user, and no override cursor is left
    // behind.
    s.SetPrintHandler([](const StatisticsSheet &) { throw EKxError(QStringLiteral("Tiskárna nereaguje")); });
    s.bTisk->click();
    EXPECT_TRUE(prompter().anyTextContains(QStringLiteral("Tiskárna nereaguje")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// -- the data module after the window ------------------------------------------------------------

QString describe(Table &t)
{
    // One line of a table's state. The range, index, record count, position and bookmark are read
    // only while the table is open.
    QString s = QStringLiteral("%1 open=%2 filtered=%3 locked=%4 range=%5 index=%6")
                    .arg(t.tableName())
                    .arg(t.isOpen())
                    .arg(t.filtered())
                    .arg(t.controlsDisabled())
                    .arg(t.isOpen() && t.hasRange())
                    .arg(t.isOpen() ? t.indexName() : QString());
    if (t.isOpen())
        s += QStringLiteral(" rows=%1 rec=%2 mark=%3 bof=%4 eof=%5")
                 .arg(t.recordCount())
                 .arg(t.recNo())
                 .arg(t.bookmark())
                 .arg(t.bof())
                 .arg(t.eof());
    return s;
}

QString snapshot(TDataUnit &du)
{
    // Range bounds are written with 17 significant digits, so any change in a double bound changes
    // the text. Two equal snapshots mean the range, the flags and all three tables are as they
    // were.
    return QStringLiteral("range=%1..%2 eventsOnly=%3 syncDataFromBin=%4 syncBinFromData=%5\n")
               .arg(du.RangeStart, 0, 'g', 17)
               .arg(du.RangeEnd, 0, 'g', 17)
               .arg(du.BinaryEventsOnly)
               .arg(du.SyncDataFromBin)
               .arg(du.SyncBinFromData)
        + describe(*du.tData) + QLatin1Char('\n') + describe(*du.tDataBin) + QLatin1Char('\n')
        + describe(*du.tKanalyS);
}

// A state a user can leave behind: a range, the analog table filtered and in its middle, the
// on/off table past its end, the synchronisation on.
void unusualState(TDataUnit &du, TDateTime from, TDateTime to)
{
    du.RangeStart = from;
    du.RangeEnd = to;
    // The filters choose their rows anew for the range.
    du.tDataBin->setFiltered(false);
    du.tDataBin->setFiltered(true);
    // The analog table is filtered and put on its second record.
    du.tData->setFiltered(true);
    du.tData->first();
    du.tData->next();
    // The on/off table is moved past its last record.
    du.tDataBin->last();
    du.tDataBin->next();
    // Synchronisation from the analog table to the on/off table is switched on.
    du.SyncBinFromData = true;
}

TEST_F(StatisticsTest, DataModuleIsAsBeforeAfterTheWindow)
{
    makeFile();
    TfDataTab &table = openTable();
    unusualState(*du, at(1), at(30));
    // The snapshot is taken after the unusual state is set, so the window must restore exactly
    // that state.
    const QString before = snapshot(*du);
    {
        TfStatistics s(&table);
        s.deStartTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 2), Qt::UTC));
        s.tcTypy->setCurrentIndex(1);
        s.bComputeClick();
        s.accept();
        // Already after accept, before the destructor runs, the module is back as it was.
        EXPECT_EQ(snapshot(*du), before);
    }
    EXPECT_EQ(snapshot(*du), before);

    // Closed by its destructor only.
    { TfStatistics s(&table); }
    // Opening and closing through the destructor alone changes nothing and shows no message.
    EXPECT_EQ(snapshot(*du), before);
    EXPECT_TRUE(prompter().shown.isEmpty()) << prompter().lastText().toStdString();
}

TEST_F(StatisticsTest, DataModuleIsAsBeforeAfterAFailedCalculation)
{
    makeFile();
    TfDataTab &table = openTable();
    unusualState(*du, at(0), at(30));
    // The analog table's filter fails while the window has narrowed the range.
    TDataUnit *module = du.get();
    // The filter throws only while RangeStart differs from at(0), the start set above. It works
    // until the window narrows the range and fails once it does.
    du->tData->setOnFilterRecord([module](Table &t) {
        if (module->RangeStart != at(0))
            throw EDatabaseError(QStringLiteral("Tabulku DATA nelze číst"));
        const TDateTime d = t.fieldByName(QStringLiteral("DATUM")).asDateTime();
        return module->RangeStart <= d && d <= module->RangeEnd;
    });
    const QString before = snapshot(*du);
    {
        TfStatistics s(&table);
        EXPECT_EQ(text(s.BGrid, 3, 1), QStringLiteral("10 min"));
        s.deStartTime->setDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 1), Qt::UTC));
        // Messages from opening the window are cleared, so only the calculation's error is looked
        // for.
        prompter().clear();
        s.bCompute->click();
        EXPECT_TRUE(prompter().anyTextContains(QStringLiteral("Tabulku DATA nelze číst")));
        // The range and the filter are back at once, not only when the window closes.
        EXPECT_EQ(du->RangeStart, at(0));
        EXPECT_EQ(du->RangeEnd, at(30));
        EXPECT_TRUE(du->tData->filtered());
        // The wait cursor is gone after the failure too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        s.reject();
    }
    // After reject and destruction the module matches the snapshot.
    EXPECT_EQ(snapshot(*du), before);
}

TEST_F(StatisticsTest, OnOffTableClosedUnderTheWindowIsAnErrorAndChangesNothing)
{
    makeFile();
    TfDataTab &table = openTable();
    // The on/off table is closed before the window opens. The window reports an error, still fills
    // the analog grid (channel 1's mean is 12.0) and leaves the module as it found it.
    du->tDataBin->close();
    const QString before = snapshot(*du);
    {
        TfStatistics s(&table);
        EXPECT_FALSE(prompter().shown.isEmpty());
        EXPECT_EQ(text(s.SGrid, 4, 1), QStringLiteral("      12.0"));
    }
    EXPECT_EQ(snapshot(*du), before);
}

TEST_F(StatisticsTest, PrintFromThePopupLaysTheStatisticsProtocolOnTheProgramsEngine)
{
    makeFile();
    TfDataTab &table = openTable();
    TPreviewPrinter engine;
    // MainPreview points printing at this engine; ScopeExit sets it back to nullptr whenever the
    // test leaves, on a failed ASSERT too.
    engine.FallbackDpi = 96;
    engine.UsePrinter = false;
    MainPreview = &engine;
    const ScopeExit reset([] { MainPreview = nullptr; });
    QStringList shown;
    // The handler answers the statistics dialog. It queues handlers for the next two dialogs and
    // then presses print, so the settings and preview dialogs open from inside the statistics one.
    prompter().addDialog([&](QDialog &d) {
        auto *s = qobject_cast<TfStatistics *>(&d);
        EXPECT_NE(s, nullptr);
        if (!s)
            return int(QDialog::Rejected);
        EXPECT_TRUE(s->bTisk->isEnabled());
        // The print settings, then the preview, each shown once.
        prompter().addDialog([&](QDialog &settings) {
            shown << settings.metaObject()->className();
            return int(QDialog::Accepted);
        });
        prompter().addDialog([&](QDialog &preview) {
            shown << preview.metaObject()->className();
            return int(QDialog::Accepted);
        });
        s->bTisk->click();
        return int(QDialog::Accepted);
    });
    table.Statistickdaje1->trigger();
    // The two dialogs opened in order, print settings then preview, the engine got at least one
    // page, and no message was shown.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TfSetMargins"), QStringLiteral("TPreviewForm")}));
    EXPECT_GE(engine.GetPageCount(), 1);
    EXPECT_TRUE(prompter().shown.isEmpty()) << prompter().lastText().toStdString();
}

TEST_F(StatisticsTest, PopupItemOpensTheWindowModally)
{
    makeFile();
    TfDataTab &table = openTable();
    panel->show();
    table.show();
    QCoreApplication::processEvents();
    const QString before = snapshot(*du);
    // The popup item is enabled once the table window is shown.
    ASSERT_TRUE(table.Statistickdaje1->isEnabled());
    bool seen = false;
    prompter().addDialog([&](QDialog &d) {
        auto *s = qobject_cast<TfStatistics *>(&d);
        seen = s != nullptr;
        if (s) {
            EXPECT_EQ(s->windowTitle(), QStringLiteral("Statistic data"));
            // Row 2, column 2 is channel 2's minimum, 1.00; no wait cursor remains while the
            // dialog is open.
            EXPECT_EQ(text(s->SGrid, 2, 2), QStringLiteral("      1.00"));
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            s->show();
            QCoreApplication::processEvents();
            // Grabs of both pages are saved only when the grab folder is set.
            saveGrab(s, QStringLiteral("statistics_analog"));
            s->tcTypy->setCurrentIndex(1);
            QCoreApplication::processEvents();
            saveGrab(s, QStringLiteral("statistics_onoff"));
        }
        d.accept();
        return int(QDialog::Accepted);
    });
    table.Statistickdaje1->trigger();
    EXPECT_TRUE(seen);
    // The dialog was shown under the object name fStatistics, and the module's state is unchanged
    // afterwards.
    EXPECT_TRUE(prompter().dialogsShown.contains(QStringLiteral("fStatistics")));
    EXPECT_EQ(snapshot(*du), before);
}

} // namespace
