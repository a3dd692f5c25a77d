/*
 * An LED widget that paints one of two prebuilt pictures, lit or dark. StylePicture draws the
 * style's shape with a lime face; Coloured flood-fills that lime region from the centre with the
 * true or false colour. rebuild rebuilds both pictures whenever the style or a colour changes.
 * While the value is on, blink is set and the interval is positive, the timer flips the shown
 * picture. Optional callbacks report timer ticks and mouse entry and exit.
 */
#include "views/ALed.h"

#include <QPainter>
#include <QTimer>
#include <vector>

TColor TColorOf(const QColor &c)
{
    // The colour is packed as 0x00BBGGRR: pure red gives 0x0000FF and pure blue 0xFF0000.
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
}

TALed::TALed(QWidget *parent) : QWidget(parent), timer(new QTimer(this))
{
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, [this] { toggle(); });
    // The fixed size and both pictures are built from the default style and colours, so the widget
    // paints correctly before any setter is called.
    setFixedSize(StyleSize(style));
    rebuild();
}

QSize TALed::StyleSize(TLEDStyle s)
{
    switch (s) {
    case TLEDStyle::LEDSmall:
    case TLEDStyle::LEDSqSmall:
        return {16, 16};
    case TLEDStyle::LEDLarge:
    case TLEDStyle::LEDSqLarge:
        return {22, 22};
    case TLEDStyle::LEDVertical:
        return {14, 22};
    case TLEDStyle::LEDHorizontal:
        return {22, 14};
    }
    return {16, 16};
}

QImage TALed::StylePicture(TLEDStyle s)
{
    const QSize size = StyleSize(s);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The outer rectangle is one pixel smaller than the image, so the 1-pixel pen stays inside. At
    // 16x16, outer spans 0..15 and inner starts at 2 with width 11.
    const QRect outer(0, 0, size.width() - 1, size.height() - 1);
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    const bool round = s == TLEDStyle::LEDSmall || s == TLEDStyle::LEDLarge;
    // A grey bezel, dark below right and light above left, around a lime face with a white glint.
    // The face is drawn without antialiasing so that it stays pure lime up to its edge.
    p.setRenderHint(QPainter::Antialiasing, round);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(128, 128, 128));
    if (round)
        p.drawEllipse(outer);
    else
        p.drawRect(outer);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 255, 0));
    if (round)
        p.drawEllipse(inner);
    else
        p.drawRect(inner);
    p.setBrush(Qt::white);
    // The glint is a quarter of the face's smaller side, and at least 2 pixels: 11 / 4 = 2 at
    // 16x16.
    const int g = qMax(2, qMin(inner.width(), inner.height()) / 4);
    p.drawRect(inner.left() + g / 2 + 1, inner.top() + g / 2 + 1, g - 1, g - 1);
    return img;
}

QImage TALed::Coloured(const QImage &picture, TColor colour)
{
    // Converting to 32-bit ARGB lets pixel() and setPixel() compare and write plain QRgb values.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb lime = qRgb(0, 255, 0);
    // The fill is forced fully opaque, whatever alpha the converted colour carries.
    const QRgb fill = WinColor(colour).rgb() | 0xFF000000u;
    const int w = img.width(), h = img.height();
    if (w == 0 || h == 0)
        return img;
    std::vector<QPoint> stack{QPoint(w / 2, h / 2)};
    // The fill starts only from a lime centre. Filling with lime itself would leave every pixel
    // lime and the loop would never end.
    if (img.pixel(w / 2, h / 2) != lime || fill == lime)
        return img;
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        // Pixels outside the image or not lime stop the spread, so the bezel and the white glint
        // stay unfilled. An explicit stack replaces recursion, which keeps deep fills off the call
        // stack.
        if (pt.x() < 0 || pt.y() < 0 || pt.x() >= w || pt.y() >= h || img.pixel(pt) != lime)
            continue;
        img.setPixel(pt, fill);
        stack.push_back({pt.x() + 1, pt.y()});
        stack.push_back({pt.x() - 1, pt.y()});
        stack.push_back({pt.x(), pt.y() + 1});
        stack.push_back({pt.x(), pt.y() - 1});
    }
    return img;
}

void TALed::rebuild()
{
    // Blinking continues across the rebuild if it was running.
    const bool running = timer->isActive();
    timer->stop();
    const QImage base = StylePicture(style);
    litPicture = Coloured(base, trueColor);
    darkPicture = Coloured(base, falseColor);
    if (running)
        timer->start();
    update();
}

void TALed::SetTrueColor(TColor c)
{
    // Setting the same colour again does not rebuild.
    if (c == trueColor)
        return;
    trueColor = c;
    rebuild();
}

void TALed::SetFalseColor(TColor c)
{
    if (c == falseColor)
        return;
    falseColor = c;
    rebuild();
}

void TALed::SetValue(bool on)
{
    value = on;
    // The shown phase is reset to the value, so blinking always restarts from the lit picture.
    showingLit = on;
    // An interval of 0 never toggles (as a stopped timer), rather than toggling without pause.
    if (on && blink && interval > 0)
        timer->start();
    else
        timer->stop();
    update();
}

void TALed::SetBlink(bool on)
{
    blink = on;
    // SetValue re-evaluates whether the timer should run under the new blink setting.
    SetValue(value);
}

void TALed::SetInterval(int ms)
{
    interval = ms;
    // The timer keeps an interval of at least 1 ms, while the interval field keeps the value
    // given. A value of 0 or less stops the blinking.
    timer->setInterval(qMax(ms, 1));
    if (ms <= 0)
        timer->stop();
    else if (value && blink && !timer->isActive())
        timer->start();
}

void TALed::SetLEDStyle(TLEDStyle s)
{
    style = s;
    setFixedSize(StyleSize(s));
    rebuild();
}

bool TALed::BlinkTimerActive() const
{
    return timer->isActive();
}

void TALed::toggle()
{
    // The phase flips and a repaint is scheduled before OnTimer is called.
    showingLit = !showingLit;
    update();
    if (OnTimer)
        OnTimer(this);
}

void TALed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The current picture is scaled to the widget's rectangle.
    p.drawImage(rect(), CurrentPicture());
}

void TALed::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TALed::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}
