#include "core/CaptionWidth.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

int CaptionFitWidth(const QString &caption)
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The icon and three buttons are about as wide as they are high, the title's height each, with
    // the frame's margins and spacing between them.
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

int CaptionBarHeight()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return QFontMetrics(font).height() + 4;
}
