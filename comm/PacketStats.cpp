/*
 * Counts each reception; a failure is also counted in slot 1..12 by its code (other codes in 13),
 * and slot 0 keeps that code.
 */
#include "comm/PacketStats.h"

void PacketStats::record(ReceiveStatus status)
{
    const int code = StatusCode(status);
    ++PacketCount;
    LastReceiveStatus = code;
    if (code == 0)
        return;
    ++BadPacketCount;
    ++StatusHistogram[code >= 1 && code <= 12 ? code : 13];
    StatusHistogram[0] = code;
}

void PacketStats::reset()
{
    PacketCount = 0;
    BadPacketCount = 0;
    StatusHistogram.fill(0);
}
