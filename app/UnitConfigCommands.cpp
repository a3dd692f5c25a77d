// The main window's commands that change the connected unit: recording parameters, channels,
// erasing, counter clearing, configuration backup, restore and service restore. Each connects,
// reads what its dialog needs, runs the dialog, and hides the communication window in every case.

#include "app/MainWindow.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "commwin/Komunikace.h"
#include "comm/UnitFolderName.h"
#include "data/DataUnit.h"
#include "unitconfig/Kanaly.h"
#include "unitconfig/Nastaveni.h"
#include "widgets/FileDialog.h"

#include <QDir>

namespace {

// Hides the communication window when the command ends, also after an exception.
struct HideCommWindow {
    // The destructor also runs during stack unwinding, so a throw from ConnectUnit or a read still
    // hides the window. The pointer is checked again here because the destructor runs whatever
    // state the command reached.
    ~HideCommWindow()
    {
        if (fKomunikace)
            fKomunikace->hide();
    }
};

void firstUnitRow()
{
    // The table is moved to its first row only when the data module exists and the table is
    // present and open; otherwise nothing happens.
    if (DataUnit && DataUnit->tZaznPar && DataUnit->tZaznPar->isOpen())
        DataUnit->tZaznPar->first();
}

QString configFileFilter()
{
    return Res("Soubor s konfigurací ústředny") + QStringLiteral(" (*.cfg)");
}

} // namespace

void TfHlavniFormular::Nastavenparametrzznamu1Click()
{
    if (!fKomunikace)
        return;
    // The guard is created after the null check, so its hide covers every exit from here on.
    HideCommWindow hide;
    fKomunikace->ConnectUnit();
    fKomunikace->session().ReadRecordParams();
    fKomunikace->session().ReadChannelDescriptions();
    // The window is hidden before the dialog opens so it does not stay over it. The guard still
    // runs when the command returns.
    fKomunikace->hide();
    firstUnitRow();
    TfNastaveni dialog(*fKomunikace, this);
    dialog.FormShow();   // a dialog without the unit's settings does not open
    Prompts().execDialog(dialog);
}

void TfHlavniFormular::Nastaven1Click()
{
    if (!fKomunikace)
        return;
    {
        // The inner block ends the guard and the dialog before raise and activateWindow bring the
        // main window back to the front.
        HideCommWindow hide;
        fKomunikace->ConnectUnit();
        fKomunikace->session().ReadRecordParams();
        fKomunikace->session().ReadChannelConfig(true);
        fKomunikace->session().ReadAlarmConfig(true);
        fKomunikace->hide();
        TfKanaly dialog(*fKomunikace, this);
        dialog.FormShow();   // a dialog without the whole snapshot does not open
        Prompts().execDialog(dialog);
    }
    raise();
    activateWindow();
}

void TfHlavniFormular::Vymaznpamtijednotky1Click()
{
    if (!fKomunikace || !CheckAccess(AccessRight::EraseMemory, false))
        return;
    HideCommWindow hide;
    fKomunikace->ConnectUnit();
    fKomunikace->EraseUnitMemory(false);
}

void TfHlavniFormular::Nulovntacchvstup1Click()
{
    if (!fKomunikace || !CheckAccess(AccessRight::EraseMemory, false))
        return;
    HideCommWindow hide;
    fKomunikace->ConnectUnit();
    // A result of 0 means the unit has no counter inputs. The window is hidden first so the error
    // box is not left behind it.
    if (fKomunikace->ClearCounters(false) == 0) {
        fKomunikace->hide();
        Prompts().message(PromptKind::Error, Res("Chyba"), Res("Ústředna neobsahuje žádné čítačové vstupy!"), PbOk, this);
    }
}

void TfHlavniFormular::Uloenkonfiguracestedny1Click()
{
    if (!fKomunikace)
        return;
    // Cancelling ends the command before any connection is made.
    if (Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                          Res("Tato funkce uloží nastavení všech parametrů ústředny do souboru na disk počítače.")
                              + QLatin1Char(' ')
                              + Res("S pomocí tohoto souboru lze v případě potřeby kompletně obnovit současné nastavení ústředny."),
                          PbOk | PbCancel, this)
        != PbOk)
        return;
    HideCommWindow hide;
    fKomunikace->ConnectUnit();
    fKomunikace->SaveConfigFile();
}

// Both restore commands share this path. service is passed on only to LoadConfigFile.
void TfHlavniFormular::restoreConfiguration(bool service)
{
    if (!fKomunikace)
        return;
    if (Prompts().message(PromptKind::Warning, Res("Varování"),
                          Res("Tato funkce nastaví parametry ústředny podle údajů uložených v souboru na disku.")
                              + QStringLiteral("\r\n\r\n")
                              + Res("Pozor, parametry ústředny budou přepsány a naměřené údaje budou vymazány!"),
                          PbOk | PbCancel, this)
        != PbOk)
        return;
    // The restore overwrites the parameters and erases the measured data.
    if (!CheckAccess(AccessRight::ChangeParameters, false) || !CheckAccess(AccessRight::EraseMemory, false))
        return;
    HideCommWindow hide;
    fKomunikace->ConnectUnit();
    const QString name = fKomunikace->session().ReadUnitName().trimmed();
    fKomunikace->hide();
    // The dialog starts in the unit's own folder under DataFolder, built from its trimmed name and
    // serial number. If that folder does not exist, it starts in DataFolder itself.
    QString folder = QDir(DataFolder).filePath(UnitFolderName(name, fKomunikace->session().SerialNumber));
    if (!QDir(folder).exists())
        folder = DataFolder;
    FileDialog dialog(this, Res("Jméno Souboru "));
    dialog.setObjectName(QStringLiteral("OpenDialog2"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(folder);
    dialog.setNameFilter(configFileFilter());
    dialog.setDefaultSuffix(QStringLiteral("cfg"));
    // A cancelled dialog or an empty selection returns here, and the guard hides the window.
    if (Prompts().execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // scope lives until the function returns, so it covers the whole LoadConfigFile call.
    TCommWindowScope scope(*fKomunikace, QString());
    fKomunikace->LoadConfigFile(dialog.selectedFiles().first(), service);
}

void TfHlavniFormular::Natenkonfiguracestedny1Click()
{
    restoreConfiguration(false);
}

void TfHlavniFormular::Obnovenkonfiguracestednyzesouboru1Click()
{
    restoreConfiguration(true);
}
