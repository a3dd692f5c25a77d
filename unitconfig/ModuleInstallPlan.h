#pragma once
// The writes that set a channel up for its input module from the module's constants record: a pure
// list of steps, each with the step name and code the unit's error message carries. The runner
// (ModuleInstaller) sends them; the tests read them.

#include "unitconfig/KonstRecord.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

struct InstallStep {
    enum Kind {
        Eeprom,         // configuration memory write (command 0x0A) of data at address
        ModuleCommand   // service command of type `command` with data; a failure ends the channel
    };
    Kind kind = Eeprom;
    int address = 0;
    uint8_t command = 0;
    QByteArray data;
    QString name;
    int code = 0;
};

struct ChannelInstallPlan {
    QVector<InstallStep> steps;
    // Channel index (0..15) whose caption becomes `caption` after the steps; -1 none.
    int captionChannel = -1;
    QString caption;
    // An RS485 device: the steps cover this and every following channel.
    bool takesRemainingChannels = false;
    // Not empty: the record's calibration cannot be used; nothing is written for the channel.
    QString error;
};

namespace ModuleInstallPlan {

// The module-memory reads of types 3 and 4 that come before the writes (step names "Module - Mod 1"
// and "Module - Mod 2"); empty for other types.
QVector<InstallStep> ModuleReads(int channelIndex, int inputType);
// The record with the reply data (8 bytes) of read `step` of ModuleReads applied: FixLo and FixHi
// from the first, KodJedn from the second.
void ApplyModuleRead(KonstRecord &record, int step, const uint8_t *data);

// The writes of channel index 0..15 with module type inputType and module information byte
// moduleInfo; language 1 Czech, 2 English texts.
ChannelInstallPlan ModuleWrites(int channelIndex, int inputType, int moduleInfo, const KonstRecord &record,
                                int language);

// The 16 characters of a channel name: the template's first "%d" replaced by the channel number
// (every other "%" stays), cut or filled with blanks to 16.
QString ChannelName(const QString &nameTemplate, int channel);
// Slope and offset through the points (fixLo, setLo) and (fixHi, setHi); false when the points
// are equal or a result is not finite.
bool SlopeOffset(float fixLo, float fixHi, float setLo, float setHi, float &slope, float &offset);

// The closing writes: relay masks cleared ("ReleOff", 83) and "ReleMod" (84).
QVector<InstallStep> RelayClearSteps();
// The decimals byte of the correction: exponent - dp when the exponent is below 6 and not below dp,
// else 0.
uint8_t CorrectedDecimals(int exponent, int dp);
// The caption of a channel's check box: ModuleTypeText of the record's type.
QString Caption(const KonstRecord &record);

} // namespace ModuleInstallPlan
