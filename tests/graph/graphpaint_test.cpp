// The frame of a full drawing, probed on the backing image: axes with ticks, labels and titles,
// the caption of an invalid axis, hatched alarm zones, the on/off bands, the legend's room above the
// plot, the cross at zero, and OnPaintEnd after complete full drawings only.
#include "graph/GraphPainter.h"
#include "graph/LegendPainter.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tests/graph/GraphRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr TColor Margin = 0xE0E0E0;
constexpr TColor Plot = 0xFFFFFF;

struct Paint : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    int paintEnds = 0;

    void SetUp() override
    {
        graph->resize(400, 300);
        graph->Appearance()->SetMarginColor(Margin);
        graph->Appearance()->SetCrossAtZero(false);
        graph->XAxis()->SetMin(0);
        graph->XAxis()->SetMax(10);
        graph->XAxis()->SetStepSize(2);
        graph->YAxis()->SetMin(0);
        graph->YAxis()->SetMax(100);
        graph->OnPaintEnd = [this](TxyGraph *, GraphSurface &) { ++paintEnds; };
    }
    GraphSurface screen() const
    {
        GraphSurface s;
        s.W = graph->width();
        s.H = graph->height();
        return s;
    }
    int col(double x) const { return graph->PixelMap(graph->XAxis(), screen()).Pixel(x); }
    int row(double y, const TAxis *axis = nullptr) const
    {
        return graph->PixelMap(axis ? axis : graph->YAxis(), screen()).Pixel(y);
    }
    int plotLeft() const { return graph->Dimensions()->EffectiveLeftMargin(); }
    int plotTop() const { return graph->Dimensions()->EffectiveTopMargin(); }
    int plotRight() const { return graph->width() - graph->Dimensions()->EffectiveRightMargin(); }
    int plotBottom() const { return graph->height() - graph->Dimensions()->EffectiveBottomMargin(); }

    // A full drawing; the picture is kept as a PNG when KX_GRAPH_SHOT_DIR names a folder.
    QImage draw(const char *name = nullptr)
    {
        graph->SetPlotting(true);
        graph->Repaint();
        const QImage img = graph->BackingImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray dir = qgetenv("KX_GRAPH_SHOT_DIR");
        if (!dir.isEmpty()) {
            QString file = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
            if (name)
                file += QLatin1Char('_') + QLatin1String(name);
            img.save(QDir(QString::fromLocal8Bit(dir)).filePath(file + QStringLiteral(".png")));
        }
        return img;
    }
    static bool is(const QImage &img, int x, int y, TColor c) { return img.pixelColor(x, y) == WinColor(c); }
    static int count(const QImage &img, const QRect &area, const std::function<bool(QColor)> &pick)
    {
        int n = 0;
        const QRect in = area & img.rect();
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x)
                n += pick(img.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static int countOf(const QImage &img, const QRect &area, TColor c)
    {
        const QColor want = WinColor(c);
        return count(img, area, [&](QColor q) { return q == want; });
    }
    static int dark(const QImage &img, const QRect &area)
    {
        return count(img, area, [](QColor q) { return q.lightness() < 128; });
    }
};

TEST_F(Paint, AxisLinesTicksAndGridCoverTheirPixels)
{
    const int l = plotLeft(), r = plotRight(), t = plotTop(), b = plotBottom();
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(false);
    // Steps that put no tick at Max.
    graph->XAxis()->SetStepSize(3);
    graph->YAxis()->SetStepSize(30);
    QImage img = draw("ends");
    ASSERT_EQ(row(0), b);
    ASSERT_EQ(col(10), r);
    // An axis line runs from the pixel of Min up to that of Max, which it leaves out.
    EXPECT_TRUE(is(img, l, b, clBlack));
    EXPECT_TRUE(is(img, r - 1, b, clBlack));
    EXPECT_FALSE(is(img, r, b, clBlack));
    EXPECT_TRUE(is(img, l, t + 1, clBlack));
    EXPECT_FALSE(is(img, l, t, clBlack));

    graph->XAxis()->SetStepSize(2);
    graph->YAxis()->SetStepSize(20);
    img = draw("axes");
    // Ticks of TickLength below the X line and left of the Y line.
    const int c4 = col(4);
    for (int y = b; y < b + 4; ++y)
        EXPECT_TRUE(is(img, c4, y, clBlack)) << y;
    EXPECT_FALSE(is(img, c4, b + 4, clBlack));
    const int r40 = row(40);
    for (int x = l - 3; x <= l; ++x)
        EXPECT_TRUE(is(img, x, r40, clBlack)) << x;
    EXPECT_FALSE(is(img, l - 4, r40, clBlack));
    EXPECT_EQ(countOf(img, QRect(l + 1, t, r - l - 1, b - t), clBlack), 0);
    // Labels below the X ticks and left of the Y ticks, nothing between them.
    EXPECT_GT(dark(img, QRect(c4 - 8, b + 6, 17, 10)), 0);
    EXPECT_GT(dark(img, QRect(l - 30, r40 - 5, 24, 11)), 0);
    EXPECT_EQ(dark(img, QRect(l + 8, b + 1, col(2) - l - 16, 30)), 0);

    // Vertical grid lines from the row of Y Min up to that of Y Max; none at X Min.
    graph->XAxis()->SetGridlines(true);
    img = draw("xgrid");
    EXPECT_TRUE(is(img, c4, t + 1, clBlack));
    EXPECT_FALSE(is(img, c4, t, clBlack));
    EXPECT_TRUE(is(img, r, t + 1, clBlack));
    EXPECT_FALSE(is(img, l + 1, t + 1, clBlack));
    // Horizontal grid lines from the column of X Min up to that of X Max.
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(true);
    img = draw("ygrid");
    EXPECT_TRUE(is(img, r - 1, r40, clBlack));
    EXPECT_FALSE(is(img, r, r40, clBlack));
    EXPECT_TRUE(is(img, (l + r) / 2, t, clBlack));
    EXPECT_TRUE(is(img, (l + r) / 2, (r40 + row(60)) / 2, Plot));
}

TEST_F(Paint, InvalidAxisShowsTheErrorCaptionAndNoSeries)
{
    TSeries *s = graph->GetSeries(1);
    s->AddPoint(2, 50);
    s->AddPoint(8, 50);
    const QImage good = draw("valid");
    const QRect title(plotLeft(), plotBottom() + 17, plotRight() - plotLeft(), graph->height() - plotBottom() - 17);
    EXPECT_EQ(dark(good, title), 0);
    EXPECT_GT(countOf(good, QRect(plotLeft(), row(50) - 3, plotRight() - plotLeft(), 7), 0x008000), 0);

    graph->XAxis()->SetMax(0);  // Min = Max
    paintEnds = 0;
    const QImage bad = draw("invalid");
    EXPECT_FALSE(graph->RangesValid());
    EXPECT_EQ(paintEnds, 0);  // the drawing stops before OnPaintEnd
    EXPECT_GT(dark(bad, title), 20);
    EXPECT_EQ(countOf(bad, QRect(0, 0, graph->width(), graph->height()), 0x008000), 0);
    // The caption is centred under the plot area.
    const int mid = (plotLeft() + plotRight()) / 2;
    EXPECT_GT(dark(bad, QRect(mid - 20, title.top(), 40, title.height())), 0);
    EXPECT_EQ(dark(bad, QRect(plotLeft(), title.top(), 10, title.height())), 0);
}

TEST_F(Paint, YTitleIsTurnedAndCentredOnThePlotHeight)
{
    graph->YAxis()->SetTitle(QStringLiteral("Teplota ve stupních"));
    const QImage img = draw();
    // The title stands left of the labels, taller than wide, around the middle of the plot.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < plotLeft() - 25; ++x)
            if (img.pixelColor(x, y).lightness() < 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 0);
    EXPECT_GT(maxY - minY, 4 * (maxX - minX));
    EXPECT_NEAR((minY + maxY) / 2.0, (plotTop() + plotBottom()) / 2.0, 3);
}

TEST_F(Paint, TimeLabelsHaveTheirDateBelowUnlessReversed)
{
    graph->resize(600, 300);
    graph->XAxis()->SetShowAsTime(true);
    graph->XAxis()->SetMin(46000.0);
    graph->XAxis()->SetMax(46000.5);
    QImage img = draw("below");
    const int b = plotBottom();
    const QFontMetrics fm(graph->Appearance()->LabelFont());
    const int h = fm.height();
    const int timeTop = b + 4 + 2, dateTop = timeTop + int(std::nearbyint(1.2 * h));
    const QRect times(plotLeft() - 20, timeTop, plotRight() - plotLeft() + 40, dateTop - timeTop);
    const QRect dates(plotLeft() - 30, dateTop, plotRight() - plotLeft() + 60, h);
    EXPECT_GT(dark(img, times), 30);
    EXPECT_GT(dark(img, dates), 30);
    // The time step keeps the labels apart: no more ticks than the plot width allows.
    EXPECT_LE(graph->Appearance()->MaxSteps(), (plotRight() - plotLeft()) / 30 + 1);

    graph->XAxis()->SetReversed(true);
    img = draw("reversed");
    EXPECT_EQ(dark(img, QRect(plotLeft() + 1, b + 1, plotRight() - plotLeft() + 60, 30)), 0);
    EXPECT_GT(dark(img, QRect(plotLeft() - 20, b - 4 - 2 - h, plotRight() - plotLeft() + 40, h)), 30);
}

// A blank title (the graph window's design) leaves the labels, the margin and the plot exactly as
// without a title: it takes no room.
TEST_F(Paint, BlankXTitleCutsNoDateLabel)
{
    graph->resize(600, 300);
    graph->XAxis()->SetShowAsTime(true);
    graph->XAxis()->SetMin(46000.0);
    graph->XAxis()->SetMax(46000.5);
    graph->XAxis()->SetTitle(QString());
    const QImage none = draw("none");
    for (const QString &blank : {QStringLiteral(" "), QStringLiteral("   ")}) {
        graph->XAxis()->SetTitle(blank);
        const QImage img = draw("blank");
        const QRect below(0, plotBottom() + 1, img.width(), img.height() - plotBottom() - 1);
        EXPECT_EQ(img.copy(below), none.copy(below)) << blank.size();
    }
}

namespace {

struct Recorded {
    std::vector<RecordedShape> shapes;
    std::vector<RecordedText> texts;
};

// A full drawing of the graph on a recording device of its size.
Recorded recordFrame(TxyGraph &graph)
{
    GraphRecordingDevice dev(graph.width(), graph.height());
    QPainter p(&dev);
    GraphSurface s;
    s.painter = &p;
    s.measure = &graph;
    s.W = graph.width();
    s.H = graph.height();
    graph.DrawOn(s);
    p.end();
    return {dev.engine.shapes, dev.engine.texts};
}

enum class Side { Left, Right, Below };

// The unturned texts drawn beside one edge of the plot area: the labels of that axis.
std::vector<RecordedText> labelsAt(const Recorded &e, Side side, const QRect &plot)
{
    std::vector<RecordedText> out;
    for (const RecordedText &t : e.texts) {
        if (t.turned)
            continue;
        const QPointF c = t.cell.center();
        const bool at = side == Side::Left    ? c.x() < plot.left() && c.y() < plot.bottom() + 8
                        : side == Side::Right ? c.x() > plot.right() && c.y() < plot.bottom() + 8
                                              : c.y() > plot.bottom() + 2;
        if (at)
            out.push_back(t);
    }
    return out;
}

// Tick marks: short lines that leave the axis line across it.
int tickMarks(const Recorded &e, bool vertical, int line, int length)
{
    int n = 0;
    for (const RecordedShape &s : e.shapes) {
        if (s.kind != RecordedShape::Line)
            continue;
        const QPointF a = s.points[0], b = s.points[1];
        if (vertical && a.y() == b.y() && a.x() == line && std::abs(b.x() - a.x()) <= length)
            ++n;
        if (!vertical && a.x() == b.x() && a.y() == line && std::abs(b.y() - a.y()) <= length)
            ++n;
    }
    return n;
}

} // namespace

// Titles stand clear of every label, whatever the labels' width and the number of label lines:
// the X title under the date line of a time axis, the Y title left of "-17500", the second
// axis's title right of its labels. Where the margin is too narrow, the plot gives the room.
TEST_F(Paint, AxisTitlesNeverCoverLabels)
{
    struct Case {
        const char *what;
        bool time;            // X shows time with its date line
        double yMin, yMax;    // of the Y axis
        bool second;          // the second axis shown with wide labels
        int margin;           // left, right and bottom margins
        int roomNeeded;       // 1 yes, 0 no, -1 as the fonts have it
    };
    const Case cases[] = {
        {"narrow margins, wide labels", true, -20000, 0, true, 40, 1},
        {"time axis only", true, 0, 100, false, 40, -1},
        {"numbers only", false, 0, 100, false, 40, -1},
        {"tiny margins", true, -20000, 0, true, 5, 1},
        {"wide margins", true, -20000, 0, true, 90, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph = std::make_unique<TxyGraph>();
        graph->resize(600, 400);
        graph->Appearance()->SetCrossAtZero(false);
        TDimensions &d = *graph->Dimensions();
        d.SetLeftMargin(c.margin);
        d.SetRightMargin(c.margin);
        d.SetBottomMargin(c.margin);
        TAxis &x = *graph->XAxis();
        x.SetShowAsTime(c.time);
        x.SetMax(c.time ? 46000.5 : 10);
        x.SetMin(c.time ? 46000.0 : 0);
        x.SetTitle(QStringLiteral("Čas měření"));
        graph->YAxis()->SetMax(c.yMax);
        graph->YAxis()->SetMin(c.yMin);
        graph->YAxis()->SetStepSize((c.yMax - c.yMin) / 8);
        graph->YAxis()->SetTitle(QStringLiteral("Tlak [hPa]"));
        TAxis &y2 = *graph->YAxis_Second();
        y2.SetShowAxis(c.second);
        y2.SetMax(101000);
        y2.SetMin(100000);
        y2.SetStepSize(100);
        y2.SetTitle(QStringLiteral("Počet"));
        graph->SetPlotting(true);
        graph->Repaint();
        const Recorded e = recordFrame(*graph);

        // Cells are measured in whole pixels, drawn texts in fractions.
        const QRectF surface(-0.5, -0.5, graph->width() + 1, graph->height() + 1);
        int titles = 0, labels = 0;
        for (const RecordedText &t : e.texts) {
            const bool title = t.text == x.Title() || t.text == graph->YAxis()->Title() || t.text == y2.Title();
            if (!title)
                continue;
            ++titles;
            EXPECT_TRUE(surface.contains(t.box)) << t.text.toStdString();
            for (const RecordedText &l : e.texts) {
                if (&l == &t || l.turned || l.text == x.Title())
                    continue;
                ++labels;
                EXPECT_FALSE(t.box.intersects(l.box)) << t.text.toStdString() << " over " << l.text.toStdString();
            }
        }
        EXPECT_EQ(titles, c.second ? 3 : 2);
        EXPECT_GT(labels, 20);
        const bool room = d.AxisRoom() != QMargins();
        if (c.roomNeeded >= 0) {
            EXPECT_EQ(room, c.roomNeeded == 1);
        }
        // The plot area is what the scales and the series use.
        EXPECT_EQ(graph->PlotRect(graph->Surface()).left(), c.margin + d.AxisRoom().left());
        EXPECT_EQ(graph->PlotRect(graph->Surface()).bottom(), graph->height() - c.margin - d.AxisRoom().bottom() - 1);
    }
}

// Labels wider than their margin: the plot gives the room the widest label needs on every axis,
// with and without titles, so that every label and title lies whole on the surface; the plot keeps
// at least half its size. The second axis as the live display has it: right of the plot, its
// labels on the right, a wider right margin.
TEST_F(Paint, EveryLabelLiesWholeOnTheSurface)
{
    enum Which { Y, Y2, X, XAbove };
    struct Case {
        const char *what;
        Which axis;
        double min, max, step;
        int w, h;
        bool titles;
        bool noMargins;   // all four margins 0
    };
    std::vector<Case> cases;
    for (const QSize size : {QSize(300, 250), QSize(600, 400)})
        for (const Which axis : {Y, Y2, X})
            for (const bool titles : {false, true}) {
                cases.push_back({"100000..101000 step 100", axis, 100000, 101000, 100, size.width(), size.height(), titles, false});
                cases.push_back({"0..0.000002 step 0.0000002", axis, 0, 0.000002, 0.0000002, size.width(), size.height(), titles, false});
            }
    // Without margins the labels need room on every side: above and below the vertical axes'
    // end labels, above the labels of an X axis drawn reversed along the top.
    for (const Which axis : {Y, Y2, X, XAbove})
        for (const bool titles : {false, true})
            cases.push_back({"100000..101000 step 100, no margins", axis, 100000, 101000, 100, 600, 400, titles, true});
    for (const Case &c : cases) {
        const char *names[] = {"Y", "second Y", "X", "X along the top"};
        SCOPED_TRACE(testing::Message() << c.what << " on " << names[c.axis] << " at " << c.w << "x" << c.h
                                        << (c.titles ? " with titles" : ""));
        graph = std::make_unique<TxyGraph>();
        graph->resize(c.w, c.h);
        graph->Appearance()->SetCrossAtZero(false);
        TAxis &x = *graph->XAxis();
        TAxis &y = *graph->YAxis();
        TAxis &y2 = *graph->YAxis_Second();
        y2.SetReversed(true);
        y2.SetOffsetType(ao_Maximum);
        y2.SetShowAxis(c.axis == Y2);
        graph->Dimensions()->SetRightMargin(c.axis == Y2 ? 40 : 15);
        if (c.axis == XAbove) {
            x.SetReversed(true);
            x.SetOffsetType(ao_Maximum);
        }
        if (c.noMargins) {
            TDimensions &dm = *graph->Dimensions();
            dm.SetLeftMargin(0);
            dm.SetRightMargin(0);
            dm.SetTopMargin(0);
            dm.SetBottomMargin(0);
        }
        x.SetTitle(c.titles ? QStringLiteral("Čas") : QString());
        y.SetTitle(c.titles ? QStringLiteral("Tlak [Pa]") : QString());
        y2.SetTitle(c.titles ? QStringLiteral("Průtok") : QString());
        TAxis &axis = c.axis == Y ? y : c.axis == Y2 ? y2 : x;
        axis.SetMax(c.max);
        axis.SetMin(c.min);
        axis.SetStepSize(c.step);
        graph->SetPlotting(true);
        const Recorded e = recordFrame(*graph);

        const TDimensions &d = *graph->Dimensions();
        const QRectF surface(-0.5, -0.5, c.w + 1, c.h + 1);
        int labels = 0;
        for (const RecordedText &t : e.texts) {
            EXPECT_TRUE(surface.contains(t.box)) << t.text.toStdString() << " at " << t.box.left() << ".."
                                                 << t.box.right();
            labels += t.turned || t.text == x.Title() ? 0 : 1;
        }
        EXPECT_GT(labels, 8);
        const QRect plot = graph->PlotRect(graph->Surface());
        EXPECT_GE(plot.width() + 1, (c.w - d.LeftMargin() - d.RightMargin()) / 2);
        EXPECT_GE(plot.height() + 1, (c.h - d.TopMargin() - d.BottomMargin()) / 2);
    }
}

// On screen the control's frame covers the picture's edge: the labels keep off it.
TEST_F(Paint, LabelsKeepOffTheControlsFrame)
{
    graph->setFrameStyle(QFrame::Panel | QFrame::Raised);
    graph->setLineWidth(3);
    ASSERT_EQ(graph->frameWidth(), 3);
    graph->Dimensions()->SetLeftMargin(0);
    graph->Dimensions()->SetRightMargin(0);
    for (TAxis *a : {graph->YAxis(), graph->YAxis_Second()}) {
        a->SetMax(101000);
        a->SetMin(100000);
        a->SetStepSize(100);
    }
    graph->YAxis_Second()->SetShowAxis(true);
    const QImage img = draw();
    EXPECT_GT(dark(img, QRect(3, 0, 40, img.height())), 0);
    EXPECT_GT(dark(img, QRect(img.width() - 43, 0, 40, img.height())), 0);
    EXPECT_EQ(dark(img, QRect(0, 0, 3, img.height())), 0);
    EXPECT_EQ(dark(img, QRect(img.width() - 3, 0, 3, img.height())), 0);
}

// On a surface too small for its labels the plot still keeps half its width and half its height;
// the room goes first to the left and the bottom.
TEST_F(Paint, ThePlotKeepsHalfItsSizeWhateverItsLabelsNeed)
{
    graph->resize(80, 40);
    for (TAxis *a : {graph->XAxis(), graph->YAxis(), graph->YAxis_Second()}) {
        a->SetMax(101000);
        a->SetMin(100000);
        a->SetStepSize(500);
        a->SetTitle(QStringLiteral("Tlak [Pa]"));
    }
    graph->YAxis_Second()->SetShowAxis(true);
    TDimensions &d = *graph->Dimensions();
    d.SetTopMargin(0);
    d.SetBottomMargin(10);
    draw();
    const int freeWidth = 80 - 40 - 15;
    const int freeHeight = 40 - 0 - 10;
    EXPECT_EQ(d.AxisRoom(), QMargins(freeWidth / 2, 0, 0, freeHeight / 2));
    EXPECT_EQ(plotRight() - plotLeft(), freeWidth - freeWidth / 2);
    EXPECT_EQ(plotBottom() - plotTop(), freeHeight - freeHeight / 2);
}

// A graph lined up with another takes at least the other's margins on screen (within half its
// width), keeps its own for the other to read, and prints with its own.
TEST_F(Paint, LinedUpMarginsWidenTheScreensPlotOnly)
{
    TDimensions &d = *graph->Dimensions();
    const struct {
        int left, right;
        int wantLeft, wantRight;
    } cases[] = {
        {0, 0, 40, 15},
        {100, 30, 100, 30},
        {30, 10, 40, 15},          // narrower than its own: its own
        {400, 400, 40 + 172, 15},  // half of 345 free columns at most, the left first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        d.SetLinedUpMargins(c.left, c.right);
        draw();
        EXPECT_EQ(plotLeft(), c.wantLeft);
        EXPECT_EQ(graph->width() - plotRight(), c.wantRight);
        EXPECT_EQ(d.OwnLeftMargin(), 40);
        EXPECT_EQ(d.OwnRightMargin(), 15);
    }
    d.SetLinedUpMargins(100, 30);
    GraphRecordingDevice dev(graph->width(), graph->height());
    QPainter p(&dev);
    GraphSurface s;
    s.painter = &p;
    s.measure = graph.get();
    s.W = graph->width();
    s.H = graph->height();
    s.printing = true;
    graph->DrawOn(s);
    p.end();
    EXPECT_EQ(graph->PlotRect(s).left(), 40);
    EXPECT_EQ(d.OwnLeftMargin(), 40);
}

// The room follows the titles: a blank title gives it back.
TEST_F(Paint, TitleRoomIsGivenBackWithTheTitle)
{
    graph->YAxis()->SetMin(-20000);
    graph->YAxis()->SetMax(0);
    graph->YAxis()->SetStepSize(2500);
    graph->YAxis()->SetTitle(QStringLiteral("Teplota"));
    draw();
    EXPECT_GT(graph->Dimensions()->AxisRoom().left(), 0);
    graph->YAxis()->SetTitle(QStringLiteral(" "));
    draw();
    EXPECT_EQ(graph->Dimensions()->AxisRoom().left(), 0);
    EXPECT_EQ(plotLeft(), 40);
}

// A fixed step too small for the range (the live display's second axis) keeps its ticks, but only
// ticks whose labels keep apart are labelled: every k-th step (k of 1, 2, 5, 10, ...), so the
// labelled values stay round and evenly spaced. Steps that leave room label every tick. The labels
// keep a few pixels of air from their ticks.
TEST_F(Paint, DenseTicksAreLabelledOnlyWhereLabelsKeepApart)
{
    const struct {
        const char *name;
        Side side;
        double min, max, step;
        int ticks;        // tick marks drawn
        bool thinned;     // fewer labels than ticks
    } cases[] = {
        {"second axis, step 0.5 on 0..100", Side::Right, 0, 100, 0.5, 201, true},
        {"second axis, step 0.1 on 0..25", Side::Right, 0, 25, 0.1, 251, true},
        {"second axis, step 20 on 0..100", Side::Right, 0, 100, 20, 6, false},
        {"Y axis, step 0.5 on -50..50", Side::Left, -50, 50, 0.5, 201, true},
        {"X axis, step 5 on 0..1000", Side::Below, 0, 1000, 5, 201, true},
        {"X axis, step 0.01 on 0..1", Side::Below, 0, 1, 0.01, 101, true},
        {"X axis, step 2 on 0..10", Side::Below, 0, 10, 2, 6, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        graph = std::make_unique<TxyGraph>();
        graph->resize(400, 300);
        graph->Appearance()->SetCrossAtZero(false);
        for (TAxis *a : {graph->XAxis(), graph->YAxis(), graph->YAxis_Second()})
            a->SetGridlines(false);
        TAxis *axis = c.side == Side::Left    ? graph->YAxis()
                      : c.side == Side::Right ? graph->YAxis_Second()
                                              : graph->XAxis();
        graph->YAxis_Second()->SetShowAxis(c.side == Side::Right);
        axis->SetMin(c.min);
        axis->SetMax(c.max);
        axis->SetStepSize(c.step);
        const Recorded e = recordFrame(*graph);
        // The plot as the labels left it.
        const QRect plot(QPoint(plotLeft(), plotTop()), QPoint(plotRight(), plotBottom()));

        const int tick = graph->Dimensions()->TickLength();
        const int line = c.side == Side::Left ? plot.left() : c.side == Side::Right ? plot.right() : plot.bottom();
        EXPECT_EQ(tickMarks(e, c.side != Side::Below, line, tick), c.ticks);

        const std::vector<RecordedText> labels = labelsAt(e, c.side, plot);
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels.size() < size_t(c.ticks), c.thinned) << labels.size();
        // Beyond their ticks and the label offset the labels keep a few pixels of air.
        const TDimensions &dim = *graph->Dimensions();
        const int offset = c.side == Side::Below ? dim.XAxisLabelOffset() : dim.YAxisLabelOffset();
        for (const RecordedText &t : labels) {
            const double away = c.side == Side::Left    ? line - t.cell.right()
                                : c.side == Side::Right ? t.cell.left() - line
                                                        : t.cell.top() - line;
            EXPECT_GE(away, tick + offset + 3 - 1) << t.text.toStdString();   // within a pixel of rounding
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].cell.intersects(labels[j].cell))
                    << labels[i].text.toStdString() << " / " << labels[j].text.toStdString();
        // Evenly spaced round values: equal differences, each a multiple of the difference.
        std::vector<double> values;
        for (const RecordedText &t : labels)
            values.push_back(t.text.toDouble());
        const double d = values[1] - values[0];
        for (size_t i = 1; i < values.size(); ++i) {
            EXPECT_NEAR(values[i] - values[i - 1], d, 1e-9 * (c.max - c.min)) << i;
            EXPECT_NEAR(values[i] / d, std::nearbyint(values[i] / d), 1e-6) << values[i];
        }
        if (c.side == Side::Below) {
            // Side by side a blank's width stays between two labels.
            const int blank = QFontMetrics(graph->Appearance()->LabelFont()).horizontalAdvance(QLatin1Char(' '));
            for (size_t i = 1; i < labels.size(); ++i)
                EXPECT_GE(labels[i].cell.left() - labels[i - 1].cell.right(), blank - 1);
        }
    }
}

// The spacing rule on its own: labels that keep apart all stay; crowded ones keep every 2nd, 5th,
// 10th, ... place; an axis too short for two labels shows one label, at the roundest place.
TEST(AxisLabelSpacing, KeptApartByTheSmallestRoundCount)
{
    const auto spans = [](int count, int pitch, int size, std::int64_t firstPlace) {
        std::vector<AxisLabelSpan> out;
        for (int i = 0; i < count; ++i)
            out.push_back({i * pitch, i * pitch + size, firstPlace + i});
        return out;
    };
    const auto kept = [](const std::vector<bool> &k) {
        std::string out;
        for (bool b : k)
            out += b ? 'x' : '.';
        return out;
    };
    EXPECT_EQ(kept(LabelsKeptApart(spans(6, 20, 20, 0))), "xxxxxx");      // touching is apart
    EXPECT_EQ(kept(LabelsKeptApart(spans(6, 10, 20, 0))), "x.x.x.");
    EXPECT_EQ(kept(LabelsKeptApart(spans(6, 10, 20, 3))), ".x.x.x");      // places 4, 6, 8
    EXPECT_EQ(kept(LabelsKeptApart(spans(11, 5, 20, 0))), "x....x....x"); // 4 steps would do; 5 is round
    EXPECT_EQ(kept(LabelsKeptApart(spans(12, 2, 15, -1))), ".x.........x");
    EXPECT_EQ(kept(LabelsKeptApart(spans(4, 1, 20, 7))), "...x");        // the one round place, 10
    EXPECT_EQ(kept(LabelsKeptApart({})), "");
    // Upwards along a vertical axis (rows fall as values rise).
    std::vector<AxisLabelSpan> up;
    for (int i = 0; i < 5; ++i)
        up.push_back({200 - 8 * i, 200 - 8 * i + 14, i});
    EXPECT_EQ(kept(LabelsKeptApart(up)), "x.x.x");
}

// A Y title of nothing or blanks draws nothing at all, on either vertical axis: no text and no
// box in the background colour over the margin or the labels.
TEST_F(Paint, BlankYTitleDrawsNothing)
{
    graph->YAxis_Second()->SetShowAxis(true);
    graph->YAxis_Second()->SetMin(-5);
    graph->YAxis_Second()->SetMax(5);
    for (TAxis *axis : {graph->YAxis(), graph->YAxis_Second()}) {
        SCOPED_TRACE(axis == graph->YAxis() ? "Y axis" : "second Y axis");
        axis->SetTitle(QString());
        const QImage none = draw("none");
        const size_t textsWithout = recordFrame(*graph).texts.size();
        for (const QString &blank : {QStringLiteral(" "), QStringLiteral("    "), QStringLiteral(" \t ")}) {
            axis->SetTitle(blank);
            EXPECT_EQ(draw("blank"), none) << blank.size();
            const Recorded e = recordFrame(*graph);
            EXPECT_EQ(e.texts.size(), textsWithout) << blank.size();
            for (const RecordedText &t : e.texts)
                EXPECT_FALSE(t.turned) << t.text.toStdString();
        }
        // A title with text still stands there, turned, on its box.
        axis->SetTitle(QStringLiteral(" U "));
        const Recorded e = recordFrame(*graph);
        ASSERT_EQ(e.texts.size(), textsWithout + 1);
        EXPECT_TRUE(e.texts.back().turned || std::any_of(e.texts.begin(), e.texts.end(),
                                                          [](const RecordedText &t) { return t.turned; }));
        axis->SetTitle(QString());
    }
}

// Everything the frame draws follows the surface's offsets: drawn at (ox, oy) on a larger page, the
// picture is the screen's picture moved there.
TEST_F(Paint, OffsetSurfaceDrawsTheSamePictureMoved)
{
    graph->ShowAlarms = true;
    graph->AlarmLimit1 = 60;
    graph->Alarm1Above = true;
    graph->AlarmLimit2 = 30;
    graph->Appearance()->SetGraphTitle(QStringLiteral("Hala 2"));
    graph->YAxis()->SetTitle(QStringLiteral("Vlhkost"));
    graph->XAxis()->SetTitle(QStringLiteral("Den"));
    graph->YAxis()->SetMin(-20);
    graph->Appearance()->SetCrossAtZero(true);
    graph->YAxis_Second()->SetShowAxis(true);
    TSeries *s = graph->GetSeries(2);
    s->SetShowInLegend(4);
    s->AddPoint(1, 10);
    s->AddPoint(9, 70);
    graph->Legend()->AddItem({QStringLiteral("Kanál 2"), QStringLiteral("vlhkost"), 0, s});
    graph->Legend()->setVisible(true);
    const QImage onScreen = draw();

    QImage page(graph->width() + 130, graph->height() + 90, QImage::Format_RGB32);
    page.fill(Qt::magenta);
    QPainter p(&page);
    GraphSurface g;
    g.painter = &p;
    g.measure = graph.get();
    g.W = graph->width();
    g.H = graph->height();
    g.ox = 70;
    g.oy = 50;
    // The edges the screen keeps clear for the control's frame.
    const int frame = graph->frameWidth();
    g.clear = QMargins(frame, frame, frame, frame);
    graph->DrawOn(g);
    p.end();
    EXPECT_EQ(page.copy(70, 50, graph->width(), graph->height()), onScreen);
    EXPECT_EQ(page.pixelColor(69, 49), QColor(Qt::magenta));
    EXPECT_EQ(page.pixelColor(70 + graph->width(), 50 + graph->height()), QColor(Qt::magenta));
}

// A printed surface draws axes, grid and hatching with the print pens, the hatch lines 20 pixels
// apart, and the cross scaled by the size factor.
TEST_F(Paint, PrintedSurfaceUsesThePrintPens)
{
    graph->ShowAlarms = true;
    graph->AlarmLimit1 = 50;
    graph->Alarm1Above = true;
    graph->AlarmLimit2 = -1e300;
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(false);
    graph->XAxis()->SetMin(-10);
    graph->YAxis()->SetMin(-100);
    graph->Appearance()->SetCrossAtZero(true);
    graph->Appearance()->SetCrossColor(0xFF0000);
    graph->SetPlottingQuiet(true);
    QImage page(graph->width(), graph->height(), QImage::Format_RGB32);
    QPainter p(&page);
    GraphSurface g;
    g.painter = &p;
    g.measure = graph.get();
    g.W = graph->width();
    g.H = graph->height();
    g.s = 2;
    g.printing = true;
    graph->DrawOn(g);
    p.end();
    const int l = plotLeft(), r = plotRight(), t = plotTop(), b = plotBottom();
    // Axis lines 3 pixels wide.
    int thick = 0;
    for (int y = b - 4; y <= b + 4; ++y)
        thick += is(page, (l + r) / 3, y, clBlack) ? 1 : 0;
    EXPECT_EQ(thick, 3);
    // Hatch lines every 20 pixels along a row of the upper half.
    std::vector<int> starts;
    for (int x = l + 3; x < r; ++x)  // right of the wide axis line
        if (is(page, x, t + 40, clYellow) && !is(page, x - 1, t + 40, clYellow))
            starts.push_back(x);
    ASSERT_GT(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], 20) << starts[i];
    // The cross arms are nearest(4 x s) = 8 long.
    const int cx = col(0), cy = row(0);
    EXPECT_TRUE(is(page, cx + 8, cy, 0xFF0000));
    EXPECT_FALSE(is(page, cx + 11, cy, 0xFF0000));
}

TEST(AlarmZoneRows, LimitsAgainstTheAxisRange)
{
    TAxis axis(nullptr, TAxisRole::Y);
    axis.SetMin(0);
    axis.SetMax(100);
    axis.CalcMetrics(200);
    const int top = 30, bottom = 230;
    const struct {
        double limit;
        bool above;
        int zoneTop, zoneBottom;  // empty when equal
    } cases[] = {
        {50, true, 30, 130},     {50, false, 130, 230},  {100, true, 0, 0},     {100, false, 30, 230},
        {0, true, 30, 230},      {0, false, 0, 0},       {1e300, true, 0, 0},   {1e300, false, 30, 230},
        {-1e300, false, 0, 0},   {-1e300, true, 30, 230}, {150, true, 0, 0},    {-5, false, 0, 0},
        {std::nan(""), true, 0, 0},
    };
    for (const auto &c : cases) {
        const AlarmZoneRows z = AlarmZone(axis, top, bottom, c.limit, c.above);
        if (c.zoneTop == c.zoneBottom) {
            EXPECT_TRUE(z.empty()) << c.limit << " above " << c.above;
        } else {
            EXPECT_EQ(z.top, c.zoneTop) << c.limit << " above " << c.above;
            EXPECT_EQ(z.bottom, c.zoneBottom) << c.limit << " above " << c.above;
        }
    }
    // On a logarithmic axis a limit at or below zero lies below the range.
    axis.SetLogScale(true);
    axis.SetMin(1);
    axis.SetMax(1000);
    axis.CalcMetrics(200);
    EXPECT_TRUE(AlarmZone(axis, top, bottom, 0, false).empty());
    const AlarmZoneRows all = AlarmZone(axis, top, bottom, -1, true);
    EXPECT_EQ(all.top, top);
    EXPECT_EQ(all.bottom, bottom);
    EXPECT_EQ(AlarmZone(axis, top, bottom, 10, true).bottom, top + 133);  // a third of the decades up
}

TEST_F(Paint, AlarmZonesAreHatchedInTwoDirections)
{
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(false);
    graph->ShowAlarms = true;
    graph->AlarmLimit1 = 50;
    graph->Alarm1Above = true;
    graph->AlarmLimit2 = 50;
    graph->Alarm2Above = false;
    const QImage img = draw();
    const int l = plotLeft(), r = plotRight(), t = plotTop(), b = plotBottom(), mid = row(50);
    const QRect upper(l, t, r - l, mid - t);
    const QRect lower(l, mid, r - l, b - mid);
    constexpr TColor yellow = 0x00FFFF, red = 0x0000FF;
    EXPECT_GT(countOf(img, upper, yellow), 500);
    EXPECT_EQ(countOf(img, lower, yellow), 0);
    EXPECT_GT(countOf(img, lower, red), 500);
    EXPECT_EQ(countOf(img, upper, red), 0);
    // Zone 1 falls to the right, zone 2 to the left; lines 8 pixels apart along the edges.
    int checked = 0;
    for (int y = t + 1; y < mid - 1; ++y)
        for (int x = l + 2; x < r - 2; ++x)
            if (is(img, x, y, yellow)) {
                EXPECT_TRUE(is(img, x + 1, y + 1, yellow)) << x << "," << y;
                ++checked;
            }
    for (int y = mid + 1; y < b - 1; ++y)
        for (int x = l + 2; x < r - 2; ++x)
            if (is(img, x, y, red)) {
                EXPECT_TRUE(is(img, x - 1, y + 1, red)) << x << "," << y;
                ++checked;
            }
    EXPECT_GT(checked, 1000);
    std::vector<int> across;
    for (int x = l; x < r; ++x)
        if (is(img, x, t + 20, yellow))
            across.push_back(x);
    ASSERT_GT(across.size(), 10u);
    for (size_t i = 1; i < across.size(); ++i)
        EXPECT_EQ(across[i] - across[i - 1], 8);
    // Limits far outside the range draw no zone at all.
    graph->AlarmLimit1 = 1e300;
    graph->AlarmLimit2 = -1e300;
    const QImage none = draw("none");
    const QRect plot(l, t, r - l, b - t);
    EXPECT_EQ(countOf(none, plot, yellow) + countOf(none, plot, red), 0);
}

TEST_F(Paint, OnOffAxisDrawsSilverBandsPerLevel)
{
    graph->BinaryLegend = true;
    graph->YAxis()->SetMin(0.5);
    graph->YAxis()->SetMax(3.5);
    const QImage img = draw();
    const int line = plotLeft();
    constexpr TColor silver = 12632256;
    for (double level : {1.0, 2.0, 3.0}) {
        EXPECT_TRUE(is(img, line - 2, row(level), silver)) << level;
        // Edges as long as a tick at L - 0.25 and L + 0.25, in the axes colour.
        EXPECT_TRUE(is(img, line - 3, row(level + 0.25), clBlack)) << level;
        EXPECT_TRUE(is(img, line - 3, row(level - 0.25), clBlack)) << level;
        EXPECT_FALSE(is(img, line - 4, row(level - 0.25), clBlack)) << level;
    }
    for (double gap : {1.5, 2.5})
        EXPECT_FALSE(is(img, line - 2, row(gap), silver)) << gap;
    // No labels and no grid on the on/off axis.
    EXPECT_EQ(dark(img, QRect(0, plotTop() + 5, line - 5, plotBottom() - plotTop() - 10)), 0);
    EXPECT_TRUE(is(img, (line + plotRight()) / 2, row(2), Plot));
}

TEST_F(Paint, EventBandsAroundLevelOneCutToTheRange)
{
    graph->BinaryLegend = true;
    graph->EventBands = true;
    graph->YAxis()->SetMin(0.9);
    graph->YAxis()->SetMax(1.5);
    const QImage img = draw();
    const int x = plotLeft() - 2;
    EXPECT_TRUE(is(img, x, row(1.15), 255));
    EXPECT_TRUE(is(img, x, row(1.0), 65280));
    EXPECT_TRUE(is(img, x, row(0.92), 16711680));
    // The blue band is cut at Min: nothing of it below the plot.
    EXPECT_EQ(countOf(img, QRect(x - 2, plotBottom() + 1, 4, 20), 16711680), 0);
    EXPECT_FALSE(is(img, x, row(1.4), 255));
}

TEST_F(Paint, BandsStopAtThePlotHeight)
{
    graph->BinaryLegend = true;
    graph->YAxis()->SetMin(0);
    graph->YAxis()->SetMax(1e12);
    QElapsedTimer timer;
    timer.start();
    draw();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(graph->LastDrawError().isEmpty());
}

TEST_F(Paint, CrossAtZeroOnlyWhenZeroIsInBothRanges)
{
    graph->Appearance()->SetCrossAtZero(true);
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(false);
    graph->XAxis()->SetMin(-10);
    graph->YAxis()->SetMin(-100);
    QImage img = draw("inside");
    const int cx = col(0), cy = row(0);
    // Arms of Crosslength from the centre, both ways.
    for (int d = -4; d <= 4; ++d) {
        EXPECT_TRUE(is(img, cx, cy + d, clRed)) << d;
        EXPECT_TRUE(is(img, cx + d, cy, clRed)) << d;
    }
    EXPECT_FALSE(is(img, cx, cy + 5, clRed));
    EXPECT_FALSE(is(img, cx, cy - 5, clRed));
    EXPECT_FALSE(is(img, cx + 5, cy, clRed));
    EXPECT_FALSE(is(img, cx - 5, cy, clRed));

    graph->XAxis()->SetMin(10);
    graph->XAxis()->SetMax(20);
    img = draw("outside");
    EXPECT_EQ(countOf(img, QRect(0, 0, graph->width(), graph->height()), clRed), 0);

    // PlotOffGraph draws it wherever (0, 0) falls, also off the plot.
    graph->XAxis()->SetMin(-2);
    graph->XAxis()->SetMax(8);
    graph->YAxis()->SetMin(10);
    graph->YAxis()->SetMax(110);
    graph->Appearance()->SetPlotOffGraph(true);
    img = draw("offgraph");
    EXPECT_TRUE(is(img, col(0), row(0) + 2, clRed));
}

TEST_F(Paint, LegendPushesThePlotDownAndGivesTheSpaceBackWhenHidden)
{
    graph->resize(500, 400);
    for (int n = 1; n <= 8; ++n) {
        TSeries *s = graph->GetSeries(n);
        s->SetShowInLegend(4);
        s->AddPoint(1, 10 * n);
        s->AddPoint(9, 10 * n + 5);
        graph->Legend()->AddItem({QStringLiteral("Kanál %1").arg(n), QStringLiteral("teplota vzduchu"), 0, s});
    }
    const QImage before = draw("hidden");
    EXPECT_EQ(graph->Dimensions()->LegendExtra(), 0);
    EXPECT_EQ(plotTop(), 30);

    graph->Legend()->setVisible(true);
    const QImage shown = draw("shown");
    const int extra = graph->Dimensions()->LegendExtra();
    EXPECT_GT(extra, 0);
    EXPECT_EQ(graph->Dimensions()->TopMargin(), 30);
    EXPECT_EQ(graph->Legend()->width(), 500 - 40 - 15);
    // The rows fit above the plot: the plot starts below the last row of texts.
    const int top = plotTop();
    EXPECT_EQ(top, 30 + extra);
    EXPECT_EQ(row(100), top);
    EXPECT_GT(dark(shown, QRect(plotLeft(), 26, plotRight() - plotLeft(), top - 26 - 2)), 20);
    // The plot area (white) starts at the new top; above it the margin colour, the box aside.
    EXPECT_TRUE(is(shown, plotRight() - 3, top + 2, Plot));
    EXPECT_TRUE(is(shown, plotRight() + 3, top + 2, Margin));
    EXPECT_TRUE(is(shown, plotRight() - 3, top - 2, Margin));
    // A line sample in each series' colour.
    EXPECT_GT(countOf(shown, QRect(plotLeft(), 26, plotRight() - plotLeft(), top - 26), 0xFF0000), 0);

    graph->Legend()->setVisible(false);
    const QImage after = draw("hidden_again");
    EXPECT_EQ(graph->Dimensions()->LegendExtra(), 0);
    EXPECT_EQ(plotTop(), 30);
    EXPECT_EQ(after, before);
}

TEST_F(Paint, LegendWithoutEntriesDrawsItsBoxOnly)
{
    graph->Legend()->setColor(0xF0D0D0);
    graph->Legend()->setVisible(true);
    const QImage img = draw();
    EXPECT_EQ(graph->Dimensions()->LegendExtra(), 0);
    // Box from the left margin, 3 pixels below the title line, 20 pixels high, the plot width.
    const int boxTop = 30 - 7 + 3;
    EXPECT_TRUE(is(img, plotLeft(), boxTop, 0xF0D0D0));
    EXPECT_TRUE(is(img, plotRight() - 1, boxTop + 19, 0xF0D0D0));
    EXPECT_FALSE(is(img, plotLeft(), boxTop + 20, 0xF0D0D0));
    EXPECT_FALSE(is(img, plotLeft() - 1, boxTop, 0xF0D0D0));
    // Nothing in it; the plot's top rows (and its grid) follow below.
    EXPECT_EQ(dark(img, QRect(plotLeft(), boxTop, plotRight() - plotLeft(), plotTop() - boxTop)), 0);
}

// The legend's measures: texts in the legend's own font, item width, columns, row pitch and the
// extra top margin by their formulas; entries on the second axis say so.
TEST_F(Paint, LegendLayoutFollowsItsFont)
{
    graph->resize(600, 300);
    QFont big = graph->Legend()->font();
    big.setPixelSize(18);
    graph->Legend()->setFont(big);
    TSeries *s1 = graph->GetSeries(1);
    TSeries *s2 = graph->GetSeries(2);
    s2->SetYAxis(graph->YAxis_Second());
    graph->Legend()->AddItem({QStringLiteral("K1"), QStringLiteral("tlak"), 0, s1});
    graph->Legend()->AddItem({QStringLiteral("K2"), QStringLiteral("teplota"), 0, s2});
    const GraphSurface g = screen();
    const LegendLayout layout = LayoutLegend(*graph, g);
    ASSERT_EQ(layout.entries.size(), 2u);
    EXPECT_EQ(layout.entries[0].label, QStringLiteral("K1 tlak"));
    EXPECT_EQ(layout.entries[1].label, QStringLiteral("K2 teplota (2.osa)"));
    const QFontMetrics fm(big);
    const int widest = std::max(fm.horizontalAdvance(layout.entries[0].label), fm.horizontalAdvance(layout.entries[1].label));
    EXPECT_EQ(layout.air, 5);
    EXPECT_EQ(layout.itemWidth, 2 * (widest + 10));
    const int width = 600 - 40 - 15;
    EXPECT_EQ(graph->Legend()->width(), width);
    EXPECT_EQ(layout.columns, std::max(1, (width - 20) / layout.itemWidth));
    EXPECT_EQ(layout.textHeight, fm.height());
    EXPECT_EQ(layout.box, QRect(40, 30 - 7 + 3, width, 20));
    EXPECT_EQ(layout.first, QPoint(50, 31));
    const int rows = (2 / layout.columns + 1) * (fm.height() + 5);
    EXPECT_EQ(layout.extraTop, 5 + rows + 31 - 30);

    // On/off mode: two cells per entry, a taller row, the second state text cut to 16 characters.
    graph->BinaryLegend = true;
    graph->Legend()->AddItem({QStringLiteral("D"), QStringLiteral("zap||vypnuto ručně obsluhou"), 0, s1});
    const LegendLayout onOff = LayoutLegend(*graph, g);
    EXPECT_EQ(onOff.cells, 6);
    EXPECT_EQ(onOff.rowHeight, int(std::nearbyint(2.2 * fm.height())));
    EXPECT_EQ(onOff.entries[2].label, QStringLiteral("D"));
    EXPECT_EQ(onOff.entries[2].high, QStringLiteral("zap"));
    EXPECT_EQ(onOff.entries[2].low, QStringLiteral("vypnuto ručně ob"));
}

// A legend text keeps clear of the next cell's sample line, on screen and on paper (where a page
// pixel is smaller than a screen pixel and the air grows with the size factor), in both modes.
TEST_F(Paint, LegendTextsKeepClearOfTheNextCell)
{
    graph->resize(1000, 300);
    for (int n = 1; n <= 4; ++n)
        graph->Legend()->AddItem({QStringLiteral("Čerpadlo %1").arg(n), QStringLiteral("ZAPNUTO||VYPNUTO"), 0,
                                  graph->GetSeries(n)});
    for (bool binary : {false, true})
        for (double factor : {1.0, 2.5, 4.0}) {
            SCOPED_TRACE(testing::Message() << binary << " " << factor);
            graph->BinaryLegend = binary;
            QFont font = graph->Legend()->font();
            font.setPixelSize(int(9 * factor));
            graph->Legend()->setFont(font);
            GraphSurface g;
            g.W = int(1000 * factor);
            g.H = int(300 * factor);
            g.s = factor;
            g.printing = factor > 1;
            const LegendLayout layout = LayoutLegend(*graph, g);
            ASSERT_GT(layout.columns, 1);
            const QFontMetrics fm(font);
            const int air = int(std::nearbyint(5 * factor));
            EXPECT_EQ(layout.air, air);
            for (const LegendLayout::Entry &e : layout.entries)
                for (const QString &text : {e.label, e.high, e.low}) {
                    // From the cell's left edge: the sample, the air, the text and the air again.
                    const int end = layout.itemWidth / 2 + air + fm.horizontalAdvance(text);
                    EXPECT_LE(end + air, layout.stepAcross) << text.toStdString();
                }
        }
}

TEST_F(Paint, LegendDownLayoutStepsDownWithinARow)
{
    graph->resize(600, 300);
    graph->Legend()->SetLayout(lsDown);
    graph->Legend()->setHeight(60);
    const TColor colours[] = {0x0000C0, 0x00C000};
    for (int n = 1; n <= 2; ++n) {
        TSeries *s = graph->GetSeries(n);
        s->SetShowInLegend(3);
        s->SetLineColor(colours[n - 1]);
        graph->Legend()->AddItem({QStringLiteral("K%1").arg(n), QStringLiteral("x"), 0, s});
    }
    graph->Legend()->setVisible(true);
    const QImage img = draw();
    const LegendLayout layout = LayoutLegend(*graph, screen());
    ASSERT_GE(layout.columns, 2);
    EXPECT_EQ(layout.stepDown, (60 - 10) / 2);
    const int x = layout.first.x() + 2;
    const int y = layout.first.y() + layout.textHeight / 2;
    EXPECT_TRUE(is(img, x, y, colours[0]));
    EXPECT_TRUE(is(img, x, y + layout.stepDown, colours[1]));
}

TEST_F(Paint, OnOffLegendShowsStateTextsWithAStepSymbol)
{
    graph->resize(600, 300);
    graph->BinaryLegend = true;
    graph->YAxis()->SetMin(0);
    graph->YAxis()->SetMax(3);
    for (int n = 1; n <= 3; ++n) {
        TSeries *s = graph->GetSeries(n);
        s->SetShowInLegend(3);
        s->SetLineColor(0xFF0000);
        graph->Legend()->AddItem({QStringLiteral("Dveře %1").arg(n), QStringLiteral("otevřeno||zavřeno"), 0, s});
    }
    graph->Legend()->setVisible(true);
    const QImage img = draw();
    const LegendLayout layout = LayoutLegend(*graph, screen());
    ASSERT_EQ(layout.cells, 6);
    EXPECT_EQ(layout.entries[0].high, QStringLiteral("otevřeno"));
    EXPECT_EQ(layout.entries[0].low, QStringLiteral("zavřeno"));
    // The second cell of the first entry: a step from the low text's middle up to the high one's.
    int x = layout.first.x();
    int y = layout.first.y();
    if (layout.columns > 1) {
        x += layout.stepAcross;
    } else {
        y += layout.rowHeight + 5;
    }
    const int th = layout.textHeight;
    const int yHigh = y + th / 2, yLow = y + th + 5 + th / 2;
    const int rise = x + layout.itemWidth / 4;
    EXPECT_TRUE(is(img, x, yLow, 0xFF0000));
    EXPECT_TRUE(is(img, rise - 1, yLow, 0xFF0000));
    EXPECT_TRUE(is(img, rise, (yLow + yHigh) / 2, 0xFF0000));
    EXPECT_TRUE(is(img, rise + 2, yHigh, 0xFF0000));
    EXPECT_TRUE(is(img, x + layout.itemWidth / 2 - 1, yHigh, 0xFF0000));
    EXPECT_FALSE(is(img, x + layout.itemWidth / 2, yHigh, 0xFF0000));
    // Both state texts beside the symbol.
    const int tx = x + layout.itemWidth / 2 + 5;
    EXPECT_GT(dark(img, QRect(tx, y, 30, th)), 0);
    EXPECT_GT(dark(img, QRect(tx, y + th + 5, 30, th)), 0);
}

TEST_F(Paint, PaintEndAfterEveryFullDrawingOnly)
{
    graph->Appearance()->SetPreventFlicker(true);
    TSeries *s = graph->GetSeries(1);
    draw();
    paintEnds = 0;
    graph->Repaint();
    EXPECT_EQ(paintEnds, 1);
    // Appended points inside the range draw the series alone: no OnPaintEnd.
    s->AddPoint(1, 10);
    s->AddPoint(2, 20);
    s->AddPoint(3, 30);
    EXPECT_EQ(paintEnds, 1);
    // A property change repaints in full.
    graph->Appearance()->SetGridColor(0x808080);
    EXPECT_EQ(paintEnds, 2);
    // A drawing that stops early (a range invalid, or not plotting) ends before OnPaintEnd.
    graph->XAxis()->SetMax(0);
    EXPECT_EQ(paintEnds, 2);
    graph->XAxis()->SetMax(10);
    EXPECT_EQ(paintEnds, 3);
    graph->SetPlotting(false);
    graph->Repaint();
    EXPECT_EQ(paintEnds, 3);
}

} // namespace

// Every text takes its font's colour: the graph title the caption font's, the axis titles the title
// font's, the labels and the legend texts the label font's; black-and-white printing keeps them.
TEST_F(Paint, TextsAreDrawnInTheirFontsColours)
{
    graph->resize(500, 400);
    TAppearance &a = *graph->Appearance();
    a.SetGraphTitle(QStringLiteral("Teploty v hale"));
    a.SetCaptionFontColor(0x0000FF);
    a.SetTitleFontColor(0xFF0000);
    a.SetLabelFontColor(0x808000);
    graph->XAxis()->SetTitle(QStringLiteral("Čas měření"));
    graph->YAxis()->SetTitle(QStringLiteral("Teplota"));
    graph->XAxis()->SetGridlines(false);
    graph->YAxis()->SetGridlines(false);
    const auto red = [](QColor q) { return q.red() > q.green() + 80 && q.red() > q.blue() + 80; };
    const auto blue = [](QColor q) { return q.blue() > q.red() + 80 && q.blue() > q.green() + 80; };
    const auto teal = [](QColor q) { return q.green() > q.red() + 40 && q.blue() > q.red() + 40 && std::abs(q.green() - q.blue()) < 30; };

    const QImage img = draw();
    const QRect above(plotLeft() + 1, 0, plotRight() - plotLeft() - 1, plotTop() - 8);  // clear of the top label
    const QRect below(0, plotBottom() + 2, graph->width(), graph->height() - plotBottom() - 2);
    const QRect leftOf(0, plotTop(), plotLeft() - 2, plotBottom() - plotTop());
    EXPECT_GT(count(img, above, red), 10);
    EXPECT_EQ(count(img, above, blue) + count(img, above, teal), 0);
    for (const QRect &r : {below, leftOf}) {
        EXPECT_GT(count(img, r, blue), 10);
        EXPECT_GT(count(img, r, teal), 10);
        EXPECT_EQ(count(img, r, red), 0);
    }
    // Default black texts have no colour at all.
    a.SetCaptionFontColor(clBlack);
    a.SetTitleFontColor(clBlack);
    a.SetLabelFontColor(clBlack);
    const QImage black = draw("black");
    const QRect all(0, 0, graph->width(), graph->height());
    EXPECT_EQ(count(black, all, red) + count(black, all, blue) + count(black, all, teal), 0);

    // The legend draws its texts in the label font (its own font only measures them).
    a.SetLabelFontColor(0x808000);
    graph->Legend()->setFontColor(0x0000FF);
    TSeries *s = graph->GetSeries(1);
    s->SetShowInLegend(1);
    s->SetActive(true);
    graph->Legend()->AddItem({QStringLiteral("Kanál 1"), QStringLiteral("teplota"), 0, s});
    graph->Legend()->setVisible(true);
    const QImage shown = draw("legend");
    const LegendLayout layout = LayoutLegend(*graph, screen());
    EXPECT_GT(count(shown, layout.box, teal), 10);
    EXPECT_EQ(count(shown, layout.box, red), 0);

    // Printed in black and white: lines turn black, texts keep their colours.
    a.BWPrint = true;
    graph->Legend()->setVisible(false);
    a.SetCaptionFontColor(0x0000FF);
    graph->SetPlottingQuiet(true);
    QImage page(graph->width(), graph->height(), QImage::Format_RGB32);
    QPainter p(&page);
    GraphSurface g;
    g.painter = &p;
    g.measure = graph.get();
    g.W = graph->width();
    g.H = graph->height();
    g.printing = true;
    graph->DrawOn(g);
    p.end();
    EXPECT_GT(count(page, above, red), 10);
    EXPECT_GT(count(page, below, teal), 10);
}
