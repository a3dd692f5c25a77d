/*
 * Draws the main window's toolbar icons in code instead of loading picture files. MakeToolIcon
 * paints each kind twice, at 16 and 32 pixels, by scaling one 24-unit coordinate grid. drawIcon
 * picks the drawing for each enumerator. Small shared helpers draw the magnifier, the unit box,
 * the channel arrows and the empty chart frame that several icons build on. Each pixmap gets a
 * fresh painter, so no pen or brush carries from one icon to the next.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

// Every coordinate below is in these grid units. At 16 pixels one unit is 16/24 ≈ 0.67 pixel, and
// at 32 pixels it is ≈ 1.33.
constexpr int Size = 24;

// The lens is the circle at (3,3) with size 13, centred at (9.5,9.5). The minus bar and, for
// zoom-in, the vertical bar both cross at that centre.
void drawMagnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(QColor(90, 60, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (plus)
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

// Download and Erase share this box, which sits at the upper left so their overlays can use the
// lower right.
void drawUnitBox(QPainter &p)
{
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(2.5, 2.5, 14, 11));
    p.setBrush(QColor(40, 90, 40));
    p.drawRect(QRectF(4.5, 4.5, 10, 4));
}

// The left arrow mirrors the right one about x = 12: 8 becomes 16 and 19 becomes 5. The tip points
// toward the side named by right.
void drawArrow(QPainter &p, bool right)
{
    QPolygonF tri;
    if (right)
        tri << QPointF(8, 4) << QPointF(19, 12) << QPointF(8, 20);
    else
        tri << QPointF(16, 4) << QPointF(5, 12) << QPointF(16, 20);
    p.setPen(QPen(QColor(0, 60, 0), 1));
    p.setBrush(QColor(40, 160, 40));
    p.drawPolygon(tri);
}

// Frame and L-shaped axes: the y axis is at x = 5 from y 6 to 17, and the x axis is at y = 17 from
// x 5 to 19. Graph-type icons draw their content inside this corner.
void drawChart(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 19, 16));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(5, 6), QPointF(5, 17));
    p.drawLine(QPointF(5, 17), QPointF(19, 17));
}

// Declared ahead so MakeToolIcon can call it. The definition further down reopens the same unnamed
// namespace.
void drawIcon(QPainter &p, ToolIcon kind);

} // namespace

QIcon MakeToolIcon(ToolIcon kind)
{
    // Drawn on a 24-unit grid, rendered at the toolbar size and twice that.
    QIcon icon;
    // QIcon keeps both pixmaps and picks the best fit for the size and pixel ratio it is asked
    // for.
    for (int px : {16, 32}) {
        QPixmap pm(px, px);
        // A new QPixmap's content is undefined, so it is cleared to transparent before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit grid onto the pixmap. For 32 pixels the factor is 32/24 ≈ 1.333.
        p.scale(px / double(Size), px / double(Size));
        drawIcon(p, kind);
        // Painting is finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

namespace {

void drawIcon(QPainter &p, ToolIcon kind)
{

    // There is one case for each of the 21 enumerators. A new enumerator without a case here
    // paints nothing and gives a blank icon.
    switch (kind) {
    case ToolIcon::Open: {
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(230, 190, 60));
        p.drawRect(QRectF(2.5, 6.5, 18, 13));
        p.drawRect(QRectF(2.5, 4.5, 7, 3));
        QPolygonF flap;
        // The front flap is drawn last, so it covers the folder body and tab. The lighter brush
        // sets it apart from them.
        flap << QPointF(5.5, 10.5) << QPointF(22.5, 10.5) << QPointF(19.5, 19.5) << QPointF(2.5, 19.5);
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(flap);
        break;
    }
    case ToolIcon::Download: {
        drawUnitBox(p);
        QPolygonF arrow;
        // The arrow's tip at (16.5,22) points down below the unit box and overlaps its lower-right
        // corner.
        arrow << QPointF(14, 11) << QPointF(19, 11) << QPointF(19, 16) << QPointF(22, 16)
              << QPointF(16.5, 22) << QPointF(11, 16) << QPointF(14, 16);
        p.setPen(QPen(QColor(0, 80, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPolygon(arrow);
        break;
    }
    case ToolIcon::Table: {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        p.setBrush(QColor(60, 100, 200));
        p.drawRect(QRectF(2.5, 3.5, 19, 4));
        // Row lines fall at y 11.5, 15.5 and 19.5. The loop stops at 23.5. The blue brush affects
        // only rectangles, not lines.
        for (double y = 11.5; y < 20; y += 4)
            p.drawLine(QPointF(2.5, y), QPointF(21.5, y));
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 20.5));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 20.5));
        break;
    }
    case ToolIcon::Graph: {
        drawChart(p);
        p.setPen(QPen(QColor(210, 0, 0), 1.6));
        QPolygonF line;
        line << QPointF(6, 15) << QPointF(9, 10) << QPointF(12, 13) << QPointF(15, 7) << QPointF(19, 9);
        p.drawPolyline(line);
        break;
    }
    case ToolIcon::Print: {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 8));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        p.setPen(QPen(QColor(0, 160, 0), 1));
        // A single green point on the printer body marks its indicator lamp.
        p.drawPoint(QPointF(18.5, 12));
        break;
    }
    case ToolIcon::Exit: {
        p.setPen(QPen(QColor(80, 50, 20), 1));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(3.5, 2.5, 10, 19));
        p.setBrush(QColor(230, 200, 80));
        // The small ellipse is the door knob, placed near the right edge of the door.
        p.drawEllipse(QRectF(10, 11, 2, 2));
        QPolygonF arrow;
        arrow << QPointF(13, 10) << QPointF(17, 10) << QPointF(17, 7) << QPointF(22, 12)
              << QPointF(17, 17) << QPointF(17, 14) << QPointF(13, 14);
        p.setPen(QPen(QColor(140, 0, 0), 1));
        p.setBrush(QColor(220, 40, 40));
        p.drawPolygon(arrow);
        break;
    }
    case ToolIcon::Info: {
        p.setPen(QPen(QColor(0, 50, 140), 1));
        p.setBrush(QColor(40, 100, 210));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10.5, 5.5, 3, 3));
        p.drawRect(QRectF(10.5, 10, 3, 8));
        break;
    }
    case ToolIcon::RecordingParams: {
        p.setPen(QPen(QColor(50, 50, 50), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.drawLine(QPointF(12, 12), QPointF(12, 5.5));
        p.drawLine(QPointF(12, 12), QPointF(17, 14));
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(QPointF(12, 12), QPointF(8, 18));
        break;
    }
    case ToolIcon::Channels: {
        const QColor knobs[] = {QColor(0, 0, 255), QColor(0, 170, 0), QColor(220, 0, 0)};
        const double pos[] = {15, 7, 12};
        for (int i = 0; i < 3; ++i) {
            // The sliders sit at y 5.5, 12 and 18.5. For i = 1 the knob spans x 10–14 and y 9–15
            // (pos 12 ± 2, y ± 3).
            const double y = 5.5 + i * 6.5;
            p.setPen(QPen(QColor(90, 90, 90), 2));
            p.drawLine(QPointF(3, y), QPointF(21, y));
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(knobs[i]);
            p.drawRect(QRectF(pos[i] - 2, y - 3, 4, 6));
        }
        break;
    }
    case ToolIcon::Erase: {
        drawUnitBox(p);
        p.setPen(QPen(QColor(220, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 11), QPointF(21, 20));
        p.drawLine(QPointF(21, 11), QPointF(12, 20));
        break;
    }
    case ToolIcon::Acoustics: {
        QPolygonF speaker;
        speaker << QPointF(3, 9) << QPointF(7, 9) << QPointF(12, 4) << QPointF(12, 20) << QPointF(7, 15)
                << QPointF(3, 15);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(120, 120, 120));
        p.drawPolygon(speaker);
        p.setPen(QPen(QColor(0, 0, 180), 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree. Starting at −50° and sweeping 100° gives
        // arcs that open to the right of the speaker.
        p.drawArc(QRectF(9, 7, 8, 10), -50 * 16, 100 * 16);
        p.drawArc(QRectF(8, 4, 13, 16), -50 * 16, 100 * 16);
        break;
    }
    case ToolIcon::Display: {
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(QColor(180, 180, 180));
        p.drawRoundedRect(QRectF(1.5, 4.5, 21, 14), 2, 2);
        p.setBrush(QColor(20, 40, 20));
        p.drawRect(QRectF(3.5, 6.5, 17, 10));
        QFont f(QStringLiteral("Arial"));
        // The pixel size is in grid units because the painter is scaled, so the text grows and
        // shrinks with the icon.
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(60, 255, 60));
        // The text is centred and clipped to the dark screen rectangle.
        p.drawText(QRectF(3.5, 6.5, 17, 10), Qt::AlignCenter, QStringLiteral("12.3"));
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.drawLine(QPointF(8, 21.5), QPointF(16, 21.5));
        break;
    }
    case ToolIcon::HangUp: {
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(210, 30, 30));
        QPainterPath handset;
        handset.moveTo(2, 14);
        // Each curve joins the two ends of the handset. The straight segments form the ends, and
        // the inner curve gives the hollow between them.
        handset.cubicTo(6, 6, 18, 6, 22, 14);
        handset.lineTo(18, 17);
        handset.lineTo(16, 13);
        handset.cubicTo(13, 11.5, 11, 11.5, 8, 13);
        handset.lineTo(6, 17);
        handset.closeSubpath();
        p.drawPath(handset);
        break;
    }
    case ToolIcon::ZoomIn:
        drawMagnifier(p, true);
        break;
    case ToolIcon::ZoomOut:
        drawMagnifier(p, false);
        break;
    case ToolIcon::WholeGraph: {
        drawChart(p);
        p.setPen(QPen(QColor(0, 0, 200), 1.5));
        p.drawLine(QPointF(7, 9), QPointF(7, 14));
        p.drawLine(QPointF(17, 9), QPointF(17, 14));
        p.drawLine(QPointF(7, 11.5), QPointF(17, 11.5));
        break;
    }
    case ToolIcon::ChannelDisplay: {
        drawChart(p);
        const QColor colours[] = {QColor(0, 0, 255), QColor(0, 170, 0), QColor(220, 0, 0)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(colours[i], 1.5));
            // Each line rises or stays level from left to right. For i = 0 it runs from (6,8) to
            // (19,6), for i = 1 from (6,11.5) to (19,10.5), and for i = 2 from (6,15) to (19,15).
            p.drawLine(QPointF(6, 8 + i * 3.5), QPointF(19, 6 + i * 4.5));
        }
        break;
    }
    case ToolIcon::GraphParams: {
        drawChart(p);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        // Ticks are drawn at x 8, 11, 14 and 17 on the x axis and at y 8, 11 and 14 on the y axis.
        for (int x = 8; x <= 18; x += 3)
            p.drawLine(QPointF(x, 17), QPointF(x, 15));
        for (int y = 8; y <= 14; y += 3)
            p.drawLine(QPointF(5, y), QPointF(7, y));
        p.setPen(QPen(QColor(230, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 13), QPointF(18, 6));
        break;
    }
    case ToolIcon::SingleChannel: {
        drawChart(p);
        p.setPen(QPen(QColor(0, 0, 220), 1.6));
        QPolygonF line;
        line << QPointF(6, 13) << QPointF(10, 9) << QPointF(14, 12) << QPointF(19, 8);
        p.drawPolyline(line);
        break;
    }
    case ToolIcon::NextChannel:
        drawArrow(p, true);
        break;
    case ToolIcon::PrevChannel:
        drawArrow(p, false);
        break;
    }
}

} // namespace
