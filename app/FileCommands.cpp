// The main window's file commands: open and append a measured-data file, recent files, download
// from a unit, printer set-up, print; and OpenDataFile, which loads a file and shows it in the table window.

#include "app/MainWindow.h"

#include "app/GraphPrintChoice.h"
#include "app/HistoryList.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "datafile/DataFileLoader.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "print/ExportCsv.h"
#include "print/ExportDbf.h"
#include "print/MeasurementProtocol.h"
#include "print/PreviewPrinter.h"
#include "print/PrintProgress.h"
#include "print/SetMargins.h"
#include "print/VyberProTisk.h"
#include "tables/DataView.h"
#include "widgets/FileDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Hides the loading window and restores the cursor when the scope ends, also after an exception.
struct LoadingScope {
    LoadingScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~LoadingScope()
    {
        if (fNacitani)
            fNacitani->hide();
        QApplication::restoreOverrideCursor();
    }
};

// Opens a table when closed and goes to its first row; failures are ignored.
void openAtFirstRow(Table *table)
{
    if (!table)
        return;
    try {
        if (!table->isOpen())
            table->open();
        table->first();
    } catch (const std::exception &) {
    }
}

// Goes back to a remembered row when it is still visible.
void returnToMark(Table &table, Bookmark mark)
{
    if (mark != 0 && table.bookmarkValid(mark))
        table.gotoBookmark(mark);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

} // namespace

// ---------------------------------------------------------------- pieces

void TfHlavniFormular::releaseDataWindows()
{
    ShowHint(QString());   // the hint was about the file shown so far
    delete fDataTab;
    if (fGraphWindow)
        hideChannelBox();
    delete fGraphWindow;
}

void TfHlavniFormular::disableGraphControls()
{
    for (QAction *a : {ToolButton16, ToolButton17, ToolButton18, ToolButton19, ToolButton20, ToolButton22,
                       ToolButton23, ToolButton24})
        a->setEnabled(false);
    Edit972->setEnabled(false);
    Edit972->clear();
}

void TfHlavniFormular::enableDataCommands()
{
    for (QAction *a : {ToolButton4, ToolButton5, ToolButton6, Tisk1, Export1, ExportCsv1, Tabulka1, Graf1})
        setCommandEnabled(a, true);
}

void TfHlavniFormular::disableDataCommands()
{
    for (QAction *a : {ToolButton4, ToolButton5, ToolButton6, Tisk1, Export1, ExportCsv1, Tabulka1, Graf1}) {
        a->setEnabled(false);
        for (int i = 0; fControlsDisabled && i < mainControls.size(); ++i)
            if (mainControls[i].action == a)
                savedStates[i] = false;
    }
}

bool TfHlavniFormular::LoadMeasuredDataFile(const QString &fileName, bool append)
{
    return ::LoadMeasuredDataFile(fileName, append);
}

// ---------------------------------------------------------------- OpenDataFile

void TfHlavniFormular::OpenDataFile(const QString &path, bool append)
{
    // A printout being laid out or written reads the opened data: they stay until it ends.
    if (TPrintProgress::Running())
        throw EUserInterrupt(Res("Soubor %1 nyní nelze otevřít. Otevřete ho, až program dokončí rozpracovanou činnost.")
                                 .arg(QDir::toNativeSeparators(path)));
    LoadingScope scope;
    releaseDataWindows();
    disableGraphControls();
    // Nothing is shown, and nothing offers the tables the load left behind.
    const auto showNothing = [this] {
        if (fNacitani)
            fNacitani->hide();   // gives the commands back before they are disabled below
        disableDataCommands();
    };
    QString damage;   // said once the rows read before the damage are shown
    try {
        LoadMeasuredDataFile(path, append);
    } catch (const EDamagedDataFile &e) {
        if (!e.dataLoaded()) {
            showNothing();
            throw;
        }
        damage = ExceptionText(e);
    } catch (...) {
        showNothing();
        throw;
    }

    if (DataUnit)
        openAtFirstRow(DataUnit->tData);
    auto *table = new TfDataTab(Panel1);
    fDataTab = table;
    if (DataUnit)
        openAtFirstRow(DataUnit->tData);
    table->setWindowTitle(DataTableCaption(false));

    if (fNacitani)
        fNacitani->hide();   // gives the commands back before they are enabled below
    dockWindow(table, false);
    table->SetBinGridHeight(table->height() / 3);
    enableDataCommands();
    table->FocusGrid();
    if (!damage.isEmpty())
        ShowError(damage, this);
}

// ---------------------------------------------------------------- commands

QString TfHlavniFormular::ChooseDataFile()
{
    FileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setWindowTitle(Res("Jméno Souboru "));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(LastDataFolder);
    const QStringList filters = {Res("Data z měřicí ústředny") + QStringLiteral(" (*.kxr)"),
                                 Res("Všechny soubory") + QStringLiteral(" (*.*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    dialog.setDefaultSuffix(QStringLiteral("kxr"));
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void TfHlavniFormular::openChosenFile(bool append)
{
    const QString name = ChooseDataFile();
    if (name.isEmpty())
        return;
    OpenDataFile(name, append);
    // A file that showed no data ("Soubor neobsahuje žádná data!") is not listed as opened.
    const auto *table = qobject_cast<const TfDataTab *>(fDataTab.data());
    if (table && table->ShowsData())
        HistoryList1->AddFile(name);
    LastDataFolder = folderOf(name);
}

void TfHlavniFormular::Zdisku1Click()
{
    openChosenFile(false);
}

void TfHlavniFormular::Pidatsoubor1Click()
{
    openChosenFile(true);
}

void TfHlavniFormular::OpenRecentFile(const QString &path)
{
    OpenDataFile(path, false);
    LastDataFolder = folderOf(path);
}

void TfHlavniFormular::Zstedny1Click()
{
    if (!fKomunikace)
        return;
    struct HideAtEnd {
        ~HideAtEnd()
        {
            if (fKomunikace)
                fKomunikace->hide();
            if (fNacitani)
                fNacitani->hide();
        }
    } hideAtEnd;

    fKomunikace->ConnectUnit();
    const DownloadResult download = fKomunikace->DownloadData(false);
    if (!download.written())
        return;
    const QString name = download.fileName;

    releaseDataWindows();
    fKomunikace->hide();
    disableGraphControls();
    QString failure;
    {
        LoadingScope scope;
        try {
            LoadMeasuredDataFile(name, false);
        } catch (const std::exception &e) {
            failure = ExceptionText(e);
        }
        if (failure.isEmpty()) {
            HistoryList1->AddFile(name);   // only a file that opened is listed
            if (DataUnit) {
                openAtFirstRow(DataUnit->tData);
                openAtFirstRow(DataUnit->tDataBin);
            }
            auto *table = new TfDataTab(Panel1);
            fDataTab = table;
            table->setWindowTitle(DataTableCaption(false));
            if (fNacitani)
                fNacitani->hide();   // the commands enabled below survive the restore
            enableDataCommands();
            dockWindow(table, false);
            table->SetBinGridHeight(table->height() / 3);
            table->FocusGrid();
            return;
        }
    }
    disableDataCommands();
    // The data are safe in the file (and the unit may be erased already): say where.
    ShowError(failure + QStringLiteral("\n\n")
              + Res("Přenesená data byla uložena do souboru %1, ale soubor nelze otevřít.")
                    .arg(QDir::toNativeSeparators(name)),
              this);
}

QPrinter &TfHlavniFormular::Printer()
{
    if (!fPrinter)
        fPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *fPrinter;
}

void TfHlavniFormular::Nastaventiskrny1Click()
{
    QPrintDialog dialog(&Printer(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.setWindowTitle(Res("Nastavení tiskárny"));
    // Choosing only: nothing is printed, so the accepting button is not called "Print".
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(Res("OK"));
    // The paper, orientation and file chosen are what the next printout uses, also without a printer.
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    // The protocols set their own orientation from the table print settings: the set-up's goes there.
    TakeTablePrintOrientation(Printer().pageLayout().orientation() == QPageLayout::Landscape);
    if (Preview)
        Preview->TakePrinterSetUp(Printer());
}

// ---------------------------------------------------------------- print

void TfHlavniFormular::createPreview()
{
    Preview = new TPreviewPrinter(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    // The program's engine measures in centimetres (the graph printout switches to millimetres).
    Preview->SetUnits(unCentimeters);
    MainPreview = Preview;
    connect(Preview, &QObject::destroyed, [engine = Preview] {
        if (MainPreview == engine)
            MainPreview = nullptr;
    });
    // The protocol marks alarms as the table window colours them.
    ProtocolInputs().AlarmColoring = [] { return ::fDataTab && ::fDataTab->AlarmColoring; };
}

void TfHlavniFormular::Export1Click()
{
    if (!DataUnit)
        return;
    ProgramExportUi ui(fKomunikace ? fKomunikace->SaveDialog1 : nullptr, fNacitani);
    ExportDbf(*DataUnit, ui, this);
}

void TfHlavniFormular::ExportCsv1Click()
{
    if (!DataUnit)
        return;
    ProgramExportUi ui(fKomunikace ? fKomunikace->SaveDialog1 : nullptr, fNacitani, CsvExportKind());
    ExportCsv(*DataUnit, ui, this);
}

void TfHlavniFormular::Tisk1Click()
{
    if (!DataUnit)
        return;
    const TPrintTarget target = ChoosePrintTarget(fGraphWindow, this);
    if (target == TPrintTarget::None)
        return;
    // The pages are recorded pictures: the tables and the graph are back before the preview opens.
    if (recordPrintout(target))
        Preview->Preview();
}

bool TfHlavniFormular::recordPrintout(TPrintTarget target)
{
    TDataUnit &du = *DataUnit;
    Table *data = du.tData;
    Table *bin = du.tDataBin;
    data->disableControls();
    bin->disableControls();
    const Bookmark dataMark = data->isOpen() ? data->bookmark() : 0;
    const Bookmark binMark = bin->isOpen() ? bin->bookmark() : 0;
    ScopeExit restore([&] {
        du.RangeStart = 0;
        du.RangeEnd = EncodeDateTime(2099, 1, 1);
        try {
            if (data->isOpen()) {
                data->setFiltered(false);
                returnToMark(*data, dataMark);
            }
        } catch (const std::exception &) {
        }
        try {
            if (bin->isOpen()) {
                if (bin->filtered())
                    bin->refresh();
                else
                    bin->setFiltered(true);
                returnToMark(*bin, binMark);
            }
        } catch (const std::exception &) {
        }
        data->enableControls();
        bin->enableControls();
        endSingleChannelView(true);
    });

    if (target == TPrintTarget::Graph) {
        Printer();
        Preview->SetPrinter(fPrinter);
        return PrintGraphWindow(fGraphWindow, *Preview, this);
    }
    TfVyberProTisk choice(this);
    choice.IncludeBinary = true;
    choice.FormShow();
    if (Prompts().execDialog(choice) != QDialog::Accepted)
        return false;
    TfSetMargins settings(this);
    settings.Engine = Preview;
    settings.CheckLandscape->setVisible(true);
    Prompts().execDialog(settings);
    // The hourglass while the protocol is laid out (not over the dialogs).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    Printer();
    Preview->SetPrinter(fPrinter);
    Preview->Title = Res("Protokol o měření");
    PrintMeasurementProtocol(*Preview, false, false);
    return true;
}
