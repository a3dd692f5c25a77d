#pragma once
// The print and preview engine: the one way the program prints. A printout is recorded first:
// BeginDoc, for each page GetCanvas and drawing (NewPage between pages), EndDoc; then Preview,
// from whose window the user prints all pages or a range. Each page is a picture recorded
// against the printer's resolution and paper (or, without a printer, against the fallback page:
// the screen's resolution and the paper of the program's locale), with the origin at the corner
// of the paper. The engine draws nothing of its own. Caller faults (a canvas outside a document
// and the like) throw EKxError; they never abort.

#include "print/TextOptions.h"

#include <QObject>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PageCanvas;
class PagePicture;
class QLocale;
class QPaintDevice;
class QPicture;
class QPrinter;
class QRect;
class QWidget;
class TPreviewForm;
class TPrintProgress;

enum TPrinterOrientation { poPortrait, poLandscape };
enum TUnits { unInches, unCentimeters, unMillimeters };
enum TZoomOption { zoFitToPage, zoFitToWidth, zoTwoPages, zoCustom };

// Metrics of the reference device, in its pixels (ReadDeviceMetrics).
struct TDeviceMetrics {
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    int PhysicalWidth = 0;        // the paper
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0;      // of the printable area
    int PhysicalOffsetY = 0;
    int PrintOffsetX = 0;
    int UnprintableRight = 0;
    int PrintOffsetY = 0;
    int UnprintableBottom = 0;
    int PageWidth = 0;            // physical page size
    int PageHeight = 0;
};

class TPreviewPrinter : public QObject {
    Q_OBJECT
public:
    using StatusEvent = std::function<void(TPreviewPrinter &sender, const QString &statMsg, int pageNum,
                                           int statusType)>;
    using OwnerHeightEvent = std::function<void(TPreviewPrinter &sender, int line, int &height, bool &forceNewPage)>;
    using OwnerDrawEvent = std::function<void(TPreviewPrinter &sender, int page, int line, const QRect &r,
                                              PageCanvas &canvas)>;
    using NewPageEvent = std::function<void(TPreviewPrinter &sender, int page)>;

    explicit TPreviewPrinter(QObject *parent = nullptr);
    ~TPreviewPrinter() override;

    // Set on the printer before each page is created and before printing.
    TPrinterOrientation Orientation = poPortrait;
    // Job title given to the printer.
    QString Title;
    TTextOptions TextOptions;
    bool ShowGrid = false;                  // kept only
    TZoomOption ZoomOption = zoFitToPage;   // initial zoom of the preview window
    int ZoomVal = 100;                      // custom zoom in per cent, with zoCustom
    OwnerHeightEvent OnOwnerHeight;         // kept only, never fired
    OwnerDrawEvent OnOwnerDraw;             // kept only, never fired
    NewPageEvent OnNewPage;                 // kept only, never fired
    // Progress: "Paginating page %d" (0), "Printing page %d" (1), "Pagination Complete" (2),
    // "Print Job Complete" (3).
    StatusEvent OnStatus;

    // Resolution of the fallback page in pixels per inch; 0 takes the screen's.
    int FallbackDpi = 0;
    // Paper of the fallback page; unset takes the paper of the program's locale.
    std::optional<QPageSize::PageSizeId> FallbackPaper;
    // Record against the printer? Unset: when the platform lists a printer (asked at BeginDoc).
    std::optional<bool> UsePrinter;
    // The paper chosen in the printer set-up: the paper of the fallback page when set.
    std::optional<QPageSize> SetUpPaper;
    // The output file chosen in the printer set-up: the name the PDF question offers when set.
    QString SetUpPdfFile;

    // Takes what the user chose in the printer set-up on printer: its paper, its orientation (as
    // Orientation, which a printout that has its own sets again) and its output file.
    void TakePrinterSetUp(const QPrinter &printer);

    TUnits Units() const { return units; }
    void SetUnits(TUnits value);

    // The printer pages are recorded against and printed on (the main window's); the engine makes
    // its own when none is given.
    void SetPrinter(std::shared_ptr<QPrinter> printer);
    QPrinter &Printer();

    void BeginDoc();
    void NewPage();
    // Canvas of the current page (a new object after every NewPage); marks the page as used.
    PageCanvas &GetCanvas();
    void EndDoc();
    bool InDocument() const { return inDocument; }

    // Shows the preview window modally for the recorded pages.
    void Preview();
    // The print-range dialog and the PDF file question over owner (the preview window), then the
    // chosen pages on the printer, or into a PDF file, with a message naming the file written;
    // false when either question is cancelled. The pages go out with their progress in the loading
    // window, whose Stop ends the work with EUserInterrupt and leaves no file. A failing printer or
    // file throws EKxError; the pages stay.
    bool Print(QWidget *owner = nullptr);
    // Plays pages first..last (0-based) onto the printer as one job; always true. With progress,
    // each page steps it (which may stop the work).
    bool PrintPages(int first, int last, TPrintProgress *progress = nullptr);
    // Plays pages first..last into a PDF file of the recorded paper size. The file is written
    // whole at the end: a failure or a stop leaves the file as it was, or none.
    void PrintToPdf(const QString &fileName, int first, int last, TPrintProgress *progress = nullptr);

    // The recorded page, or nullptr when there is none at index.
    const QPicture *GetPage(int index) const;
    int GetPageCount() const { return int(pages.size()); }
    int PageWidth() const { return metrics.PageWidth; }
    int PageHeight() const { return metrics.PageHeight; }
    const TDeviceMetrics &Metrics() const { return metrics; }

    int UnitsToPixelsX(double value) const;
    int UnitsToPixelsY(double value) const;
    double PixelsToUnitsX(int pixels) const;
    double PixelsToUnitsY(int pixels) const;

    void ClearPages();
    // Refreshes the metrics from a printer (its page layout) or from any other device.
    void ReadDeviceMetrics(const QPaintDevice &device);
    // The preview window bound to this engine, laid out at the zoom of ZoomOption; its owner is the
    // engine's parent when that is a window.
    std::unique_ptr<TPreviewForm> CreatePreviewForm();

    // Resolution of the fallback page now (FallbackDpi, else the screen's).
    int FallbackResolution() const;
    // Paper of the fallback page without a set-up (FallbackPaper, else the locale's).
    QPageSize::PageSizeId FallbackPaperSize() const;
    // Paper of the fallback page now: SetUpPaper, else FallbackPaperSize.
    QPageSize FallbackPage() const;

private:
    // Plays the pages on printer; a failure of the printer is raised by failed.
    void printPagesTo(QPrinter &printer, int first, int last, const std::function<void()> &failed,
                      TPrintProgress *progress);
    void status(const QString &text, int pageNum, int statusType);
    std::unique_ptr<PagePicture> makeFallbackPage();
    QSize fallbackPaperPixels(int dpi) const;

    bool inDocument = false;
    bool pageUsed = false;
    bool recordOnPrinter = false;
    std::vector<std::unique_ptr<PagePicture>> pages;
    std::unique_ptr<PageCanvas> canvas;
    TDeviceMetrics metrics;
    TUnits units = unMillimeters;
    double unitFactor = 25.4;
    std::shared_ptr<QPrinter> printer;
};

// The paper used where the locale's territory prints on it: US Letter in the territories that use
// it (the United States, Canada, Mexico, the Philippines and several Central and South American
// countries), A4 everywhere else.
QPageSize::PageSizeId LocalePaper(const QLocale &locale);
