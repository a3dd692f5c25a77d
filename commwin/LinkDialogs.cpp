// The link dialogs: unit choice, link kind, RS485 address and serial speed.

#include "commwin/LinkDialogs.h"

#include "core/AppEnv.h"
#include "core/CaptionWidth.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "commwin/Komunikace.h"
#include "widgets/TypedField.h"
#include "widgets/WholeNumberBox.h"
#include "data/DataUnit.h"
#include "data/TableModel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// CustomizeWindowHint with only WindowTitleHint gives a title bar without system buttons, so the
// dialogs close through their own buttons.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Column titles of a grid over a table model (the field names stay the keys).
class TitledColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Keyed by source column index; sections without an entry keep the model's header, the field
    // name.
    QHash<int, QString> titles;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal display text is replaced; vertical headers and other roles pass through.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section))
            return titles.value(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The OK button (the default, BitBtn1) and the Storno button (rejects, BitBtn2) of a dialog.
void makeOkCancel(QDialog *dialog, const QString &okText, const QString &cancelText, QPushButton *&ok,
                  QPushButton *&cancel)
{
    ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // Being the default, OK is triggered by Enter in a field that does not consume it.
    ok->setDefault(true);
    cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // Cancel rejects directly; each dialog connects OK itself.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    MarkCancelButton(cancel);
}

// Wide enough for the window manager to show the whole caption.
void fitCaption(QDialog *dialog)
{
    // Takes the larger of the layout's minimum and the width needed by the caption.
    dialog->setMinimumWidth(std::max(dialog->minimumSizeHint().width(), CaptionFitWidth(dialog->windowTitle())));
}

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// ---------------------------------------------------------------- unit choice

TfVyberUstrednu::TfVyberUstrednu(TfKomunikace &komunikace, QWidget *parent)
    : QDialog(parent, DialogFlags), k(komunikace)
{
    setObjectName(QStringLiteral("fVyberUstrednu"));
    setWindowTitle(Res("Výběr ústředny pro komunikaci"));

    // DataUnit may be null; the model then wraps a null table, and the grid shows no columns.
    Table *units = DataUnit ? DataUnit->tUstredny : nullptr;
    // FormCreate: every row is offered.
    if (units && units->isOpen())
        units->setFiltered(false);

    model = new TableModel(units, this);
    auto *titled = new TitledColumns(this);
    titled->setSourceModel(model);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(titled);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();

    struct Column {
        const char *field;
        const char *title;
        int width;
    };
    // ResLater only marks the titles; they are translated with Res when inserted. Widths are pixel
    // minimums.
    const Column columns[] = {{"JMENO", ResLater("Jméno ústředny"), 101},
                              {"VYROBNICISLO", ResLater("Výrobní číslo"), 81},
                              {"COMMTYPE", ResLater("Typ komunikace"), 90},
                              {"COMMPARAMS", ResLater("Parametry komunikace"), 120}};
    QVector<int> shown;
    if (units && units->isOpen()) {
        for (const Column &c : columns) {
            // A field missing from the table is skipped, so shown may hold fewer than four
            // columns.
            const int index = units->def().fieldIndex(QLatin1String(c.field));
            if (index < 0)
                continue;
            titled->titles.insert(index, Res(c.title));
            shown.append(index);
        }
    }
    // Every column of the table not in the list is hidden.
    for (int col = 0; col < titled->columnCount(); ++col)
        DBGrid1->setColumnHidden(col, !shown.contains(col));
    QHeaderView *header = DBGrid1->horizontalHeader();
    int gridWidth = 0;
    for (int i = 0; i < shown.size(); ++i) {
        // Moves each shown column to visual position i, so the grid follows the list's order, not
        // the table's field order.
        header->moveSection(header->visualIndex(shown[i]), i);
        // At least as wide as the title in the font in use.
        const int width = qMax(columns[i].width, header->sectionSizeHint(shown[i]));
        DBGrid1->setColumnWidth(shown[i], width);
        // The summed widths set the dialog's starting width.
        gridWidth += width;
    }
    header->setStretchLastSection(true);
    // recNo counts from 1 and rows from 0, so record 3 selects row 2; recNo 0 (no current record)
    // selects nothing.
    if (units && units->isOpen() && units->recNo() > 0)
        DBGrid1->selectRow(units->recNo() - 1);
    // The filter turns Enter on the grid into OK (see eventFilter).
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });

    makeOkCancel(this, Res("&OK"), Res("&Storno"), BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    // Four base widths 101+81+90+120 = 392 give 432, so the 440 floor wins unless title hints
    // widen columns.
    resize(qMax(440, gridWidth + 40), 260);
}

TfVyberUstrednu::~TfVyberUstrednu() = default;

void TfVyberUstrednu::BitBtn1Click()
{
    Table *units = model->table();
    // With a closed or empty table, OK does nothing and the dialog stays open.
    if (!units || !units->isOpen() || units->isEmpty())
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    if (current.isValid()) {
        // Moves the table cursor to the grid's current row; a zero or invalid bookmark leaves the
        // cursor where it was.
        const Bookmark b = units->bookmarkAt(current.row());
        if (b != 0 && units->bookmarkValid(b))
            units->gotoBookmark(b);
    }
    // ADRESA is clamped to fit uint8_t (e.g. 300 becomes 255) and written into the session's
    // Rs485Address through the forwarding reference.
    k.Rs485Address = uint8_t(qBound(0, units->fieldByName(QStringLiteral("ADRESA")).asInteger(), 255));
    accept();
}

bool TfVyberUstrednu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps the grid from handling the key itself, such as moving to the next
        // row.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GuardedCall([this] { BitBtn1Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- link kind

TfKomRozhrani::TfKomRozhrani(TfKomunikace &komunikace, QWidget *parent)
    : QDialog(parent, DialogFlags), k(komunikace)
{
    setObjectName(QStringLiteral("fKomRozhrani"));
    setWindowTitle(Res("Komunikační rozhraní"));

    auto *group = new QGroupBox(Res("Komunikační rozhraní"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButton1 = new QRadioButton(FixedText("RS232"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(FixedText("RS485"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(Res("RS232 - modem"), group);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(RadioButton1);
    groupLayout->addWidget(RadioButton2);
    groupLayout->addWidget(RadioButton3);

    makeOkCancel(this, Res("OK"), Res("Storno"), BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fitCaption(this);

    // FormCreate
    if (k.Rs485Mode)
        RadioButton2->setChecked(true);
    else if (k.ModemMode)
        RadioButton3->setChecked(true);
    else
        RadioButton1->setChecked(true);
}

void TfKomRozhrani::BitBtn1Click()
{
    // The old mode is kept to detect a switch into RS485.
    const bool wasRs485 = k.Rs485Mode;
    k.Rs485Mode = RadioButton2->isChecked();
    // Modem mode goes through the session's SetModemMode, not a plain field write.
    k.SetModemMode(RadioButton3->isChecked());
    // Only a switch into RS485 takes the adapter's baud rate; staying in RS485 keeps BaudRate
    // unchanged.
    if (!wasRs485 && k.Rs485Mode)
        k.BaudRate = k.AdapterBaudRate;
    accept();
}

// ---------------------------------------------------------------- RS485 address

TfAdr485::TfAdr485(QWidget *parent) : QDialog(parent, DialogFlags)
{
    setObjectName(QStringLiteral("fAdr485"));
    setWindowTitle(Res("Adresa ústředny"));

    auto *label = new QLabel(Res("Adresa ústředny pro síť RS485:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    // The network has the addresses 1 to 31; the searches never ask a higher one.
    SpinEdit1 = new WholeNumberBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setFieldCaption(Res("Adresa ústředny"));
    SpinEdit1->setRange(1, 31);
    SpinEdit1->setValue(1);
    label->setBuddy(SpinEdit1);

    makeOkCancel(this, Res("OK"), Res("Storno"), BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(SpinEdit1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fitCaption(this);
}

void TfAdr485::BitBtn1Click()
{
    // Commits typed text first; on refusal the field already shows its message and the old value.
    if (!TypedField::commitAll(this))
        return;   // refused: the dialog stays open with the previous address
    const int address = SpinEdit1->value();
    if (IsAddressAvailable(address)) {
        accept();
        return;
    }
    // Address taken: OK leaves the dialog open to pick another, and Cancel closes it as rejected.
    const int answer = Prompts().message(PromptKind::Error, Res("Chyba"),
                                         Res("Adresa") + QLatin1Char(' ') + QString::number(address)
                                             + QLatin1Char(' ') + Res("už je v síti použita, vyberte jinou adresu!"),
                                         PbOk | PbCancel, this);
    if (answer == PbCancel)
        reject();
}

bool TfAdr485::IsAddressAvailable(int address) const
{
    try {
        // Without the data module or unit table, any address counts as free.
        if (!DataUnit || !DataUnit->tUstredny)
            return true;
        // A cursor of its own: the list's position, filter and range stay as they are.
        Table scan(DataUnit->KXNexusDatabase, DataUnit->tUstredny->tableName());
        scan.open();
        // AdrIndex lets findKey search by address; a hit means some unit already has it.
        scan.setIndexName(QStringLiteral("AdrIndex"));
        if (!scan.findKey({address}))
            return true;
        int32_t own = 0;
        // The own serial comes from UnitSerial when set, otherwise from the current tZaznPar
        // record; with no record there, the address counts as taken.
        if (UnitSerial) {
            own = *UnitSerial;
        } else {
            Table *par = DataUnit->tZaznPar;
            if (!par || !par->isOpen() || par->isEmpty())
                return false;
            own = par->fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger();
        }
        // Free only if the unit holding the address is this one, e.g. address 5 held by serial
        // 1234 while own is 1234 gives true.
        return scan.fieldByName(QStringLiteral("VYROBNICISLO")).asInteger() == own;
    } catch (const std::exception &) {
        return true;
    }
}

// ---------------------------------------------------------------- speed

TfKomRychlost::TfKomRychlost(QWidget *parent) : QDialog(parent, DialogFlags)
{
    setObjectName(QStringLiteral("fKomRychlost"));
    setWindowTitle(Res("Komunikační rychlost"));

    auto *group = new QGroupBox(Res("Komunikační rychlost"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    // Button ids 0 to 4 match the items and SpeedOfItem's table.
    RadioGroup1 = new QButtonGroup(this);
    auto *groupLayout = new QVBoxLayout(group);
    const char *items[] = {"1200 Bd", "9600 Bd", "19200 Bd", "57600 Bd", "115200 Bd"};
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(QLatin1String(items[i]), group);
        button->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        RadioGroup1->addButton(button, i);
        groupLayout->addWidget(button);
    }

    makeOkCancel(this, Res("OK"), Res("Storno"), BitBtn1, BitBtn2);
    // OK accepts directly; the caller reads ItemIndex afterwards.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fitCaption(this);
}

int TfKomRychlost::ItemIndex() const
{
    // checkedId is -1 when no button is checked, and SpeedOfItem(-1) gives 0.
    return RadioGroup1->checkedId();
}

void TfKomRychlost::SetItemIndex(int index)
{
    // An index with no button leaves the selection unchanged.
    if (QAbstractButton *b = RadioGroup1->button(index))
        b->setChecked(true);
}

int TfKomRychlost::SpeedOfItem(int index)
{
    static const int speeds[] = {1200, 9600, 19200, 57600, 115200};
    // Index 2 gives 19200; anything outside 0 to 4 gives 0.
    return index >= 0 && index < 5 ? speeds[index] : 0;
}
