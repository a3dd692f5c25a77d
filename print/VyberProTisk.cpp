/*
 * Lets the user pick which measured channels and which period go to printing or export. On the
 * first show, FormShow puts every offered channel in the print list and proposes the span from the
 * first to the last record of DATA and DataBin. The arrow buttons move entries between the two
 * sorted lists by their text. OK rejects an end before the start, stores the period as the data
 * module's range and refilters both tables, then writes each measured channel's TISK flag from the
 * print list.
 */
#include "print/VyberProTisk.h"

#include "widgets/DateTimeOrder.h"
#include "widgets/TypedField.h"
#include "widgets/TypedDateTimeEdit.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "core/TypedDateTime.h"
#include "data/ChannelRow.h"
#include "data/DataUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Splits a TDateTime into its calendar date; the time of day is dropped.
QDate dateOf(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return QDate(y, mo, d);
}

// Takes the time of day to whole seconds; milliseconds are dropped, so a round trip through
// dateTimeOf loses them.
QTime timeOf(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return QTime(h, mi, s);
}

TDateTime dateTimeOf(const QDate &date, const QTime &time)
{
    return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// Both lists sort by item text, so entries stay in channel-number order whichever way they are
// moved; extended selection lets several channels move at once.
QListWidget *channelList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    return list;
}

QPushButton *moveButton(QWidget *parent, const char *name, const QString &glyph, const char *hint)
{
    auto *b = new QPushButton(glyph, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(Res(hint));
    b->setFixedWidth(40);
    return b;
}

// Filters a table by the data module's current date range (again when it was filtered already).
void filterByRange(Table &table)
{
    if (!table.isOpen())
        return;
    if (table.filtered())
        table.refresh();
    else
        table.setFiltered(true);
}

// Whole-text match; the move helpers use it so that a channel text ends up in only one of the
// lists.
bool listHas(const QListWidget *list, const QString &text)
{
    return !list->findItems(text, Qt::MatchExactly).isEmpty();
}

} // namespace

TfVyberProTisk::TfVyberProTisk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fVyberProTisk"));
    setWindowTitle(Res("Výběr hodnot pro tisk a export"));
    setProperty("HelpContext", 11);

    auto *main = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(Res("Kanály, které se nebudou tisknout"), this), 0, 0);
    lists->addWidget(new QLabel(Res("Kanály vybrané pro tisk"), this), 0, 2);
    ListBox1 = channelList(this, "ListBox1");
    ListBox2 = channelList(this, "ListBox2");
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 2);
    auto *moves = new QVBoxLayout;
    AddBut = moveButton(this, "AddBut", QStringLiteral(">"), ResLater("Přesunout vybrané kanály do tisku"));
    AddAllBut = moveButton(this, "AddAllBut", QStringLiteral(">>"), ResLater("Přesunout všechny kanály do tisku"));
    RemoveBut = moveButton(this, "RemoveBut", QStringLiteral("<"), ResLater("Vyřadit vybrané kanály z tisku"));
    RemoveAllBut = moveButton(this, "RemoveAllBut", QStringLiteral("<<"), ResLater("Vyřadit všechny kanály z tisku"));
    moves->addStretch(1);
    for (QPushButton *b : {AddBut, AddAllBut, RemoveBut, RemoveAllBut})
        moves->addWidget(b);
    moves->addStretch(1);
    lists->addLayout(moves, 1, 1);
    main->addLayout(lists, 1);

    auto *period = new QGridLayout;
    // Builds the date and time edits for one end of the period; both get the same field caption,
    // and dates before 1899-12-30 cannot be picked.
    const auto picker = [this](const char *dateName, const char *timeName, const char *caption,
                               TypedDateTimeEdit *&date, TypedDateTimeEdit *&time) {
        date = new TypedDateTimeEdit(this);
        date->setObjectName(QLatin1String(dateName));
        date->setFieldCaption(Res(caption));
        date->setDisplayFormat(KXShortDateFormat());
        date->setCalendarPopup(true);
        date->setMinimumDate(QDate(1899, 12, 30));
        time = new TypedDateTimeEdit(this);
        time->setObjectName(QLatin1String(timeName));
        time->setFieldCaption(Res(caption));
        time->setDisplayFormat(KXLongTimeFormat());
        KeepDateTimeInOrder(date);
        KeepDateTimeInOrder(time);
    };
    picker("DateEdit1", "MaskEdit1", ResLater("Začátek tisku"), DateEdit1, MaskEdit1);
    picker("DateEdit2", "MaskEdit2", ResLater("Konec tisku"), DateEdit2, MaskEdit2);
    period->addWidget(new QLabel(Res("Začátek tisku:"), this), 0, 0);
    period->addWidget(DateEdit1, 0, 1);
    period->addWidget(MaskEdit1, 0, 2);
    period->addWidget(new QLabel(Res("Konec tisku:"), this), 1, 0);
    period->addWidget(DateEdit2, 1, 1);
    period->addWidget(MaskEdit2, 1, 2);
    period->setColumnStretch(3, 1);
    main->addLayout(period);

    auto *buttons = new QHBoxLayout;
    OkBut = new QPushButton(Res("OK"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    CancelBut = new QPushButton(Res("Storno"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
    buttons->addStretch(1);
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    main->addLayout(buttons);
    resize(480, 360);

    // Each handler is wrapped in GuardedCall, including OkButClick, which throws when there is no
    // data module.
    connect(AddBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { AddButClick(); }); });
    connect(AddAllBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { AddAllButClick(); }); });
    connect(RemoveBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { RemoveButClick(); }); });
    connect(RemoveAllBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { RemoveAllButClick(); }); });
    connect(OkBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { OkButClick(); }); });
    connect(CancelBut, &QPushButton::clicked, this, [this] { GuardedCall([this] { CancelButClick(); }); });
    MarkCancelButton(CancelBut);
}

void TfVyberProTisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so hiding and reshowing the dialog keeps the user's
    // choice; shown is set at the top of FormShow, so a failure there is not retried either.
    if (!shown)
        GuardedCall([this] { FormShow(); });
}

void TfVyberProTisk::FormShow()
{
    shown = true;
    // Without a data module the lists and the period stay empty; OkButClick then stops with its
    // no-data error.
    if (!DataUnit)
        return;
    TDataUnit &du = *DataUnit;
    Table &kanalys = *du.tKanalyS;
    ListBox1->clear();
    ListBox2->clear();
    // Whatever way FormShow is left, kanalys ends unfiltered; an error while switching the filter
    // off is swallowed, so it cannot replace an earlier exception or escape the destructor.
    ScopeExit filterOff([&kanalys] {
        try {
            kanalys.setFiltered(false);
        } catch (const std::exception &) {
        }
    });

    // Zero means no time found yet; the on/off table below fills it in or widens it.
    TDateTime start = 0;
    TDateTime end = 0;
    Table &data = *du.tData;
    if (data.isOpen() && !data.isEmpty()) {
        data.first();
        start = data.fieldByName(QStringLiteral("DATUM")).asDateTime();
        data.last();
        end = data.fieldByName(QStringLiteral("DATUM")).asDateTime();
    }
    Table &bin = *du.tDataBin;
    if (bin.isOpen()) {
        // The filter goes off first, so the full span of the on/off table counts and not a range
        // applied earlier.
        bin.setFiltered(false);
        if (!bin.isEmpty()) {
            bin.first();
            const TDateTime first = bin.fieldByName(QStringLiteral("DATUM")).asDateTime();
            // An earlier on/off time, or any time when DATA gave none, widens the period. Example:
            // DATA from 10:00 to 12:00 and DataBin from 09:30 to 11:00 give 09:30 to 12:00.
            if (first < start || start == 0)
                start = first;
            bin.last();
            const TDateTime last = bin.fieldByName(QStringLiteral("DATUM")).asDateTime();
            if (last > end || end == 0)
                end = last;
        }
    }
    DateEdit1->setDate(dateOf(start));
    MaskEdit1->setTime(timeOf(start));
    DateEdit2->setDate(dateOf(end));
    MaskEdit2->setTime(timeOf(end));

    if (!kanalys.isOpen())
        kanalys.open();
    // Every offered channel starts on the print side; the list of channels that will not print
    // starts empty.
    for (const ChannelRow &row : ReadChannelRows(kanalys)) {
        if (!row.measured)
            continue;
        // With IncludeBinary false, the on/off channels are not offered at all.
        if (!IncludeBinary && row.binary)
            continue;
        // The text starts with the channel number clamped into 0 to 99, then " - " and the name;
        // OkButClick reads the number back from the part before the first space.
        ListBox2->addItem(IntToStr2(uint8_t(std::clamp(row.number, 0, 99))) + QStringLiteral(" - ") + row.name);
    }
}

// Copies each selected text that the target lacks, then walks the source backwards and deletes
// every item whose text the target now holds. Going backwards keeps takeItem from shifting rows
// not yet checked. Any source item whose text was already in the target is also removed, not only
// the selected ones.
void TfVyberProTisk::moveSelected(QListWidget *from, QListWidget *to)
{
    for (QListWidgetItem *item : from->selectedItems()) {
        if (!listHas(to, item->text()))
            to->addItem(item->text());
    }
    for (int i = from->count() - 1; i >= 0; --i) {
        if (listHas(to, from->item(i)->text()))
            delete from->takeItem(i);
    }
}

// Copies every text the target lacks, then empties the source, so a text present in both ends up
// once, in the target.
void TfVyberProTisk::moveAll(QListWidget *from, QListWidget *to)
{
    for (int i = 0; i < from->count(); ++i) {
        if (!listHas(to, from->item(i)->text()))
            to->addItem(from->item(i)->text());
    }
    from->clear();
}

void TfVyberProTisk::AddButClick() { moveSelected(ListBox1, ListBox2); }
void TfVyberProTisk::AddAllButClick() { moveAll(ListBox1, ListBox2); }
void TfVyberProTisk::RemoveButClick() { moveSelected(ListBox2, ListBox1); }
void TfVyberProTisk::RemoveAllButClick() { moveAll(ListBox2, ListBox1); }

void TfVyberProTisk::OkButClick()
{
    // The counts are cleared first, so a refused or failed OK leaves both at zero.
    ChosenAnalogCount = 0;
    ChosenBinaryCount = 0;
    if (!DataUnit)
        throw EKxError(Res("Soubor neobsahuje žádná data!"));
    if (!TypedField::commitAll(this))
        return;
    const TDateTime start = dateTimeOf(DateEdit1->date(), MaskEdit1->time());
    const TDateTime end = dateTimeOf(DateEdit2->date(), MaskEdit2->time());
    // Only a strictly earlier end is refused; an end equal to the start passes.
    if (end < start) {
        DateEdit2->setFocus();
        ShowError(PeriodOrderMessage(DateEdit1->text() + QLatin1Char(' ') + MaskEdit1->text(),
                                     DateEdit2->text() + QLatin1Char(' ') + MaskEdit2->text()),
                  this);
        return;
    }
    TDataUnit &du = *DataUnit;
    // The range is stored before the filters are applied, so filterByRange uses the new period for
    // DATA and DataBin.
    du.RangeStart = start;
    du.RangeEnd = end;
    filterByRange(*du.tData);
    filterByRange(*du.tDataBin);

    // The list is sorted by its texts, which start with the channel number: list order is
    // channel order.
    QSet<int> chosen;
    for (int i = 0; i < ListBox2->count(); ++i) {
        const QString text = ListBox2->item(i)->text();
        // The part before the first space becomes the channel number, e.g. "05" of "05 - name"; a
        // text without a space is read whole.
        chosen.insert(StrToIntVal(text.left(int(text.indexOf(QLatin1Char(' '))))));
    }
    Table &kanalys = *du.tKanalyS;
    ScopeExit filterOff([&kanalys] {
        try {
            kanalys.setFiltered(false);
        } catch (const std::exception &) {
        }
    });
    if (!kanalys.isOpen())
        kanalys.open();
    // Every measured channel gets TISK written, true only when it is in the print list. A measured
    // channel missing from both lists, e.g. an on/off channel while IncludeBinary is false, gets
    // false. Unmeasured channels are left as they are.
    for (kanalys.first(); !kanalys.eof(); kanalys.next()) {
        const ChannelRow row = ReadChannelRow(kanalys);
        if (!row.measured)
            continue;
        const bool print = chosen.contains(row.number);
        if (print)
            ++(row.binary ? ChosenBinaryCount : ChosenAnalogCount);
        kanalys.edit();
        kanalys.fieldByName(QStringLiteral("TISK")).setBoolean(print);
        kanalys.post();
    }
    kanalys.first();
    ListBox1->clear();
    ListBox2->clear();
    accept();
}

// Cancel writes nothing: only the kanalys filter is switched off before the dialog closes, and the
// range, the table filters and the TISK flags stay as they were.
void TfVyberProTisk::CancelButClick()
{
    if (DataUnit)
        DataUnit->tKanalyS->setFiltered(false);
    reject();
}
