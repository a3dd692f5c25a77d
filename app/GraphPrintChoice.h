#pragma once
// The print command's choice while a graph window is shown, and the graph printout it leads to.

class QWidget;
class TPreviewPrinter;

enum class TPrintTarget { Table, Graph, None };

// Table when there is no graph window; otherwise (also while it is behind the table window) the
// question "graph or table", None when it is cancelled.
TPrintTarget ChoosePrintTarget(QWidget *graphWindow, QWidget *parent);

// Records the graph printout of the graph window on the engine; false when nothing was recorded
// (no graph window, or the print settings were cancelled).
bool PrintGraphWindow(QWidget *graphWindow, TPreviewPrinter &engine, QWidget *parent);
