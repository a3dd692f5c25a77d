// Unit operations that end a download or stand alone: clock set, erase of the measured data,
// input-module writes, the confirmed erase and the clearing of the counter inputs.

#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"


namespace {

constexpr int EraseReceptions = 5;

// Command with data, acknowledged by type 0x10; 1 + 8 attempts with the line flushed between.
bool acknowledgedWrite(UnitSession &k, uint8_t type, const uint8_t *data, int length)
{
    for (int attempt = 0; attempt <= ProtocolEngine::TransactRetries; ++attempt) {
        if (attempt > 0)
            k.FlushUntilQuiet();
        if (k.SendFrame(length, data, type) && k.ReceiveReply(k.Reply) && k.Reply[0].type == Cmd::Ack)
            return true;
    }
    return false;
}

// Hides the window when the scope ends, also after an exception.
struct HideAtEnd {
    UnitSession &k;
    ~HideAtEnd() { k.monitor().hideWork(); }
};

} // namespace

bool UnitSession::WriteClock(const uint8_t *clock)
{
    return acknowledgedWrite(*this, Cmd::WriteClock, clock, 6);
}

bool UnitSession::EraseMemory()
{
    const uint8_t zero = 0;
    // Erasing takes the unit a while: up to five receptions for the answer.
    if (SendFrame(1, &zero, Cmd::EraseMemory)) {
        bool received = false;
        for (int i = 0; i < EraseReceptions && !received; ++i)
            received = ReceiveReply(Reply);
        if (received && Reply[0].type == Cmd::Ack)
            return true;
    }
    FlushUntilQuiet();
    return SendFrame(1, &zero, Cmd::EraseMemory) && ReceiveReply(Reply) && Reply[0].type == Cmd::Ack;
}

bool UnitSession::WriteModule(int count, int channel, uint8_t moduleAddress, const uint8_t *data,
                               const QString &stepName, int stepCode)
{
    if (count < 1 || count > RequestFrame::MaxWriteBytes || !data || channel < 0 || channel > 15)
        throw std::invalid_argument("module write of 1 to 12 bytes into channel 0 to 15");
    std::array<uint8_t, RequestFrame::MaxData> request{};
    request[0] = uint8_t(count);
    request[1] = uint8_t(channel);
    request[2] = moduleAddress;
    std::copy(data, data + count, request.begin() + 3);
    if (!acknowledgedWrite(*this, Cmd::WriteModule, request.data(), count + 3))
        throw ECommError::forOperation(stepName, stepCode);
    return true;
}

QString UnitSession::EraseNotConfirmedText()
{
    return Res("Ústředna nepotvrdila vymazání paměti! Naměřená data v ní mohou zůstat.");
}

void UnitSession::TellEraseNotConfirmed()
{
    mon->hideWork();
    Prompts().message(PromptKind::Error, Res("Chyba"), EraseNotConfirmedText(), PbOk, mon->dialogParent());
}

// The erase and the restart; false when the erase was not acknowledged (the restart is sent anyway,
// the unit may have erased without its answer arriving). Unless silent, the user is told.
bool UnitSession::eraseAndRestart(bool silent)
{
    const bool confirmed = EraseMemory();
    SetProgress(100);
    RestartUnit();
    if (!confirmed && !silent)
        TellEraseNotConfirmed();
    return confirmed;
}

bool UnitSession::EraseUnitMemory(bool silent)
{
    HideAtEnd hideAtEnd{*this};
    mon->hideWork();
    if (!silent
        && Prompts().message(PromptKind::Warning, Res("Varování"),
                             Res("Opravdu chcete vymazat všechny naměřené údaje z ústředny?"),
                             PbYes | PbNo | PbDefaultNo)
               != PbYes)
        return true;
    mon->showWork();
    mon->status(Res("Probíhá vymazání paměti ústředny."));
    SetProgress(0);
    return eraseAndRestart(silent);
}

int UnitSession::ClearCounters(bool silent, bool *eraseConfirmed)
{
    ReadFirmwareVersion();
    if (!CanClearCounters())
        return 0;
    HideAtEnd hideAtEnd{*this};
    mon->hideWork();
    if (!silent
        && Prompts().message(PromptKind::Warning, Res("Varování"),
                             Res("Opravdu chcete vynulovat všechny čítače a vymazat všechny naměřené údaje z ústředny?"),
                             PbYes | PbNo | PbDefaultNo)
               != PbYes)
        return -2;
    mon->showWork();
    mon->status(Res("Probíhá nulování čítačů."));
    SetProgress(0);
    ReadInputModules(Fitted);
    int cleared = 0;
    const uint8_t clear = 0x35;
    for (int i = 0; i < 16; ++i) {
        if (ChannelInputType[size_t(i)] != 6)
            continue;
        WriteModule(1, i, 0, &clear, QStringLiteral("ClearCounter"), 1);
        ++cleared;
    }
    SetProgress(50);
    if (cleared > 0 || silent) {
        mon->status(Res("Probíhá vymazání paměti ústředny."));
        SetProgress(50);
        const bool confirmed = eraseAndRestart(silent);
        if (eraseConfirmed)
            *eraseConfirmed = confirmed;
    }
    return cleared;
}
