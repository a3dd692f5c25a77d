// Short unit commands acknowledged by a reply of type 0x10: firmware version, preparing the event
// transfer, restart; and the writes of the unit's link settings (speed code, RS485 address, CTS).

#include "comm/UnitSession.h"

#include "comm/UnitConfigMemory.h"

namespace {

constexpr int AckAttempts = 3;

// Command `type` with one data byte 0, up to three attempts with the line flushed between them;
// true when the unit acknowledged (the reply stays in Reply).
bool acknowledgedCommand(UnitSession &k, uint8_t type)
{
    const uint8_t zero = 0;
    for (int attempt = 0; attempt < AckAttempts; ++attempt) {
        if (attempt > 0)
            k.FlushUntilQuiet();
        else
            k.PurgeInput();
        if (k.SendFrame(1, &zero, type) && k.ReceiveReply(k.Reply) && k.Reply[0].type == Cmd::Ack)
            return true;
    }
    return false;
}

} // namespace

bool UnitSession::ReadVersionReply()
{
    return acknowledgedCommand(*this, Cmd::ReadVersion);
}

int UnitSession::ReadFirmwareVersion()
{
    if (!ReadVersionReply())
        return -1;
    FirmwareVersion = Reply[0].data[0];
    return FirmwareVersion;
}

bool UnitSession::PrepareBinaryRead()
{
    return acknowledgedCommand(*this, Cmd::PrepareBinaryRead);
}

bool UnitSession::RestartUnit()
{
    return acknowledgedCommand(*this, Cmd::RestartUnit);
}

bool UnitSession::WriteComSpeed(uint8_t code)
{
    return WriteEeprom(1, 0x00, uint8_t(UnitConfigMemory::SpeedCodeAddress), &code,
                       QStringLiteral("Write Com Speed"), 1);
}

bool UnitSession::WriteRs485Address(uint8_t address, uint8_t ctsMode)
{
    const uint8_t bytes[2] = {address, ctsMode};
    return WriteEeprom(2, 0x00, uint8_t(UnitConfigMemory::Rs485AddressAddress), bytes,
                       QStringLiteral("Write RS485 Addr"), 1);
}

bool UnitSession::WriteCtsMode(uint8_t ctsMode)
{
    return WriteEeprom(1, 0x00, uint8_t(UnitConfigMemory::CtsModeAddress), &ctsMode, QStringLiteral("Write CTS"), 1);
}
