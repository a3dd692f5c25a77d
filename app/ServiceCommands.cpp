// The service menu's module installation, configuration information, documentation and constants
// editor.

#include "app/MainWindow.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "comm/Komunikace.h"
#include "print/PreviewPrinter.h"
#include "unitconfig/Dokumentace.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/KXServis.h"
#include "unitconfig/KonstDlg.h"
#include "unitconfig/KonstList.h"

namespace {

// Loads "konsts.kdt" beside the program without messages; false, after the error box, when it
// gave no records.
bool loadProgramConstants(QWidget *parent)
{
    if (GlobalKonstList().LoadKonstFile(ExeDir + QStringLiteral("konsts.kdt"), false))
        return true;
    ShowError(Res("Program nemůže najít soubor konstant konsts.kdt.") + QStringLiteral("\r\n")
                  + Res("Přeinstalujte program z originálního instalačního souboru."),
              parent);
    return false;
}

} // namespace

void TfHlavniFormular::Servis2Click()
{
    if (!loadProgramConstants(this))
        return;
    TfKXServis dialog(*fKomunikace, GlobalKonstList(), this);
    int unitType = 0;
    {
        ScopeExit hideAtEnd([] { fKomunikace->hide(); });
        fKomunikace->ConnectUnit();
        fKomunikace->session().ReadRecordParams();
        dialog.Fitted = fKomunikace->session().Fitted;
        unitType = fKomunikace->session().UnitType();
    }
    if (unitType >= 2 && unitType <= 4)
        Prompts().execDialog(dialog);
}

void TfHlavniFormular::Konfig2Click()
{
    if (!loadProgramConstants(this))
        return;
    TfKXInfo dialog(*fKomunikace, GlobalKonstList(), this);
    if (dialog.ReadConfiguration())
        Prompts().execDialog(dialog);
}

void TfHlavniFormular::Dokumentace1Click()
{
    if (!fKomunikace || !Preview || !loadProgramConstants(this))
        return;
    TfDokumentace dialog(*fKomunikace, GlobalKonstList(), *Preview, this);
    {
        ScopeExit hideAtEnd([] { fKomunikace->hide(); });
        fKomunikace->ConnectUnit();
        fKomunikace->session().ReadRecordParams();
    }
    Printer();
    Preview->SetPrinter(fPrinter);
    Preview->Title = Res("Dokumentace k VAz");
    dialog.FormShow();
    Prompts().execDialog(dialog);
}

void TfHlavniFormular::KonstEdit1Click()
{
    TfKonstDlg dialog(GlobalKonstList(), this);
    Prompts().execDialog(dialog);
}
