// A graph printed through the engine: the page adapter's sizes, conversions and margins, and a
// document of graph pages written to PDF and looked at as pictures (pdftoppm).
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "print/GraphPrintPage.h"
#include "print/PageCanvas.h"
#include "tests/print/PrintFixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

using GraphPrintTest = PrintFixture;

TEST_F(GraphPrintTest, PageAdapterGivesTheEnginesPageAndMarginsInItsUnits)
{
    engine->Orientation = poLandscape;
    engine->TextOptions.MarginLeft = 10;
    engine->TextOptions.MarginTop = 20;
    engine->TextOptions.MarginRight = 5;
    engine->TextOptions.MarginBottom = 25.4;
    engine->BeginDoc();
    TGraphPrintPage page(*engine);
    EXPECT_EQ(page.PageWidth(), 3300);  // US Letter turned, 300 dpi
    EXPECT_EQ(page.PageHeight(), 2550);
    EXPECT_EQ(page.ResolutionX(), 300);
    EXPECT_EQ(page.ResolutionY(), 300);
    struct Case {
        TUnits units;
        QMarginsF margins;
    };
    const Case cases[] = {
        {unMillimeters, QMarginsF(10, 20, 5, 25.4)},
        {unCentimeters, QMarginsF(1, 2, 0.5, 2.54)},
        {unInches, QMarginsF(10 / 25.4, 20 / 25.4, 5 / 25.4, 1)},
    };
    for (const Case &c : cases) {
        engine->SetUnits(c.units);
        const QMarginsF m = page.Margins();
        EXPECT_DOUBLE_EQ(m.left(), c.margins.left()) << c.units;
        EXPECT_DOUBLE_EQ(m.top(), c.margins.top());
        EXPECT_DOUBLE_EQ(m.right(), c.margins.right());
        EXPECT_DOUBLE_EQ(m.bottom(), c.margins.bottom());
        EXPECT_EQ(page.UnitsToPixelsY(m.bottom()), 300);  // one inch in any unit
    }
    EXPECT_EQ(&page.Canvas(), &engine->GetCanvas());
    engine->EndDoc();
}

// Pages of a PDF as pictures at 60 dpi; empty when pdftoppm is missing.
std::vector<QImage> pdfPages(const QString &pdf, const QString &prefix)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, prefix});
    p.waitForFinished(60000);
    std::vector<QImage> pages;
    const QFileInfo base(prefix);
    for (const QString &name : QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files,
                                                            QDir::Name))
        pages.push_back(QImage(base.path() + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// Share of a colour's pixels in each vertical third of a picture.
std::array<int, 3> colourByThird(const QImage &img, QColor c)
{
    std::array<int, 3> n{0, 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                ++n[size_t(std::min(2, 3 * y / img.height()))];
    return n;
}

TEST_F(GraphPrintTest, GraphPagesPrintIntoPdfWithEachWindowAndTheSharedPage)
{
    auto upper = std::make_unique<TxyGraph>();
    auto lower = std::make_unique<TxyGraph>();
    upper->resize(900, 400);
    lower->resize(900, 200);
    TSeries *a = upper->GetSeries(1);
    a->SetLineColor(0x008000);
    TSeries *b = lower->GetSeries(10);
    b->SetLineColor(0xFF0000);
    b->SetShowPoints(false);  // its symbols would be green
    for (int i = 0; i <= 200; ++i) {
        a->AddPoint(i, i % 20);
        b->AddPoint(i, (i / 10) % 2);
    }
    for (TxyGraph *g : {upper.get(), lower.get()}) {
        g->YAxis()->SetAutoSizing(true);
        g->SetPlotting(true);
        g->Appearance()->SetLinesPenWidth(6);
    }
    upper->Appearance()->SetGraphTitle(QStringLiteral("Kanál 1"));
    engine->Orientation = poLandscape;
    engine->SetUnits(unMillimeters);
    engine->BeginDoc();
    TGraphPrintPage page(*engine);
    double shared = 0;
    // Page 1: the upper graph alone over its first window.
    upper->Dimensions()->SetPrintScalePct(100);
    upper->Dimensions()->SetPrintYOffsetPct(0);
    upper->XAxis()->SetMin(0);
    upper->XAxis()->SetMax(100);
    upper->Print(page, true, true, shared);
    // Page 2: both graphs share the page, 2:1.
    engine->NewPage();
    upper->XAxis()->SetMin(100);
    upper->XAxis()->SetMax(200);
    lower->XAxis()->SetMin(100);
    lower->XAxis()->SetMax(200);
    upper->Dimensions()->SetPrintScalePct(67);
    upper->Print(page, true, false, shared);
    lower->Dimensions()->SetPrintScalePct(67);
    lower->Dimensions()->SetPrintYOffsetPct(0);
    lower->Print(page, false, true, shared);
    engine->EndDoc();
    ASSERT_EQ(engine->GetPageCount(), 2);

    const QString pdf = path(QStringLiteral("graph.pdf"));
    engine->PrintToPdf(pdf, 0, 1);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const std::vector<QImage> pages = pdfPages(pdf, path(QStringLiteral("graph")));
    if (pages.empty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(pages.size(), 2u);
    const QByteArray dir = qgetenv("KX_GRAPH_SHOT_DIR");
    for (size_t i = 0; !dir.isEmpty() && i < pages.size(); ++i)
        pages[i].save(QString::fromLocal8Bit(dir) + QStringLiteral("/graph_pdf_%1.png").arg(i + 1));

    EXPECT_EQ(pages[0].size(), QSize(660, 510));  // 11 x 8.5 inches at 60 dpi
    const QColor green(0, 128, 0), blue(0, 0, 255);
    const auto p1Green = colourByThird(pages[0], green), p1Blue = colourByThird(pages[0], blue);
    const auto p2Green = colourByThird(pages[1], green), p2Blue = colourByThird(pages[1], blue);
    // Page 1: the analog graph over the whole height, no on/off graph.
    EXPECT_GT(p1Green[0], 20);
    EXPECT_GT(p1Green[2], 20);
    EXPECT_EQ(p1Blue[0] + p1Blue[1] + p1Blue[2], 0);
    // Page 2: the analog graph above, the on/off graph in the lowest third only.
    EXPECT_GT(p2Green[0], 20);
    EXPECT_EQ(p2Green[2], 0);
    EXPECT_GT(p2Blue[2], 20);
    EXPECT_EQ(p2Blue[0], 0);
}

} // namespace
