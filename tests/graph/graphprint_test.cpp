// Printing a graph on a page of given size and resolution: the page margins, size and print
// factors and the scaled dimensions and fonts seen by OnPaintEnd, two graphs sharing a page, and
// the graph given back whole afterwards, also when the drawing fails.
#include "graph/GraphPage.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "tests/graph/GraphRecorder.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// A page of w x h pixels at dpi, in millimetres, on an image.
class FakePage : public GraphPage {
public:
    FakePage(int w, int h, int dpi, QMarginsF mm) : image(w, h, QImage::Format_RGB32), dpi(dpi), mm(mm)
    {
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        painter.begin(&image);
    }
    int PageWidth() const override { return image.width(); }
    int PageHeight() const override { return image.height(); }
    int ResolutionX() const override { return dpi; }
    int ResolutionY() const override { return dpi; }
    int UnitsToPixelsX(double v) const override { return int(std::nearbyint(dpi * v / 25.4)); }
    int UnitsToPixelsY(double v) const override { return int(std::nearbyint(dpi * v / 25.4)); }
    double PixelsToUnitsY(int px) const override { return double(px) / dpi * 25.4; }
    QMarginsF Margins() const override { return mm; }
    QPainter &Canvas() override { return painter; }

    QImage image;
    QPainter painter;
    int dpi;
    QMarginsF mm;
};

// A page of w x h pixels at dpi that records what is drawn on it.
class RecordingPage : public GraphPage {
public:
    RecordingPage(int w, int h, int dpi, QMarginsF mm) : device(w, h), w(w), h(h), dpi(dpi), mm(mm)
    {
        painter.begin(&device);
    }
    int PageWidth() const override { return w; }
    int PageHeight() const override { return h; }
    int ResolutionX() const override { return dpi; }
    int ResolutionY() const override { return dpi; }
    int UnitsToPixelsX(double v) const override { return int(std::nearbyint(dpi * v / 25.4)); }
    int UnitsToPixelsY(double v) const override { return int(std::nearbyint(dpi * v / 25.4)); }
    double PixelsToUnitsY(int px) const override { return double(px) / dpi * 25.4; }
    QMarginsF Margins() const override { return mm; }
    QPainter &Canvas() override { return painter; }

    GraphRecordingDevice device;
    QPainter painter;
    int w, h, dpi;
    QMarginsF mm;
};

// What OnPaintEnd saw on a printed surface.
struct Seen {
    GraphSurface surface;
    int left = 0, right = 0, top = 0, bottom = 0, tick = 0, titleOffset = 0, xLabelOffset = 0;
    int labelPixels = 0, legendPixels = 0;
    bool legend = false, lineStyle = true, printing = false, plotting = false;
    QColor background;
};

struct Printing : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    std::vector<Seen> seen;
    int throwOnCall = 0;  // 1-based call of OnPaintEnd that throws
    int legendWidth = 0;

    void SetUp() override
    {
        graph->resize(1000, 500);
        for (int i = 0; i <= 50; ++i)
            graph->GetSeries(1)->AddPoint(i, i * i);
        graph->XAxis()->SetAutoSizing(true);
        graph->YAxis()->SetAutoSizing(true);
        legendWidth = graph->Legend()->width();
        graph->OnPaintEnd = [this](TxyGraph *g, GraphSurface &s) {
            if (!s.printing)
                return;
            Seen r;
            r.surface = s;
            const TDimensions *d = g->Dimensions();
            r.left = d->LeftMargin();
            r.right = d->RightMargin();
            r.top = d->EffectiveTopMargin();
            r.bottom = d->BottomMargin();
            r.tick = d->TickLength();
            r.titleOffset = d->GraphTitleOffset();
            r.xLabelOffset = d->XAxisLabelOffset();
            r.labelPixels = g->Appearance()->LabelFont().pixelSize();
            r.legendPixels = g->Legend()->font().pixelSize();
            r.legend = g->Legend()->visible();
            r.lineStyle = g->Appearance()->PrintLineStyle();
            r.printing = g->PrintInProgress;
            r.plotting = g->Plotting();
            r.background = s.painter->background().color();
            seen.push_back(r);
            if (int(seen.size()) == throwOnCall)
                throw std::runtime_error("hook");
        };
    }

    // Everything the print changes for its duration is back as it was.
    void expectRestored(bool plotting)
    {
        const TDimensions *d = graph->Dimensions();
        EXPECT_EQ(d->LeftMargin(), 40);
        EXPECT_EQ(d->RightMargin(), 15);
        EXPECT_EQ(d->TopMargin(), 30);
        EXPECT_EQ(d->LegendExtra(), 0);
        EXPECT_EQ(d->BottomMargin(), 40);
        EXPECT_EQ(d->TickLength(), 4);
        EXPECT_EQ(d->XAxisTitleOffset(), 4);
        EXPECT_EQ(d->XAxisLabelOffset(), 2);
        EXPECT_EQ(d->YAxisTitleOffset(), 4);
        EXPECT_EQ(d->YAxisLabelOffset(), 2);
        EXPECT_EQ(d->GraphTitleOffset(), 7);
        EXPECT_TRUE(graph->Appearance()->ShowTicks());
        for (const QFont &f : {graph->Appearance()->TitleFont(), graph->Appearance()->CaptionFont(),
                               graph->Appearance()->LabelFont(), graph->Legend()->font()})
            EXPECT_EQ(f.pixelSize(), 9);
        EXPECT_TRUE(graph->Appearance()->PrintLineStyle());
        EXPECT_FALSE(graph->Legend()->visible());
        EXPECT_EQ(graph->Legend()->width(), legendWidth);
        EXPECT_FALSE(graph->PrintInProgress);
        EXPECT_FALSE(graph->IsPrinting());
        EXPECT_EQ(graph->Plotting(), plotting);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const GraphSurface &s = graph->Surface();
        EXPECT_EQ(s.painter, nullptr);
        EXPECT_EQ(s.W, 1000);
        EXPECT_EQ(s.H, 500);
        EXPECT_EQ(s.ox + s.oy, 0);
        EXPECT_EQ(s.s * s.fx * s.fy, 1.0);
        // The screen's scales again: pixel 40 is the X minimum.
        EXPECT_DOUBLE_EQ(graph->XPixelToValue(40), graph->XAxis()->Min());
    }
};

TEST_F(Printing, OneGraphFillsThePageWithScaledMarginsAndPageFonts)
{
    // The page 4000 x 2800 at 300 dpi, margins of 10 mm (118 pixels) on every side.
    FakePage page(4000, 2800, 300, QMarginsF(10, 10, 10, 10));
    graph->Dimensions()->SetPrintScalePct(100);
    graph->Dimensions()->SetPrintYOffsetPct(0);
    graph->Appearance()->PrintLegend = true;
    graph->SetPlotting(true);
    double shared = 0;
    graph->Print(page, true, true, shared);

    ASSERT_EQ(seen.size(), 2u);  // the full drawing, then once more
    const Seen &r = seen[0];
    const double s = 4.0 * 1000 / 980;  // fx = 4 < fy = 5.6
    EXPECT_DOUBLE_EQ(shared, s);
    EXPECT_DOUBLE_EQ(r.surface.s, s);
    EXPECT_DOUBLE_EQ(r.surface.fx, 4.0);
    EXPECT_DOUBLE_EQ(r.surface.fy, 5.6);
    EXPECT_EQ(r.surface.W, 4000);
    EXPECT_EQ(r.surface.H, 2800);
    EXPECT_EQ(r.surface.ox, 0);
    EXPECT_EQ(r.surface.oy, 0);
    EXPECT_EQ(r.left, 163 + 118);    // nearest(40 s) + page margin
    EXPECT_EQ(r.right, 61 + 118);    // nearest(15 s)
    EXPECT_EQ(r.bottom, 163 + 118);
    EXPECT_GE(r.top, 122 + 118);     // nearest(30 s), plus the legend's room
    EXPECT_EQ(r.tick, 16);
    EXPECT_EQ(r.titleOffset, 29);
    EXPECT_EQ(r.xLabelOffset, 8);
    EXPECT_EQ(r.labelPixels, 29);    // 9 pixels = 7 points, at 300 dpi
    EXPECT_EQ(r.legendPixels, 29);
    EXPECT_TRUE(r.legend);
    EXPECT_FALSE(r.lineStyle);
    EXPECT_TRUE(r.printing);
    EXPECT_TRUE(r.plotting);
    EXPECT_EQ(r.background, QColor(Qt::white));
    EXPECT_EQ(graph->Dimensions()->PrintXOffsetPct(), 0);
    expectRestored(true);

    const QByteArray dir = qgetenv("KX_GRAPH_SHOT_DIR");
    if (!dir.isEmpty())
        page.image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/printed_page.png"));
    // The series reached the page: its green line inside the plot area.
    int green = 0;
    for (int y = 300; y < 2500; y += 2)
        for (int x = 300; x < 3800; x += 2)
            green += page.image.pixelColor(x, y) == WinColor(0x008000);
    EXPECT_GT(green, 100);
}

TEST_F(Printing, ScaleSharesAndTheTallPageBranch)
{
    struct Case {
        int pageW, pageH, scalePct, yOffsetPct;
        bool top, bottom;
        double sharedIn;
        int wantScalePct, wantYOffsetPct, wantOy, wantH;
        double wantS;
    };
    // 300 dpi, 10 mm margins: the page height 2800 pixels is 237.07 mm, Hu = 217 mm; a share of
    // 60 % of the printable height is nearest((130.2 + 10) x 100 / 237.07) = 59 % of the page.
    const Case cases[] = {
        // Upper of two: its scale becomes the page share, no bottom margin, no offset.
        {4000, 2800, 60, 0, true, false, 0, 59, 0, 0, int(std::nearbyint(500 * 5.6 * 0.59)), 4.0 * 1000 / 980},
        // Lower of two: placed below the upper one, with the upper one's factor.
        {4000, 2800, 60, 0, false, true, 2.5, 41, 59, 1652, int(std::nearbyint(500 * 5.6 * 0.41)), 2.5},
        // A wide page (fx >= fy): the factor follows the height. Alone on the page, the graph
        // starts at its top whatever the offset.
        {8000, 2000, 100, 10, true, true, 0, 100, 10, 0, 2000, 4.0 * 500 / 610},
        // Alone with 90 % of the printable height: 87 % of the page from its top.
        {4000, 2800, 90, 20, true, true, 0, 87, 20, 0, int(std::nearbyint(500 * 5.6 * 0.87)), 4.0 * 1000 / 980},
    };
    for (const Case &c : cases) {
        seen.clear();
        FakePage page(c.pageW, c.pageH, 300, QMarginsF(10, 10, 10, 10));
        graph->Dimensions()->SetPrintScalePct(c.scalePct);
        graph->Dimensions()->SetPrintYOffsetPct(c.yOffsetPct);
        graph->SetPlotting(true);
        double shared = c.sharedIn;
        graph->Print(page, c.top, c.bottom, shared);
        ASSERT_EQ(seen.size(), 2u);
        const Seen &r = seen[0];
        EXPECT_EQ(graph->Dimensions()->PrintScalePct(), c.wantScalePct) << c.pageW << c.top;
        EXPECT_EQ(graph->Dimensions()->PrintYOffsetPct(), c.wantYOffsetPct);
        EXPECT_EQ(r.surface.oy, c.wantOy);
        EXPECT_EQ(r.surface.H, c.wantH);
        EXPECT_DOUBLE_EQ(shared, c.wantS);
        EXPECT_DOUBLE_EQ(r.surface.s, c.wantS);
        const int m = 118;
        EXPECT_EQ(r.top, int(std::nearbyint(30 * c.wantS)) + (c.top ? m : 0));
        EXPECT_EQ(r.bottom, int(std::nearbyint(40 * c.wantS)) + (c.bottom ? m : 0));
        expectRestored(true);
    }
}

// Labels wider than the printed margins: every label and title stays whole within the page's
// margins, with and without titles, on the Y axis, the second axis and the X axis.
TEST_F(Printing, WideLabelsStayWithinThePageMargins)
{
    for (const bool titles : {false, true}) {
        SCOPED_TRACE(titles ? "with titles" : "without titles");
        RecordingPage page(4000, 2800, 300, QMarginsF(10, 10, 10, 10));
        graph->Dimensions()->SetPrintScalePct(100);
        for (TAxis *a : {graph->XAxis(), graph->YAxis(), graph->YAxis_Second()}) {
            a->SetAutoSizing(false);
            a->SetMax(101000);
            a->SetMin(100000);
            a->SetStepSize(100);
        }
        graph->YAxis_Second()->SetShowAxis(true);
        graph->XAxis()->SetTitle(titles ? QStringLiteral("Čas") : QString());
        graph->YAxis()->SetTitle(titles ? QStringLiteral("Tlak [Pa]") : QString());
        graph->YAxis_Second()->SetTitle(titles ? QStringLiteral("Průtok") : QString());
        graph->SetPlotting(true);
        double shared = 0;
        graph->Print(page, true, true, shared);
        page.painter.end();

        const int m = 118;   // 10 mm
        const QRectF printable = QRectF(m, m, 4000 - 2 * m, 2800 - 2 * m).adjusted(-0.5, -0.5, 0.5, 0.5);
        int texts = 0;
        for (const RecordedText &t : page.device.engine.texts) {
            ++texts;
            EXPECT_TRUE(printable.contains(t.box)) << t.text.toStdString() << " at " << t.box.left() << ","
                                                   << t.box.top() << ".." << t.box.right() << "," << t.box.bottom();
        }
        EXPECT_GT(texts, 20);
    }
}

TEST_F(Printing, EverythingComesBackWhenTheDrawingFails)
{
    graph->Dimensions()->SetPrintScalePct(100);
    graph->Appearance()->PrintLegend = true;
    graph->SetPlotting(false);
    {
        // The full drawing's OnPaintEnd fails: the failure reaches the caller.
        FakePage page(2000, 1400, 150, QMarginsF(5, 5, 5, 5));
        throwOnCall = 1;
        double shared = 0;
        EXPECT_THROW(graph->Print(page, true, true, shared), std::runtime_error);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].plotting);  // printing draws the series
        expectRestored(false);
    }
    {
        // The second notice fails: ignored.
        FakePage page(2000, 1400, 150, QMarginsF(5, 5, 5, 5));
        seen.clear();
        throwOnCall = 2;
        double shared = 0;
        EXPECT_NO_THROW(graph->Print(page, true, true, shared));
        EXPECT_EQ(seen.size(), 2u);
        expectRestored(false);
    }
    {
        // Ticks switched off stay off.
        FakePage page(2000, 1400, 150, QMarginsF(5, 5, 5, 5));
        seen.clear();
        throwOnCall = 0;
        graph->Dimensions()->SetTickLength(0);  // ticks off; the print must not switch them on
        graph->Dimensions()->SetTickLength(4);
        double shared = 0;
        graph->Print(page, true, true, shared);
        EXPECT_FALSE(graph->Appearance()->ShowTicks());
        graph->Appearance()->SetShowTicks(true);
        expectRestored(false);
    }
}

} // namespace
