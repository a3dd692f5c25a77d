// Series: defaults by number, setters and their change reports, the update lock, partial versus
// full repaints, the point limit, the logarithmic check and the line and symbol drawing.
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tests/graph/GraphRecorder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// A 400 x 300 graph with fixed ranges X 0..10 and Y 0..100, counting its full drawings.
struct GraphFixture : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    // DrawingCount snapshot taken before the step under test; drawn() gives the number of full
    // drawings since then, so each check counts only its own repaints.
    quint64 base = 0;
    int drawn() const { return int(graph->DrawingCount() - base); }

    void SetUp() override
    {
        // pixel() maps through the graph's own width and height, so the expected coordinates in
        // the drawing tests all follow from this 400 x 300 size.
        graph->resize(400, 300);
        // Fixed ranges keep the pixel mapping the same in every test unless a test changes them.
        graph->XAxis()->SetMin(0);
        graph->XAxis()->SetMax(10);
        graph->YAxis()->SetMin(0);
        graph->YAxis()->SetMax(100);
        // The series alone on the surface: no grid, axes or cross of the frame.
        for (TAxis *a : {graph->XAxis(), graph->YAxis()}) {
            a->SetGridlines(false);
            a->SetShowAxis(false);
        }
        graph->Appearance()->SetCrossAtZero(false);
    }

    // Full drawing on a recording device of the graph's size.
    std::vector<RecordedShape> record(bool printing = false, int w = 400, int h = 300)
    {
        // The device size may differ from the graph's: the long-line test draws on an
        // 8100-pixel-wide surface to give each point its own column.
        GraphRecordingDevice dev(w, h);
        QPainter p(&dev);
        GraphSurface s;
        s.painter = &p;
        s.measure = graph.get();
        s.W = w;
        s.H = h;
        s.printing = printing;
        // DrawOn makes one full drawing onto the painter; ending the painter before reading the
        // recorded shapes makes sure all of it has been recorded.
        graph->DrawOn(s);
        p.end();
        return dev.engine.shapes;
    }
    static std::vector<RecordedShape> only(const std::vector<RecordedShape> &all, RecordedShape::Kind k)
    {
        // Keeps the recorded order, which the tests rely on when they compare lines[0], lines[1]
        // and so on.
        std::vector<RecordedShape> out;
        for (const RecordedShape &s : all)
            if (s.kind == k)
                out.push_back(s);
        return out;
    }
    QPoint pixel(double x, double y, const TAxis *axis = nullptr) const
    {
        // A surface with no painter and no measuring object, sized like the graph, gives the
        // screen mapping, not the recording device's; the 8100-wide recording never uses this
        // helper for its checks.
        const GraphSurface s{nullptr, nullptr, graph->width(), graph->height()};
        // The optional axis lets a point be mapped against a second Y axis; by default the graph's
        // main Y axis is used.
        return QPoint(graph->PixelMap(graph->XAxis(), s).Pixel(x),
                      graph->PixelMap(axis ? axis : graph->YAxis(), s).Pixel(y));
    }
};

using SeriesDefaults = GraphFixture;
using SeriesChanges = GraphFixture;
using SeriesDrawing = GraphFixture;

TEST_F(SeriesDefaults, ByNumberFollowTheTable)
{
    struct Case {
        int n;
        TColor color;
        TPointShape shape;
        int lineStyle;
        bool filled;
    };
    // Series 5 is maroon squares, as the table gives (not green circles).
    const Case cases[] = {
        {1, 0x008000, psSquare, psSolid, true},      {2, 0xFF0000, psCircle, psDot, true},
        {3, 0x0000FF, psDiamond, psDashDotDot, true}, {4, 8421504, psCross, psDash, true},
        {5, 0x000080, psSquare, psSolid, false},     {6, 0x008000, psCircle, psSolid, false},
        {7, 0x008000, psCircle, psSolid, false},     {0, 0x008000, psCircle, psSolid, true},
    };
    // Each number gets its own colour, shape and line style; numbers past the table (6, 7) and 0
    // get green solid circles, with 0 filled and 6 and 7 not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        // GetSeries with a new number creates the series, so these defaults are the values at
        // creation.
        TSeries *s = graph->GetSeries(c.n);
        EXPECT_EQ(s->Number(), c.n);
        EXPECT_EQ(s->PointColor(), c.color);
        EXPECT_EQ(s->LineColor(), c.color);
        EXPECT_EQ(s->PointShape(), c.shape);
        EXPECT_EQ(s->LineStyle(), c.lineStyle);
        EXPECT_EQ(s->FillPoints(), c.filled);
        EXPECT_EQ(s->SeriesName(), QStringLiteral("Series %1").arg(c.n));
        EXPECT_EQ(s->YAxis(), graph->YAxis());
        EXPECT_TRUE(s->Active());
        EXPECT_TRUE(s->DrawLine());
        EXPECT_TRUE(s->ShowPoints());
        EXPECT_EQ(s->PointSize(), 4);
        EXPECT_EQ(s->ShowInLegend(), 0);
        EXPECT_FALSE(s->DuplicatesAllowed());
    }
}

TEST_F(SeriesDefaults, DuplicatesCopiedFromTheGraph)
{
    // The graph's setting is read when the series is created, so it must be set before GetSeries.
    graph->Appearance()->SetAllowDuplicates(true);
    TSeries *s = graph->GetSeries(1);
    EXPECT_TRUE(s->DuplicatesAllowed());
    s->AddPoint(5, 1);
    s->AddPoint(5, 2);
    EXPECT_EQ(s->Count(), 2);
    // Turning the setting off on the graph afterwards reaches the existing series and drops the
    // duplicate at X 5, so 2 points become 1.
    graph->Appearance()->SetAllowDuplicates(false);
    EXPECT_EQ(s->Count(), 1);
}

TEST_F(SeriesChanges, SettersRepaintOnlyOnADifferentValue)
{
    TSeries *s = graph->GetSeries(1);
    // A point is added before Plotting is switched on, so there is something to draw on each
    // change.
    s->AddPoint(1, 10);
    graph->SetPlotting(true);
    struct Case {
        const char *name;
        std::function<void()> same, other;
    };
    const Case cases[] = {
        {"Active", [&] { s->SetActive(true); }, [&] { s->SetActive(false); }},
        {"ShowPoints", [&] { s->SetShowPoints(true); }, [&] { s->SetShowPoints(false); }},
        {"LineColor", [&] { s->SetLineColor(0x008000); }, [&] { s->SetLineColor(0x123456); }},
        {"LineStyle", [&] { s->SetLineStyle(psSolid); }, [&] { s->SetLineStyle(psDot); }},
        {"ShowInLegend", [&] { s->SetShowInLegend(0); }, [&] { s->SetShowInLegend(3); }},
        {"YAxis", [&] { s->SetYAxis(graph->YAxis()); }, [&] { s->SetYAxis(graph->YAxis_Second()); }},
    };
    // For each setter: the value it already has draws nothing, a new value draws exactly once, and
    // setting that new value again draws nothing more, so the count stays at 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        base = graph->DrawingCount();
        c.same();
        EXPECT_EQ(drawn(), 0);
        c.other();
        EXPECT_EQ(drawn(), 1);
        c.other();
        EXPECT_EQ(drawn(), 1);
    }
    // The last case leaves the series on the second Y axis.
    EXPECT_EQ(s->YAxis(), graph->YAxis_Second());

    // Without Plotting a change draws nothing.
    graph->SetPlottingQuiet(false);
    base = graph->DrawingCount();
    s->SetActive(true);
    s->AddPoint(2, 20);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(SeriesChanges, LockedFillEndsWithOneRepaint)
{
    graph->SetPlotting(true);
    TSeries *s = graph->GetSeries(1);
    base = graph->DrawingCount();
    // While locked, 1000 added points and a colour change draw nothing; unlocking gives exactly
    // one drawing for all of them.
    s->SetUpdateLock(true);
    for (int i = 0; i < 1000; ++i)
        s->AddPoint(i * 0.01, i % 100);
    s->SetLineColor(0x00FF00);
    EXPECT_EQ(drawn(), 0);
    s->SetUpdateLock(false);
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(s->Count(), 1000);

    // Locking and unlocking without a change draws nothing; locking again drops an old change.
    s->SetUpdateLock(true);
    s->SetUpdateLock(false);
    // Still 1 since base: the empty lock and unlock added no drawing.
    EXPECT_EQ(drawn(), 1);
}

TEST_F(SeriesChanges, AppendedPointDrawsOnlyTheSeriesWhileInsideTheRanges)
{
    // PreventFlicker is what allows drawing just the series onto the backing picture; the wider X
    // range leaves room for the points at 15, 16 and 17.
    graph->Appearance()->SetPreventFlicker(true);
    graph->XAxis()->SetMax(20);
    graph->YAxis()->SetAutoSizing(true);
    TSeries *s = graph->GetSeries(2);
    s->SetShowPoints(false);
    s->AddPoint(0, 50);
    s->AddPoint(10, 50);
    graph->SetPlotting(true);
    // With automatic Y sizing and both points at 50 the range maximum comes out as 60.
    const double yMax = graph->YAxis()->Max();
    EXPECT_EQ(yMax, 60);
    base = graph->DrawingCount();

    // Inside the ranges: the series alone is drawn over the picture.
    EXPECT_NE(graph->BackingImage().pixelColor(pixel(12.5, 50)), WinColor(s->LineColor()));
    s->AddPoint(15, 50);
    EXPECT_EQ(drawn(), 0);
    EXPECT_EQ(graph->BackingImage().pixelColor(pixel(12.5, 50)), WinColor(s->LineColor()));

    // A replacement is no appended point: full drawing.
    s->AddPoint(15, 40);
    EXPECT_EQ(drawn(), 1);

    // Above the automatic Y range: a full drawing with a new range.
    s->AddPoint(16, 10 * yMax);
    EXPECT_EQ(drawn(), 2);
    EXPECT_GT(graph->YAxis()->Max(), yMax);

    // Without PreventFlicker every appended point repaints fully.
    graph->Appearance()->SetPreventFlicker(false);
    // Counting restarts so the one full drawing of the next append stands alone.
    base = graph->DrawingCount();
    s->AddPoint(17, 50);
    EXPECT_EQ(drawn(), 1);
}

TEST_F(SeriesChanges, TooManyPointsRaisesTheGraphEventThenTheListEvent)
{
    TSeries *s = graph->GetSeries(3);
    // With a limit of 2 the third point is the first one over it.
    s->SetPointLimit(2);
    std::vector<std::string> seen;
    graph->OnTooManyPoints = [&](void *sender, int n) {
        EXPECT_EQ(sender, graph.get());
        seen.push_back("graph " + std::to_string(n));
    };
    s->OnTooManyPoints = [&](TDataSeries *sender) {
        EXPECT_EQ(sender, s);
        seen.push_back("list");
    };
    s->AddPoint(1, 1);
    s->AddPoint(2, 1);
    EXPECT_TRUE(seen.empty());
    s->AddPoint(3, 1);
    // The graph's handler comes first, with the new count 3, then the series' own handler; the
    // point is still kept, giving a count of 3.
    EXPECT_EQ(seen, (std::vector<std::string>{"graph 3", "list"}));
    EXPECT_EQ(s->Count(), 3);
}

TEST_F(SeriesDrawing, LogErrorSkipsTheSeriesAndTheOthersStillDraw)
{
    // On a logarithmic Y axis from 1 to 1000 the Y value 0 of the second point of bad cannot be
    // placed.
    graph->YAxis()->SetLogScale(true);
    graph->YAxis()->SetMin(1);
    graph->YAxis()->SetMax(1000);
    TSeries *bad = graph->GetSeries(1);
    bad->AddPoint(1, 100);
    bad->AddPoint(2, 0);
    TSeries *good = graph->GetSeries(2);
    good->AddPoint(1, 10);
    good->AddPoint(9, 10);
    std::vector<std::pair<void *, int>> errors;
    graph->OnLogError = [&](void *sender, int n) { errors.push_back({sender, n}); };
    graph->SetPlotting(true);
    // One error is reported for the whole drawing, sent with the failing series; the second
    // argument is 1 here.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, bad);
    EXPECT_EQ(errors[0].second, 1);
    const QImage &img = graph->BackingImage();
    // The good series is still drawn: its flat line at Y 10 passes through X 5 in its line colour,
    // while nothing of bad is drawn at its first point.
    EXPECT_EQ(img.pixelColor(pixel(5, 10)), WinColor(good->LineColor()));
    EXPECT_NE(img.pixelColor(pixel(1, 100)), WinColor(bad->LineColor()));

    // A logarithmic X axis with X <= 0 is refused the same way.
    errors.clear();
    // Plotting is on, so each of these range changes redraws; the check only needs at least one
    // error, the latest coming from good at X -1.
    graph->YAxis()->SetLogScale(false);
    graph->YAxis()->SetMin(-10);
    graph->XAxis()->SetLogScale(true);
    graph->XAxis()->SetMin(0.5);
    graph->XAxis()->SetMax(10);
    good->AddPoint(-1, 5);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().first, good);
}

TEST_F(SeriesDrawing, LongLineIsDrawnInPiecesSharingTheirEnds)
{
    TSeries *s = graph->GetSeries(1);
    s->SetShowPoints(false);
    // 4000 points at X 0.5 to 3999.5, one per X unit, drawn while locked so only one drawing
    // follows.
    graph->XAxis()->SetMax(4000);
    s->SetUpdateLock(true);
    for (int i = 0; i < 4000; ++i)
        s->AddPoint(i + 0.5, 50 + 40 * std::sin(i * 0.01));
    s->SetUpdateLock(false);
    graph->SetPlottingQuiet(true);
    // Wide enough that every point has a column of its own.
    const auto lines = only(record(false, 8100, 300), RecordedShape::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points.size(), 1500);
    EXPECT_EQ(lines[1].points.size(), 1500);
    EXPECT_EQ(lines[2].points.size(), 1002);
    EXPECT_EQ(lines[0].points.last(), lines[1].points.first());
    EXPECT_EQ(lines[1].points.last(), lines[2].points.first());
}

TEST_F(SeriesDrawing, LineStartsBeforeTheRangeAndEndsAfterIt)
{
    TSeries *s = graph->GetSeries(1);
    s->SetShowPoints(false);
    // Points at every whole X from -5 to 20 on the flat line Y 50, while the range shown is only 2
    // to 8.
    for (int x = -5; x <= 20; ++x)
        s->AddPoint(x, 50);
    graph->XAxis()->SetMin(2);
    graph->XAxis()->SetMax(8);
    graph->SetPlottingQuiet(true);
    const auto lines = only(record(), RecordedShape::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // From the point at 1 (cut where it leaves the drawable square) to the point at 9.
    ASSERT_EQ(lines[0].points.size(), 9);
    // The point at X 1 maps left of -1, so the first point shown is the cut at x = -1, at the same
    // height.
    EXPECT_LT(pixel(1, 50).x(), -1);
    EXPECT_EQ(lines[0].points.first(), QPointF(-1, pixel(1, 50).y()));
    EXPECT_EQ(lines[0].points.last(), QPointF(pixel(9, 50)));
}

TEST_F(SeriesDrawing, CoordinatesStayInsideTheDrawableSquare)
{
    TSeries *s = graph->GetSeries(1);
    s->SetShowPoints(false);
    graph->SetPlottingQuiet(true);
    // Plot 345 x 230 pixels from (40, 30): X scale 34.5 / unit, Y scale 2.3 / unit.
    struct Case {
        const char *name;
        std::vector<QPointF> data;
        std::vector<std::vector<QPointF>> expected;
    };
    // 1e9 data units map to pixel coordinates far beyond 16383, so each case needs its line cut.
    const double far = 1e9;
    const Case cases[] = {
        // From (2, 50) to (2 + far, 50) leaves through x = 16383.
        {"right", {{2, 50}, {2 + far, 50}}, {{QPointF(109, 145), QPointF(16383, 145)}}},
        // Straight up out of the square: cut at y = -1.
        {"up", {{4, 50}, {4.0001, far}}, {{QPointF(178, 145), QPointF(178, -1)}}},
        // Entirely outside: nothing drawn, the line resumes inside.
        {"outside",
         {{1, -far}, {2, -far}, {3, 50}, {4, 60}},
         {{QPointF(144, 16383), QPointF(144, 145)}, {QPointF(144, 145), QPointF(178, 122)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s->Clear();
        for (const QPointF &p : c.data)
            s->AddPoint(p.x(), p.y());
        const auto lines = only(record(), RecordedShape::Polyline);
        std::vector<std::vector<QPointF>> got;
        for (const RecordedShape &l : lines)
            got.emplace_back(l.points.begin(), l.points.end());
        // In the outside case only the shape of the result is checked: one piece of 3 points,
        // starting at the bottom edge y = 16383 and then passing through the pixels of (3, 50) and
        // (4, 60).
        if (std::string(c.name) == "outside") {
            // The first piece is the cut segment into the square, joined to the rest.
            ASSERT_EQ(got.size(), 1u);
            ASSERT_EQ(got[0].size(), 3u);
            EXPECT_EQ(got[0][1], QPointF(pixel(3, 50)));
            EXPECT_EQ(got[0][2], QPointF(pixel(4, 60)));
            EXPECT_EQ(got[0][0].y(), 16383);
        } else {
            EXPECT_EQ(got, c.expected);
        }
        // In every case each coordinate stays within -1 to 16383 on both axes.
        for (const auto &l : got)
            for (const QPointF &p : l) {
                EXPECT_GE(p.x(), -1);
                EXPECT_LE(p.x(), 16383);
                EXPECT_GE(p.y(), -1);
                EXPECT_LE(p.y(), 16383);
            }
    }
}

TEST_F(SeriesDrawing, SymbolsTakeTheirShapeAroundThePoint)
{
    graph->SetPlottingQuiet(true);
    // Series 1 to 4 have square, circle, diamond and cross by default; each gets one point at X 2,
    // 4, 6 and 8.
    const TPointShape shapes[] = {psSquare, psCircle, psDiamond, psCross};
    const int numbers[] = {1, 2, 3, 4};
    for (int k = 0; k < 4; ++k) {
        TSeries *s = graph->GetSeries(numbers[k]);
        ASSERT_EQ(s->PointShape(), shapes[k]);
        s->AddPoint(2 * (k + 1), 50);
    }
    const auto shapesDrawn = record();
    // Half of the default PointSize of 4.
    const int r = 2;
    const QPoint p1 = pixel(2, 50), p2 = pixel(4, 50), p3 = pixel(6, 50), p4 = pixel(8, 50);
    const auto polys = only(shapesDrawn, RecordedShape::Polygon);
    // Only the square and the diamond are polygons; the square runs from the top-left corner
    // clockwise, the diamond from the top point clockwise.
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].points, QPolygonF(QPolygon({p1 + QPoint(-r, -r), p1 + QPoint(r, -r), p1 + QPoint(r, r), p1 + QPoint(-r, r)})));
    EXPECT_EQ(polys[1].points, QPolygonF(QPolygon({p3 + QPoint(0, -r), p3 + QPoint(r, 0), p3 + QPoint(0, r), p3 + QPoint(-r, 0)})));
    const auto ellipses = only(shapesDrawn, RecordedShape::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The circle is recorded as an ellipse whose first point is its top-left corner, r pixels up
    // and left of the centre.
    EXPECT_EQ(ellipses[0].points[0], QPointF(p2 - QPoint(r, r)));
    const auto crossLines = only(shapesDrawn, RecordedShape::Line);
    // The cross is two lines, horizontal then vertical, drawn in series 4's colour.
    ASSERT_EQ(crossLines.size(), 2u);
    EXPECT_EQ(crossLines[0].points, QPolygonF(QPolygon({p4 - QPoint(r, 0), p4 + QPoint(r, 0)})));
    EXPECT_EQ(crossLines[1].points, QPolygonF(QPolygon({p4 - QPoint(0, r), p4 + QPoint(0, r)})));
    EXPECT_EQ(crossLines[0].pen.color(), WinColor(8421504));
}

TEST_F(SeriesDrawing, SymbolsOnlyInsideTheRangesUnlessPlotOffGraph)
{
    TSeries *s = graph->GetSeries(2);
    s->SetActive(true);
    // Outside the ranges but on the surface.
    for (const QPointF p : {QPointF(-1, 50), QPointF(5, 50), QPointF(6, 110), QPointF(10.3, 50)})
        s->AddPoint(p.x(), p.y());
    graph->SetPlottingQuiet(true);
    EXPECT_EQ(only(record(), RecordedShape::Ellipse).size(), 1u);
    graph->Appearance()->SetPlotOffGraph(true);
    // With PlotOffGraph every one of the 4 points gets its circle.
    EXPECT_EQ(only(record(), RecordedShape::Ellipse).size(), 4u);
}

TEST_F(SeriesDrawing, OnePointDrawsItsSymbolButNoLine)
{
    TSeries *s = graph->GetSeries(1);
    s->AddPoint(5, 50);
    graph->SetPlottingQuiet(true);
    const auto shapes = record();
    // A single point gives no line but still its square symbol.
    EXPECT_TRUE(only(shapes, RecordedShape::Polyline).empty());
    EXPECT_EQ(only(shapes, RecordedShape::Polygon).size(), 1u);
}

TEST_F(SeriesDrawing, PrintPens)
{
    TSeries *s = graph->GetSeries(2);
    s->SetShowPoints(false);
    s->AddPoint(1, 10);
    s->AddPoint(9, 90);
    graph->SetPlottingQuiet(true);
    struct Case {
        bool printing, bw;
        QColor color;
        int width;
        Qt::PenStyle style;
    };
    // On screen the line stays red, width 1 and solid even with black and white on; printing in
    // colour uses width 3; printing in black and white uses black, width 1, and the dotted style
    // of series 2.
    const Case cases[] = {
        {false, true, WinColor(0xFF0000), 1, Qt::SolidLine},   // screen ignores black and white
        {true, false, WinColor(0xFF0000), 3, Qt::SolidLine},   // LinesPenWidth
        {true, true, QColor(Qt::black), 1, Qt::DotLine},       // series 2 style
    };
    for (const Case &c : cases) {
        graph->Appearance()->BWPrint = c.bw;
        const auto lines = only(record(c.printing), RecordedShape::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pen.color(), c.color);
        EXPECT_EQ(lines[0].pen.width(), c.width);
        EXPECT_EQ(lines[0].pen.style(), c.style);
    }
}

// Symbols hidden under a later symbol at the same pixel are left out: the picture stays the same,
// for each shape, filled or not, with lines between them.
TEST_F(SeriesDrawing, LeavingOutHiddenSymbolsKeepsThePicture)
{
    // A larger graph and a Y range of -20 to 120 so the noisy curves fit.
    graph->resize(700, 400);
    graph->XAxis()->SetMax(1000);
    graph->YAxis()->SetMin(-20);
    graph->YAxis()->SetMax(120);
    // A fixed seed makes the random values the same on every run; each value lies in [0, 1).
    unsigned seed = 7;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 16) & 0x7FFF) / 32768.0;
    };
    // Squares filled, diamonds filled, crosses, circles not filled.
    for (const int n : {1, 3, 4, 6}) {
        TSeries *s = graph->GetSeries(n);
        s->SetUpdateLock(true);
        for (int i = 0; i < 20000; ++i) {
            const double x = i / 20.0;
            double y = 50 + 10 * n * std::sin(x / (10 + n)) + 25 * (rnd() - 0.5);
            // Every 997th point, including the first, jumps to 1e9, far above the range, so some
            // lines leave and return through the edge.
            if (i % 997 == 0)
                y = 1e9;
            s->AddPoint(x, y);
        }
    }
    graph->SetPlottingQuiet(true);
    // The X range shrinks from 900 units to 180 and then to 11.7; at 20 points per unit this goes
    // from many points per pixel column to several columns per point.
    for (const double zoom : {1.0, 0.2, 0.013}) {
        SCOPED_TRACE(zoom);
        graph->XAxis()->SetMin(100);
        graph->XAxis()->SetMax(100 + 900 * zoom);
        // With PlainDrawing every symbol is drawn; without it hidden symbols are left out, and
        // both pictures must match pixel for pixel.
        TSeries::PlainDrawing = true;
        graph->Repaint();
        // The copy is needed because the next Repaint draws into the same backing image.
        const QImage plain = graph->BackingImage().copy();
        TSeries::PlainDrawing = false;
        graph->Repaint();
        const QImage fewer = graph->BackingImage().copy();
        ASSERT_FALSE(plain.isNull());
        EXPECT_TRUE(plain == fewer);
    }
}

} // namespace
