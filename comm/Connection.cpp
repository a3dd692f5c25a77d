// Connection search and unit identification: the link to the current unit-list row with its
// fall-back search over ports and speeds, the entry points every unit command uses, and the test
// and search runs of the unit list that check and fill table Ustredny.

#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"

#include <QCoreApplication>
#include <QVector>
#include <vector>

namespace {

// Every search tries the speeds in this order.
constexpr int SpeedList[5] = {1200, 9600, 19200, 57600, 115200};

const QString CommSection = QStringLiteral("Communication");

QString notFoundText()
{
    return Res("Spojení nebylo nalezeno.");
}

QString searchingText()
{
    return Res("Probíhá vyhledávání spojení.");
}

// The unit list when the data module has it open.
Table *unitList()
{
    if (DataUnit && DataUnit->tUstredny && DataUnit->tUstredny->isOpen())
        return DataUnit->tUstredny;
    return nullptr;
}

int32_t serialFromBcd(const uint8_t *b)
{
    return BcdToByte(b[0]) * 1000000 + BcdToByte(b[1]) * 10000 + BcdToByte(b[2]) * 100 + BcdToByte(b[3]);
}

bool boolField(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asBoolean();
}

int intField(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asInteger();
}

QString textField(Table &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asString();
}

void cancelQuietly(Table &t)
{
    try {
        if (t.state() == TableState::Edit || t.state() == TableState::Insert)
            t.cancel();
    } catch (const std::exception &) {
    }
}

// Starts a change (edit or append), fills the row with fn and posts it; a refused value or post
// cancels the change.
template <typename Fn>
bool changeRow(Table &t, void (Table::*start)(), Fn &&fn)
{
    try {
        (t.*start)();
        fn(t);
        t.post();
        return true;
    } catch (const std::exception &) {
        cancelQuietly(t);
        return false;
    }
}

// Edits the current row.
template <typename Fn>
bool editRow(Table &t, Fn &&fn)
{
    return changeRow(t, &Table::edit, std::forward<Fn>(fn));
}

// Adds a row.
template <typename Fn>
bool appendRow(Table &t, Fn &&fn)
{
    return changeRow(t, &Table::append, std::forward<Fn>(fn));
}

// Bookmarks of the rows the table shows now, in its current order.
QVector<Bookmark> visibleRows(Table &t)
{
    QVector<Bookmark> rows;
    for (t.first(); !t.eof(); t.next())
        rows.append(t.bookmark());
    return rows;
}

bool gotoRow(Table &t, Bookmark b)
{
    if (b == 0 || !t.bookmarkValid(b))
        return false;
    t.gotoBookmark(b);
    return true;
}

// Narrows the unit list with a record filter for one scope; filtering is off again afterwards.
class UnitListFilter {
public:
    UnitListFilter(Table *table, std::function<bool(Table &)> predicate) : t(table)
    {
        if (t) {
            t->setOnFilterRecord(std::move(predicate));
            t->setFiltered(true);
        }
    }
    ~UnitListFilter() { release(); }
    // Another filter on the same table.
    void change(std::function<bool(Table &)> predicate)
    {
        if (t) {
            t->setFiltered(false);
            t->setOnFilterRecord(std::move(predicate));
            t->setFiltered(true);
        }
    }
    void release()
    {
        if (t) {
            try {
                t->setFiltered(false);
            } catch (const std::exception &) {
            }
        }
    }
    UnitListFilter(const UnitListFilter &) = delete;
    UnitListFilter &operator=(const UnitListFilter &) = delete;

private:
    Table *t;
};

// Closes the port and opens it again at the link's settings (the adapter's in RS485 mode), then
// flushes. False when the port did not open or a communication error came up.
bool reopenLink(UnitSession &k)
{
    try {
        k.Wait(100);
        k.CloseSerialPort();
        const int port = k.Rs485Mode ? k.AdapterComPort : k.ComPort;
        const int baud = k.Rs485Mode ? k.AdapterBaudRate : k.BaudRate;
        k.Wait(100);
        if (!k.OpenSerialPort(port, baud))
            return false;
        k.FlushUntilQuiet();
        return true;
    } catch (const ECommError &) {
        return false;
    }
}

// One try of the search: close, open at (port, speed), flush, probe. Returns 1 when the unit
// answered, 0 when it did not, -1 when the port does not open.
int tryPortSpeed(UnitSession &k, int port, int speed, const QString &status)
{
    try {
        k.Wait(100);
        k.CloseSerialPort();
        if (k.SerialPortOpen())
            k.monitor().status(FixedText("XXX") + status);
        k.Wait(100);
        if (!k.OpenSerialPort(port, speed))
            return -1;
        k.FlushUntilQuiet();
    } catch (const ECommError &) {
        k.Wait(200);
        k.CloseSerialPort();
        k.Wait(200);
        return 0;
    }
    return k.ProbeUnit() ? 1 : 0;
}

QString searchStatus(int port, int speed)
{
    return searchingText() + QStringLiteral(", COM") + QString::number(port) + QLatin1Char(' ')
           + QString::number(speed) + QStringLiteral(" Bd");
}

// Serves ConnectUnit and ConnectUnitAuto.
void connectUnit(UnitSession &k, bool automatic)
{
    k.monitor().status(searchingText());
    k.ResetPacketStats();
    k.SetProgress(0);
    k.monitor().showWork();
    try {
        k.EstablishConnection(k.ComPort, k.BaudRate, automatic);
        uint8_t bytes[8];
        k.ReadEeprom(0x00, 0x00, bytes);
        k.SerialNumber = serialFromBcd(bytes);
    } catch (...) {
        k.monitor().hideWork();
        throw;
    }
    if (!DataUnit)
        return;
    const QVariantList key{k.SerialNumber};
    if (Table *t = DataUnit->tKanaly; t && t->isOpen()) {
        t->setIndexName(QStringLiteral("iUstredna"));
        t->setRange(key, key);
    }
    if (Table *t = DataUnit->tZaznPar; t && t->isOpen()) {
        t->setIndexName(QStringLiteral("iVyrobniCislo"));
        t->setRange(key, key);
    }
}

// Name and serial of the current row brought in line with an identified unit; each change is
// posted at once.
void updateNameAndSerial(Table &t, const QString &name, int32_t serial)
{
    if (textField(t, "JMENO") != name)
        editRow(t, [&](Table &r) { r.fieldByName(QStringLiteral("JMENO")).setString(name); });
    if (intField(t, "VYROBNICISLO") != serial)
        editRow(t, [&](Table &r) { r.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial); });
}

// Identifies the unit on the link and brings the current row of t in line with it; false when no
// unit answered.
bool identifyIntoRow(UnitSession &k, Table &t)
{
    QString name;
    int32_t serial = 0;
    uint8_t unitAddress = 0, cts = 0;
    if (!k.IdentifyUnit(name, serial, unitAddress, cts))
        return false;
    updateNameAndSerial(t, name, serial);
    return true;
}

// The RS485 runs talk through the adapter: its port is opened anew, since an earlier run may have
// left another port open whatever ComPort says.
void openAdapterPort(UnitSession &k)
{
    k.CloseSerialPort();
    k.OpenSerialPort(k.AdapterComPort, k.AdapterBaudRate);
}

void openAdapterPortWhenDifferent(UnitSession &k)
{
    if (k.ComPort != k.AdapterComPort || k.BaudRate != k.AdapterBaudRate)
        openAdapterPort(k);
}

} // namespace

int UnitSession::SpeedFromCode(int code)
{
    switch (code) {
    case 1: return 9600;
    case 2: return 19200;
    case 3: return 57600;
    case 7: return 115200;
    default: return 1200;
    }
}

// ---------------------------------------------------------------- the connection

void UnitSession::EstablishConnection(int &port, int &speed, bool automatic)
{
    if (TcpMode) {
        if (!ProbeUnit()) {
            const QString failed = TcpConnect();
            FlushUntilQuiet();
            if (!ProbeUnit()) {
                if (failed.isEmpty())
                    RaiseCommError(notFoundText(), 1);
                // One message: the unit not found, and why the connection could not be made.
                throw ECommError(notFoundText() + FixedText(" (Error: 1)\r\n") + failed, 1);
            }
        }
        return;
    }

    RefreshPortMapping();
    // "Spojení nebylo nalezeno." with where it was looked for: each port tried, or the one port
    // and why nothing answered there.
    std::vector<int> portsTried;
    auto raiseNotFound = [&](int onePort) {
        QString where;
        if (onePort > 0)
            where = Res("Port %1: %2.").arg(ComPortTitle(onePort),
                                            openFailure.isEmpty() ? Res("ústředna neodpovídá") : openFailure);
        else if (portsTried.empty())
            where = Res("Není k dispozici žádný port.");
        else {
            QStringList titles;
            for (int p : portsTried)
                titles << ComPortTitle(p);
            where = Res("Prohledané porty: %1.").arg(titles.join(QStringLiteral(", ")));
        }
        RaiseCommError(notFoundText() + QLatin1Char(' ') + where, 1);
    };

    Table *units = unitList();
    int rows = units ? units->recordCount() : 0;
    // The row to connect to.
    if (rows == 1)
        units->first();
    if (!automatic && !(ModemMode && ModemConnected) && rows > 1) {
        if (!mon->chooseUnit(*this))
            throw EUserInterrupt(Res("Proces přerušen uživatelem!"));
        rows = units->recordCount();
    }

    // The link kind and settings of the row.
    bool changed = false;
    bool numberChanged = false;
    bool modemRow = false;
    if (rows > 0) {
        const bool rs485 = boolField(*units, "RS485");
        modemRow = boolField(*units, "MODEM");
        Rs485Address = uint8_t(qBound(0, intField(*units, "ADRESA"), 255));
        Rs485Mode = rs485;
        ModemMode = modemRow;
        DirectMode = !rs485 && !modemRow;
        const int com = intField(*units, "COM");
        const int baud = intField(*units, "BAUD");
        if (DirectMode)
            changed = com != ComPort || baud != BaudRate;
        else if (Rs485Mode)
            changed = AdapterComPort != ComPort || AdapterBaudRate != BaudRate;
        if (modemRow)
            numberChanged = textField(*units, "TELEFON") != ModemSettings.Number;
        port = com;
        speed = baud;
    } else {
        DirectMode = true;
        Rs485Mode = false;
        ModemMode = false;
        Rs485Address = 0;
    }
    // A failed connection leaves these as they are now.
    const int portBefore = port;
    const int speedBefore = speed;

    // A modem row dials first.
    SetProgress(0);
    if (modemRow) {
        Rs485Address = 0;
        if (numberChanged && ModemConnected)
            ModemHangUp(false);
        if (!ModemConnected)
            ModemConnect(automatic);
    }

    // Reopen when needed, then probe (modem and RS485 rows up to three times).
    bool failed = false;
    if (changed || !SerialPortOpen())
        failed = !reopenLink(*this);
    bool ok = false;
    if (!failed) {
        FlushUntilQuiet();
        ok = ProbeUnit();
        const int probes = (modemRow || Rs485Mode) ? 3 : 1;
        for (int i = 1; i < probes && !ok; ++i) {
            FlushUntilQuiet();
            ok = ProbeUnit();
        }
    }
    // A modem row gives up here.
    if (!ok && modemRow) {
        ModemHangUp(false);
        raiseNotFound(ModemPortNumber());
    }
    // Once more after reopening.
    if (!ok && reopenLink(*this))
        ok = ProbeUnit();
    // An RS485 unit is never looked for on other ports.
    if (!ok && Rs485Mode)
        raiseNotFound(AdapterComPort);

    // Direct link: search the ports and speeds.
    if (!ok) {
        mon->showStopButton(true);
        ScopeExit hideStop([this] { mon->showStopButton(false); });
        mon->clearStop();
        const int first = rows == 0 ? 1 : portBefore;
        const int last = rows == 0 ? MaxComPort : portBefore;
        for (int p = first; p <= last && !ok; ++p) {
            if (p < 1 || p > MaxComPort || ComPortPresence[size_t(p)] == 2)
                continue;
            for (int s : SpeedList) {
                if (mon->stopPressed())
                    throw EUserInterrupt(Res("Proces přerušen uživatelem!"));
                const QString status = searchStatus(p, s);
                mon->status(status);
                QCoreApplication::processEvents();
                port = p;
                speed = s;
                if (portsTried.empty() || portsTried.back() != p)
                    portsTried.push_back(p);
                const int result = tryPortSpeed(*this, p, s, status);
                if (result < 0)
                    break;
                if (result > 0) {
                    ok = true;
                    break;
                }
            }
        }
    }
    // Not found: the port and speed as they were.
    if (!ok) {
        port = portBefore;
        speed = speedBefore;
        raiseNotFound(rows == 0 ? 0 : portBefore);
    }

    // A VU2 found at 1200 Bd with a speed code of its own is restarted and reached at that speed.
    if (speed == 1200) {
        uint8_t bytes[8];
        ReadEeprom(0x00, 0x0F, bytes);
        const uint8_t unitType = bytes[0];
        const uint8_t speedCode = bytes[4];
        if (unitType == 2 && speedCode != 0) {
            RestartUnit();
            Wait(2000);
            speed = SpeedFromCode(speedCode);
            Wait(100);
            CloseSerialPort();
            Wait(100);
            bool reached = false;
            try {
                if (OpenSerialPort(port, speed)) {
                    FlushUntilQuiet();
                    reached = ProbeUnit();
                }
                for (int s : SpeedList) {
                    if (reached)
                        break;
                    const QString status = searchStatus(port, s);
                    mon->status(status);
                    QCoreApplication::processEvents();
                    speed = s;
                    Wait(100);
                    CloseSerialPort();
                    Wait(100);
                    if (!OpenSerialPort(port, s))
                        break;
                    FlushUntilQuiet();
                    reached = ProbeUnit();
                }
            } catch (const ECommError &) {
            }
            if (!reached) {
                // The unit went to a speed at which it cannot be reached: no connection.
                const int tried = port;
                port = portBefore;
                speed = speedBefore;
                raiseNotFound(tried);
            }
        }
    }

    // The settled port and speed.
    WriteSettingInt(CommSection, QStringLiteral("NCom"), port);
    WriteSettingInt(CommSection, QStringLiteral("Bd"), speed);
    ComPort = port;
    BaudRate = speed;
    if (rows > 0 && DirectMode && intField(*units, "BAUD") != BaudRate) {
        const int baud = BaudRate;
        editRow(*units, [baud](Table &t) { t.fieldByName(QStringLiteral("BAUD")).setInteger(baud); });
    }
}

void UnitSession::ConnectUnit()
{
    connectUnit(*this, false);
}

void UnitSession::ConnectUnitAuto()
{
    connectUnit(*this, true);
}

void UnitSession::SearchNewUnit()
{
    mon->status(searchingText());
    ResetPacketStats();
    SetProgress(0);
    mon->showWork();
    // A filter no row passes: the search behaves as with an empty list.
    UnitListFilter none(unitList(), [](Table &t) {
        return boolField(t, "RS232") && boolField(t, "RS485") && boolField(t, "MODEM");
    });
    try {
        EstablishConnection(ComPort, BaudRate, true);
    } catch (...) {
        mon->hideWork();
        throw;
    }
}

bool UnitSession::IdentifyUnit(QString &name, int32_t &serialNumber, uint8_t &rs485Address, uint8_t &ctsMode)
{
    try {
        FlushUntilQuiet();
        if (!ProbeUnit())
            return false;
        uint8_t bytes[8];
        SetProgress(0);
        ReadEeprom(0x00, 0x00, bytes);
        serialNumber = serialFromBcd(bytes);
        SetProgress(30);
        ReadEeprom(0x00, 0x04, bytes);
        name = Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(bytes), 8));
        SetProgress(60);
        ReadEeprom(0x00, 0x16, bytes);
        rs485Address = bytes[0];
        ctsMode = bytes[1];
        SetProgress(100);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ---------------------------------------------------------------- test runs

void UnitSession::TestRs485Units()
{
    Rs485Mode = true;
    mon->status(Res("Kontrola ústředen v síti RS485!"));
    mon->showWork();
    Table *units = unitList();
    UnitListFilter rs485(units, [](Table &t) { return boolField(t, "RS485"); });
    ScopeExit done([this] { mon->hideWork(); });
    openAdapterPort(*this);
    AddressHigh = 1;
    if (!units)
        return;
    for (Bookmark row : visibleRows(*units)) {
        if (!gotoRow(*units, row))
            continue;
        const int address = qBound(0, intField(*units, "ADRESA"), 255);
        Rs485Address = uint8_t(address);
        if (!identifyIntoRow(*this, *units))
            ShowError(Res("Ústředna na adrese") + QLatin1Char(' ') + QString::number(address) + QLatin1Char(' ')
                          + Res("nebyla nalezena!"),
                      mon->dialogParent());
    }
}

void UnitSession::TestModemUnits()
{
    Rs485Mode = false;
    mon->status(Res("Kontrola ústředen připojených modemem!"));
    mon->showWork();
    Table *units = unitList();
    UnitListFilter modem(units, [](Table &t) { return boolField(t, "MODEM"); });
    ScopeExit done([this] {
        if (ModemConnected) {
            try {
                ModemHangUp(false);
            } catch (const std::exception &) {
            }
        }
        mon->hideWork();
    });
    openAdapterPortWhenDifferent(*this);
    AddressHigh = 0;
    Rs485Address = 0;
    if (!units || units->isEmpty())
        return;
    if (Prompts().message(PromptKind::Confirmation, Res("Potvrzení"), Res("Testovat i ústředny připojené modemem?"),
                          PbYes | PbNo | PbDefaultNo, mon->dialogParent())
        != PbYes)
        return;
    const int modemPort = ModemPortNumber();
    if (modemPort != ComPort || ModemSettings.Speed != BaudRate) {
        CloseSerialPort();
        OpenSerialPort(modemPort, ModemSettings.Speed);
    }
    for (Bookmark row : visibleRows(*units)) {
        if (!gotoRow(*units, row))
            continue;
        const QString phone = textField(*units, "TELEFON");
        ModemConnect(true);
        if (!identifyIntoRow(*this, *units))
            ShowError(Res("Ústředna na čísle") + QLatin1Char(' ') + phone + QLatin1Char(' ') + Res("nebyla nalezena!"),
                      mon->dialogParent());
        ModemHangUp(false);
    }
}

void UnitSession::TestRs232Units()
{
    Rs485Mode = false;
    mon->status(Res("Kontrola ústředen na portech RS232!"));
    mon->showWork();
    Table *units = unitList();
    UnitListFilter rs232(units, [](Table &t) { return boolField(t, "RS232"); });
    ScopeExit done([this] { mon->hideWork(); });
    AddressHigh = 0;
    Rs485Address = 0;
    if (!units)
        return;
    for (Bookmark row : visibleRows(*units)) {
        if (!gotoRow(*units, row))
            continue;
        const int com = intField(*units, "COM");
        const int baud = intField(*units, "BAUD");
        const QString notFound = Res("Ústředna na portu") + QStringLiteral(" COM") + QString::number(com)
                                 + QLatin1Char(' ') + Res("nebyla nalezena!");
        // The row's port at its speed.
        CloseSerialPort();
        if (!OpenSerialPort(com, baud)) {
            ShowError(notFound + QStringLiteral(". ") + Res("Port neexistuje nebo není dostupný") + QLatin1Char('.'),
                      mon->dialogParent());
            continue;
        }
        // The unit at the row's speed, else at any speed.
        QString name;
        int32_t serial = 0;
        uint8_t unitAddress = 0, cts = 0;
        int found = 0;
        if (IdentifyUnit(name, serial, unitAddress, cts)) {
            found = baud;
        } else {
            for (int s : SpeedList) {
                if (s == baud)
                    continue;
                CloseSerialPort();
                if (!OpenSerialPort(com, s))
                    break;
                if (IdentifyUnit(name, serial, unitAddress, cts)) {
                    found = s;
                    break;
                }
            }
        }
        if (found == 0) {
            ShowError(notFound, mon->dialogParent());
            continue;
        }
        // Another RS232 row of the unit found here goes.
        const int32_t oldSerial = intField(*units, "VYROBNICISLO");
        if (serial != oldSerial) {
            try {
                units->setIndexName(QStringLiteral("INDEX"));
                if (units->findKey({serial, false, true, false}))
                    units->deleteRecord();
            } catch (const std::exception &) {
            }
            if (!gotoRow(*units, row))
                continue;
        }
        // The row takes the name, serial and speed found.
        if (textField(*units, "JMENO") == name && intField(*units, "VYROBNICISLO") == serial
            && intField(*units, "BAUD") == found)
            continue;
        editRow(*units, [&](Table &t) {
            t.fieldByName(QStringLiteral("JMENO")).setString(name);
            t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
            t.fieldByName(QStringLiteral("BAUD")).setInteger(found);
        });
    }
}

// ---------------------------------------------------------------- search runs

void UnitSession::FindRs485Units()
{
    Rs485Mode = true;
    mon->status(Res("Vyhledávání ústředen v síti RS485!"));
    SetProgress(0);
    mon->showWork();
    ScopeExit done([this] { mon->hideWork(); });
    openAdapterPort(*this);
    AddressHigh = 1;
    Table *units = unitList();
    if (units) {
        units->setFiltered(false);
        units->setIndexName(QStringLiteral("AdrIndex"));
    }
    for (int address = 1; address <= 31; ++address) {
        Rs485Address = uint8_t(address);
        QString name;
        int32_t serial = 0;
        uint8_t unitAddress = 0, cts = 0;
        if (units && IdentifyUnit(name, serial, unitAddress, cts)) {
            // A row of this unit at another address is stale: the unit answers here now.
            QVector<Bookmark> stale;
            for (units->first(); !units->eof(); units->next())
                if (boolField(*units, "RS485") && !boolField(*units, "RS232") && !boolField(*units, "MODEM")
                    && intField(*units, "VYROBNICISLO") == serial && intField(*units, "ADRESA") != address)
                    stale.append(units->bookmark());
            for (Bookmark b : stale)
                if (gotoRow(*units, b))
                    units->deleteRecord();
            if (units->findKey({address})) {
                if (intField(*units, "VYROBNICISLO") != serial || textField(*units, "JMENO") != name)
                    editRow(*units, [&](Table &t) {
                        t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
                        t.fieldByName(QStringLiteral("JMENO")).setString(name);
                    });
            } else {
                appendRow(*units, [&](Table &t) {
                    t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
                    t.fieldByName(QStringLiteral("JMENO")).setString(name);
                    t.fieldByName(QStringLiteral("ADRESA")).setInteger(address);
                    t.fieldByName(QStringLiteral("RS232")).setBoolean(false);
                    t.fieldByName(QStringLiteral("RS485")).setBoolean(true);
                    t.fieldByName(QStringLiteral("MODEM")).setBoolean(false);
                });
            }
        }
        SetProgress(address * 100 / 31);
    }
}

void UnitSession::FindRs232Units()
{
    Rs485Mode = false;
    mon->status(Res("Vyhledávání ústředen na portech RS232!"));
    SetProgress(0);
    mon->showWork();
    Table *units = unitList();
    UnitListFilter filter(units, [](Table &) { return true; });
    ScopeExit done([this] { mon->hideWork(); });
    openAdapterPortWhenDifferent(*this);
    AddressHigh = 0;
    Rs485Address = 0;

    for (int port = 1; port <= MaxComPort; ++port) {
        if (ComPortPresence[size_t(port)] == 2)
            continue;
        QString name;
        int32_t serial = 0;
        uint8_t unitAddress = 0, cts = 0;
        int found = 0;
        for (int s : SpeedList) {
            CloseSerialPort();
            if (!OpenSerialPort(port, s))
                break;
            if (IdentifyUnit(name, serial, unitAddress, cts)) {
                found = s;
                break;
            }
        }
        if (found != 0 && units) {
            auto rs232At = [port](Table &t) { return boolField(t, "RS232") && intField(t, "COM") == port; };
            auto rs232Of = [serial](Table &t) {
                return boolField(t, "RS232") && intField(t, "VYROBNICISLO") == serial;
            };
            try {
                // One row for this port: the first of the unit found, else any.
                filter.change(rs232At);
                Bookmark keep = 0;
                for (units->first(); !units->eof(); units->next())
                    if (intField(*units, "VYROBNICISLO") == serial) {
                        keep = units->bookmark();
                        break;
                    }
                for (Bookmark b : visibleRows(*units)) {
                    if (units->recordCount() <= 1)
                        break;
                    if (b != keep && gotoRow(*units, b))
                        units->deleteRecord();
                }
                units->first();
                if (!units->isEmpty() && intField(*units, "VYROBNICISLO") == serial) {
                    // The unit's own row: its name and speed brought up to date.
                    if (textField(*units, "JMENO") != name)
                        editRow(*units, [&](Table &t) { t.fieldByName(QStringLiteral("JMENO")).setString(name); });
                    if (intField(*units, "BAUD") != found)
                        editRow(*units, [&](Table &t) { t.fieldByName(QStringLiteral("BAUD")).setInteger(found); });
                } else {
                    // The row of another unit goes; the unit's own row moves to this port.
                    if (!units->isEmpty())
                        units->deleteRecord();
                    filter.change(rs232Of);
                    while (units->recordCount() > 1) {
                        units->first();
                        units->deleteRecord();
                    }
                    if (!units->isEmpty()) {
                        units->first();
                        editRow(*units, [&](Table &t) {
                            t.fieldByName(QStringLiteral("JMENO")).setString(name);
                            t.fieldByName(QStringLiteral("COM")).setInteger(port);
                            t.fieldByName(QStringLiteral("RS232")).setBoolean(true);
                            t.fieldByName(QStringLiteral("RS485")).setBoolean(false);
                            t.fieldByName(QStringLiteral("MODEM")).setBoolean(false);
                            t.fieldByName(QStringLiteral("BAUD")).setInteger(found);
                        });
                    } else {
                        const int placeholder = DataUnit->NextFreeAddressFrom130();
                        filter.change(rs232Of);
                        appendRow(*units, [&](Table &t) {
                            t.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(serial);
                            t.fieldByName(QStringLiteral("JMENO")).setString(name);
                            t.fieldByName(QStringLiteral("ADRESA")).setInteger(placeholder);
                            t.fieldByName(QStringLiteral("RS232")).setBoolean(true);
                            t.fieldByName(QStringLiteral("RS485")).setBoolean(false);
                            t.fieldByName(QStringLiteral("MODEM")).setBoolean(false);
                            t.fieldByName(QStringLiteral("COM")).setInteger(port);
                            t.fieldByName(QStringLiteral("BAUD")).setInteger(found);
                            t.fieldByName(QStringLiteral("AUTODOWNLOAD")).setBoolean(true);
                        });
                    }
                }
                // The unit keeps one RS232 row: the one on this port.
                filter.change(rs232Of);
                for (Bookmark b : visibleRows(*units)) {
                    if (units->recordCount() <= 1)
                        break;
                    if (gotoRow(*units, b) && intField(*units, "COM") != port)
                        units->deleteRecord();
                }
            } catch (const std::exception &) {
                cancelQuietly(*units);   // a row that cannot be changed stays as it was
            }
        }
        SetProgress(port * 100 / 31);
    }
}
