/*
 * Records a document page by page into PagePictures, then previews it, prints it, or saves it as
 * PDF. Between BeginDoc and EndDoc, NewPage starts a picture sized from the printer, or from a
 * fallback paper at screen resolution when the printer is unusable, and hands out a new
 * PageCanvas. That canvas inherits the previous one's font, pen and brush style. GetCanvas marks
 * the page as used, so EndDoc can drop an unused last page. ReadDeviceMetrics keeps the metrics of
 * the page being recorded; the unit conversions and the preview read them. Print asks for a range
 * and a target, and printPagesTo replays the chosen pages on a QPrinter, scaled from each page's
 * resolution to the target's.
 */
#include "print/PreviewPrinter.h"

#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"
#include "core/ScopeExit.h"
#include "print/PageCanvas.h"
#include "print/PagePicture.h"
#include "print/PreviewForm.h"
#include "print/PrintProgress.h"
#include "print/PrintRange.h"

#include <cerrno>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTemporaryFile>
#include <QtMath>
#include <cmath>

namespace {

// Upper bound, 1 GiB, for the rendered PDF when it is read back before saving.
constexpr qint64 MaxPdfSize = qint64(1) << 30;

// Throws EKxError with the text when the condition is false; used to check the order of calls.
void require(bool condition, const QString &text)
{
    if (!condition)
        throw EKxError(text);
}

// Halves to even, as the conversions of lengths to pixels round.
int roundEven(double value)
{
    // nearbyint follows the current rounding mode, which by default is to nearest even: 2.5
    // becomes 2 and 3.5 becomes 4.
    return int(std::nearbyint(value));
}

} // namespace

TPreviewPrinter::TPreviewPrinter(QObject *parent) : QObject(parent) {}

TPreviewPrinter::~TPreviewPrinter()
{
    canvas.reset();   // ends the page it records before the pages go
}

void TPreviewPrinter::SetUnits(TUnits value)
{
    units = value;
    // unitFactor is units per inch: 1 for inches, 2.54 for centimetres, and 25.4 for anything
    // else.
    unitFactor = value == unInches ? 1.0 : value == unCentimeters ? 2.54 : 25.4;
}

void TPreviewPrinter::SetPrinter(std::shared_ptr<QPrinter> value)
{
    printer = std::move(value);
}

QPrinter &TPreviewPrinter::Printer()
{
    // Created at high resolution on first use unless SetPrinter supplied one; the engine shares
    // ownership through the shared_ptr.
    if (!printer)
        printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

// Letter for the listed territories of the Americas and for the Philippines, A4 for all others.
QPageSize::PageSizeId LocalePaper(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::DominicanRepublic:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::Venezuela:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

QPageSize::PageSizeId TPreviewPrinter::FallbackPaperSize() const
{
    // An explicitly set FallbackPaper wins over the locale's paper.
    return FallbackPaper.value_or(LocalePaper(QLocale()));
}

QPageSize TPreviewPrinter::FallbackPage() const
{
    // Paper taken from a printer set-up comes before both.
    return SetUpPaper ? *SetUpPaper : QPageSize(FallbackPaperSize());
}

void TPreviewPrinter::TakePrinterSetUp(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    // An invalid page size keeps the earlier set-up paper. Orientation is always taken. A blank
    // output file name keeps the earlier PDF target.
    if (layout.pageSize().isValid())
        SetUpPaper = layout.pageSize();
    Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    if (!printer.outputFileName().trimmed().isEmpty())
        SetUpPdfFile = WithPdfSuffix(printer.outputFileName());
}

QSize TPreviewPrinter::fallbackPaperPixels(int dpi) const
{
    const QSizeF mm = FallbackPage().size(QPageSize::Millimeter);
    // Example: A4 (210×297 mm) at 96 dpi is 794×1123 pixels.
    return QSize(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi));
}

int TPreviewPrinter::FallbackResolution() const
{
    // An explicit FallbackDpi wins; otherwise the primary screen's rounded logical vertical dpi is
    // used, or 96 with no screen.
    if (FallbackDpi > 0)
        return FallbackDpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qMax(1, qRound(screen->logicalDotsPerInchY())) : 96;
}

void TPreviewPrinter::BeginDoc()
{
    // Whether to record on the printer is decided once per document: the explicit UsePrinter
    // choice if set, otherwise whether any printer is installed.
    recordOnPrinter = UsePrinter.value_or(!QPrinterInfo::availablePrinters().isEmpty());
    inDocument = true;
    // Pages of a previous document are dropped before the first page starts.
    ClearPages();
    NewPage();
}

std::unique_ptr<PagePicture> TPreviewPrinter::makeFallbackPage()
{
    // The screen's resolution on the fallback paper; turned when landscape is asked for.
    const int dpi = FallbackResolution();
    const QSize paper = fallbackPaperPixels(dpi);
    int width = paper.width();
    int height = paper.height();
    // The same dpi applies both ways, so landscape just swaps the pixel sizes.
    if (Orientation == poLandscape)
        std::swap(width, height);
    return std::make_unique<PagePicture>(dpi, dpi, width, height);
}

void TPreviewPrinter::NewPage()
{
    require(inDocument, FixedText("Assertion failed: NewPage outside BeginDoc and EndDoc"));

    std::unique_ptr<PagePicture> page;
    // A printer that is invalid, has no paper, or throws falls back to the screen-resolution page
    // for this page only; the next NewPage tries the printer again.
    if (recordOnPrinter) {
        try {
            QPrinter &p = Printer();
            if (!p.isValid())
                throw EKxError(Res("printer not valid"));
            // Orientation is set before the metrics are read, so width and height come out turned.
            p.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            ReadDeviceMetrics(p);
            if (metrics.LogPixelsX <= 0 || metrics.LogPixelsY <= 0 || metrics.PhysicalWidth <= 0
                || metrics.PhysicalHeight <= 0)
                throw EKxError(Res("printer without paper"));
            page = std::make_unique<PagePicture>(metrics.LogPixelsX, metrics.LogPixelsY, metrics.PhysicalWidth,
                                                 metrics.PhysicalHeight);
        } catch (const std::exception &) {
            page.reset();
        }
    }
    if (!page) {
        page = makeFallbackPage();
        // metrics now describe the fallback page, so unit conversions match the page being
        // recorded.
        ReadDeviceMetrics(*page);
    }

    // The page is stored before its canvas starts recording into it; the vector owns the page.
    pages.push_back(std::move(page));
    auto next = std::make_unique<PageCanvas>(*pages.back());
    // Font and pen carry over; the brush keeps its style, but its colour is reset to white.
    if (canvas) {
        next->setFont(canvas->font());
        next->setPen(canvas->pen());
        QBrush brush = canvas->brush();
        if (brush.style() == Qt::NoBrush)
            brush.setStyle(Qt::SolidPattern);   // a colour given to a clear brush makes it solid
        brush.setColor(Qt::white);
        next->setBrush(brush);
    } else {
        // The first page of each document starts with a 10-point font and a solid white brush,
        // since ClearPages has released the canvas.
        next->setFont(QFont(QStringLiteral("Arial"), 10));
        next->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    }
    // Assigning destroys the previous canvas, ending the previous page only after its state has
    // been copied.
    canvas = std::move(next);   // the previous canvas ends its page
    pageUsed = false;
    // The status number is the count of pages recorded so far, so it is 1-based.
    status(FixedText("Paginating page %1").arg(pages.size()), int(pages.size()), 0);
}

PageCanvas &TPreviewPrinter::GetCanvas()
{
    require(inDocument && canvas, FixedText("Canvas is not available before BeginDoc"));
    // Asking for the canvas counts as using the page, even if nothing is then drawn.
    pageUsed = true;
    return *canvas;
}

void TPreviewPrinter::EndDoc()
{
    // A second EndDoc does nothing.
    if (!inDocument)
        return;
    inDocument = false;
    canvas.reset();
    // NewPage always adds a page, so a trailing NewPage leaves an empty page; it is dropped unless
    // the canvas was asked for after it.
    if (!pageUsed && !pages.empty())
        pages.pop_back();
    status(FixedText("Pagination Complete"), -1, 2);
}

void TPreviewPrinter::ClearPages()
{
    canvas.reset();
    pages.clear();
}

const QPicture *TPreviewPrinter::GetPage(int index) const
{
    // Indices out of range, including every index of an empty document, give null, which
    // PagePaintBox paints as a blank page.
    if (index < 0 || index >= int(pages.size()))
        return nullptr;
    return pages[size_t(index)].get();
}

void TPreviewPrinter::ReadDeviceMetrics(const QPaintDevice &device)
{
    TDeviceMetrics m;
    // For a QPrinter, the full rect of the page layout is the paper and the paint rect is the
    // printable area, whose top-left corner is the print offset. Example: A4 at 600 dpi is about
    // 4961×7016 pixels.
    if (const auto *p = dynamic_cast<const QPrinter *>(&device)) {
        const int res = p->resolution();
        const QPageLayout layout = p->pageLayout();
        const QRect full = layout.fullRectPixels(res);
        const QRect paint = layout.paintRectPixels(res);
        m.LogPixelsX = m.LogPixelsY = res;
        m.PhysicalWidth = m.PageWidth = full.width();
        m.PhysicalHeight = m.PageHeight = full.height();
        m.PhysicalOffsetX = m.PrintOffsetX = paint.left();
        m.PhysicalOffsetY = m.PrintOffsetY = paint.top();
        // The unprintable margins are what lies to the right of and below the paint rect.
        m.UnprintableRight = m.PageWidth - m.PrintOffsetX - (paint.width() & 0xFFFF);
        m.UnprintableBottom = m.PageHeight - m.PrintOffsetY - (paint.height() & 0xFFFF);
    } else {
        // Other devices report their own resolution and size.
        m.LogPixelsX = device.logicalDpiX();
        m.LogPixelsY = device.logicalDpiY();
        m.PhysicalWidth = device.width();
        m.PhysicalHeight = device.height();
        if (m.PhysicalWidth <= 0) {
            // A display: the fallback paper at the screen's resolution.
            const QSize paper = fallbackPaperPixels(FallbackResolution());
            m.PhysicalWidth = paper.width();
            m.PhysicalHeight = paper.height();
        }
        m.PageWidth = m.PhysicalWidth;
        m.PageHeight = m.PhysicalHeight;
    }
    metrics = m;
}

int TPreviewPrinter::UnitsToPixelsX(double value) const
{
    // Example: 2.54 cm at 600 dpi is 600·2.54/2.54 = 600 pixels; halfway values round to even.
    return roundEven(metrics.LogPixelsX * value / unitFactor);
}

int TPreviewPrinter::UnitsToPixelsY(double value) const
{
    return roundEven(metrics.LogPixelsY * value / unitFactor);
}

double TPreviewPrinter::PixelsToUnitsX(int pixels) const
{
    // Returns 0 while no resolution is known.
    return metrics.LogPixelsX > 0 ? double(pixels) / metrics.LogPixelsX * unitFactor : 0.0;
}

double TPreviewPrinter::PixelsToUnitsY(int pixels) const
{
    return metrics.LogPixelsY > 0 ? double(pixels) / metrics.LogPixelsY * unitFactor : 0.0;
}

void TPreviewPrinter::Preview()
{
    // The form is destroyed when the modal dialog returns.
    std::unique_ptr<TPreviewForm> form = CreatePreviewForm();
    Prompts().execDialog(*form);
}

std::unique_ptr<TPreviewForm> TPreviewPrinter::CreatePreviewForm()
{
    // The preview reads the pages, so it is refused while a page is still being recorded.
    require(!inDocument, FixedText("Assertion failed: the preview is not available before EndDoc"));
    // Owned by the window that owns the engine (the main window): they minimise and come back
    // together, and the program's other windows stay within reach.
    auto form = std::make_unique<TPreviewForm>(this, qobject_cast<QWidget *>(parent()));
    switch (ZoomOption) {
    // 1 and 0 are the form's ZoomPageWidth and ZoomWholePage. ZoomVal is a percentage, so 150
    // gives a scale of 1.5.
    case zoFitToWidth: form->SetZoomEntry(1); break;
    case zoCustom: form->SetCustomScale(ZoomVal / 100.0); break;
    default: form->SetZoomEntry(0); break;
    }
    return form;
}

bool TPreviewPrinter::Print(QWidget *owner)
{
    const int count = GetPageCount();
    // Evaluated again here rather than reusing recordOnPrinter from recording.
    const bool hasPrinter = UsePrinter.value_or(!QPrinterInfo::availablePrinters().isEmpty());
    TfPrintRange dialog(hasPrinter ? Printer().printerName() : QString(), hasPrinter, owner);
    // The ranges are at least 1 to 1, so the spin boxes have valid ranges even with no pages.
    dialog.sOd->setRange(1, qMax(1, count));
    dialog.sDo->setRange(1, qMax(1, count));
    dialog.sOd->setValue(1);
    dialog.sDo->setValue(count);
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return false;
    int first = 0;
    int last = count - 1;
    // The dialog's numbers are 1-based, and printPagesTo takes 0-based inclusive bounds. With no
    // pages, last is −1 and the loop prints nothing.
    if (!dialog.AllPages()) {
        first = dialog.sOd->value() - 1;
        last = dialog.sDo->value() - 1;
    }
    if (!dialog.ToPdf()) {
        // The progress window lives until printing is done.
        TPrintProgress progress(Res("Probíhá tisk na tiskárnu."));
        PrintPages(first, last, &progress);
        return true;
    }
    const QString fileName = AskPdfFileName(owner, SetUpPdfFile);
    // An empty name from AskPdfFileName ends without printing.
    if (fileName.isEmpty())
        return false;
    {
        // The inner block destroys the progress window before the confirmation appears.
        TPrintProgress progress(Res("Probíhá tisk do souboru %1.").arg(QDir::toNativeSeparators(fileName)));
        PrintToPdf(fileName, first, last, &progress);
    }
    ShowInfo(Res("Tisk byl uložen do souboru %1.").arg(QDir::toNativeSeparators(fileName)), owner);
    return true;
}

bool TPreviewPrinter::PrintPages(int first, int last, TPrintProgress *progress)
{
    QPrinter &p = Printer();
    p.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Full-page mode puts the origin at the paper's corner, matching the recorded pages.
    p.setFullPage(true);
    p.setDocName(Title);
    const QString failure = Res("Tisk na tiskárnu %1 se nezdařil.").arg(p.printerName());
    // Every printer failure throws EKxError naming the printer.
    printPagesTo(p, first, last, [&failure] { throw EKxError(failure); }, progress);
    return true;
}

void TPreviewPrinter::PrintToPdf(const QString &fileName, int first, int last, TPrintProgress *progress)
{
    if (fileName.trimmed().isEmpty())
        RaiseFileError(fileName, FileUse::Save, ENOENT);
    CheckSaveTarget(fileName);
    // The paper of the first page printed (else of the last recording).
    const PagePicture *model = first >= 0 && first < GetPageCount() ? pages[size_t(first)].get() : nullptr;
    const double widthIn = model ? double(model->paperWidth()) / model->dpiX()
                                 : metrics.LogPixelsX > 0 ? double(metrics.PhysicalWidth) / metrics.LogPixelsX : 8.5;
    const double heightIn = model ? double(model->paperHeight()) / model->dpiY()
                                  : metrics.LogPixelsY > 0 ? double(metrics.PhysicalHeight) / metrics.LogPixelsY : 11.0;
    const bool landscape = widthIn > heightIn;
    // QPageSize gets the portrait dimensions, and the orientation is given separately to the
    // layout.
    const QPageSize size(QSizeF(qMin(widthIn, heightIn), qMax(widthIn, heightIn)), QPageSize::Inch);

    // The printer writes a private file of its own first; the target gets the whole document only
    // through the saver, so nothing but a regular file is ever written.
    QTemporaryFile rendered(QDir::tempPath() + QStringLiteral("/kx234-pdf-XXXXXX.pdf"));
    // open creates the temporary file under a unique name. It is closed so the printer can write
    // to it by name, and it is removed when rendered goes out of scope.
    if (!rendered.open())
        throw EFileError(fileName, FileUse::Save, FileErrorReason(rendered));
    rendered.close();
    {
        // The PDF printer is destroyed at the end of this block, after printPagesTo has ended its
        // painter and before the file is read back.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(rendered.fileName());
        pdf.setDocName(Title);
        pdf.setFullPage(true);
        pdf.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        printPagesTo(
            pdf, first, last,
            [&fileName] { throw EFileError(fileName, FileUse::Save, Res("dokument PDF se nepodařilo vytvořit")); },
            progress);
    }
    // A result over MaxPdfSize is refused with EFBIG; otherwise the whole document is written to
    // the target in one save.
    const QByteArray document = ReadRegularFile(rendered.fileName(), MaxPdfSize);
    if (document.size() > MaxPdfSize)
        RaiseFileError(fileName, FileUse::Save, EFBIG);
    SaveWholeFile(fileName, document);
}

void TPreviewPrinter::printPagesTo(QPrinter &target, int first, int last, const std::function<void()> &failed,
                                   TPrintProgress *progress)
{
    // An empty range (first > last) passes and prints nothing; a non-empty range must lie within
    // the recorded pages.
    if (first <= last && (first < 0 || last >= GetPageCount()))
        throw EKxError(FixedText("Assertion failed: no pages %1 to %2 of %3").arg(first + 1).arg(last + 1)
                           .arg(GetPageCount()));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored however the function is left, including by an exception from
    // failed.
    ScopeExit restoreCursor([] { QGuiApplication::restoreOverrideCursor(); });

    QPainter painter;
    // Both callers pass a failed that throws, so the code after a failed call is not reached.
    if (!painter.begin(&target))
        failed();
    const double dpiX = target.logicalDpiX();
    const double dpiY = target.logicalDpiY();
    // A stopped job is abandoned, not ended: no part of it reaches the paper.
    struct AbortUnlessEnded {
        QPrinter &printer;
        QPainter &painter;
        ~AbortUnlessEnded()
        {
            // The painter is still active only when the loop or a page break threw before end was
            // reached.
            if (painter.isActive()) {
                printer.abort();
                painter.end();
            }
        }
    } abortUnlessEnded{target, painter};
    for (int i = first; i <= last; ++i) {
        status(FixedText("Printing page %1").arg(i), i, 1);
        const PagePicture &page = *pages[size_t(i)];
        // The recorded origin is the corner of the paper, as is the printer's in full-page mode.
        painter.save();
        // Example: a page recorded at 96 dpi and printed at 600 dpi is scaled by 6.25, so the
        // recorded paper covers the target's paper.
        painter.scale(dpiX / page.dpiX(), dpiY / page.dpiY());
        PagePicture::Play(painter, page);
        painter.restore();
        // No page break follows the last page, so the job has exactly last − first + 1 pages.
        if (i != last && !target.newPage())
            failed();
        if (progress)
            progress->Step(i - first + 1, last - first + 1);
    }
    // A failed end, or a printer left in the error state, counts as failure.
    if (!painter.end() || target.printerState() == QPrinter::Error)
        failed();
    status(FixedText("Print Job Complete"), -1, 3);
}

void TPreviewPrinter::status(const QString &text, int pageNum, int statusType)
{
    // Without an OnStatus handler, status does nothing.
    if (OnStatus)
        OnStatus(*this, text, pageNum, statusType);
}
