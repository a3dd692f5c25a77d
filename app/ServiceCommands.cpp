// The service menu's module installation, configuration information, documentation and constants
// editor.

#include "app/MainWindow.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/ScopeExit.h"
#include "commwin/Komunikace.h"
#include "print/PreviewPrinter.h"
#include "unitconfig/Dokumentace.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/KXServis.h"
#include "unitconfig/KonstDlg.h"
#include "unitconfig/KonstList.h"

namespace {

// Loads "konsts.kdt" beside the program into the command's own list, without messages; false,
// after the error box, when it gave no records. The list the constants editor works on never
// stands in for the file.
bool loadProgramConstants(KonstList &list, QWidget *parent)
{
    const QString path = ExeDir + QStringLiteral("konsts.kdt");
    try {
        CheckRegularFile(path, FileUse::Read);   // a pipe or a folder is told as such, not as missing
    } catch (const EFileError &e) {
        ShowError(e.message(), parent);
        return false;
    }
    if (list.LoadKonstFile(path, false))
        return true;
    ShowError(Res("Program nemůže najít soubor konstant konsts.kdt.") + QStringLiteral("\r\n")
                  + Res("Přeinstalujte program z originálního instalačního souboru."),
              parent);
    return false;
}

} // namespace

void TfHlavniFormular::Servis2Click()
{
    KonstList konsts;
    if (!loadProgramConstants(konsts, this))
        return;
    TfKXServis dialog(*fKomunikace, konsts, this);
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
    KonstList konsts;
    if (!loadProgramConstants(konsts, this))
        return;
    TfKXInfo dialog(*fKomunikace, konsts, this);
    if (dialog.ReadConfiguration())
        Prompts().execDialog(dialog);
}

void TfHlavniFormular::Dokumentace1Click()
{
    KonstList konsts;
    if (!fKomunikace || !Preview || !loadProgramConstants(konsts, this))
        return;
    TfDokumentace dialog(*fKomunikace, konsts, *Preview, this);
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
