/*
 * Provides a QPicture that reports a chosen resolution and paper size while it is recorded, and
 * plays such pictures without QPicture's own rescaling. metric answers size and resolution queries
 * from four clamped values and leaves every other query to QPicture. Play multiplies the painter
 * by the playback resolution over the target device's, cancelling that rescaling.
 */
#include "print/PagePicture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QtMath>

namespace {

// The resolution QPicture takes as its own when it plays (the primary screen's logical one).
QPointF pictureResolution()
{
    // This must give the same resolution QPicture uses when it plays, or Play's correction leaves
    // a stray scale.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return QPointF(96, 96);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return QPointF(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
    return QPointF(100, 100);
}

} // namespace

// Each value is clamped to at least 1, so metric never reports zero and the millimetre formulas
// never divide by zero.
PagePicture::PagePicture(int dpiX, int dpiY, int width, int height)
    : resX(qMax(1, dpiX)), resY(qMax(1, dpiY)), paperW(qMax(1, width)), paperH(qMax(1, height))
{
}

int PagePicture::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return paperW;
    case PdmHeight: return paperH;
    // Example: 4961 pixels at 600 dpi is 4961·25.4/600 ≈ 210 mm.
    case PdmWidthMM: return qRound(paperW * 25.4 / resX);
    case PdmHeightMM: return qRound(paperH * 25.4 / resY);
    case PdmDpiX:
    case PdmPhysicalDpiX: return resX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return resY;
    default: return QPicture::metric(m);
    }
}

void PagePicture::Play(QPainter &painter, const QPicture &page)
{
    const QPaintDevice *device = painter.device();
    if (!device)
        return;
    const QPointF own = pictureResolution();
    painter.save();
    // Example: with a 96-dpi screen and a 600-dpi target, the painter is scaled by 0.16,
    // cancelling the 600/96 enlargement.
    painter.scale(own.x() / qMax(1, device->logicalDpiX()), own.y() / qMax(1, device->logicalDpiY()));
    const_cast<QPicture &>(page).play(&painter);
    painter.restore();
}
