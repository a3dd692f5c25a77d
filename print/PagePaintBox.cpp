/*
 * Paints one recorded page of the preview engine into the widget. SetPage stores the engine and
 * page index and schedules a repaint. paintEvent clears the damaged area, scales the painter so
 * the paper's pixel width and height fill the box, and plays the picture. With no engine, no page,
 * or a paper of no size, the box stays blank.
 */
#include "print/PagePaintBox.h"

#include "print/PagePicture.h"
#include "print/PreviewPrinter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPicture>

PagePaintBox::PagePaintBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole damaged rectangle itself, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePaintBox::SetPage(const TPreviewPrinter *printer, int pageIndex)
{
    engine = printer;
    index = pageIndex;
    update();
}

void PagePaintBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QPicture *page = engine ? engine->GetPage(index) : nullptr;
    const TDeviceMetrics &m = engine ? engine->Metrics() : TDeviceMetrics();
    if (!page || m.PhysicalWidth <= 0 || m.PhysicalHeight <= 0)
        return;
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Example: a paper 5100 pixels wide in a 600-pixel box gives a scale of 600/5100 ≈ 0.118.
    painter.scale(double(width()) / m.PhysicalWidth, double(height()) / m.PhysicalHeight);
    PagePicture::Play(painter, *page);
}
