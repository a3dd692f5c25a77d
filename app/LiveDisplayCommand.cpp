// "&Displej": connects, reads the recording parameters and the channel configuration, hides the
// communication window and shows the live display modally. A failed timed reading closes the
// display; its failure is raised here, after the modal loop, and reaches the error box once.

#include "app/MainWindow.h"

#include "core/Prompts.h"
#include "commwin/Komunikace.h"
#include "views/DisplejGraph.h"

void TfHlavniFormular::Displej2Click()
{
    if (!fKomunikace)
        return;
    struct HideCommWindow {
        ~HideCommWindow()
        {
            if (fKomunikace)
                fKomunikace->hide();
        }
    } hide;
    fKomunikace->ConnectUnit();
    fKomunikace->session().ReadRecordParams();
    fKomunikace->session().ReadChannelConfig(false);
    fKomunikace->hide();
    TfDisplejGraph display(fKomunikace->session(), this);
    fDisplejGraph = &display;
    Prompts().execDialog(display);
    fDisplejGraph = nullptr;
    display.RethrowFailure();
}
