/*
 * Paints a focusable swatch in the bound field's colour. It repaints when the field link reports
 * changed data, when focus moves and when it is pressed. A left press hands the swatch to OnClick,
 * and Escape goes to the link.
 */
#include "views/DBColor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TDBColor::TDBColor(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
    setFocusPolicy(Qt::StrongFocus);
    connect(&link, &TFieldLink::dataChanged, this, qOverload<>(&QWidget::update));
}

TColor TDBColor::ShownColour() const
{
    // The swatch counts as bound only with both a table and a field name; a null or invalid value
    // falls back to Color.
    if (link.DataSource() && !link.DataField().isEmpty()) {
        const QVariant v = link.Value();
        if (v.isValid() && !v.isNull())
            return TColor(v.toLongLong());
    }
    return Color;
}

void TDBColor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, WinColor(ShownColour()));
    // Single border; a second frame inside it while the swatch has the focus.
    p.setPen(palette().color(QPalette::Dark));
    // Shrunk by one pixel so the one-pixel pen's right and bottom edges stay inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

void TDBColor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus(Qt::MouseFocusReason);
    if (OnClick && isEnabled())
        OnClick(this);
    update();
}

void TDBColor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted, so Escape stops here and does not reach the dialog.
        link.Reset();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDBColor::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TDBColor::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
