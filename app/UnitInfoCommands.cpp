// The main window's commands that show the connected unit: the information window, the acoustic
// signalling and the self-test. Each connects, reads what its window shows, hides the
// communication window (in every case) and runs the window.

#include "app/MainWindow.h"

#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "unitconfig/Akustika.h"
#include "unitconfig/Informace.h"
#include "unitconfig/Selftest.h"

void TfHlavniFormular::Informace1Click()
{
    if (!fKomunikace)
        return;
    {
        ScopeExit hideAtEnd([] { fKomunikace->hide(); });
        fKomunikace->ConnectUnit();
        fKomunikace->session().ReadRecordParams();
        fKomunikace->session().ReadChannelDescriptions();
    }
    if (DataUnit && DataUnit->tZaznPar && DataUnit->tZaznPar->isOpen())
        DataUnit->tZaznPar->first();
    TFInformace dialog(*fKomunikace, this);
    Prompts().execDialog(dialog);
}

void TfHlavniFormular::NastavenAkusticksignalizace1Click()
{
    if (!fKomunikace)
        return;
    {
        ScopeExit hideAtEnd([] { fKomunikace->hide(); });
        fKomunikace->ConnectUnit();
        fKomunikace->session().ReadRecordParams();
        fKomunikace->session().ReadAlarmConfig(false);
    }
    {
        TfAkustika dialog(*fKomunikace, this);
        Prompts().execDialog(dialog);
    }
    raise();
    activateWindow();
}

void TfHlavniFormular::Selftest1Click()
{
    if (!fKomunikace)
        return;
    TfSelftest dialog(*fKomunikace, this);
    {
        ScopeExit hideAtEnd([] { fKomunikace->hide(); });
        fKomunikace->ConnectUnit();
        dialog.ReadValues();
    }
    Prompts().execDialog(dialog);
}
