#pragma once
// The print command's choice while a graph window is shown, and the graph printout it leads to.

class QWidget;
class TPreviewPrinter;

enum class TPrintTarget { Table, Graph, None };

// Table when there is no graph window; otherwise (also while it is behind the table window) the
// question "graph or table", None when it is cancelled.
TPrintTarget ChoosePrintTarget(QWidget *graphWindow, QWidget *parent);

// The graph printout of the graph window and its preview.
void PrintGraphWindow(QWidget *graphWindow, TPreviewPrinter &engine, QWidget *parent);
