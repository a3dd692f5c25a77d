#pragma once
// One recorded page: a QPicture that, while it is recorded, reports the resolution and the paper
// size of the device it stands for (the printer, or the fallback page), so that what a painter
// measures on it is what the printer will draw.

#include <QPicture>

class QPainter;

class PagePicture : public QPicture {
public:
    // dpiX, dpiY: pixels per inch; width, height: the paper in those pixels.
    PagePicture(int dpiX, int dpiY, int width, int height);

    int dpiX() const { return resX; }
    int dpiY() const { return resY; }
    int paperWidth() const { return paperW; }
    int paperHeight() const { return paperH; }

    // Plays a page in the painter's current coordinates. QPicture scales what it plays by the
    // device's resolution over the screen's; this undoes that, so one recorded pixel is one unit
    // of the painter whatever device it paints on.
    static void Play(QPainter &painter, const QPicture &page);

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int resX;
    int resY;
    int paperW;
    int paperH;
};
