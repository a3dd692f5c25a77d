/*
 * Shows the opened measured data in two grids stacked in a splitter: analog records of tData
 * above, on/off records of tDataBin below. FormCreate, run from the constructor, builds each
 * grid's columns from its table definition and the opened file's channels, reports progress to the
 * loading window, and throws when neither table has records. Cell colouring marks outages and,
 * with the menu switch on, alarm limits. The context menu opens the parameter, outage and
 * statistics dialogs and the DBF and CSV exports. The grids' enter handlers and the
 * synchronisation command set the data module's two sync flags.
 */
#include "tables/DataView.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "print/ExportCsv.h"
#include "print/ExportDbf.h"
#include "print/SetMargins.h"
#include "tables/ParamSoub.h"
#include "tables/Statistics.h"
#include "tables/StatisticsPrint.h"
#include "tables/Vypadky.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <memory>

// Points at the live table window: the constructor sets it, and the destructor clears it only
// while it still points to that window.
TfDataTab *fDataTab = nullptr;

namespace {

// Settings section and key under which the alarm-colouring switch is kept from one window to the
// next.
const QString SectionDataTab = QStringLiteral("DataTab");
const QString KeyAlarmColor = QStringLiteral("AlarmColor");

// Reports to the loading window when one exists; otherwise does nothing.
void progress(int percent)
{
    if (fNacitani)
        fNacitani->SetProgress(percent);
}

// The table is open and has a first record (any error counts as no data).
bool hasRecords(Table *t)
{
    try {
        if (!t || !t->isOpen())
            return false;
        // Leaves the cursor on the first record as a side effect.
        t->first();
        return !t->isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// Date and time columns are recognised by name, in any letter case.
bool isDateOrTime(const QString &field)
{
    return field.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("CAS"), Qt::CaseInsensitive) == 0;
}

// Builds a display format with the channel's decimals clamped to 0..15: 2 gives "0.00", while 0 or
// a negative count gives "0".
QString decimalsFormat(int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

int textWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Cell colours of both grids: the date and time of a record with an outage in red; with alarm
// colouring on, a channel's value by channelColour(n) (an invalid colour leaves the cell as it is).
template <typename ChannelColour>
void colourCell(const TKXCellField &Field, bool alarmColoring, QColor &Background, ChannelColour channelColour)
{
    const QString name = Field.FieldName();
    if (isDateOrTime(name)) {
        if (Field.RecordValue(QStringLiteral("VYPADEK")).toBool())
            Background = AlarmRed;
        return;
    }
    if (!alarmColoring)
        return;
    const int n = ChannelNumberOfField(name);
    // Only fields whose name carries a channel number from 1 to 16 are coloured, and an empty
    // value is never coloured.
    if (n < 1 || n > 16 || Field.IsNull())
        return;
    const QColor c = channelColour(n);
    if (c.isValid())
        Background = c;
}

} // namespace

// Both limits crossed give fuchsia, limit 1 gives yellow and limit 2 gives red; no hit returns an
// invalid colour.
QColor AlarmColour(AlarmHit hit)
{
    switch (hit) {
    case AlarmHit::Both: return AlarmFuchsia;
    case AlarmHit::Limit1: return AlarmYellow;
    case AlarmHit::Limit2: return AlarmRed;
    case AlarmHit::None: break;
    }
    return QColor();
}

// Reads the two characters at index 5 and 6 of the field name with StrToIntVal, e.g. "12" in
// "ABCDE12X"; the column setup and the colouring both find a field's channel this way.
int ChannelNumberOfField(const QString &fieldName)
{
    return StrToIntVal(fieldName.mid(5, 2));
}

// ---------------------------------------------------------------------------------------------

TfDataTab::TfDataTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fDataTab"));
    setWindowTitle(Res("Tabulka naměřených hodnot"));
    if (parent)
        setGeometry(parent->rect());
    fDataTab = this;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RxSplitter1 = new QSplitter(Qt::Vertical, this);
    RxSplitter1->setObjectName(QStringLiteral("RxSplitter1"));
    RxSplitter1->setHandleWidth(3);
    RxSplitter1->setChildrenCollapsible(false);
    layout->addWidget(RxSplitter1);

    const TKXGridOptions gridOptions = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines
        | dgConfirmDelete | dgCancelOnExit;
    RxKXDBGrid1 = new TRxKXDBGrid(RxSplitter1);
    RxKXDBGrid1->setObjectName(QStringLiteral("RxKXDBGrid1"));
    RxKXDBGrid1->SetOptions(gridOptions);
    BinGrid = new TRxKXDBGrid(RxSplitter1);
    BinGrid->setObjectName(QStringLiteral("BinGrid"));
    BinGrid->SetOptions(gridOptions);
    // The on/off grid has one title level and starts hidden and disabled; FormCreate shows it only
    // when DataBin has records.
    BinGrid->SetTitleLevels(1);
    BinGrid->resize(BinGrid->width(), 64);
    BinGrid->setEnabled(false);
    BinGrid->setVisible(false);
    RxSplitter1->addWidget(RxKXDBGrid1);
    RxSplitter1->addWidget(BinGrid);
    // Extra height goes to the analog grid; the on/off grid keeps its own size unless
    // SetBinGridHeight sets it.
    RxSplitter1->setStretchFactor(0, 1);
    RxSplitter1->setStretchFactor(1, 0);

    // Without a data module the grids get no source; FormCreate then throws its no-data error.
    if (DataUnit) {
        RxKXDBGrid1->SetDataSource(DataUnit->tData);
        BinGrid->SetDataSource(DataUnit->tDataBin);
    }
    RxKXDBGrid1->OnGetCellParams = [this](TCustomKXDBGrid *s, const TKXCellField &f, TKXFont &font, QColor &bg,
                                          bool hl) { RxKXDBGrid1GetCellParams(s, f, font, bg, hl); };
    BinGrid->OnGetCellParams = [this](TCustomKXDBGrid *s, const TKXCellField &f, TKXFont &font, QColor &bg,
                                      bool hl) { BinGridGetCellParams(s, f, font, bg, hl); };
    RxKXDBGrid1->OnEnter = [this](TCustomKXDBGrid *) { RxKXDBGrid1Enter(); };
    BinGrid->OnEnter = [this](TCustomKXDBGrid *) { BinGridEnter(); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    // A menu item gets status and tool tips only when a hint is given, and a help context only
    // when the number is positive.
    auto item = [this](const char *name, const char *caption, const char *hint, int helpContext) {
        QAction *a = PopupMenu1->addAction(Res(caption));
        a->setObjectName(QLatin1String(name));
        if (hint) {
            a->setStatusTip(Res(hint));
            a->setToolTip(Res(hint));
        }
        if (helpContext > 0)
            a->setProperty("HelpContext", helpContext);
        return a;
    };
    Parametry1 = item("Parametry1", ResLater("Parametry"), ResLater("Přehled parametrů záznamu tohoto souboru"), 18);
    Zmna1 = item("Zmna1", ResLater("Výpadky měření"), ResLater("Seznam výpadků měření"), 23);
    Export1 = item("Export1", ResLater("Export"), ResLater("Export naměřených údajů do formátu *.dbf"), 0);
    ExportCsv1 = item("ExportCsv1", ResLater("Export do CSV"), ResLater("Export naměřených údajů do formátu *.csv"), 0);
    Barevalarm = item("Barevalarm", ResLater("Barevné rozlišení alarmů"),
                      ResLater("Zapnutí/vypnutí barevného rozlišení alarmových stavů"), 19);
    SynchroTab = item("SynchroTab", ResLater("Synchronizace tabulek"), nullptr, 0);
    Statistickdaje1 = item("Statistickdaje1", ResLater("Statistické údaje"), nullptr, 0);
    // Barevalarm and SynchroTab carry a check mark; SynchroTab starts disabled, and FormCreate
    // disables it again.
    Barevalarm->setCheckable(true);
    SynchroTab->setCheckable(true);
    SynchroTab->setEnabled(false);
    connect(Parametry1, &QAction::triggered, this, [this] { GuardedCall([&] { Parametry1Click(); }); });
    connect(Zmna1, &QAction::triggered, this, [this] { GuardedCall([&] { Zmna1Click(); }); });
    connect(Export1, &QAction::triggered, this, [this] { GuardedCall([&] { Export1Click(); }); });
    connect(ExportCsv1, &QAction::triggered, this, [this] { GuardedCall([&] { ExportCsv1Click(); }); });
    connect(Barevalarm, &QAction::triggered, this, [this] { GuardedCall([&] { BarevalarmClick(); }); });
    connect(SynchroTab, &QAction::triggered, this, [this] { GuardedCall([&] { SynchroTabClick(); }); });
    connect(Statistickdaje1, &QAction::triggered, this, [this] { GuardedCall([&] { Statistickdaje1Click(); }); });

    // A failure of FormCreate is caught here, so the rest of the constructor still finishes and
    // the window object exists; the exception is then handed to GuardedCall by rethrowing it
    // inside.
    try {
        FormCreate();
    } catch (...) {
        // The loading window goes before the failure is shown.
        if (fNacitani)
            fNacitani->hide();
        const std::exception_ptr failure = std::current_exception();
        GuardedCall([failure] { std::rethrow_exception(failure); });
    }
}

TfDataTab::~TfDataTab()
{
    // Saves the alarm-colouring switch; like the other handlers, it runs through GuardedCall.
    GuardedCall([this] { FormDestroy(); });
    if (fDataTab == this)
        fDataTab = nullptr;
}

void TfDataTab::FormCreate()
{
    if (!DataUnit)
        throw EKxError(Res("Soubor neobsahuje žádná data!"));
    TDataUnit &du = *DataUnit;
    progress(10);
    Table &kanalys = *du.tKanalyS;
    if (!kanalys.isOpen())
        kanalys.open();
    kanalys.setFiltered(false);
    kanalys.first();

    const bool analog = hasRecords(du.tData);
    // The stored switch defaults to on; storedAlarmColoring keeps the value read here so that
    // FormDestroy can write it back unchanged.
    storedAlarmColoring = ReadSettingBool(SectionDataTab, KeyAlarmColor, true);
    AlarmColoring = storedAlarmColoring;
    Barevalarm->setChecked(AlarmColoring);
    // A unit type without alarms: the switch is off and greyed; the stored setting stays as it is.
    const OpenedFileModel &file = du.OpenedFile;
    alarmsAvailable = file.unitHasAlarms();
    if (!alarmsAvailable) {
        AlarmColoring = false;
        Barevalarm->setChecked(false);
        Barevalarm->setEnabled(false);
    } else {
        Barevalarm->setEnabled(true);
    }

    const QLocale loc;
    const QDate sampleDate(2000, 12, 28);
    const QTime sampleTime(11, 55, 55);
    if (analog) {
        RxKXDBGrid1->setEnabled(true);
        RxKXDBGrid1->setVisible(true);
        TKXDBGridColumns &cols = RxKXDBGrid1->Columns();
        cols.Clear();
        const QFont gridFont = RxKXDBGrid1->font();

        // Date and time have no upper title and put their label in the second title row, where the
        // channel columns show the unit under the name.
        TKXColumn *date = cols.Add();
        date->SetFieldName(QStringLiteral("DATUM"));
        date->Title()->SetCaption(QString());
        date->Title()->SetCaption2(Res("Datum"));
        date->SetAlignment(TAlignment::taRightJustify);
        date->DisplayFormat = QStringLiteral("ddddd");
        const auto measure = [&gridFont](const QString &text) { return textWidth(gridFont, text); };
        // The column width is the pixel width, in the grid font, of the text that
        // WidestDateTimeText picks for the short date format, plus 8 pixels.
        date->SetWidth(measure(WidestDateTimeText(KXShortDateFormat(), measure)) + 8);

        TKXColumn *time = cols.Add();
        time->SetFieldName(QStringLiteral("CAS"));
        time->Title()->SetCaption(QString());
        time->Title()->SetCaption2(Res("Čas"));
        time->SetAlignment(TAlignment::taRightJustify);
        time->DisplayFormat = QStringLiteral("tt");
        time->SetWidth(measure(WidestDateTimeText(KXLongTimeFormat(), measure)) + 8);
        progress(20);

        const TableDef &def = du.tData->def();
        // Fields from index 4 on are channel values; the first four are not listed as channels,
        // and date and time come from the named columns above.
        for (int i = 4; i < def.fields.size(); ++i) {
            TKXColumn *c = cols.Add();
            c->SetField(i);
            // Each column takes its decimals, name and unit from the opened file's channel whose
            // number is in its field name.
            const OpenedChannel &ch = file.channel(ChannelNumberOfField(def.fields[i].name));
            c->DisplayFormat = decimalsFormat(ch.shownDecimals);
            c->Title()->SetCaption(ch.name);
            c->Title()->SetCaption2(ch.unit);
        }
        RxKXDBGrid1->UpdateLayout();
        progress(40);
    } else {
        RxKXDBGrid1->setEnabled(false);
        RxKXDBGrid1->setVisible(false);
    }
    SynchroTab->setEnabled(false);

    const bool binary = hasRecords(du.tDataBin);
    if (binary) {
        BinGrid->setVisible(true);
        BinGrid->setEnabled(true);
        TKXDBGridColumns &cols = BinGrid->Columns();
        cols.Clear();

        TKXColumn *date = cols.Add();
        date->SetFieldName(QStringLiteral("DATUM"));
        date->Title()->SetCaption(Res("Datum"));
        date->SetAlignment(TAlignment::taRightJustify);
        date->DisplayFormat = QStringLiteral("ddddd");
        TKXColumn *time = cols.Add();
        time->SetFieldName(QStringLiteral("CAS"));
        time->Title()->SetCaption(Res("Čas"));
        time->SetAlignment(TAlignment::taRightJustify);
        time->DisplayFormat = QStringLiteral("tt");
        progress(60);

        const TableDef &def = du.tDataBin->def();
        // On/off channel fields start one index later, at 5.
        for (int i = 5; i < def.fields.size(); ++i) {
            TKXColumn *c = cols.Add();
            c->SetField(i);
            const OpenedChannel &ch = file.channel(ChannelNumberOfField(def.fields[i].name));
            // Empty on and off texts fall back to the Res texts; DisplayValues lists the closed
            // text first, then the open one, separated by ';'.
            const QString openText = ch.offText.isEmpty() ? Res("Rozepnuto") : ch.offText;
            const QString closedText = ch.onText.isEmpty() ? Res("Sepnuto") : ch.onText;
            c->DisplayValues = closedText + QLatin1Char(';') + openText;
            c->Title()->SetCaption(ch.name);
        }
        // The on/off table is shown in file order (appended files follow the first one). The
        // synchronisation would look events up by their time, which this order has not: its menu
        // item stays disabled.
        du.tDataBin->setFiltered(true);
        du.tDataBin->first();
        BinGrid->UpdateLayout();
        // The on/off grid starts at a third of the window height when both grids show.
        SetBinGridHeight(height() / 3);
    }
    // Keyboard focus given to the window goes to the analog grid, else to the on/off grid, else
    // nowhere.
    setFocusProxy(analog ? static_cast<QWidget *>(RxKXDBGrid1) : binary ? BinGrid : nullptr);
    progress(80);

    // The no-data error comes only after both grids were set up; showsData records whether
    // anything is shown.
    showsData = analog || binary;
    if (!showsData)
        throw EKxError(Res("Soubor neobsahuje žádná data!"));
    // Synchronisation starts off in both directions.
    du.SyncDataFromBin = false;
    du.SyncBinFromData = false;
    progress(100);
}

void TfDataTab::FormDestroy()
{
    // A unit type without alarms never changed the switch: the stored value stays.
    WriteSettingBool(SectionDataTab, KeyAlarmColor, alarmsAvailable ? AlarmColoring : storedAlarmColoring);
}

void TfDataTab::SetBinGridHeight(int h)
{
    // Does nothing unless both grids are visible, since only then does the splitter divide the
    // height.
    if (!BinGrid->isVisibleTo(this) || !RxKXDBGrid1->isVisibleTo(this))
        return;
    // Activating the layout first gives the splitter its real height before the sizes are
    // computed.
    if (QLayout *l = layout())
        l->activate();
    const int total = RxSplitter1->height() > 0 ? RxSplitter1->height() : height();
    // Example with a total of 600 and a handle of 3: h 200 gives sizes 397 and 200, while h 700 is
    // clamped to 596 and gives 1 and 596.
    h = std::clamp(h, 1, std::max(1, total - RxSplitter1->handleWidth() - 1));
    RxSplitter1->setSizes({std::max(1, total - RxSplitter1->handleWidth() - h), h});
}

// Prefers the analog grid and falls back to the on/off grid; when neither can take focus, focus
// stays where it is.
void TfDataTab::FocusGrid()
{
    if (RxKXDBGrid1->isVisibleTo(this) && RxKXDBGrid1->isEnabled())
        RxKXDBGrid1->setFocus(Qt::OtherFocusReason);
    else if (BinGrid->isVisibleTo(this) && BinGrid->isEnabled())
        BinGrid->setFocus(Qt::OtherFocusReason);
}

void TfDataTab::contextMenuEvent(QContextMenuEvent *event)
{
    // Remembers which widget had focus before the menu opened, since the menu takes it;
    // gridFocused and the menu commands use it.
    focusAtMenu = QApplication::focusWidget();
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TfDataTab::gridFocused(QWidget *grid) const
{
    QWidget *f = QApplication::focusWidget();
    // While no widget or a menu holds focus, the widget remembered when the menu opened stands in.
    if (f == nullptr || qobject_cast<QMenu *>(f))
        f = focusAtMenu;
    return f == grid;
}

// -- cell colouring ------------------------------------------------------------------------------

void TfDataTab::RxKXDBGrid1GetCellParams(TCustomKXDBGrid *, const TKXCellField &Field, TKXFont &, QColor &Background,
                                         bool)
{
    if (!DataUnit)
        return;
    const OpenedFileModel &file = DataUnit->OpenedFile;
    colourCell(Field, AlarmColoring, Background, [&](int n) {
        // Each value is checked as a float against its channel's analog rule.
        return AlarmColour(AnalogAlarmHit(file.channel(n).analogRule(), float(Field.AsFloat())));
    });
}

void TfDataTab::BinGridGetCellParams(TCustomKXDBGrid *, const TKXCellField &Field, TKXFont &, QColor &Background,
                                     bool)
{
    if (!DataUnit)
        return;
    const OpenedFileModel &file = DataUnit->OpenedFile;
    colourCell(Field, AlarmColoring, Background, [&](int n) {
        return AlarmColour(BinaryAlarmHit(file.channel(n).binaryRule(), Field.AsBoolean()));
    });
}

// -- commands ------------------------------------------------------------------------------------

void TfDataTab::BarevalarmClick()
{
    // Without alarms the check mark is forced back off and nothing else changes.
    if (!alarmsAvailable) {
        Barevalarm->setChecked(false);
        return;
    }
    // The action has already flipped its own check mark; the flag is toggled and the mark set from
    // it so both agree, then both grids repaint with the new colours.
    AlarmColoring = !AlarmColoring;
    Barevalarm->setChecked(AlarmColoring);
    RxKXDBGrid1->Refresh();
    BinGrid->Refresh();
}

void TfDataTab::SynchroTabClick()
{
    if (!DataUnit)
        return;
    if (SynchroTab->isChecked()) {
        // With the switch on, the grid that had focus when the menu opened becomes the sync
        // source: SyncBinFromData for the analog grid, SyncDataFromBin for the on/off grid. Only
        // one widget holds focus, so at most one flag is true.
        DataUnit->SyncBinFromData = gridFocused(RxKXDBGrid1);
        DataUnit->SyncDataFromBin = gridFocused(BinGrid);
    } else {
        DataUnit->SyncBinFromData = false;
        DataUnit->SyncDataFromBin = false;
    }
    // The remembered focus is used once and then dropped.
    focusAtMenu = nullptr;
}

void TfDataTab::RxKXDBGrid1Enter()
{
    if (!DataUnit)
        return;
    // Entering a grid makes it the sync source when the switch is on and clears the opposite
    // direction.
    DataUnit->SyncBinFromData = SynchroTab->isChecked();
    DataUnit->SyncDataFromBin = false;
}

void TfDataTab::BinGridEnter()
{
    if (!DataUnit)
        return;
    DataUnit->SyncDataFromBin = SynchroTab->isChecked();
    DataUnit->SyncBinFromData = false;
}

void TfDataTab::Parametry1Click()
{
    focusAtMenu = nullptr;
    if (!DataUnit)
        return;
    Table &kanalys = *DataUnit->tKanalyS;
    if (!kanalys.isOpen())
        kanalys.open();
    // While the parameters dialog runs, kanalys shows measured channels only; FilterOff removes
    // the filter and its handler when the method ends, even by an exception, and swallows its own
    // errors.
    kanalys.setOnFilterRecord([](Table &t) { return ReadChannelRow(t).measured; });
    kanalys.setFiltered(true);
    struct FilterOff {
        Table &t;
        ~FilterOff()
        {
            try {
                t.setFiltered(false);
                t.setOnFilterRecord(nullptr);
            } catch (const std::exception &) {
            }
        }
    } off{kanalys};
    TfParamSoub dialog(this);
    Prompts().execDialog(dialog);
}

void TfDataTab::Zmna1Click()
{
    focusAtMenu = nullptr;
    if (!DataUnit)
        return;
    // A table that cannot be opened is an error, not an empty list.
    Table &analog = *DataUnit->tVypadky;
    Table &binary = *DataUnit->tVypadkyBin;
    for (Table *t : {&analog, &binary}) {
        if (!t->isOpen())
            t->open();
        t->first();
    }
    // A message replaces the list only when both outage tables are empty.
    if (analog.isEmpty() && binary.isEmpty()) {
        Prompts().message(PromptKind::Information, Res("Informace"), Res("Nebyly zaznamenány žádné výpadky"), PbOk,
                          this);
        return;
    }
    TfVypadky dialog(this);
    Prompts().execDialog(dialog);
}

void TfDataTab::Export1Click()
{
    if (!DataUnit)
        return;
    // The communication window's save dialog is passed only when that window exists; the loading
    // window is passed as it is and may be null.
    ProgramExportUi ui(fKomunikace ? fKomunikace->SaveDialog1 : nullptr, fNacitani);
    ExportDbf(*DataUnit, ui, this);
}

void TfDataTab::ExportCsv1Click()
{
    if (!DataUnit)
        return;
    ProgramExportUi ui(fKomunikace ? fKomunikace->SaveDialog1 : nullptr, fNacitani, CsvExportKind());
    ExportCsv(*DataUnit, ui, this);
}

void TfDataTab::Statistickdaje1Click()
{
    focusAtMenu = nullptr;
    std::unique_ptr<TfStatistics> dialog;
    {
        // The window computes while it is created.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ScopeExit restore([] { QApplication::restoreOverrideCursor(); });
        dialog = std::make_unique<TfStatistics>(this, this);
    }
    // Printing from the statistics window is offered only when MainPreview exists.
    if (MainPreview)
        dialog->SetPrintHandler([this](const StatisticsSheet &sheet) { PrintStatisticsProtocol(sheet, this); });
    Prompts().execDialog(*dialog);
}

// ---------------------------------------------------------------------------------------------

QString DataTableCaption(bool fullPath)
{
    // The unit and file names come from the first record of tZaznParS; any failure leaves them
    // empty instead of aborting the caption.
    QString unit, file;
    if (DataUnit) {
        try {
            Table &zp = *DataUnit->tZaznParS;
            if (!zp.isOpen())
                zp.open();
            if (!zp.isEmpty()) {
                zp.first();
                unit = zp.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
                file = zp.fieldByName(QStringLiteral("JMENO_SOUBORU")).asString();
            }
        } catch (const std::exception &) {
        }
    }
    // Without fullPath, only the last path component of the stored file name is kept.
    if (!fullPath)
        file = QFileInfo(file).fileName();
    return Res("Tabulka") + QStringLiteral(":  ") + unit + QStringLiteral("   ") + file;
}

TfDataTab *CreateDataTable(QWidget *panel)
{
    if (DataUnit) {
        // Both data tables are opened and rewound ahead of time; a failure is ignored here, and
        // hasRecords in FormCreate then treats that table as having no data.
        for (Table *t : {DataUnit->tData, DataUnit->tDataBin}) {
            try {
                if (!t->isOpen())
                    t->open();
                t->first();
            } catch (const std::exception &) {
            }
        }
    }
    if (fNacitani) {
        fNacitani->Label1->setText(Res("Tabulka se připravuje ..."));
        fNacitani->SetProgress(0);
        fNacitani->show();
    }
    // Lets the loading window paint before the constructor's long work blocks the event loop.
    QCoreApplication::processEvents();
    // The window is parented to panel, and its caption uses the full file path.
    auto *window = new TfDataTab(panel);
    window->setWindowTitle(DataTableCaption(true));
    return window;
}
