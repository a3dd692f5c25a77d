// The drawn picture: lines and symbols at the pixels the axis conversions give, clipped to the plot
// area, over the margin and plot colours, as the window shows it (grab).
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

constexpr TColor Margin = 0xC0C0C0;
constexpr TColor Plot = 0xFFFFFF;

struct Drawing : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();

    void SetUp() override
    {
        graph->resize(480, 320);
        graph->Appearance()->SetMarginColor(Margin);
        graph->XAxis()->SetMin(0);
        graph->XAxis()->SetMax(10);
        graph->YAxis()->SetMin(0);
        graph->YAxis()->SetMax(100);
        graph->YAxis_Second()->SetMin(0);
        graph->YAxis_Second()->SetMax(1000);
        // No grid or cross of the frame inside the plot area.
        graph->XAxis()->SetGridlines(false);
        graph->YAxis()->SetGridlines(false);
        graph->Appearance()->SetCrossAtZero(false);
    }
    QPoint at(double x, double y, const TAxis *axis = nullptr) const
    {
        const GraphSurface s{nullptr, nullptr, graph->width(), graph->height()};
        return QPoint(graph->PixelMap(graph->XAxis(), s).Pixel(x),
                      graph->PixelMap(axis ? axis : graph->YAxis(), s).Pixel(y));
    }
    QImage shot()
    {
        const QImage img = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray dir = qgetenv("KX_GRAPH_SHOT_DIR");
        if (!dir.isEmpty())
            img.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("%1.png").arg(
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))));
        return img;
    }
};

TEST_F(Drawing, LinesAndSymbolsWhereTheConversionsPutThem)
{
    TSeries *s1 = graph->GetSeries(1);  // green squares, filled
    TSeries *s2 = graph->GetSeries(2);  // blue circles, filled, second axis
    TSeries *s3 = graph->GetSeries(3);  // red diamonds, filled
    TSeries *s4 = graph->GetSeries(4);  // grey crosses
    s2->SetYAxis(graph->YAxis_Second());
    for (const QPointF p : {QPointF(1, 20), QPointF(3, 80), QPointF(5, 50), QPointF(7, 50), QPointF(9, 10)})
        s1->AddPoint(p.x(), p.y());
    s2->AddPoint(2, 200);
    s2->AddPoint(8, 600);
    s3->SetShowPoints(true);
    s3->AddPoint(4, 90);
    s4->AddPoint(6, 20);
    graph->SetPlotting(true);
    const QImage img = shot();

    // Plot area and margins.
    const QRect plot = graph->PlotRect(graph->Surface());
    EXPECT_EQ(plot, QRect(QPoint(40, 30), QPoint(464, 279)));
    EXPECT_EQ(img.pixelColor(10, 10), WinColor(Margin));
    EXPECT_EQ(img.pixelColor(470, 300), WinColor(Margin));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));  // the single border
    EXPECT_EQ(img.pixelColor(at(9.5, 90)), WinColor(Plot));

    // Symbol centres and the line between (5, 50) and (7, 50).
    const QColor green = WinColor(0x008000), blue = WinColor(0xFF0000), red = WinColor(0x0000FF),
                 grey = WinColor(8421504);
    for (const QPointF p : {QPointF(1, 20), QPointF(3, 80), QPointF(5, 50), QPointF(7, 50), QPointF(9, 10)})
        EXPECT_EQ(img.pixelColor(at(p.x(), p.y())), green) << p.x();
    EXPECT_EQ(img.pixelColor(at(6, 50)), green);
    EXPECT_EQ(img.pixelColor(at(6, 50) + QPoint(0, 3)), WinColor(Plot));
    EXPECT_EQ(img.pixelColor(at(2, 200, graph->YAxis_Second())), blue);
    EXPECT_EQ(img.pixelColor(at(8, 600, graph->YAxis_Second())), blue);
    EXPECT_EQ(img.pixelColor(at(5, 400, graph->YAxis_Second())), blue);  // middle of its line

    // Square corners filled, diamond tips but not its box corners, cross arms but not its diagonal.
    const QPoint sq = at(3, 80), di = at(4, 90), cr = at(6, 20);
    EXPECT_EQ(img.pixelColor(sq + QPoint(2, 2)), green);
    EXPECT_EQ(img.pixelColor(sq + QPoint(-2, -2)), green);
    EXPECT_EQ(img.pixelColor(di + QPoint(0, -2)), red);
    EXPECT_EQ(img.pixelColor(di + QPoint(2, 0)), red);
    EXPECT_EQ(img.pixelColor(di + QPoint(2, -2)), WinColor(Plot));
    EXPECT_EQ(img.pixelColor(cr + QPoint(2, 0)), grey);
    EXPECT_EQ(img.pixelColor(cr + QPoint(0, 2)), grey);
    EXPECT_EQ(img.pixelColor(cr + QPoint(1, 1)), WinColor(Plot));
}

TEST_F(Drawing, LineIsClippedToThePlotArea)
{
    TSeries *s = graph->GetSeries(6);  // green circles, not filled
    s->AddPoint(5, 50);
    s->AddPoint(5.5, 400);  // far above the Y range
    s->AddPoint(11, 50);    // beyond the X range
    graph->SetPlotting(true);
    const QImage img = shot();
    const QRect plot = graph->PlotRect(graph->Surface());
    const QColor green = WinColor(0x008000);
    // The steep segment leaves the plot at its top; nothing above it in the margin.
    int inside = 0;
    for (int y = plot.top(); y < plot.top() + 10; ++y)
        for (int x = at(5, 50).x(); x <= at(5.5, 50).x(); ++x)
            inside += img.pixelColor(x, y) == green;
    EXPECT_GT(inside, 0);
    for (int y = 1; y < plot.top(); ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            ASSERT_NE(img.pixelColor(x, y), green) << x << "," << y;
    // The symbol outside the range is not drawn, the one inside is (unfilled: plot colour inside).
    const QPoint c = at(5, 50);
    EXPECT_EQ(img.pixelColor(c + QPoint(2, 0)), green);
    EXPECT_EQ(img.pixelColor(c + QPoint(-1, 1)), WinColor(graph->Color()));
    // Right of the plot area: margin colour on the row of the last segment.
    EXPECT_EQ(img.pixelColor(plot.right() + 5, at(10, 70).y()), WinColor(Margin));
}

TEST_F(Drawing, InvalidRangeDrawsNoSeries)
{
    TSeries *s = graph->GetSeries(1);
    s->AddPoint(1, 50);
    s->AddPoint(9, 50);
    graph->XAxis()->SetMax(0);  // Min = Max
    graph->SetPlotting(true);
    EXPECT_FALSE(graph->RangesValid());
    const QImage img = shot();
    EXPECT_EQ(img.pixelColor(QPoint(200, 155)), WinColor(Plot));
    for (int x = 41; x < 460; ++x)
        ASSERT_NE(img.pixelColor(x, at(0, 50).y()), WinColor(0x008000)) << x;
}

// The window on the screen shows the picture of the last drawing, framed.
TEST_F(Drawing, ShownWindowShowsTheDrawing)
{
    graph->resize(640, 400);
    graph->YAxis()->SetMin(-10);
    graph->YAxis()->SetMax(110);
    TSeries *wave = graph->GetSeries(1);  // drawn before the diamonds
    wave->SetShowPoints(false);
    wave->SetUpdateLock(true);
    for (int i = 0; i <= 10000; ++i)
        wave->AddPoint(i / 1000.0, 50 + 40 * std::sin(i / 400.0) + 4 * std::sin(i * 1.7));
    wave->SetUpdateLock(false);
    TSeries *marks = graph->GetSeries(3);
    for (int x = 1; x <= 9; ++x)
        marks->AddPoint(x, 100 - 8 * x);
    graph->SetPlotting(true);
    graph->show();
    QElapsedTimer t;
    t.start();
    while ((!graph->windowHandle() || !graph->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage screen = graph->screen()->grabWindow(graph->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QByteArray dir = qgetenv("KX_GRAPH_SHOT_DIR");
    if (!dir.isEmpty())
        screen.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("screen.png")));
    ASSERT_EQ(screen.size(), QSize(640, 400));
    EXPECT_EQ(screen.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(screen.pixelColor(10, 10), WinColor(Margin));
    for (int x = 1; x <= 9; ++x)
        EXPECT_EQ(screen.pixelColor(at(x, 100 - 8 * x)), WinColor(0x0000FF)) << x;
    EXPECT_EQ(screen.pixelColor(at(0, 50)), WinColor(0x008000));
}

} // namespace
