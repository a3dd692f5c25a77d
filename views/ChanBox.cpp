#include "views/ChanBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/CaptionWidth.h"
#include "core/WindowPlace.h"
#include "data/ChannelRow.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "views/GraphWindowMath.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

const QString Section = QStringLiteral("ChanBox");

QFont cellFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(7);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

QRect screenAreaAt(const QPoint &p)
{
    if (QScreen *s = QGuiApplication::screenAt(p))
        return s->geometry();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

} // namespace

// -- grid -------------------------------------------------------------------------------------------

TChanBoxGrid::TChanBoxGrid(TfChanBox *owner) : QAbstractScrollArea(owner), box(owner)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
}

int TChanBoxGrid::RowCount() const { return int(box->AnalogRows().size() + box->BinaryRows().size()); }

int TChanBoxGrid::RowHeightAt(int row) const
{
    return row < int(box->AnalogRows().size()) ? TfChanBox::DefaultRowHeight
                                               : TfChanBox::BinaryRowHeight(TfChanBox::DefaultRowHeight);
}

int TChanBoxGrid::RowsTotalHeight() const
{
    int total = 0;
    for (int r = 0; r < RowCount(); ++r)
        total += RowHeightAt(r) + 1;
    return total;
}

void TChanBoxGrid::UpdateScroll()
{
    // The bar only when the rows need it (the box's width makes room for it then).
    const Qt::ScrollBarPolicy policy = RowsTotalHeight() > height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, RowsTotalHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(TfChanBox::DefaultRowHeight + 1);
    viewport()->update();
}

void TChanBoxGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScroll();
}

void TChanBoxGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    const int right = std::min(viewport()->width(), TfChanBox::ColumnWidth);
    int top = -verticalScrollBar()->value();
    const size_t analog = box->AnalogRows().size();
    for (int r = 0; r < RowCount(); ++r) {
        const int h = RowHeightAt(r);
        const QRect cell(0, top, right, h);
        if (cell.bottom() >= 0 && cell.top() < viewport()->height()) {
            p.save();
            p.setClipRect(cell);
            if (size_t(r) < analog)
                drawAnalogRow(p, cell, box->AnalogRows()[size_t(r)]);
            else
                drawBinaryRow(p, cell, box->BinaryRows()[size_t(r) - analog]);
            p.restore();
        }
        // Horizontal line under the row.
        p.setPen(QPen(Qt::lightGray, 1));
        p.drawLine(0, top + h, right - 1, top + h);
        top += h + 1;
    }
}

void TChanBoxGrid::drawAnalogRow(QPainter &p, const QRect &cell, const ChanBoxAnalogRow &row)
{
    p.fillRect(cell, Qt::white);
    p.setPen(QPen(WinColor(row.Colour), 3, Qt::SolidLine, Qt::FlatCap));
    const int right = cell.left() + cell.width();
    const int middle = cell.top() + cell.height() / 2;
    if (row.SecondAxis) {
        p.drawLine(right - 2, middle - 2, right - 30, middle - 2);
        p.drawLine(right - 2, middle + 2, right - 30, middle + 2);
    } else {
        p.drawLine(right - 2, middle, right - 30, middle);
    }
    p.setFont(cellFont());
    p.setPen(Qt::black);
    p.drawText(QRect(cell.left() + 3, cell.top() + 3, cell.width() - 36, cell.height() - 3),
               Qt::AlignLeft | Qt::AlignTop, row.Name + QStringLiteral("  ") + row.Unit);
}

void TChanBoxGrid::drawBinaryRow(QPainter &p, const QRect &cell, const ChanBoxBinaryRow &row)
{
    p.fillRect(cell, Qt::white);
    p.setFont(cellFont());
    const int H = QFontMetrics(p.font()).height();
    const int right = cell.left() + cell.width();
    const int top = cell.top();
    p.setPen(QPen(WinColor(row.Colour), 3, Qt::SolidLine, Qt::FlatCap));
    const QPoint a(right - 2, top + 5), b(right - 15, top + 5), c(right - 15, top + 3 * H + 10),
        d(right - 30, top + 3 * H + 10);
    const QPoint step[] = {a, b, c, d};
    p.drawPolyline(step, 4);
    const int textWidth = cell.width() - 36;
    p.setPen(Qt::blue);
    p.drawText(QRect(cell.left() + 3, top + 3, textWidth, H), Qt::AlignLeft | Qt::AlignTop, row.OnText);
    p.setPen(Qt::black);
    p.drawText(QRect(cell.left() + 3, top + int(std::lround(1.5 * H)) + 3, textWidth, H), Qt::AlignLeft | Qt::AlignTop,
               row.Name);
    p.setPen(Qt::blue);
    p.drawText(QRect(cell.left() + 3, top + 3 * H + 3, textWidth, H), Qt::AlignLeft | Qt::AlignTop, row.OffText);
}

// -- box --------------------------------------------------------------------------------------------

// A tool window of the main window, whose graph window it keys: the window manager keeps it above
// that window only, not above the print preview or the program's other windows.
TfChanBox::TfChanBox(QWidget *mainWindow) : QWidget(mainWindow, Qt::Tool)
{
    setWindowTitle(Res("Channels"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A key to the graph window that takes no keys: showing it or clicking into it leaves the
    // focus with the graph.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    resize(DesignWidth, DesignHeight);
    DrawGrid1 = new TChanBoxGrid(this);
    DrawGrid1->setFocusPolicy(Qt::NoFocus);
    DrawGrid1->setGeometry(rect());

    const StoredWindowPlace place = ReadWindowPlace(Section);
    if (place.status != 0)
        ShowBox = ReadSettingBool(Section, QStringLiteral("Show"), true);
    // A place whose title bar could not be grabbed (a screen that is gone, only a corner on a
    // screen) would put the box out of reach. The height is always the box's own (it follows the
    // rows).
    if (const auto placed = PlacedClientRect(place, size(), ScreenAreas(), CaptionBarHeight())) {
        setGeometry(*placed);
        bringOnScreen = true;
    } else
        placeDefault(mainWindow);
}

TfChanBox::~TfChanBox()
{
    try {
        const Qt::WindowStates state = windowState();
        const WindowPlaceState place = (state & Qt::WindowMinimized)   ? WindowPlaceState::Minimised
                                       : (state & Qt::WindowMaximized) ? WindowPlaceState::Maximised
                                                                       : WindowPlaceState::Normal;
        if (place == WindowPlaceState::Normal)
            WriteSettingBool(Section, QStringLiteral("Show"), ShowBox);
        WriteWindowPlace(Section, place, geometry());
    } catch (const std::exception &) {
    }
}

// The client corner is placed, as for a stored place (the frame's size is not known yet).
void TfChanBox::placeDefault(QWidget *mainWindow)
{
    const QRect area = mainWindow ? mainWindow->frameGeometry() : screenAreaAt(QPoint(0, 0));
    setGeometry(QRect(QPoint(area.right() + 1 - width(), area.top() + 100), size()));
}

int TfChanBox::BinaryRowHeight(int h) { return int(std::lround(h * 2.5)); }

int TfChanBox::BoxHeight(int analogRows, int binaryRows, int h, int top, int screenBottom)
{
    int height = (BinaryRowHeight(h) + 1) * binaryRows + (h + 1) * analogRows + 30;
    if (top + height > screenBottom - 50)
        height = screenBottom - top - 50;
    return std::max(height, h + 1 + 30);
}

int TfChanBox::BoxWidth(int height, int rowsTotalHeight)
{
    return height < rowsTotalHeight + 30 ? ColumnWidth + 38 : ColumnWidth + 18;
}

void TfChanBox::LoadChannels()
{
    // Before any file was opened there is no channel table: the box stays empty.
    if (DataUnit && DataUnit->tKanalyS && DataUnit->tKanalyS->exists()) {
        LoadChannels(*DataUnit->tKanalyS);
        return;
    }
    analogRows.clear();
    binaryRows.clear();
    fitHeight();
}

void TfChanBox::LoadChannels(Table &kanalys)
{
    analogRows.clear();
    binaryRows.clear();
    Table scan(kanalys.database(), kanalys.tableName());
    scan.open();
    for (const ChannelRow &row : ReadChannelRows(scan)) {
        if (!row.measured)
            continue;
        if (row.binary) {
            binaryRows.push_back({WithoutTrailingBlanks(row.name).left(16), WithoutTrailingBlanks(row.offText).left(16),
                                  WithoutTrailingBlanks(row.onText).left(16), row.colour});
        } else if (row.graph) {
            analogRows.push_back({WithoutTrailingBlanks(row.name).left(16),
                                  (QStringLiteral("[") + WithoutTrailingBlanks(row.unit) + QStringLiteral("]")).left(8),
                                  row.colour, row.secondAxis});
        }
    }
    fitHeight();
}

void TfChanBox::fitHeight()
{
    const QRect screen = screenAreaAt(pos());
    const int bottom = screen.top() + screen.height();
    const int analog = int(analogRows.size());
    const int binary = int(binaryRows.size());
    if (!bringOnScreen) {
        resize(width(), BoxHeight(analog, binary, DefaultRowHeight, y(), bottom));
        DrawGrid1->UpdateScroll();
        return;
    }
    // A stored place comes back whole with all its rows: a box too low for them moves up, as far
    // as the screen lets it, and one partly off the screen onto it.
    bringOnScreen = false;
    const int caption = CaptionBarHeight();
    const int rows = BoxHeight(analog, binary, DefaultRowHeight, screen.top() + caption, bottom);
    const int top = std::max(screen.top() + caption, std::min(geometry().top(), bottom - 50 - rows));
    const int h = BoxHeight(analog, binary, DefaultRowHeight, top, bottom);
    setGeometry(WhollyOnScreen(QRect(geometry().left(), top, width(), h), ScreenAreas(), caption));
    DrawGrid1->UpdateScroll();
}

void TfChanBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    GuardedCall([this] { LoadChannels(); });
}

void TfChanBox::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Windows closed as the program ends (the box hidden or its main window gone) are no choice of
    // the user: the box keeps its wish to be shown.
    const QWidget *main = parentWidget();
    if (!isVisible() || (main && !main->isVisible()))
        return;
    ShowBox = false;
    emit closedByUser();
}

void TfChanBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!resizing) {
        resizing = true;
        const int w = BoxWidth(height(), DrawGrid1->RowsTotalHeight());
        if (w != width())
            resize(w, height());
        resizing = false;
    }
    DrawGrid1->setGeometry(rect());
    DrawGrid1->UpdateScroll();
}
