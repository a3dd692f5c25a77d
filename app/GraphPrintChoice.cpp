#include "app/GraphPrintChoice.h"

#include "data/DataUnit.h"
#include "views/Graf.h"
#include "views/PrintGraph.h"
#include "views/PrintGrafTab.h"

TPrintTarget ChoosePrintTarget(QWidget *graphWindow, QWidget *parent)
{
    // A graph window behind the table window is hidden only so that it takes no keys: it is
    // still there to be printed.
    auto *graf = qobject_cast<TfGraf *>(graphWindow);
    if (!graf)
        return TPrintTarget::Table;
    switch (AskPrintGraphOrTable(parent)) {
    case TfPrintGrafTab::GraphResult:
        return TPrintTarget::Graph;
    case TfPrintGrafTab::TableResult:
        return TPrintTarget::Table;
    default:
        return TPrintTarget::None;
    }
}

bool PrintGraphWindow(QWidget *graphWindow, TPreviewPrinter &engine, QWidget *parent)
{
    auto *graf = qobject_cast<TfGraf *>(graphWindow);
    if (!graf)
        return false;
    return PrintGraph(*graf, engine, OpenedFileIsOnOffOnly(DataUnit), parent);
}
