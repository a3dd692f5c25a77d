/*
 * Passes the graph page's sizes, resolutions and unit conversions on to the print engine, and
 * draws on the engine's canvas. The scratch page keeps those metrics but draws into its own
 * picture. Its painter is begun in the constructor and ended in the destructor, so it paints only
 * while the object lives.
 */
#include "print/GraphPrintPage.h"

#include "print/PageCanvas.h"
#include "print/PreviewPrinter.h"

int TGraphPrintPage::PageWidth() const { return engine.PageWidth(); }
int TGraphPrintPage::PageHeight() const { return engine.PageHeight(); }
int TGraphPrintPage::ResolutionX() const { return engine.Metrics().LogPixelsX; }
int TGraphPrintPage::ResolutionY() const { return engine.Metrics().LogPixelsY; }
int TGraphPrintPage::UnitsToPixelsX(double value) const { return engine.UnitsToPixelsX(value); }
int TGraphPrintPage::UnitsToPixelsY(double value) const { return engine.UnitsToPixelsY(value); }
double TGraphPrintPage::PixelsToUnitsY(int pixels) const { return engine.PixelsToUnitsY(pixels); }

QMarginsF TGraphPrintPage::Margins() const
{
    const TUnits u = engine.Units();
    // Any unit other than inches and centimetres keeps millimetres: a 20 mm margin gives 0.787 in
    // inches and 2 in centimetres.
    const double perMm = u == unInches ? 1.0 / 25.4 : u == unCentimeters ? 0.1 : 1.0;
    const TTextOptions &t = engine.TextOptions;
    return QMarginsF(t.MarginLeft * perMm, t.MarginTop * perMm, t.MarginRight * perMm, t.MarginBottom * perMm);
}

QPainter &TGraphPrintPage::Canvas() { return engine.GetCanvas(); }

TGraphScratchPage::TGraphScratchPage(TPreviewPrinter &engine)
    : TGraphPrintPage(engine),
      picture(engine.Metrics().LogPixelsX, engine.Metrics().LogPixelsY, engine.PageWidth(), engine.PageHeight())
{
    painter.begin(&picture);
}

TGraphScratchPage::~TGraphScratchPage()
{
    painter.end();
}
