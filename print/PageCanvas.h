#pragma once
// The canvas of the page being recorded: a painter on the page's picture. Point sizes of fonts
// mean points of the reference device: setFont turns them into a pixel size at its vertical
// resolution, so text measured while recording is the text that is played back at any zoom.

#include <QPainter>

class PagePicture;

class PageCanvas : public QPainter {
public:
    // Starts recording the page; the canvas ends it when destroyed.
    explicit PageCanvas(PagePicture &page);
    ~PageCanvas();
    PageCanvas(const PageCanvas &) = delete;
    PageCanvas &operator=(const PageCanvas &) = delete;

    // Vertical resolution (pixels per inch) that point sizes refer to.
    int PixelsPerInch() const { return pixelsPerInch; }
    // Sets the font; a point size becomes the pixel size at PixelsPerInch (rounded).
    void setFont(const QFont &font);
    // The font with its point size turned into a pixel size at the given resolution.
    static QFont ToPixelSize(const QFont &font, int pixelsPerInch);

private:
    int pixelsPerInch;
};
