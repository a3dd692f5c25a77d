#pragma once
// A page a graph prints on: its size and resolution in device pixels, length conversions in the
// page's units, the text margins and the canvas of the page. The print engine implements it, so
// the graph stays below the printing layer.

#include <QMarginsF>

class QPainter;

class GraphPage {
public:
    virtual ~GraphPage() = default;

    // The whole page in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Pixels per inch.
    virtual int ResolutionX() const = 0;
    virtual int ResolutionY() const = 0;
    // Lengths in the page's units.
    virtual int UnitsToPixelsX(double value) const = 0;
    virtual int UnitsToPixelsY(double value) const = 0;
    virtual double PixelsToUnitsY(int pixels) const = 0;
    // Left, top, right and bottom text margins in the page's units.
    virtual QMarginsF Margins() const = 0;
    // The painter on the current page.
    virtual QPainter &Canvas() = 0;
};
