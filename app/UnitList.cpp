// The unit list window, its row dialog and the interface set-up of a unit on an RS232 cable.

#include "app/UnitList.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "widgets/LineEditField.h"
#include "widgets/TypedField.h"
#include "comm/DialString.h"
#include "commwin/Komunikace.h"
#include "commwin/LinkDialogs.h"
#include "comm/PortMap.h"
#include "comm/UnitConfigMemory.h"
#include "widgets/WholeNumberBox.h"
#include "data/DataUnit.h"
#include "data/TableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The phone number as a typed field: a text that is no dial string is refused when the field is
// left, as every field refuses; the last number that was one is its value.
class PhoneField : public LineEditField {
public:
    // Each edit of the text that forms a dial string becomes the field's value. Texts set from
    // code count too, so a stored number put in by setText is taken at once when it is a dial
    // string.
    PhoneField(QLineEdit *edit, const QString &caption) : LineEditField(edit, caption)
    {
        // The value follows the editor live, but only through texts that pass IsDialString. A
        // half-typed invalid text leaves the previous number in place.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (IsDialString(text))
                number = text;
        });
    }
    // The field counts as pending while the editor's current text is not a dial string, so
    // commitAll has something to take or refuse.
    bool pending() const override { return !IsDialString(editor()->text()); }
    // Shows the last accepted number, not the raw editor text.
    QString shownText() const override { return number; }
    // DialStringRefusal returns the reason text. An empty reason means the current text is
    // accepted, and any other reason is handed back to the caller and refuses the commit.
    bool take(QString *refusal) override
    {
        *refusal = DialStringRefusal(editor()->text(), caption());
        return refusal->isEmpty();
    }
    // Putting the value back replaces a refused text with the last number that was a dial string.
    void showValue() override { editor()->setText(number); }

private:
    // Starts empty and only ever holds texts that passed IsDialString.
    QString number;
};

// With CustomizeWindowHint, only the listed hints are shown: a title bar without the system close,
// minimise or maximise buttons.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Fixed indexes: 0..4 here and 0..6 in ModemSpeeds. The combo boxes are filled in this order, and
// the constructor and ApplyCommSettings map combo indexes back through these arrays.
const int AdapterSpeeds[] = {1200, 9600, 19200, 57600, 115200};
const int ModemSpeeds[] = {1200, 4800, 9600, 19200, 38400, 57600, 115200};

// Every exception of a clean-up step is dropped: the clean-up goes on.
template <typename Fn>
void quietly(Fn &&fn)
{
    // Only std::exception is caught; anything else still propagates out of the clean-up.
    try {
        fn();
    } catch (const std::exception &) {
    }
}

// Every list command goes through here, so a closed or missing unit table raises EKxError before
// any row is touched.
Table &unitList()
{
    // Covers all three cases: no DataUnit, no tUstredny, or a table that exists but is not open.
    if (!DataUnit || !DataUnit->tUstredny || !DataUnit->tUstredny->isOpen())
        throw EKxError(Res("Seznam ústředen není otevřen."));
    return *DataUnit->tUstredny;
}

// Leaves a row that a failed post left in Edit or Insert state back in browse state. A failing
// cancel is ignored.
void cancelQuietly(Table &t)
{
    // A table already in browse state is left alone.
    quietly([&] {
        if (t.state() == TableState::Edit || t.state() == TableState::Insert)
            t.cancel();
    });
}

// A port picker: the ports the system offers, plus `preset` when it is not among them.
void fillPortPicker(QComboBox *box, int preset)
{
    // Keeps only numbers in 1..MaxComPort, each once, even if ListComPorts reports one twice.
    QList<int> numbers;
    for (const ComPortEntry &e : ListComPorts())
        if (e.number >= 1 && e.number <= MaxComPort && !numbers.contains(e.number))
            numbers.append(e.number);
    // A preset of 0 or out of range is not added, so findData below finds nothing and the picker
    // starts with no selection.
    if (preset >= 1 && preset <= MaxComPort && !numbers.contains(preset))
        numbers.append(preset);
    // Sorted ascending; selectPort relies on this order when it inserts a missing port.
    std::sort(numbers.begin(), numbers.end());
    // Refilling replaces any earlier items.
    box->clear();
    // Each item keeps its port number as data, which pickedPort and selectPort read back.
    for (int n : numbers)
        box->addItem(QStringLiteral("COM%1").arg(n), n);
    // Example: system ports 1 and 4 with preset 3 give COM1, COM3, COM4 with COM3 selected. With
    // preset 0 the current index is -1.
    box->setCurrentIndex(box->findData(preset));
}

// Selects a port by number, adding it in order when the list lacks it.
void selectPort(QComboBox *box, int port)
{
    // An out-of-range port clears the selection instead of adding an item.
    if (port < 1 || port > MaxComPort) {
        box->setCurrentIndex(-1);
        return;
    }
    // An existing item for the port is reused, so no duplicate is ever inserted.
    int index = box->findData(port);
    // The port is missing from the list, so a new item is added for it.
    if (index < 0) {
        // Finds the first item whose number is not below the port. Example: items COM1, COM4 and
        // port 3 give at = 1, so the order is COM1, COM3, COM4.
        int at = 0;
        while (at < box->count() && box->itemData(at).toInt() < port)
            ++at;
        // The inserted item carries the port number as data, like the items fillPortPicker adds.
        box->insertItem(at, QStringLiteral("COM%1").arg(port), port);
        index = at;
    }
    // Selects either the found item or the newly inserted one.
    box->setCurrentIndex(index);
}

// Returns 0 when nothing is selected. Callers treat 0 as no port and then keep the stored one or
// disable OK.
int pickedPort(const QComboBox *box)
{
    // The number comes from the item's data, not from its COMn text.
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

// Reads the named field of the table's current row, so the cursor must already be on the wanted
// row.
QString rowText(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asString();
}

// Same as rowText, for an integer field of the current row.
int rowInt(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asInteger();
}

// Same as rowText, for a boolean field of the current row.
bool rowBool(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asBoolean();
}

// An address outside 1..31 leaves the dialog's own.
void presetAddress(TfPridatUstrednu &dialog, int address)
{
    // Only 1..31 is applied; 0 or any larger value keeps the box's default of 1.
    if (address >= 1 && address <= 31)
        dialog.sAdresa->setValue(address);
}

// A unit found by a search: its name, address and link; the links it does not have are locked.
void presetFoundUnit(TfPridatUstrednu &dialog, const QString &name, bool rs485, bool modem, int address)
{
    // FoundUnit makes UpdateControls disable RS232 for this dialog.
    dialog.FoundUnit = true;
    // NotRs485 and NotModem are read by UpdateControls together with the k.RS485Allowed and
    // k.ModemAllowed switches.
    dialog.NotRs485 = !rs485;
    dialog.NotModem = !modem;
    // RS485 wins when both links are reported; with neither, no radio is checked here and OK stays
    // disabled until one is chosen.
    if (rs485)
        dialog.rRS485->setChecked(true);
    else if (modem)
        dialog.rModem->setChecked(true);
    // The name is shown in the name box, which the constructor leaves disabled.
    dialog.EditZaznNam->setText(name);
    // The address is applied only within 1..31.
    presetAddress(dialog, address);
}

// The current row's automatic download, port, telephone number and redials (a count outside
// 1..10 leaves the dialog's own).
void presetStoredLink(TfPridatUstrednu &dialog, Table &units)
{
    // Every value comes from the table's current row, so the caller must have positioned it first.
    dialog.CbAutodownload->setChecked(rowBool(units, "AUTODOWNLOAD"));
    // A stored port the system no longer lists is inserted into the picker so the row keeps it.
    dialog.SelectPort(rowInt(units, "COM"));
    // Goes through PhoneField's textChanged handler, so a stored dial string becomes the field's
    // value.
    dialog.EditPhoneNum->setText(rowText(units, "TELEFON"));
    // Counts outside 1..10 leave the box's default of 3.
    const int redials = rowInt(units, "REDIALS");
    // The same range as the redials box set in the constructor.
    if (redials >= 1 && redials <= 10)
        dialog.EditRedials->setValue(redials);
}

} // namespace

// Returns at once when no communication window exists.
void ShowUnitList(QWidget *parent)
{
    // Without the communication window there is nothing to hand the list window, so the command
    // ends here.
    if (!fKomunikace)
        return;
    // Clears any filter a search left, so the window shows all units. unitList throws if the table
    // is not open.
    unitList().setFiltered(false);
    // The list window works on this communication window's settings.
    TfSeznamUstreden dialog(*fKomunikace, parent);
    // The window runs modally until it is closed.
    Prompts().execDialog(dialog);
}

// Converts a baud rate to a unit speed code by delegating to UnitConfigMemory; used when writing a
// new speed into the unit.
int BaudToSpeedCode(int baud)
{
    // The conversion itself lives in UnitConfigMemory.
    return UnitConfigMemory::SpeedCodeForBaud(baud);
}

// ================================================================ row dialog

TfPridatUstrednu::TfPridatUstrednu(TfKomunikace &komunikace, QWidget *parent)
    : QDialog(parent, DialogFlags), k(komunikace)
{
    // Each widget gets an object name so it can be looked up by name.
    setObjectName(QStringLiteral("fPridatUstrednu"));
    setWindowTitle(Res("Přidání ústředny do seznamu"));

    auto *nameLabel = new QLabel(Res("Jméno ústředny (nepovinné):"), this);
    EditZaznNam = new QLineEdit(this);
    EditZaznNam->setObjectName(QStringLiteral("EditZaznNam"));
    // A name is at most 8 characters. The box stays disabled, so only presets fill it.
    EditZaznNam->setMaxLength(8);
    // Only presetFoundUnit and EditUnitDialog put text into the name box.
    EditZaznNam->setEnabled(false);
    rRS232 = new QRadioButton(Res("Ústředna je připojena na port RS232"), this);
    rRS232->setObjectName(QStringLiteral("rRS232"));
    rRS485 = new QRadioButton(Res("Ústředna je připojena do sítě RS485"), this);
    rRS485->setObjectName(QStringLiteral("rRS485"));
    rModem = new QRadioButton(Res("Ústředna je připojena přes modem"), this);
    rModem->setObjectName(QStringLiteral("rModem"));
    LabelPort = new QLabel(Res("Port:"), this);
    cPortSelect = new QComboBox(this);
    cPortSelect->setObjectName(QStringLiteral("cPortSelect"));
    // Preset 0 starts the picker empty, so an RS232 row cannot be confirmed until a port is picked
    // or set by SelectPort.
    fillPortPicker(cPortSelect, 0);
    LabelAdresa = new QLabel(Res("Adresa:"), this);
    sAdresa = new WholeNumberBox(this);
    sAdresa->setObjectName(QStringLiteral("sAdresa"));
    sAdresa->setFieldCaption(Res("Adresa"));
    // RS485 addresses are limited to 1..31. BitBtnOkClick also checks that the address is free.
    sAdresa->setRange(1, 31);
    sAdresa->setValue(1);
    LabelPhone = new QLabel(Res("Telefonní číslo:"), this);
    EditPhoneNum = new QLineEdit(this);
    EditPhoneNum->setObjectName(QStringLiteral("EditPhoneNum"));
    // At most 30 characters for the phone number.
    EditPhoneNum->setMaxLength(30);
    // The field is not kept in a member. It attaches to the editor, and
    // TypedField::commitAll(this) in BitBtnOkClick handles it.
    new PhoneField(EditPhoneNum, Res("Telefonní číslo"));
    auto *autoLabel = new QLabel(Res("Automatický přenos:"), this);
    CbAutodownload = new QCheckBox(this);
    CbAutodownload->setObjectName(QStringLiteral("CbAutodownload"));
    // New rows default to automatic download, which also enables the redials box for modem rows.
    CbAutodownload->setChecked(true);
    LabelRedials = new QLabel(Res("Počet opakování:"), this);
    EditRedials = new WholeNumberBox(this);
    EditRedials->setObjectName(QStringLiteral("EditRedials"));
    EditRedials->setFieldCaption(Res("Počet opakování"));
    EditRedials->setRange(1, 10);
    // Three redials by default within the 1..10 range.
    EditRedials->setValue(3);
    BitBtnOk = new QPushButton(Res("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    // Enter confirms the dialog through OK.
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(Res("Storno"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(EditZaznNam, 0, 1);
    grid->addWidget(rRS232, 1, 0, 1, 2);
    grid->addWidget(LabelPort, 2, 0);
    grid->addWidget(cPortSelect, 2, 1);
    grid->addWidget(rRS485, 3, 0, 1, 2);
    grid->addWidget(LabelAdresa, 4, 0);
    grid->addWidget(sAdresa, 4, 1);
    grid->addWidget(rModem, 5, 0, 1, 2);
    grid->addWidget(LabelPhone, 6, 0);
    grid->addWidget(EditPhoneNum, 6, 1);
    grid->addWidget(autoLabel, 7, 0);
    grid->addWidget(CbAutodownload, 7, 1);
    grid->addWidget(LabelRedials, 8, 0);
    grid->addWidget(EditRedials, 8, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Every link choice, port pick or autodownload toggle reruns UpdateControls through
    // GuardedCall.
    auto update = [this] { GuardedCall([this] { UpdateControls(); }); };
    for (QRadioButton *r : {rRS232, rRS485, rModem})
        connect(r, &QRadioButton::toggled, this, update);
    // Picking a port can enable OK for RS232.
    connect(cPortSelect, &QComboBox::currentIndexChanged, this, update);
    connect(CbAutodownload, &QCheckBox::toggled, this, update);
    // OK validates and stores the row; a refusal leaves the dialog open.
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtnOkClick(); }); });
    // Cancel closes with 2. runRowDialog counts only a result of 1 as success.
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    MarkCancelButton(BitBtnCancel);
}

// Returns 0 when no port is picked, which keeps OK disabled for RS232.
int TfPridatUstrednu::ChosenPort() const
{
    return pickedPort(cPortSelect);
}

void TfPridatUstrednu::SelectPort(int port)
{
    selectPort(cPortSelect, port);
}

// Enables and disables the controls for the current link choice; run again after every preset.
void TfPridatUstrednu::UpdateControls()
{
    // An auto-exclusive radio button that is checked cannot be unchecked directly. Exclusivity is
    // switched off around setChecked(false), so a forbidden link is really cleared rather than
    // only greyed out.
    auto disable = [](QRadioButton *r, bool off) {
        if (off && r->isChecked()) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        r->setEnabled(!off);
    };
    // A found unit never gets RS232. A link is also forbidden when the list window's switch is off
    // or the found unit lacks it.
    disable(rRS232, FoundUnit);
    disable(rRS485, !k.RS485Allowed || NotRs485);
    disable(rModem, !k.ModemAllowed || NotModem);

    // Read after the forced unchecks, so a cleared link enables none of its controls.
    const bool rs232 = rRS232->isChecked();
    const bool rs485 = rRS485->isChecked();
    const bool modem = rModem->isChecked();
    LabelPort->setEnabled(rs232);
    cPortSelect->setEnabled(rs232);
    LabelAdresa->setEnabled(rs485);
    sAdresa->setEnabled(rs485);
    LabelPhone->setEnabled(modem);
    EditPhoneNum->setEnabled(modem);
    // Redials apply only to a modem row with automatic download.
    LabelRedials->setEnabled(modem && CbAutodownload->isChecked());
    EditRedials->setEnabled(modem && CbAutodownload->isChecked());
    // Example: RS232 with no port gives false, RS232 with COM2 gives true. If every link was
    // cleared, OK stays disabled.
    BitBtnOk->setEnabled((rs232 && ChosenPort() > 0) || rs485 || modem);
}

void TfPridatUstrednu::BitBtnOkClick()
{
    // A number typed but not yet taken is taken first; a refused one keeps the dialog open.
    if (!TypedField::commitAll(this))
        return;
    // Throws when the unit table is not open, before any check.
    Table &units = unitList();
    // An RS485 address in use by another unit: a new row always, an edited one when it changes.
    if (rRS485->isChecked()) {
        // The value comes from the address box, kept within 1..31.
        const int address = sAdresa->value();
        // When editing, the current row is the edited one. An unchanged address is its own and is
        // not checked: keeping 5 skips the check, changing it to 7 asks IsAddressFree(7).
        const bool check = IsNew || units.isEmpty() || address != rowInt(units, "ADRESA");
        // The check runs against every unit in the list.
        if (check && !DataUnit->IsAddressFree(address)) {
            ShowError(Res("Adresa") + QLatin1Char(' ') + QString::number(address) + QLatin1Char(' ')
                          + Res("už je v síti použita, vyberte jinou adresu!"),
                      this);
            // Focus returns to the address box so the user can pick another address.
            sAdresa->setFocus();
            return;
        }
    }
    // A modem row needs its phone number, and one the dial command can carry.
    if (rModem->isChecked() && EditPhoneNum->text().trimmed().isEmpty()) {
        ShowError(Res("Telefonní číslo musí být zadáno!"), this);
        EditPhoneNum->setFocus();
        return;
    }
    if (rModem->isChecked()) {
        // An empty refusal means the number is accepted.
        const QString refusal = DialStringRefusal(EditPhoneNum->text(), Res("Telefonní číslo"));
        if (!refusal.isEmpty()) {
            ShowError(refusal, this);
            EditPhoneNum->setFocus();
            // The whole refused number is selected so it can be retyped.
            EditPhoneNum->selectAll();
            return;
        }
    }
    // The row; one that cannot be stored keeps the dialog open with the reason.
    try {
        // Drawn before the row goes into append or edit. Each save of an RS232 or modem row, new
        // or edited, stores the address NextFreeAddressFrom130 returns, and RS485 rows overwrite
        // it below.
        int address = (rRS232->isChecked() || rModem->isChecked()) ? DataUnit->NextFreeAddressFrom130() : 0;
        if (IsNew) {
            // Taken before append, while the table cursor is still on a stored row.
            const int serial = DataUnit->NextFreeSerial();
            units.append();
            units.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
            // Only new rows get serial and baud. An edited row keeps its own.
            units.fieldByName(QStringLiteral("BAUD")).setInteger(19200);
        } else {
            // Editing changes the row the cursor is on, which EditUnitDialog or gotoGridRow
            // positioned.
            units.edit();
        }
        if (rRS485->isChecked())
            address = sAdresa->value();
        units.fieldByName(QStringLiteral("RS232")).setBoolean(rRS232->isChecked());
        units.fieldByName(QStringLiteral("RS485")).setBoolean(rRS485->isChecked());
        units.fieldByName(QStringLiteral("MODEM")).setBoolean(rModem->isChecked());
        // Only RS232 rows write COM, so other kinds keep whatever port the row had.
        if (rRS232->isChecked())
            units.fieldByName(QStringLiteral("COM")).setInteger(ChosenPort());
        units.fieldByName(QStringLiteral("ADRESA")).setInteger(address);
        units.fieldByName(QStringLiteral("JMENO")).setString(EditZaznNam->text());
        // Phone, autodownload and redials are written for every link kind.
        units.fieldByName(QStringLiteral("TELEFON")).setString(EditPhoneNum->text());
        units.fieldByName(QStringLiteral("AUTODOWNLOAD")).setBoolean(CbAutodownload->isChecked());
        units.fieldByName(QStringLiteral("REDIALS")).setInteger(EditRedials->value());
        // A failing post is caught below and the dialog stays open.
        units.post();
    } catch (const std::exception &e) {
        // Without the cancel, a failed append or edit would leave the table in Insert or Edit
        // state for the next command.
        cancelQuietly(units);
        ShowError(Res("Ústřednu se nepodařilo uložit do seznamu.") + QLatin1Char('\n') + ExceptionText(e), this);
        return;
    }
    // A failure to refresh the link columns does not stop the dialog from closing as stored.
    quietly([] { DataUnit->RefreshCommColumns(); });
    // Closes with 1, which runRowDialog reads as success.
    done(1);
}

// ================================================================ unit list window

TfSeznamUstreden::TfSeznamUstreden(TfKomunikace &komunikace, QWidget *parent)
    : QDialog(parent, DialogFlags), k(komunikace)
{
    setObjectName(QStringLiteral("fSeznamUstreden"));
    setWindowTitle(Res("Nastavení komunikace"));

    // Adapter
    GroupAdapter = new QGroupBox(Res("Adaptér RS485"), this);
    GroupAdapter->setObjectName(QStringLiteral("GroupAdapter"));
    chUse485 = new QCheckBox(Res("Používat síť RS485"), GroupAdapter);
    chUse485->setObjectName(QStringLiteral("chUse485"));
    LabelCOM485 = new QLabel(Res("Adaptér je na sériovém portu:"), GroupAdapter);
    cCOM485 = new QComboBox(GroupAdapter);
    cCOM485->setObjectName(QStringLiteral("cCOM485"));
    LabelSpeed485 = new QLabel(Res("Rychlost:"), GroupAdapter);
    cSpeed485 = new QComboBox(GroupAdapter);
    cSpeed485->setObjectName(QStringLiteral("cSpeed485"));
    // Items follow AdapterSpeeds, so item index i is AdapterSpeeds[i].
    for (int s : AdapterSpeeds)
        cSpeed485->addItem(QStringLiteral("%1 Bd").arg(s));
    auto *adapterLayout = new QGridLayout(GroupAdapter);
    adapterLayout->addWidget(chUse485, 0, 0, 1, 2);
    adapterLayout->addWidget(LabelCOM485, 1, 0);
    adapterLayout->addWidget(cCOM485, 1, 1);
    adapterLayout->addWidget(LabelSpeed485, 2, 0);
    adapterLayout->addWidget(cSpeed485, 2, 1);
    adapterLayout->setRowStretch(3, 1);

    // Modem
    GroupModem = new QGroupBox(Res("Modem"), this);
    GroupModem->setObjectName(QStringLiteral("GroupModem"));
    chUseModem = new QCheckBox(Res("Používat modem"), GroupModem);
    chUseModem->setObjectName(QStringLiteral("chUseModem"));
    rTone = new QRadioButton(Res("Tónová volba"), GroupModem);
    rTone->setObjectName(QStringLiteral("rTone"));
    rPulse = new QRadioButton(Res("Pulsní volba"), GroupModem);
    rPulse->setObjectName(QStringLiteral("rPulse"));
    LabelCOMModem = new QLabel(Res("Sériový port:"), GroupModem);
    cCOMModem = new QComboBox(GroupModem);
    cCOMModem->setObjectName(QStringLiteral("cCOMModem"));
    LabelSpeedModem = new QLabel(Res("Rychlost:"), GroupModem);
    cSpeedModem = new QComboBox(GroupModem);
    cSpeedModem->setObjectName(QStringLiteral("cSpeedModem"));
    // Items follow ModemSpeeds, index for index.
    for (int s : ModemSpeeds)
        cSpeedModem->addItem(QString::number(s));
    LabelIniString = new QLabel(Res("Zvláštní nastavení modemu:"), GroupModem);
    eIniStringModem = new QLineEdit(GroupModem);
    eIniStringModem->setObjectName(QStringLiteral("eIniStringModem"));
    chHangModem = new QCheckBox(Res("Zavěsit po"), GroupModem);
    chHangModem->setObjectName(QStringLiteral("chHangModem"));
    sHangMin = new WholeNumberBox(GroupModem);
    sHangMin->setObjectName(QStringLiteral("sHangMin"));
    sHangMin->setFieldCaption(Res("Zavěsit po minutách nečinnosti"));
    // Idle hang-up is set in whole minutes, 1..60, with 5 by default.
    sHangMin->setRange(1, 60);
    sHangMin->setValue(5);
    LabelHangMin = new QLabel(Res("minutách nečinnosti"), GroupModem);
    auto *dialRow = new QHBoxLayout;
    dialRow->addWidget(rTone);
    dialRow->addWidget(rPulse);
    dialRow->addStretch();
    auto *hangRow = new QHBoxLayout;
    hangRow->addWidget(chHangModem);
    hangRow->addWidget(sHangMin);
    hangRow->addWidget(LabelHangMin);
    hangRow->addStretch();
    auto *modemLayout = new QGridLayout(GroupModem);
    modemLayout->addWidget(chUseModem, 0, 0, 1, 2);
    modemLayout->addLayout(dialRow, 1, 0, 1, 2);
    modemLayout->addWidget(LabelCOMModem, 2, 0);
    modemLayout->addWidget(cCOMModem, 2, 1);
    modemLayout->addWidget(LabelSpeedModem, 3, 0);
    modemLayout->addWidget(cSpeedModem, 3, 1);
    modemLayout->addWidget(LabelIniString, 4, 0);
    modemLayout->addWidget(eIniStringModem, 4, 1);
    modemLayout->addLayout(hangRow, 5, 0, 1, 2);

    // Unit list
    auto *listGroup = new QGroupBox(Res("Seznam ústředen"), this);
    listGroup->setObjectName(QStringLiteral("GroupList"));
    // The model may get a null table when DataUnit is missing. Commands that use the table go
    // through unitList and throw then.
    Table *units = DataUnit ? DataUnit->tUstredny : nullptr;
    model = new TableModel(units, this);
    DBGrid1 = new QTableView(listGroup);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model);
    // Whole rows are selected, and several at once, which BitBtnRemoveClick deletes together.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid only displays rows; they are changed through the row dialog.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    BitBtnAdd = new QPushButton(Res("Přidat"), listGroup);
    BitBtnAdd->setObjectName(QStringLiteral("BitBtnAdd"));
    BitBtnRemove = new QPushButton(Res("Odebrat"), listGroup);
    BitBtnRemove->setObjectName(QStringLiteral("BitBtnRemove"));
    BitBtnEditModem = new QPushButton(Res("Upravit"), listGroup);
    BitBtnEditModem->setObjectName(QStringLiteral("BitBtnEditModem"));
    BitBtnTest = new QPushButton(Res("Test"), listGroup);
    BitBtnTest->setObjectName(QStringLiteral("BitBtnTest"));
    BitBtnFind = new QPushButton(Res("Vyhledat"), listGroup);
    BitBtnFind->setObjectName(QStringLiteral("BitBtnFind"));
    // Only Close is the default button, so Enter never triggers a list command.
    for (QPushButton *b : {BitBtnAdd, BitBtnRemove, BitBtnEditModem, BitBtnTest, BitBtnFind})
        b->setAutoDefault(false);
    auto *listButtons = new QVBoxLayout;
    for (QPushButton *b : {BitBtnAdd, BitBtnRemove, BitBtnEditModem, BitBtnTest, BitBtnFind})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *listLayout = new QHBoxLayout(listGroup);
    listLayout->addWidget(DBGrid1, 1);
    listLayout->addLayout(listButtons);

    // Bottom panel
    BitBtnClose = new QPushButton(Res("Zavřít"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    BitBtnClose->setDefault(true);
    Button1 = new QPushButton(Res("Nastavení rozhraní ústředny"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button1);
    bottom->addStretch();
    bottom->addWidget(BitBtnClose);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GroupAdapter);
    groups->addWidget(GroupModem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(listGroup, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    // Wraps a member function so that each signal runs it through GuardedCall.
    auto guarded = [this](void (TfSeznamUstreden::*fn)()) {
        return [this, fn] { GuardedCall([this, fn] { (this->*fn)(); }); };
    };
    connect(BitBtnAdd, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnAddClick));
    connect(BitBtnRemove, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnRemoveClick));
    connect(BitBtnEditModem, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnEditModemClick));
    connect(BitBtnTest, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnTestClick));
    connect(BitBtnFind, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnFindClick));
    connect(BitBtnClose, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::BitBtnCloseClick));
    connect(Button1, &QPushButton::clicked, this, guarded(&TfSeznamUstreden::Button1Click));
    // A double click passes the clicked grid row to DBGrid1DblClick.
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { GuardedCall([this, index] { DBGrid1DblClick(index.row()); }); });
    // Each of the three check boxes re-enables the controls that depend on it.
    for (QCheckBox *c : {chUse485, chUseModem, chHangModem})
        connect(c, &QCheckBox::toggled, this, guarded(&TfSeznamUstreden::UpdateGroupControls));
    // Edit and Remove follow the selection; Test follows the row count after every model reset.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(&TfSeznamUstreden::UpdateButtons));
    connect(model, &QAbstractItemModel::modelReset, this, guarded(&TfSeznamUstreden::UpdateButtons));
    // The title of a column with a selected cell turns bold: the columns are at least as wide as
    // their bold titles.
    auto fitTitles = [this] {
        // Only widens titles: a column wider than its title hint keeps its width.
        QHeaderView *titles = DBGrid1->horizontalHeader();
        for (int i = 0; i < titles->count(); ++i)
            titles->resizeSection(i, qMax(titles->sectionSize(i), titles->sectionSizeHint(i)));
    };
    connect(model, &QAbstractItemModel::modelReset, this, fitTitles);
    connect(model, &QAbstractItemModel::columnsInserted, this, fitTitles);
    connect(model, &QAbstractItemModel::headerDataChanged, this, fitTitles);
    // The first fit runs for the columns the model has now.
    fitTitles();

    // Creation
    if (units && units->isOpen())
        quietly([units] { units->first(); });
    // The switches and adapter values come from the communication window; the modem values come
    // from ModemSettings.
    chUse485->setChecked(k.RS485Allowed);
    // Finds the adapter speed in AdapterSpeeds. A speed that is not listed gives 5, one past the
    // end.
    const int adapterSpeed = int(std::find(std::begin(AdapterSpeeds), std::end(AdapterSpeeds), k.AdapterBaudRate)
                                 - std::begin(AdapterSpeeds));
    // A speed outside the list selects index 2. Example: 38400 is not in the list, gives 5 and
    // shows 19200 Bd.
    cSpeed485->setCurrentIndex(adapterSpeed < 5 ? adapterSpeed : 2);
    fillPortPicker(cCOM485, k.AdapterComPort);
    chUseModem->setChecked(k.ModemAllowed);
    rTone->setChecked(ModemSettings.Tone);
    rPulse->setChecked(!ModemSettings.Tone);
    // The same lookup over the seven modem speeds.
    const int modemSpeed = int(std::find(std::begin(ModemSpeeds), std::end(ModemSpeeds), ModemSettings.Speed)
                               - std::begin(ModemSpeeds));
    // An unlisted modem speed shows index 6, 115200.
    cSpeedModem->setCurrentIndex(modemSpeed < 7 ? modemSpeed : 6);
    // The stored port name is turned into a number for the picker; an unusable name gives no
    // selection.
    fillPortPicker(cCOMModem, ComPortNumberFromName(ModemSettings.Port));
    eIniStringModem->setText(ModemSettings.InitString);
    chHangModem->setChecked(ModemSettings.IdleOff);
    sHangMin->setValue(ModemSettings.IdleTime);
    // Signals only fire when a state changes, so these calls set up the controls for values that
    // were already in place.
    UpdateGroupControls();
    UpdateButtons();
}

TfSeznamUstreden::~TfSeznamUstreden() = default;

// Enables each group's controls from its use check box.
void TfSeznamUstreden::UpdateGroupControls()
{
    const bool adapter = chUse485->isChecked();
    // The adapter's port and speed controls follow the RS485 check box.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelCOM485, cCOM485, LabelSpeed485, cSpeed485})
        w->setEnabled(adapter);
    const bool modem = chUseModem->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{rTone, rPulse, LabelCOMModem, cCOMModem, LabelSpeedModem,
                                                       cSpeedModem, LabelIniString, eIniStringModem, chHangModem})
        w->setEnabled(modem);
    // Minutes and their label need both the modem and the hang-up check box.
    sHangMin->setEnabled(modem && chHangModem->isChecked());
    LabelHangMin->setEnabled(modem && chHangModem->isChecked());
}

void TfSeznamUstreden::UpdateButtons()
{
    // Test needs only rows; Edit and Remove also need a selection.
    const bool rows = model->rowCount() > 0;
    // A model with no rows never counts as selected, even if the selection model still reports a
    // selection.
    const bool selected = rows && DBGrid1->selectionModel() && DBGrid1->selectionModel()->hasSelection();
    BitBtnEditModem->setEnabled(selected);
    BitBtnRemove->setEnabled(selected);
    BitBtnTest->setEnabled(rows);
}

// Copies the window's link settings into the communication window and ModemSettings, and writes
// the modem ones to the settings file.
void TfSeznamUstreden::ApplyCommSettings()
{
    // Whatever happens with a refused number, the copy below goes on.
    TypedField::commitAll(this);   // a refused number leaves the stored one
    k.RS485Allowed = chUse485->isChecked();
    // Speed is only copied for an index within the array; an unselected combo keeps the stored
    // rate.
    if (cSpeed485->currentIndex() >= 0 && cSpeed485->currentIndex() < 5)
        k.AdapterBaudRate = AdapterSpeeds[cSpeed485->currentIndex()];
    // No picked port keeps the stored port, for both the adapter and the modem.
    if (pickedPort(cCOM485) > 0)
        k.AdapterComPort = pickedPort(cCOM485);
    k.ModemAllowed = chUseModem->isChecked();
    ModemSettings.Tone = rTone->isChecked();
    if (cSpeedModem->currentIndex() >= 0 && cSpeedModem->currentIndex() < 7)
        ModemSettings.Speed = ModemSpeeds[cSpeedModem->currentIndex()];
    if (pickedPort(cCOMModem) > 0)
        ModemSettings.Port = QStringLiteral("COM") + FloatToStrWD(1, 0, pickedPort(cCOMModem));
    ModemSettings.InitString = eIniStringModem->text();
    ModemSettings.IdleOff = chHangModem->isChecked();
    ModemSettings.IdleTime = sHangMin->value();

    // Only modem values go to the Modem settings section here; the adapter values change only in
    // the communication window.
    const QString section = QStringLiteral("Modem");
    WriteSettingBool(section, QStringLiteral("Tone"), ModemSettings.Tone);
    WriteSettingString(section, QStringLiteral("Port"), ModemSettings.Port);
    WriteSettingString(section, QStringLiteral("Speed"), QString::number(ModemSettings.Speed));
    WriteSettingString(section, QStringLiteral("InitString"), ModemSettings.InitString);
    WriteSettingBool(section, QStringLiteral("IdleOff"), ModemSettings.IdleOff);
    WriteSettingInt(section, QStringLiteral("IdleTime"), ModemSettings.IdleTime);
}

// ---------------------------------------------------------------- grid

void TfSeznamUstreden::refreshGrid()
{
    // Reloads the model from the table and then re-derives the button states.
    model->refresh();
    UpdateButtons();
}

bool TfSeznamUstreden::gotoGridRow(int row)
{
    // Throws before the row check when the table is not open.
    Table &units = unitList();
    // Rows outside the model give false and leave the cursor where it was.
    if (row < 0 || row >= model->rowCount())
        return false;
    // Grid rows map to table rows through bookmarks. A zero or stale bookmark gives false without
    // moving the cursor.
    const Bookmark b = units.bookmarkAt(row);
    if (b == 0 || !units.bookmarkValid(b))
        return false;
    // On success the table cursor sits on that row, where rowText and edit work.
    units.gotoBookmark(b);
    return true;
}

int TfSeznamUstreden::currentGridRow() const
{
    // Prefers the current cell's row when that row is selected.
    const QModelIndex current = DBGrid1->currentIndex();
    if (current.isValid() && DBGrid1->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    // Otherwise the lowest selected row, then the current cell's row, then -1. Example: rows 2 and
    // 5 selected with the current cell on row 7 gives 2.
    const QList<int> selected = selectedGridRows();
    return selected.isEmpty() ? (current.isValid() ? current.row() : -1) : selected.first();
}

QList<int> TfSeznamUstreden::selectedGridRows() const
{
    QList<int> rows;
    // Returns an empty list when the grid has no selection model.
    if (!DBGrid1->selectionModel())
        return rows;
    for (const QModelIndex &index : DBGrid1->selectionModel()->selectedRows())
        rows.append(index.row());
    // Ascending order, so the remove question lists names in grid order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfSeznamUstreden::clearSelection()
{
    // Clears the grid selection after row commands, so Edit and Remove are disabled until the user
    // picks again.
    DBGrid1->clearSelection();
}

// ---------------------------------------------------------------- row dialogs

bool TfSeznamUstreden::runRowDialog(TfPridatUstrednu &dialog)
{
    // Adding dialogs keep the title set in the constructor.
    if (!dialog.IsNew)
        dialog.setWindowTitle(Res("Úprava ústředny v seznamu"));
    // Run explicitly, because the presets were set before the dialog was shown and may not all
    // have changed a control.
    dialog.UpdateControls();
    // Only a result of 1, from a stored row, counts as success; Cancel gives 2.
    const bool ok = Prompts().execDialog(dialog) == 1;
    // The grid is refreshed whatever the result, because a failed post may still have changed the
    // table.
    refreshGrid();
    return ok;
}

bool TfSeznamUstreden::AddUnitDialog()
{
    TfPridatUstrednu dialog(k, this);
    dialog.IsNew = true;
    // A new row starts on RS232 with no port, so OK stays disabled until a port is picked.
    dialog.rRS232->setChecked(true);
    return runRowDialog(dialog);
}

bool TfSeznamUstreden::EditUnitDialog()
{
    // The table cursor must already be on the row to edit.
    Table &units = unitList();
    TfPridatUstrednu dialog(k, this);
    dialog.IsNew = false;
    dialog.EditZaznNam->setText(rowText(units, "JMENO"));
    // RS485 is checked first, then modem, then RS232. A row with none of the three leaves no radio
    // checked and OK disabled.
    if (rowBool(units, "RS485"))
        dialog.rRS485->setChecked(true);
    else if (rowBool(units, "MODEM"))
        dialog.rModem->setChecked(true);
    else if (rowBool(units, "RS232"))
        dialog.rRS232->setChecked(true);
    // Presetting the address comes before the stored link, so each box gets its row value.
    presetAddress(dialog, rowInt(units, "ADRESA"));
    presetStoredLink(dialog, units);
    return runRowDialog(dialog);
}

bool TfSeznamUstreden::AddFoundUnitDialog(const QString &name, bool rs485, bool modem, int address)
{
    TfPridatUstrednu dialog(k, this);
    dialog.IsNew = true;
    // The found unit's name, address and links are preset; other links are locked.
    presetFoundUnit(dialog, name, rs485, modem, address);
    return runRowDialog(dialog);
}

// Edits the current row with the found unit's data; port, phone and redials come from the stored
// row.
bool TfSeznamUstreden::EditFoundUnitDialog(const QString &name, bool rs485, bool modem, int address)
{
    Table &units = unitList();
    TfPridatUstrednu dialog(k, this);
    dialog.IsNew = false;
    presetFoundUnit(dialog, name, rs485, modem, address);
    // The cursor must be on the row found by the caller's findKey.
    presetStoredLink(dialog, units);
    return runRowDialog(dialog);
}

// ---------------------------------------------------------------- commands

void TfSeznamUstreden::BitBtnAddClick()
{
    // Without the right nothing happens.
    if (!CheckAccess(ChangeParameters, false))
        return;
    // Applied first, so the row dialog reads the current RS485 and modem switches through k.
    ApplyCommSettings();
    AddUnitDialog();
    clearSelection();
    UpdateButtons();
}

// Opens the row dialog for the chosen row; the controls are disabled while it runs.
void TfSeznamUstreden::BitBtnEditModemClick()
{
    if (!CheckAccess(ChangeParameters, false))
        return;
    Table &units = unitList();
    // Read before disableControls, while the grid still shows the selection.
    const int row = currentGridRow();
    units.disableControls();
    {
        // The controls come back even when the dialog or the settings throw.
        ScopeExit release([&] { quietly([&] { units.enableControls(); }); });
        ApplyCommSettings();
        // A row that cannot be reached opens no dialog.
        if (gotoGridRow(row))
            EditUnitDialog();
    }
    clearSelection();
    refreshGrid();
}

// An empty grid turns the double click into adding a unit.
void TfSeznamUstreden::DBGrid1DblClick(int row)
{
    // Adding or editing a row from the grid needs the same right as the buttons.
    if (!CheckAccess(ChangeParameters, false))
        return;
    // With no rows there is nothing to edit, so the add dialog opens instead.
    if (model->rowCount() == 0)
        AddUnitDialog();
    else if (gotoGridRow(row))
        EditUnitDialog();
    clearSelection();
    UpdateButtons();
}

void TfSeznamUstreden::BitBtnRemoveClick()
{
    if (!CheckAccess(ChangeParameters, false))
        return;
    Table &units = unitList();
    QList<Bookmark> marks;
    QStringList names;
    // Bookmarks are collected before any deletion, because deleting shifts the grid rows that
    // follow.
    for (int row : selectedGridRows()) {
        if (!gotoGridRow(row))
            continue;
        marks.append(units.bookmark());
        names.append(rowText(units, "JMENO"));
    }
    // No reachable selected row means no question and no deletion.
    if (marks.isEmpty())
        return;
    // The wording follows the count; names are joined by commas without spaces.
    const QString opening = marks.size() > 1 ? Res("Opravdu chcete ústředny") : Res("Opravdu chcete ústřednu");
    const QString question = opening + QStringLiteral(" '") + names.join(QLatin1Char(',')) + QStringLiteral("' ")
                             + Res("odebrat ze seznamu?");
    if (Prompts().message(PromptKind::Warning, Res("Varování"), question, PbYes | PbNo, this) != PbYes)
        return;
    // Each row is checked and deleted on its own. A stale bookmark is skipped and a failed
    // deletion does not stop the rest.
    for (Bookmark b : marks)
        quietly([&] {
            if (units.bookmarkValid(b)) {
                units.gotoBookmark(b);
                units.deleteRecord();
            }
        });
    clearSelection();
    refreshGrid();
}

// Tests every unit in the list over RS485, RS232 and modem in turn.
void TfSeznamUstreden::BitBtnTestClick()
{
    // Settings are applied only with the right; the test itself runs either way.
    if (CheckAccess(ChangeParameters, true))
        ApplyCommSettings();
    Table &units = unitList();
    units.disableControls();
    {
        // Re-enabling the controls and refreshing the grid run even when a test throws.
        ScopeExit release([&] {
            quietly([&] { units.enableControls(); });
            refreshGrid();
        });
        // The order is RS485, then RS232, then modem; a throw skips the remaining tests.
        k.TestRs485Units();
        k.TestRs232Units();
        k.TestModemUnits();
        DataUnit->RefreshCommColumns();
    }
}

// Searches for new units with the controls disabled; the clean-up runs on every way out.
void TfSeznamUstreden::BitBtnFindClick()
{
    if (!CheckAccess(ChangeParameters, true))
        return;
    Table &units = unitList();
    units.disableControls();
    // Declared at function scope, so it runs after every path, including a throw from a search.
    ScopeExit release([&] {
        quietly([&] { units.enableControls(); });
        refreshGrid();
    });
    ApplyCommSettings();
    // With RS485 on, each search is asked for. Without it, only the RS232 search runs, without
    // asking.
    if (chUse485->isChecked()) {
        if (AskYesNo(Res("Vyhledávat ústředny v síti RS485?"), this))
            k.FindRs485Units();
        if (AskYesNo(Res("Vyhledávat ústředny v síti RS232?"), this))
            k.FindRs232Units();
    } else {
        k.FindRs232Units();
    }
    DataUnit->RefreshCommColumns();
}

// Reached from the Close button and, through reject, from Escape or the window's close request.
void TfSeznamUstreden::BitBtnCloseClick()
{
    // A refused typed number keeps the window open so it can be corrected.
    if (!TypedField::commitAll(this))
        return;   // refused: the window stays open
    // Settings are applied only with the right; the window closes either way.
    if (CheckAccess(ChangeParameters, false))
        ApplyCommSettings();
    done(1);
}

// Escape and the close request go through the same path as the Close button, so they also apply
// settings.
void TfSeznamUstreden::reject()
{
    GuardedCall([this] { BitBtnCloseClick(); });
}

// ---------------------------------------------------------------- interface set-up

void TfSeznamUstreden::Button1Click()
{
    // Sets up the interface of a unit connected by RS232 cable: find it, choose its link kind, and
    // write what that kind needs.
    if (!CheckAccess(ChangeParameters, false))
        return;
    // Anything but OK ends the command before the link is touched.
    if (Prompts().message(PromptKind::Information, Res("Informace"),
                          Res("Připojte ústřednu, kterou chcete nastavit, kabelem RS232 k sériovému portu počítače!"),
                          PbOk | PbCancel, this)
        != PbOk)
        return;

    Table &units = unitList();
    units.disableControls();
    k.show();
    // The link settings are saved so the cleanup can put them back after the search changes them.
    const bool savedRs485 = k.Rs485Mode;
    const int savedPort = k.ComPort;
    const int savedBaud = k.BaudRate;
    // Set just before the search, so the port is reopened only after the link settings were
    // changed.
    bool searched = false;
    // Always: the link settings as they were, the port reopened at them, the list as it was.
    ScopeExit cleanup([&] {
        quietly([&] { k.hide(); });
        k.Rs485Mode = savedRs485;
        k.ComPort = savedPort;
        k.BaudRate = savedBaud;
        // Reopened at the restored settings only when a search was started.
        if (searched)
            quietly([&] { k.OpenLink(); });
        quietly([&] { units.setFiltered(false); });
        quietly([&] { units.enableControls(); });
        quietly([] { DataUnit->RefreshCommColumns(); });
        refreshGrid();
    });

    // Any port, any speed.
    k.Rs485Mode = false;
    k.SetModemMode(false);
    k.DirectMode = true;
    searched = true;
    k.SearchNewUnit();
    QString name;
    int32_t serial = 0;
    uint8_t address = 0, cts = 0;
    // The name, serial, address and CTS flag are filled in by IdentifyUnit.
    if (!k.IdentifyUnit(name, serial, address, cts))
        TfKomunikace::RaiseCommError(Res("Spojení nebylo nalezeno."), 1);
    // Saved here, because the dialogs below change k.ComPort and k.BaudRate.
    const int foundPort = k.ComPort;
    const int foundBaud = k.BaudRate;

    // What was found.
    k.hide();
    // Over TCP the unit sits at the host's address; the speed there is not the link's.
    const QString reached = k.TcpMode ? Res("připojená k adrese") + QLatin1Char(' ') + k.session().TcpHost
                                            + QLatin1Char(':') + k.session().TcpPort
                                      : Res("připojená k portu COM") + QString::number(foundPort) + QLatin1Char(' ')
                                            + Res("rychlostí") + QLatin1Char(' ') + QString::number(foundBaud)
                                            + QStringLiteral(" Bd");
    // The serial is zero-padded to 8 digits, and the CTS flag picks one of two sentences.
    ShowInfo(Res("Byla nalezena ústředna") + QLatin1Char(' ') + name.trimmed() + QStringLiteral(", ")
                 + Res("výrobní číslo") + QLatin1Char(' ') + FloatToStrZeroPad(8, 0, serial) + QStringLiteral(", ")
                 + reached + QStringLiteral(". ") + Res("Adresa v síti RS485 je") + QLatin1Char(' ')
                 + QString::number(address) + QStringLiteral(". ")
                 + (cts != 0 ? Res("Signál CTS se testuje.") : Res("Signál CTS se netestuje.")),
             this);

    // The link kind the unit is to be reached by.
    TfKomRozhrani kind(k, this);
    // The dialog opens with its first option selected.
    kind.RadioButton1->setChecked(true);
    const int kindResult = Prompts().execDialog(kind);
    // Set right after the kind dialog, whatever the user chose.
    k.ComPort = savedPort;
    k.Rs485Mode = false;
    if (kindResult != QDialog::Accepted)
        return;

    // RadioButton2 is the RS485 choice; RadioButton3 (viaModem) is the modem choice.
    if (kind.RadioButton2->isChecked()) {
        // Into the RS485 network.
        TfAdr485 addressDialog(this);
        // The suggested address is kept within 1..31. Example: a found address 0 suggests 1, and
        // 40 suggests 31.
        addressDialog.SpinEdit1->setValue(qBound(1, int(address), 31));
        addressDialog.UnitSerial = serial;
        if (Prompts().execDialog(addressDialog) != QDialog::Accepted)
            return;
        const int chosen = addressDialog.SpinEdit1->value();
        k.show();
        // An unchanged address writes only CTS mode 0; a new one is written with
        // WriteRs485Address.
        if (chosen == address) {
            k.WriteCtsMode(0);
        } else {
            k.Label1->setText(Res("Zápis adresy"));
            k.WriteRs485Address(uint8_t(chosen), 0);
        }
        // The unit talks at the speed it was found at; the network runs at the adapter's.
        if (foundBaud != k.AdapterBaudRate) {
            k.Label1->setText(Res("Zápis rychlosti"));
            k.WriteComSpeed(uint8_t(BaudToSpeedCode(k.AdapterBaudRate)));
            k.BaudRate = k.AdapterBaudRate;
        }
        // Restarted after the writes; the cleanup reopens the link at the saved settings.
        k.RestartUnit();
        k.hide();

        // Only rows that are RS485 alone are searched; the filter is cleared again by the cleanup.
        units.setOnFilterRecord([](Table &t) {
            return rowBool(t, "RS485") && !rowBool(t, "MODEM") && !rowBool(t, "RS232");
        });
        units.setFiltered(true);
        units.setIndexName(QStringLiteral("INDEX"));
        units.first();
        // An empty filtered list is not searched. Otherwise findKey looks up the found serial
        // together with three flag values under INDEX.
        const bool found = !units.isEmpty() && units.findKey({serial, false, false, true});
        try {
            if (found) {
                // An existing row is rewritten only when its address differs from the chosen one.
                if (rowInt(units, "ADRESA") != chosen) {
                    units.edit();
                    units.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
                    units.fieldByName(QStringLiteral("JMENO")).setString(name);
                    units.fieldByName(QStringLiteral("ADRESA")).setInteger(chosen);
                    units.post();
                }
            } else if (AskYesNo(Res("Přidat ústřednu do seznamu?"), this)) {
                units.append();
                units.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
                units.fieldByName(QStringLiteral("JMENO")).setString(name);
                units.fieldByName(QStringLiteral("ADRESA")).setInteger(chosen);
                units.fieldByName(QStringLiteral("RS232")).setBoolean(false);
                units.fieldByName(QStringLiteral("RS485")).setBoolean(true);
                units.fieldByName(QStringLiteral("MODEM")).setBoolean(false);
                units.fieldByName(QStringLiteral("AUTODOWNLOAD")).setBoolean(true);
                units.post();
            }
        } catch (const std::exception &e) {
            // A failed post leaves the row cancelled and the reason shown; the command still ends
            // normally.
            cancelQuietly(units);
            ShowError(Res("Ústřednu se nepodařilo uložit do seznamu.") + QLatin1Char('\n') + ExceptionText(e), this);
        }
        return;
    }

    // RS232 or a modem line: the unit's speed, then its CTS mode.
    const bool viaModem = kind.RadioButton3->isChecked();
    k.show();
    TfKomRychlost speedDialog(this);
    // An unlisted current speed preselects item 0.
    const int speedIndex =
        int(std::find(std::begin(AdapterSpeeds), std::end(AdapterSpeeds), k.BaudRate) - std::begin(AdapterSpeeds));
    speedDialog.SetItemIndex(speedIndex < 5 ? speedIndex : 0);
    if (Prompts().execDialog(speedDialog) == QDialog::Accepted) {
        const int chosen = TfKomRychlost::SpeedOfItem(speedDialog.ItemIndex());
        // Item 0 or the current speed writes nothing.
        if (chosen != 0 && chosen != k.BaudRate) {
            // The right is checked again before writing; returning here still runs the cleanup.
            if (!CheckAccess(ChangeParameters, false))
                return;
            k.Label1->setText(Res("Zápis do ústředny ..."));
            k.WriteComSpeed(uint8_t(BaudToSpeedCode(chosen)));
            k.RestartUnit();
            k.BaudRate = chosen;
            k.CloseSerialPort();
            // The port is reopened at the found port with the new speed, so CTS mode is written at
            // that speed.
            k.OpenSerialPort(foundPort, chosen);
            k.hide();
        }
    }
    // An RS232 link ends with CTS mode 0 and no list change.
    if (!viaModem) {
        k.WriteCtsMode(0);
        return;
    }
    // A modem link gets CTS mode 1, and may then be added to the list.
    k.WriteCtsMode(1);
    if (!AskYesNo(Res("Přidat ústřednu do seznamu?"), this))
        return;
    // Only rows that are modem alone are searched.
    units.setOnFilterRecord([](Table &t) {
        return !rowBool(t, "RS485") && rowBool(t, "MODEM") && !rowBool(t, "RS232");
    });
    units.setFiltered(true);
    units.setIndexName(QStringLiteral("INDEX"));
    // A matching row opens the editing dialog with the found name; otherwise a new modem row is
    // offered with the found address.
    if (!units.isEmpty() && units.findKey({serial, true, false, false}))
        EditFoundUnitDialog(name, false, true, address);
    else
        AddFoundUnitDialog(name, false, true, address);
}
