/*
 * Builds the print-range dialog and the helpers that pick the name of a PDF file. The dialog has
 * two groups: the target (printer or PDF file) and the range (all pages, or from and to). OK
 * accepts only a from..to range that is ordered. AskPdfFileName runs a save dialog in a loop. It
 * adds ".pdf" to the chosen name and asks about overwriting a file that the dialog itself could
 * not have seen.
 */
#include "print/PrintRange.h"

#include "widgets/TypedField.h"
#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Uses DocumentsDir, or the home folder when DocumentsDir is empty.
QString defaultPdfFile()
{
    const QString folder = DocumentsDir.isEmpty() ? QDir::homePath() : DocumentsDir;
    return QDir(folder).filePath(QStringLiteral("KX234.pdf"));
}

} // namespace

// The window flags give a title bar without the usual system buttons, so OK or Cancel ends the
// dialog.
TfPrintRange::TfPrintRange(const QString &printerName, bool hasPrinter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fPrintRange"));
    setWindowTitle(Res("Print range"));

    auto *target = new QGroupBox(Res("Cíl tisku"), this);
    RadioPrinter = new QRadioButton(Res("&Tiskárna"), target);
    RadioPrinter->setObjectName(QStringLiteral("RadioPrinter"));
    // Shows the printer's name, or a note that no printer is installed.
    Label1 = new QLabel(hasPrinter ? printerName : Res("(není nainstalována žádná tiskárna)"), target);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioPdf = new QRadioButton(Res("&Soubor PDF"), target);
    RadioPdf->setObjectName(QStringLiteral("RadioPdf"));
    // The group makes the two targets exclusive, because they share their group box with the
    // label.
    auto *targets = new QButtonGroup(this);
    targets->addButton(RadioPrinter);
    targets->addButton(RadioPdf);
    // Without a printer, the printer choice is disabled and the PDF file is preselected, so ToPdf
    // is true from the start.
    RadioPrinter->setEnabled(hasPrinter);
    (hasPrinter ? RadioPrinter : RadioPdf)->setChecked(true);
    auto *targetGrid = new QGridLayout(target);
    targetGrid->addWidget(RadioPrinter, 0, 0);
    targetGrid->addWidget(Label1, 0, 1);
    targetGrid->addWidget(RadioPdf, 1, 0);
    targetGrid->setColumnStretch(1, 1);

    auto *range = new QGroupBox(Res("Range"), this);
    RadioAll = new QRadioButton(Res("&all"), range);
    RadioAll->setObjectName(QStringLiteral("RadioAll"));
    RadioPages = new QRadioButton(Res("&pages"), range);
    RadioPages->setObjectName(QStringLiteral("RadioPages"));
    // The range starts at all pages; the updateControls call at the end of the constructor
    // disables from and to to match.
    RadioAll->setChecked(true);
    sOd = new WholeNumberBox(range);
    sOd->setObjectName(QStringLiteral("sOd"));
    sOd->setFieldCaption(Res("Od strany"));
    sDo = new WholeNumberBox(range);
    sDo->setObjectName(QStringLiteral("sDo"));
    sDo->setFieldCaption(Res("Do strany"));
    auto *rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(RadioAll, 0, 0);
    rangeGrid->addWidget(RadioPages, 1, 0);
    rangeGrid->addWidget(new QLabel(Res("from"), range), 1, 1);
    rangeGrid->addWidget(sOd, 1, 2);
    rangeGrid->addWidget(new QLabel(Res("to"), range), 1, 3);
    rangeGrid->addWidget(sDo, 1, 4);
    rangeGrid->setColumnStretch(5, 1);

    OkBut = new QPushButton(Res("OK"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    OkBut->setProperty("HelpContext", 790);
    CancelBut = new QPushButton(Res("&Cancel"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(target);
    layout->addWidget(range);
    layout->addLayout(buttons);

    // RadioAll and RadioPages share the range box and so exclude each other; RadioAll's toggled
    // fires on either change, so one connection keeps from and to enabled correctly.
    connect(RadioAll, &QRadioButton::toggled, this, [this] { updateControls(); });
    connect(OkBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { OkButClick(); }); });
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(CancelBut);
    updateControls();
}

bool TfPrintRange::AllPages() const
{
    return RadioAll->isChecked();
}

bool TfPrintRange::ToPdf() const
{
    return RadioPdf->isChecked();
}

void TfPrintRange::updateControls()
{
    sOd->setEnabled(!AllPages());
    sDo->setEnabled(!AllPages());
}

void TfPrintRange::OkButClick()
{
    // The from and to boxes are committed only for a page range, so text left in them does not
    // block "all". A failed commit keeps the dialog open.
    if (!AllPages() && !TypedField::commitAll(this))
        return;
    // From 5 to 3 is refused and the dialog stays open; from 3 to 3 is accepted. The values are
    // not checked against the page count here.
    if (!AllPages() && sDo->value() < sOd->value()) {
        Prompts().message(PromptKind::Error, QString(), Res("Hodnota \"Od\" nemůže být větší než hodnota \"Do\"!"),
                          PbOk, this);
        return;
    }
    accept();
}

QString WithPdfSuffix(const QString &name)
{
    // Blanks are trimmed before the check, so " Zprava.pdf " gives "Zprava.pdf".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return trimmed;
    return trimmed + QStringLiteral(".pdf");
}

QString AskPdfFileName(QWidget *parent, const QString &offered)
{
    // A blank offer falls back to the default file.
    const QString start = offered.trimmed().isEmpty() ? defaultPdfFile() : offered.trimmed();
    // Opens in the folder of the starting name, and selectFile fills in the name itself.
    QFileDialog dialog(parent, Res("Uložit tisk do souboru PDF"), QFileInfo(start).absolutePath());
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(start);
    // Repeats until a name is accepted or the dialog is cancelled.
    for (;;) {
        if (Prompts().execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().first();
        // The dialog's default suffix is added only to a name with no suffix, so a name such as
        // "Protokol č.1" comes back without ".pdf" and gets it here.
        const QString name = WithPdfSuffix(chosen);
        // The dialog asked about the name as typed; a file under the name with ".pdf" is asked about here.
        if (name == chosen.trimmed() || !QFileInfo::exists(name)
            || AskYesNo(Res("Soubor %1 již existuje.\r\nChcete ho přepsat?").arg(QDir::toNativeSeparators(name)),
                        parent, true))
            return name;
        // When overwriting is refused, the dialog reopens on the suffixed name.
        dialog.selectFile(name);
    }
}
