// Service commands of the module installation and the calibration writers.

#include "comm/UnitSession.h"

bool UnitSession::ServiceCommand1C()
{
    const uint8_t zero = 0;
    for (int attempt = 0; attempt <= ProtocolEngine::TransactRetries; ++attempt) {
        if (attempt > 0)
            FlushUntilQuiet();
        if (SendFrame(1, &zero, Cmd::ServiceCommand1C) && ReceiveReply(Reply)
            && Reply[0].type == Cmd::ServiceCommand1C)
            return true;
    }
    return false;
}
