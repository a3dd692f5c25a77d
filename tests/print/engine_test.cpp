// The print engine: page rules, metrics and conversions, canvas state, caller faults, PDF output.
#include "print/PagePicture.h"
#include "tests/print/PrintFixture.h"
#include "tests/support/ScriptedPrompter.h"

#include "core/Errors.h"

#include <QFile>
#include <QLocale>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPicture>
#include <QRegularExpression>

// Counts page objects by "/Type /Page" not followed by 's', so the /Pages tree node is not
// counted; -1 when the file cannot be opened. Latin-1 turns each byte into one character, so
// binary streams do not break the search.
int PdfPageCount(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Takes the first MediaBox starting at 0 0 and rounds its width and height in points; an empty
// size when there is none.
QSize PdfPageSize(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QSize();
    const auto m = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
                       .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())) : QSize();
}

namespace {

using EngineTest = PrintFixture;

// B BeginDoc, C GetCanvas (draws nothing), N NewPage, E EndDoc.
TEST_F(EngineTest, PagesNeverFetchedAreDroppedOnlyAtTheEnd)
{
    struct Case {
        const char *calls;
        int pages;
    };
    const Case cases[] = {
        {"BE", 0},          // first page never fetched: no pages
        {"BCE", 1},         // fetched once, nothing drawn: an empty page stays
        {"BCNE", 1},        // last page opened but never drawn on: removed
        {"BCNCNCE", 3},
        {"BNCE", 2},        // an unfetched page before a fetched one stays
        {"BCCCE", 1},
        {"BCNCE" "BCE", 1}, // a new document starts from zero pages
    };
    for (const Case &c : cases) {
        // Cleared before each case so no pages carry over from the previous one.
        engine->ClearPages();
        for (const char *p = c.calls; *p; ++p) {
            switch (*p) {
            case 'B': engine->BeginDoc(); break;
            case 'C': engine->GetCanvas(); break;
            case 'N': engine->NewPage(); break;
            case 'E': engine->EndDoc(); break;
            }
        }
        EXPECT_EQ(engine->GetPageCount(), c.pages) << c.calls;
        EXPECT_FALSE(engine->InDocument()) << c.calls;
    }
}

TEST_F(EngineTest, WithoutAPrinterPagesAreUsLetterAtTheFallbackResolution)
{
    engine->BeginDoc();
    const TDeviceMetrics &m = engine->Metrics();
    // 300 dpi with 8.5 by 11 inches gives 2550 by 3300 pixels.
    EXPECT_EQ(m.LogPixelsX, 300);
    EXPECT_EQ(m.LogPixelsY, 300);
    EXPECT_EQ(m.PhysicalWidth, 2550);
    EXPECT_EQ(m.PhysicalHeight, 3300);
    EXPECT_EQ(engine->PageWidth(), 2550);
    EXPECT_EQ(engine->PageHeight(), 3300);
    EXPECT_EQ(m.PhysicalOffsetX, 0);
    EXPECT_EQ(m.PhysicalOffsetY, 0);
    EXPECT_EQ(m.UnprintableRight, 0);
    EXPECT_EQ(m.UnprintableBottom, 0);
    PageCanvas &c = engine->GetCanvas();
    EXPECT_EQ(c.PixelsPerInch(), 300);
    EXPECT_EQ(c.device()->logicalDpiX(), 300);
    EXPECT_EQ(c.device()->width(), 2550);

    engine->Orientation = poLandscape;
    // The orientation takes effect with the next page, swapping width and height.
    engine->NewPage();
    EXPECT_EQ(engine->PageWidth(), 3300);
    EXPECT_EQ(engine->PageHeight(), 2550);
    engine->EndDoc();

    // The screen's resolution when none is fixed.
    engine->FallbackDpi = 0;
    engine->BeginDoc();
    EXPECT_EQ(engine->Metrics().LogPixelsX, engine->FallbackResolution());
    // 25.4 mm is one inch, which is exactly the resolution in pixels.
    EXPECT_EQ(engine->UnitsToPixelsX(25.4), engine->FallbackResolution());   // millimetres by default
    engine->EndDoc();
}

TEST_F(EngineTest, WithoutAPrinterThePaperIsTheLocalesAndSoIsThePdfs)
{
    struct Case {
        QLocale locale;
        QSize pixels;   // at 300 dpi
        QSize points;   // of the PDF page
    };
    // A4 at 300 dpi: 210 / 25.4 * 300 = 2480.3 and 297 mm gives 3507.9, so 2480 by 3508 pixels,
    // 595 by 842 points.
    const QSize a4(2480, 3508), letter(2550, 3300);
    const Case cases[] = {
        {QLocale(QLocale::Czech, QLocale::Czechia), a4, QSize(595, 842)},
        {QLocale(QLocale::English, QLocale::UnitedStates), letter, QSize(612, 792)},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), a4, QSize(595, 842)},
        {QLocale(QLocale::French, QLocale::Canada), letter, QSize(612, 792)},
        {QLocale(QLocale::Spanish, QLocale::Mexico), letter, QSize(612, 792)},
        {QLocale(QLocale::German, QLocale::Germany), a4, QSize(595, 842)},
        {QLocale::c(), a4, QSize(595, 842)},
    };
    // The default locale is restored afterwards, and the paper is reset so that the locale decides
    // it.
    const QLocale previous;
    engine->FallbackPaper.reset();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        record(2);
        EXPECT_EQ(QSize(engine->PageWidth(), engine->PageHeight()), c.pixels);
        EXPECT_EQ(QSize(engine->Metrics().PhysicalWidth, engine->Metrics().PhysicalHeight), c.pixels);
        const QString file = path(QStringLiteral("paper.pdf"));
        engine->PrintToPdf(file, 0, 1);
        EXPECT_EQ(PdfPageSize(file), c.points);
        // Landscape turns the paper.
        engine->Orientation = poLandscape;
        engine->BeginDoc();
        EXPECT_EQ(QSize(engine->PageHeight(), engine->PageWidth()), c.pixels);
        engine->EndDoc();
        engine->Orientation = poPortrait;
    }
    QLocale::setDefault(previous);
    // A paper set on the engine holds whatever the locale.
    engine->FallbackPaper = QPageSize::Letter;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    record(1);
    EXPECT_EQ(QSize(engine->PageWidth(), engine->PageHeight()), letter);
    QLocale::setDefault(previous);
}

TEST_F(EngineTest, OnAPrinterPagesTakeItsResolutionPaperAndPrintableArea)
{
    // A PDF printer at 600 dpi with margins of 10, 20, 30 and 40 mm (left, top, right, bottom).
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path(QStringLiteral("printer.pdf")));
    printer->setResolution(600);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 20, 30, 40),
                                       QPageLayout::Millimeter));
    engine->SetPrinter(printer);
    engine->UsePrinter = true;
    engine->BeginDoc();
    TDeviceMetrics m = engine->Metrics();
    const QRect paper = printer->pageLayout().fullRectPixels(600);
    const QRect printable = printer->pageLayout().paintRectPixels(600);
    EXPECT_EQ(m.LogPixelsX, 600);
    EXPECT_EQ(m.LogPixelsY, 600);
    EXPECT_EQ(QSize(m.PhysicalWidth, m.PhysicalHeight), paper.size());
    EXPECT_EQ(QSize(m.PageWidth, m.PageHeight), paper.size());
    // 210 / 25.4 * 600 = 4960.6.
    EXPECT_NEAR(m.PhysicalWidth, 4961, 5);   // 210 mm
    EXPECT_EQ(QPoint(m.PhysicalOffsetX, m.PhysicalOffsetY), printable.topLeft());
    // 10 mm is 236.2 pixels and 20 mm is 472.4; below, 30 mm is 708.7 and 40 mm is 944.9.
    EXPECT_NEAR(m.PhysicalOffsetX, 236, 5);  // 10 mm
    EXPECT_NEAR(m.PhysicalOffsetY, 472, 5);  // 20 mm
    // QRect::right() is left + width - 1, hence the extra -1.
    EXPECT_EQ(m.UnprintableRight, paper.width() - printable.right() - 1);
    EXPECT_NEAR(m.UnprintableRight, 709, 5);
    EXPECT_NEAR(m.UnprintableBottom, 945, 5);
    EXPECT_EQ(engine->GetCanvas().device()->width(), paper.width());
    engine->Orientation = poLandscape;
    engine->NewPage();
    EXPECT_EQ(engine->PageWidth(), paper.height());
    engine->GetCanvas().fillRect(QRect(0, 0, 600, 600), Qt::black);
    engine->EndDoc();
    EXPECT_TRUE(engine->PrintPages(0, 1));
    // The printer's file holds both pages, the portrait and the landscape one.
    EXPECT_EQ(PdfPageCount(path(QStringLiteral("printer.pdf"))), 2);
}

TEST_F(EngineTest, LengthsConvertInTheChosenUnitRoundingHalvesToEven)
{
    struct Case {
        int dpi;
        TUnits units;
        double value;
        int pixels;
    };
    // At 2 dpi, 1.25 in is 2.5 pixels and rounds to 2, 1.75 in is 3.5 and rounds to 4, and -2.5
    // rounds to -2; 10 mm at 300 dpi is 118.1, so 118.
    const Case cases[] = {
        {300, unInches, 1.0, 300}, {300, unMillimeters, 25.4, 300}, {300, unCentimeters, 2.54, 300},
        {300, unMillimeters, 10.0, 118}, {2, unInches, 1.25, 2}, {2, unInches, 1.75, 4}, {2, unInches, -1.25, -2},
    };
    for (const Case &c : cases) {
        engine->FallbackDpi = c.dpi;
        engine->SetUnits(c.units);
        engine->BeginDoc();
        EXPECT_EQ(engine->UnitsToPixelsX(c.value), c.pixels) << c.dpi << " " << c.value;
        EXPECT_EQ(engine->UnitsToPixelsY(c.value), c.pixels) << c.dpi << " " << c.value;
        // The resolution's worth of pixels is one inch, given back in the chosen unit.
        EXPECT_NEAR(engine->PixelsToUnitsX(c.dpi), c.units == unInches ? 1.0 : c.units == unCentimeters ? 2.54 : 25.4,
                    1e-12);
        engine->EndDoc();
    }
}

TEST_F(EngineTest, FontBrushAndPenCarryOverWithTheBrushTurnedWhite)
{
    engine->BeginDoc();
    PageCanvas &first = engine->GetCanvas();
    EXPECT_EQ(first.font().family(), QStringLiteral("Arial"));
    // 10 / 72 inch at 300 dpi is 41.7 pixels, so 42; the 12 points below give 50.
    EXPECT_EQ(first.font().pixelSize(), 42);   // 10 points at 300 dpi
    EXPECT_EQ(first.brush(), QBrush(Qt::white, Qt::SolidPattern));
    first.setFont(QFont(QStringLiteral("Courier New"), 12, QFont::Bold));
    first.setPen(QPen(Qt::red, 3));
    first.setBrush(QBrush(Qt::blue, Qt::CrossPattern));
    engine->NewPage();
    PageCanvas &second = engine->GetCanvas();
    EXPECT_EQ(second.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(second.font().pixelSize(), 50);
    EXPECT_TRUE(second.font().bold());
    EXPECT_EQ(second.pen(), QPen(Qt::red, 3));
    // The brush keeps its pattern but its colour becomes white.
    EXPECT_EQ(second.brush(), QBrush(Qt::white, Qt::CrossPattern));
    second.setBrush(Qt::NoBrush);
    engine->NewPage();
    EXPECT_EQ(engine->GetCanvas().brush(), QBrush(Qt::white, Qt::SolidPattern));   // a clear brush turns solid
    engine->EndDoc();
}

TEST_F(EngineTest, CallerFaultsAreErrorsAndOutOfRangePagesAreNothing)
{
    // Returns the message of a thrown EKxError, or an empty string when nothing is thrown.
    auto message = [](const std::function<void()> &fn) {
        try {
            fn();
        } catch (const EKxError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { engine->GetCanvas(); }), QStringLiteral("Canvas is not available before BeginDoc"));
    EXPECT_FALSE(message([&] { engine->NewPage(); }).isEmpty());
    record(2);
    // Recorded pages do not open a document, so the canvas is still refused.
    EXPECT_EQ(message([&] { engine->GetCanvas(); }), QStringLiteral("Canvas is not available before BeginDoc"));
    // With two pages recorded, index 2 lies past the last page and is refused.
    EXPECT_FALSE(message([&] { engine->PrintToPdf(path(QStringLiteral("x.pdf")), 1, 2); }).isEmpty());
    engine->BeginDoc();
    // Preview is refused while a document is open.
    EXPECT_FALSE(message([&] { engine->Preview(); }).isEmpty());
    engine->GetCanvas();
    engine->EndDoc();
    EXPECT_EQ(engine->GetPageCount(), 1);

    EXPECT_NE(engine->GetPage(0), nullptr);
    for (int index : {-1, 1, 1000})
        EXPECT_EQ(engine->GetPage(index), nullptr) << index;

    // Shown in the error box from a guarded entry point.
    EXPECT_FALSE(GuardedCall([&] { engine->EndDoc(); engine->GetCanvas(); }));
    // The guarded call returns false and shows the error's text to the test prompter.
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Canvas is not available before BeginDoc"));
}

TEST_F(EngineTest, StatusReportsPaginationAndPrinting)
{
    QStringList seen;
    // Pagination numbers pages from 1 and printing from 0; the type tells pagination (0), printing
    // (1) and their two completions (2 and 3).
    engine->OnStatus = [&](TPreviewPrinter &, const QString &msg, int page, int type) {
        seen << QStringLiteral("%1|%2|%3").arg(msg).arg(page).arg(type);
    };
    record(2);
    engine->PrintToPdf(path(QStringLiteral("s.pdf")), 0, 1);
    EXPECT_EQ(seen, (QStringList{"Paginating page 1|1|0", "Paginating page 2|2|0", "Pagination Complete|-1|2",
                                 "Printing page 0|0|1", "Printing page 1|1|1", "Print Job Complete|-1|3"}));
}

TEST_F(EngineTest, PdfHoldsTheChosenPagesAtTheRecordedPaper)
{
    record(5);
    struct Case {
        int first, last, pages;
    };
    // The ranges include both ends.
    for (const Case &c : {Case{0, 4, 5}, Case{1, 1, 1}, Case{2, 4, 3}}) {
        const QString file = path(QStringLiteral("r%1-%2.pdf").arg(c.first).arg(c.last));
        engine->PrintToPdf(file, c.first, c.last);
        EXPECT_EQ(PdfPageCount(file), c.pages) << c.first << ".." << c.last;
    }
    // last below first: a job without recorded pages.
    const QString empty = path(QStringLiteral("empty.pdf"));
    // A reversed range is no error; it still writes a file.
    engine->PrintToPdf(empty, 3, 2);
    EXPECT_TRUE(QFile::exists(empty));

    QFile f(path(QStringLiteral("r0-4.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The fixture's fallback paper is US Letter, 612 by 792 points.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 612.000000 792.000000]")) << "US Letter in points";
}

TEST_F(EngineTest, APagePlaysAtTheSameSizeOnDevicesOfAnyResolution)
{
    record(1);
    for (int dpi : {48, 96, 1200}) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        QPainter p(&img);
        // Page pixels are at 300 dpi, so this scale makes one page inch 50 image pixels whatever
        // resolution the image reports.
        p.scale(50.0 / 300, 50.0 / 300);   // an inch of the page is 50 pixels
        PagePicture::Play(p, *engine->GetPage(0));
        p.end();
        auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 64; };
        // The checks expect dark pixels from one to two page inches (image pixels 50 to 100) at
        // every resolution, a few pixels inside that span dark and a few outside it light.
        EXPECT_TRUE(dark(52, 52) && dark(97, 97)) << dpi;
        EXPECT_FALSE(dark(47, 75) || dark(103, 75) || dark(75, 47) || dark(75, 103)) << dpi;
    }
}

TEST_F(EngineTest, AFileThatCannotBeWrittenFailsAndKeepsThePages)
{
    record(3);
    const QString bad = path(QStringLiteral("missing-folder/out.pdf"));
    // A path in a missing folder and an empty name both throw, and the recorded pages stay for a
    // later print.
    EXPECT_THROW(engine->PrintToPdf(bad, 0, 2), EKxError);
    EXPECT_THROW(engine->PrintToPdf(QString(), 0, 2), EKxError);
    EXPECT_EQ(engine->GetPageCount(), 3);
    const QString good = path(QStringLiteral("again.pdf"));
    engine->PrintToPdf(good, 0, 2);
    EXPECT_EQ(PdfPageCount(good), 3);
}

} // namespace
