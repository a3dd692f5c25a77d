#pragma once
// The graph printout of the graph window: the print settings dialog, then the pages on the print
// engine (all channels, one channel a page with or without alarm zones, the analog and on/off
// graphs sharing a page, fixed page windows of minutes, hours, days or months). Both graphs get
// their axes, titles, print factors and plotting back in every case, as soon as the pages are
// recorded: the caller opens the engine's preview afterwards.

class TDataUnit;
class TfGraf;
class TPreviewPrinter;
class TxyGraph;
class QWidget;

// When the analog and on/off graphs share a page, they split it by their screen heights, but the
// on/off graph's plot area (below its legend) gets at least OnOffPlotLines lines of its printed
// legend font per on/off channel, so each step is one and a half lines high. The room comes from
// the analog graph, which keeps at least MinAnalogSharePct per cent of the printable height.
constexpr int OnOffPlotLines = 3;
constexpr int MinAnalogSharePct = 33;

// The least plot height in device pixels for a legend line height in device pixels.
int OnOffPlotMinimum(int lineHeight, int onOffChannels);
// The analog graph's share of the printable height (per cent) for a shared page, starting from the
// screen's share; measured on a scratch page of the engine, which must be inside a document.
int SharedPageAnalogShare(TxyGraph &g1, TxyGraph &g2, TPreviewPrinter &engine, int screenShare, int onOffChannels);

// The analog graph with `share` per cent of the printable height above the on/off graph, on the
// engine's current page; the plots line up in time (the same left and right plot edges).
void PrintSharedPage(TxyGraph &g1, TxyGraph &g2, TPreviewPrinter &engine, int share);

// TYP_JEDNOTKY of the opened file is an on/off-only unit (77 or 78), whose steps the analog graph
// draws.
bool OpenedFileIsOnOffOnly(TDataUnit *dataUnit);

// Records the pages; false when the dialog was cancelled. Failures propagate after the graphs are
// restored.
bool PrintGraph(TfGraf &graf, TPreviewPrinter &engine, bool onOffOnly, QWidget *owner = nullptr);
