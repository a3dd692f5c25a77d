/*
 * A modal dialog that computes statistics of the opened data over a chosen interval: for each
 * analog channel the minimum, maximum, mean, deviation and count, and for each binary channel the
 * time spent in each of its two states. FormCreate first saves the data module's range, sync
 * switches and each table's open state, filter and position, and disables the tables' controls. It
 * then finds the span of the shown data, fills the interval edits and computes the pages.
 * FormClose, reached from done and the destructor, puts that state back once. Each calculation
 * narrows its table through a scoped RangeAndFilter, and the interval edits are held within the
 * data span and kept in order.
 */
#include "tables/Statistics.h"
#include "widgets/DateTimeOrder.h"
#include "widgets/TypedField.h"
#include "widgets/TypedDateTimeEdit.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/ScopeExit.h"
#include "data/DataUnit.h"
#include "tables/DataView.h"
#include "tables/KXDBGrid.h"
#include "tables/StatisticsMath.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>
#include <vector>

namespace {

constexpr int AnalogRows = 7;       // description, unit, minimum, maximum, mean, deviation, count
// Index of the optional row after the seven analog rows; it is added once any channel's unit is a
// temperature.
constexpr int MktRow = 7;
constexpr int BinaryRows = 4;       // title, empty, "Log. 0", "Log. 1"
constexpr int FixedRows = 2;

// Date-time field read for the data span and for the time of each binary record.
const QString FieldDatum = QStringLiteral("DATUM");

// Throws when there is no data module, so each caller stops with that error instead of
// dereferencing null.
TDataUnit &dataUnit()
{
    if (!DataUnit)
        throw EKxError(Res("Soubor neobsahuje žádná data!"));
    return *DataUnit;
}

// A date format that always shows the century (a two-digit year cannot be edited safely).
QString editDateFormat()
{
    // For example "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already has "yyyy" is returned
    // unchanged.
    QString f = KXShortDateFormat();
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// The hourglass while the scope lasts.
struct WaitCursor {
    // The override cursor is a stack in Qt, so each construction is matched by exactly one
    // restore; copying is deleted so that a copy cannot restore it a second time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Reuses the cell's item or creates one owned by the grid. Fixed cells (labels, names, units) are
// enabled but not selectable, have the button background and are left aligned. Value cells are
// selectable, right aligned and get the default background back. Selectability is how
// markCurrentCell and the delegate tell the two kinds apart.
void setCell(QTableWidget *grid, int row, int column, const QString &text, bool fixed)
{
    auto *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
    item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (fixed) {
        item->setBackground(grid->palette().button());
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        item->setData(Qt::BackgroundRole, QVariant());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

// A cell that never got an item reads as an empty string.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Row-major snapshot in which every row has columnCount entries, empty ones included.
QVector<QStringList> gridTexts(const QTableWidget *grid)
{
    QVector<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << cellText(grid, r, c);
        rows << row;
    }
    return rows;
}

// Cells drawn as a string grid draws them: the text 2 pixels in from the cell's edge, never
// shortened, so the column widths (text width plus 6) fit their texts.
class StringGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The text is taken out before the style draws the item, so the style paints only the
        // background and focus, and the text is then drawn here without eliding.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // A fixed cell is never shown as current.
        if (!(index.flags() & Qt::ItemIsSelectable))
            opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        // The highlight marks the cell of the grid that has the focus; without the focus the
        // current cell is only shaded.
        if ((opt.state & QStyle::State_Selected) && opt.widget && !opt.widget->hasFocus()) {
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = opt.palette.midlight();
        }
        const QString text = opt.text;
        const Qt::Alignment align = opt.displayAlignment;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        // Vertical centring is forced whatever vertical alignment the item carries.
        painter->drawText(opt.rect.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter), text);
        painter->restore();
    }
};

// Read-only grid with no headers and one selected cell at most; each row is the font height plus 8
// pixels.
QTableWidget *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 8);
    grid->setWordWrap(false);
    grid->setItemDelegate(new StringGridDelegate(grid));
    // Tab goes on to the interval and the buttons; the arrows move within the grid.
    grid->setTabKeyNavigation(false);
    return grid;
}

// A grid that takes the focus shows where it is: the first value cell becomes current when no
// value cell is.
void markCurrentCell(QTableWidget *grid)
{
    // Searches row by row; a grid with no value cells is left as it is.
    const QTableWidgetItem *current = grid->currentItem();
    if (current && (current->flags() & Qt::ItemIsSelectable))
        return;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            if (item && (item->flags() & Qt::ItemIsSelectable)) {
                grid->setCurrentCell(r, c);
                return;
            }
        }
    }
}

// The position, filter switch and data module range and switch that a calculation changes on one
// table; put back when the scope ends, also after a failure.
class RangeAndFilter {
public:
    // Takes the values in force at construction; the destructor writes them back.
    RangeAndFilter(TDataUnit &du, Table &table)
        : du(du), t(table), start(du.RangeStart), end(du.RangeEnd), eventsOnly(du.BinaryEventsOnly),
          filtered(table.filtered())
    {
    }
    ~RangeAndFilter()
    {
        // The destructor swallows the failures, because an exception leaving a destructor would
        // terminate the program.
        try {
            // Off and on again, so the rows are chosen anew by the restored range.
            t.setFiltered(false);
        } catch (const std::exception &) {
        }
        du.RangeStart = start;
        du.RangeEnd = end;
        du.BinaryEventsOnly = eventsOnly;
        try {
            t.setFiltered(filtered);
        } catch (const std::exception &) {
        }
    }
    RangeAndFilter(const RangeAndFilter &) = delete;
    RangeAndFilter &operator=(const RangeAndFilter &) = delete;

    // The table filtered by the data module's range start .. end.
    void narrow(TDateTime from, TDateTime to, bool binaryEventsOnly)
    {
        // The same off, change, on order as in the destructor; the events-only switch is also an
        // input of the filter.
        t.setFiltered(false);
        du.RangeStart = from;
        du.RangeEnd = to;
        du.BinaryEventsOnly = binaryEventsOnly;
        t.setFiltered(true);
    }

private:
    TDataUnit &du;
    Table &t;
    TDateTime start, end;
    bool eventsOnly;
    bool filtered;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TfStatistics::TfStatistics(TfDataTab *dataTabWindow, QWidget *parent) : QDialog(parent), dataTab(dataTabWindow)
{
    setObjectName(QStringLiteral("fStatistics"));
    setWindowTitle(Res("Statistic data"));
    setProperty("HelpContext", 810);
    setModal(true);

    auto *main = new QVBoxLayout(this);
    // Hidden until FormCreate finds that both kinds of channel are shown.
    tcTypy = new QTabBar(this);
    tcTypy->setObjectName(QStringLiteral("tcTypy"));
    tcTypy->addTab(Res("Analog channels"));
    tcTypy->addTab(Res("Binary channels"));
    tcTypy->setExpanding(false);
    tcTypy->hide();
    main->addWidget(tcTypy);

    SGrid = makeGrid(this, "SGrid");
    // Starts hidden; showPage swaps which grid is visible.
    BGrid = makeGrid(this, "BGrid");
    BGrid->hide();
    main->addWidget(SGrid, 1);
    main->addWidget(BGrid, 1);

    auto *bottom = new QHBoxLayout;
    lFrom = new QLabel(Res("Interval: from"), this);
    deStartDate = new TypedDateTimeEdit(this);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    deStartTime = new TypedDateTimeEdit(this);
    deStartTime->setObjectName(QStringLiteral("deStartTime"));
    lTo = new QLabel(Res("to"), this);
    deEndDate = new TypedDateTimeEdit(this);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    deEndTime = new TypedDateTimeEdit(this);
    deEndTime->setObjectName(QStringLiteral("deEndTime"));
    // The bounds change when an entry is complete, not at every key.
    // Named in Czech in the refusals, which are Czech sentences.
    for (TypedDateTimeEdit *e : {deStartDate, deStartTime})
        e->setFieldCaption(Res("Začátek intervalu"));
    for (TypedDateTimeEdit *e : {deEndDate, deEndTime})
        e->setFieldCaption(Res("Konec intervalu"));
    // The date edits use the four-digit year format and a calendar popup; the time edits use the
    // long time format.
    for (TypedDateTimeEdit *e : {deStartDate, deEndDate}) {
        e->setDisplayFormat(editDateFormat());
        e->setCalendarPopup(true);
    }
    for (TypedDateTimeEdit *e : {deStartTime, deEndTime}) {
        e->setDisplayFormat(KXLongTimeFormat());
    }
    for (TypedDateTimeEdit *e : {deStartDate, deStartTime, deEndDate, deEndTime})
        KeepDateTimeInOrder(e);
    bCompute = new QPushButton(Res("&Recalculate"), this);
    bCompute->setObjectName(QStringLiteral("bCompute"));
    bCompute->setToolTip(Res("Actualize values after interval changing"));
    bTisk = new QPushButton(Res("&Print"), this);
    bTisk->setObjectName(QStringLiteral("bTisk"));
    bTisk->setToolTip(Res("Print statistic data"));
    // Stays disabled until SetPrintHandler supplies a handler.
    bTisk->setEnabled(false);
    bOK = new QPushButton(Res("&OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setToolTip(Res("Close window"));
    bOK->setDefault(true);
    bottom->addWidget(lFrom);
    bottom->addWidget(deStartDate);
    bottom->addWidget(deStartTime);
    bottom->addSpacing(6);
    bottom->addWidget(lTo);
    bottom->addWidget(deEndDate);
    bottom->addWidget(deEndTime);
    bottom->addStretch(1);
    bottom->addSpacing(12);
    bottom->addWidget(bCompute);
    bottom->addWidget(bTisk);
    bottom->addWidget(bOK);
    main->addLayout(bottom);

    // The keyboard's way: the page tabs, the shown grid, the interval, the buttons.
    QWidget *chain[] = {tcTypy, SGrid, BGrid, deStartDate, deStartTime, deEndDate, deEndTime, bCompute, bTisk, bOK};
    // Links each control to the next one in the chain.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    tcTypy->setFocusPolicy(Qt::StrongFocus);
    // The filter lets a grid mark a current cell when it gains the focus.
    SGrid->installEventFilter(this);
    BGrid->installEventFilter(this);

    connect(bCompute, &QPushButton::clicked, this, [this] { GuardedCall([this] { bComputeClick(); }); });
    connect(bTisk, &QPushButton::clicked, this, [this] { GuardedCall([this] { bTiskClick(); }); });
    // Accepting goes through done, which restores the data module's state.
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    MarkCancelButton(bOK);   // it only closes the window
    connect(tcTypy, &QTabBar::currentChanged, this, [this](int i) { GuardedCall([&] { tcTypyChange(i); }); });

    // Runs before the interval edits' change signals are connected, so filling the edits here
    // starts no recalculation.
    GuardedCall([this] { FormCreate(); });

    // Invalid entries are ignored.
    connect(deStartTime, &QDateTimeEdit::dateTimeChanged, this, [this] { GuardedCall([this] { startTimeChanged(); }); });
    connect(deEndTime, &QDateTimeEdit::dateTimeChanged, this, [this] { GuardedCall([this] { endTimeChanged(); }); });
    connect(deStartDate, &QDateEdit::dateChanged, this, [this] { GuardedCall([this] { startDateChanged(); }); });
    connect(deEndDate, &QDateEdit::dateChanged, this, [this] { GuardedCall([this] { endDateChanged(); }); });

    // Measured after FormCreate has filled and sized the columns; the analog grid is measured
    // unless only binary channels are shown.
    const int gridWidth = [&] {
        const QTableWidget *g = analogShown || !binaryShown ? SGrid : BGrid;
        int w = 2 * g->frameWidth() + 4;
        for (int c = 0; c < g->columnCount(); ++c)
            w += g->columnWidth(c);
        return w;
    }();
    // For example a grid 186 pixels wide with a bottom row of 600 gives 624; the width is kept
    // within 480..1000 and the height is 300.
    resize(std::clamp(std::max(gridWidth, bottom->sizeHint().width()) + 24, 480, 1000), 300);
    (binaryPage ? BGrid : SGrid)->setFocus(Qt::OtherFocusReason);
}

bool TfStatistics::eventFilter(QObject *watched, QEvent *event)
{
    // Every event is still passed on to the base class.
    if (event->type() == QEvent::FocusIn && (watched == SGrid || watched == BGrid))
        markCurrentCell(static_cast<QTableWidget *>(watched));
    return QDialog::eventFilter(watched, event);
}

TfStatistics::~TfStatistics()
{
    // The stateSaved guard makes this call do nothing after done has already restored the state.
    FormClose();
}

void TfStatistics::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfStatistics::SetPrintHandler(std::function<void(const StatisticsSheet &)> handler)
{
    // An empty handler disables the Print button again.
    PrintHandler = std::move(handler);
    bTisk->setEnabled(bool(PrintHandler));
}

TDateTime TfStatistics::StartTime() const
{
    // The time edit holds the full date and time (setStart gives it both), so the start and end
    // are read from it alone.
    return DateTimeFromQt(deStartTime->dateTime());
}

TDateTime TfStatistics::EndTime() const
{
    return DateTimeFromQt(deEndTime->dateTime());
}

StatisticsSheet TfStatistics::Sheet() const
{
    // Both grids are copied whichever page is shown; binaryPage tells which page was in view.
    StatisticsSheet s;
    s.start = StartTime();
    s.end = EndTime();
    s.binaryPage = binaryPage;
    s.analog = gridTexts(SGrid);
    s.binary = gridTexts(BGrid);
    return s;
}

// -- creation and closing ------------------------------------------------------------------------

void TfStatistics::FormCreate()
{
    TDataUnit &du = dataUnit();
    // Saved before anything moves the tables, so FormClose can put everything back.
    saved.rangeStart = du.RangeStart;
    saved.rangeEnd = du.RangeEnd;
    saved.binaryEventsOnly = du.BinaryEventsOnly;
    saved.syncDataFromBin = du.SyncDataFromBin;
    saved.syncBinFromData = du.SyncBinFromData;
    saved.data.table = du.tData;
    saved.bin.table = du.tDataBin;
    for (SavedTable *s : {&saved.data, &saved.bin}) {
        Table &t = *s->table;
        s->open = t.isOpen();
        s->filtered = t.filtered();
        // The bookmark and the begin and end flags mean something only for an open table.
        if (s->open) {
            s->mark = t.bookmark();
            s->bof = t.bof();
            s->eof = t.eof();
        }
        // Paired with enableControls in FormClose.
        t.disableControls();
    }
    // Set only after everything is saved; if dataUnit throws first, FormClose leaves the data
    // module alone.
    stateSaved = true;

    // Without a data tab window both flags keep their initial values.
    if (dataTab) {
        analogShown = dataTab->RxKXDBGrid1->isVisibleTo(dataTab);
        binaryShown = dataTab->BinGrid->isVisibleTo(dataTab);
    }
    findTimeSpan();
    {
        const QSignalBlocker b1(deStartDate), b2(deStartTime), b3(deEndDate), b4(deEndTime);
        setStart(earliest);
        setEnd(latest);
    }
    // The tab bar is shown only when there are both kinds of page to choose between.
    if (analogShown && binaryShown) {
        const QSignalBlocker block(tcTypy);
        tcTypy->setCurrentIndex(0);
        tcTypy->show();
    }
    showPage(!analogShown && binaryShown);
    // Each calculation shows its own page, so when both kinds are shown the analog one is computed
    // last and stays in view, matching tab 0.
    if (binaryShown)
        GuardedCall([this] { ComputeBinary(); });
    if (analogShown)
        GuardedCall([this] { ComputeAnalog(); });
}

void TfStatistics::findTimeSpan()
{
    // The analog table is read with its filter off, and RangeAndFilter puts the filter back
    // afterwards; the binary table is read as it is currently filtered.
    TDataUnit &du = dataUnit();
    bool analog = false, binary = false;
    // Left at zero for a table that has no rows or that failed.
    TDateTime analogFirst = 0, analogLast = 0, binaryFirst = 0, binaryLast = 0;
    // A table that cannot be read counts as one without rows here; its calculation reports it.
    auto firstAndLast = [](Table &t, TDateTime &first, TDateTime &last) {
        try {
            t.first();
            // Moving to the first row comes before the emptiness test, so the test sees the table
            // as it is now filtered.
            if (t.isEmpty())
                return false;
            first = t.fieldByName(FieldDatum).asDateTime();
            t.last();
            last = t.fieldByName(FieldDatum).asDateTime();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    if (analogShown) {
        Table &t = *du.tData;
        RangeAndFilter keep(du, t);
        try {
            t.setFiltered(false);
        } catch (const std::exception &) {
        }
        analog = firstAndLast(t, analogFirst, analogLast);
    }
    if (binaryShown)
        binary = firstAndLast(*du.tDataBin, binaryFirst, binaryLast);
    const DataTimeSpan span =
        SpanOfData(analog, analogFirst, analogLast, binary, binaryFirst, binaryLast, CurrentClock().now());
    earliest = span.earliest;
    latest = span.latest;
}

void TfStatistics::FormClose()
{
    // Nothing to restore when no state was saved or the data module is gone.
    if (!stateSaved || !DataUnit)
        return;
    // Cleared first, so the later call from the destructor returns at once.
    stateSaved = false;
    TDataUnit &du = *DataUnit;
    du.RangeStart = saved.rangeStart;
    du.RangeEnd = saved.rangeEnd;
    du.BinaryEventsOnly = saved.binaryEventsOnly;
    // Unlocking reports the moves of the window's calculations; they must not move the other table.
    du.SyncDataFromBin = false;
    du.SyncBinFromData = false;
    for (SavedTable *s : {&saved.data, &saved.bin}) {
        Table &t = *s->table;
        try {
            if (t.isOpen()) {
                // Turning the filter off and back to its saved setting makes the table choose its
                // rows anew by the restored range.
                t.setFiltered(false);
                t.setFiltered(s->filtered);
            }
        } catch (const std::exception &) {
        }
        try {
            if (t.isOpen() && s->open) {
                // A zero bookmark or a saved start position means the first row, and a saved end
                // position means the last row; otherwise the table goes back to the bookmarked
                // row.
                if (s->mark == 0 || s->bof)
                    t.first();
                else if (s->eof)
                    t.last();
                else
                    t.gotoBookmark(s->mark);
            }
        } catch (const std::exception &) {
        }
    }
    // Controls are enabled only after both tables are positioned again.
    for (SavedTable *s : {&saved.data, &saved.bin}) {
        try {
            s->table->enableControls();
        } catch (const std::exception &) {
        }
    }
    // The sync switches come back last, after the moves made while unlocking have been reported.
    du.SyncDataFromBin = saved.syncDataFromBin;
    du.SyncBinFromData = saved.syncBinFromData;
}

// -- pages ---------------------------------------------------------------------------------------

void TfStatistics::showPage(bool binary)
{
    binaryPage = binary;
    QTableWidget *shown = binary ? BGrid : SGrid;
    QTableWidget *hidden = binary ? SGrid : BGrid;
    // The focus is checked on the grid about to be hidden.
    const bool hadFocus = hidden->hasFocus();
    shown->setVisible(true);
    hidden->setVisible(false);
    // The focus goes with the page rather than on to the next control.
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
}

void TfStatistics::tcTypyChange(int index)
{
    showPage(index == 1);
}

void TfStatistics::bComputeClick()
{
    // Whichever page the user is on is computed last, because each calculation shows its own page.
    const bool secondTab = !tcTypy->isHidden() && tcTypy->currentIndex() == 1;
    if (!secondTab) {
        if (binaryShown)
            ComputeBinary();
        if (analogShown)
            ComputeAnalog();
    } else {
        if (analogShown)
            ComputeAnalog();
        if (binaryShown)
            ComputeBinary();
    }
}

// -- calculations --------------------------------------------------------------------------------

void TfStatistics::ComputeAnalog()
{
    showPage(false);
    const WaitCursor wait;
    TDataUnit &du = dataUnit();
    Table &t = *du.tData;
    const TDateTime start = StartTime();
    const TDateTime end = EndTime();

    const TableDef &def = t.def();
    // The first four fields are not channels. For example, seven fields give three channels and a
    // grid of four columns; fewer than four fields give no channels.
    const int n = std::max(0, int(def.fields.size()) - 4);
    std::vector<int> decimals(size_t(n), 0);
    bool anyTemperature = false;
    SGrid->setColumnCount(n + 1);
    // An MKT row added by an earlier calculation is kept.
    SGrid->setRowCount(mktRow ? AnalogRows + 1 : AnalogRows);
    for (int i = 0; i < n; ++i) {
        // Each channel's name, unit and shown decimals come from the opened file's channel whose
        // number is taken from the field name.
        const OpenedChannel &ch = du.OpenedFile.channel(ChannelNumberOfField(def.fields[4 + i].name));
        setCell(SGrid, 0, i + 1, ch.name, true);
        setCell(SGrid, 1, i + 1, ch.unit, true);
        decimals[size_t(i)] = ch.shownDecimals;
        if (ch.unit.contains(QStringLiteral("°C")) || ch.unit.contains(QStringLiteral("°F")))
            anyTemperature = true;
    }

    std::vector<ChannelSums> sums(static_cast<size_t>(n));
    {
        RangeAndFilter keep(du, t);
        // The current events-only switch is kept and only the range is narrowed to the interval.
        keep.narrow(start, end, du.BinaryEventsOnly);
        for (t.first(); !t.eof(); t.next()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = t.field(4 + i).value();
                // An empty field is passed on as MissingValueMarker.
                sums[size_t(i)].add(v.isNull() ? MissingValueMarker : v.toDouble());
            }
        }
    }

    // The mean kinetic temperature is not computed: the row only carries its label.
    if (anyTemperature && !mktRow) {
        mktRow = true;
        SGrid->setRowCount(AnalogRows + 1);
    }
    const char *labels[] = {ResLater("Minimum"), ResLater("Maximum"), ResLater("Průměr"),
                            ResLater("Směrodatná odchylka"), ResLater("Počet měření")};
    setCell(SGrid, 0, 0, QString(), true);
    setCell(SGrid, 1, 0, QString(), true);
    // Rows 2..6 take the five labels, in the same order as the values below.
    for (int r = 0; r < 5; ++r)
        setCell(SGrid, r + 2, 0, Res(labels[r]), true);
    if (mktRow) {
        setCell(SGrid, MktRow, 0, QStringLiteral("MKT"), true);
        // The MKT value cells are empty but selectable, like the other value cells.
        for (int i = 0; i < n; ++i)
            setCell(SGrid, MktRow, i + 1, QString(), false);
    }
    for (int i = 0; i < n; ++i) {
        const ChannelStatisticsTexts texts = StatisticsTexts(sums[size_t(i)], decimals[size_t(i)]);
        // In the digits of the language, as the interval's dates.
        setCell(SGrid, 2, i + 1, KXLanguageNumber(texts.minimum), false);
        setCell(SGrid, 3, i + 1, KXLanguageNumber(texts.maximum), false);
        setCell(SGrid, 4, i + 1, KXLanguageNumber(texts.mean), false);
        setCell(SGrid, 5, i + 1, KXLanguageNumber(texts.deviation), false);
        setCell(SGrid, 6, i + 1, KXLanguageNumber(texts.count), false);
    }
    layoutAnalogColumns();
}

void TfStatistics::layoutAnalogColumns()
{
    const QFontMetrics fm(SGrid->font());
    // A value column is at least the width of six letters M plus 6, or wider when the channel name
    // needs it.
    const int minimum = fm.horizontalAdvance(QStringLiteral("MMMMMM")) + 6;
    int labels = 64;
    // Only the first seven rows are measured, so the MKT label does not widen the label column.
    for (int r = 0; r < AnalogRows && r < SGrid->rowCount(); ++r)
        labels = std::max(labels, fm.horizontalAdvance(cellText(SGrid, r, 0)));
    SGrid->setColumnWidth(0, labels + 5);
    for (int c = 1; c < SGrid->columnCount(); ++c)
        SGrid->setColumnWidth(c, std::max(minimum, fm.horizontalAdvance(cellText(SGrid, 0, c)) + 6));
}

void TfStatistics::ComputeBinary()
{
    showPage(true);
    const WaitCursor wait;
    TDataUnit &du = dataUnit();
    Table &t = *du.tDataBin;
    const TDateTime start = StartTime();
    const TDateTime end = EndTime();

    const TKXDBGridColumns *gridColumns = dataTab ? &dataTab->BinGrid->Columns() : nullptr;
    // Counts the data tab's binary columns minus one, and never fewer than one. For example, six
    // columns there give five here: labels in column 0 and four channel columns titled from the
    // tab's columns 2..5. Without a data tab only the label column remains, and the title loop
    // does not run.
    const int columns = std::max(1, (gridColumns ? gridColumns->Count() : 0) - 1);
    // Channel values start at field 5, so the number of channels is also limited by the table's
    // fields.
    const int channels = std::min(columns - 1, std::max(0, t.fieldCount() - 5));
    BGrid->setColumnCount(columns);
    BGrid->setRowCount(BinaryRows);
    for (int r = 0; r < BinaryRows; ++r)
        setCell(BGrid, r, 0, QString(), true);
    for (int k = 0; k < columns - 1; ++k) {
        setCell(BGrid, 0, k + 1, gridColumns->Items(k + 2)->Title()->Caption(), true);
        setCell(BGrid, 1, k + 1, QString(), true);
    }
    setCell(BGrid, 2, 0, Res("Log. 0"), true);
    setCell(BGrid, 3, 0, Res("Log. 1"), true);

    std::vector<OnOffTimes> times;
    {
        RangeAndFilter keep(du, t);
        // The state at the start: the record before the first one at or after it, in the table as
        // the grid shows it.
        t.first();
        // The search runs only when the first record is before the start and the start is not
        // before the data span. It walks to the first record at or after the start and steps back
        // one, to the last record before it.
        if (!t.isEmpty() && t.fieldByName(FieldDatum).asDateTime() < start && !(start < earliest)) {
            while (!t.eof() && t.fieldByName(FieldDatum).asDateTime() < start)
                t.next();
            if (!t.eof())
                t.prior();
        }
        const bool any = !t.isEmpty();
        // Every channel starts in its state from that record, or in state 0 when the table is
        // empty.
        for (int k = 0; k < channels; ++k)
            times.emplace_back(any && t.field(5 + k).asBoolean(), start);

        // Every record of the interval counts, of every type.
        keep.narrow(start, end, false);
        for (t.first(); !t.eof(); t.next()) {
            const TDateTime when = t.fieldByName(FieldDatum).asDateTime();
            for (int k = 0; k < channels; ++k)
                times[size_t(k)].record(when, t.field(5 + k).asBoolean());
        }
        for (OnOffTimes &c : times)
            c.finish(end);
    }

    for (int k = 0; k < columns - 1; ++k) {
        const bool known = k < channels;
        // inState[0] is the time in log. 0 and inState[1] the time in log. 1; columns beyond the
        // known channels stay empty.
        setCell(BGrid, 2, k + 1, known ? DurationText(times[size_t(k)].inState[0]) : QString(), false);
        setCell(BGrid, 3, k + 1, known ? DurationText(times[size_t(k)].inState[1]) : QString(), false);
    }
    layoutBinaryColumns();
}

void TfStatistics::layoutBinaryColumns()
{
    const QFontMetrics fm(BGrid->font());
    // Wide enough for the longest duration text.
    const int minimum = fm.horizontalAdvance(QStringLiteral("000 day, 00 hrs, 00 min, 00 sec")) + 6;
    int labels = 64;
    for (int r = 0; r < BinaryRows; ++r)
        labels = std::max(labels, fm.horizontalAdvance(cellText(BGrid, r, 0)));
    BGrid->setColumnWidth(0, labels + 5);
    for (int c = 1; c < BGrid->columnCount(); ++c)
        BGrid->setColumnWidth(c, std::max(minimum, fm.horizontalAdvance(cellText(BGrid, 0, c)) + 6));
}

// -- print ---------------------------------------------------------------------------------------

void TfStatistics::bTiskClick()
{
    // Does nothing without a handler; the button is disabled in that case anyway.
    if (!PrintHandler)
        return;
    const WaitCursor wait;
    PrintHandler(Sheet());
}

// -- interval edits ------------------------------------------------------------------------------

void TfStatistics::setStart(TDateTime value)
{
    const QDateTime dt = DateTimeToQt(value);
    // Blocking the signals stops these writes from calling the change handlers again.
    const QSignalBlocker b1(deStartDate), b2(deStartTime);
    deStartTime->setDateTime(dt);
    deStartDate->setDate(dt.date());
}

void TfStatistics::setEnd(TDateTime value)
{
    const QDateTime dt = DateTimeToQt(value);
    const QSignalBlocker b1(deEndDate), b2(deEndTime);
    deEndTime->setDateTime(dt);
    deEndDate->setDate(dt.date());
}

void TfStatistics::startTimeChanged()
{
    // The new start is pulled into the span of the data, and then the interval is put in order.
    setStart(BoundWithinSpan(StartTime(), {earliest, latest}));
    putIntervalInOrder();
}

void TfStatistics::endTimeChanged()
{
    setEnd(BoundWithinSpan(EndTime(), {earliest, latest}));
    putIntervalInOrder();
}

void TfStatistics::startDateChanged()
{
    // The new date is joined to the time already in the time edit, as UTC; a combination that is
    // not valid is ignored.
    const QDateTime dt(deStartDate->date(), deStartTime->time(), Qt::UTC);
    if (!dt.isValid())
        return;
    setStart(BoundWithinSpan(DateTimeFromQt(dt), {earliest, latest}));
    putIntervalInOrder();
}

void TfStatistics::endDateChanged()
{
    const QDateTime dt(deEndDate->date(), deEndTime->time(), Qt::UTC);
    if (!dt.isValid())
        return;
    setEnd(BoundWithinSpan(DateTimeFromQt(dt), {earliest, latest}));
    putIntervalInOrder();
}

void TfStatistics::putIntervalInOrder()
{
    const TDateTime start = StartTime();
    const TDateTime end = EndTime();
    // Swaps reversed bounds. For example, a start of 10:00 and an end of 09:00 become a start of
    // 09:00 and an end of 10:00.
    if (start > end) {
        setStart(end);
        setEnd(start);
    }
}
