/*
 * Paints on a PagePicture from construction until destruction, turning every font set through it,
 * the initial one included, into a pixel size from the page's vertical resolution.
 */
#include "print/PageCanvas.h"
#include "print/PagePicture.h"

#include <QtMath>

PageCanvas::PageCanvas(PagePicture &page) : pixelsPerInch(page.dpiY())
{
    begin(&page);
    QPainter::setFont(ToPixelSize(QPainter::font(), pixelsPerInch));
}

PageCanvas::~PageCanvas()
{
    if (isActive())
        end();
}

void PageCanvas::setFont(const QFont &font)
{
    QPainter::setFont(ToPixelSize(font, pixelsPerInch));
}

QFont PageCanvas::ToPixelSize(const QFont &font, int pixelsPerInch)
{
    if (font.pixelSize() > 0)
        return font;
    QFont sized(font);
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // For example, 10 points at 300 dpi gives 10*300/72 = 41.67, rounded to 42 pixels, and never
    // fewer than one.
    sized.setPixelSize(qMax(1, qRound(points * pixelsPerInch / 72.0)));
    return sized;
}
