// The configuration writers: from the work tables Zazn_par and Kanaly into the configuration image
// (UnitConfigMemory) and from there, block by block, into the connected unit. Every block goes
// through WriteEeprom with its step name and code, so a failure names the step.

#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/TypedNumber.h"
#include "comm/UnitConfigMemory.h"
#include "data/DataUnit.h"

#include <algorithm>
#include <cmath>

namespace {

using Mem = UnitConfigMemory;

// An open work table of the data module, or an error naming it.
Table &workTable(Table *TDataUnit::*member, const char *name)
{
    // Raises the same error, naming the table, both when the data module is absent and when it has
    // no such table.
    Table *t = DataUnit ? DataUnit->*member : nullptr;
    if (!t)
        throw EKxError(Res("Tabulka %1 není k dispozici.").arg(QLatin1String(name)));
    // A closed table is opened on demand; an open one is returned as it is, at its current
    // position.
    if (!t->isOpen())
        t->open();
    return *t;
}

Table &zaznPar()
{
    // Every caller reads the fields of the first row, so the table is moved there on each call.
    Table &t = workTable(&TDataUnit::tZaznPar, "Zazn_par");
    t.first();
    return t;
}

// Kanaly unfiltered from its first row; fn(row, channel index 0..15) for each of the 16 rows.
template <typename Fn>
void forEachChannelRow(Fn &&fn)
{
    Table &t = workTable(&TDataUnit::tKanaly, "Kanaly");
    // Filtering is switched off so that each row counts, whatever view the table had before.
    t.setFiltered(false);
    t.first();
    // Stops after sixteen rows or at the end of the table, whichever comes first: later rows are
    // ignored, and with fewer rows the higher channels are never visited.
    for (int i = 0; i < 16 && !t.eof(); ++i) {
        fn(t, i);
        t.next();
    }
}

bool boolField(Table &t, const QString &name)
{
    return t.fieldByName(name).asBoolean();
}

double floatField(Table &t, const QString &name)
{
    return t.fieldByName(name).asFloat();
}

int intField(Table &t, const QString &name)
{
    return t.fieldByName(name).asInteger();
}

} // namespace

// ---------------------------------------------------------------- helpers

void UnitSession::writeImageBytes(int address, int count, const QString &stepName, int stepCode)
{
    // The image mirrors the unit's memory, so one address picks both the source bytes in the image
    // and the target, sent as high and low byte; for example, 0x0123 goes as 0x01 and 0x23.
    WriteEeprom(count, uint8_t(address >> 8), uint8_t(address & 0xFF), image.data() + address, stepName, stepCode);
}

void UnitSession::EraseAfterConfigWrite()
{
    // A refused erase is raised as a communication error with code 1, so the caller's restart is
    // skipped.
    if (!EraseMemory())
        throw ECommError::forOperation(QStringLiteral("Erase memory"), 1);
}

bool UnitSession::RestartAfterConfigWrite()
{
    // A refused restart does not fail the write: the user is warned and false comes back, which
    // the callers here do not check.
    if (RestartUnit())
        return true;
    Prompts().message(PromptKind::Warning, Res("Varování"),
                      Res("Ústředna nepotvrdila restart. Nové nastavení se projeví až po jejím restartu."), PbOk);
    return false;
}

int UnitSession::PeriodCode(TDateTime period)
{
    // TDateTime counts days. Any period from 86399.5 seconds up takes code 19 without a table
    // lookup.
    if (period >= 1.0 - 0.5 / 86400.0)
        return 19;
    // Rounded to whole seconds and matched against the 20 codes; for example, one minute (1/1440
    // day) gives 60 s. A period without an exact match gives code 0.
    const long seconds = std::lround(period * 86400.0);
    for (int code = 0; code < 20; ++code)
        if (Mem::PeriodSeconds(code) == seconds)
            return code;
    return 0;
}

// ---------------------------------------------------------------- recording parameters

bool UnitSession::WriteRecordParams()
{
    Table &par = zaznPar();
    mon->status(Res("Probíhá zápis parametrů záznamu."));
    SetProgress(0);
    // Each setting is placed in the image first, and then only its own bytes are sent.
    image.SetCyclicMode(boolField(par, QStringLiteral("CYKLICKY")));
    writeImageBytes(Mem::RecordingModeAddress, 1, QStringLiteral("Write Lin/Cyk"), 1);
    SetProgress(10);
    for (int n = 1; n <= 16; ++n) {
        // Progress runs 15, 19, … 75 over the sixteen channels.
        SetProgress(4 * (n - 1) + 15);
        image.SetChannelRecorded(n, boolField(par, QStringLiteral("KANAL %1").arg(n)));
        // Each channel's recorded flag lies in its own channel block, so it takes sixteen one-byte
        // writes.
        writeImageBytes(Mem::ChannelBlock(n) + Mem::RecordedOffset, 1, QStringLiteral("Write Kan"), 1);
    }
    SetProgress(85);
    image.SetPeriodCode(uint8_t(PeriodCode(par.fieldByName(QStringLiteral("PERIODA")).asDateTime())));
    writeImageBytes(Mem::PeriodCodeAddress, 1, QStringLiteral("Write period"), 1);
    SetProgress(90);
    // Erase and restart come only after mode, channels and period are all written; a failed erase
    // throws before the restart.
    EraseAfterConfigWrite();
    RestartAfterConfigWrite();
    return true;
}

bool UnitSession::WriteUnitName()
{
    Table &par = zaznPar();
    mon->status(Res("Probíhá zápis označení kanálů."));
    SetProgress(0);
    image.SetUnitName(par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString());
    // The whole fixed-width name field is sent in one frame with step code 4; unlike the recording
    // parameters, there is no erase here.
    writeImageBytes(Mem::UnitNameAddress, Mem::UnitNameWidth, QStringLiteral("Write Names"), 4);
    SetProgress(90);
    RestartAfterConfigWrite();
    SetProgress(100);
    return true;
}

// ---------------------------------------------------------------- names

bool UnitSession::WriteChannelNames()
{
    mon->status(Res("Probíhá zápis označení kanálů."));
    SetProgress(0);
    const QString step = QStringLiteral("Write Names");
    forEachChannelRow([&](Table &t, int i) {
        const int n = i + 1;
        // Name and unit are trimmed before they go into the image.
        const QString name = t.fieldByName(QStringLiteral("POPIS KANALU")).asString().trimmed();
        const QString unit = t.fieldByName(QStringLiteral("JEDNOTKA")).asString().trimmed();
        image.SetChannelName(n, name);
        const int block = Mem::ChannelBlock(n);
        // The 16 name bytes go as two 8-byte frames, with step codes 1 and 2 telling which half
        // failed.
        writeImageBytes(block + Mem::NameOffset, 8, step, 1);
        writeImageBytes(block + Mem::NameOffset + 8, 8, step, 2);
        // Channels whose AdcType is 5 get off and on texts instead of a unit text.
        // WriteBinaryNames receives them untrimmed, while the image keeps them trimmed.
        if (AdcType[size_t(i)] != 5) {
            image.SetChannelUnit(n, unit);
            writeImageBytes(block + Mem::UnitTextOffset, Mem::UnitTextWidth, step, 3);
        } else {
            const QString open = t.fieldByName(QStringLiteral("BIN_ROZEPNUT")).asString();
            const QString closed = t.fieldByName(QStringLiteral("BIN_SEPNUT")).asString();
            image.SetOffText(n, open.trimmed());
            image.SetOnText(n, closed.trimmed());
            WriteBinaryNames(i, open, closed);
        }
        // Progress runs 5, 11, … 95 over the channels.
        SetProgress(6 * (n - 1) + 5);
    });
    // The unit name from Zazn_par goes last, with step code 4.
    image.SetUnitName(zaznPar().fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString());
    writeImageBytes(Mem::UnitNameAddress, Mem::UnitNameWidth, step, 4);
    SetProgress(95);
    return true;
}

// ---------------------------------------------------------------- alarms

namespace {

// The release point of an alarm: limit - hysteresis upwards, limit + hysteresis downwards. A limit
// and hysteresis that are still those read from the unit (the hysteresis as the distance of the
// read pair) keep the release point the unit holds, which the sum may miss by the float's rounding.
double keptRelease(float heldLimit, float heldRelease, double limit, double hysteresis, bool upward)
{
    // For example, limit 10.0 with hysteresis 0.5 releases at 9.5 upwards and at 10.5 downwards.
    const double release = upward ? limit - hysteresis : limit + hysteresis;
    // A release at or below the limit counts as upward; an equal pair matches either direction.
    const bool heldUpward = heldRelease <= heldLimit;
    // The limit is compared at float precision. The held release is kept only when limit,
    // hysteresis and direction all still match the held pair.
    if (float(limit) == heldLimit && hysteresis == FloatDistanceAsTyped(heldLimit, heldRelease)
        && (heldUpward == upward || heldRelease == heldLimit))
        return heldRelease;
    return release;
}

} // namespace

bool UnitSession::WriteAlarms()
{
    mon->status(Res("Probíhá zápis alarmů."));
    SetProgress(0);
    forEachChannelRow([&](Table &t, int i) {
        const int n = i + 1;
        const bool upward1 = boolField(t, QStringLiteral("SMER 1"));
        const bool upward2 = boolField(t, QStringLiteral("SMER 2"));
        // Activity flags come from the table only when TYP_ADCMOD is 5; every other channel has
        // both alarms active.
        const bool onOff = intField(t, QStringLiteral("TYP_ADCMOD")) == 5;
        const bool active1 = onOff ? boolField(t, QStringLiteral("AKTIVNI 1")) : true;
        const bool active2 = onOff ? boolField(t, QStringLiteral("AKTIVNI 2")) : true;
        image.SetAlarmFlags(n, active1, active2, upward1, upward2);
        const double limit1 = floatField(t, QStringLiteral("ALARM 1"));
        const double limit2 = floatField(t, QStringLiteral("ALARM 2"));
        const double hyst1 = floatField(t, QStringLiteral("HYSTEREZE 1"));
        const double hyst2 = floatField(t, QStringLiteral("HYSTEREZE 2"));
        // The held limits and releases are read from the image before the setters below overwrite
        // them; read after, they would always equal the new values.
        const double release1 = keptRelease(image.AlarmLimit1(n), image.AlarmRelease1(n), limit1, hyst1, upward1);
        const double release2 = keptRelease(image.AlarmLimit2(n), image.AlarmRelease2(n), limit2, hyst2, upward2);
        image.SetAlarmLimit1(n, limit1);
        image.SetAlarmRelease1(n, release1);
        image.SetAlarmLimit2(n, limit2);
        image.SetAlarmRelease2(n, release2);
        uint16_t mask1 = 0, mask2 = 0;
        // RI k and RII k set bit k-1; for example, RI1 and RI3 give mask 0x0005.
        for (int k = 1; k <= 16; ++k) {
            if (boolField(t, QStringLiteral("RI%1").arg(k)))
                mask1 |= uint16_t(1u << (k - 1));
            if (boolField(t, QStringLiteral("RII%1").arg(k)))
                mask2 |= uint16_t(1u << (k - 1));
        }
        image.SetRelayMask1(n, mask1);
        image.SetRelayMask2(n, mask2);
        image.SetAcoustic1(n, boolField(t, QStringLiteral("AKUSTIKA 1")));
        image.SetAcoustic2(n, boolField(t, QStringLiteral("AKUSTIKA 2")));
        // Delays are clamped to 0..65535 so that a negative or oversized field cannot wrap in the
        // cast.
        image.SetAlarmDelay1(n, uint16_t(std::clamp(intField(t, QStringLiteral("DELAYa1")), 0, 0xFFFF)));
        image.SetAlarmDelay2(n, uint16_t(std::clamp(intField(t, QStringLiteral("DELAYa2")), 0, 0xFFFF)));
    });

    // The image is filled for all channels first; the frames follow area by area.
    writeImageBytes(Mem::AlarmFlagsAddress, 8, QStringLiteral("Write Al Control"), 1);
    writeImageBytes(Mem::AlarmFlagsAddress + 8, 8, QStringLiteral("Write Al Control"), 2);
    SetProgress(20);
    for (int n = 1; n <= 16; ++n) {
        // Each channel has a 16-byte alarm-point entry, sent as two halves. Channel 3, for
        // example, starts 32 bytes past AlarmPointsAddress.
        const int entry = Mem::AlarmPointsAddress + 16 * (n - 1);
        writeImageBytes(entry, 8, QStringLiteral("Write Al Point"), 1);
        writeImageBytes(entry + 8, 8, QStringLiteral("Write Al Point"), 2);
    }
    SetProgress(40);
    // Each relay-mask area goes as four 8-byte frames; step code 1 or 2 names the mask, not the
    // frame.
    for (int b = 0; b < 4; ++b)
        writeImageBytes(Mem::RelayMask1Address + 8 * b, 8, QStringLiteral("Write Al Relay"), 1);
    for (int b = 0; b < 4; ++b)
        writeImageBytes(Mem::RelayMask2Address + 8 * b, 8, QStringLiteral("Write Al Relay"), 2);
    SetProgress(60);
    // Both acoustic masks in one frame; acknowledged like any other block.
    writeImageBytes(Mem::Acoustic1Address, 4, QStringLiteral("Write Al Acoustic"), 1);
    SetProgress(80);
    // Both delay areas go as four 8-byte frames each, with step code 1 or 2 naming the area.
    for (int b = 0; b < 4; ++b)
        writeImageBytes(Mem::AlarmDelay1Address + 8 * b, 8, QStringLiteral("Write Al Delay"), 1);
    for (int b = 0; b < 4; ++b)
        writeImageBytes(Mem::AlarmDelay2Address + 8 * b, 8, QStringLiteral("Write Al Delay"), 2);
    SetProgress(100);
    return true;
}

bool UnitSession::WriteAcoustics()
{
    Table &par = zaznPar();
    mon->status(Res("Probíhá zápis parametrů akustické signalizace."));
    SetProgress(0);
    uint8_t flags = 0;
    if (boolField(par, QStringLiteral("AKUST_MER")))
        flags |= 0x01;
    if (boolField(par, QStringLiteral("AKUST_INT")))
        flags |= 0x02;
    if (boolField(par, QStringLiteral("AKUST_FULL")))
        flags |= 0x04;
    if (boolField(par, QStringLiteral("AKUST_EXT")))
        flags |= 0x08;
    image.SetAcousticFlags(flags);
    writeImageBytes(Mem::AcousticFlagsAddress, 1, QStringLiteral("Write Acoustic"), 1);
    SetProgress(100);
    return true;
}

// ---------------------------------------------------------------- calibration constants

QString UnitSession::EqualMeasuredPointsMessage(int channel)
{
    // The channel number is padded to width 2 (3 becomes " 3"), and "\r" splits the message into
    // two lines.
    return Res("Chyba přepočítacích konstant na kanále") + QLatin1Char(' ') + QStringLiteral("%1").arg(channel, 2)
           + QStringLiteral("!\r") + Res("Měřená hodnota 1 a Měřená hodnota 2 se nesmí rovnat!");
}

bool UnitSession::WriteUserConstants()
{
    mon->status(Res("Probíhá zápis uživatelských konstant."));
    SetProgress(0);
    // Values needed after the table pass are kept per channel; channels beyond the table's rows
    // stay not fitted with zeros.
    std::array<bool, 16> fitted{};
    std::array<int, 16> exponents{}, decimals{};
    forEachChannelRow([&](Table &t, int i) {
        const int n = i + 1;
        image.SetCalMeasured1(n, floatField(t, QStringLiteral("MERENA1")));
        image.SetCalMeasured2(n, floatField(t, QStringLiteral("MERENA2")));
        image.SetCalRequired1(n, floatField(t, QStringLiteral("POZADOVANA1")));
        image.SetCalRequired2(n, floatField(t, QStringLiteral("POZADOVANA2")));
        fitted[size_t(i)] = boolField(t, QStringLiteral("OSAZEN"));
        exponents[size_t(i)] = intField(t, QStringLiteral("EXPONENT"));
        decimals[size_t(i)] = intField(t, QStringLiteral("POCET DES. MIST"));
    });

    // Each calibration area is sent as eight 8-byte frames. A negative progress value leaves the
    // bar unchanged.
    auto writeArea = [&](int address, int progress) {
        for (int b = 0; b < 8; ++b)
            writeImageBytes(address + 8 * b, 8, QStringLiteral("Write user"), 1);
        if (progress >= 0)
            SetProgress(progress);
    };
    writeArea(Mem::CalMeasured1Address, 5);
    writeArea(Mem::CalRequired1Address, 10);
    writeArea(Mem::CalMeasured2Address, 15);
    writeArea(Mem::CalRequired2Address, -1);

    for (int n = 1; n <= 16; ++n) {
        if (!fitted[size_t(n - 1)])
            continue;
        // The points are read back from the image, so the fit uses the values as the image stores
        // them.
        const double m1 = image.CalMeasured1(n), m2 = image.CalMeasured2(n);
        const double p1 = image.CalRequired1(n), p2 = image.CalRequired2(n);
        // The line through (m1, p1) and (m2, p2): with m1=4, m2=20, p1=0 and p2=100, the slope is
        // 6.25 and the offset -25.
        const double slope = (p2 - p1) / (m2 - m1);
        const double offset = p1 - m1 * slope;
        // Equal measured points divide by zero; that case, and any non-finite result, is reported
        // and falls back to slope 1 and offset 0. Channels that are not fitted keep whatever slope
        // and offset the image holds.
        if (m2 == m1 || !std::isfinite(slope) || !std::isfinite(offset)) {
            Prompts().message(PromptKind::Error, Res("Chyba"), EqualMeasuredPointsMessage(n), PbOk);
            image.SetSlope(n, 1.0);
            image.SetOffset(n, 0.0);
        } else {
            image.SetSlope(n, slope);
            image.SetOffset(n, offset);
        }
    }
    for (int n = 1; n <= 16; ++n) {
        SetProgress(n + 19);
        // Slope and offset (8 bytes per channel) are sent for all sixteen channels, fitted or not.
        writeImageBytes(Mem::ChannelBlock(n) + Mem::SlopeOffset, 8, QStringLiteral("Write User Const"), 1);
    }
    // Above firmware 44, the decimal count goes before the restart as is; otherwise it goes after
    // the second restart as exponent minus decimals.
    const bool newFirmware = FirmwareVersion > 44;
    if (newFirmware) {
        for (int n = 1; n <= 16; ++n) {
            SetProgress(n + 34);
            image.SetDecimalsByte(n, uint8_t(std::clamp(decimals[size_t(n - 1)], 0, 255)));
            writeImageBytes(Mem::ChannelBlock(n) + Mem::DecimalsOffset, 1, QStringLiteral("Write User Const"), 2);
        }
    }

    // The unit recomputes its constants after a restart; these pauses are its own timing, waited
    // through the clock with the windows painting.
    auto pause = [this](uint32_t ms) {
        if (ms > 0)
            Wait(ms);
    };
    // A time of zero skips its pause.
    pause(ConfigWriteTimes.beforeRestart);
    RestartUnit();
    SetProgress(55);
    pause(ConfigWriteTimes.beforeServiceCommand);
    ServiceCommand1C();
    SetProgress(60);
    pause(ConfigWriteTimes.beforeErrorCodes);
    int errors[16] = {};
    // Codes are read after the restart and service command. A fitted channel whose AdcType is not
    // 7 and whose code is above 2 gets its own message, and the write still goes on.
    ReadErrorCodes(errors);
    for (int n = 1; n <= 16; ++n) {
        const size_t i = size_t(n - 1);
        if (fitted[i] && AdcType[i] != 7 && errors[i] > 2)
            Prompts().message(PromptKind::Error, Res("Chyba"),
                              Res("Chyba přepočítacích konstant na kanále") + QLatin1Char(' ')
                                  + QStringLiteral("%1").arg(n, 2) + QStringLiteral(" !"),
                              PbOk);
    }
    SetProgress(65);
    // A second restart follows, whatever errors were reported.
    RestartUnit();
    if (!newFirmware) {
        for (int n = 1; n <= 16; ++n) {
            SetProgress(60 + 2 * (n - 1));
            // Exponent 3 with 1 decimal gives 2; a negative difference becomes 0, and the value is
            // capped at 255.
            const int value = std::max(exponents[size_t(n - 1)] - decimals[size_t(n - 1)], 0);
            image.SetDecimalsByte(n, uint8_t(std::min(value, 255)));
            writeImageBytes(Mem::ChannelBlock(n) + Mem::DecimalsOffset, 1, QStringLiteral("Write User Const"), 2);
        }
    }
    SetProgress(95);
    return true;
}

// ---------------------------------------------------------------- counters, RS485 devices

bool UnitSession::WriteCounterModes()
{
    // Firmware 44 and below skips counter modes and reports success.
    if (FirmwareVersion <= 44)
        return true;
    mon->status(Res("Probíhá zápis nastavení čítačů."));
    SetProgress(0);
    std::array<bool, 16> filter{}, difference{};
    forEachChannelRow([&](Table &t, int i) {
        filter[size_t(i)] = boolField(t, QStringLiteral("FILTR"));
        difference[size_t(i)] = boolField(t, QStringLiteral("DIFERENCE"));
    });
    for (int n = 1; n <= 16; ++n) {
        const size_t i = size_t(n - 1);
        // Only channels with ChannelInputType 6 are written; the table values of the others are
        // read but unused.
        if (ChannelInputType[i] != 6)
            continue;
        image.SetCounterMode(n, filter[i], difference[i]);
        writeImageBytes(Mem::ChannelBlock(n) + Mem::CounterModeOffset, 1, QStringLiteral("Write CounterMode"), 1);
        const uint8_t module = filter[i] ? 0x55 : 0xAA;
        // The module gets 0x55 with the filter on and 0xAA with it off, addressed by the
        // zero-based channel.
        WriteModule(1, n - 1, 0, &module, QStringLiteral("FilterCounter"), 1);
    }
    SetProgress(95);
    return true;
}

bool UnitSession::WriteSerialModule()
{
    // As with counter modes, firmware 44 and below skips this step and reports success.
    if (FirmwareVersion <= 44)
        return true;
    mon->status(Res("Probíhá zápis nastavení sériového modulu."));
    SetProgress(0);
    struct Device {
        bool mux = false;
        // These defaults stay for channels beyond the table's rows.
        int muxChannel = 0, address = 1, waitMs = 30;
    };
    std::array<Device, 16> devices{};
    forEachChannelRow([&](Table &t, int i) {
        Device &d = devices[size_t(i)];
        d.mux = boolField(t, QStringLiteral("MUX"));
        d.muxChannel = intField(t, QStringLiteral("MUXKAN"));
        d.address = intField(t, QStringLiteral("ADR485"));
        d.waitMs = intField(t, QStringLiteral("WAIT"));
    });
    for (int n = 1; n <= 16; ++n) {
        const Device &d = devices[size_t(n - 1)];
        // Only channels with ChannelInputType 7 are checked and written.
        if (ChannelInputType[size_t(n - 1)] != 7)
            continue;
        // A mux channel outside 0..7, or an address outside 1..16 (0 or 17, say), throws before
        // this channel is touched; earlier channels stay written.
        if (d.muxChannel < 0 || d.muxChannel > 7 || d.address < 1 || d.address > 16)
            throw EKxError(Res("Kanál %1: číslo vstupního kanálu musí být 0 až 7 a adresa zařízení 1 až 16.")
                               .arg(n));
        image.SetDevice(n, d.mux, d.muxChannel, d.address);
        image.SetDeviceWaitMs(n, d.waitMs);
        // Two bytes from DeviceOffset are sent per channel.
        writeImageBytes(Mem::ChannelBlock(n) + Mem::DeviceOffset, 2, QStringLiteral("Write RSModeMode"), 1);
    }
    SetProgress(95);
    return true;
}

bool UnitSession::WriteRs485ModuleBaud()
{
    // The speed code from MOD485BAUD is clamped to 0..255. Unlike its neighbours, this step has no
    // firmware check, status or progress.
    image.SetModuleSpeedCode(uint8_t(std::clamp(intField(zaznPar(), QStringLiteral("MOD485BAUD")), 0, 255)));
    writeImageBytes(Mem::ModuleSpeedCodeAddress, 1, QStringLiteral("Write RS Mod Baud"), 1);
    return true;
}
