/*
 * Turns a channel's input type and constants record into an ordered list of configuration-memory
 * writes and module service commands, without touching the unit. ModuleReads gives the reads for
 * the analog module types; ApplyModuleRead folds their replies into the record before ModuleWrites
 * is asked for the writes. Builder appends each step with its name and error code. The closing
 * relay steps come from RelayClearSteps. Texts are padded to fixed widths and numbers turned into
 * little-endian bytes here, so the data of each step is ready to send.
 */
#include "unitconfig/ModuleInstallPlan.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Routines.h"
#include "comm/UnitConfigMemory.h"

#include <cmath>

namespace ModuleInstallPlan {

namespace {

// Each value becomes 4 bytes through SingleToBytesLE, in argument order, so {slope, offset} gives
// 8 bytes with the slope first.
QByteArray floats(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values) {
        uint8_t b[4];
        SingleToBytesLE(b, v);
        out.append(reinterpret_cast<const char *>(b), 4);
    }
    return out;
}

// Only the low byte of each int is kept; for example, 0x1FF becomes 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

// Name and unit texts as the unit stores them (degree sign 0xDF).
QByteArray unitText(const QString &text, int width)
{
    return ScreenDegreeToUnit(UnicodeToCp1250(text.left(width).leftJustified(width, QLatin1Char(' '))));
}

// State texts are cut or blank-filled to 16 characters before encoding, with no degree conversion.
QByteArray stateText(const QString &text)
{
    return UnicodeToCp1250(text.left(16).leftJustified(16, QLatin1Char(' ')));
}

// Appends to the caller's vector, so steps come out in the order the write and command calls are
// made.
struct Builder {
    QVector<InstallStep> &steps;
    void write(int address, const QByteArray &data, const char *name, int code)
    {
        InstallStep s;
        s.address = address;
        s.data = data;
        s.name = QLatin1String(name);
        s.code = code;
        steps.append(s);
    }
    void command(uint8_t type, const QByteArray &data, const char *name, int code)
    {
        InstallStep s;
        s.kind = InstallStep::ModuleCommand;
        s.command = type;
        s.data = data;
        s.name = QLatin1String(name);
        s.code = code;
        steps.append(s);
    }
};

int block(int channel)
{
    return UnitConfigMemory::ChannelBlock(channel);
}

// Types 3, 4 (codes from 65) and 8 (codes from 45): the analog module with its calibration.
void analogSteps(Builder &b, int i, int moduleInfo, const KonstRecord &k, int language, bool fromModule,
                 float slope, float offset)
{
    // n is the 1-based channel number used for blocks and names. c is the first step code, so
    // module types 3 and 4 use codes 65 to 82 and type 8 uses codes 45 to 62.
    const int n = i + 1;
    const int c = fromModule ? 65 : 45;
    const QByteArray name = unitText(ChannelName(k.PopisHi(language), n), 16);
    // For module types whose information byte is 6 or 126, Source 4 gets a fixed 1000.0 instead of
    // FixHi.
    const bool resistance = fromModule && (moduleInfo == 6 || moduleInfo == 126);
    b.write(block(n) + 1, bytes({1}), "Module - ChanMeas", c);
    b.write(0x780 + 4 * i, floats({k.FixLo()}), "Module - Source 1", c + 1);
    b.write(0x740 + 4 * i, floats({k.FixLo()}), "Module - Source 2", c + 2);
    b.write(0x7C0 + 4 * i, floats({k.FixHi()}), "Module - Source 3", c + 3);
    b.write(0x6C0 + 4 * i, floats({resistance ? 1000.0 : double(k.FixHi())}), "Module - Source 4", c + 4);
    b.write(0x700 + 4 * i, floats({k.SetLo()}), fromModule ? "Module - Target 1" : "Module - Target1", c + 5);
    b.write(0x680 + 4 * i, floats({k.SetHi()}), fromModule ? "Module - Target 2" : "Module - Target2", c + 6);
    b.write(0x670 + i, bytes({k.KodJedn()}), "Module - ChanCode", c + 7);
    b.write(block(n) + 5, floats({slope, offset}), "Module - K, Q", c + 8);
    b.write(block(n) + 15, bytes({k.DP()}), "Module - Decimal", c + 9);
    // The 16-byte name goes out as two 8-byte writes at block offsets 16 and 24.
    b.write(block(n) + 16, name.left(8), "Module - DescHi 1", c + 10);
    b.write(block(n) + 24, name.mid(8), "Module - DescHi 2", c + 11);
    b.write(block(n) + 32, unitText(k.PopisLo(language), 6), "Module - DescLo", c + 12);
    b.write(0x480 + i, bytes({11}), "Module - ArmEnable", c + 13);
    // The second value of each alarm range is summed in double: alarm 1 plus its hysteresis, alarm
    // 2 minus its own. For example, Al1 80 with Hyst1 2 writes 80 and 82.
    b.write(0x490 + 16 * i, floats({k.Al1(), double(k.Al1()) + double(k.Hyst1())}), "Module - ArmRange1", c + 14);
    b.write(0x498 + 16 * i, floats({k.Al2(), double(k.Al2()) - double(k.Hyst2())}), "Module - ArmRange2", c + 15);
    b.write(0x600 + 2 * i, bytes({0, 0}), "Module - ArmDelay1", c + 16);
    b.write(0x620 + 2 * i, bytes({0, 0}), "Module - ArmDelay2", c + 17);
}

} // namespace

QVector<InstallStep> ModuleReads(int channelIndex, int inputType)
{
    QVector<InstallStep> steps;
    // Only types 3 and 4 read from the module; type 8 uses the values of its record as they are.
    if (inputType != 3 && inputType != 4)
        return steps;
    Builder b{steps};
    // The order matters: ApplyModuleRead treats the first reply as step 0 (FixLo, FixHi) and any
    // later one as the unit code.
    b.command(0x30, bytes({channelIndex, 0x20}), "Module - Mod 1", 63);
    b.command(0x30, bytes({channelIndex, 0x28}), "Module - Mod 2", 64);
    return steps;
}

void ApplyModuleRead(KonstRecord &record, int step, const uint8_t *data)
{
    if (step == 0) {
        float lo = 0, hi = 0;
        // The first 8 bytes of the reply hold FixLo, then FixHi, as two singles.
        BytesToSingle(data, lo);
        BytesToSingle(data + 4, hi);
        record.SetFixLo(lo);
        record.SetFixHi(hi);
    } else {
        record.SetKodJedn(data[0]);
    }
}

QString ChannelName(const QString &nameTemplate, int channel)
{
    QString name = nameTemplate;
    const int at = name.indexOf(QLatin1String("%d"));
    // Only the first "%d" is replaced. For example, "Teplota %d" for channel 3 gives "Teplota 3"
    // plus seven blanks, and a longer result is cut after the substitution.
    if (at >= 0)
        name.replace(at, 2, QString::number(channel));
    return name.left(16).leftJustified(16, QLatin1Char(' '));
}

bool SlopeOffset(float fixLo, float fixHi, float setLo, float setHi, float &slope, float &offset)
{
    // Equal points would divide by zero. NaN inputs pass this test but fail the finiteness check
    // below.
    if (!(fixHi != fixLo))
        return false;
    // For example, points (4, 0) and (20, 100) give slope 100/16 = 6.25 and offset 100 - 6.25*20 =
    // -25, so 4 maps to 0.
    const float k = (setHi - setLo) / (fixHi - fixLo);
    const float q = setHi - k * fixHi;
    if (!std::isfinite(k) || !std::isfinite(q))
        return false;
    slope = k;
    offset = q;
    return true;
}

QString Caption(const KonstRecord &record)
{
    return ModuleTypeText(record.Typ());
}

ChannelInstallPlan ModuleWrites(int i, int inputType, int moduleInfo, const KonstRecord &k, int language)
{
    ChannelInstallPlan plan;
    Builder b{plan.steps};
    // captionChannel starts at i, so every path except the calibration error relabels this
    // channel, the default type included.
    const int n = i + 1;
    plan.captionChannel = i;
    switch (inputType) {
    case 3:
    case 4:
    case 8: {
        float slope = 0, offset = 0;
        // A failed calibration clears captionChannel and returns with no steps, so the installer
        // shows the error and writes nothing.
        if (!SlopeOffset(k.FixLo(), k.FixHi(), k.SetLo(), k.SetHi(), slope, offset)) {
            plan.error = Res("Vstupní modul na kanále %1 má chybné kalibrační body.\r\nTento vstupní modul nebude zaveden !")
                             .arg(n);
            plan.captionChannel = -1;
            return plan;
        }
        analogSteps(b, i, moduleInfo, k, language, inputType != 8, slope, offset);
        // Type 8 shows its raw type; types 3 and 4 go through ModuleTypeText.
        plan.caption = inputType == 8 ? k.Typ() : Caption(k);
        return plan;
    }
    case 5: {
        const QByteArray name = unitText(ChannelName(k.PopisHi(language), n), 16);
        const QByteArray off = stateText(k.PopisLo1(language));
        const QByteArray on = stateText(k.PopisLo2(language));
        // The digital type writes its name, then the two 16-character state texts split into
        // 8-byte halves, then enable and delays, with codes 1 to 10.
        b.write(block(n) + 16, name.left(8), "Module - DescHi 1", 1);
        b.write(block(n) + 24, name.mid(8), "Module - DescHi 2", 2);
        b.write(block(n) + 32, off.left(8), "Module - DescLoI 1", 3);
        b.write(block(n) + 40, off.mid(8), "Module - DescLoI 2", 4);
        b.write(block(n) + 48, on.left(8), "Module - DescLoII 1", 5);
        b.write(block(n) + 56, on.mid(8), "Module - DescLoII 2", 6);
        b.write(0x480 + i, bytes({11}), "Module - ArmEnable", 7);
        b.write(block(n) + 1, bytes({1}), "Module - ChanMeas", 8);
        b.write(0x600 + 2 * i, bytes({0, 0}), "Module - ArmDelay1", 9);
        b.write(0x620 + 2 * i, bytes({0, 0}), "Module - ArmDelay2", 10);
        plan.caption = k.Typ();
        return plan;
    }
    case 6: {
        const QByteArray name = unitText(ChannelName(k.PopisHi(language), n), 16);
        // Type 6 gets a fixed scale of K 1, Q 0 and no decimals, followed by two 0x31 module
        // commands. The installer stops the channel at a failed command, before its caption
        // changes.
        b.write(block(n) + 5, floats({1.0, 0.0}), "Module - K, Q", 11);
        b.write(block(n) + 15, bytes({0}), "Module - Dec", 12);
        b.write(0x780 + 4 * i, floats({0.0}), "Module - Source 1", 13);
        b.write(0x740 + 4 * i, floats({0.0}), "Module - Source 2", 14);
        b.write(0x700 + 4 * i, floats({0.0}), "Module - Source 3", 15);
        b.write(0x7C0 + 4 * i, floats({1.0}), "Module - Source 4", 16);
        b.write(0x6C0 + 4 * i, floats({1.0}), "Module - Source 5", 17);
        b.write(0x680 + 4 * i, floats({1.0}), "Module - Source 6", 18);
        b.write(block(n) + 0, bytes({0}), "Module - ModCNT", 19);
        b.write(block(n) + 16, name.left(8), "Module - DescHi 1", 20);
        b.write(block(n) + 24, name.mid(8), "Module - DescHi 2", 21);
        b.write(block(n) + 32, unitText(k.PopisLo(language), 6), "Module - DescLo", 22);
        b.write(0x480 + i, bytes({0}), "Module - ArmDis", 23);
        b.write(block(n) + 1, bytes({1}), "Module - ArmMeas", 24);
        b.command(0x31, bytes({1, i, 0, 0xAA}), "Module - FilterOff", 25);
        b.command(0x31, bytes({1, i, 0, 0x35}), "Module - ModInit", 26);
        plan.caption = k.Typ();
        return plan;
    }
    case 7: {
        // Sets up this channel and each following one up to 16 from the same record, with each
        // name numbered by its own channel. The speed byte is written once, first.
        plan.takesRemainingChannels = true;
        b.write(UnitConfigMemory::ModuleSpeedCodeAddress, bytes({6}), "Module - Baud", 27);
        for (int m = n; m <= 16; ++m) {
            const int j = m - 1;
            const QByteArray name = unitText(ChannelName(k.PopisHi(language), m), 16);
            // Three bytes from block offset 1, with the 0-based index j between the 1 and the 4.
            b.write(block(m) + 1, bytes({1, j, 4}), "Module - ChanMeas", 27);
            b.write(block(m) + 5, floats({1.0, 0.0}), "Module - K, Q", 28);
            b.write(0x780 + 4 * j, floats({0.0}), "Module - RangeLo", 29);
            b.write(0x740 + 4 * j, floats({0.0}), "Module - Meas1", 30);
            b.write(0x7C0 + 4 * j, floats({1.0}), "Module - RangeHi", 31);
            b.write(0x6C0 + 4 * j, floats({1.0}), "Module - RangeHi", 32);
            b.write(0x680 + 4 * j, floats({1.0}), "Module - Target", 33);
            b.write(0x700 + 4 * j, floats({0.0}), "Module - Comp1", 34);
            b.write(0x670 + j, bytes({0}), "Module - UnitCode", 35);
            // DP goes to two consecutive bytes starting at block offset 15.
            b.write(block(m) + 15, bytes({k.DP(), k.DP()}), "Module - Decimal", 36);
            b.write(block(m) + 16, name.left(8), "Module - DescHi 1", 37);
            b.write(block(m) + 24, name.mid(8), "Module - DescHi 2", 38);
            b.write(block(m) + 32, unitText(k.PopisLo(language), 6), "Module - DescLo", 39);
            b.write(0x480 + j, bytes({11}), "Module - ArmEnable", 40);
            b.write(0x490 + 16 * j, floats({k.Al1(), double(k.Al1()) + double(k.Hyst1())}), "Module - ArmRange1", 41);
            b.write(0x498 + 16 * j, floats({k.Al2(), double(k.Al2()) - double(k.Hyst2())}), "Module - ArmRange2", 42);
            b.write(0x600 + 2 * j, bytes({0, 0}), "Module - ArmDelay1", 43);
            b.write(0x620 + 2 * j, bytes({0, 0}), "Module - ArmDelay2", 44);
        }
        plan.caption = k.Typ();
        return plan;
    }
    default:
        // An unknown type writes nothing but still relabels the channel.
        plan.caption = Res("neosazen");
        return plan;
    }
}

QVector<InstallStep> RelayClearSteps()
{
    QVector<InstallStep> steps;
    Builder b{steps};
    // Eight 8-byte zero writes from 0x590 to 0x5C8, all with code 83, then the single 0x5D0 write.
    // The installer relies on that write coming last.
    for (int address = 0x590; address <= 0x5C8; address += 8)
        b.write(address, QByteArray(8, '\0'), "ReleOff", 83);
    b.write(0x5D0, bytes({0xFF, 0xFF}), "ReleMod", 84);
    return steps;
}

uint8_t CorrectedDecimals(int exponent, int dp)
{
    // For example, exponent 4 with dp 1 gives 3, while exponent 6, or exponent 1 with dp 2, gives
    // 0.
    return exponent < 6 && exponent >= dp ? uint8_t(exponent - dp) : 0;
}

} // namespace ModuleInstallPlan
