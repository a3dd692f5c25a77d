// Reading the configuration of the connected unit into the session (its configuration image and
// the values reported by command) and into the work tables Zazn_par (recording parameters) and
// Kanaly (the 16 channels).

#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/TypedNumber.h"
#include "comm/UnitConfigMemory.h"
#include "datafile/UnitYears.h"
#include "data/DataUnit.h"

#include <algorithm>
#include <cmath>

namespace {

using Mem = UnitConfigMemory;

// A work table of the data module when it is open.
Table *workTable(Table *TDataUnit::*member)
{
    // Returns null when there is no data module or when the table is missing or closed. Callers
    // then skip the table writes but still read the unit.
    if (!DataUnit)
        return nullptr;
    Table *t = DataUnit->*member;
    return t && t->isOpen() ? t : nullptr;
}

int32_t serialFromBcd(const uint8_t *b)
{
    // Each byte holds two decimal digits, most significant first. For example, the bytes 0x12 0x34
    // 0x56 0x78 give 12345678.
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

// A float of the unit kept as the digits it carries (22.3, not 22.299999237), so that a value
// typed, written and read again comes back as typed.
void setFloat(Table &t, const QString &name, float v)
{
    t.fieldByName(name).setFloat(FloatAsTyped(v));
}

void setText(Table &t, const QString &name, const QString &v)
{
    t.fieldByName(name).setString(v);
}

void cancelQuietly(Table *t)
{
    try {
        // Only a row in Edit or Insert state is cancelled. Exceptions are swallowed because this
        // runs on error paths just before the original exception is rethrown.
        if (t && (t->state() == TableState::Edit || t->state() == TableState::Insert))
            t->cancel();
    } catch (const std::exception &) {
    }
}

// Keeps the current unit-list row in step with the unit just read; never fails.
void syncUnitListRow(const UnitSession &k)
{
    // When the unit list is absent, closed or empty, nothing is done. Every table error below is
    // swallowed.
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
                // The key is the serial number together with the three link-mode flags. Deleting
                // the unit's existing entry for this link frees the key before the current row
                // takes the serial number.
                if (units->findKey({k.SerialNumber, k.ModemMode, k.DirectMode, k.Rs485Mode}))
                    units->deleteRecord();
            } catch (const std::exception &) {
            }
            try {
                // The search moves back to the row that was current, found by its old serial
                // number. If it cannot be found, no row is changed.
                found = units->findKey({rowSerial, k.ModemMode, k.DirectMode, k.Rs485Mode});
            } catch (const std::exception &) {
                found = false;
            }
        }
        if (!found)
            return;
        // The row is edited only when its name or serial number differs. A failed edit is
        // cancelled so the table is not left in edit state.
        if (units->fieldByName(QStringLiteral("JMENO")).asString() != k.UnitName()
            || units->fieldByName(QStringLiteral("VYROBNICISLO")).asInteger() != k.SerialNumber) {
            try {
                units->edit();
                units->fieldByName(QStringLiteral("JMENO")).setString(k.UnitName());
                units->fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(k.SerialNumber);
                units->post();
            } catch (const std::exception &) {
                cancelQuietly(units);
            }
        }
    } catch (const std::exception &) {
    }
}

// Unit time from the six BCD bytes of the clock.
TDateTime unitClockTime(const std::array<uint8_t, 6> &c)
{
    // The bytes run from seconds in c[0] to the year in c[5]. ClockYear turns the year byte into a
    // full year. For example, c[0..4] = 0x30 0x15 0x08 0x21 0x03 gives 08:15:30 on day 21 of month
    // 3.
    return SafeEncodeDate(ClockYear(c[5]), BcdToByte(c[4]), BcdToByte(c[3]))
           + SafeEncodeTime(BcdToByte(c[2]), BcdToByte(c[1]), BcdToByte(c[0]), 0);
}

// The channel columns ReadChannelDescriptions and ReadChannelConfig share.
void setChannelKind(Table &t, const UnitSession &k, size_t i)
{
    // Both the recorded flag and the binary flag are derived from the ADC type: types 1 to 8 are
    // recorded, and type 5 is binary.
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
    // Rows are matched to channels by position from the current row on. A failure in fn cancels
    // the row and rethrows without moving on, so the table is not left in edit state.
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
    // These defaults stay in effect for channels whose input type is neither 6 nor 7, and for all
    // channels on older firmware.
    bool filter = false, difference = false;
    bool mux = false;
    int muxChannel = 0, deviceAddress = 1, waitMs = 30;
};

} // namespace

// ---------------------------------------------------------------- recording parameters

void UnitSession::ReadRecordParams()
{
    // The single parameter row is kept in edit state across all the reads and posted only at the
    // end. Any exception cancels it, so a broken read stores none of its values.
    Table *par = workTable(&TDataUnit::tZaznPar);
    if (par) {
        par->first();
        par->edit();
    }
    mon->status(Res("Probíhá čtení parametrů záznamu."));
    SetProgress(0);
    try {
        readBlock(Mem::SerialAddress);
        SetProgress(20);
        // The serial number is decoded from the image bytes that readBlock has just filled.
        SerialNumber = serialFromBcd(image.data() + Mem::SerialAddress);
        if (par)
            setInt(*par, QStringLiteral("VYROBNI_CISLO"), SerialNumber);

        readBlock(Mem::UnitNameAddress);
        if (par)
            setText(*par, QStringLiteral("JMENO_JEDNOTKY"), UnitName());

        // The unit list is synchronised only after both the serial number and the name have been
        // read, because it compares both.
        syncUnitListRow(*this);

        SetProgress(40);
        MemoryFill = ReadMemoryFill();
        if (par)
            setInt(*par, QStringLiteral("ZAPLNENI_PAMETI"), MemoryFill);
        SetProgress(60);

        readBlock(Mem::UnitTypeAddress);
        if (par) {
            setInt(*par, QStringLiteral("TYP_JEDNOTKY"), UnitType());
            setBool(*par, QStringLiteral("CYKLICKY"), CyclicMode());
            setInt(*par, QStringLiteral("KAPACITA_PAMETI"), MemoryCapacity());
            setInt(*par, QStringLiteral("KOM_RYCHLOST"), BaudRate);
            setInt(*par, QStringLiteral("KOM_PORT"), ComPort);
        }

        readBlock(Mem::Rs485AddressAddress);
        if (par) {
            setInt(*par, QStringLiteral("ADRESA_RS485"), image.Rs485Address());
            setInt(*par, QStringLiteral("CTS_MODE"), image.CtsMode());
            setInt(*par, QStringLiteral("MOD485BAUD"), image.ModuleSpeedCode());
        }
        SetProgress(80);

        ReadPeriod(RecordPeriod.data());
        const int hours = BcdToByte(RecordPeriod[2]);
        // An hour value of 24 stands for a whole day, 1.0, since a time of day stops at 23. For
        // example, BCD 0x24 with zero minutes and seconds gives 1.0.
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
        // The offset is the computer's time minus the unit's, so it is positive when the
        // computer's clock is ahead.
        ClockOffset = CurrentClock().now() - unitTime;
        if (par) {
            par->fieldByName(QStringLiteral("CAS")).setDateTime(unitTime);
            par->post();
        }
    } catch (...) {
        cancelQuietly(par);
        throw;
    }

    // The filter is switched off so that all rows are visited. Missing rows are appended, so the
    // table ends up with at least 16 rows, one per channel in order.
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

void UnitSession::ReadChannelDescriptions()
{
    // Unlike the other readers, this one never appends rows. It stops at the end of the table, so
    // channels without a row are left out.
    Table *kanaly = workTable(&TDataUnit::tKanaly);
    if (kanaly) {
        kanaly->setFiltered(false);
        kanaly->first();
    }
    mon->status(Res("Probíhá čtení popisu kanálů."));
    SetProgress(0);
    std::array<QString, 16> texts;
    ReadChannelNames(texts);
    SetProgress(50);
    ReadChannelUnits(texts);
    SetProgress(100);
    ReadFirmwareVersion();

    if (!kanaly)
        return;
    for (size_t i = 0; i < 16; ++i) {
        // A false result means the table has run out of rows, and the remaining channels are
        // skipped.
        const bool written = writeChannelRow(*kanaly, false, [&](Table &t) {
            setInt(t, QStringLiteral("CISLO"), int(i) + 1);
            setText(t, QStringLiteral("POPIS KANALU"), ChannelNames(int(i)));
            setText(t, QStringLiteral("JEDNOTKA"), ChannelUnits(int(i)));
            setChannelKind(t, *this, i);
        });
        if (!written)
            break;
    }
}

// ---------------------------------------------------------------- channel configuration

void UnitSession::ReadChannelConfig(bool full)
{
    const QString base = Res("Probíhá čtení rozsahů a uživatelských konstant");
    auto step = [&](int progress, const QString &status) {
        if (!status.isEmpty())
            mon->status(status);
        SetProgress(progress);
    };

    step(0, Res("Probíhá čtení popisu kanálů."));
    ReadFirmwareVersion();
    std::array<QString, 16> texts;
    ReadChannelNames(texts);
    step(20, QString());
    ReadChannelUnits(texts);
    // Firmware versions above 44 add state texts, counter and RS485 settings in the channel
    // blocks, and decimals that are taken as they are.
    const bool newFirmware = FirmwareVersion > 44;
    step(40, Res("Probíhá čtení popisu binárních kanálů."));
    if (newFirmware) {
        ReadBinaryTexts();
    } else {
        // Older firmware has no state texts.
        for (size_t i = 0; i < 16; ++i) {
            OnTexts[i].clear();
            OffTexts[i].clear();
        }
    }
    // floats is scratch space passed to each bulk read. The row values are taken from the
    // session's accessors afterwards.
    std::array<float, 16> floats{};
    if (full) {
        // The range limits, quantity codes, block floats and calibration points are read only when
        // full is set. The range and quantity columns are written only when full is set as well.
        step(45, base + QStringLiteral(" (rd)."));
        ReadRangeLimits(0, floats);
        step(50, base + QStringLiteral(" (rh)."));
        ReadRangeLimits(1, floats);
        step(55, base + QStringLiteral(" (rv)."));
        std::array<uint8_t, 16> codes{};
        ReadQuantityCodes(codes);
    }
    step(60, base + QStringLiteral(" (exp)."));
    ReadExponents(Exponents.data());
    step(65, base + QStringLiteral(" (dm)."));
    ReadDecimals(RawDecimals.data());
    if (full) {
        step(70, base + QStringLiteral(" (k)."));
        ReadChannelBlockFloats(0, floats);
        step(75, base + QStringLiteral(" (q)."));
        ReadChannelBlockFloats(1, floats);
    }

    std::array<BlockSettings, 16> blocks{};
    if (newFirmware) {
        step(75, QString());
        for (size_t i = 0; i < 16; ++i) {
            // The channel block address is passed to ReadEeprom split into a high byte and a low
            // byte.
            const int block = Mem::ChannelBlock(int(i) + 1);
            uint8_t b[8];
            // For input type 6, bit 0 of the block's first byte is the filter flag and bit 1 the
            // difference flag. For example, 0x03 sets both.
            if (ChannelInputType[i] == 6) {
                ReadEeprom(uint8_t(block >> 8), uint8_t(block & 0xFF), b);
                blocks[i].filter = (b[0] & 0x01) != 0;
                blocks[i].difference = (b[0] & 0x02) != 0;
                // Without the full reads, the block at SlopeOffset is read on its own for these
                // channels.
                if (!full)
                    readBlock(block + Mem::SlopeOffset);
            } else if (ChannelInputType[i] == 7) {
                ReadEeprom(uint8_t(block >> 8), uint8_t(block & 0xFF), b);
                // Bit 7 of the device byte is the multiplexer flag, bits 4 to 6 are its channel,
                // and the low four bits are the device address minus one. For example, 0xA3 gives
                // multiplexer on, channel 2 and address 4.
                const uint8_t device = b[Mem::DeviceOffset];
                blocks[i].mux = (device & 0x80) != 0;
                blocks[i].muxChannel = (device >> 4) & 0x07;
                blocks[i].deviceAddress = (device & 0x0F) + 1;
                // The wait is clamped to 1 to 7 and then multiplied by 30 ms. For example, 0 gives
                // 30 ms and 9 gives 210 ms.
                const int wait = std::clamp(int(b[Mem::DeviceWaitOffset]), 1, 7);
                blocks[i].waitMs = wait * 30;
            }
        }
    }
    if (full) {
        step(80, base + QStringLiteral(" (m1)."));
        ReadCalibrationPoints(3, floats);
        step(85, base + QStringLiteral(" (p1)."));
        ReadCalibrationPoints(2, floats);
        step(90, base + QStringLiteral(" (m2)."));
        ReadCalibrationPoints(1, floats);
        step(95, base + QStringLiteral(" (p2)."));
        ReadCalibrationPoints(0, floats);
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
            setText(t, QStringLiteral("POPIS KANALU"), ChannelNames(int(i)));
            setText(t, QStringLiteral("JEDNOTKA"), ChannelUnits(int(i)));
            if (full) {
                setFloat(t, QStringLiteral("ROZSAH OD"), RangeFrom(int(i)));
                setFloat(t, QStringLiteral("ROZSAH DO"), RangeTo(int(i)));
                setText(t, QStringLiteral("VELICINA"), Mem::QuantityUnitText(QuantityCodes(int(i))));
            }
            setInt(t, QStringLiteral("EXPONENT"), Exponents[i]);
            setInt(t, QStringLiteral("DESTEC"), RawDecimals[i]);
            setFloat(t, QStringLiteral("MERENA1"), CalMeasured1(int(i)));
            setFloat(t, QStringLiteral("MERENA2"), CalMeasured2(int(i)));
            setFloat(t, QStringLiteral("POZADOVANA1"), CalRequired1(int(i)));
            setFloat(t, QStringLiteral("POZADOVANA2"), CalRequired2(int(i)));
            setChannelKind(t, *this, i);
            setText(t, QStringLiteral("BIN_SEPNUT"), OnTexts[i]);
            setText(t, QStringLiteral("BIN_ROZEPNUT"), OffTexts[i]);
            setInt(t, QStringLiteral("USTREDNA"), SerialNumber);
            if (newFirmware && ChannelInputType[i] == 6) {
                setBool(t, QStringLiteral("FILTR"), blocks[i].filter);
                setBool(t, QStringLiteral("DIFERENCE"), blocks[i].difference);
                // A type 6 channel whose second required calibration value is exactly 1.0 shows no
                // decimals. This must be set before the decimals column is written below.
                if (CalRequired2(int(i)) == 1.0f)
                    DisplayDecimals[i] = 0;
            }
            // The displayed decimals are capped at 4. For example, a stored 6 is shown as 4.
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

void UnitSession::ReadAlarmConfig(bool full)
{
    // The filter is cleared and the first row made current before the reads, because rows are
    // filled by position later.
    Table *kanaly = workTable(&TDataUnit::tKanaly);
    if (kanaly) {
        kanaly->setFiltered(false);
        kanaly->first();
    }
    mon->status(Res("Probíhá čtení alarmů."));
    SetProgress(0);
    std::array<bool, 16> flags1{}, flags2{}, flags3{}, flags4{};
    std::array<float, 16> points1{}, points2{}, points3{}, points4{};
    std::array<uint16_t, 16> words1{}, words2{};
    uint8_t acoustic = 0;
    ReadAlarmFlags(flags1, flags2, flags3, flags4);
    SetProgress(20);
    ReadAlarmLimits(points1, points2, points3, points4);
    SetProgress(40);
    if (full) {
        ReadRelayMasks(words1, words2);
        SetProgress(60);
    }
    // The acoustic byte collects four flags that go to the parameter row, bit 0 to bit 3 in the
    // order of the columns below.
    ReadAcousticFlags(flags1, acoustic, flags2);
    SetProgress(80);
    if (full) {
        ReadAlarmDelays(words1, words2);
        SetProgress(100);
    }

    if (Table *par = workTable(&TDataUnit::tZaznPar)) {
        par->first();
        par->edit();
        try {
            // For example, an acoustic byte of 0x05 sets AKUST_MER and AKUST_FULL and clears the
            // other two.
            setBool(*par, QStringLiteral("AKUST_MER"), acoustic & 0x01);
            setBool(*par, QStringLiteral("AKUST_INT"), acoustic & 0x02);
            setBool(*par, QStringLiteral("AKUST_FULL"), acoustic & 0x04);
            setBool(*par, QStringLiteral("AKUST_EXT"), acoustic & 0x08);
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
            // Binary channels (ADC type 5) get zero for both limits and both hystereses instead of
            // the values read from the unit.
            if (AdcType[i] == 5) {
                for (const char *name : {"ALARM 1", "ALARM 2", "HYSTEREZE 1", "HYSTEREZE 2"})
                    t.fieldByName(QLatin1String(name)).setFloat(0);
            } else {
                setFloat(t, QStringLiteral("ALARM 1"), AlarmLimit1(int(i)));
                setFloat(t, QStringLiteral("ALARM 2"), AlarmLimit2(int(i)));
                // The distance with the digits the limit carries (1000 and 999.9 give 0.1).
                t.fieldByName(QStringLiteral("HYSTEREZE 1"))
                    .setFloat(FloatDistanceAsTyped(AlarmLimit1(int(i)), AlarmRelease1(int(i))));
                t.fieldByName(QStringLiteral("HYSTEREZE 2"))
                    .setFloat(FloatDistanceAsTyped(AlarmLimit2(int(i)), AlarmRelease2(int(i))));
            }
            setBool(t, QStringLiteral("SMER 1"), AlarmUpward1(int(i)));
            setBool(t, QStringLiteral("SMER 2"), AlarmUpward2(int(i)));
            setBool(t, QStringLiteral("AKTIVNI 1"), AlarmActive1(int(i)));
            setBool(t, QStringLiteral("AKTIVNI 2"), AlarmActive2(int(i)));
            setBool(t, QStringLiteral("AKUSTIKA 1"), AcousticMask1(int(i)));
            setBool(t, QStringLiteral("AKUSTIKA 2"), AcousticMask2(int(i)));
            if (full) {
                // Delays and relays are written only with full. Otherwise these columns keep
                // whatever the row held before.
                setInt(t, QStringLiteral("DELAYa1"), AlarmDelay1(int(i)));
                setInt(t, QStringLiteral("DELAYa2"), AlarmDelay2(int(i)));
                for (int relay = 0; relay < 16; ++relay) {
                    // Bit r of each mask goes to relay column r + 1. For example, mask 0x0005 sets
                    // RI1 and RI3 and clears the rest.
                    setBool(t, QStringLiteral("RI%1").arg(relay + 1), (RelayMask1(int(i)) >> relay) & 1);
                    setBool(t, QStringLiteral("RII%1").arg(relay + 1), (RelayMask2(int(i)) >> relay) & 1);
                }
            }
        });
        if (!written)
            break;
    }
}

// ---------------------------------------------------------------- unit name

QString UnitSession::ReadUnitName()
{
    uint8_t b[8];
    // The name is read straight from the unit into a local buffer, leaving the session's image
    // untouched. Its first UnitNameWidth bytes are converted from CP1250.
    ReadEeprom(0x00, 0x04, b);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char *>(b), Mem::UnitNameWidth));
}
