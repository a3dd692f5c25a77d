// Zoom steps, the way back and the mouse: bands dragged with Shift or an armed zoom, a click that
// leaves the zoom, the legend dragged by its handle, the designer request and the control sized
// and moved from its corners.
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture: series 1 has 101 points with y cycling 0 to 6, series 2 has two points on the second Y
// axis, and all three axes auto-size. `zooms` counts OnZoom calls, so each test can tell whether
// an action counted as a user zoom.
struct Zoom : ::testing::Test {
    // Each test gets a fresh graph. The unique_ptr owns it, which is why the corner test detaches
    // it from its host before the host is destroyed.
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    int zooms = 0;

    void SetUp() override
    {
        // Series 2 is bound to the second Y axis, so a zoom band has to rescale that axis as well;
        // its data runs from 100 to 200, which `expectCovers` checks through z0 and z1.
        graph->resize(440, 300);  // plot 385 x 230 pixels from (40, 30)
        TSeries *s = graph->GetSeries(1);
        for (int i = 0; i <= 100; ++i)
            s->AddPoint(i, i % 7);
        graph->GetSeries(2)->SetYAxis(graph->YAxis_Second());
        graph->GetSeries(2)->AddPoint(0, 100);
        graph->GetSeries(2)->AddPoint(100, 200);
        for (TAxis *a : {graph->XAxis(), graph->YAxis(), graph->YAxis_Second()})
            a->SetAutoSizing(true);
        graph->OnZoom = [this](TxyGraph *) { ++zooms; };
        // Plotting is switched on only after the data, the axes and the handler are in place.
        graph->SetPlotting(true);
    }
    // The views of X (x0, x1), the first Y axis (y0, y1) and the second Y axis (z0, z1). Comparing
    // all six at once shows whether a zoom or a step back touched every axis.
    struct Ranges {
        double x0, x1, y0, y1, z0, z1;
    };
    Ranges ranges() const
    {
        return {graph->XAxis()->Min(), graph->XAxis()->Max(),         graph->YAxis()->Min(),
                graph->YAxis()->Max(), graph->YAxis_Second()->Min(), graph->YAxis_Second()->Max()};
    }
    // The modifiers go only with the press and the release; the two moves carry none. The midpoint
    // move makes the graph see the drag in progress before the button reaches its end point.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods)
    {
        QTest::mousePress(graph.get(), Qt::LeftButton, mods, from);
        QTest::mouseMove(graph.get(), (from + to) / 2);
        QTest::mouseMove(graph.get(), to);
        QTest::mouseRelease(graph.get(), Qt::LeftButton, mods, to);
    }
    // True while any of the three axes still auto-sizes; a finished zoom must have switched off
    // all three.
    bool autoSizing() const
    {
        return graph->XAxis()->AutoSizing() || graph->YAxis()->AutoSizing() || graph->YAxis_Second()->AutoSizing();
    }
};

// Automatic ranges again: around the data of both series.
void expectCovers(const Zoom::Ranges &r)
{
    EXPECT_LE(r.x0, 0);
    EXPECT_GE(r.x1, 100);
    EXPECT_LE(r.y0, 0);
    EXPECT_GE(r.y1, 6);
    EXPECT_LE(r.z0, 100);
    EXPECT_GE(r.z1, 200);
    // The X span under 150 shows the range is fitted to the data (0 to 100), not left at some
    // wider range.
    EXPECT_LT(r.x1 - r.x0, 150);
}

void expectRanges(const Zoom::Ranges &a, const Zoom::Ranges &b)
{
    EXPECT_DOUBLE_EQ(a.x0, b.x0);
    EXPECT_DOUBLE_EQ(a.x1, b.x1);
    EXPECT_DOUBLE_EQ(a.y0, b.y0);
    EXPECT_DOUBLE_EQ(a.y1, b.y1);
    EXPECT_DOUBLE_EQ(a.z0, b.z0);
    EXPECT_DOUBLE_EQ(a.z1, b.z1);
}

TEST_F(Zoom, ShiftDragZoomsToTheBandAndZoomBackWalksTheStack)
{
    const Ranges start = ranges();
    // The pixel-to-value conversions are taken on the unzoomed axes before the drag, so they are
    // exactly the band edges the zoom should land on.
    const double x100 = graph->XPixelToValue(100), x300 = graph->XPixelToValue(300);
    const double y150 = graph->YPixelToValue(150), y50 = graph->YPixelToValue(50);
    const double z150 = graph->Y2PixelToValue(150), z50 = graph->Y2PixelToValue(50);
    drag(QPoint(100, 50), QPoint(300, 150), Qt::ShiftModifier);
    const Ranges first = ranges();
    // Screen Y grows downward, so the band's bottom edge (pixel 150) gives each Y axis its minimum
    // and the top edge (pixel 50) its maximum.
    expectRanges(first, {x100, x300, y150, y50, z150, z50});
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(graph->Zoomed);
    EXPECT_FALSE(graph->ZoomDragging);
    EXPECT_FALSE(autoSizing());
    EXPECT_DOUBLE_EQ(graph->ZoomSpan, x300 - x100);
    // The unzoomed values keep the ranges from before the first zoom.
    EXPECT_DOUBLE_EQ(graph->GetUnzoomedXMin(), start.x0);
    EXPECT_DOUBLE_EQ(graph->GetUnzoomedY2Max(), start.z1);

    // A second band, dragged from its lower right corner.
    drag(QPoint(350, 200), QPoint(120, 60), Qt::ShiftModifier);
    // The second band pushes the first zoomed view onto ZoomStack. Two zooms in effect therefore
    // leave one stacked entry.
    EXPECT_EQ(zooms, 2);
    EXPECT_LT(ranges().x1 - ranges().x0, first.x1 - first.x0);
    ASSERT_EQ(graph->ZoomStack().size(), 1u);

    // ZoomBack pops the stack and restores the first band's view exactly; the graph is still
    // zoomed.
    graph->ZoomBack();
    expectRanges(ranges(), first);
    EXPECT_TRUE(graph->Zoomed);
    EXPECT_TRUE(graph->ZoomStack().empty());
    graph->ZoomBack();  // out of the zoom: the automatic ranges again
    EXPECT_FALSE(graph->Zoomed);
    EXPECT_TRUE(graph->XAxis()->AutoSizing() && graph->YAxis()->AutoSizing() && graph->YAxis_Second()->AutoSizing());
    expectCovers(ranges());
    // Once out of the zoom, the unzoomed X maximum follows the live axis again.
    EXPECT_DOUBLE_EQ(graph->GetUnzoomedXMax(), graph->XAxis()->Max());
}

TEST_F(Zoom, ArmedZoomTakesOneDragWithoutShift)
{
    const Ranges start = ranges();
    // ZoomArmed lets one plain drag act as a zoom band, and that drag disarms it.
    graph->ZoomArmed = true;
    drag(QPoint(100, 50), QPoint(300, 150), Qt::NoModifier);
    EXPECT_FALSE(graph->ZoomArmed);
    EXPECT_EQ(zooms, 1);
    const Ranges zoomed = ranges();
    EXPECT_NE(zoomed.x0, start.x0);
    drag(QPoint(150, 60), QPoint(250, 160), Qt::NoModifier);  // plain drag: nothing
    EXPECT_EQ(zooms, 1);
    expectRanges(ranges(), zoomed);
}

TEST_F(Zoom, ClickOrSmallBandLeavesTheZoomCompletely)
{
    // ZoomX zooms without the mouse; the Shift band that follows stacks on it.
    graph->ZoomX(20, 30);
    drag(QPoint(100, 50), QPoint(300, 150), Qt::ShiftModifier);
    ASSERT_EQ(graph->ZoomStack().size(), 1u);
    // The three ends are a click in place, a band only 4 pixels wide (x 200 to 204) and one only 4
    // pixels tall (y 100 to 104). Each one drops every zoom step at once instead of adding one.
    for (const QPoint end : {QPoint(200, 100), QPoint(204, 160), QPoint(300, 104)}) {
        drag(QPoint(200, 100), end, Qt::ShiftModifier);
        EXPECT_FALSE(graph->Zoomed) << end.x() << "," << end.y();
        EXPECT_TRUE(graph->ZoomStack().empty());
        EXPECT_TRUE(graph->XAxis()->AutoSizing() && graph->YAxis()->AutoSizing());
        expectCovers(ranges());
        // Zooms again, so each end point starts from a zoomed graph.
        graph->ZoomX(20, 30);
    }
    EXPECT_EQ(zooms, 1);  // ZoomX raises no OnZoom
}

TEST_F(Zoom, ZoomXAndSetZoomedKeepFixedRanges)
{
    // Fixed ranges from -5 to 500 on every axis. Leaving the zoom must bring these back and must
    // not switch auto-sizing on.
    for (TAxis *a : {graph->XAxis(), graph->YAxis(), graph->YAxis_Second()}) {
        a->SetMin(-5);
        a->SetMax(500);
    }
    graph->ZoomArmed = true;
    // ZoomX disarms a pending armed zoom, and ZoomSpan becomes the X width it was given (40 - 10 =
    // 30).
    graph->ZoomX(10, 40);
    EXPECT_FALSE(graph->ZoomArmed);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), 10);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Max(), 40);
    EXPECT_DOUBLE_EQ(graph->ZoomSpan, 30);
    // A second ZoomX stacks a step but keeps the unzoomed values from the first.
    graph->ZoomX(15, 25);
    EXPECT_DOUBLE_EQ(graph->GetUnzoomedXMin(), -5);
    EXPECT_DOUBLE_EQ(graph->GetUnzoomedXMax(), 500);
    graph->SetZoomed(true);  // no change while zoomed
    EXPECT_EQ(graph->ZoomStack().size(), 1u);
    graph->SetZoomed(false);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), -5);
    EXPECT_DOUBLE_EQ(graph->XAxis()->Max(), 500);
    EXPECT_FALSE(graph->XAxis()->AutoSizing());
    EXPECT_TRUE(graph->ZoomStack().empty());
    // Neither ZoomX nor SetZoomed raises OnZoom.
    EXPECT_EQ(zooms, 0);
}

TEST_F(Zoom, BandOutlineIsDrawnOverThePictureAndGoesAway)
{
    graph->Repaint();  // the automatic X range settles on its drawing step
    // The reference picture is taken before the press, for comparing pixel by pixel.
    const QImage before = graph->grab().toImage();
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 50));
    QTest::mouseMove(graph.get(), QPoint(300, 150));
    EXPECT_TRUE(graph->ZoomDragging);
    // While dragging, DragRect spans from the press point to the current mouse position.
    EXPECT_EQ(graph->DragRect, QRect(QPoint(100, 50), QPoint(300, 150)));
    const QImage during = graph->grab().toImage();
    // The band's edges show on the picture; inside and outside it the picture is unchanged.
    int top = 0, right = 0;
    // Counts changed pixels along the top edge (201 pixels) and the right edge (101 pixels). The
    // thresholds of 60 and 30 accept an outline that does not change every pixel.
    for (int x = 100; x <= 300; ++x)
        top += during.pixel(x, 50) != before.pixel(x, 50);
    for (int y = 50; y <= 150; ++y)
        right += during.pixel(300, y) != before.pixel(300, y);
    EXPECT_GT(top, 60);
    EXPECT_GT(right, 30);
    // The band's centre, the points just outside its top-left and bottom-right corners, and a
    // point below its bottom edge are unchanged: only the outline is drawn.
    for (const QPoint p : {QPoint(200, 100), QPoint(99, 49), QPoint(301, 151), QPoint(150, 151)})
        EXPECT_EQ(during.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 150));
    // Releasing the button clears the outline's rectangle.
    EXPECT_TRUE(graph->DragRect.isNull());
}

TEST_F(Zoom, LegendDragMovesTheHandleWhereTheButtonIsReleased)
{
    // Only a visible legend has a handle to grab.
    graph->Legend()->setVisible(true);
    // The handle lies at (left + 3, top + 3) = (13, 13); less than 3 pixels away counts.
    drag(QPoint(15, 11), QPoint(200, 120), Qt::ShiftModifier);
    // The legend's left and top take the release point.
    EXPECT_EQ(graph->Legend()->left(), 200);
    EXPECT_EQ(graph->Legend()->top(), 120);
    EXPECT_FALSE(graph->LegendDragging());
    // Dragging the legend is not a zoom, even with Shift held.
    EXPECT_FALSE(graph->Zoomed);
    EXPECT_TRUE(graph->XAxis()->AutoSizing());

    // Three pixels away is a zoom band; a hidden legend has no handle.
    drag(QPoint(206, 123), QPoint(300, 200), Qt::ShiftModifier);
    EXPECT_TRUE(graph->Zoomed);
    graph->SetZoomed(false);
    graph->Legend()->setVisible(false);
    // This press lies on the handle's old place, (203, 123), but the legend is hidden, so it
    // starts a zoom band and the legend stays at 200.
    drag(QPoint(203, 123), QPoint(300, 200), Qt::ShiftModifier);
    EXPECT_TRUE(graph->Zoomed);
    EXPECT_EQ(graph->Legend()->left(), 200);
}

TEST_F(Zoom, CtrlAsksForTheDesignerAndOtherButtonsOnlyReachTheHandlers)
{
    int designer = 0, downs = 0, ups = 0;
    graph->OnWantDesigner = [&](TxyGraph *) { ++designer; };
    graph->OnMouseDown = [&](TxyGraph *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    graph->OnMouseUp = [&](TxyGraph *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
    // Ctrl with Shift asks for the designer and does not zoom, even though Shift alone would start
    // a band.
    QTest::mouseClick(graph.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(200, 100));
    EXPECT_EQ(designer, 1);
    EXPECT_FALSE(graph->Zoomed);
    // Without Shift or an armed zoom, a left drag does nothing.
    drag(QPoint(100, 50), QPoint(300, 150), Qt::NoModifier);
    QTest::mousePress(graph.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(100, 50));
    QTest::mouseRelease(graph.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(300, 150));
    EXPECT_FALSE(graph->Zoomed);
    EXPECT_EQ(designer, 1);
    // Three presses and three releases reach the handlers: the Ctrl click, the plain drag and the
    // right-button press. They reach them whatever the graph did with the press.
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 3);
}

TEST_F(Zoom, CornersSizeAndMoveTheControlWhenDragIsAllowed)
{
    // The graph needs a parent so that moving it changes its position inside the host.
    QWidget host;
    host.resize(800, 600);
    graph->setParent(&host);
    graph->setGeometry(50, 40, 440, 300);
    host.show();
    // Bottom-right corner: inside the right and bottom margins.
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(430, 290));
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(graph.get(), QPoint(470, 310));
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(470, 310));
    // The corner moved by (40, 20), so the size grows from 440 x 300 to 480 x 320 while the
    // position stays put.
    EXPECT_EQ(graph->size(), QSize(480, 320));
    EXPECT_EQ(graph->pos(), QPoint(50, 40));
    EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
    // Top-left corner moves it.
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(graph.get(), QPoint(30, 15));
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    // Moved by (20, 5), from (50, 40) to (70, 45); the size is kept.
    EXPECT_EQ(graph->pos(), QPoint(70, 45));
    EXPECT_EQ(graph->size(), QSize(480, 320));
    // Not allowed: nothing moves.
    graph->SetDragAllowed(false);
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(graph.get(), QPoint(30, 15));
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    EXPECT_EQ(graph->pos(), QPoint(70, 45));
    // Without this the host would delete its child when it goes out of scope, and the unique_ptr
    // would then delete the graph a second time.
    graph->setParent(nullptr);
}

} // namespace
