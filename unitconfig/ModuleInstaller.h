#pragma once
// The module installation run on the connected unit: every ticked, fitted channel set up from the
// constants record of its module (ModuleInstallPlan), then the closing steps - relays cleared,
// erase, restarts, command 0x1C and the decimals correction - when at least one channel was
// written; a run that wrote nothing leaves the unit as it was. Widget-free; the service window
// shows its progress through the callbacks.
//
// A refused configuration write raises ECommError naming the step and its code and ends the run; a
// failing service command ends only its channel (or the closing steps), without a message.

#include "comm/ReplyRecord.h"
#include "unitconfig/ModuleInstallPlan.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class KonstList;
class UnitSession;

class ModuleInstaller {
public:
    // The fixed pauses of the closing steps in milliseconds (tests shorten them).
    struct Waits {
        uint32_t afterErase = 1000;
        uint32_t afterRestart = 2000;
        uint32_t afterCommand1C = 300;
        uint32_t afterCorrection = 300;
    };

    ModuleInstaller(UnitSession &session, KonstList &konsts);

    int RetryCount = 3;
    int InstallLanguage = 1;       // 1 Czech, 2 English texts of the record
    Waits waits;

    // Channel index 0..15: the caption of its check box changes; bold marks the channel at work
    // (-1 none); error shows a message for one channel.
    std::function<void(int, const QString &)> onCaption;
    std::function<void(int)> onBold;
    std::function<void(const QString &)> onError;

    // The loop over the channels ticked in `checked` (the fitted flags and module bytes of the
    // session as read before), then FinishModuleInstallation when at least one channel was
    // written. False, the unit left as it was, when none was.
    bool InstallChannels(const std::array<bool, 16> &checked);
    // One channel; a device on the unit's RS485 bus takes the rest, and the index becomes 16.
    void InstallModule(int &channelIndex);
    void FinishModuleInstallation();

    // Command of `type` with data, up to RetryCount + 1 attempts until a complete reply of any type
    // arrives (in reply); false when none did or the exchange failed.
    bool SendServiceCommand(int length, uint8_t type, const uint8_t *data, ReplyRecords &reply);
    // One configuration write; raises ECommError(step name, step code) when it fails.
    void WriteEepromStep(const InstallStep &step);

private:
    // Runs the plan's steps; false when a service command failed.
    bool runSteps(const QVector<InstallStep> &steps);
    void caption(int channel, const QString &text);

    UnitSession &k;
    KonstList &konsts;
    int channelWrites = 0;   // configuration writes of the channels in this run
};
