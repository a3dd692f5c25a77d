// The graph control: defaults, the setters' limits and repaint rules, series management and its
// events, Plotting, the rescale notice, the reset of defaults, data limits and the paint event.
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Tests the graph control TxyGraph by reading its getters and counting its drawings. Each test
// gets a fresh graph. Before an action, a test copies the graph's DrawingCount() into base, and
// drawn() then gives the number of drawings since that copy. Repaint expectations are stated as
// that count, usually 0 or 1 per setter. Some tests first turn Plotting on, because the tests show
// that without it no setter draws.
struct Graph : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    // Until a test sets it, base stays zero, so drawn() then counts every drawing since the graph
    // was built.
    quint64 base = 0;
    // The unsigned difference is cast to int so it compares directly with the plain int literals
    // of the expectations. It is only meaningful when base was read from this same graph's
    // counter.
    int drawn() const { return int(graph->DrawingCount() - base); }
};

TEST_F(Graph, Defaults)
{
    const TxyGraph &g = *graph;
    EXPECT_EQ(g.size(), QSize(200, 200));
    EXPECT_EQ(g.Color(), 16777215);
    EXPECT_EQ(g.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(g.Font().pixelSize(), 9);
    // The point size is rounded to the nearest point, not cut off, so a 9-pixel font reports 7
    // points.
    EXPECT_EQ(GraphFontPoints(g.Font()), 7);  // 9 x 72 / 96 = 6.75
    EXPECT_EQ(g.frameShape(), QFrame::Box);
    EXPECT_TRUE(g.DragAllowed());
    EXPECT_FALSE(g.Plotting());

    const TDimensions &d = *g.Dimensions();
    // The thirteen dimensions are gathered in one array, in this fixed order, so a single
    // comparison reports them all at once.
    const int dims[] = {d.BottomMargin(), d.LeftMargin(), d.RightMargin(), d.TopMargin(), d.TickLength(),
                        d.XAxisTitleOffset(), d.XAxisLabelOffset(), d.YAxisTitleOffset(), d.YAxisLabelOffset(),
                        d.GraphTitleOffset(), d.PrintXOffsetPct(), d.PrintYOffsetPct(), d.PrintScalePct()};
    EXPECT_EQ(std::vector<int>(std::begin(dims), std::end(dims)),
              (std::vector<int>{40, 40, 15, 30, 4, 4, 2, 4, 2, 7, 5, 20, 90}));

    const TAppearance &a = *g.Appearance();
    EXPECT_FALSE(a.AllowDuplicates());
    EXPECT_EQ(a.AxesColor(), 0);
    EXPECT_EQ(a.BackgroundColor(), 16777215);
    EXPECT_EQ(a.MarginColor(), 16777215);
    EXPECT_EQ(a.ErrorCaption(), QStringLiteral("MAX/MIN VALUES INCONSISTENT"));
    EXPECT_EQ(a.GridColor(), 0);
    EXPECT_EQ(a.GridStyle(), psSolid);
    EXPECT_TRUE(a.ShowGraphLabels());
    EXPECT_FALSE(a.PlotOffGraph());
    EXPECT_FALSE(a.ShowMarks());
    EXPECT_TRUE(a.ShowTicks());
    EXPECT_TRUE(a.GraphTitle().isEmpty());
    EXPECT_EQ(a.MinSteps(), 100);
    EXPECT_EQ(a.MaxSteps(), 290);
    // The label, title and caption fonts all start equal to the control's own font, as does the
    // legend font further down.
    EXPECT_EQ(a.LabelFont(), g.Font());
    EXPECT_EQ(a.TitleFont(), g.Font());
    EXPECT_EQ(a.CaptionFont(), g.Font());
    EXPECT_EQ(a.LabelFontColor(), clBlack);
    EXPECT_EQ(a.TitleFontColor(), clBlack);
    EXPECT_EQ(a.CaptionFontColor(), clBlack);
    EXPECT_TRUE(a.CrossAtZero());
    EXPECT_EQ(a.CrossColor(), 255);
    EXPECT_EQ(a.Crosslength(), 4);
    EXPECT_FALSE(a.PreventFlicker());
    EXPECT_EQ(a.LinesPenWidth(), 3);
    EXPECT_EQ(a.AlarmsPenWidth(), 3);
    EXPECT_EQ(a.LinesScreenPenWidth(), 1);
    EXPECT_EQ(a.GridsScreenPenWidth(), 1);
    EXPECT_EQ(a.Alarm1Color(), 65535);
    EXPECT_EQ(a.Alarm2Color(), 255);
    EXPECT_FALSE(a.PrintLegend);
    EXPECT_FALSE(a.BWPrint);

    const TLegend &l = *g.Legend();
    EXPECT_FALSE(l.visible());
    EXPECT_EQ(l.color(), 16777215);
    EXPECT_EQ(l.Layout(), lsAcross);
    EXPECT_EQ(l.top(), 10);
    EXPECT_EQ(l.left(), 10);
    EXPECT_EQ(l.width(), 180);
    EXPECT_EQ(l.height(), 20);
    EXPECT_EQ(l.font(), g.Font());
    EXPECT_EQ(l.fontColor(), clBlack);
    EXPECT_EQ(l.SymbolSpace(), 20);
    EXPECT_EQ(l.XMargin(), 10);
    EXPECT_EQ(l.YMargin(), 5);

    // Before any series is requested, the highest series number is zero.
    EXPECT_EQ(g.MaxSeriesNumber, 0);
    EXPECT_FALSE(g.BinaryLegend || g.EventBands || g.ShowAlarms || g.AlarmsOnY2 || g.ZoomArmed);
    // The second Y axis exists from construction: it is hidden but already marks itself as the
    // second axis.
    EXPECT_FALSE(g.YAxis_Second()->ShowAxis());
    EXPECT_TRUE(g.YAxis_Second()->IsSecond());
}

TEST_F(Graph, StepCountLimitsRefuseButRepaint)
{
    // A drawing sets the step counts again for a valid Y axis; an invalid one leaves them as set.
    graph->YAxis()->SetMax(graph->YAxis()->Min());
    // The Y range has been made invalid (max equal to min), so the drawing each setter forces does
    // not overwrite the step counts, and the table shows only the setters' own limits.
    graph->SetPlotting(true);
    TAppearance &a = *graph->Appearance();
    struct Case {
        bool isMin;
        int value;
        int minAfter, maxAfter;
    };
    // The rule the cases trace: a minimum is kept only if it is positive and min x 2.5 is strictly
    // below the current max. A maximum is kept only if it is strictly above min x 2.5 and does not
    // exceed an upper cap that 300 passes. A refused value leaves the old one. For example, with
    // min 115, 287 fails (not above 287.5) and 288 passes.
    const Case cases[] = {
        {true, 120, 100, 290},  // 290 / 2.5 = 116
        {true, 116, 100, 290},
        {true, 0, 100, 290},
        {true, 115, 115, 290},
        {false, 300, 115, 290},
        {false, 287, 115, 290},  // 115 x 2.5 = 287.5
        {false, 288, 115, 288},
        {true, 10, 10, 288},
        {false, 25, 10, 288},  // not above 10 x 2.5
        {false, 26, 10, 26},
        {true, 11, 10, 26},    // 26 / 2.5 = 10.4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // base is taken again for every case, so each drawn() check sees only that one setter's
        // drawing, whether the value was kept or refused.
        base = graph->DrawingCount();
        if (c.isMin)
            a.SetMinSteps(c.value);
        else
            a.SetMaxSteps(c.value);
        EXPECT_EQ(a.MinSteps(), c.minAfter);
        EXPECT_EQ(a.MaxSteps(), c.maxAfter);
        EXPECT_EQ(drawn(), 1);
    }
}

TEST_F(Graph, CapsAndClamps)
{
    TAppearance &a = *graph->Appearance();
    TDimensions &d = *graph->Dimensions();
    graph->SetPlotting(true);
    base = graph->DrawingCount();
    // Each entry pairs a pen-width setter with its getter, so the same cap check runs over all
    // eight widths.
    const std::vector<std::pair<std::function<void(int)>, std::function<int()>>> widths = {
        {[&](int v) { a.SetLinesPenWidth(v); }, [&] { return a.LinesPenWidth(); }},
        {[&](int v) { a.SetAxesPenWidth(v); }, [&] { return a.AxesPenWidth(); }},
        {[&](int v) { a.SetGridsPenWidth(v); }, [&] { return a.GridsPenWidth(); }},
        {[&](int v) { a.SetAlarmsPenWidth(v); }, [&] { return a.AlarmsPenWidth(); }},
        {[&](int v) { a.SetLinesScreenPenWidth(v); }, [&] { return a.LinesScreenPenWidth(); }},
        {[&](int v) { a.SetAxesScreenPenWidth(v); }, [&] { return a.AxesScreenPenWidth(); }},
        {[&](int v) { a.SetGridsScreenPenWidth(v); }, [&] { return a.GridsScreenPenWidth(); }},
        {[&](int v) { a.SetAlarmsScreenPenWidth(v); }, [&] { return a.AlarmsScreenPenWidth(); }},
    };
    for (const auto &w : widths) {
        // 15 is stored as 10 and 7 is stored unchanged, so every width is capped at 10 instead of
        // being refused.
        w.first(15);
        EXPECT_EQ(w.second(), 10);
        w.first(7);
        EXPECT_EQ(w.second(), 7);
    }
    // Both print offsets are clamped into 0..100. The print scale takes 250 unchanged.
    d.SetPrintYOffsetPct(-5);
    EXPECT_EQ(d.PrintYOffsetPct(), 0);
    d.SetPrintYOffsetPct(150);
    EXPECT_EQ(d.PrintYOffsetPct(), 100);
    d.SetPrintXOffsetPct(101);
    EXPECT_EQ(d.PrintXOffsetPct(), 100);
    d.SetPrintScalePct(250);
    EXPECT_EQ(d.PrintScalePct(), 250);
    EXPECT_EQ(drawn(), 0);  // none of these repaint

    // A tick length of zero switches ShowTicks off, and setting a non-zero length afterwards does
    // not switch it back on.
    d.SetTickLength(0);
    EXPECT_FALSE(a.ShowTicks());
    d.SetTickLength(4);
    EXPECT_FALSE(a.ShowTicks());
    // The two tick-length changes are the only drawings since base: one each, unlike the width and
    // print setters before them.
    EXPECT_EQ(drawn(), 2);
}

TEST_F(Graph, RepaintRulesOfTheSetters)
{
    TAppearance &a = *graph->Appearance();
    TLegend &l = *graph->Legend();
    graph->SetPlotting(true);
    // The default ranges must be valid here, because the error-caption case below expects no
    // repaint only while they are.
    ASSERT_TRUE(graph->RangesValid());
    struct Case {
        const char *name;
        std::function<void()> set;
        int repaints;
    };
    // Appearance setters such as margin, background, grid style and label font colour repaint even
    // when given their current value. The cross, marks and legend setters repaint only on a real
    // change.
    const Case cases[] = {
        {"margin, same value", [&] { graph->Dimensions()->SetLeftMargin(40); }, 1},
        {"background", [&] { a.SetBackgroundColor(0xEEEEEE); }, 1},
        {"grid style, same", [&] { a.SetGridStyle(psSolid); }, 1},
        {"cross at zero, same", [&] { a.SetCrossAtZero(true); }, 0},
        {"cross at zero", [&] { a.SetCrossAtZero(false); }, 1},
        {"cross colour, same", [&] { a.SetCrossColor(255); }, 0},
        {"cross length", [&] { a.SetCrosslength(6); }, 1},
        {"show marks, same", [&] { a.SetShowMarks(false); }, 0},
        {"legend top, same", [&] { l.setTop(10); }, 0},
        {"legend top", [&] { l.setTop(12); }, 1},
        {"legend visible", [&] { l.setVisible(true); }, 1},
        {"error caption, ranges valid", [&] { a.SetErrorCaption(QStringLiteral("X")); }, 0},
        {"label font", [&] { a.SetLabelFont(GraphFont(QStringLiteral("Arial"), 12)); }, 1},
        {"label font colour, same", [&] { a.SetLabelFontColor(clBlack); }, 1},
        {"caption font colour", [&] { a.SetCaptionFontColor(clRed); }, 1},
        {"legend font colour, same", [&] { l.setFontColor(clBlack); }, 0},
        {"legend font colour", [&] { l.setFontColor(clRed); }, 1},
        {"axis title", [&] { graph->YAxis()->SetTitle(QStringLiteral("t")); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        base = graph->DrawingCount();
        c.set();
        EXPECT_EQ(drawn(), c.repaints);
    }

    // An invalid range makes the error caption repaint.
    graph->XAxis()->SetMax(graph->XAxis()->Min());
    // With the X range now invalid, the graph shows the error caption, so changing its text has
    // something to redraw.
    EXPECT_FALSE(graph->RangesValid());
    base = graph->DrawingCount();
    a.SetErrorCaption(QStringLiteral("Y"));
    EXPECT_EQ(drawn(), 1);

    // Without Plotting nothing repaints.
    graph->SetPlottingQuiet(false);
    base = graph->DrawingCount();
    // With Plotting off, neither a colour change nor a margin change draws.
    a.SetBackgroundColor(0xFFFFFF);
    graph->Dimensions()->SetTopMargin(20);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(Graph, SeriesOrderAndEvents)
{
    std::vector<std::pair<void *, int>> created, deleted;
    // Both handlers record the sender and the series number, so the events can be compared as
    // whole lists.
    graph->OnNewSeries = [&](void *sender, int n) { created.push_back({sender, n}); };
    graph->OnDeleteSeries = [&](void *sender, int n) { deleted.push_back({sender, n}); };

    // GetSeries creates a series that does not exist yet and raises MaxSeriesNumber to its number.
    TSeries *s5 = graph->GetSeries(5);
    EXPECT_EQ(graph->MaxSeriesNumber, 5);
    // Series are ordered by number, so the later series 2 lands before series 5. Asking for 5
    // again returns the existing series without creating a new one.
    TSeries *s2 = graph->GetSeries(2);
    EXPECT_EQ(graph->GetSeries(5), s5);
    EXPECT_EQ(graph->SeriesCount(), 2);
    EXPECT_EQ(graph->SeriesAt(0), s2);
    // MaxSeriesNumber stays at the highest number requested. A lower one does not lower it.
    EXPECT_EQ(graph->MaxSeriesNumber, 5);
    // A second series with an existing number goes before the first one.
    TSeries *s2b = graph->AddSeries(2);
    EXPECT_EQ(graph->SeriesAt(0), s2b);
    EXPECT_EQ(graph->SeriesAt(1), s2);
    EXPECT_EQ(graph->GetSeries(2), s2b);
    // OnNewSeries fired once per creation, in creation order, with the graph as sender. The
    // repeated GetSeries(5) fired nothing.
    EXPECT_EQ(created, (std::vector<std::pair<void *, int>>{{graph.get(), 5}, {graph.get(), 2}, {graph.get(), 2}}));

    TLegendEntry e;
    // Both fields are longer than the legend keeps, so the next checks show the name cut to 16
    // characters and the text to 255.
    e.name = QStringLiteral("A name longer than sixteen");
    e.text = QString(300, QLatin1Char('x'));
    e.series = s5;
    graph->Legend()->AddItem(e);
    EXPECT_EQ(graph->Legend()->Items()[0].name, QStringLiteral("A name longer th"));
    EXPECT_EQ(graph->Legend()->Items()[0].text.size(), 255);

    graph->SetPlotting(true);
    base = graph->DrawingCount();
    // With Plotting on, clearing draws once. It fires OnDeleteSeries once for each of the three
    // series, with the series itself as sender. The order of those events is not checked.
    graph->ClearSeries();
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(graph->SeriesCount(), 0);
    ASSERT_EQ(deleted.size(), 3u);
    for (const auto &d : deleted)
        EXPECT_TRUE(d.first == s5 || d.first == s2 || d.first == s2b);
    // Clearing does not lower MaxSeriesNumber, which still holds 5.
    EXPECT_EQ(graph->MaxSeriesNumber, 5);
    // The legend keeps its entry, without the freed series.
    ASSERT_EQ(graph->Legend()->Items().size(), 1u);
    EXPECT_EQ(graph->Legend()->Items()[0].series, nullptr);
    // The graph must also draw a legend entry whose series pointer has been set to null.
    graph->Repaint();

    // Destroying the graph frees its series with the event.
    graph->GetSeries(1);
    deleted.clear();
    // The graph is destroyed here, while deleted is still alive. The handler captured it by
    // reference, so left to the fixture the event would write into a vector that no longer exists.
    graph.reset();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(Graph, PlottingAndTheRescaleNotice)
{
    int rescales = 0;
    // The handler only counts notices, since the tests care about how many arrive, not about the
    // sender.
    graph->OnRescale = [&](TxyGraph *) { ++rescales; };
    TSeries *s = graph->GetSeries(1);
    s->AddPoint(10, 3);
    s->AddPoint(20, 20);
    graph->XAxis()->SetAutoSizing(true);
    graph->YAxis()->SetAutoSizing(true);
    graph->YAxis()->SetStepSize(2);
    // Adding points and changing axis options draws nothing while Plotting is off.
    EXPECT_EQ(drawn(), 0);

    // Neither switch of the quiet setter draws, even when it turns Plotting on.
    graph->SetPlottingQuiet(true);
    graph->SetPlottingQuiet(false);
    EXPECT_EQ(drawn(), 0);

    // Becoming true: notice (the first drawing has not yet found the ranges valid) and drawing,
    // whose changed automatic ranges give a notice.
    graph->SetPlotting(true);
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(rescales, 1);
    EXPECT_EQ(graph->YAxis()->Min(), 0);  // 3 / (22 - 2) < 0.25
    EXPECT_EQ(graph->YAxis()->Max(), 22);
    // The X data limits are exactly the points' extremes, while the Y display range above is
    // widened beyond them.
    EXPECT_EQ(graph->XAxis()->DataMin(), 10);
    EXPECT_EQ(graph->XAxis()->DataMax(), 20);

    // A setter of a range notifies, then repaints.
    rescales = 0;
    // An explicit minimum switches autosizing off for that axis and raises at least one rescale
    // notice.
    graph->XAxis()->SetMin(12);
    EXPECT_GE(rescales, 1);
    EXPECT_FALSE(graph->XAxis()->AutoSizing());

    // Plotting again true with no change does nothing.
    base = graph->DrawingCount();
    // Setting Plotting to the value it already has neither draws nor changes anything.
    graph->SetPlotting(true);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(Graph, DataLimitsComeFromActiveSeriesOfEachAxis)
{
    TSeries *a = graph->GetSeries(1);
    TSeries *b = graph->GetSeries(2);
    // Series b is moved to the second Y axis. Its Y values then count only there, while its X
    // values still join the shared X axis, which is why the X minimum is -2.
    b->SetYAxis(graph->YAxis_Second());
    a->AddPoint(1, 10);
    a->AddPoint(5, 30);
    b->AddPoint(-2, 100);
    b->AddPoint(3, 200);
    graph->SetPlotting(true);
    EXPECT_EQ(graph->XAxis()->DataMin(), -2);
    EXPECT_EQ(graph->XAxis()->DataMax(), 5);
    EXPECT_EQ(graph->YAxis()->DataMin(), 10);
    EXPECT_EQ(graph->YAxis()->DataMax(), 30);
    EXPECT_EQ(graph->YAxis_Second()->DataMin(), 100);
    EXPECT_EQ(graph->YAxis_Second()->DataMax(), 200);

    // Stale limits are recomputed before use.
    a->DeletePoint(2);
    // The repaint is what makes the stale limits get recomputed before they are read.
    graph->Repaint();
    EXPECT_EQ(graph->YAxis()->DataMax(), 10);

    // The only series of an axis switched off: the axis keeps its previous data range.
    b->SetActive(false);
    EXPECT_EQ(graph->YAxis_Second()->DataMin(), 100);
    EXPECT_EQ(graph->YAxis_Second()->DataMax(), 200);
    // The X limits now come from series a alone, so the minimum is 1 instead of b's -2. The second
    // Y axis keeps 100..200 and still reports data.
    EXPECT_EQ(graph->XAxis()->DataMin(), 1);
    EXPECT_TRUE(graph->HasData(graph->YAxis_Second()));
    a->Clear();
    b->Clear();
    // Once both series are empty, the X axis reports no data at all.
    EXPECT_FALSE(graph->HasData(graph->XAxis()));
}

TEST_F(Graph, ResetRestoresDefaultsAndKeepsSeries)
{
    TAppearance &a = *graph->Appearance();
    TSeries *s = graph->GetSeries(1);
    a.SetPreventFlicker(true);
    a.BWPrint = true;
    a.SetAllowDuplicates(true);
    a.SetMinSteps(10);
    a.SetGraphTitle(QStringLiteral("t"));
    graph->Dimensions()->SetLeftMargin(90);
    graph->Dimensions()->SetLegendExtra(12);
    graph->Legend()->setVisible(true);
    // The aggregate lists name, text, a zero field and the series, in that order.
    graph->Legend()->AddItem(TLegendEntry{QStringLiteral("n"), QString(), 0, s});
    graph->XAxis()->SetMin(-5);
    graph->XAxis()->SetDateTickType(dt_hourly);
    graph->Zoomed = true;

    // The reset restores appearance, dimensions, legend visibility, the axis range and the zoom
    // flag. It keeps the series, the legend items, the date tick type, PreventFlicker and BWPrint.
    graph->ResetDefaults();
    EXPECT_FALSE(a.AllowDuplicates());
    // The earlier SetAllowDuplicates(true) reached the existing series, but the reset does not
    // pass false on to it.
    EXPECT_TRUE(s->DuplicatesAllowed());  // not passed on
    EXPECT_EQ(a.MinSteps(), 100);
    EXPECT_TRUE(a.GraphTitle().isEmpty());
    EXPECT_EQ(graph->Dimensions()->LeftMargin(), 40);
    // The reset also drops the legend extra of 12, so the effective top margin is back to the
    // plain 30.
    EXPECT_EQ(graph->Dimensions()->EffectiveTopMargin(), 30);
    EXPECT_FALSE(graph->Legend()->visible());
    EXPECT_EQ(graph->Legend()->Items().size(), 1u);
    EXPECT_EQ(graph->XAxis()->Min(), 0);
    EXPECT_EQ(graph->XAxis()->DateTickType(), dt_hourly);
    EXPECT_FALSE(graph->Zoomed);
    EXPECT_TRUE(a.PreventFlicker());
    EXPECT_TRUE(a.BWPrint);
    EXPECT_EQ(graph->SeriesCount(), 1);
}

TEST_F(Graph, TopMarginWithTheLegendSpace)
{
    TDimensions &d = *graph->Dimensions();
    d.SetLegendExtra(25);
    EXPECT_EQ(d.TopMargin(), 30);
    // The effective top margin adds the legend extra to the top margin: 30 + 25 = 55.
    EXPECT_EQ(d.EffectiveTopMargin(), 55);
    d.SetTopMargin(20);
    EXPECT_EQ(d.TopMargin(), 20);
    // Setting the top margin explicitly drops the legend extra, so the effective margin becomes
    // 20, not 45.
    EXPECT_EQ(d.EffectiveTopMargin(), 20);
}

TEST_F(Graph, PaintEndAfterCompleteFullDrawingsOnly)
{
    graph->resize(300, 200);
    TSeries *s = graph->GetSeries(1);
    s->AddPoint(1, 0.5);
    std::vector<std::pair<TxyGraph *, QPaintDevice *>> ends;
    // The handler records the device the painter draws on, so the test can tell on-screen painting
    // from painting into the backing image.
    graph->OnPaintEnd = [&](TxyGraph *g, GraphSurface &surface) { ends.push_back({g, surface.painter->device()}); };
    // With PreventFlicker on, drawing goes into the backing image, which is the device expected
    // below.
    graph->Appearance()->SetPreventFlicker(true);
    graph->Repaint();  // Plotting false: the frame only
    EXPECT_TRUE(ends.empty());
    graph->SetPlotting(true);
    // Turning Plotting on gives one complete drawing and exactly one OnPaintEnd, with the graph as
    // sender.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, graph.get());
    EXPECT_EQ(ends[0].second, &graph->BackingImage());
    s->AddPoint(0.5, 0.5);  // inside the fixed ranges: the series alone
    EXPECT_EQ(ends.size(), 1u);
    graph->XAxis()->SetMax(0);  // invalid: the drawing stops before the series
    EXPECT_EQ(ends.size(), 1u);
    // With the range valid again, a complete drawing runs and raises the second end notice.
    graph->XAxis()->SetMax(2);
    EXPECT_EQ(ends.size(), 2u);
}

// A handler that changes the graph while it is drawn gets its repaint after that drawing.
TEST_F(Graph, RepaintFromAHandlerRunsAfterTheDrawing)
{
    graph->resize(300, 200);
    graph->GetSeries(1)->AddPoint(1, 0.5);
    int calls = 0;
    // Only the first call changes the background. Two calls in total show that the repaint it asks
    // for runs once, after the drawing in progress, and is not nested inside it.
    graph->OnPaintEnd = [&](TxyGraph *g, GraphSurface &) {
        if (++calls == 1)
            g->Appearance()->SetBackgroundColor(0x00FFFF);
    };
    graph->SetPlotting(true);
    EXPECT_EQ(calls, 2);
    // The centre pixel of the 300 x 200 control lies inside the default margins, so it shows the
    // background of the second drawing. WinColor converts the integer colour to the image's colour
    // type for the comparison.
    EXPECT_EQ(graph->BackingImage().pixelColor(150, 100), WinColor(0x00FFFF));
}

TEST_F(Graph, NoExceptionLeavesThePaintEvent)
{
    graph->resize(300, 200);
    graph->GetSeries(1)->AddPoint(1, 1);
    // Every end notice throws, so each complete drawing fails at its very end.
    graph->OnPaintEnd = [](TxyGraph *, GraphSurface &) { throw std::runtime_error("late failure"); };
    graph->SetPlotting(true);
    // The paint event catches the exception and keeps its message as the last drawing error.
    EXPECT_EQ(graph->LastDrawError(), QStringLiteral("late failure"));
    // grab() paints again, and the handler throws again. The grab still returns a pixmap of the
    // full control size, and the error text stays the same.
    const QPixmap shot = graph->grab();
    EXPECT_EQ(shot.size(), QSize(300, 200));
    EXPECT_EQ(graph->LastDrawError(), QStringLiteral("late failure"));
}

} // namespace
