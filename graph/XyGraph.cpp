/*
 * Implements the graph control declared in XyGraph.h. Series are kept in a vector sorted by
 * number; a series' destructor takes itself out through SeriesDestroyed. Repaint and
 * DrawSeriesOnly render into a backing QImage through renderImage, and paintEvent then shows that
 * image. A full drawing computes the data limits, then the axis ranges, then draws the background,
 * frame and series, in that order. The surface member is swapped for the drawing's painter surface
 * and restored afterwards. Mouse events go to the zoom handling first, then to the user handlers,
 * inside GuardedCall.
 */
#include "graph/XyGraph.h"

#include "core/Errors.h"
#include "graph/GraphPainter.h"
#include "graph/Series.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <exception>

TxyGraph::TxyGraph(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFont(GraphFont(QStringLiteral("Arial"), 9));
    resize(200, 200);
    xAxis = std::make_unique<TAxis>(this, TAxisRole::X);
    yAxis = std::make_unique<TAxis>(this, TAxisRole::Y);
    yAxis2 = std::make_unique<TAxis>(this, TAxisRole::Y2);
    dimensions = std::make_unique<TDimensions>(this);
    appearance = std::make_unique<TAppearance>(this);
    legend = std::make_unique<TLegend>(this);
    // Text measuring uses the widget as its device, so ranges can size labels before any painter
    // exists.
    surface.measure = this;
    surface.W = width();
    surface.H = height();
    // Runs last because it resets the axes, dimensions, look and legend created above.
    ResetDefaults();
}

TxyGraph::~TxyGraph()
{
    // With plotting off, the OnDeleteSeries handlers raised by each delete cannot start a repaint
    // of the graph being destroyed.
    plotting = false;
    std::vector<TSeries *> all;
    // The member vector is emptied first, so SeriesDestroyed finds nothing to erase while the loop
    // walks the local copy.
    all.swap(series);
    for (TSeries *s : all)
        delete s;  // each raises OnDeleteSeries
}

void TxyGraph::SetColor(TColor v)
{
    color = v;
    PropertyChanged();
}

void TxyGraph::SetPlotting(bool v)
{
    // Turning plotting off only stores the flag; nothing is redrawn.
    if (plotting == v)
        return;
    plotting = v;
    if (v) {
        NotifyRescale();
        Repaint();
    }
}

TSeries *TxyGraph::GetSeries(int n)
{
    for (TSeries *s : series)
        if (s->Number() == n)
            return s;
    return AddSeries(n);
}

TSeries *TxyGraph::AddSeries(int n)
{
    auto *s = new TSeries(this, n);
    // The new series goes before the first one numbered n or higher. With numbers 1, 3, 5 and n =
    // 4 the order becomes 1, 3, 4, 5; an equal number is placed before the existing one.
    const auto at = std::find_if(series.begin(), series.end(), [n](const TSeries *e) { return e->Number() >= n; });
    series.insert(at, s);
    // Only ever grows; ClearSeries leaves it as it is.
    if (n > MaxSeriesNumber)
        MaxSeriesNumber = n;
    if (OnNewSeries)
        OnNewSeries(this, n);
    return s;
}

void TxyGraph::ClearSeries()
{
    const bool was = plotting;
    // Deleting with plotting off avoids one repaint per series; a single repaint follows if
    // plotting was on.
    plotting = false;
    while (!series.empty())
        delete series.back();  // unlinks itself
    plotting = was;
    if (plotting)
        Repaint();
}

void TxyGraph::ClearMarks()
{
    if (plotting)
        Repaint();
}

void TxyGraph::SeriesDestroyed(TSeries *s)
{
    // A series missing from the list is tolerated, which is the case during the graph's destructor
    // after the swap.
    const auto it = std::find(series.begin(), series.end(), s);
    if (it != series.end())
        series.erase(it);
    legend->SeriesDestroyed(s);
    if (OnDeleteSeries)
        OnDeleteSeries(s, s->Number());
}

void TxyGraph::RaiseTooManyPoints(int number)
{
    if (OnTooManyPoints)
        OnTooManyPoints(this, number);
}

void TxyGraph::RaiseLogError(TSeries *s)
{
    if (OnLogError)
        OnLogError(s, s->Number());
}

void TxyGraph::PassDuplicatesToSeries(bool v)
{
    // A series may repaint the graph while its duplicates are removed; the list stays as it is.
    const std::vector<TSeries *> all = series;
    for (TSeries *s : all)
        s->SetDuplicatesAllowed(v);
}

void TxyGraph::ResetDefaults()
{
    xAxis->ResetDefaults();
    yAxis->ResetDefaults();
    yAxis2->ResetDefaults();
    dimensions->ResetDefaults();
    appearance->ResetDefaults();
    legend->ResetDefaults();
    Zoomed = false;
    zoom.stack.clear();
    DragRect = QRect();
}

bool TxyGraph::HasData(const TAxis *axis) const
{
    for (const TSeries *s : series)
        if (s->Count() > 0 && (axis == nullptr || axis == xAxis.get() || axis == s->YAxis()))
            return true;
    return false;
}

void TxyGraph::NotifyRescale()
{
    if (plotting && rangesValid && OnRescale && !surface.printing)
        OnRescale(this);
}

void TxyGraph::PropertyChanged()
{
    if (plotting)
        Repaint();
}

GraphSurface &TxyGraph::Surface()
{
    // Between drawings and outside printing, the surface follows the widget's current size.
    if (!surface.painter && !PrintInProgress) {
        surface.W = width();
        surface.H = height();
    }
    return surface;
}

QRect TxyGraph::PlotRect(const GraphSurface &g) const
{
    const int l = g.ox + dimensions->EffectiveLeftMargin();
    const int t = g.oy + dimensions->EffectiveTopMargin();
    const int r = g.ox + g.W - dimensions->EffectiveRightMargin();
    const int b = g.oy + g.H - dimensions->EffectiveBottomMargin();
    // QRect takes inclusive corners, hence the -1. With ox 0, W 200, left margin 40 and right
    // margin 10, the columns run 40..189, a width of 150.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

TPixelMap TxyGraph::PixelMap(const TAxis *axis, const GraphSurface &g) const
{
    TPixelMap m;
    m.axis = axis;
    m.offset = axis->IsVertical() ? g.oy + dimensions->EffectiveTopMargin() : g.ox + dimensions->EffectiveLeftMargin();
    return m;
}

int TxyGraph::textHeight(const QFont &f) const
{
    // Prefers the measuring device, then the painter's device, then default font metrics.
    QPaintDevice *dev = surface.measure ? surface.measure
                                        : (surface.painter ? surface.painter->device() : nullptr);
    const QFontMetrics fm = dev ? QFontMetrics(f, dev) : QFontMetrics(f);
    return fm.height();
}

// Data limits: the X range over all active series, each vertical axis over the active series bound
// to it; an axis without such series keeps its previous data range.
void TxyGraph::dataLimits()
{
    bool any = false;
    // Inactive series count here, so a graph whose series are all inactive still goes on to the
    // loop.
    for (const TSeries *s : series)
        any = any || s->Count() > 0;
    if (!plotting || !any)
        return;
    struct Acc {
        bool has = false;
        double lo = 0, hi = 0;
        void add(double a, double b)
        {
            // The first range sets both ends, later ones widen them. Ranges (1,5) then (3,8) give
            // lo 1 and hi 8.
            lo = has ? std::min(lo, a) : a;
            hi = has ? std::max(hi, b) : b;
            has = true;
        }
    } x, y, y2;
    for (TSeries *s : series) {
        if (s->Count() == 0)
            continue;
        // Stale limits are recalculated even for inactive series, before these are skipped.
        if (s->LimitsStale())
            s->RecalcLimits();
        if (!s->Active())
            continue;
        x.add(s->XMin(), s->XMax());
        (s->YAxis() == yAxis2.get() ? y2 : y).add(s->YMin(), s->YMax());
    }
    if (x.has)
        xAxis->SetDataLimits(x.lo, x.hi);
    if (y.has)
        yAxis->SetDataLimits(y.lo, y.hi);
    if (y2.has)
        yAxis2->SetDataLimits(y2.lo, y2.hi);
}

// Automatic ranges, validity and automatic steps of the three axes, then their scales.
void TxyGraph::ranges()
{
    // Plot sizes come from the current surface, which may be a printed page rather than the
    // widget.
    const int plotWidth = surface.W - dimensions->EffectiveLeftMargin() - dimensions->EffectiveRightMargin();
    const int plotHeight = surface.H - dimensions->EffectiveTopMargin() - dimensions->EffectiveBottomMargin();
    bool changed = false;
    bool valid = true;
    // Stays false while the axes are recomputed, so a NotifyRescale in between raises nothing.
    rangesValid = false;
    for (TAxis *a : {xAxis.get(), yAxis.get(), yAxis2.get()}) {
        if (a->AutoSizing()) {
            if (a == yAxis.get())
                appearance->StoreMinSteps(VerticalAxisMinSteps(plotHeight, textHeight(appearance->LabelFont())));
            // SetMinMax is evaluated before the ||, so it runs even when changed is already true.
            changed = a->SetMinMax() || changed;
        }
        const bool ok = a->CheckValid();
        if (ok && a->AutoStepping())
            a->ApplyAutoStepping();
        valid = valid && ok;
    }
    rangesValid = valid;
    // Metrics are computed only after every axis's validity is known, and only for valid axes.
    for (TAxis *a : {xAxis.get(), yAxis.get(), yAxis2.get()})
        if (a->Valid())
            a->CalcMetrics(a->IsVertical() ? plotHeight : plotWidth);
    // OnRescale is raised only when an automatic range actually moved and all three axes are
    // valid.
    if (rangesValid && changed)
        NotifyRescale();
}

void TxyGraph::background()
{
    QPainter &p = *surface.painter;
    p.setPen(Qt::NoPen);
    // The whole surface takes the margin colour; the plot rectangle is then painted over it in the
    // background colour.
    p.fillRect(QRect(surface.ox, surface.oy, surface.W, surface.H), WinColor(appearance->MarginColor()));
    p.fillRect(PlotRect(surface), WinColor(appearance->BackgroundColor()));
}

void TxyGraph::drawSeries()
{
    QPainter &p = *surface.painter;
    const QPen pen = p.pen();
    // A copy is iterated because drawing can reach handlers that add or delete series.
    for (TSeries *s : std::vector<TSeries *>(series))
        s->Draw(surface);
    p.setPen(pen);
    // Restores the pen and switches off any clipping a series' Draw may have set.
    p.setClipping(false);
}

void TxyGraph::fullDrawing()
{
    // Counted even when the drawing stops before the series.
    ++drawingCount;
    QPainter &p = *surface.painter;
    p.setBackground(WinColor(appearance->BackgroundColor()));
    dataLimits();
    ranges();
    background();
    PaintGraphFrame(*this, surface);
    p.setBackground(WinColor(appearance->BackgroundColor()));
    // Background and frame are still drawn when the ranges are invalid or plotting is off; the
    // series and OnPaintEnd are not.
    if (!rangesValid || !plotting)
        return;
    drawSeries();
    if (OnPaintEnd)
        OnPaintEnd(this, surface);
}

void TxyGraph::renderImage(bool partial)
{
    if (width() <= 0 || height() <= 0)
        return;
    // A repaint asked for from inside a drawing only sets a flag; the running loop below draws
    // again.
    if (rendering) {
        repaintPending = true;
        return;
    }
    rendering = true;
    // A handler that keeps changing the graph gets a few more drawings, not an endless loop.
    for (int round = 0; round < 4; ++round) {
        repaintPending = false;
        // A partial drawing needs an existing image of the right size; otherwise a full one is
        // made.
        if (partial && (image.size() != size() || image.isNull()))
            partial = false;
        // The image is reallocated only when the size changes, so a partial drawing lands on the
        // previous picture.
        if (!partial && image.size() != size())
            image = QImage(size(), QImage::Format_RGB32);
        lastDrawError.clear();
        QPainter painter(&image);
        const GraphSurface saved = surface;
        // A fresh surface per pass; the saved one is restored below even after a caught exception.
        surface = GraphSurface();
        surface.painter = &painter;
        surface.measure = this;
        surface.W = width();
        surface.H = height();
        // The control's frame is drawn over the picture's edge.
        surface.clear = QMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
        try {
            if (partial)
                drawSeries();
            else
                fullDrawing();
        } catch (const std::exception &e) {
            lastDrawError = QString::fromUtf8(e.what());
            qWarning("graph drawing ended: %s", e.what());
        } catch (...) {
            lastDrawError = QStringLiteral("...");
        }
        surface = saved;
        if (!repaintPending)
            break;
        // Passes started by a pending repaint are always full drawings.
        partial = false;
    }
    rendering = false;
    // Lets the next paintEvent show this image without rendering again.
    imageFresh = true;
}

void TxyGraph::Repaint()
{
    if (PrintInProgress)
        return;
    renderImage(false);
    update();
}

void TxyGraph::DrawSeriesOnly()
{
    if (PrintInProgress)
        return;
    renderImage(true);
    update();
}

void TxyGraph::DrawOn(const GraphSurface &target)
{
    const GraphSurface saved = surface;
    // Unlike renderImage, exceptions are not swallowed here: the surface is restored and the
    // exception is passed on.
    surface = target;
    try {
        fullDrawing();
    } catch (...) {
        surface = saved;
        throw;
    }
    surface = saved;
}

void TxyGraph::paintEvent(QPaintEvent *)
{
    try {
        // imageFresh is consumed by one paint, so a later paint without a new Repaint renders
        // again.
        if (!PrintInProgress && (!imageFresh || image.size() != size()))
            renderImage(false);
        imageFresh = false;
        QPainter p(this);
        if (!image.isNull())
            p.drawImage(0, 0, image);
        paintOverlay(p);
        drawFrame(&p);
    } catch (...) {
        // Nothing leaves the paint event; the picture stays as it was.
    }
}

void TxyGraph::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // During printing the surface keeps the page size set for the print.
    if (!PrintInProgress) {
        surface.W = width();
        surface.H = height();
    }
    GuardedCall([&] {
        if (OnResize)
            OnResize(this);
    });
}

void TxyGraph::mousePressEvent(QMouseEvent *event)
{
    GuardedCall([&] {
        // Zoom handling sees the press before the user's OnMouseDown.
        zoomMouseDown(event->button(), event->modifiers(), int(event->position().x()), int(event->position().y()),
                      event->globalPosition().toPoint());
        if (OnMouseDown)
            OnMouseDown(this, event->button(), event->modifiers(), int(event->position().x()), int(event->position().y()));
    });
}

void TxyGraph::mouseMoveEvent(QMouseEvent *event)
{
    GuardedCall([&] {
        zoomMouseMove(int(event->position().x()), int(event->position().y()), event->globalPosition().toPoint());
        if (OnMouseMove)
            OnMouseMove(this, Qt::NoButton, event->modifiers(), int(event->position().x()), int(event->position().y()));
    });
}

void TxyGraph::mouseReleaseEvent(QMouseEvent *event)
{
    GuardedCall([&] {
        zoomMouseUp(int(event->position().x()), int(event->position().y()));
        if (OnMouseUp)
            OnMouseUp(this, event->button(), event->modifiers(), int(event->position().x()), int(event->position().y()));
        // OnClick needs a left-button release that lands inside the control's rectangle.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
            OnClick(this);
    });
}

void TxyGraph::mouseDoubleClickEvent(QMouseEvent *event)
{
    GuardedCall([&] {
        if (event->button() == Qt::LeftButton && OnDblClick)
            OnDblClick(this);
    });
}

void TxyGraph::contextMenuEvent(QContextMenuEvent *event)
{
    // With no menu set, the event goes to QFrame's default handling.
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
    else
        QFrame::contextMenuEvent(event);
}
