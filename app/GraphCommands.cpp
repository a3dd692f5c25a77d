// The graph command and the graph toolbar of the main window: zoom, channel display, graph
// parameters and the single-channel view.
#include "app/MainWindow.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/ScopeExit.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "graph/XyGraph.h"
#include "views/ChanBox.h"
#include "views/Graf.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The hourglass for the length of a command.
struct Hourglass {
    // Each instance pushes one cursor onto Qt's override-cursor stack, and the destructor pops
    // that cursor, also when the command throws.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// A table's display controls held and its position remembered, both given back at the end.
struct HeldTable {
    Table *t;
    Bookmark mark = 0;
    // A null table is skipped both here and in the destructor. A bookmark is taken only from an
    // open table, and 0 means no position was kept.
    explicit HeldTable(Table *table) : t(table)
    {
        if (!t)
            return;
        t->disableControls();
        if (t->isOpen())
            mark = t->bookmark();
    }
    ~HeldTable()
    {
        if (!t)
            return;
        try {
            // The position is restored only when the table is still open and the bookmark still
            // valid. Errors while going back are swallowed, so the controls are always enabled
            // again.
            if (mark != 0 && t->isOpen() && t->bookmarkValid(mark))
                t->gotoBookmark(mark);
        } catch (const std::exception &) {
        }
        t->enableControls();
    }
};

} // namespace

TfGraf *TfHlavniFormular::graphWindow() const
{
    return qobject_cast<TfGraf *>(fGraphWindow.data());
}

void TfHlavniFormular::runGraphCommand(Command cmd)
{
    TfGraf *graf = graphWindow();
    // The graph command creates the window when needed. Every other command needs an existing
    // graph window and does nothing without one.
    if (cmd == Command::Graph) {
        Graf1Click();
        return;
    }
    if (!graf)
        return;
    switch (cmd) {
    case Command::ZoomIn:
        // Both graphs are armed together, and each shows the pointing-hand cursor.
        for (TxyGraph *g : {graf->xyGraph1, graf->xyGraph2}) {
            g->ZoomArmed = true;
            g->setCursor(Qt::PointingHandCursor);
        }
        break;
    case Command::ZoomBack:
        graf->xyGraph1->ZoomBack();
        graf->xyGraph2->ZoomBack();
        break;
    case Command::WholeGraph:
        graf->xyGraph1->SetZoomed(false);
        graf->xyGraph2->SetZoomed(false);
        break;
    case Command::ChannelDisplay: {
        // Locals are destroyed in reverse order, so at the end of the case the Hourglass restores
        // the cursor first. Then the single-channel view ends, also when the edit throws.
        ScopeExit end([this] { endSingleChannelView(); });
        Hourglass wait;
        graf->EditChannelDisplay();
        // The box rows are rebuilt after the edit, so they show the changed channel display.
        channelBoxChanged();
        break;
    }
    case Command::GraphParams: {
        ScopeExit end([this] { endSingleChannelView(); });
        Hourglass wait;
        graf->EditGraphParameters();
        break;
    }
    case Command::SingleChannel:
        // The checked state of ToolButton22 chooses the mode. Checked enables next, previous and
        // the caption field and starts the channel view. Unchecked disables and clears them and
        // shows all channels again.
        if (ToolButton22->isChecked()) {
            ToolButton23->setEnabled(true);
            ToolButton24->setEnabled(true);
            Edit972->setEnabled(true);
            QString caption;
            // The caption is returned through the out parameter and shown in Edit972.
            graf->StartChannelView(caption);
            Edit972->setText(caption);
            graf->update();
            graf->ZobrAlarm1->setEnabled(true);
        } else {
            ToolButton23->setEnabled(false);
            ToolButton24->setEnabled(false);
            Edit972->setEnabled(false);
            Edit972->clear();
            graf->ShowAllChannels();
            graf->ZobrAlarm1->setEnabled(false);
        }
        break;
    case Command::NextChannel: {
        QString caption;
        graf->NextChannel(caption);
        Edit972->setText(caption);
        break;
    }
    case Command::PrevChannel: {
        QString caption;
        graf->PreviousChannel(caption);
        Edit972->setText(caption);
        break;
    }
    default:
        break;
    }
}

void TfHlavniFormular::Graf1Click()
{
    if (!DataUnit)
        return;
    createChannelWindows();
    TfGraf *graf = graphWindow();
    // The window is built and loaded only on first use. Later calls only dock it, repaint it and
    // re-enable the toolbar.
    const bool created = graf == nullptr;
    if (created) {
        CreateNacitani();
        // The loading window is hidden, reset and shown again. processEvents then paints it,
        // without taking user input, before the long load starts.
        fNacitani->hide();
        fNacitani->Label1->setText(Res("Graf se připravuje ..."));
        fNacitani->SetProgress(0);
        fNacitani->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The hook runs only when this block ends, after the cursor set on the next line, so each
        // restore pairs with that set. It also hides the loading window when the load throws.
        ScopeExit hideLoading([] {
            QApplication::restoreOverrideCursor();
            if (fNacitani)
                fNacitani->hide();
        });
        QApplication::setOverrideCursor(Qt::WaitCursor);

        graf = new TfGraf(*DataUnit, Panel1);
        graf->hide();
        // Stored before wiring and loading, so graphWindow() already finds the new window.
        fGraphWindow = graf;
        graf->ChannelCount = 16;
        graf->OnHint = [this](const QString &hint) { ShowHint(hint); };
        wireGraphWindow(graf);
        try {
            // Both tables are held only while the data load: their positions and controls come
            // back when the try block ends, before a failure is handled below.
            HeldTable data(DataUnit->tData);
            HeldTable bin(DataUnit->tDataBin);
            graf->LoadGraphData();
        } catch (...) {
            // On failure no graph window is left docked, and the exception goes on to the caller.
            hideChannelBox();
            delete graf;
            throw;
        }
        if (fNacitani)
            fNacitani->BitBtn1->hide();
    }
    dockWindow(graf, true);
    // Panels are arranged only for a newly created window, after it is docked.
    if (created)
        graf->ArrangePanels();
    graf->xyGraph1->SetPlottingQuiet(true);
    graf->xyGraph1->Repaint();
    for (QAction *a : {ToolButton16, ToolButton17, ToolButton18, ToolButton19, ToolButton20, ToolButton22})
        setCommandEnabled(a, true);
    channelBoxChanged();
}

// After print too, the graphs show all their channels again.
void TfHlavniFormular::endSingleChannelView(bool showAll)
{
    // The toolbar is reset even when there is no graph window. ShowAllChannels runs only when
    // showAll is set, and its errors are ignored so the ScopeExit clean-ups calling this do not
    // throw.
    ToolButton22->setChecked(false);
    for (QAction *a : {ToolButton23, ToolButton24})
        a->setEnabled(false);
    Edit972->setEnabled(false);
    Edit972->clear();
    if (TfGraf *graf = graphWindow()) {
        graf->ZobrAlarm1->setEnabled(false);
        if (showAll) {
            try {
                graf->ShowAllChannels();
            } catch (const std::exception &) {
            }
        }
    }
}

// The channel box of the graph window (its settings are its own).
void TfHlavniFormular::createChannelWindows()
{
    // The box is created once and kept. When the user closes it, the current graph's box setting
    // and both colour-assignment actions are turned off.
    if (!fChanBox) {
        fChanBox = new TfChanBox(this);
        connect(fChanBox, &TfChanBox::closedByUser, this, [this] {
            if (TfGraf *graf = graphWindow()) {
                graf->ShowChannelBox = false;
                graf->PrirazBarev->setChecked(false);
                graf->Prirazbarev1->setChecked(false);
            }
        });
    }
}

void TfHlavniFormular::wireGraphWindow(TfGraf *graf)
{
    graf->HideChannelBox = [this] { hideChannelBox(); };
    // A new graph takes the box's ShowBox setting, or true when no box exists yet.
    graf->ShowChannelBox = fChanBox ? fChanBox->ShowBox : true;
    graf->PrirazBarev->setChecked(graf->ShowChannelBox);
    graf->Prirazbarev1->setChecked(graf->ShowChannelBox);
    // A toggle from the graph updates both the box's setting and its visibility; without a box it
    // does nothing.
    graf->OnShowChannelBox = [this](bool on) {
        if (!fChanBox)
            return;
        fChanBox->ShowBox = on;
        fChanBox->setVisible(on);
    };
}

// Rows rebuilt from kanalys, shown by the box's setting.
void TfHlavniFormular::channelBoxChanged()
{
    if (!fChanBox)
        return;
    fChanBox->LoadChannels();
    fChanBox->update();
    // The box is visible only while its setting is on and a graph window exists.
    fChanBox->setVisible(fChanBox->ShowBox && graphWindow() != nullptr);
}

void TfHlavniFormular::hideChannelBox()
{
    if (fChanBox)
        fChanBox->hide();
}
