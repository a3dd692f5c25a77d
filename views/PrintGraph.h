#pragma once
// The graph printout of the graph window: the print settings dialog, then the pages on the print
// engine (all channels, one channel a page with or without alarm zones, the analog and on/off
// graphs sharing a page, fixed page windows of minutes, hours, days or months) and the engine's
// preview. Both graphs get their axes, titles and print factors back in every case.

class TDataUnit;
class TfGraf;
class TPreviewPrinter;
class QWidget;

// TYP_JEDNOTKY of the opened file is an on/off-only unit (77 or 78), whose steps the analog graph
// draws.
bool OpenedFileIsOnOffOnly(TDataUnit *dataUnit);

// Returns false when the dialog was cancelled. Failures propagate after the graphs are restored.
bool PrintGraph(TfGraf &graf, TPreviewPrinter &engine, bool onOffOnly, QWidget *owner = nullptr);
