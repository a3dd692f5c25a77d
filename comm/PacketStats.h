#pragma once
// Packet statistics of the receptions since the last reset.

#include "comm/ReplyRecord.h"
#include <array>

struct PacketStats {
    int PacketCount = 0;
    int BadPacketCount = 0;
    // Slot 0: status of the last failed reception; 1..12: count per status; 13: all other statuses.
    std::array<int, 14> StatusHistogram{};
    int LastReceiveStatus = 0;

    void record(ReceiveStatus status);
    void reset();
};
