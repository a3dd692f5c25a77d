/*
 * Builds the recording parameters dialog over the single Zazn_par work table row. A FieldBinder
 * ties the 16 channel boxes and the cyclic/non-cyclic choice to fields of that row. The interval
 * buttons and the unit name edit are handled by hand. On the first show, FormShow fills the
 * channel captions from the Kanaly rows, checks the interval item for the stored PERIODA and keeps
 * the stored name for later comparison. OK commits typed fields, checks the change right, writes
 * the period, asks for erase consent when the row was modified, posts and sends the record
 * parameters, then writes a changed name. Cancel and the clock button drop any pending edit of the
 * row.
 */
#include "unitconfig/Nastaveni.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "widgets/TypedField.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "unitconfig/DateTime.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/PeriodChoice.h"
#include "unitconfig/WorkTables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfNastaveni::TfNastaveni(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("fNastaveni"));
    setWindowTitle(Res("Nastavení parametrů záznamu"));

    EMereneKanaly = new QGroupBox(Res("Měřené kanály"), this);
    EMereneKanaly->setObjectName(QStringLiteral("EMereneKanaly"));
    auto *channels = new QGridLayout(EMereneKanaly);
    // Two columns of eight: row i % 8, column i / 8, so EK11 (i = 10) lands in row 2 of column 1.
    for (int i = 0; i < 16; ++i) {
        EK[size_t(i)] = new QCheckBox(EMereneKanaly);
        EK[size_t(i)]->setObjectName(QStringLiteral("EK%1").arg(i + 1));
        channels->addWidget(EK[size_t(i)], i % 8, i / 8);
    }

    DBRadioGroup1 = new QGroupBox(Res("Typ záznamu"), this);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    RecordingMode = new QButtonGroup(this);
    auto *modeLayout = new QVBoxLayout(DBRadioGroup1);
    // Ids 0 and 1 are the indexes bindRadioGroup maps to CYKLICKY below: 0 to true, 1 to false.
    int id = 0;
    for (const char *caption : {ResLater("Cyklický"), ResLater("Necyklický")}) {
        auto *b = new QRadioButton(Res(caption), DBRadioGroup1);
        RecordingMode->addButton(b, id++);
        modeLayout->addWidget(b);
    }

    DBRadioGroup3 = new QGroupBox(Res("Interval záznamu "), this);
    DBRadioGroup3->setObjectName(QStringLiteral("DBRadioGroup3"));
    Interval = new QButtonGroup(this);
    auto *intervals = new QGridLayout(DBRadioGroup3);
    const QStringList items = PeriodChoice::ItemTexts();
    // Rows are the item count divided by three, rounded up, so the items run top-down in three
    // columns. With 20 items rows is 7, and item 19 sits in row 5, column 2. Button ids equal list
    // indexes, which PeriodChoice takes as items.
    const int rows = (int(items.size()) + 2) / 3;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], DBRadioGroup3);
        Interval->addButton(b, i);
        intervals->addWidget(b, i % rows, i / rows);
    }

    GroupBox1 = new QGroupBox(Res("Jméno ústředny"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    FieldBinder::keepStorableInUnit(Edit1, Res("Jméno ústředny"));
    (new QVBoxLayout(GroupBox1))->addWidget(Edit1);

    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(Res("Čas a &datum"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    auto *right = new QVBoxLayout;
    right->addWidget(DBRadioGroup1);
    right->addWidget(DBRadioGroup3);
    right->addWidget(GroupBox1);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(EMereneKanaly, 1);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // WorkTable raises EKxError when the data module has no Zazn_par table, so constructing the
    // dialog can throw.
    binder = new FieldBinder(WorkTable(&TDataUnit::tZaznPar), this);
    // The edit's length is capped only when the field reports a positive text width; otherwise it
    // stays unlimited.
    if (const int width = FieldBinder::textWidth(binder->table(), QStringLiteral("JMENO_JEDNOTKY")); width > 0)
        Edit1->setMaxLength(width);
    for (int i = 0; i < 16; ++i)
        binder->bindCheckBox(EK[size_t(i)], QStringLiteral("KANAL %1").arg(i + 1));
    // The interval group is not bound: the stored PERIODA is a day fraction, and it is mapped to
    // an item in FormShow and back in Button1Click.
    binder->bindRadioGroup(RecordingMode, QStringLiteral("CYKLICKY"), {true, false});

    // Both handlers run inside GuardedCall, so what they raise is handled there and does not leave
    // the Qt slot.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TfNastaveni::reject);
    MarkCancelButton(BitBtn2);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn3Click(); }); });
}

TfNastaveni::~TfNastaveni() = default;

void TfNastaveni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow also sets shownOnce, so a caller that runs FormShow before showing the dialog
    // prevents a second fill here.
    if (!shownOnce) {
        shownOnce = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TfNastaveni::FillChannelCaptions(const std::array<QCheckBox *, 16> &boxes)
{
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    // With the filter off, the rows are walked by position: the n-th row captions box n, whatever
    // its content.
    kanaly.setFiltered(false);
    kanaly.first();
    for (int n = 1; n <= 16; ++n) {
        QCheckBox *box = boxes[size_t(n - 1)];
        // When the table has fewer than 16 rows, each box past the last row is disabled as not
        // fitted, and the cursor stays at eof.
        const bool present = !kanaly.eof();
        if (!present || !kanaly.fieldByName(QStringLiteral("OSAZEN")).asBoolean()) {
            box->setEnabled(false);
            box->setText(Res("Kanál") + QStringLiteral(" %1 ").arg(n) + Res("neosazen"));
        } else {
            box->setEnabled(true);
            const QString name = kanaly.fieldByName(QStringLiteral("POPIS KANALU")).asString();
            // A channel whose TYP_ADCMOD is 5 shows "(binární)" after its name instead of its
            // JEDNOTKA unit.
            box->setText(kanaly.fieldByName(QStringLiteral("TYP_ADCMOD")).asInteger() == 5
                             ? name + QLatin1Char(' ') + Res("(binární)")
                             : name + QLatin1Char(' ') + kanaly.fieldByName(QStringLiteral("JEDNOTKA")).asString());
        }
        if (present)
            kanaly.next();
    }
}

void TfNastaveni::FormShow()
{
    // This stops showEvent from calling FormShow again when FormShow ran before the dialog was
    // shown.
    shownOnce = true;
    FillChannelCaptions(EK);
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    par.first();
    const TDateTime period = par.fieldByName(QStringLiteral("PERIODA")).asDateTime();
    // ItemForPeriod already gives 19 for a day or more. A stored value of exactly 1.0 selects "24
    // hod" here as well.
    int item = PeriodChoice::ItemForPeriod(period);
    if (period == 1.0)
        item = 19;
    // If no button has that id, no interval stays checked, and selectedInterval later returns -1.
    if (QAbstractButton *b = Interval->button(item))
        b->setChecked(true);
    OriginalUnitName = par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
    // The edit shows the unpadded text. The stored value is kept as it is, for the comparisons in
    // Button1Click.
    Edit1->setText(FieldBinder::unpadded(OriginalUnitName));
    // The bound check boxes and mode buttons are reloaded from the current Zazn_par row.
    binder->refresh();
}

int TfNastaveni::selectedInterval() const
{
    // QButtonGroup gives -1 when no button is checked. Button1Click then leaves PERIODA untouched.
    return Interval->checkedId();
}

void TfNastaveni::cancelEdit()
{
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    // Only an edit or insert in progress is cancelled; a row that is merely browsed is left alone.
    if (IsEditing(par))
        par.cancel();
}

void TfNastaveni::reject()
{
    // Even when cancelling raises, the dialog still closes as rejected.
    GuardedCall([this] { cancelEdit(); });
    QDialog::reject();
}

void TfNastaveni::Button1Click()
{
    // A name the unit cannot store keeps the dialog open.
    if (!TypedField::commitAll(this))
        return;
    // The dialog is hidden before the access check and the erase prompt, so these appear without
    // it.
    hide();
    // Without the change right, the edits made through the bound widgets are dropped and the
    // dialog ends rejected.
    if (!CheckAccess(AccessRight::ChangeParameters, false)) {
        cancelEdit();
        setResult(QDialog::Rejected);
        QDialog::reject();
        return;
    }
    // The result is Accepted from here on. Later, only the NoRight answer turns it into Rejected.
    // A declined erase keeps Accepted, even though nothing is written.
    done(QDialog::Accepted);
    // The one row of the unit, possibly in edit state already (a move would post it).
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    if (!IsEditing(par)) {
        par.first();
        par.edit();
    }
    const int item = selectedInterval();
    // The comparison uses "hh:mm:ss" texts, so a stored fraction a little off 60/86400 still reads
    // "00:01:00" and is not rewritten for item 6. A value of -1 (nothing checked) skips the write.
    if (item >= 0 && PeriodChoice::Differs(par.fieldByName(QStringLiteral("PERIODA")).asDateTime(), item))
        par.fieldByName(QStringLiteral("PERIODA")).setDateTime(PeriodChoice::PeriodOfItem(item));
    // modified() covers the bound channel and mode fields and the period. The name is not written
    // yet, so a change of name alone never asks about erasing data.
    const bool changed = par.modified();
    if (changed) {
        const EraseConsent consent = AskToEraseMeasuredData(this);
        if (consent != EraseConsent::Given) {
            cancelEdit();
            if (consent == EraseConsent::NoRight)
                setResult(QDialog::Rejected);
            return;
        }
    }

    // The communication window scope lives until the method returns, so it covers both the
    // parameter write and the name write.
    TCommWindowScope scope(k, QString());
    if (changed) {
        // The row is posted first, and then the record parameters are sent to the unit.
        par.post();
        k.WriteRecordParams();
    }
    // The trimmed text is stored. The test below uses the untrimmed text, so only added spaces
    // still count as a change: "A " against "A" stores "A".
    const QString name = Edit1->text().trimmed();
    if (Edit1->text() != FieldBinder::unpadded(OriginalUnitName)) {
        if (!IsEditing(par))
            par.edit();
        par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).setString(name);
        // In RS485 or modem mode, the current row of the unit list is renamed too, and only when
        // that list is open, not empty and holds a different name.
        if ((k.Rs485Mode || k.ModemMode) && DataUnit->tUstredny && DataUnit->tUstredny->isOpen()
            && !DataUnit->tUstredny->isEmpty()) {
            Table &units = *DataUnit->tUstredny;
            if (units.fieldByName(QStringLiteral("JMENO")).asString().trimmed() != name) {
                units.edit();
                units.fieldByName(QStringLiteral("JMENO")).setString(name);
                units.post();
            }
        }
    }
    // This posts the name edit. It also posts a row left in edit by the first()/edit() above when
    // nothing was modified.
    if (IsEditing(par))
        par.post();
    // The name is sent only when the posted name, unpadded, differs from the original. Typing the
    // original name back sends nothing.
    if (FieldBinder::unpadded(par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString())
        != FieldBinder::unpadded(OriginalUnitName))
        k.WriteUnitName();
}

void TfNastaveni::BitBtn3Click()
{
    // Both the change right and the erase right are required; if either is missing, pending edits
    // are dropped and the dialog is rejected.
    if (!CheckAccess(AccessRight::ChangeParameters, false) || !CheckAccess(AccessRight::EraseMemory, false)) {
        cancelEdit();
        QDialog::reject();
        return;
    }
    // Edits made here are always dropped before the clock dialog opens. This dialog itself closes
    // as accepted.
    cancelEdit();
    done(QDialog::Accepted);
    hide();
    // The clock dialog gets this dialog's parent, because this dialog is already closed and hidden
    // at this point.
    TfDateTime clock(k, parentWidget());
    Prompts().execDialog(clock);
}
