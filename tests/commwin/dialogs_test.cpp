// The link dialogs: unit choice, link kind, RS485 address and speed.
#include "commwin/Komunikace.h"
#include "commwin/LinkDialogs.h"
#include "core/CaptionWidth.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets an open data unit and a communication object built with no command-line switches.
class LinkDialogsTest : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        openDataUnit();
        k = std::make_unique<TfKomunikace>(QStringList{});
    }

    // An RS485 row gets COM 0 and an RS232 row gets COM 2. MODEM is always false.
    void addRow(int serial, int address, const QString &name, bool rs485)
    {
        Table &t = *du->tUstredny;
        t.append();
        t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
        t.fieldByName(QStringLiteral("ADRESA")).setInteger(address);
        t.fieldByName(QStringLiteral("JMENO")).setString(name);
        t.fieldByName(QStringLiteral("RS232")).setBoolean(!rs485);
        t.fieldByName(QStringLiteral("RS485")).setBoolean(rs485);
        t.fieldByName(QStringLiteral("MODEM")).setBoolean(false);
        t.fieldByName(QStringLiteral("COM")).setInteger(rs485 ? 0 : 2);
        t.post();
    }

    // Name field of the current unit-list row, which the choice dialog moves to the chosen unit.
    QString currentName() { return du->tUstredny->fieldByName(QStringLiteral("JMENO")).asString(); }
};

TEST_F(LinkDialogsTest, TheUnitChoiceShowsEveryRowAndTakesTheHighlightedOne)
{
    addRow(11, 3, QStringLiteral("Prvni"), true);
    addRow(22, 130, QStringLiteral("Druha"), false);
    addRow(33, 17, QStringLiteral("Treti"), true);
    du->RefreshCommColumns();
    Table &units = *du->tUstredny;
    // This filter would leave only serial 11; the dialog has to switch it off to offer every row.
    units.setOnFilterRecord([](Table &t) { return t.fieldByName(QStringLiteral("VYROBNICISLO")).asInteger() == 11; });
    units.setFiltered(true);

    enum Way { Ok, Enter, DoubleClick };
    // The same choice is made three ways: the OK button, the Return key on the grid and a double
    // click. A new dialog is built each time.
    for (Way way : {Ok, Enter, DoubleClick}) {
        TfVyberUstrednu d(*k);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Výběr ústředny pro komunikaci"));
        EXPECT_FALSE(units.filtered());               // every row is offered
        QTableView *grid = d.DBGrid1;
        ASSERT_EQ(grid->model()->rowCount(), 3);
        QStringList titles;
        // Walks the header in visual order and keeps only the visible columns, so the titles are
        // checked as the user sees them.
        for (int visual = 0; visual < grid->model()->columnCount(); ++visual) {
            const int logical = grid->horizontalHeader()->logicalIndex(visual);
            if (!grid->isColumnHidden(logical))
                titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Jméno ústředny"), QStringLiteral("Výrobní číslo"),
                                       QStringLiteral("Typ komunikace"), QStringLiteral("Parametry komunikace")}));

        // Each way picks a different row, so a way that ignores the highlight would leave a wrong
        // name current.
        const int row = way == Ok ? 2 : way == Enter ? 1 : 0;   // rows in INDEX order: 11, 22, 33
        grid->setCurrentIndex(grid->model()->index(row, 2));
        if (way == Ok) {
            d.BitBtn1->click();
        } else if (way == Enter) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(grid, &press);
        } else {
            // Emits the grid's own double-click signal with the chosen index.
            emit grid->doubleClicked(grid->model()->index(row, 2));
        }
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const char *names[] = {"Prvni", "Druha", "Treti"};
        const int addresses[] = {3, 130, 17};
        EXPECT_EQ(currentName(), QLatin1String(names[row]));
        // The chosen row's address is copied into Rs485Address.
        EXPECT_EQ(k->Rs485Address, addresses[row]);
    }

    // Storno (BitBtn2) closes the dialog as rejected.
    TfVyberUstrednu d(*k);
    d.BitBtn2->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(LinkDialogsTest, TheLinkKindDialogPresetsAndSetsTheLinkKind)
{
    // The adapter speed differs from the link speed, so the switch to RS485 can be seen in
    // BaudRate.
    k->AdapterBaudRate = 57600;
    k->BaudRate = 9600;
    k->Rs485Mode = false;
    k->ModemMode = false;
    {
        TfKomRozhrani d(*k);
        // RS232 is preset because Rs485Mode and ModemMode are both off.
        EXPECT_TRUE(d.RadioButton1->isChecked());
        d.RadioButton2->setChecked(true);
        d.BitBtn1->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(k->Rs485Mode);
        EXPECT_FALSE(k->ModemMode);
        EXPECT_EQ(k->BaudRate, 57600);             // RS485 switched on: the network's speed
    }
    // Reset to 9600 to show that keeping RS485 on does not load the adapter speed again.
    k->BaudRate = 9600;
    {
        TfKomRozhrani d(*k);
        EXPECT_TRUE(d.RadioButton2->isChecked());
        d.BitBtn1->click();                        // RS485 stays on: the speed stays
        EXPECT_EQ(k->BaudRate, 9600);
    }
    {
        TfKomRozhrani d(*k);
        // RadioButton3 is the modem link, and choosing it turns RS485 off.
        d.RadioButton3->setChecked(true);
        d.BitBtn1->click();
        EXPECT_FALSE(k->Rs485Mode);
        EXPECT_TRUE(k->ModemMode);
    }
    {
        TfKomRozhrani d(*k);
        EXPECT_TRUE(d.RadioButton3->isChecked());
        d.RadioButton1->setChecked(true);
        d.BitBtn2->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(k->ModemMode);                 // Storno changes nothing
    }
}

TEST_F(LinkDialogsTest, TheAddressDialogRefusesAnAddressOfAnotherUnit)
{
    addRow(11, 5, QStringLiteral("Prvni"), true);
    Table &par = *du->tZaznPar;
    // A Zazn_par row with serial 11, the unit listed at address 5.
    par.append();
    par.fieldByName(QStringLiteral("VYROBNI_CISLO")).setInteger(11);
    par.post();
    ScriptedPrompter &p = DefaultTestPrompter();

    TfAdr485 d;
    EXPECT_EQ(d.SpinEdit1->minimum(), 1);
    EXPECT_EQ(d.SpinEdit1->maximum(), 31);          // the network's range
    int finished = 0;
    // Counts how often the dialog closes; a refused address must leave it open.
    QObject::connect(&d, &QDialog::finished, [&finished] { ++finished; });

    // The unit in Zazn_par keeps its own address.
    d.SpinEdit1->setValue(5);
    d.BitBtn1->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(p.shown.isEmpty());

    // Another unit: refused; OK lets the user choose again, Cancel closes.
    d.UnitSerial = 99;
    p.addAnswer(PbOk);
    d.BitBtn1->click();
    // Still 1, because OK to the refusal keeps the dialog open.
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(p.shown[0].text, QStringLiteral("Adresa 5 už je v síti použita, vyberte jinou adresu!"));
    EXPECT_EQ(p.shown[0].buttons, PbOk | PbCancel);
    p.addAnswer(PbCancel);
    d.BitBtn1->click();
    // Cancel to the refusal closes the dialog as rejected.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // A free address.
    d.SpinEdit1->setValue(6);
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // 31, the top of the range, is not used by any row.
    EXPECT_TRUE(d.IsAddressAvailable(31));
    d.UnitSerial = 11;
    // With UnitSerial 11, the unit's own address 5 counts as available.
    EXPECT_TRUE(d.IsAddressAvailable(5));
}

TEST_F(LinkDialogsTest, TheSpeedDialogOffersTheFiveSpeeds)
{
    TfKomRychlost d;
    QStringList items;
    for (QAbstractButton *b : d.RadioGroup1->buttons())
        items << b->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("1200 Bd"), QStringLiteral("9600 Bd"), QStringLiteral("19200 Bd"),
                                  QStringLiteral("57600 Bd"), QStringLiteral("115200 Bd")}));
    // No speed is preset, so ItemIndex is -1.
    EXPECT_EQ(d.ItemIndex(), -1);
    d.SetItemIndex(3);
    EXPECT_EQ(d.ItemIndex(), 3);
    EXPECT_EQ(TfKomRychlost::SpeedOfItem(3), 57600);
    // An index past the five speeds gives 0.
    EXPECT_EQ(TfKomRychlost::SpeedOfItem(5), 0);
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace

// The small link dialogs are wide enough for the window manager to show their whole captions.
TEST_F(LinkDialogsTest, TheLinkDialogsShowTheirWholeCaptions)
{
    TfKomRozhrani kind(*k);
    TfAdr485 address;
    TfKomRychlost speed;
    // The casts give the initializer list a single element type.
    for (QDialog *d : {static_cast<QDialog *>(&kind), static_cast<QDialog *>(&address), static_cast<QDialog *>(&speed)}) {
        // adjustSize() first, so the width checked is the size the layout asks for.
        d->adjustSize();
        EXPECT_GE(d->width(), CaptionFitWidth(d->windowTitle())) << d->windowTitle().toStdString();
    }
}
