// Connection search and unit identification against the fake unit on a pseudo-terminal (and TCP):
// the search over ports and speeds, the unit choice, the speed switch of a VU2, the RS485 network,
// and the test and search runs of the unit list.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "commwin/LinkDialogs.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeModem.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Settings group that holds the port and speed keys the tests write and read back: NCom, Bd,
// NCom485 and Bd485.
const QString Comm = QStringLiteral("Communication");
// "Spojení nebylo nalezeno." with the port it was looked for on, its device and why.
std::string notFound(int port, const QString &device, const char *why)
{
    // arg(port) fills %1 first; the two-argument arg then fills %2 and %3 in one pass, so a device
    // path is never scanned for further markers. For port 5 the text begins "Spojení nebylo
    // nalezeno. Port COM5 (". The trailing space is part of the message the program throws.
    return QStringLiteral("Spojení nebylo nalezeno. Port COM%1 (%2): %3. (Error: 1) ")
        .arg(port)
        .arg(device, QString::fromUtf8(why))
        .toStdString();
}

using Values = QVector<QPair<QString, QVariant>>;

// One row of the unit list, with the fields in the order addRow writes them. rs232, rs485 and
// modem pick the link kind. The RS485 and modem rows here carry COM and BAUD 0.
struct Row {
    int serial;
    int address;
    QString name;
    bool rs232, rs485, modem;
    int com;
    int baud;
};

// Each test gets the fake unit behind a pseudo-terminal mapped to COM3, an open data unit, and a
// frame hook. The hook records whether Stop was visible while any frame arrived and then runs an
// optional per-test callback.
class ConnectionTest : public CommFixture {
protected:
    void SetUp() override
    {
        // An ASSERT inside a helper only returns from that helper, so the fatal-failure check
        // stops SetUp as well when the base set-up failed.
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        // COM3 is the port on which the searches below are expected to find the unit.
        SetComPortDevice(3, pty.slavePath());
        openDataUnit();
        // Keeps the clock the unit reports fixed during a test.
        unit.setClockRunning(false);
        // Runs on each frame the unit receives. k stays null until make() is called, hence the
        // check.
        QObject::connect(&unit, &FakeUnit::frameReceived, &unit, [this](int) {
            if (k)
                stopShownDuringFrames |= k->BitBtn1->isVisible();
            // The callback may clear onFrame while it runs, as the Stop test does.
            if (onFrame)
                onFrame();
        });
    }
    // The communication object with the registry port and speed given.
    TfKomunikace &make(int ncom = 1, int bd = 1200, QStringList args = {})
    {
        // The port and speed are stored before the object is built, so the object starts from
        // them. Tests then read these keys to see whether a connection overwrote them.
        WriteSettingInt(Comm, QStringLiteral("NCom"), ncom);
        WriteSettingInt(Comm, QStringLiteral("Bd"), bd);
        // Replaces any earlier object. The arguments are its command-line switches, such as /T and
        // /P for a TCP link.
        k = std::make_unique<TfKomunikace>(args);
        return *k;
    }

    Table &units() { return *du->tUstredny; }

    void addRow(const Row &r)
    {
        Table &t = units();
        // The edits between append() and post() form one new row, which is stored by post().
        t.append();
        t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(r.serial);
        t.fieldByName(QStringLiteral("ADRESA")).setInteger(r.address);
        t.fieldByName(QStringLiteral("JMENO")).setString(r.name);
        t.fieldByName(QStringLiteral("RS232")).setBoolean(r.rs232);
        t.fieldByName(QStringLiteral("RS485")).setBoolean(r.rs485);
        t.fieldByName(QStringLiteral("MODEM")).setBoolean(r.modem);
        t.fieldByName(QStringLiteral("COM")).setInteger(r.com);
        t.fieldByName(QStringLiteral("BAUD")).setInteger(r.baud);
        t.post();
    }

    // Every row as "serial/address/name/COM/BAUD", in address order.
    QStringList rows() { return UnitListRows(units(), {"VYROBNICISLO", "ADRESA", "JMENO", "COM", "BAUD"}); }

    // The fake modem (in front of the unit) on COM12, the one modem row of the unit list with its
    // number, and the communication object.
    void setUpModemRow(FakeModem &modem, FakeUnitPty &line, const Row &row, const QString &phone)
    {
        // No guard time and a 5 ms dial delay keep the modem tests short.
        modem.setGuardMs(0);
        modem.setDialDelayMs(5);
        ASSERT_TRUE(line.open());
        SetComPortDevice(12, line.slavePath());
        addRow(row);
        // The row just added is the only one, so first() selects it for the phone number edit.
        units().first();
        units().edit();
        units().fieldByName(QStringLiteral("TELEFON")).setString(phone);
        units().post();
        // The object is built before the modem port is set; the port goes into the global modem
        // settings, not the registry.
        make(1, 1200);
        ModemSettings.Port = QStringLiteral("COM12");
    }

    // Returns -1 for a missing key, so a test can tell an unwritten setting from a stored port or
    // speed.
    int setting(const char *key) { return ReadSettingInt(Comm, QLatin1String(key), -1); }

    // Returns an empty string on success and the message of a communication error. A user
    // interruption comes back as its message prefixed with "interrupt: ". Any other exception
    // passes on to the test.
    QString connectError(bool automatic = false)
    {
        try {
            automatic ? k->ConnectUnitAuto() : k->ConnectUnit();
        } catch (const ECommError &e) {
            return e.message();
        } catch (const EUserInterrupt &e) {
            return QStringLiteral("interrupt: ") + e.message();
        }
        return QString();
    }

    FakeUnit unit{4};
    FakeUnitPty pty{&unit};
    bool stopShownDuringFrames = false;
    std::function<void()> onFrame;
};

// ---------------------------------------------------------------- direct links

TEST_F(ConnectionTest, AnEmptyListSearchesThePortsAndStoresWhereTheUnitWasFound)
{
    // The unit accepts only 19200, so the search has to pass over the lower speeds first. The
    // bytes sent at those speeds are counted as ignored, as checked below.
    unit.setAcceptedSpeed(19200);
    make(1, 1200);
    // Presence values come from the port scan at construction: 1 for COM3, whose device exists,
    // and 2 for COM1, which is mapped to a missing device.
    ASSERT_EQ(k->ComPortPresence[3], 1);
    ASSERT_EQ(k->ComPortPresence[1], 2);

    // With an empty list the search runs over the ports and speeds, and on success the found port
    // and speed are stored in the settings.
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(k->ComPort, 3);
    EXPECT_EQ(k->BaudRate, 19200);
    EXPECT_EQ(setting("NCom"), 3);
    EXPECT_EQ(setting("Bd"), 19200);
    EXPECT_TRUE(k->DirectMode);
    EXPECT_FALSE(k->Rs485Mode);
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    EXPECT_GT(unit.ignoredByteCount(), 0);        // 1200 and 9600 were tried first
    EXPECT_TRUE(stopShownDuringFrames);           // the search is stoppable
    EXPECT_FALSE(k->BitBtn1->isVisible());
    EXPECT_TRUE(k->isVisible());                  // the caller hides the window
    EXPECT_TRUE(du->tKanaly->hasRange());
    EXPECT_TRUE(du->tZaznPar->hasRange());
    // No dialog is shown, because an empty list leaves nothing to choose.
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList());
    k->hide();
}

TEST_F(ConnectionTest, OneRowConnectsWithoutAQuestionAndKeepsTheFoundSpeedInTheRow)
{
    // 9600 differs from the 1200 written in the row, so the row's BAUD has to be updated to the
    // speed found.
    unit.setAcceptedSpeed(9600);
    // Address 130 is also the placeholder that the RS232 search gives a new row.
    addRow({12345678, 130, QStringLiteral("KX4"), true, false, false, 3, 1200});
    make(3, 1200);
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(k->BaudRate, 9600);
    EXPECT_EQ(setting("Bd"), 9600);
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/130/KX4/3/9600")});
    k->hide();

    // A row on a port without a unit: only that port is searched.
    units().first();
    units().edit();
    // COM5 is mapped to a device that does not exist, so the connection fails before a byte is
    // sent and the journal stays empty.
    units().fieldByName(QStringLiteral("COM")).setInteger(5);
    units().post();
    unit.clearJournal();
    // ComPortDevice(5) is the device path COM5 is mapped to now, which is the path the error
    // names.
    EXPECT_EQ(connectError().toStdString(), notFound(5, ComPortDevice(5), "zařízení neexistuje"));
    EXPECT_TRUE(unit.journal().isEmpty());
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(setting("NCom"), 3);                // nothing stored by the failure
    EXPECT_EQ(setting("Bd"), 9600);
}

// The port map edited in the settings file while the program runs (another adapter plugged in and
// mapped): the next connection uses the new device, on a port that is open (COM3) and on one
// that was missing at start (COM6).
TEST_F(ConnectionTest, APortMappingChangedInTheSettingsFileCountsAtTheNextConnection)
{
    // A second unit, with serial 2222, on a line of its own that no port is mapped to yet.
    FakeUnit other(4);
    other.config().SetSerialNumber(2222);
    other.setClockRunning(false);
    FakeUnitPty otherLine(&other);
    ASSERT_TRUE(otherLine.open());
    addRow({12345678, 130, QStringLiteral("KX4"), true, false, false, 3, 1200});
    make(3, 1200);
    // COM6 is missing at start and is mapped only later by the file edit.
    ASSERT_EQ(k->ComPortPresence[6], 2);
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    k->hide();

    // As an editor would: the file rewritten, nothing through the program.
    auto remap = [](int port, const QString &device) {
        // sync() first, so the file holds every setting written so far before it is read and
        // rewritten.
        QSettings &settings = ProgramSettings();
        settings.sync();
        QFile file(settings.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // (?m) makes ^ and $ match at each line, so only that one line is replaced. The "=" keeps
        // Port3 from matching a key such as Port30.
        const QRegularExpression line(QStringLiteral("(?m)^Port%1=.*$").arg(port));
        // Fails if the key was never written to the file.
        ASSERT_TRUE(text.contains(line));
        text.replace(line, QStringLiteral("Port%1=%2").arg(port).arg(device));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        // Later than the toolkit last read it, whatever the file system's time resolution.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime));
    };
    // COM3 now leads to the second unit while the row still names COM3, so the serial read back
    // must be 2222.
    remap(3, otherLine.slavePath());
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(k->session().SerialNumber, 2222);
    k->hide();

    // The row on COM6, mapped to the first unit's line only now.
    units().first();
    units().edit();
    units().fieldByName(QStringLiteral("COM")).setInteger(6);
    units().post();
    // COM6 gets the first unit's line, which COM3 no longer points to.
    remap(6, pty.slavePath());
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(k->ComPort, 6);
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    k->hide();
}

TEST_F(ConnectionTest, SeveralRowsAskWhichUnlessAutomatic)
{
    // Two RS232 rows. With more than one row, the unit choice dialog is shown unless the
    // connection is automatic.
    addRow({1, 130, QStringLiteral("Jiny"), true, false, false, 5, 9600});
    addRow({12345678, 131, QStringLiteral("KX4"), true, false, false, 3, 9600});
    make(5, 9600);
    ScriptedPrompter &p = DefaultTestPrompter();

    // The user picks the second row.
    p.addDialog([](QDialog &d) {
        auto *grid = d.findChild<QTableView *>(QStringLiteral("DBGrid1"));
        grid->selectRow(1);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // The OK handler is called directly; it sets the result that the lambda returns.
        static_cast<TfVyberUstrednu &>(d).BitBtn1Click();
        return d.result();
    });
    EXPECT_EQ(connectError(), QString());
    EXPECT_EQ(p.dialogsShown, QStringList{QStringLiteral("fVyberUstrednu")});
    EXPECT_EQ(k->ComPort, 3);
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    k->hide();

    // Storno ends the connection.
    p.addDialog([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(connectError(), QStringLiteral("interrupt: Proces přerušen uživatelem!"));
    EXPECT_FALSE(k->isVisible());

    // Automatic: no question, the current row.
    p.dialogsShown.clear();
    // findKey needs the INDEX order set first. It makes the 12345678 row current, and the
    // automatic connection takes that row.
    units().setIndexName(QStringLiteral("INDEX"));
    units().findKey({12345678});
    EXPECT_EQ(connectError(true), QString());
    EXPECT_TRUE(p.dialogsShown.isEmpty());
    k->hide();
}

TEST_F(ConnectionTest, AVu2FoundAt1200IsRestartedAndReachedAtItsOwnSpeed)
{
    // Built with 2, the kind the test name calls a VU2. Speed code 3 differs from the 1200 it
    // answers at first.
    FakeUnit vu2(2);
    vu2.config().SetSpeedCode(3);   // 57600
    vu2.setAcceptedSpeed(1200);
    FakeUnitPty line(&vu2);
    ASSERT_TRUE(line.open());
    SetComPortDevice(3, line.slavePath());
    make(1, 9600);
    EXPECT_EQ(connectError(), QString());
    // Exactly one restart: the unit was found at 1200, switched, and reached again at 57600.
    EXPECT_EQ(vu2.restartCount(), 1);
    EXPECT_EQ(vu2.acceptedSpeed(), 57600);
    // The program's side of the line was also reopened at the new speed.
    EXPECT_EQ(line.currentProgramSpeed(), 57600);
    EXPECT_EQ(k->BaudRate, 57600);
    EXPECT_EQ(setting("NCom"), 3);
    EXPECT_EQ(setting("Bd"), 57600);
    // A further probe at the stored speed still gets an answer.
    EXPECT_TRUE(k->ProbeUnit());
    k->hide();
}

TEST_F(ConnectionTest, AVu2ThatCannotBeReachedAfterTheSwitchIsNotConnected)
{
    FakeUnit vu2(2);
    // Code 7 gives 115200, as the SpeedCodes test shows.
    vu2.config().SetSpeedCode(7);
    vu2.setAcceptedSpeed(1200);
    // Each received frame is looked up in the journal by its index. Only type 0x06 turns the unit
    // silent, and it stays silent for every later attempt.
    QObject::connect(&vu2, &FakeUnit::frameReceived, &vu2, [&vu2](int index) {
        if (vu2.journal().at(index).type == 0x06)
            vu2.setSilent(true);   // the restarted unit never answers again
    });
    FakeUnitPty line(&vu2);
    ASSERT_TRUE(line.open());
    SetComPortDevice(3, line.slavePath());
    make(1, 9600);
    // The error names COM3 with the line's device path, the port where the unit was found before
    // it fell silent.
    EXPECT_EQ(connectError().toStdString(), notFound(3, line.slavePath(), "ústředna neodpovídá"));
    EXPECT_EQ(vu2.restartCount(), 1);
    EXPECT_EQ(k->ComPort, 1);                     // as before the connection
    EXPECT_EQ(k->BaudRate, 9600);
    // A failed connection stores nothing: the settings keep the port and speed that make() wrote.
    EXPECT_EQ(setting("NCom"), 1);
    EXPECT_EQ(setting("Bd"), 9600);
    EXPECT_FALSE(k->isVisible());
}

TEST_F(ConnectionTest, StopDuringTheSearchEndsItAtTheNextSpeed)
{
    // A silent unit keeps the search going over every speed, so only Stop can end it early.
    unit.setSilent(true);
    make(1, 1200);
    // The hook clears itself first, so Stop is clicked once, on the first frame.
    onFrame = [this] {
        onFrame = nullptr;
        k->BitBtn1->click();
    };
    EXPECT_EQ(connectError(), QStringLiteral("interrupt: Proces přerušen uživatelem!"));
    // The search notices Stop before the next speed, so at most one more probe follows the click.
    EXPECT_LE(unit.frameCount(0x09), 2);
    EXPECT_FALSE(k->BitBtn1->isVisible());
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(setting("NCom"), 1);
}

TEST_F(ConnectionTest, IdentifyReadsSerialNameAddressAndCtsAsTheUnitHasThem)
{
    unit.config().SetSerialNumber(1020304);
    // Eight raw name bytes, including a zero byte and a byte above 0x7F. The expectation below
    // shows that the zero is kept in the name and 0xE8 is read as č.
    unit.config().setBytes(UnitConfigMemory::UnitNameAddress, QByteArray("A/..\x01\0 \xE8", 8));
    unit.config().SetRs485Address(17);
    unit.config().SetCtsMode(1);
    make(3, 1200);
    QString name;
    int32_t serial = 0;
    uint8_t address = 0, cts = 0;
    // Fills the four out-parameters and returns false when the unit does not answer, as the silent
    // case at the end shows.
    ASSERT_TRUE(k->IdentifyUnit(name, serial, address, cts));
    EXPECT_EQ(serial, 1020304);
    EXPECT_EQ(name, QString::fromUtf8("A/..\x01") + QChar(0) + QString::fromUtf8(" č"));
    EXPECT_EQ(address, 17);
    EXPECT_EQ(cts, 1);
    // Progress ends at 100 after a successful identification.
    EXPECT_EQ(k->Progress, 100);

    unit.setSilent(true);
    EXPECT_FALSE(k->IdentifyUnit(name, serial, address, cts));
}

// ---------------------------------------------------------------- RS485

TEST_F(ConnectionTest, AnRs485RowTalksThroughTheAdapterOnlyAndNeverSearchesPorts)
{
    // The RS485 adapter has its own port and speed keys, separate from NCom and Bd.
    WriteSettingInt(Comm, QStringLiteral("NCom485"), 3);
    WriteSettingInt(Comm, QStringLiteral("Bd485"), 19200);
    unit.setAcceptedSpeed(19200);
    // Address 6 differs from the row's 4, so the first connection finds nobody at 4.
    unit.config().SetRs485Address(6);
    // COM and BAUD are 0 because an RS485 row goes through the adapter settings.
    addRow({12345678, 4, QStringLiteral("KX4"), false, true, false, 0, 0});
    make(1, 1200);

    EXPECT_EQ(connectError().toStdString(), notFound(3, pty.slavePath(), "ústředna neodpovídá"));
    EXPECT_EQ(unit.frameCount(0x09), 4);           // three probes, then one after reopening
    for (const FakeUnitFrame &f : unit.journal()) {
        // Every frame carries high address byte 1 and the row's address 4, so no other address is
        // tried.
        EXPECT_EQ(f.addressHigh, 1);
        EXPECT_EQ(f.addressLow, 4);
    }
    EXPECT_EQ(unit.ignoredByteCount(), 0);         // only the network's speed
    // Stop is never shown, because this connection does not run the stoppable search.
    EXPECT_FALSE(stopShownDuringFrames);
    EXPECT_FALSE(k->isVisible());

    // The unit now answers at the row's address, so the same row connects.
    unit.config().SetRs485Address(4);
    EXPECT_EQ(connectError(), QString());
    EXPECT_TRUE(k->Rs485Mode);
    EXPECT_FALSE(k->DirectMode);
    EXPECT_EQ(k->Rs485Address, 4);
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    k->hide();
}

TEST_F(ConnectionTest, TheRs485SearchFindsEveryUnitAtItsAddressAndTidiesTheList)
{
    WriteSettingInt(Comm, QStringLiteral("NCom485"), 3);
    WriteSettingInt(Comm, QStringLiteral("Bd485"), 9600);
    // A second unit on the same pseudo-terminal, with its own serial, name and address.
    FakeUnit second(3);
    second.config().SetSerialNumber(222);
    second.config().SetUnitName(QStringLiteral("Druha"));
    second.config().SetRs485Address(7);
    pty.attach(&second);
    unit.config().SetRs485Address(5);
    // A row of the first unit at its former address, and the second unit's row with an old name.
    addRow({12345678, 9, QStringLiteral("KX4"), false, true, false, 0, 0});
    addRow({222, 7, QStringLiteral("Stara"), false, true, false, 0, 0});
    // An RS232 row, which the RS485 search keeps unchanged.
    addRow({555, 130, QStringLiteral("Jina"), true, false, false, 3, 9600});
    make(1, 1200);

    // Afterwards the first unit's row moves to address 5, the second row takes the name the unit
    // reports, and the RS232 row stays. The rows are listed in address order.
    k->FindRs485Units();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("12345678/5/KX4/0/0"), QStringLiteral("222/7/Druha/0/0"),
                                   QStringLiteral("555/130/Jina/3/9600")}));
    EXPECT_EQ(k->Progress, 100);
    EXPECT_FALSE(k->isVisible());
    for (const FakeUnitFrame &f : unit.journal())
        EXPECT_EQ(f.addressHigh, 1);

    // The check of the listed RS485 units reports the one that does not answer.
    addRow({333, 12, QStringLiteral("Pryc"), false, true, false, 0, 0});
    k->TestRs485Units();
    const ScriptedPrompter &p = DefaultTestPrompter();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(p.shown[0].text, QStringLiteral("Ústředna na adrese 12 nebyla nalezena!"));
    // The check leaves the unit list unfiltered.
    EXPECT_FALSE(units().filtered());
    EXPECT_FALSE(k->isVisible());
}

// ---------------------------------------------------------------- modem

TEST_F(ConnectionTest, AModemRowDialsItsNumberAndAMissingUnitEndsWithoutAPortSearch)
{
    // The modem sits between the line and the unit, so the pseudo-terminal talks to the modem.
    FakeModem modem(&unit);
    FakeUnitPty line(&modem);
    ASSERT_NO_FATAL_FAILURE(setUpModemRow(modem, line, {12345678, 130, QStringLiteral("KX4"), false, false, true, 0, 0},
                                          QStringLiteral("5551234")));

    EXPECT_EQ(connectError(), QString());
    EXPECT_TRUE(DefaultTestPrompter().anyTextContains(QStringLiteral("5551234")));   // asked before dialling
    EXPECT_EQ(modem.lastNumber(), QStringLiteral("5551234"));
    EXPECT_TRUE(k->ModemConnected);
    EXPECT_TRUE(k->ModemMode);
    EXPECT_EQ(k->Rs485Address, 0);
    EXPECT_EQ(k->session().SerialNumber, 12345678);
    k->hide();

    // Connected already: no second dial. A silent unit: three probes, hang-up, no search.
    unit.setSilent(true);
    unit.clearJournal();
    // The error names COM12, the modem's port, with the modem line's device.
    EXPECT_EQ(connectError(true).toStdString(), notFound(12, line.slavePath(), "ústředna neodpovídá"));
    EXPECT_EQ(modem.dialCount(), 1);
    EXPECT_EQ(unit.frameCount(0x09), 3);
    // The failed probes end with a hang-up, so the modem link is closed.
    EXPECT_FALSE(k->ModemConnected);
    EXPECT_FALSE(stopShownDuringFrames);
}

TEST_F(ConnectionTest, TheModemCheckDialsEachRowAfterAskingFirst)
{
    FakeModem modem(&unit);
    FakeUnitPty line(&modem);
    // The row has serial 0 and the name Stary, and the check replaces both with what the unit
    // reports.
    ASSERT_NO_FATAL_FAILURE(setUpModemRow(modem, line, {0, 130, QStringLiteral("Stary"), false, false, true, 0, 0},
                                          QStringLiteral("777")));
    ScriptedPrompter &p = DefaultTestPrompter();

    // No to the first question skips the modem rows, so nothing is dialled.
    p.addAnswer(PbNo);
    k->TestModemUnits();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(p.shown[0].text, QStringLiteral("Testovat i ústředny připojené modemem?"));
    EXPECT_EQ(p.shown[0].buttons, PbYes | PbNo | PbDefaultNo);
    EXPECT_EQ(modem.dialCount(), 0);

    p.addAnswer(PbYes);
    k->TestModemUnits();
    EXPECT_EQ(modem.lastNumber(), QStringLiteral("777"));
    // The row now holds the serial and name the unit gave, and address 130 is kept.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/130/KX4/0/0")});
    EXPECT_FALSE(k->ModemConnected);
    // The check does not leave the modem connected.
    EXPECT_GE(modem.hangUpCount(), 1);
    EXPECT_FALSE(units().filtered());
    EXPECT_FALSE(k->isVisible());
}

// ---------------------------------------------------------------- RS232 runs

TEST_F(ConnectionTest, TheRs232SearchGivesEachFoundUnitOneRowOnItsPort)
{
    unit.setAcceptedSpeed(19200);
    // A stale row of another unit on port 3, and the found unit's row on another port.
    addRow({777, 130, QStringLiteral("Stary"), true, false, false, 3, 9600});
    addRow({12345678, 131, QStringLiteral("Old"), true, false, false, 5, 1200});
    make(1, 1200);

    // The stale 777 row on COM3 is dropped. The found unit's row moves to COM3 at 19200, keeps
    // address 131 and takes the name KX4.
    k->FindRs232Units();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/131/KX4/3/19200")});
    EXPECT_FALSE(units().filtered());
    EXPECT_FALSE(k->isVisible());

    // With an empty list the unit gets a new row with a placeholder address.
    units().first();
    // Deleting the only row empties the list.
    units().deleteRecord();
    k->FindRs232Units();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("12345678/130/KX4/3/19200")});
    units().first();
    // A row created by the search starts with AUTODOWNLOAD and RS232 set.
    EXPECT_TRUE(units().fieldByName(QStringLiteral("AUTODOWNLOAD")).asBoolean());
    EXPECT_TRUE(units().fieldByName(QStringLiteral("RS232")).asBoolean());
}

TEST_F(ConnectionTest, TheRs232CheckUpdatesFoundUnitsAndReportsMissingOnes)
{
    unit.setAcceptedSpeed(57600);
    // A serial-0 row on COM3, the unit's port; the unit's own row on COM7; and a modem row, which
    // is not an RS232 row.
    addRow({0, 130, QString(), true, false, false, 3, 1200});
    addRow({12345678, 131, QStringLiteral("KX4"), true, false, false, 7, 9600});
    addRow({9, 132, QStringLiteral("Nic"), false, false, true, 0, 0});
    make(1, 1200);

    k->TestRs232Units();
    // The row whose unit was found elsewhere is replaced by the one tested on port 3.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("12345678/130/KX4/3/57600"), QStringLiteral("9/132/Nic/0/0")}));
    const ScriptedPrompter &p = DefaultTestPrompter();
    // No message: the row on COM7 was replaced, not reported as missing.
    EXPECT_TRUE(p.shown.isEmpty());

    // COM7 maps to no device, so this row is reported with the port's reason.
    addRow({5, 133, QStringLiteral("Jinde"), true, false, false, 7, 9600});
    k->TestRs232Units();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].text,
              QStringLiteral("Ústředna na portu COM7 nebyla nalezena!. Port neexistuje nebo není dostupný."));
    EXPECT_FALSE(units().filtered());
}

TEST_F(ConnectionTest, SearchNewUnitIgnoresTheListAndLeavesItUnfiltered)
{
    // 115200 is reached only after every lower speed has been tried.
    unit.setAcceptedSpeed(115200);
    addRow({1, 130, QStringLiteral("Jiny"), true, false, false, 5, 9600});
    addRow({2, 131, QStringLiteral("Dalsi"), true, false, false, 6, 9600});
    // Stored port 5 and rows on COM5 and COM6, which the search ignores; it still finds the unit
    // on COM3.
    make(5, 9600);
    k->SearchNewUnit();
    EXPECT_EQ(k->ComPort, 3);
    EXPECT_EQ(k->BaudRate, 115200);
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
    EXPECT_FALSE(units().filtered());
    // Both rows remain and no row is added.
    EXPECT_EQ(units().recordCount(), 2);
    k->hide();
}

// ---------------------------------------------------------------- TCP

TEST_F(ConnectionTest, TheTcpLinkReconnectsAndReportsASilentUnit)
{
    // Port 0 lets the system pick a free port, which is read back through server.port().
    FakeUnitTcpServer server(&unit);
    ASSERT_TRUE(server.listen(0));
    addRow({1, 130, QStringLiteral("Jiny"), true, false, false, 5, 9600});
    addRow({2, 131, QStringLiteral("Dalsi"), true, false, false, 6, 9600});
    // /T gives the host and /P the port, and with them the connection goes over TCP.
    make(1, 1200, {QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
    ASSERT_TRUE(k->TcpConnected());

    EXPECT_EQ(connectError(), QString());          // the list is not looked at
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
    k->hide();

    // The dropped client makes the next connection open a new socket.
    server.disconnectClients();
    EXPECT_EQ(connectError(), QString());
    EXPECT_TRUE(k->TcpConnected());
    k->hide();

    unit.setSilent(true);
    // Over TCP the message has no port part, unlike notFound().
    EXPECT_EQ(connectError(), QStringLiteral("Spojení nebylo nalezeno. (Error: 1) "));
    EXPECT_FALSE(k->isVisible());
}

TEST(SpeedCodes, EveryCodeHasASpeed)
{
    // Codes 4 to 6 have no speed of their own and give 1200, as does a code outside 0 to 7 such as
    // 255.
    const int expected[8] = {1200, 9600, 19200, 57600, 1200, 1200, 1200, 115200};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(UnitSession::SpeedFromCode(code), expected[code]) << code;
    EXPECT_EQ(UnitSession::SpeedFromCode(255), 1200);
}

} // namespace
