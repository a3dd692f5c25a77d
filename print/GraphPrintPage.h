#pragma once
// The current page of the print engine as a page a graph prints on. Its units are the engine's;
// the margins come from the engine's text options (millimetres) turned into those units.

#include "graph/GraphPage.h"
#include "print/PagePicture.h"

#include <QPainter>

class TPreviewPrinter;

class TGraphPrintPage : public GraphPage {
public:
    // The engine must be inside a document with a current page.
    explicit TGraphPrintPage(TPreviewPrinter &engine) : engine(engine) {}

    int PageWidth() const override;
    int PageHeight() const override;
    int ResolutionX() const override;
    int ResolutionY() const override;
    int UnitsToPixelsX(double value) const override;
    int UnitsToPixelsY(double value) const override;
    double PixelsToUnitsY(int pixels) const override;
    QMarginsF Margins() const override;
    QPainter &Canvas() override;

private:
    TPreviewPrinter &engine;
};

// A page of the engine's current size and resolution whose drawing is thrown away: a layout is
// measured on it before it is printed.
class TGraphScratchPage : public TGraphPrintPage {
public:
    explicit TGraphScratchPage(TPreviewPrinter &engine);
    ~TGraphScratchPage() override;
    QPainter &Canvas() override { return painter; }

private:
    PagePicture picture;
    QPainter painter;
};
