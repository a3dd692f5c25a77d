// The unit list window: settings shown and applied, the row dialog with its checks, removing rows,
// the rights asked, the search, and the interface set-up of a unit against the fake unit on a
// pseudo-terminal. With KX234_SCREENSHOT_DIR set, the window and its dialogs are saved as pictures.

#include "app/UnitList.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "commwin/LinkDialogs.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "data/TableModel.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One row of the unit table as addRow writes it: the three link flags go to the RS232, RS485 and
// MODEM columns, com goes to COM and phone goes to TELEFON.
struct Row {
    int serial;
    int address;
    QString name;
    bool rs232, rs485, modem;
    int com;
    QString phone;
};

// The fixture every test here uses. Each access check the code under test makes is recorded in
// accessAsked and answered with allowed, so a test can refuse a right and then see which right was
// asked for.
class UnitListTest : public CommFixture {
protected:
    // The base set-up must succeed first; ASSERT_NO_FATAL_FAILURE returns early otherwise. The
    // data unit is opened before any test touches units(), and the access-check lambda is
    // installed last.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        ReadModemSettings();
        openDataUnit();
        // The lambda captures this, so TearDown removes it before the fixture is destroyed.
        SetAccessChecker([this](int rights, bool silent) {
            accessAsked.append({rights, silent});
            return allowed;
        });
    }
    // The checker is cleared first because it points into this fixture. The window was built on
    // *k, so it is destroyed before the base tear-down runs.
    void TearDown() override
    {
        SetAccessChecker(nullptr);
        window.reset();
        CommFixture::TearDown();
    }

    // k is created with no arguments only when the test has not made its own, so settings a test
    // puts on k beforehand are the ones shown. Each call builds a new window and destroys the
    // previous one, so reopening reads the rows and settings again.
    TfSeznamUstreden &open()
    {
        if (!k)
            k = std::make_unique<TfKomunikace>(QStringList{});
        window = std::make_unique<TfSeznamUstreden>(*k);
        return *window;
    }

    Table &units() { return *du->tUstredny; }

    // Appends and posts one row. Columns not set here, such as REDIALS, AUTODOWNLOAD or BAUD, keep
    // whatever the table gives them; a test that needs them edits the row afterwards.
    void addRow(const Row &r)
    {
        Table &t = units();
        t.append();
        t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(r.serial);
        t.fieldByName(QStringLiteral("ADRESA")).setInteger(r.address);
        t.fieldByName(QStringLiteral("JMENO")).setString(r.name);
        t.fieldByName(QStringLiteral("RS232")).setBoolean(r.rs232);
        t.fieldByName(QStringLiteral("RS485")).setBoolean(r.rs485);
        t.fieldByName(QStringLiteral("MODEM")).setBoolean(r.modem);
        t.fieldByName(QStringLiteral("COM")).setInteger(r.com);
        t.fieldByName(QStringLiteral("TELEFON")).setString(r.phone);
        t.post();
    }

    // Every row as "serial/address/name/kind/COM/BAUD", in address order.
    QStringList rows()
    {
        // For example, "7/5/Sit/RS485/0/0" is a row added with addRow, where BAUD reads 0, and
        // "0/130//RS232/3/19200" is a row stored through the row dialog.
        return UnitListRows(units(), {"VYROBNICISLO", "ADRESA", "JMENO", "COMMTYPE", "COM", "BAUD"});
    }

    // Clears the grid selection first, so afterwards exactly the listed grid rows are selected.
    // Each row is chosen through its column-0 index with the Rows flag, which selects the whole
    // row.
    void selectRows(const QList<int> &gridRows)
    {
        window->DBGrid1->clearSelection();
        for (int r : gridRows)
            window->DBGrid1->selectionModel()->select(
                window->DBGrid1->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The picture is always grabbed and checked to be non-null, but it is written to disk only
    // when KX234_SCREENSHOT_DIR is set. adjustSize runs only when the widget was never resized, so
    // an explicit size is kept. The widget is hidden again afterwards.
    static void save(QWidget &w, const QString &name)
    {
        const QByteArray folder = qgetenv("KX234_SCREENSHOT_DIR");
        if (!w.testAttribute(Qt::WA_Resized))
            w.adjustSize();
        w.show();
        const QPixmap picture = w.grab();
        EXPECT_FALSE(picture.isNull());
        if (!folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        w.hide();
    }

    std::unique_ptr<TfSeznamUstreden> window;
    // What the access checker answers. A test sets it to false to refuse and back to true to
    // allow.
    bool allowed = true;
    // One entry for each access request, in order, as (rights, silent).
    QList<QPair<int, bool>> accessAsked;
};

// ---------------------------------------------------------------- the window

TEST_F(UnitListTest, TheWindowShowsTheSettingsAndEnablesWhatApplies)
{
    k = std::make_unique<TfKomunikace>(QStringList{});   // reads the modem settings
    // These are set after k is built, so the window shows them rather than the values k's
    // constructor read.
    ModemSettings.Port = QStringLiteral("COM12");
    ModemSettings.Speed = 38400;
    ModemSettings.Tone = false;
    ModemSettings.IdleOff = false;
    ModemSettings.IdleTime = 7;
    ModemSettings.InitString = QStringLiteral("ATX3");
    k->AdapterBaudRate = 57600;
    k->AdapterComPort = 4;
    k->RS485Allowed = true;
    // With ModemAllowed false, "Používat modem" starts unchecked and the checks below expect the
    // whole modem group to be disabled.
    k->ModemAllowed = false;
    TfSeznamUstreden &w = open();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Nastavení komunikace"));
    EXPECT_TRUE(w.chUse485->isChecked());
    // The RS485 speed list shows " Bd" after the number, while the modem speed list below shows
    // the number alone.
    EXPECT_EQ(w.cSpeed485->currentText(), QStringLiteral("57600 Bd"));
    EXPECT_EQ(w.cCOM485->currentText(), QStringLiteral("COM4"));
    EXPECT_EQ(w.cCOMModem->currentText(), QStringLiteral("COM12"));
    EXPECT_EQ(w.cSpeedModem->currentText(), QStringLiteral("38400"));
    // Tone false is shown as the pulse radio button.
    EXPECT_TRUE(w.rPulse->isChecked());
    EXPECT_EQ(w.sHangMin->value(), 7);
    EXPECT_EQ(w.eIniStringModem->text(), QStringLiteral("ATX3"));
    // "Používat modem" off: the whole modem group is grey.
    for (QWidget *c : std::initializer_list<QWidget *>{w.rTone, w.rPulse, w.cCOMModem, w.cSpeedModem,
                                                      w.eIniStringModem, w.chHangModem, w.sHangMin})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.cCOM485->isEnabled());
    // Toggling the checkbox enables the group at once, without reopening the window.
    w.chUseModem->setChecked(true);
    EXPECT_TRUE(w.chHangModem->isEnabled());
    EXPECT_FALSE(w.sHangMin->isEnabled());          // "Zavěsit po" is off
    w.chHangModem->setChecked(true);
    EXPECT_TRUE(w.sHangMin->isEnabled());
    w.chUse485->setChecked(false);
    EXPECT_FALSE(w.cSpeed485->isEnabled());

    // Other speeds fall back to the defaults of the lists.
    k->AdapterBaudRate = 38400;
    // 38400 is not in the RS485 list and 2400 is not in the modem list, so the window falls back
    // to 19200 Bd and 115200.
    ModemSettings.Speed = 2400;
    // A new window is built, so the changed values are read again.
    open();
    EXPECT_EQ(window->cSpeed485->currentText(), QStringLiteral("19200 Bd"));
    EXPECT_EQ(window->cSpeedModem->currentText(), QStringLiteral("115200"));

    // Buttons follow the list and the selection.
    EXPECT_FALSE(window->BitBtnTest->isEnabled());
    // With no rows, both Test and the modem edit button are disabled.
    EXPECT_FALSE(window->BitBtnEditModem->isEnabled());
    addRow({1, 130, QStringLiteral("A"), true, false, false, 2, {}});
    addRow({2, 131, QStringLiteral("B"), true, false, false, 3, {}});
    // The window is reopened so that it sees the two rows just added.
    open();
    EXPECT_TRUE(window->BitBtnTest->isEnabled());
    // Rows exist but none is selected yet, so Remove stays disabled until selectRows.
    EXPECT_FALSE(window->BitBtnRemove->isEnabled());
    selectRows({1});
    EXPECT_TRUE(window->BitBtnRemove->isEnabled());
    EXPECT_TRUE(window->BitBtnEditModem->isEnabled());
    EXPECT_EQ(window->DBGrid1->model()->columnCount(), 16);
    // The link kinds read Ano/Ne.
    QAbstractItemModel *grid = window->DBGrid1->model();
    // Columns are found by their header text, so the check does not depend on column positions.
    // Grid row 1 is "B", which is RS232 only, so the expected result is Ano, Ne, Ne.
    QStringList kinds;
    for (const char *column : {"RS232", "RS485", "MODEM"}) {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->headerData(c, Qt::Horizontal).toString() == QLatin1String(column))
                kinds << grid->index(1, c).data().toString();
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Ano"), QStringLiteral("Ne"), QStringLiteral("Ne")}));
}

// The whole-number fields of the list, its row dialog and the address question keep what is typed:
// a value out of range or not whole is refused with the field and its range, OK or closing does
// not happen, the previous value stays; a value in range is what is stored.
TEST_F(UnitListTest, TypedNumbersAreTakenOrRefused)
{
    // The row dialogs built below read RS485Allowed and ModemAllowed as set here.
    TfSeznamUstreden &w = open();
    k->RS485Allowed = true;
    k->ModemAllowed = true;
    w.chUseModem->setChecked(true);
    w.chHangModem->setChecked(true);
    w.sHangMin->setValue(5);
    // A modem row with a phone number already typed, used for the redial-count cases.
    auto row = std::make_unique<TfPridatUstrednu>(*k);
    row->IsNew = true;
    row->rModem->setChecked(true);
    row->EditPhoneNum->setText(QStringLiteral("0123"));
    row->UpdateControls();
    // An RS485 row dialog at address 3, the value the address cases expect to remain.
    auto rs485 = std::make_unique<TfPridatUstrednu>(*k);
    rs485->IsNew = true;
    rs485->rRS485->setChecked(true);
    rs485->sAdresa->setValue(3);
    rs485->UpdateControls();
    TfAdr485 address;
    // The serial given to the address dialog. The cases check only its address field.
    address.UnitSerial = 99;

    // One typing case: the dialog whose result is checked, the number box typed into, the button
    // pressed, the text typed, the value expected to remain, and words the refusal must contain.
    struct Case {
        QDialog *dialog;
        WholeNumberBox *box;
        QAbstractButton *ok;
        const char *typed;
        int before;
        const char *words;
    };
    const Case cases[] = {
        {&w, w.sHangMin, w.BitBtnClose, "99", 5, "„Zavěsit po minutách nečinnosti“ přijímá celé číslo od 1 do 60"},
        {&w, w.sHangMin, w.BitBtnClose, "0", 5, "od 1 do 60"},
        {row.get(), row->EditRedials, row->BitBtnOk, "11", 3, "„Počet opakování“ přijímá celé číslo od 1 do 10"},
        {row.get(), row->EditRedials, row->BitBtnOk, "1,5", 3, "od 1 do 10"},
        {rs485.get(), rs485->sAdresa, rs485->BitBtnOk, "2,5", 3, "„Adresa“ přijímá celé číslo od 1 do 31"},
        {rs485.get(), rs485->sAdresa, rs485->BitBtnOk, "32", 3, "od 1 do 31"},
        {&address, address.SpinEdit1, address.BitBtn1, "2,5", 1, "„Adresa ústředny“ přijímá celé číslo od 1 do 31"},
    };
    // The prompter and the dialog result are reset for each case, so the single message and the
    // result belong to that case. The text goes straight into the box's line edit, bypassing
    // setValue. For example, "99" in sHangMin is outside 1..60: one message appears, the result
    // stays 0, the value stays 5 and the text stays "99". "1,5" is refused because it is not a
    // whole number.
    for (const Case &c : cases) {
        DefaultTestPrompter().clear();
        c.dialog->setResult(0);
        c.box->findChild<QLineEdit *>()->setText(QString::fromUtf8(c.typed));
        c.ok->click();   // as by its shortcut: the field keeps the focus
        EXPECT_EQ(c.dialog->result(), 0) << c.typed;
        EXPECT_EQ(c.box->value(), c.before) << c.typed;
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed)) << c.typed;   // kept as typed
        ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << c.typed;
        EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QString::fromUtf8(c.words)))
            << c.typed << " -> " << DefaultTestPrompter().lastText().toStdString();
    }
    // Now values in range. 60 is the upper bound of the idle time. allowed is still true, so
    // closing applies it and the window closes with result 1.
    DefaultTestPrompter().clear();
    w.sHangMin->findChild<QLineEdit *>()->setText(QStringLiteral("60"));
    w.BitBtnClose->click();
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(ModemSettings.IdleTime, 60);
    // Address 25 is in 1..31 and free, so the RS485 row is stored without a message and can be
    // found through AdrIndex.
    rs485->sAdresa->findChild<QLineEdit *>()->setText(QStringLiteral("25"));
    rs485->BitBtnOk->click();
    EXPECT_EQ(rs485->result(), 1);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    units().setIndexName(QStringLiteral("AdrIndex"));
    EXPECT_TRUE(units().findKey({25}));
}

TEST_F(UnitListTest, ClosingAppliesTheSettingsOnlyWithTheRight)
{
    TfSeznamUstreden &w = open();
    w.chUse485->setChecked(true);
    // Index 4 of the RS485 speed list is applied below as 115200.
    w.cSpeed485->setCurrentIndex(4);
    w.chUseModem->setChecked(true);
    w.rPulse->setChecked(true);
    // Index 0 of the modem speed list is applied below as 1200.
    w.cSpeedModem->setCurrentIndex(0);
    w.eIniStringModem->setText(QStringLiteral("AT&F"));
    w.chHangModem->setChecked(true);
    w.sHangMin->setValue(60);

    // Refused: the window still closes with result 1, but nothing is applied. RS485Allowed stays
    // false, the baud rate stays 19200, and no Modem key is written. The right is asked for once,
    // not silently.
    allowed = false;
    w.BitBtnClose->click();
    EXPECT_EQ(w.result(), 1);                       // closes all the same
    EXPECT_FALSE(k->RS485Allowed);
    EXPECT_EQ(k->AdapterBaudRate, 19200);
    EXPECT_FALSE(ProgramSettings().contains(QStringLiteral("Modem/Tone")));
    ASSERT_EQ(accessAsked.size(), 1);
    EXPECT_EQ(accessAsked[0], qMakePair(int(ChangeParameters), false));

    // Allowed this time, so the same values are applied to k and ModemSettings and written to the
    // program settings. The pulse choice is stored as Tone false. No modem port was picked in this
    // test, and Port is stored as "COM1".
    allowed = true;
    w.BitBtnClose->click();
    EXPECT_TRUE(k->RS485Allowed);
    EXPECT_TRUE(k->ModemAllowed);
    EXPECT_EQ(k->AdapterBaudRate, 115200);
    EXPECT_FALSE(ModemSettings.Tone);
    EXPECT_EQ(ModemSettings.Speed, 1200);
    EXPECT_EQ(ReadSettingString(QStringLiteral("Modem"), QStringLiteral("Speed"), QString()), QStringLiteral("1200"));
    EXPECT_FALSE(ReadSettingBool(QStringLiteral("Modem"), QStringLiteral("Tone"), true));
    EXPECT_EQ(ReadSettingString(QStringLiteral("Modem"), QStringLiteral("InitString"), QString()),
              QStringLiteral("AT&F"));
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("Modem"), QStringLiteral("IdleOff"), false));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Modem"), QStringLiteral("IdleTime"), 0), 60);
    EXPECT_EQ(ReadSettingString(QStringLiteral("Modem"), QStringLiteral("Port"), QString()), QStringLiteral("COM1"));
}

TEST_F(UnitListTest, RemovingAsksWithTheNamesOfTheSelectedRows)
{
    addRow({1, 130, QStringLiteral("Alfa"), true, false, false, 2, {}});
    addRow({2, 131, QStringLiteral("Beta"), true, false, false, 3, {}});
    addRow({3, 132, QStringLiteral("Gama"), true, false, false, 4, {}});
    ScriptedPrompter &p = DefaultTestPrompter();
    open();

    // Grid rows 0 and 2 are Alfa and Gama. Their names are joined by a comma without a space.
    // Answering No leaves all three rows.
    selectRows({0, 2});
    p.addAnswer(PbNo);
    window->BitBtnRemove->click();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].kind, PromptKind::Warning);
    EXPECT_EQ(p.shown[0].caption, QStringLiteral("Varování"));
    EXPECT_EQ(p.shown[0].buttons, PbYes | PbNo);
    EXPECT_EQ(p.shown[0].text, QStringLiteral("Opravdu chcete ústředny 'Alfa,Gama' odebrat ze seznamu?"));
    EXPECT_EQ(units().recordCount(), 3);

    // Selected again and answered Yes, which removes both and leaves only Beta. Its kind column is
    // empty and its BAUD is 0, as addRow left them.
    selectRows({0, 2});
    p.addAnswer(PbYes);
    window->BitBtnRemove->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2/131/Beta//3/0")});

    // With one row selected, the question uses the singular "ústřednu". Removing the last row
    // disables Test.
    selectRows({0});
    p.addAnswer(PbYes);
    window->BitBtnRemove->click();
    EXPECT_EQ(p.lastText(), QStringLiteral("Opravdu chcete ústřednu 'Beta' odebrat ze seznamu?"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(window->BitBtnTest->isEnabled());
}

TEST_F(UnitListTest, EditingFromTheGridNeedsTheSameRightAsTheButtons)
{
    addRow({1, 130, QStringLiteral("Alfa"), true, false, false, 2, {}});
    ScriptedPrompter &p = DefaultTestPrompter();
    open();
    // Refused: the double-click opens no dialog, and the right asked for is the same non-silent
    // ChangeParameters the buttons ask for.
    allowed = false;
    window->DBGrid1DblClick(0);
    EXPECT_TRUE(p.dialogsShown.isEmpty());
    ASSERT_EQ(accessAsked.size(), 1);
    EXPECT_EQ(accessAsked[0], qMakePair(int(ChangeParameters), false));

    allowed = true;
    // Returning 2 means the dialog result is not QDialog::Accepted (which is 1), so nothing is
    // stored.
    p.addDialog([](QDialog &d) {
        auto &row = static_cast<TfPridatUstrednu &>(d);
        EXPECT_EQ(row.EditZaznNam->text(), QStringLiteral("Alfa"));
        EXPECT_TRUE(row.rRS232->isChecked());
        EXPECT_EQ(row.cPortSelect->currentText(), QStringLiteral("COM2"));
        return 2;
    });
    window->DBGrid1DblClick(0);
    EXPECT_EQ(p.dialogsShown, QStringList{QStringLiteral("fPridatUstrednu")});
}

// ---------------------------------------------------------------- the row dialog

TEST_F(UnitListTest, TheEditDialogsStartFromTheStoredRow)
{
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->RS485Allowed = true;
    k->ModemAllowed = true;
    // A modem row on COM 3 with a phone number. REDIALS and AUTODOWNLOAD are not part of Row, so
    // they are set by editing the posted row.
    addRow({5, 131, QStringLiteral("Dva"), false, false, true, 3, QStringLiteral("0123 456")});
    units().first();
    units().edit();
    units().fieldByName(QStringLiteral("REDIALS")).setInteger(7);
    units().fieldByName(QStringLiteral("AUTODOWNLOAD")).setBoolean(false);
    units().post();
    ScriptedPrompter &p = DefaultTestPrompter();
    open();
    // The first row is made current again after the window is built, so the edit dialogs start
    // from it.
    units().first();

    // What the stored row gives every edit dialog.
    auto expectStoredLink = [](TfPridatUstrednu &row) {
        EXPECT_EQ(row.EditPhoneNum->text(), QStringLiteral("0123 456"));
        EXPECT_EQ(row.EditRedials->value(), 7);
        EXPECT_FALSE(row.CbAutodownload->isChecked());
        EXPECT_EQ(row.cPortSelect->currentText(), QStringLiteral("COM3"));
    };
    p.addDialog([&](QDialog &d) {
        auto &row = static_cast<TfPridatUstrednu &>(d);
        EXPECT_EQ(row.windowTitle(), QStringLiteral("Úprava ústředny v seznamu"));
        EXPECT_EQ(row.EditZaznNam->text(), QStringLiteral("Dva"));
        EXPECT_TRUE(row.rModem->isChecked());
        expectStoredLink(row);
        return 2;
    });
    // The scripted dialog returns 2, so EditUnitDialog reports false.
    EXPECT_FALSE(window->EditUnitDialog());

    // A found unit: name, link and address from the search, the rest from the row.
    p.addDialog([&](QDialog &d) {
        auto &row = static_cast<TfPridatUstrednu &>(d);
        EXPECT_EQ(row.windowTitle(), QStringLiteral("Úprava ústředny v seznamu"));
        EXPECT_EQ(row.EditZaznNam->text(), QStringLiteral("KX4"));
        EXPECT_TRUE(row.rRS485->isChecked());
        EXPECT_FALSE(row.rModem->isEnabled());
        EXPECT_EQ(row.sAdresa->value(), 9);
        expectStoredLink(row);
        return 2;
    });
    // With (true, false) and 9, RS485 is checked, the modem button is disabled and the address is
    // 9. Phone, redials, autodownload and port still come from the stored row.
    EXPECT_FALSE(window->EditFoundUnitDialog(QStringLiteral("KX4"), true, false, 9));

    // A new found unit with an address out of range keeps the dialog's own address.
    p.addDialog([&](QDialog &d) {
        auto &row = static_cast<TfPridatUstrednu &>(d);
        EXPECT_EQ(row.windowTitle(), QStringLiteral("Přidání ústředny do seznamu"));
        EXPECT_TRUE(row.rModem->isChecked());
        EXPECT_FALSE(row.rRS485->isEnabled());
        EXPECT_EQ(row.sAdresa->value(), 1);
        EXPECT_EQ(row.EditPhoneNum->text(), QString());
        return 2;
    });
    // With (false, true) the modem is checked and RS485 is disabled. 40 is outside 1..31, so the
    // address stays at the dialog's 1. The phone is empty because this is a new row.
    EXPECT_FALSE(window->AddFoundUnitDialog(QStringLiteral("KX4"), false, true, 40));
    EXPECT_EQ(p.dialogsShown.size(), 3);
}

TEST_F(UnitListTest, NewRowsGetPlaceholdersAndTheChecksKeepTheDialogOpen)
{
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->RS485Allowed = true;
    k->ModemAllowed = true;
    addRow({7, 5, QStringLiteral("Sit"), false, true, false, 0, {}});
    units().first();   // the RS485 row at address 5 is current

    // Builds a fresh new-row dialog with RS232 chosen, so each part of the test starts from the
    // same state.
    auto newRow = [this] {
        auto d = std::make_unique<TfPridatUstrednu>(*k);
        d->IsNew = true;
        d->rRS232->setChecked(true);
        d->UpdateControls();
        return d;
    };
    ScriptedPrompter &p = DefaultTestPrompter();
    int finished = 0;

    // RS232 without a port: OK is not possible.
    auto d = newRow();
    // No port is selected yet, so OK is disabled.
    EXPECT_FALSE(d->BitBtnOk->isEnabled());
    EXPECT_FALSE(d->EditZaznNam->isEnabled());
    // Selects port 3, which is stored as COM 3.
    d->SelectPort(3);
    EXPECT_TRUE(d->BitBtnOk->isEnabled());
    d->BitBtnOk->click();
    EXPECT_EQ(d->result(), 1);
    // The new row has serial 0, address 130, RS232, COM 3 and 19200. It is listed after the row at
    // address 5 because rows() sorts by address.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("7/5/Sit/RS485/0/0"), QStringLiteral("0/130//RS232/3/19200")}));

    // An RS485 address in use is refused even when the current row has it.
    units().setIndexName(QStringLiteral("AdrIndex"));
    // This makes the row that uses address 5 the current row, which is the case the refusal must
    // still catch.
    ASSERT_TRUE(units().findKey({5}));
    d = newRow();
    // finished counts closings. It stays 0 while a check refuses and goes up by one when OK is
    // taken.
    QObject::connect(d.get(), &QDialog::finished, [&finished] { ++finished; });
    d->rRS485->setChecked(true);
    d->sAdresa->setValue(5);
    d->BitBtnOk->click();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(p.lastText(), QStringLiteral("Adresa 5 už je v síti použita, vyberte jinou adresu!"));
    // Address 6 is free, so this OK closes the dialog.
    d->sAdresa->setValue(6);
    d->BitBtnOk->click();
    EXPECT_EQ(finished, 1);

    // A modem row needs a phone number; the redials follow the automatic download.
    d = newRow();
    // A new dialog feeds the same counter, which is already 1.
    QObject::connect(d.get(), &QDialog::finished, [&finished] { ++finished; });
    d->rModem->setChecked(true);
    EXPECT_TRUE(d->EditRedials->isEnabled());
    d->CbAutodownload->setChecked(false);
    // Redials are disabled while automatic download is off.
    EXPECT_FALSE(d->EditRedials->isEnabled());
    // A number of spaces alone counts as no number: the message appears and finished stays 1.
    d->EditPhoneNum->setText(QStringLiteral("   "));
    d->BitBtnOk->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(p.lastText(), QStringLiteral("Telefonní číslo musí být zadáno!"));
    // Only a dial string: the refusal names the field and keeps what was typed.
    d->EditPhoneNum->setText(QStringLiteral("602 123;ATZ"));
    d->BitBtnOk->click();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(p.lastText().contains(QStringLiteral("pole „Telefonní číslo“"))) << p.lastText().toStdString();
    EXPECT_EQ(d->EditPhoneNum->text(), QStringLiteral("602 123;ATZ"));
    // A plain number is taken, and finished reaches 2.
    d->EditPhoneNum->setText(QStringLiteral("0123 456"));
    d->BitBtnOk->click();
    EXPECT_EQ(finished, 2);
    // In address order 5, 6, 130, 131: the RS485 row got serial 1 at address 6 and the modem row
    // got serial 2 at address 131.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("7/5/Sit/RS485/0/0"), QStringLiteral("1/6//RS485/0/19200"),
                                   QStringLiteral("0/130//RS232/3/19200"), QStringLiteral("2/131//Modem/0/19200")}));
}

// The phone number is refused when the field is left, as every field refuses: the message names
// it and the text stays as typed with the focus on it; numbers with '-' between their groups are
// taken.
TEST_F(UnitListTest, ThePhoneNumberIsRefusedWhenLeftAndTakesDashes)
{
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->ModemAllowed = true;
    ScriptedPrompter &p = DefaultTestPrompter();
    // Digits separated by dashes, and a leading "0," followed by a space, are taken. ';' with a
    // dial string and '/' are refused.
    const struct { const char *typed; bool taken; } cases[] = {
        {"602-123-456", true}, {"0,602 123", true}, {"602 123;ATZ", false}, {"602/123", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        p.clear();
        TfPridatUstrednu d(*k);
        d.IsNew = true;
        d.rModem->setChecked(true);
        d.UpdateControls();
        // The dialog is shown and made active so that setFocus, typed keys and Tab behave as with
        // a real keyboard.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.EditPhoneNum->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d.EditPhoneNum, QString::fromUtf8(c.typed));
        // Tab leaves the field, and leaving the field runs the check.
        QTest::keyClick(d.EditPhoneNum, Qt::Key_Tab);
        // The text stays as typed whether it is taken or refused.
        EXPECT_EQ(d.EditPhoneNum->text(), QString::fromUtf8(c.typed));
        if (c.taken) {
            EXPECT_TRUE(p.shown.isEmpty()) << p.lastText().toStdString();
            EXPECT_FALSE(d.EditPhoneNum->hasFocus());
            d.BitBtnOk->click();
            EXPECT_EQ(d.result(), 1);
            // The stored TELEFON value is compared after trimming.
            EXPECT_EQ(units().fieldByName(QStringLiteral("TELEFON")).asString().trimmed(), QString::fromUtf8(c.typed));
        } else {
            ASSERT_EQ(p.shown.size(), 1);
            EXPECT_TRUE(p.lastText().contains(QStringLiteral("pole „Telefonní číslo“"))) << p.lastText().toStdString();
            // A refusal keeps the focus on the field and selects all of its text.
            EXPECT_TRUE(d.EditPhoneNum->hasFocus());
            EXPECT_EQ(d.EditPhoneNum->selectedText(), d.EditPhoneNum->text());
        }
    }
}

TEST_F(UnitListTest, ARowThatCannotBeStoredKeepsTheDialogOpenWithTheReason)
{
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->ModemAllowed = true;
    // The same unit on an RS232 line and on a modem line.
    addRow({5, 130, QStringLiteral("Dva"), true, false, false, 2, {}});
    // The same serial 5 on a modem line at address 131, next to its RS232 row at address 130.
    addRow({5, 131, QStringLiteral("Dva"), false, false, true, 0, QStringLiteral("123")});
    // Fills the kind column, so the rows show "RS232" and "Modem".
    du->RefreshCommColumns();
    ScriptedPrompter &p = DefaultTestPrompter();
    open();
    // The scripted dialog turns the modem row into a second RS232 row of unit 5 on COM 4. Storing
    // fails, finished stays 0 and the dialog remains open.
    p.addDialog([](QDialog &d) {
        auto &row = static_cast<TfPridatUstrednu &>(d);
        int finished = 0;
        QObject::connect(&row, &QDialog::finished, [&finished] { ++finished; });
        EXPECT_TRUE(row.rModem->isChecked());
        row.rRS232->setChecked(true);           // a second RS232 row of unit 5
        row.SelectPort(4);
        row.BitBtnOkClick();
        EXPECT_EQ(finished, 0);
        return 2;
    });
    // Grid row 1 is the modem row at address 131.
    selectRows({1});
    window->BitBtnEditModem->click();
    ASSERT_FALSE(p.shown.isEmpty());
    // The message starts with this fixed sentence and a line break, followed by the reason.
    EXPECT_TRUE(p.lastText().startsWith(QStringLiteral("Ústřednu se nepodařilo uložit do seznamu.\n")));
    // Both rows are unchanged after the failed store.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("5/130/Dva/RS232/2/0"), QStringLiteral("5/131/Dva/Modem/0/0")}));
}

TEST_F(UnitListTest, AFoundUnitCannotBeAnRs232Row)
{
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->RS485Allowed = false;
    k->ModemAllowed = true;
    TfPridatUstrednu d(*k);
    // With FoundUnit and NotRs485 set, UpdateControls unchecks RS232 and disables both RS232 and
    // RS485. Only the modem stays enabled, and OK stays disabled because no kind is chosen.
    d.FoundUnit = true;
    d.NotRs485 = true;
    d.rRS232->setChecked(true);
    d.UpdateControls();
    EXPECT_FALSE(d.rRS232->isChecked());
    EXPECT_FALSE(d.rRS232->isEnabled());
    EXPECT_FALSE(d.rRS485->isEnabled());
    EXPECT_TRUE(d.rModem->isEnabled());
    EXPECT_FALSE(d.BitBtnOk->isEnabled());
    // Codes as this file uses them: 9600 gives 1, 19200 gives 2 (checked below), 57600 gives 3 and
    // 115200 gives 7. 4800 gives 0.
    EXPECT_EQ(BaudToSpeedCode(9600), 1);
    EXPECT_EQ(BaudToSpeedCode(115200), 7);
    EXPECT_EQ(BaudToSpeedCode(4800), 0);
}

// ---------------------------------------------------------------- against the fake unit

class UnitListOnLineTest : public UnitListTest {
protected:
    // COM 3 is mapped to the pseudo-terminal, so anything that opens COM3 talks to the fake unit.
    // The ASSERT ends the test when the terminal cannot be opened.
    void SetUp() override
    {
        UnitListTest::SetUp();
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        SetComPortDevice(3, pty.slavePath());
    }
    // Constructed with 4. The messages below report this unit as KX4 with serial 12345678.
    FakeUnit unit{4};
    // Declared after unit, so unit is constructed first and destroyed after the terminal that
    // serves it.
    FakeUnitPty pty{&unit};
};

TEST_F(UnitListOnLineTest, TheSearchAddsTheUnitFoundOnAnRs232Port)
{
    // The fake unit answers only at 9600, which the found row's BAUD shows.
    unit.setAcceptedSpeed(9600);
    ScriptedPrompter &p = DefaultTestPrompter();
    open();
    // With RS485 off, the search asks no question before it starts.
    window->chUse485->setChecked(false);
    window->BitBtnFind->click();
    EXPECT_TRUE(p.shown.isEmpty());                 // no question without the RS485 network
    // The search asks for ChangeParameters silently.
    EXPECT_EQ(accessAsked.value(0), qMakePair(int(ChangeParameters), true));
    // The found unit becomes one row: address 130, RS232, COM 3, 9600.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/130/KX4/RS232/3/9600")});
    EXPECT_EQ(window->Model()->rowCount(), 1);

    allowed = false;                                // refused: nothing happens
    // The row is deleted so the table is empty before the refused search.
    units().first();
    units().deleteRecord();
    window->BitBtnFind->click();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(UnitListOnLineTest, SettingUpAUnitForTheRs485Network)
{
    unit.setAcceptedSpeed(9600);
    k = std::make_unique<TfKomunikace>(QStringList{});
    // The network speed that is written into the unit: 19200 becomes speed code 2.
    k->AdapterBaudRate = 19200;
    k->AdapterComPort = 8;
    // The current link is COM 2 at 1200. The set-up must restore it afterwards.
    k->ComPort = 2;
    k->BaudRate = 1200;
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addAnswer(PbOk);                              // cable connected
    p.addAnswer(PbOk);                              // found
    p.addAnswer(PbYes);                             // add to the list
    // The interface dialog opens with RadioButton1 checked. Choosing RadioButton2 leads to the
    // RS485 address dialog next.
    p.addDialog([](QDialog &d) {
        auto &kind = static_cast<TfKomRozhrani &>(d);
        EXPECT_TRUE(kind.RadioButton1->isChecked());
        kind.RadioButton2->setChecked(true);
        kind.BitBtn1Click();
        return d.result();
    });
    // The address dialog starts at the unit's current address 1. It is changed to 12, and 12 is
    // written into the unit.
    p.addDialog([](QDialog &d) {
        auto &address = static_cast<TfAdr485 &>(d);
        EXPECT_EQ(address.SpinEdit1->value(), 1);  // the unit's address
        address.SpinEdit1->setValue(12);
        address.BitBtn1Click();
        return d.result();
    });
    open();
    window->Button1->click();

    ASSERT_GE(p.shown.size(), 2);
    EXPECT_EQ(p.shown[0].text,
              QStringLiteral("Připojte ústřednu, kterou chcete nastavit, kabelem RS232 k sériovému portu počítače!"));
    EXPECT_EQ(p.shown[1].text, QStringLiteral("Byla nalezena ústředna KX4, výrobní číslo 12345678, připojená k portu "
                                              "COM3 rychlostí 9600 Bd. Adresa v síti RS485 je 1. Signál CTS se netestuje."));
    // Exactly the two dialogs, in this order.
    EXPECT_EQ(p.dialogsShown, (QStringList{QStringLiteral("fKomRozhrani"), QStringLiteral("fAdr485")}));
    EXPECT_EQ(unit.config().Rs485Address(), 12);
    EXPECT_EQ(unit.config().CtsMode(), 0);
    EXPECT_EQ(unit.config().SpeedCode(), 2);        // the network's 19200 Bd
    // The unit is restarted once after its configuration is written.
    EXPECT_EQ(unit.restartCount(), 1);
    // The row is stored at the new address 12 as RS485, with COM 0 and BAUD 0.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/12/KX4/RS485/0/0")});
    units().first();
    EXPECT_TRUE(units().fieldByName(QStringLiteral("AUTODOWNLOAD")).asBoolean());
    // The link as it was.
    EXPECT_FALSE(k->Rs485Mode);
    EXPECT_EQ(k->ComPort, 2);
    EXPECT_EQ(k->BaudRate, 1200);
    EXPECT_FALSE(k->isVisible());
    EXPECT_FALSE(units().filtered());
}

// Over TCP the message names the address the unit was reached at.
TEST_F(UnitListTest, AUnitFoundOverTcpIsNamedByItsAddress)
{
    FakeUnit tcpUnit(4);
    FakeUnitTcpServer server(&tcpUnit);
    // Port 0 lets the server pick a free port, which is then passed to k as "/P" with "/T" for the
    // host.
    ASSERT_TRUE(server.listen(0));
    const QString port = QString::number(server.port());
    k = std::make_unique<TfKomunikace>(QStringList{QStringLiteral("/T127.0.0.1"), QStringLiteral("/P") + port});
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addAnswer(PbOk);                              // cable connected
    p.addAnswer(PbOk);                              // found
    // The interface dialog is rejected, so the set-up stops after the found message.
    p.addDialog([](QDialog &) { return int(QDialog::Rejected); });
    open();
    window->Button1->click();
    ASSERT_GE(p.shown.size(), 2);
    // Over TCP the message names host:port where a serial link names the COM port and speed.
    EXPECT_EQ(p.shown[1].text, QStringLiteral("Byla nalezena ústředna KX4, výrobní číslo 12345678, připojená k adrese "
                                              "127.0.0.1:")
                                   + port + QStringLiteral(". Adresa v síti RS485 je 1. Signál CTS se netestuje."));
}

TEST_F(UnitListOnLineTest, SettingUpAUnitBehindAModem)
{
    // Constructed with 2. The row dialog below shows this unit's name as "KX2" padded with spaces.
    FakeUnit vu2(2);
    vu2.setAcceptedSpeed(9600);
    // CTS mode starts at 0, so the change to 1 at the end shows what the set-up wrote.
    vu2.config().SetCtsMode(0);
    FakeUnitPty line(&vu2);
    ASSERT_TRUE(line.open());
    // COM 3 is pointed at this second terminal, replacing the fixture's mapping.
    SetComPortDevice(3, line.slavePath());
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->ModemAllowed = true;
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addAnswer(PbOk);
    p.addAnswer(PbOk);
    p.addAnswer(PbYes);
    // RadioButton3 takes the modem path, which asks for a speed next.
    p.addDialog([](QDialog &d) {
        auto &kind = static_cast<TfKomRozhrani &>(d);
        kind.RadioButton3->setChecked(true);
        kind.BitBtn1Click();
        return d.result();
    });
    p.addDialog([](QDialog &d) {
        auto &speed = static_cast<TfKomRychlost &>(d);
        // Item 1 is 9600, the speed the unit was found at. Item 3 becomes speed code 3, which is
        // 57600.
        EXPECT_EQ(speed.ItemIndex(), 1);           // found at 9600
        speed.SetItemIndex(3);
        return int(QDialog::Accepted);
    });
    p.addDialog([](QDialog &d) {
        // For a modem set-up, only the modem kind is enabled. The phone number is typed, and OK is
        // pressed through BitBtnOkClick.
        auto &row = static_cast<TfPridatUstrednu &>(d);
        EXPECT_FALSE(row.rRS232->isEnabled());
        EXPECT_FALSE(row.rRS485->isEnabled());
        EXPECT_TRUE(row.rModem->isChecked());
        EXPECT_EQ(row.EditZaznNam->text(), QStringLiteral("KX2     "));
        row.EditPhoneNum->setText(QStringLiteral("222333444"));
        row.BitBtnOkClick();
        return d.result();
    });
    open();
    window->Button1->click();

    EXPECT_EQ(p.dialogsShown, (QStringList{QStringLiteral("fKomRozhrani"), QStringLiteral("fKomRychlost"),
                                           QStringLiteral("fPridatUstrednu")}));
    EXPECT_EQ(vu2.config().SpeedCode(), 3);
    // The unit now answers at 57600, and the CTS mode of 1 was written at that speed.
    EXPECT_EQ(vu2.acceptedSpeed(), 57600);          // restarted at its new speed
    EXPECT_EQ(vu2.config().CtsMode(), 1);           // written at the new speed
    // Stored as serial 0 at address 130, Modem, COM 0 and 19200.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("0/130/KX2/Modem/0/19200")});
    EXPECT_FALSE(k->isVisible());
}

// The title of a column with a selected cell is drawn bold: every column is wide enough for its
// title in bold, also after the list is read anew.
TEST_F(UnitListTest, ColumnsAreWideEnoughForTheirBoldTitles)
{
    addRow({20240117, 130, QStringLiteral("Sklad 1"), true, false, false, 3, {}});
    TfSeznamUstreden &w = open();
    w.show();
    w.DBGrid1->selectRow(0);
    QHeaderView *titles = w.DBGrid1->horizontalHeader();
    // Each header section must be at least as wide as its title measured in bold plus twice the
    // header margin.
    auto check = [&] {
        QFont bold = titles->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int margins = 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
        ASSERT_EQ(titles->count(), 16);
        for (int i = 0; i < titles->count(); ++i) {
            const QString title = w.DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(titles->sectionSize(i), metrics.horizontalAdvance(title) + margins) << title.toStdString();
        }
    };
    check();
    ASSERT_NE(qobject_cast<TableModel *>(w.DBGrid1->model()), nullptr);
    // The model is refreshed to read the list again, and the widths are checked once more.
    qobject_cast<TableModel *>(w.DBGrid1->model())->refresh();
    check();
}

// ---------------------------------------------------------------- pictures

TEST_F(UnitListTest, PicturesOfTheWindowAndItsDialogs)
{
    // Both kinds are allowed, so the dialogs are drawn with every link kind enabled.
    k = std::make_unique<TfKomunikace>(QStringList{});
    k->RS485Allowed = true;
    k->ModemAllowed = true;
    addRow({20240117, 130, QStringLiteral("Sklad 1"), true, false, false, 3, {}});
    addRow({20240118, 5, QString::fromUtf8("Kotelna"), false, true, false, 0, {}});
    addRow({20240119, 131, QString::fromUtf8("Čerpadla"), false, false, true, 0, QStringLiteral("+420 123 456 789")});
    // Fills the kind column so that the picture shows it.
    du->RefreshCommColumns();
    open();
    save(*window, QStringLiteral("unitlist"));

    TfPridatUstrednu row(*k);
    // An RS485 row at address 5, drawn without IsNew.
    row.rRS485->setChecked(true);
    row.sAdresa->setValue(5);
    row.UpdateControls();
    save(row, QStringLiteral("unitrow"));

    TfVyberUstrednu choice(*k);
    save(choice, QStringLiteral("unitchoice"));
    TfKomRozhrani kind(*k);
    save(kind, QStringLiteral("linkkind"));
    TfAdr485 address;
    save(address, QStringLiteral("rs485address"));
    TfKomRychlost speed;
    // Item 2 is selected, so the picture shows a speed chosen.
    speed.SetItemIndex(2);
    save(speed, QStringLiteral("speed"));
}

} // namespace
