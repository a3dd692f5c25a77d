/*
 * Drives the installation through a UnitSession. InstallChannels walks the 16 channels, and
 * InstallModule turns each chosen one into a ModuleInstallPlan and runs it.
 * FinishModuleInstallation follows only when channelWrites, the count shared across the run, is
 * above zero. InstallModule and FinishModuleInstallation reset RetryCount to 3 before their
 * service commands. Progress, captions, the bold channel and per-channel errors go out through the
 * optional callbacks.
 */
#include "unitconfig/ModuleInstaller.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "comm/UnitSession.h"
#include "unitconfig/KonstList.h"

ModuleInstaller::ModuleInstaller(UnitSession &session, KonstList &list) : k(session), konsts(list) {}

void ModuleInstaller::caption(int channel, const QString &text)
{
    // Out-of-range channels are dropped here, such as the -1 of a plan with an error.
    if (onCaption && channel >= 0 && channel < 16)
        onCaption(channel, text);
}

bool ModuleInstaller::SendServiceCommand(int length, uint8_t type, const uint8_t *data, ReplyRecords &reply)
{
    try {
        // RetryCount 3 means up to four attempts, and FlushUntilQuiet runs before each retry.
        for (int attempt = 0; attempt <= RetryCount; ++attempt) {
            if (attempt > 0)
                k.FlushUntilQuiet();
            if (k.SendFrame(length, data, type) && k.ReceiveReply(reply))
                return true;
        }
    } catch (const EUserInterrupt &) {
        // A user interruption still ends the whole run. Any other exception ends all attempts at
        // once, because the try surrounds the loop, and counts as a failure.
        throw;
    } catch (const std::exception &) {
    }
    return false;
}

void ModuleInstaller::WriteEepromStep(const InstallStep &step)
{
    // The address goes as the high byte, then the low byte; for example, 0x788 goes as 0x07, 0x88.
    k.WriteEeprom(int(step.data.size()), uint8_t(step.address >> 8), uint8_t(step.address),
                  reinterpret_cast<const uint8_t *>(step.data.constData()), step.name, step.code);
}

bool ModuleInstaller::runSteps(const QVector<InstallStep> &steps)
{
    for (const InstallStep &s : steps) {
        if (s.kind == InstallStep::Eeprom) {
            WriteEepromStep(s);
            // Counted only after WriteEepromStep returns, because a refused write raises instead.
            ++channelWrites;
        } else {
            ReplyRecords reply{};
            if (!SendServiceCommand(int(s.data.size()), s.command,
                                    reinterpret_cast<const uint8_t *>(s.data.constData()), reply))
                return false;
        }
    }
    return true;
}

void ModuleInstaller::InstallModule(int &i)
{
    RetryCount = 3;
    const size_t c = size_t(i);
    // The pointer points into the list itself, so the module reads below change the stored record
    // for later lookups and saves.
    KonstRecord *record = konsts.FindKonstByInput(k.ModuleInfo[c]);
    if (!record)
        return;
    const int inputType = k.ChannelInputType[c];
    const QVector<InstallStep> reads = ModuleInstallPlan::ModuleReads(i, inputType);
    for (int r = 0; r < reads.size(); ++r) {
        ReplyRecords reply{};
        const InstallStep &s = reads[r];
        if (!SendServiceCommand(int(s.data.size()), s.command, reinterpret_cast<const uint8_t *>(s.data.constData()),
                                reply))
            return;
        // The reply of read r goes in as step r, matching the order ModuleReads built.
        ModuleInstallPlan::ApplyModuleRead(*record, r, reply[0].data.data());
    }
    const ChannelInstallPlan plan = ModuleInstallPlan::ModuleWrites(i, inputType, k.ModuleInfo[c], *record,
                                                                   InstallLanguage);
    if (!plan.error.isEmpty()) {
        if (onError)
            onError(plan.error);
        return;
    }
    // A failed module command leaves the caption and the channel index as they were; the writes
    // made before it still count.
    if (!runSteps(plan.steps))
        return;
    caption(plan.captionChannel, plan.caption);
    if (plan.takesRemainingChannels)
        i = 16;
}

bool ModuleInstaller::InstallChannels(const std::array<bool, 16> &checked)
{
    channelWrites = 0;
    for (int i = 0; i < 16; ++i) {
        if (onBold)
            onBold(i);
        const size_t c = size_t(i);
        const KonstRecord *record = konsts.FindKonstByInput(k.ModuleInfo[c]);
        // A fitted, ticked channel without a record gets a message and skips both the progress
        // update and the type-7 stop below.
        if (k.Fitted[c] && checked[c]) {
            if (record) {
                InstallModule(i);
                // InstallModule sets 16 for an RS485 device, whose plan covered the remaining
                // channels.
                if (i == 16)
                    break;
            } else {
                if (onError)
                    onError(Res("Program nenalezl konstanty pro vstupní modul číslo %d.\r\nTento vstupní modul nebude zaveden !")
                                .replace(QLatin1String("%d"), QString::number(i + 1)));
                continue;
            }
        } else if (record) {
            caption(i, ModuleInstallPlan::Caption(*record));
        }
        // A type-7 channel ends the loop even when it was not installed.
        if (k.ChannelInputType[c] == 7)
            break;
        k.SetProgress(i + 1);
    }
    if (onBold)
        onBold(-1);
    // Nothing written: the relays, the memory and the measured data stay.
    if (channelWrites == 0)
        return false;
    FinishModuleInstallation();
    return true;
}

void ModuleInstaller::FinishModuleInstallation()
{
    RetryCount = 3;
    k.SetProgress(20);
    const QVector<InstallStep> relays = ModuleInstallPlan::RelayClearSteps();
    // Writes all relay steps except the last, then the last one after the progress step at 30.
    for (int s = 0; s < relays.size() - 1; ++s)
        WriteEepromStep(relays[s]);
    k.SetProgress(30);
    WriteEepromStep(relays.last());
    k.SetProgress(40);
    if (!k.EraseMemory())
        return;
    k.Wait(waits.afterErase);
    k.RestartUnit();
    k.Wait(waits.afterRestart);
    if (!k.ServiceCommand1C())
        return;
    k.Wait(waits.afterCommand1C);
    k.RestartUnit();
    k.Wait(waits.afterRestart);

    // Only the version query gets six retries; the default of 3 is restored before the result is
    // checked.
    RetryCount = 6;
    ReplyRecords reply{};
    const uint8_t zero = 0;
    const bool version = SendServiceCommand(1, 0x20, &zero, reply);
    RetryCount = 3;
    if (!version)
        return;
    k.SetProgress(50);
    // A nonzero first version byte ends the run here at 100, with no decimals correction.
    if (reply[0].data[0] != 0) {
        k.SetProgress(100);
        return;
    }

    if (!SendServiceCommand(1, 0x1B, &zero, reply))
        return;
    std::array<uint8_t, 16> exponents{};
    // The first 16 bytes of the 0x1B reply hold one exponent per channel.
    std::copy_n(reply[0].data.begin(), 16, exponents.begin());
    std::array<int, 16> dp{};
    for (int i = 0; i < 16; ++i) {
        const uint8_t request[2] = {uint8_t(i), 0};
        if (!SendServiceCommand(2, 0x30, request, reply))
            return;
        // The 0x30 reply of each channel starts with its module byte, which picks the record whose
        // DP is used. Any failed query ends the correction before anything is written.
        const KonstRecord *record = konsts.FindKonstByInput(reply[0].data[0]);
        dp[size_t(i)] = record ? record->DP() : -1;   // no record: the channel keeps its byte
    }
    k.SetProgress(60);
    for (int i = 0; i < 16; ++i) {
        if (dp[size_t(i)] >= 0) {
            InstallStep s;
            s.address = UnitConfigMemory::ChannelBlock(i + 1) + UnitConfigMemory::DecimalsOffset;
            // For example, exponent 4 with DP 1 writes 3 into the channel's decimals byte, and a
            // restart follows each write.
            s.data = QByteArray(1, char(ModuleInstallPlan::CorrectedDecimals(exponents[size_t(i)], dp[size_t(i)])));
            s.name = QStringLiteral("ModuleType");
            s.code = 92;
            WriteEepromStep(s);
            if (!k.RestartUnit())
                return;
        }
        // Progress climbs by channel from 65 to 95, then reaches 100.
        k.SetProgress(65 + 2 * i);
        k.Wait(waits.afterCorrection);
    }
    k.SetProgress(100);
}
