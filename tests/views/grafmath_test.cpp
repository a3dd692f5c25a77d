// The graph window's arithmetic: scroll-bar geometry, the on/off panel height, hover hints,
// channel stepping and the alarm data of the single-channel view.
#include "views/GraphWindowMath.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

// Horizontal bars map the view onto a 0..10000 scale as page = (max - min) / (b - a) * 10000 and
// position = (min - a) / (b - a) * 10000. For example 25..50 of 0..100 gives 2500 and 2500. The
// half cases show that exact halves round to even: 0.5 gives 0, while 1.5 and 2.5 both give 2.
TEST(GrafMath, ScrollBarGeometry)
{
    // One row gives the full range a..b, the visible range min..max, the bar's direction and the
    // expected page and position.
    struct Case {
        double a, b, min, max;
        bool vertical;
        int page, position;
    };
    const Case cases[] = {
        {0, 100, 0, 100, false, 10000, 0},      // the whole range
        {0, 100, 25, 50, false, 2500, 2500},
        {0, 100, 90, 100, false, 1000, 9000},   // at the end
        {0, 10000, 0.5, 1000.5, false, 1000, 0},  // halves round to even
        {0, 10000, 1.5, 1001.5, false, 1000, 2},
        {0, 10000, 2.5, 1002.5, false, 1000, 2},
        {0, 100, 0, 10, true, 1000, 9000},      // the bottom of a vertical bar
        {0, 100, 90, 100, true, 1000, 0},       // its top
        {0, 100, 40, 60, true, 2000, 4000},
        {-50, 50, -50, 0, true, 5000, 5000},
    };
    for (const Case &c : cases) {
        // Both fields start at -1, so a field the function left unset would fail the check.
        TScrollGeometry g{-1, -1};
        // Vertical bars count from the top, so position = (b - max) / (b - a) * 10000. The view
        // 0..10 of 0..100 sits at the bottom and gives 9000.
        const bool done = c.vertical ? VerticalBarGeometry(c.a, c.b, c.min, c.max, g)
                                     : HorizontalBarGeometry(c.a, c.b, c.min, c.max, g);
        EXPECT_TRUE(done);
        EXPECT_EQ(g.pageSize, c.page) << c.min << ".." << c.max;
        EXPECT_EQ(g.position, c.position) << c.min << ".." << c.max;
    }
    // An empty full range computes nothing.
    TScrollGeometry g{123, 45};
    EXPECT_FALSE(HorizontalBarGeometry(5, 5, 0, 1, g));
    EXPECT_FALSE(VerticalBarGeometry(5, 5, 0, 1, g));
    EXPECT_EQ(g.pageSize, 123);
    EXPECT_EQ(g.position, 45);
    // Failed arithmetic: the whole bar.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A tiny range with a huge view, a NaN minimum and a view 1e20 times the range all return true
    // with the whole bar, page 10000 at position 0.
    for (auto [a, b, min, max] : {std::array<double, 4>{0, 1e-300, 0, 1e300}, {0, 1, nan, 1}, {0, 1, 0, 1e20}}) {
        TScrollGeometry f{5, 5};
        EXPECT_TRUE(HorizontalBarGeometry(a, b, min, max, f));
        EXPECT_EQ(f.pageSize, 10000);
        EXPECT_EQ(f.position, 0);
    }
}

// The minimum is rebuilt from the bar. Horizontally it is a + position / 10000 * (b - a), so 2500
// on 0..100 gives 25.
TEST(GrafMath, BarPositionsGiveTheViewBack)
{
    EXPECT_DOUBLE_EQ(HorizontalBarMinimum(0, 100, 2500), 25);
    EXPECT_DOUBLE_EQ(HorizontalBarMinimum(10, 20, 0), 10);
    // Vertical: the position at the bottom (10000 - page) gives the full minimum, also when it is 0.
    EXPECT_DOUBLE_EQ(VerticalBarMinimum(0, 100, 1000, 9000), 0);
    // Vertically it is a + (10000 - page - position) / 10000 * (b - a). Here (10000 - 1000 - 0) /
    // 10000 * 100 = 90.
    EXPECT_DOUBLE_EQ(VerticalBarMinimum(0, 100, 1000, 0), 90);
    EXPECT_DOUBLE_EQ(VerticalBarMinimum(-50, 50, 5000, 0), 0);
    // Geometry and minimum are inverse.
    for (int p : {0, 1234, 5000, 8000}) {
        TScrollGeometry g;
        const double min = VerticalBarMinimum(-20, 80, 2000, p);
        ASSERT_TRUE(VerticalBarGeometry(-20, 80, min, min + 20, g));
        EXPECT_EQ(g.position, p);
        EXPECT_EQ(g.pageSize, 2000);
    }
}

// With analog and on/off data both present, the height is 15 * count + 85. It is capped at 300 and
// at half the client height, using integer halving, so a 259 client gives 129. With only on/off
// data it is client - 5. Without on/off data the current height comes back unchanged.
TEST(GrafMath, BinaryPanelHeights)
{
    struct Case {
        bool analog, binary;
        int count, client, current, height;
    };
    const Case cases[] = {
        {true, true, 3, 600, 77, 130},    // 15 x 3 + 85
        {true, true, 3, 259, 77, 129},    // at most half the client height
        {true, true, 3, 260, 77, 130},
        {true, true, 16, 600, 77, 300},   // 325 > 300
        {true, true, 1, 600, 77, 100},
        {false, true, 4, 600, 77, 595},   // on/off only: client - 5
        {true, false, 0, 600, 77, 77},    // no on/off data: unchanged
        {false, false, 0, 600, 77, 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BinaryPanelHeight(c.analog, c.binary, c.count, c.client, c.current), c.height)
            << c.analog << c.binary << " " << c.count << " " << c.client;
}

// Each bar is 16 pixels thick. The horizontal bar lies along the bottom at y 384, and the two
// vertical bars lie at x 566 and 584, leaving a 2 pixel gap. The graph loses 16 rows for the
// horizontal bar and 34 columns for the vertical pair. Bar rectangles are filled in even for
// hidden bars, and their length follows whether the other bars are shown.
TEST(GrafMath, PanelLayoutGivesRoomOnlyToShownBars)
{
    struct Case {
        bool xBar, yBars;
        QRect graph, xBar_, yBar, y2Bar;
    };
    const Case cases[] = {
        {false, false, QRect(0, 0, 600, 400), QRect(0, 384, 600, 16), QRect(566, 0, 16, 400), QRect(584, 0, 16, 400)},
        {true, true, QRect(0, 0, 566, 384), QRect(0, 384, 566, 16), QRect(566, 0, 16, 384), QRect(584, 0, 16, 384)},
        {true, false, QRect(0, 0, 600, 384), QRect(0, 384, 600, 16), QRect(566, 0, 16, 384), QRect(584, 0, 16, 384)},
        {false, true, QRect(0, 0, 566, 400), QRect(0, 384, 566, 16), QRect(566, 0, 16, 400), QRect(584, 0, 16, 400)},
    };
    for (const Case &c : cases) {
        const TGraphPanelLayout l = GraphPanelLayout(600, 400, c.xBar, c.yBars);
        EXPECT_EQ(l.graph, c.graph) << c.xBar << c.yBars;
        EXPECT_EQ(l.xBar, c.xBar_) << c.xBar << c.yBars;
        EXPECT_EQ(l.yBar, c.yBar) << c.xBar << c.yBars;
        EXPECT_EQ(l.y2Bar, c.y2Bar) << c.xBar << c.yBars;
    }
    // A panel smaller than the bars keeps a graph of one pixel.
    EXPECT_EQ(GraphPanelLayout(20, 10, true, true).graph, QRect(0, 0, 1, 1));
}

// The name ends at the first double backslash, and the on text runs from there to the first "||".
// A later double backslash therefore stays inside the on text, and a later "||" stays inside the
// off text. A missing "||" leaves the off text empty and still succeeds. The off text is cut to 55
// characters, and a line with no double backslash fails.
TEST(GrafMath, HintLinesSplitAtTheFirstSeparators)
{
    struct Case {
        QString line;
        bool ok;
        QString name, on, off;
    };
    const QString longOff = QString(70, QLatin1Char('x'));
    const Case cases[] = {
        {QStringLiteral("Hořák\\\\Zap||Vyp"), true, QStringLiteral("Hořák"), QStringLiteral("Zap"), QStringLiteral("Vyp")},
        {QStringLiteral("A\\\\on\\\\x||off||more"), true, QStringLiteral("A"), QStringLiteral("on\\\\x"),
         QStringLiteral("off||more")},
        {QStringLiteral("\\\\||"), true, QString(), QString(), QString()},
        {QStringLiteral("B\\\\only on"), true, QStringLiteral("B"), QStringLiteral("only on"), QString()},
        {QStringLiteral("C\\\\on||") + longOff, true, QStringLiteral("C"), QStringLiteral("on"), longOff.left(55)},
        {QStringLiteral("no separator"), false, QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        THintLine l;
        ASSERT_EQ(SplitHintLine(c.line, l), c.ok) << c.line.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.onText, c.on);
        EXPECT_EQ(l.offText, c.off);
    }
}

TEST(GrafMath, HintLevels)
{
    struct Case {
        double y;
        int line;
    };
    const Case cases[] = {
        {1.0, 1},  {1.25, 1}, {1.34, 1}, {1.35, 0}, {1.5, 0}, {1.7, 0},
        {1.75, 2},             // 0.75 > 0.7: counts from the next line
        {0.75, 1}, {0.69, 0},  {3.2, 3}, {3.8, 0} /* line 4 is out of range */, {-0.2, 0}, {0.1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HintLineForLevel(c.y, 3), c.line) << c.y;
    EXPECT_EQ(HintLineForLevel(std::numeric_limits<double>::quiet_NaN(), 3), 0);
}

TEST(GrafMath, HintTexts)
{
    const QStringList lines = {QStringLiteral("Hořák\\\\Zap||Vyp"), QStringLiteral("Čerpadlo\\\\Běží||Stojí")};
    struct Case {
        double y;
        bool ok;
        QString hint;
    };
    // The hint is the prefix, a space, the name, a space, then " - " with the on text above the
    // line or the off text below it. Levels at or just above the line get no state text.
    const Case cases[] = {
        {1.25, true, QStringLiteral("|X= t Hořák  - Zap")},
        {0.75, true, QStringLiteral("|X= t Hořák  - Vyp")},
        {1.0, true, QStringLiteral("|X= t Hořák ")},       // exactly on the line: no state
        {1.05, true, QStringLiteral("|X= t Hořák ")},
        {2.3, true, QStringLiteral("|X= t Čerpadlo  - Běží")},
        {1.5, false, QString()},
    };
    for (const Case &c : cases) {
        // A false return must leave the caller's hint as it was, which the "before" text checks.
        QString hint = QStringLiteral("before");
        EXPECT_EQ(BinaryHintText(QStringLiteral("|X= t"), c.y, lines, hint), c.ok) << c.y;
        EXPECT_EQ(hint, c.ok ? c.hint : QStringLiteral("before")) << c.y;
    }
    // A line without its separators keeps the hint.
    QString hint = QStringLiteral("before");
    EXPECT_FALSE(BinaryHintText(QString(), 1.0, {QStringLiteral("broken")}, hint));
    EXPECT_EQ(hint, QStringLiteral("before"));

    EXPECT_EQ(HintPrefix(false, QStringLiteral("12.03.2024 10:00:00")), QStringLiteral("|X= 12.03.2024 10:00:00"));
    EXPECT_EQ(HintPrefix(true, QStringLiteral("d")), QStringLiteral("X= d"));
    // The default locale is switched to C so the decimal point is a dot. It is restored afterwards
    // so other tests keep the previous default.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Y is printed with three decimals, and the Y2 part is added only when the flag is true; the
    // 99 is not printed without it.
    EXPECT_EQ(AnalogHintText(QStringLiteral("|X= d"), 12.3456, false, 99), QStringLiteral("|X= d   Y= 12.346"));
    EXPECT_EQ(AnalogHintText(QStringLiteral("X= d"), -1, true, 2.5),
              QStringLiteral("X= d   Y= -1.000   Y2= 2.500"));
    QLocale::setDefault(saved);
}

// Channels are indexed from 1 into the shown array. Stepping searches forward or backward and
// wraps past the end or start. If no other channel is shown, the current channel comes back. An
// out-of-range current channel starts the search over from channel 1 and counts as wrapped.
TEST(GrafMath, ChannelStepping)
{
    auto shown = [](std::initializer_list<int> on) {
        TChannelArray<bool> a{};
        for (int i : on)
            a[size_t(i)] = true;
        return a;
    };
    struct Case {
        TChannelArray<bool> shown;
        int count, current, next;
        bool wrapped;
        int previous;
    };
    const Case cases[] = {
        {shown({1, 2, 3}), 3, 1, 2, false, 3},
        {shown({1, 2, 3}), 3, 3, 1, true, 2},
        {shown({2, 4}), 5, 2, 4, false, 4},
        {shown({2, 4}), 5, 4, 2, true, 2},
        {shown({}), 4, 2, 2, true, 2},         // none shown: back at the start
        {shown({3}), 4, 3, 3, true, 3},        // only the current one
        {shown({1}), 1, 1, 1, true, 1},
        {shown({1, 2}), 2, 9, 1, true, 2},     // a current channel out of range starts over
    };
    for (const Case &c : cases) {
        // The wrapped flag is reset before each call so the expected value reflects only that
        // call.
        bool wrapped = false;
        EXPECT_EQ(NextShownChannel(c.shown, c.count, c.current, wrapped), c.next) << c.current;
        EXPECT_EQ(wrapped, c.wrapped) << c.current;
        EXPECT_EQ(PreviousShownChannel(c.shown, c.count, c.current), c.previous) << c.current;
    }
}

TEST(GrafMath, ChannelAlarms)
{
    // Type 6 ignores the given limits and flags. It disables both zones with limit1 at 1e300,
    // marked above, and limit2 at -1e300, marked below.
    const TChannelAlarms counter = ChannelAlarmsFor(6, 10, 20, false, true, true);
    EXPECT_EQ(counter.limit1, 1e300);
    EXPECT_EQ(counter.limit2, -1e300);
    EXPECT_TRUE(counter.above1);
    EXPECT_FALSE(counter.above2);
    EXPECT_FALSE(counter.onSecondAxis);
    for (int type : {1, 2, 3, 4, 5}) {
        // For types 1 to 5 the limits pass through unchanged. The fourth, fifth and sixth
        // arguments become above1, above2 and onSecondAxis.
        const TChannelAlarms a = ChannelAlarmsFor(type, 10.5, -3, false, true, true);
        EXPECT_EQ(a.limit1, 10.5);
        EXPECT_EQ(a.limit2, -3);
        EXPECT_FALSE(a.above1);
        EXPECT_TRUE(a.above2);
        EXPECT_TRUE(a.onSecondAxis);
    }
    // An inactive alarm (the file's alarm mode 2 reads as "above" with limit 0) draws no zone.
    const TChannelAlarms off = ChannelAlarmsFor(1, 0, 0, true, false, false, false, false);
    EXPECT_EQ(off.limit1, 1e300);
    EXPECT_EQ(off.limit2, -1e300);
    // An inactive limit is pushed to the far end on its own side, so it draws no zone. Here the
    // second alarm is marked above, so limit2 becomes 1e300, while limit1 stays at 10.5.
    const TChannelAlarms second = ChannelAlarmsFor(1, 10.5, 0, true, true, false, true, false);
    EXPECT_EQ(second.limit1, 10.5);
    EXPECT_EQ(second.limit2, 1e300);
}
