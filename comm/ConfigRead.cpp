// Reading the configuration of the connected unit into the configuration mirror of the
// communication object and into the work tables Zazn_par (recording parameters) and Kanaly
// (the 16 channels).

#include "Komunikace.h"

#include "Clock.h"
#include "Cp1250.h"
#include "DataUnit.h"
#include "UnitConfigMemory.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

using Mem = UnitConfigMemory;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A work table of the data module when it is open.
Table *workTable(Table *TDataUnit::*member)
{
    if (!DataUnit)
        return nullptr;
    Table *t = DataUnit->*member;
    return t && t->isOpen() ? t : nullptr;
}

int32_t serialFromBcd(const uint8_t *b)
{
    return BcdToByte(b[0]) * 1000000 + BcdToByte(b[1]) * 10000 + BcdToByte(b[2]) * 100 + BcdToByte(b[3]);
}

bool isRecordedType(uint8_t adcType)
{
    return adcType >= 1 && adcType <= 8;
}

void setBool(Table &t, const QString &name, bool v)
{
    t.fieldByName(name).setBoolean(v);
}

void setInt(Table &t, const QString &name, int v)
{
    t.fieldByName(name).setInteger(v);
}

void setFloat(Table &t, const QString &name, float v)
{
    t.fieldByName(name).setFloat(double(v));
}

void setText(Table &t, const QString &name, const QString &v)
{
    t.fieldByName(name).setString(v);
}

void cancelQuietly(Table *t)
{
    try {
        if (t && (t->state() == TableState::Edit || t->state() == TableState::Insert))
            t->cancel();
    } catch (const std::exception &) {
    }
}

// Keeps the current unit-list row in step with the unit just read; never fails.
void syncUnitListRow(const TfKomunikace &k)
{
    Table *units = workTable(&TDataUnit::tUstredny);
    if (!units)
        return;
    try {
        if (units->isEmpty())
            return;
        const int32_t rowSerial = units->fieldByName(QStringLiteral("VYROBNICISLO")).asInteger();
        bool found = true;
        if (rowSerial != k.SerialNumber) {
            // Another entry of the same unit on the same kind of link goes (the index allows one).
            try {
                units->setIndexName(QStringLiteral("INDEX"));
                if (units->findKey({k.SerialNumber, k.ModemMode, k.DirectMode, k.Rs485Mode}))
                    units->deleteRecord();
            } catch (const std::exception &) {
            }
            try {
                found = units->findKey({rowSerial, k.ModemMode, k.DirectMode, k.Rs485Mode});
            } catch (const std::exception &) {
                found = false;
            }
        }
        if (!found)
            return;
        if (units->fieldByName(QStringLiteral("JMENO")).asString() != k.UnitName
            || units->fieldByName(QStringLiteral("VYROBNICISLO")).asInteger() != k.SerialNumber) {
            try {
                units->edit();
                units->fieldByName(QStringLiteral("JMENO")).setString(k.UnitName);
                units->fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(k.SerialNumber);
                units->post();
            } catch (const std::exception &) {
                cancelQuietly(units);
            }
        }
    } catch (const std::exception &) {
    }
}

// Unit time from the six BCD bytes of the clock; a two-digit year below 0x5A is 20xx, else 19xx.
TDateTime unitClockTime(const std::array<uint8_t, 6> &c)
{
    const int year = BcdToByte(c[5]) + (c[5] < 0x5A ? 2000 : 1900);
    return SafeEncodeDate(year, BcdToByte(c[4]), BcdToByte(c[3]))
           + SafeEncodeTime(BcdToByte(c[2]), BcdToByte(c[1]), BcdToByte(c[0]), 0);
}

// The channel columns ReadChannelDescriptions and ReadChannelConfig share.
void setChannelKind(Table &t, const TfKomunikace &k, size_t i)
{
    setBool(t, QStringLiteral("OSAZEN"), k.Fitted[i]);
    setBool(t, QStringLiteral("MERI SE"), isRecordedType(k.AdcType[i]));
    setInt(t, QStringLiteral("TYP_ADC"), k.AdcType[i]);
    setInt(t, QStringLiteral("TYP_ADCMOD"), k.ChannelInputType[i]);
    setInt(t, QStringLiteral("TYP_MODULU"), k.ModuleInfo[i]);
    setBool(t, QStringLiteral("BINARNI"), k.AdcType[i] == 5);
}

// Edits the current row (appending one at the end when allowed), lets fn fill it, posts it and
// moves on. False at the end of a table that gets no rows appended.
template <typename Fn>
bool writeChannelRow(Table &t, bool appendAtEnd, Fn &&fn)
{
    if (t.eof()) {
        if (!appendAtEnd)
            return false;
        t.append();
    } else {
        t.edit();
    }
    try {
        fn(t);
        t.post();
    } catch (...) {
        cancelQuietly(&t);
        throw;
    }
    t.next();
    return true;
}

// Counter and RS485 device settings of a channel block (firmware above 44).
struct BlockSettings {
    bool filter = false, difference = false;
    bool mux = false;
    int muxChannel = 0, deviceAddress = 1, waitMs = 30;
};

} // namespace

// ---------------------------------------------------------------- recording parameters

void TfKomunikace::ReadRecordParams()
{
    Table *par = workTable(&TDataUnit::tZaznPar);
    if (par) {
        par->first();
        par->edit();
    }
    Label1->setText(text("Probíhá čtení parametrů záznamu."));
    SetProgress(0);
    try {
        uint8_t b[8];
        ReadEeprom(0x00, 0x00, b);
        SetProgress(20);
        SerialNumber = serialFromBcd(b);
        if (par)
            setInt(*par, QStringLiteral("VYROBNI_CISLO"), SerialNumber);

        ReadEeprom(0x00, 0x04, b);
        UnitName = Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(b), Mem::UnitNameWidth));
        if (par)
            setText(*par, QStringLiteral("JMENO_JEDNOTKY"), UnitName);

        syncUnitListRow(*this);

        SetProgress(40);
        MemoryFill = ReadMemoryFill();
        if (par)
            setInt(*par, QStringLiteral("ZAPLNENI_PAMETI"), MemoryFill);
        SetProgress(60);

        ReadEeprom(0x00, 0x0F, b);
        UnitType = b[0];
        CyclicMode = b[Mem::RecordingModeAddress - Mem::UnitTypeAddress] == 0;
        MemoryCapacity = b[Mem::MemorySizeAddress - Mem::UnitTypeAddress] != 0 ? 512 : 128;
        if (par) {
            setInt(*par, QStringLiteral("TYP_JEDNOTKY"), UnitType);
            setBool(*par, QStringLiteral("CYKLICKY"), CyclicMode);
            setInt(*par, QStringLiteral("KAPACITA_PAMETI"), MemoryCapacity);
            setInt(*par, QStringLiteral("KOM_RYCHLOST"), BaudRate);
            setInt(*par, QStringLiteral("KOM_PORT"), ComPort);
        }

        ReadEeprom(0x00, 0x16, b);
        if (par) {
            setInt(*par, QStringLiteral("ADRESA_RS485"), b[0]);
            setInt(*par, QStringLiteral("CTS_MODE"), b[1]);
            setInt(*par, QStringLiteral("MOD485BAUD"), b[2]);
        }
        SetProgress(80);

        ReadPeriod(RecordPeriod.data());
        const int hours = BcdToByte(RecordPeriod[2]);
        const TDateTime period = hours == 24
                                     ? 1.0
                                     : SafeEncodeTime(hours, BcdToByte(RecordPeriod[1]), BcdToByte(RecordPeriod[0]), 0);
        if (par)
            par->fieldByName(QStringLiteral("PERIODA")).setDateTime(period);

        ReadAdcTypes(AdcType.data());
        SetProgress(95);
        ReadInputModules(Fitted);
        if (par)
            for (size_t i = 0; i < 16; ++i)
                setBool(*par, QStringLiteral("KANAL %1").arg(i + 1), isRecordedType(AdcType[i]));

        ReadClock(UnitClock.data());
        const TDateTime unitTime = unitClockTime(UnitClock);
        ClockOffset = CurrentClock().now() - unitTime;
        if (par) {
            par->fieldByName(QStringLiteral("CAS")).setDateTime(unitTime);
            par->post();
        }
    } catch (...) {
        cancelQuietly(par);
        throw;
    }

    if (Table *kanaly = workTable(&TDataUnit::tKanaly)) {
        kanaly->setFiltered(false);
        kanaly->first();
        for (size_t i = 0; i < 16; ++i)
            writeChannelRow(*kanaly, true, [&](Table &t) {
                setBool(t, QStringLiteral("OSAZEN"), Fitted[i]);
                setBool(t, QStringLiteral("MERI SE"), isRecordedType(AdcType[i]));
                setInt(t, QStringLiteral("USTREDNA"), SerialNumber);
            });
    }
}

// ---------------------------------------------------------------- channel descriptions

void TfKomunikace::ReadChannelDescriptions()
{
    Table *kanaly = workTable(&TDataUnit::tKanaly);
    if (kanaly) {
        kanaly->setFiltered(false);
        kanaly->first();
    }
    Label1->setText(text("Probíhá čtení popisu kanálů."));
    SetProgress(0);
    ReadChannelNames(ChannelNames);
    SetProgress(50);
    ReadChannelUnits(ChannelUnits);
    SetProgress(100);
    ReadFirmwareVersion();

    if (!kanaly)
        return;
    for (size_t i = 0; i < 16; ++i) {
        const bool written = writeChannelRow(*kanaly, false, [&](Table &t) {
            setInt(t, QStringLiteral("CISLO"), int(i) + 1);
            setText(t, QStringLiteral("POPIS KANALU"), ChannelNames[i]);
            setText(t, QStringLiteral("JEDNOTKA"), ChannelUnits[i]);
            setChannelKind(t, *this, i);
        });
        if (!written)
            break;
    }
}

// ---------------------------------------------------------------- channel configuration

void TfKomunikace::ReadChannelConfig(bool full)
{
    const QString base = text("Probíhá čtení rozsahů a uživatelských konstant");
    auto step = [&](int progress, const QString &status) {
        if (!status.isEmpty())
            Label1->setText(status);
        SetProgress(progress);
    };

    step(0, text("Probíhá čtení popisu kanálů."));
    ReadFirmwareVersion();
    ReadChannelNames(ChannelNames);
    step(20, QString());
    ReadChannelUnits(ChannelUnits);
    const bool newFirmware = FirmwareVersion > 44;
    step(40, text("Probíhá čtení popisu binárních kanálů."));
    if (newFirmware) {
        ReadBinaryTexts();
    } else {
        // Older firmware has no state texts.
        for (size_t i = 0; i < 16; ++i) {
            OnTexts[i].clear();
            OffTexts[i].clear();
        }
    }
    if (full) {
        step(45, base + QStringLiteral(" (rd)."));
        ReadRangeLimits(0, RangeFrom);
        step(50, base + QStringLiteral(" (rh)."));
        ReadRangeLimits(1, RangeTo);
        step(55, base + QStringLiteral(" (rv)."));
        ReadQuantityCodes(QuantityCodes);
    }
    step(60, base + QStringLiteral(" (exp)."));
    ReadExponents(Exponents.data());
    step(65, base + QStringLiteral(" (dm)."));
    ReadDecimals(RawDecimals.data());
    if (full) {
        step(70, base + QStringLiteral(" (k)."));
        ReadChannelBlockFloats(0, Slope);
        step(75, base + QStringLiteral(" (q)."));
        ReadChannelBlockFloats(1, Offset);
    }

    std::array<BlockSettings, 16> blocks{};
    if (newFirmware) {
        step(75, QString());
        for (size_t i = 0; i < 16; ++i) {
            const int block = Mem::ChannelBlock(int(i) + 1);
            uint8_t b[8];
            if (ChannelInputType[i] == 6) {
                ReadEeprom(uint8_t(block >> 8), uint8_t(block & 0xFF), b);
                blocks[i].filter = (b[0] & 0x01) != 0;
                blocks[i].difference = (b[0] & 0x02) != 0;
                if (!full) {
                    const int at = block + Mem::SlopeOffset;
                    ReadEeprom(uint8_t(at >> 8), uint8_t(at & 0xFF), b);
                    BytesToSingle(b, Slope[i]);
                }
            } else if (ChannelInputType[i] == 7) {
                ReadEeprom(uint8_t(block >> 8), uint8_t(block & 0xFF), b);
                const uint8_t device = b[Mem::DeviceOffset];
                blocks[i].mux = (device & 0x80) != 0;
                blocks[i].muxChannel = (device >> 4) & 0x07;
                blocks[i].deviceAddress = (device & 0x0F) + 1;
                const int wait = std::clamp(int(b[Mem::DeviceWaitOffset]), 1, 7);
                blocks[i].waitMs = wait * 30;
            }
        }
    }
    if (full) {
        step(80, base + QStringLiteral(" (m1)."));
        ReadCalibrationPoints(3, CalMeasured1);
        step(85, base + QStringLiteral(" (p1)."));
        ReadCalibrationPoints(2, CalRequired1);
        step(90, base + QStringLiteral(" (m2)."));
        ReadCalibrationPoints(1, CalMeasured2);
        step(95, base + QStringLiteral(" (p2)."));
        ReadCalibrationPoints(0, CalRequired2);
    }
    step(100, QString());

    for (size_t i = 0; i < 16; ++i) {
        if (newFirmware) {
            DisplayDecimals[i] = RawDecimals[i];
        } else {
            // Exponent minus the unit's decimals; a negative difference shows no decimals.
            int decimals = (Exponents[i] >= 1 && Exponents[i] <= 127) ? Exponents[i] : 0;
            if (RawDecimals[i] >= 1 && RawDecimals[i] <= 127)
                decimals -= RawDecimals[i];
            DisplayDecimals[i] = uint8_t(std::max(decimals, 0));
        }
    }

    Table *kanaly = workTable(&TDataUnit::tKanaly);
    if (!kanaly)
        return;
    kanaly->setFiltered(false);
    kanaly->first();
    for (size_t i = 0; i < 16; ++i) {
        writeChannelRow(*kanaly, true, [&](Table &t) {
            setInt(t, QStringLiteral("CISLO"), int(i) + 1);
            setText(t, QStringLiteral("POPIS KANALU"), ChannelNames[i]);
            setText(t, QStringLiteral("JEDNOTKA"), ChannelUnits[i]);
            if (full) {
                setFloat(t, QStringLiteral("ROZSAH OD"), RangeFrom[i]);
                setFloat(t, QStringLiteral("ROZSAH DO"), RangeTo[i]);
                setText(t, QStringLiteral("VELICINA"), Mem::QuantityUnitText(QuantityCodes[i]));
            }
            setInt(t, QStringLiteral("EXPONENT"), Exponents[i]);
            setInt(t, QStringLiteral("DESTEC"), RawDecimals[i]);
            setFloat(t, QStringLiteral("MERENA1"), CalMeasured1[i]);
            setFloat(t, QStringLiteral("MERENA2"), CalMeasured2[i]);
            setFloat(t, QStringLiteral("POZADOVANA1"), CalRequired1[i]);
            setFloat(t, QStringLiteral("POZADOVANA2"), CalRequired2[i]);
            setChannelKind(t, *this, i);
            setText(t, QStringLiteral("BIN_SEPNUT"), OnTexts[i]);
            setText(t, QStringLiteral("BIN_ROZEPNUT"), OffTexts[i]);
            setInt(t, QStringLiteral("USTREDNA"), SerialNumber);
            if (newFirmware && ChannelInputType[i] == 6) {
                setBool(t, QStringLiteral("FILTR"), blocks[i].filter);
                setBool(t, QStringLiteral("DIFERENCE"), blocks[i].difference);
                if (CalRequired2[i] == 1.0f)
                    DisplayDecimals[i] = 0;
            }
            setInt(t, QStringLiteral("POCET DES. MIST"), std::min<int>(DisplayDecimals[i], 4));
            if (newFirmware && ChannelInputType[i] == 7) {
                setBool(t, QStringLiteral("MUX"), blocks[i].mux);
                setInt(t, QStringLiteral("MUXKAN"), blocks[i].muxChannel);
                setInt(t, QStringLiteral("ADR485"), blocks[i].deviceAddress);
                setInt(t, QStringLiteral("WAIT"), blocks[i].waitMs);
            }
        });
    }
}

// ---------------------------------------------------------------- alarms

void TfKomunikace::ReadAlarmConfig(bool full)
{
    Table *kanaly = workTable(&TDataUnit::tKanaly);
    if (kanaly) {
        kanaly->setFiltered(false);
        kanaly->first();
    }
    Label1->setText(text("Probíhá čtení alarmů."));
    SetProgress(0);
    ReadAlarmFlags(AlarmActive1, AlarmActive2, AlarmUpward1, AlarmUpward2);
    SetProgress(20);
    ReadAlarmLimits(AlarmLimit1, AlarmRelease1, AlarmLimit2, AlarmRelease2);
    SetProgress(40);
    if (full) {
        ReadRelayMasks(RelayMask1, RelayMask2);
        SetProgress(60);
    }
    ReadAcousticFlags(AcousticMask1, AcousticFlags, AcousticMask2);
    SetProgress(80);
    if (full) {
        ReadAlarmDelays(AlarmDelay1, AlarmDelay2);
        SetProgress(100);
    }

    if (Table *par = workTable(&TDataUnit::tZaznPar)) {
        par->first();
        par->edit();
        try {
            setBool(*par, QStringLiteral("AKUST_MER"), AcousticFlags & 0x01);
            setBool(*par, QStringLiteral("AKUST_INT"), AcousticFlags & 0x02);
            setBool(*par, QStringLiteral("AKUST_FULL"), AcousticFlags & 0x04);
            setBool(*par, QStringLiteral("AKUST_EXT"), AcousticFlags & 0x08);
            par->post();
        } catch (...) {
            cancelQuietly(par);
            throw;
        }
    }

    if (!kanaly)
        return;
    for (size_t i = 0; i < 16; ++i) {
        const bool written = writeChannelRow(*kanaly, false, [&](Table &t) {
            if (AdcType[i] == 5) {
                for (const char *name : {"ALARM 1", "ALARM 2", "HYSTEREZE 1", "HYSTEREZE 2"})
                    t.fieldByName(QLatin1String(name)).setFloat(0);
            } else {
                setFloat(t, QStringLiteral("ALARM 1"), AlarmLimit1[i]);
                setFloat(t, QStringLiteral("ALARM 2"), AlarmLimit2[i]);
                setFloat(t, QStringLiteral("HYSTEREZE 1"), std::fabs(AlarmLimit1[i] - AlarmRelease1[i]));
                setFloat(t, QStringLiteral("HYSTEREZE 2"), std::fabs(AlarmLimit2[i] - AlarmRelease2[i]));
            }
            setBool(t, QStringLiteral("SMER 1"), AlarmUpward1[i]);
            setBool(t, QStringLiteral("SMER 2"), AlarmUpward2[i]);
            setBool(t, QStringLiteral("AKTIVNI 1"), AlarmActive1[i]);
            setBool(t, QStringLiteral("AKTIVNI 2"), AlarmActive2[i]);
            setBool(t, QStringLiteral("AKUSTIKA 1"), AcousticMask1[i]);
            setBool(t, QStringLiteral("AKUSTIKA 2"), AcousticMask2[i]);
            if (full) {
                setInt(t, QStringLiteral("DELAYa1"), AlarmDelay1[i]);
                setInt(t, QStringLiteral("DELAYa2"), AlarmDelay2[i]);
                for (int relay = 0; relay < 16; ++relay) {
                    setBool(t, QStringLiteral("RI%1").arg(relay + 1), (RelayMask1[i] >> relay) & 1);
                    setBool(t, QStringLiteral("RII%1").arg(relay + 1), (RelayMask2[i] >> relay) & 1);
                }
            }
        });
        if (!written)
            break;
    }
}

// ---------------------------------------------------------------- unit name

QString TfKomunikace::ReadUnitName()
{
    uint8_t b[8];
    ReadEeprom(0x00, 0x04, b);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(b), Mem::UnitNameWidth));
}
