// The mouse on TxyGraph: the designer request, the zoom band, dragging the legend by its handle,
// and sizing or moving the control from its corners. The band and the legend outline are drawn
// over the finished picture, so taking them away is a plain repaint of the window.

#include "graph/XyGraph.h"

#include <QPainter>
#include <QPolygon>
#include <cstdlib>

void TxyGraph::zoomMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y, QPoint global)
{
    if (button != Qt::LeftButton)
        return;
    // Ctrl wins over Shift and over an armed zoom; it only raises OnWantDesigner.
    if (modifiers & Qt::ControlModifier) {
        if (OnWantDesigner)
            OnWantDesigner(this);
        return;
    }
    if ((modifiers & Qt::ShiftModifier) || ZoomArmed) {
        zoom.anchor = QPoint(x, y);
        // The legend handle is hit within 2 pixels of (left + 3, top + 3): a legend at (100, 50)
        // takes clicks at x 101..105 and y 51..55.
        if (legend->visible() && std::abs(x - (legend->left() + 3)) < 3 && std::abs(y - (legend->top() + 3)) < 3) {
            zoom.legendDrag = true;
            zoom.legendWidth = legend->width();
            zoom.legendHeight = legend->height();
            DragRect = QRect(x, y, zoom.legendWidth, zoom.legendHeight);
        } else {
            // ZoomArmed lasts for one band only: starting a band clears it, while a legend drag
            // leaves it set.
            ZoomArmed = false;
            ZoomDragging = true;
            DragRect = QRect(zoom.anchor, zoom.anchor);
            startZoomStep();
        }
        update();
        return;
    }
    if (!dragAllowed)
        return;
    // Frame dragging is tested against the stored right, bottom and left margins, and against the
    // effective top margin: the lower-right corner resizes the control and the upper-left corner
    // moves it.
    if (width() - x < dimensions->RightMargin() && height() - y < dimensions->BottomMargin()) {
        zoom.frame = GraphZoomState::Frame::Size;
        setCursor(Qt::SizeFDiagCursor);
    } else if (x < dimensions->LeftMargin() && y < dimensions->EffectiveTopMargin()) {
        zoom.frame = GraphZoomState::Frame::Move;
        setCursor(Qt::SizeAllCursor);
    } else {
        return;
    }
    // The drag is measured in global coordinates because move() shifts the widget, which would
    // carry local coordinates along with it.
    zoom.frameStart = global;
    zoom.frameGeometry = geometry();
}

void TxyGraph::zoomMouseMove(int x, int y, QPoint global)
{
    if (zoom.legendDrag) {
        DragRect = QRect(x, y, zoom.legendWidth, zoom.legendHeight);
        update();
    } else if (ZoomDragging) {
        DragRect = QRect(zoom.anchor, QPoint(x, y)).normalized();
        update();
    } else if (zoom.frame != GraphZoomState::Frame::None) {
        const QPoint d = global - zoom.frameStart;
        if (zoom.frame == GraphZoomState::Frame::Size)
            resize(qMax(1, zoom.frameGeometry.width() + d.x()), qMax(1, zoom.frameGeometry.height() + d.y()));
        else
            move(zoom.frameGeometry.topLeft() + d);
    }
}

void TxyGraph::zoomMouseUp(int x, int y)
{
    // A frame drag ends first and touches neither the band nor the legend.
    if (zoom.frame != GraphZoomState::Frame::None) {
        zoom.frame = GraphZoomState::Frame::None;
        unsetCursor();
        return;
    }
    if (!zoom.legendDrag && !ZoomDragging)
        return;
    // The outline is cleared and a repaint removes it from the window.
    DragRect = QRect();
    update();
    if (zoom.legendDrag) {
        zoom.legendDrag = false;
        // The outline is drawn with its top-left at the mouse, so the legend lands where the
        // outline was last shown.
        legend->setLeft(x);
        legend->setTop(y);
        return;
    }
    ZoomDragging = false;
    unsetCursor();
    const QPoint a = zoom.anchor;
    // Only a band wider and taller than 4 pixels zooms; anything smaller counts as a click and
    // takes the zoom off.
    if (std::abs(x - a.x()) > 4 && std::abs(y - a.y()) > 4) {
        const int left = qMin(x, a.x()), right = qMax(x, a.x());
        const int upper = qMin(y, a.y()), lower = qMax(y, a.y());
        const double x0 = XPixelToValue(left), x1 = XPixelToValue(right);
        // Screen Y grows downward, so the lower pixel gives the minimum: a band from y = 200 up to
        // y = 80 sets the Y minimum from 200.
        const double y0 = YPixelToValue(lower), y1 = YPixelToValue(upper);
        const double z0 = Y2PixelToValue(lower), z1 = Y2PixelToValue(upper);
        // The six range setters and OnZoom run with plotting off; SetPlotting(true) comes once
        // after all of them.
        SetPlotting(false);
        xAxis->SetMin(x0);
        xAxis->SetMax(x1);
        yAxis->SetMin(y0);
        yAxis->SetMax(y1);
        yAxis2->SetMin(z0);
        yAxis2->SetMax(z1);
        ZoomSpan = x1 - x0;
        if (OnZoom)
            OnZoom(this);
        SetPlotting(true);
    } else {
        SetZoomed(false);
    }
}

void TxyGraph::paintOverlay(QPainter &p)
{
    // Nothing is drawn unless a band or a legend drag is active.
    if (DragRect.isNull() || (!ZoomDragging && !zoom.legendDrag))
        return;
    // Dotted, in the inverse of the control's colour, over a line of that colour, so that it shows
    // on the margins and on any plot colour.
    p.save();
    const QColor base = WinColor(color);
    // Example: a base colour of (255, 255, 240) gives a dotted pen of (0, 0, 15).
    const QColor inverse(255 - base.red(), 255 - base.green(), 255 - base.blue());
    p.setBrush(Qt::NoBrush);
    const QRect r = DragRect;
    QPolygon outline;
    outline << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft() << r.topLeft();
    // The solid base-coloured line comes first, so that the gaps between the inverse-coloured dots
    // show the base colour.
    p.setPen(QPen(base, 1, Qt::SolidLine));
    p.drawPolyline(outline);
    p.setPen(QPen(inverse, 1, Qt::DotLine));
    p.drawPolyline(outline);
    p.restore();
}
