/*
 * Runs a dialog that collects a note, box size, language and archive choice. On OK it reads the
 * connected unit's input modules and builds the input rows, asking ranges the constants omit
 * through TfZarukaUpres. It can archive the unit's memories, records one page from a template on
 * the preview engine, previews it and offers to save it as PDF. After the dialog closes, failures
 * from those steps are gathered in Failures and shown in a single message at the end. Static
 * helpers locate and check the template, pick a writable output folder, and record and save the
 * page.
 */
#include "unitconfig/Dokumentace.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "commwin/Komunikace.h"
#include "comm/UnitFolderName.h"
#include "data/DataUnit.h"
#include "print/PageCanvas.h"
#include "print/PreviewPrinter.h"
#include "unitconfig/DocumentationRow.h"
#include "unitconfig/KonstList.h"
#include "unitconfig/WorkTables.h"
#include "unitconfig/ZarukaUpres.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// A file can be made in folder, or in its parent when folder does not exist yet.
bool folderWritable(const QString &folder)
{
    // cleanPath removes a trailing slash so that path() gives the parent. For example,
    // "/opt/app/archiv/" is probed in "/opt/app" while archiv does not exist.
    const QString where = QDir(folder).exists() ? folder : QFileInfo(QDir::cleanPath(folder)).path();
    if (!QDir(where).exists())
        return false;
    // The probe is a real file in the folder, so a successful open shows that files can be created
    // there.
    QTemporaryFile probe(where + QStringLiteral("/probe_XXXXXX"));
    return probe.open();
}

} // namespace

TfDokumentace::TfDokumentace(TfKomunikace &komunikace, KonstList &list, TPreviewPrinter &printEngine,
                             QWidget *parent)
    : QDialog(parent), k(komunikace), konsts(list), engine(printEngine)
{
    setObjectName(QStringLiteral("fDokumentace"));
    setWindowTitle(Res("Dokumentace k VAz"));

    rePoznamka = new QPlainTextEdit(this);
    rePoznamka->setObjectName(QStringLiteral("rePoznamka"));
    rePoznamka->setLineWrapMode(QPlainTextEdit::NoWrap);
    rePoznamka->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rePoznamka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    rgSkrin = new QGroupBox(Res("Skříň"), this);
    rgSkrin->setObjectName(QStringLiteral("rgSkrin"));
    Skrin = new QButtonGroup(this);
    auto *boxLayout = new QVBoxLayout(rgSkrin);
    int id = 0;
    // Button ids 0 and 1 follow this order, and bOKClick reads checkedId() == 1 as the large box.
    for (const char *caption : {ResLater("Malá (220 x 180 x 90)"), ResLater("Velká (250 x 320 x 110)")}) {
        auto *b = new QRadioButton(Res(caption), rgSkrin);
        Skrin->addButton(b, id++);
        boxLayout->addWidget(b);
    }
    Skrin->button(0)->setChecked(true);

    cbEnglish = new QCheckBox(Res("Anglicky"), this);
    cbEnglish->setObjectName(QStringLiteral("cbEnglish"));
    cbArchiv = new QCheckBox(Res("Archív"), this);
    cbArchiv->setObjectName(QStringLiteral("cbArchiv"));
    cbArchiv->setChecked(true);

    bOK = new QPushButton(Res("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bCancel = new QPushButton(Res("Zrušit"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(Res("Poznámka :"), this));
    left->addWidget(rePoznamka, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(rgSkrin);
    right->addWidget(cbEnglish);
    right->addWidget(cbArchiv);
    right->addStretch();
    right->addWidget(bOK);
    right->addWidget(bCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(520, 260);

    // Exceptions that bOKClick does not catch itself, such as those from connecting to or reading
    // the unit, reach GuardedCall.
    connect(bOK, &QPushButton::clicked, this, [this] { GuardedCall([this] { bOKClick(); }); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfDokumentace::~TfDokumentace() = default;

void TfDokumentace::FormShow()
{
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    par.first();
    // Unit type 4 selects the large box. The same TYP_JEDNOTKY value later picks the model text.
    const bool large = par.fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger() == 4;
    Skrin->button(large ? 1 : 0)->setChecked(true);
    // When Res translates the marker "CSY" to something else, English output is forced and the
    // user cannot change it.
    if (Res("CSY") != QLatin1String("CSY")) {
        cbEnglish->setChecked(true);
        cbEnglish->hide();
    }
}

void TfDokumentace::bOKClick()
{
    // Cleared first so that Failures reports only this OK.
    Failures.clear();
    // Before the unit is read: a template that cannot be used would leave only a blank report.
    try {
        // Checked while the dialog is still shown: a bad template returns here with the dialog
        // open, before the unit is touched.
        CheckTemplate(TemplatePath(cbEnglish->isChecked()));
    } catch (const std::exception &e) {
        ShowError(ExceptionText(e), this);
        return;
    }
    // The dialog closes as accepted before the unit is read, and the steps below run without it.
    hide();
    done(QDialog::Accepted);

    UnitSession &s = k.session();
    {
        TCommWindowScope scope(k, Res("Probíhá čtení popisu kanálů."));
        k.ConnectUnit();
        s.monitor().status(Res("Probíhá čtení popisu kanálů."));
        s.ReadInputModules(s.Fitted);
    }

    Table &par = WorkTable(&TDataUnit::tZaznPar);
    par.first();
    const bool english = cbEnglish->isChecked();
    const QString serial = QString::number(par.fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger());
    TfZarukaUpres question(parentWidget());
    // A single question dialog, captured by reference, is reused for every channel Rows asks
    // about. Its fields are read even after a rejection, and Rows ignores them when accepted is
    // false.
    const RangeQuestion ask = [&question](int channel, bool resistance) {
        RangeAnswer a;
        if (resistance)
            question.AskRangeTop(channel);
        else
            question.AskDescription(channel);
        a.accepted = Prompts().execDialog(question) == QDialog::Accepted;
        a.rangeTop = question.seMez->value();
        a.description = question.ePopis->text();
        a.forAll = question.cbForAll->isChecked();
        return a;
    };
    // s.ModuleInfo is what ReadInputModules just filled; each byte selects a channel's constants
    // record.
    const auto rows = Documentation::Rows(konsts, s.ModuleInfo, english, ask);
    const TemplateValues values = Documentation::Values(
        par.fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger(), serial,
        par.fieldByName(QStringLiteral("KAPACITA_PAMETI")).asInteger(), VendorFolderName, Skrin->checkedId() == 1,
        rePoznamka->toPlainText(), english, rows);

    if (cbArchiv->isChecked()) {
        try {
            // The dump goes under the archiv folder plus the serial, for example
            // ".../archiv/1234". A failure is only recorded, and printing still goes ahead.
            k.DumpEeproms(OutputFolder(QStringLiteral("archiv")) + serial, true);
        } catch (const std::exception &e) {
            Failures << Res("Archiv pamětí ústředny se nepodařilo uložit:") + QLatin1Char(' ') + ExceptionText(e);
        }
    }
    k.hide();

    try {
        RecordPage(engine, values, TemplatePath(english));
    } catch (const std::exception &e) {
        Failures << ExceptionText(e);
    }
    // Previews only when a page was recorded and the document has ended. A template failure in
    // RecordPage still calls EndDoc first.
    if (engine.GetPageCount() > 0 && !engine.InDocument()) {
        engine.Preview();
        if (Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                              Res("Přejete si uložit tiskový report do souboru ?"), PbYes | PbNo | PbDefaultNo,
                              parentWidget())
            == PbYes) {
            try {
                // The file name base is the docprint folder plus the serial. SavePage adds the
                // numbered suffix.
                SavePage(engine, OutputFolder(QStringLiteral("docprint")) + serial);
            } catch (const std::exception &e) {
                Failures << ExceptionText(e);
            }
        }
    }
    if (!Failures.isEmpty())
        ShowError(Failures.join(QStringLiteral("\n")), parentWidget());
}

void TfDokumentace::RecordPage(TPreviewPrinter &engine, const TemplateValues &values, const QString &templatePath)
{
    // BeginDoc and EndDoc always pair: any failure in between is kept in failure, the document is
    // ended, and only then is EKxError raised.
    engine.BeginDoc();
    QString failure;
    try {
        PageCanvas &canvas = engine.GetCanvas();
        const TDeviceMetrics &m = engine.Metrics();
        // The margin is 0.1 engine units in pixels. With offset 50 and margin 20, left is 70, and
        // on a 2480-pixel width the right edge is 2480 - 70 - 20 = 2390.
        const int margin = engine.UnitsToPixelsX(0.1);
        const int left = m.PhysicalOffsetX + margin;
        const int top = m.PhysicalOffsetY + margin;
        const QRect area(QPoint(left, top), QPoint(m.PhysicalWidth - left - margin, m.PhysicalHeight - top - margin));
        TemplateRenderer renderer;
        renderer.Values = values;
        renderer.SetTemplateCanvas(&canvas, m.LogPixelsY);
        renderer.SetTemplatePage(area, margin);
        // Checked again here because this static method can get any path. Throwing before
        // PrintTemplateFile leaves the begun page empty.
        CheckTemplate(templatePath);
        renderer.PrintTemplateFile(templatePath);
    } catch (const std::exception &e) {
        failure = ExceptionText(e);
    }
    engine.EndDoc();
    if (!failure.isEmpty())
        throw EKxError(failure);
}

QString TfDokumentace::SavePage(TPreviewPrinter &engine, const QString &baseName)
{
    // Refused before any folder is made, so nothing is created for an empty engine.
    if (engine.GetPageCount() == 0)
        throw EKxError(Res("Není co uložit."));
    MakeFolderFor(baseName);
    const QString name = NextFreeNumberedName(baseName);
    engine.PrintToPdf(name, 0, 0);
    // The file's existence and size are checked, since PrintToPdf reports no result here. A
    // missing or zero-byte file raises EFileError.
    if (!QFileInfo(name).isFile() || QFileInfo(name).size() == 0)
        throw EFileError(name, FileUse::Save, Res("soubor nevznikl nebo je prázdný"));
    return name;
}

QString TfDokumentace::TemplatePath(bool english)
{
    const QString name = english ? QStringLiteral("PrintEN.pmk") : QStringLiteral("PrintCZ.pmk");
    // The folder beside the executable wins over the installed data folder. cleanPath folds the
    // "../" of the second folder.
    for (const QString &folder : {ExeDir, ExeDir + QStringLiteral("../share/kx234/")}) {
        if (QFileInfo::exists(folder + name))
            return QDir::cleanPath(folder + name);
    }
    // The unchecked name is returned so that CheckTemplate reports the path the user expects to
    // find.
    return ExeDir + name;
}

void TfDokumentace::CheckTemplate(const QString &path)
{
    if (!CheckRegularFile(path, FileUse::Read))
        throw EKxError(Res("Šablona tisku nebyla nalezena:") + QLatin1Char(' ') + QDir::toNativeSeparators(path));
}

QString TfDokumentace::OutputFolder(const QString &name)
{
    const QString beside = ExeDir + name + QLatin1Char('/');
    if (folderWritable(beside))
        return beside;
    // Falls back to DataDir when the folder beside the executable cannot be written, or when
    // neither it nor its parent exists.
    return DataDir + name + QLatin1Char('/');
}
