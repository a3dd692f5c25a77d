/*
 * Builds and drives the print preview dialog. A toolbar holds the print, page and zoom controls. A
 * scroll area holds a grey container with a framed white page panel. Below it is a row of
 * navigation buttons and labels. A PagePaintBox inside the panel draws the page: ShowPage points
 * it at the engine's page, UpdateNavButtons enables navigation to match, and LayoutPage sizes the
 * container, panel and box for the current zoom entry. The form filters viewport resizes to lay
 * the page out again and page-box mouse events for the zoom and hand tools, and it routes every
 * status tip to the hint label.
 */
#include "print/PreviewForm.h"

#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "print/GoPage.h"
#include "print/PagePaintBox.h"
#include "print/PreviewPrinter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// One ZoomBox item; entries whose scale is 0 get their scale in LayoutPage from fitting the page,
// fitting the width, or customScale.
struct ZoomEntry {
    const char *text;
    double scale;   // 0: computed
};

// Order matters: indices 0, 1 and 2 are ZoomWholePage, ZoomPageWidth and ZoomCustom, and
// LayoutPage reads any later index's scale straight from this table.
const ZoomEntry zoomEntries[] = {
    {ResLater("Celá strana"), 0},
    {ResLater("Šířka strany"), 0},
    {ResLater("Volitelně"), 0},
    {"25%", 0.25},
    {"50%", 0.5},
    {"75%", 0.75},
    {"100%", 1.0},
    {"125%", 1.25},
    {"150%", 1.5},
    {"200%", 2.0},
    {"300%", 3.0},
    {"400%", 4.0},
};

enum class Glyph { FitPage, FitWidth, Zoom, Hand, First, Prev, Next, Last, PageNum };

void drawMagnifier(QPainter &p, const QRectF &lens)
{
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(lens);
    const QPointF c = lens.center();
    const double r = lens.width() / 2;
    p.drawLine(c + QPointF(-r * 0.45, 0), c + QPointF(r * 0.45, 0));
    p.drawLine(c + QPointF(0, -r * 0.45), c + QPointF(0, r * 0.45));
    p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.72, r * 0.72), c + QPointF(r * 1.55, r * 1.55));
}

// A triangle 5 pixels wide between y 3 and 13, starting at x; a left-pointing one has its apex at
// x, a right-pointing one its base.
void drawTriangle(QPainter &p, double x, bool left)
{
    QPolygonF t;
    if (left)
        t << QPointF(x + 5, 3) << QPointF(x, 8) << QPointF(x + 5, 13);
    else
        t << QPointF(x, 3) << QPointF(x + 5, 8) << QPointF(x, 13);
    p.drawPolygon(t);
}

// Paints a 16×16 button icon on a transparent pixmap, with a black 1-pixel pen and black fill
// unless a case changes them.
QIcon glyph(Glyph kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    switch (kind) {
    case Glyph::FitPage:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 0.5, 9, 15));
        p.drawLine(QPointF(5.5, 4), QPointF(10.5, 4));
        p.drawLine(QPointF(5.5, 7), QPointF(10.5, 7));
        p.drawLine(QPointF(5.5, 10), QPointF(10.5, 10));
        break;
    case Glyph::FitWidth:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 2.5, 15, 13));
        p.setBrush(Qt::black);
        p.drawLine(QPointF(3, 9), QPointF(13, 9));
        p.drawPolygon(QPolygonF() << QPointF(2, 9) << QPointF(5, 6) << QPointF(5, 12));
        p.drawPolygon(QPolygonF() << QPointF(14, 9) << QPointF(11, 6) << QPointF(11, 12));
        break;
    case Glyph::Zoom:
        drawMagnifier(p, QRectF(1, 1, 9, 9));
        break;
    case Glyph::Hand: {
        // Four arrows: the page moves with the mouse.
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.drawPolygon(QPolygonF() << QPointF(8, 0) << QPointF(5, 4) << QPointF(11, 4));
        p.drawPolygon(QPolygonF() << QPointF(8, 16) << QPointF(5, 12) << QPointF(11, 12));
        p.drawPolygon(QPolygonF() << QPointF(0, 8) << QPointF(4, 5) << QPointF(4, 11));
        p.drawPolygon(QPolygonF() << QPointF(16, 8) << QPointF(12, 5) << QPointF(12, 11));
        break;
    }
    case Glyph::First:
        p.drawRect(QRectF(3, 3, 1.5, 10));
        drawTriangle(p, 6, true);
        break;
    case Glyph::Prev: drawTriangle(p, 5, true); break;
    case Glyph::Next: drawTriangle(p, 6, false); break;
    case Glyph::Last:
        drawTriangle(p, 5, false);
        p.drawRect(QRectF(11.5, 3, 1.5, 10));
        break;
    case Glyph::PageNum: {
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("#"));
        break;
    }
    }
    return QIcon(pm);
}

// The same translated text serves as the status tip, which event shows in HintLabel, and as the
// tool tip.
void setHint(QWidget *w, const char *hint)
{
    w->setStatusTip(Res(hint));
    w->setToolTip(Res(hint));
}

} // namespace

// A 32×32 cursor whose hot spot (10, 10) is the centre of the 16-pixel lens drawn at (2, 2).
QCursor TPreviewForm::ZoomCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawMagnifier(p, QRectF(2, 2, 16, 16));
    p.end();
    return QCursor(pm, 10, 10);
}

TPreviewForm::TPreviewForm(TPreviewPrinter *printer, QWidget *parent)
    // A dialog window, so that the window manager keeps it with its owner (minimised, restored).
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      engine(printer)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(Res("Náhled tisku"));
    setProperty("HelpContext", 20);

    // setAutoDefault(false) keeps a focused button from becoming the dialog's default, so Enter
    // does not press it.
    auto pushButton = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(Res(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        setHint(b, hint);
        return b;
    };
    auto toolButton = [this](const char *name, Glyph g, const char *hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(glyph(g));
        b->setAutoRaise(true);
        setHint(b, hint);
        return b;
    };

    PrintBut = pushButton("PrintBut", ResLater("&Tisk..."), ResLater("Tisk dokumentu"));
    PrevPageBut = pushButton("PrevPageBut", ResLater("&Předchozí"), ResLater("Jdi na předchozí stránku"));
    // The constructor's final UpdateNavButtons sets the real states once the first page is shown.
    PrevPageBut->setEnabled(false);
    NextPageBut = pushButton("NextPageBut", ResLater("&Následující"), ResLater("Jdi na další stránku"));
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // Items are added in table order, so a ZoomBox index equals a zoomEntries index.
    for (const ZoomEntry &e : zoomEntries)
        ZoomBox->addItem(Res(e.text));
    FitPageBut = toolButton("FitPageBut", Glyph::FitPage, ResLater("Zobrazení celé strany"));
    FitWidthBut = toolButton("FitWidthBut", Glyph::FitWidth, ResLater("Zobrazení podle šířky stránky"));
    FitPageBut->setCheckable(true);
    FitWidthBut->setCheckable(true);
    ZoomCursorBut = toolButton("ZoomCursorBut", Glyph::Zoom, ResLater("Nástroj pro zvětšování a zmenšování měřítka"));
    HandCursorBut = toolButton("HandCursorBut", Glyph::Hand, ResLater("Nástroj pro posun výřezu na obrazovce"));
    ZoomCursorBut->setCheckable(true);
    HandCursorBut->setCheckable(true);
    ZoomCursorBut->setChecked(true);
    // The group is exclusive by default, so checking one tool unchecks the other; the zoom tool
    // starts checked.
    auto *tools = new QButtonGroup(this);
    tools->addButton(ZoomCursorBut);
    tools->addButton(HandCursorBut);
    CloseBut = pushButton("CloseBut", ResLater("&Zavřít"), ResLater("Zavřít okno náhledu"));

    auto *top = new QHBoxLayout;
    top->addWidget(PrintBut);
    top->addSpacing(8);
    top->addWidget(PrevPageBut);
    top->addWidget(NextPageBut);
    top->addSpacing(8);
    top->addWidget(ZoomBox);
    top->addWidget(FitPageBut);
    top->addWidget(FitWidthBut);
    top->addSpacing(8);
    top->addWidget(ZoomCursorBut);
    top->addWidget(HandCursorBut);
    top->addStretch();
    top->addWidget(CloseBut);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Not resizable: LayoutPage sets ContainPanel's size, which may exceed the viewport and bring
    // up scroll bars.
    ScrollBox1->setWidgetResizable(false);
    ContainPanel = new QWidget;
    ContainPanel->setObjectName(QStringLiteral("ContainPanel"));
    ContainPanel->setAutoFillBackground(true);
    // The container takes the palette's Mid colour, and the page panel takes Base, so the page
    // stands out against its surroundings.
    QPalette shadow = ContainPanel->palette();
    shadow.setColor(QPalette::Window, shadow.color(QPalette::Mid));
    ContainPanel->setPalette(shadow);
    PagePanel = new QFrame(ContainPanel);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    PagePanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    PagePanel->setLineWidth(1);
    PagePanel->setAutoFillBackground(true);
    QPalette paper = PagePanel->palette();
    paper.setColor(QPalette::Window, paper.color(QPalette::Base));
    PagePanel->setPalette(paper);
    PB1 = new PagePaintBox(PagePanel);
    PB1->setObjectName(QStringLiteral("PB1"));
    setHint(PB1, ResLater("Zobrazení aktuální stránky"));
    PB1->setCursor(ZoomCursor());
    // Both filters lead to eventFilter: the page box's mouse events drive the tools, and the
    // viewport's resizes lay the page out again.
    PB1->installEventFilter(this);
    ScrollBox1->setWidget(ContainPanel);
    ScrollBox1->viewport()->installEventFilter(this);

    FirstPageSpeed = toolButton("FirstPageSpeed", Glyph::First, ResLater("Jdi na první stránku"));
    PrevPageSpeed = toolButton("PrevPageSpeed", Glyph::Prev, ResLater("Jdi na předchozí stránku"));
    NextPageSpeed = toolButton("NextPageSpeed", Glyph::Next, ResLater("Jdi na další stránku"));
    LastPageSpeed = toolButton("LastPageSpeed", Glyph::Last, ResLater("Jdi na poslední stránku"));
    PageNumSpeed = toolButton("PageNumSpeed", Glyph::PageNum, ResLater("Jdi na stranu číslo ..."));
    // Sunken labels with a minimum width. HintLabel gets no hint of its own, since it displays the
    // other widgets' hints.
    auto panel = [this](const char *name, const char *hint, int width) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(width);
        if (hint)
            setHint(l, hint);
        return l;
    };
    CurPageLabel = panel("CurPageLabel", ResLater("Číslo aktuální strany"), 110);
    ZoomLabel = panel("ZoomLabel", ResLater("Hodnota zvětšení (100% = normální)"), 70);
    HintLabel = panel("HintLabel", nullptr, 100);

    auto *status = new QHBoxLayout;
    status->setSpacing(2);
    for (QWidget *w : {static_cast<QWidget *>(FirstPageSpeed), static_cast<QWidget *>(PrevPageSpeed),
                       static_cast<QWidget *>(NextPageSpeed), static_cast<QWidget *>(LastPageSpeed),
                       static_cast<QWidget *>(PageNumSpeed)})
        status->addWidget(w);
    status->addWidget(CurPageLabel);
    status->addWidget(ZoomLabel);
    // Stretch factor 1 lets the hint label take the remaining width.
    status->addWidget(HintLabel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->addLayout(top);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(status);

    // Wraps a member function so its call runs inside GuardedCall; only the print and page-number
    // handlers use it.
    auto guarded = [this](void (TPreviewForm::*fn)()) {
        return [this, fn] { GuardedCall([this, fn] { (this->*fn)(); }); };
    };
    connect(PrintBut, &QPushButton::clicked, this, guarded(&TPreviewForm::PrintButClick));
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    // GoToPage clamps the index, so stepping past either end stays on the first or last page.
    connect(NextPageBut, &QPushButton::clicked, this, [this] { GoToPage(pageIndex + 1); });
    connect(NextPageSpeed, &QToolButton::clicked, this, [this] { GoToPage(pageIndex + 1); });
    connect(PrevPageBut, &QPushButton::clicked, this, [this] { GoToPage(pageIndex - 1); });
    connect(PrevPageSpeed, &QToolButton::clicked, this, [this] { GoToPage(pageIndex - 1); });
    connect(FirstPageSpeed, &QToolButton::clicked, this, [this] { GoToPage(0); });
    // With no pages, count − 1 is −1, which ShowPage clamps to 0.
    connect(LastPageSpeed, &QToolButton::clicked, this,
            [this] { GoToPage(engine ? engine->GetPageCount() - 1 : 0); });
    connect(PageNumSpeed, &QToolButton::clicked, this, guarded(&TPreviewForm::PageNumSpeedClick));
    // Every index change, whether from the user or from SetZoomEntry, lays the page out.
    connect(ZoomBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ZoomBoxChange(); });
    connect(FitPageBut, &QToolButton::clicked, this, [this] { FitPageButClick(); });
    connect(FitWidthBut, &QToolButton::clicked, this, [this] { FitWidthButClick(); });
    connect(ZoomCursorBut, &QToolButton::clicked, this, [this] { ZoomCursorButClick(); });
    connect(HandCursorBut, &QToolButton::clicked, this, [this] { HandCursorButClick(); });

    setWindowState(Qt::WindowMaximized);
    resize(900, 700);
    // This first layout runs before the window is shown; when the viewport is resized on showing,
    // the event filter runs LayoutPage again.
    ShowPage(0);
    UpdateNavButtons();
    LayoutPage();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetScreenDpi(int dpi)
{
    // Negative values count as 0, meaning the window's own logical resolution; the layout is
    // redone at once with the new value.
    fixedScreenDpi = qMax(0, dpi);
    ZoomBoxChange();
}

double TPreviewForm::screenDpi() const
{
    // Pixels per inch of paper at scale 1; never below 1, so the fit formulas in LayoutPage never
    // divide by zero.
    return fixedScreenDpi > 0 ? fixedScreenDpi : qMax(1, logicalDpiY());
}

void TPreviewForm::SetZoomEntry(int entry)
{
    // Out-of-range entries are clamped to the list. Setting the index already selected emits no
    // signal, so the layout is then run directly.
    entry = qBound(0, entry, ZoomBox->count() - 1);
    if (ZoomBox->currentIndex() != entry)
        ZoomBox->setCurrentIndex(entry);   // runs ZoomBoxChange
    else
        ZoomBoxChange();
}

void TPreviewForm::SetCustomScale(double scale)
{
    // Clamped before it is stored, since LayoutPage reads it back for ZoomCustom.
    customScale = qBound(MinScale, scale, MaxScale);
    SetZoomEntry(ZoomCustom);
}

void TPreviewForm::ShowPage(int index)
{
    const int count = engine ? engine->GetPageCount() : 0;
    // Clamped to the pages that exist; with no pages, the index is 0 and the label shows page 1 of
    // 0.
    pageIndex = qBound(0, index, qMax(0, count - 1));
    CurPageLabel->setText(Res("Strana %1 z %2").arg(pageIndex + 1).arg(count));
    PB1->SetPage(engine, pageIndex);
}

void TPreviewForm::UpdateNavButtons()
{
    const int count = engine ? engine->GetPageCount() : 0;
    // Next needs a page after the current one and Prev one before it. The speed buttons copy these
    // two states, and the page-number button needs at least two pages.
    NextPageBut->setEnabled(pageIndex + 1 < count);
    PrevPageBut->setEnabled(pageIndex > 0);
    NextPageSpeed->setEnabled(NextPageBut->isEnabled());
    LastPageSpeed->setEnabled(NextPageBut->isEnabled());
    PrevPageSpeed->setEnabled(PrevPageBut->isEnabled());
    FirstPageSpeed->setEnabled(PrevPageBut->isEnabled());
    PageNumSpeed->setEnabled(count > 1);
}

void TPreviewForm::GoToPage(int index)
{
    // ShowPage runs first so the buttons see the clamped index.
    ShowPage(index);
    UpdateNavButtons();
}

void TPreviewForm::LayoutPage()
{
    // Re-entry guard: resizing ContainPanel can add or remove scroll bars, which resizes the
    // viewport and reaches LayoutPage again through the event filter.
    if (inLayout)
        return;
    inLayout = true;
    int entry = ZoomBox->currentIndex();
    // With no current item, the whole-page entry is selected with signals blocked, so
    // ZoomBoxChange does not start another layout from inside this one.
    if (entry < 0) {
        const QSignalBlocker block(ZoomBox);
        ZoomBox->setCurrentIndex(ZoomWholePage);
        entry = ZoomWholePage;
    }
    // Each fit button shows as checked only while its own entry is selected.
    FitPageBut->setChecked(entry == ZoomWholePage);
    FitWidthBut->setChecked(entry == ZoomPageWidth);

    // The paper in inches (US Letter before anything was recorded).
    TDeviceMetrics m = engine ? engine->Metrics() : TDeviceMetrics();
    // Example: a 600-dpi printer page of 5100×6600 pixels is 8.5×11 inches.
    const bool known = m.LogPixelsX > 0 && m.LogPixelsY > 0 && m.PhysicalWidth > 0 && m.PhysicalHeight > 0;
    const double paperW = known ? double(m.PhysicalWidth) / m.LogPixelsX : 8.5;
    const double paperH = known ? double(m.PhysicalHeight) / m.LogPixelsY : 11.0;

    const QSize client = ScrollBox1->viewport()->size();
    const double ppi = screenDpi();
    double scale;
    // Fit scales leave a 20-pixel margin. Example: a 700-pixel-high viewport at 96 dpi with
    // 11-inch paper gives (700−20)/96/11 ≈ 0.644.
    if (entry == ZoomWholePage)
        scale = (client.height() - 20) / ppi / paperH;
    else if (entry == ZoomPageWidth)
        scale = (client.width() - 20) / ppi / paperW;
    else if (entry == ZoomCustom)
        scale = customScale;
    else
        scale = zoomEntries[entry].scale;
    // Every entry, the fit ones included, is held between MinScale and MaxScale.
    scale = qBound(MinScale, scale, MaxScale);

    // On-screen size of the page; at scale 0.644 and 96 dpi, an 8.5×11-inch paper is about 525×680
    // pixels.
    const int pageH = int(ppi * scale * paperH);
    const int pageW = int(ppi * scale * paperW);
    // The container is at least one pixel smaller than the viewport in each direction; a larger
    // page adds a 10-pixel margin on each side.
    const int containH = qMax(pageH + 20, client.height() - 1);
    const int containW = qMax(pageW + 20, client.width() - 1);
    // A page that fits is centred; one that does not starts 10 pixels from the container's edge.
    const int top = pageH + 20 < containH ? containH / 2 - pageH / 2 : 10;
    const int left = pageW + 20 < containW ? containW / 2 - pageW / 2 : 10;
    ContainPanel->resize(containW, containH);
    PagePanel->setGeometry(left, top, pageW, pageH);
    // The paint box fills the panel inside its frame, leaving the frame line visible.
    const int border = PagePanel->frameWidth();
    PB1->setGeometry(border, border, qMax(0, pageW - 2 * border), qMax(0, pageH - 2 * border));

    // The scale actually used is kept, so the zoom tool starts from what is shown even under a fit
    // entry.
    customScale = scale;
    // Shown as a whole percentage formatted for the user's locale.
    ZoomLabel->setText(QLocale().toString(scale * 100, 'f', 0) + QLatin1Char('%'));
    inLayout = false;
}

void TPreviewForm::ZoomBoxChange()
{
    // The first pass may add or remove scroll bars, which changes the area the second measures.
    LayoutPage();
    LayoutPage();
}

void TPreviewForm::PrintButClick()
{
    if (engine)
        engine->Print(this);
}

void TPreviewForm::PageNumSpeedClick()
{
    const int count = engine ? engine->GetPageCount() : 0;
    TGoPageForm dialog(this);
    // The range is at least 1 to 1, so the box stays valid with no pages. The 1-based answer
    // becomes a 0-based index, which GoToPage clamps.
    dialog.PageNum->setRange(1, qMax(1, count));
    dialog.PageNum->setValue(pageIndex + 1);
    if (Prompts().execDialog(dialog) == QDialog::Accepted)
        GoToPage(dialog.PageNum->value() - 1);
}

void TPreviewForm::FitPageButClick()
{
    SetZoomEntry(ZoomWholePage);
}

void TPreviewForm::FitWidthButClick()
{
    SetZoomEntry(ZoomPageWidth);
}

void TPreviewForm::ZoomCursorButClick()
{
    // The button group unchecks the hand tool; the page box gets the magnifier cursor.
    ZoomCursorBut->setChecked(true);
    PB1->setCursor(ZoomCursor());
}

void TPreviewForm::HandCursorButClick()
{
    HandCursorBut->setChecked(true);
    PB1->setCursor(Qt::PointingHandCursor);
}

void TPreviewForm::ZoomAt(const QPoint &pos, Qt::MouseButton button)
{
    // The click's position is taken as a fraction of the page before the layout changes the page's
    // size; a page of zero size counts its middle.
    const double relX = PagePanel->width() > 0 ? double(pos.x()) / PagePanel->width() : 0.5;
    const double relY = PagePanel->height() > 0 ? double(pos.y()) / PagePanel->height() : 0.5;
    // Each click multiplies or divides by 1.5 within the limits, so 1.0 becomes 1.5 and then 2.25.
    // Other buttons keep the scale but still centre the point.
    if (button == Qt::LeftButton)
        customScale = qMin(MaxScale, customScale * 1.5);
    else if (button == Qt::RightButton)
        customScale = qMax(MinScale, customScale / 1.5);
    {
        // Selected with signals blocked, so the layout runs once here and not also through
        // ZoomBoxChange.
        const QSignalBlocker block(ZoomBox);
        ZoomBox->setCurrentIndex(ZoomCustom);
    }
    LayoutPage();
    // Scrolls so the same fraction of the resized page lies at the scroll area's middle;
    // QScrollBar clamps values outside its range.
    ScrollBox1->horizontalScrollBar()->setValue(int(PagePanel->width() * relX) - ScrollBox1->width() / 2);
    ScrollBox1->verticalScrollBar()->setValue(int(PagePanel->height() * relY) - ScrollBox1->height() / 2);
}

bool TPreviewForm::event(QEvent *e)
{
    // Status tips from child widgets travel up to the window; they are shown in HintLabel and
    // consumed here.
    if (e->type() == QEvent::StatusTip) {
        HintLabel->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

bool TPreviewForm::eventFilter(QObject *watched, QEvent *e)
{
    // The fit entries depend on the viewport's size, so each resize lays the page out again.
    if (watched == ScrollBox1->viewport() && e->type() == QEvent::Resize) {
        LayoutPage();
    } else if (watched == PB1) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(e);
            // The zoom tool acts on the press itself, while the hand tool records where the drag
            // starts. The press is consumed either way.
            if (ZoomCursorBut->isChecked()) {
                ZoomAt(me->position().toPoint(), me->button());
            } else {
                dragPos = me->position().toPoint();
                dragging = true;
            }
            return true;
        }
        case QEvent::MouseMove:
            // The scroll bars move by the mouse's movement. dragPos is not updated, because the
            // page box scrolls with the content and the grabbed point comes back under the mouse.
            if (dragging && HandCursorBut->isChecked()) {
                const QPoint now = static_cast<QMouseEvent *>(e)->position().toPoint();
                QScrollBar *h = ScrollBox1->horizontalScrollBar();
                QScrollBar *v = ScrollBox1->verticalScrollBar();
                h->setValue(h->value() + dragPos.x() - now.x());
                v->setValue(v->value() + dragPos.y() - now.y());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A release ends the drag but is not consumed.
            dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}
