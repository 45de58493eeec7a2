#pragma once
// PlayerUseSlots: the local player's hot-bar. Each slot names an item
// (inventory group and slot) or a skill (tree and index), or is empty; the
// interface shows them and the character file stores them.
//
// A slot index can come from a menu file, so the bar never grows past
// maxSlots: past that a slot reads as empty and a change is refused.
#include "client/player/PlayerRecords.h"
#include "core/Containers.h"

class PackedData;
class PlayerClient;

class PlayerUseSlots {
  public:
    static constexpr int maxSlots = 100;
    // The slots the automatic filling and the number keys use.
    static constexpr int hotBarSlots = 10;

    // Slot i; the bar grows to i + 1 first. The empty slot for an index
    // outside 0..maxSlots - 1.
    UseSlotInfo getUseSlot(int i);
    // Stores the slot; true when it changed. Refused, with a log line, for
    // an index outside 0..maxSlots - 1.
    bool setUseSlot(int i, const UseSlotInfo& slot);

    // Count, then per slot kind, first, second, third and the flag.
    void writeUseSlots(PackedData& data) const;
    // The flag is read from save version 116 on. False (stream failed,
    // slots unchanged) for a damaged record.
    bool readUseSlots(int version, PackedData& data);

    // Slot 0 takes the first skill or a weapon; with "ui_autoFillUseSlots"
    // the rest follow the usable equipment. Every change goes through the
    // player's setUseSlot, so the interface hears of each one.
    void autoFillUseSlots(PlayerClient& player);

    Array<UseSlotInfo> useSlots;
};
