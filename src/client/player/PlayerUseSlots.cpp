/*
 * Keeps the hot-bar list, moves it to and from a packed stream, and fills it from the player's
 * skills and equipment. The list grows on access, so even reading a slot can lengthen it, and with
 * it the count that writeUseSlots stores. The automatic filling works in a fixed order: it settles
 * slot 0, empties slots whose equipment is gone or no longer usable, then places usable equipment
 * not yet on the bar.
 */
#include "client/player/PlayerUseSlots.h"

#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/UserVarSystem.h"
#include "rules/SkillDefinition.h"
#include "shared/items/ItemBase.h"

namespace {

const int equipmentSlots = 35;

// Counts as on when there is no variable system or no variable; only a stored value of 0 turns it
// off.
bool autoFillOn()
{
    if (!gUserVarSystem)
        return true;
    const UserVar* var = gUserVarSystem->findOrCreate("ui_autoFillUseSlots", "1", true);
    return !var || var->getInt() != 0;
}

UseSlotInfo itemSlot(int group, int slot)
{
    return UseSlotInfo{UseSlotInfo::KindItem, group, slot, -1, true};
}

} // namespace

UseSlotInfo PlayerUseSlots::getUseSlot(int i)
{
    if (i < 0 || i >= maxSlots)
        return UseSlotInfo();
    if (static_cast<int>(useSlots.size()) <= i)
        useSlots.resize(static_cast<size_t>(i) + 1);
    return useSlots[static_cast<size_t>(i)];
}

bool PlayerUseSlots::setUseSlot(int i, const UseSlotInfo& slot)
{
    if (i < 0 || i >= maxSlots) {
        logWarning(formatString("Hot-bar slot %d is out of range, ignored\n", i));
        return false;
    }
    if (static_cast<int>(useSlots.size()) <= i)
        useSlots.resize(static_cast<size_t>(i) + 1);
    UseSlotInfo& stored = useSlots[static_cast<size_t>(i)];
    // An equal slot reports no change, so a caller can tell a repeat from a real update.
    if (stored == slot)
        return false;
    stored = slot;
    return true;
}

void PlayerUseSlots::writeUseSlots(PackedData& data) const
{
    data.writeInt(static_cast<int>(useSlots.size()), 32);
    for (const UseSlotInfo& slot : useSlots) {
        data.writeInt(slot.kind, 32);
        data.writeInt(slot.first, 32);
        data.writeInt(slot.second, 32);
        data.writeInt(slot.third, 32);
        data.writeBool(slot.flag);
    }
}

bool PlayerUseSlots::readUseSlots(int version, PackedData& data)
{
    // The limit is taken from the bits left after the count itself: with 690 bits left a count of
    // 10 passes and 11 is refused, before any memory is reserved for it.
    const int count = data.readInt(32);
    // A slot takes at least four ints of 17 bits and a flag bit: a count the
    // data cannot hold is damage.
    if (data.hasFailed() || count < 0 || static_cast<uint32_t>(count) > data.getRemainingBits() / 69) {
        data.markFailed();
        return false;
    }
    // Filled aside and moved over at the end, so a stream that fails halfway leaves the old bar
    // whole.
    Array<UseSlotInfo> read(count);
    for (UseSlotInfo& slot : read) {
        slot.kind = data.readInt(32);
        slot.first = data.readInt(32);
        slot.second = data.readInt(32);
        slot.third = data.readInt(32);
        // Older records give false, and autoFillUseSlots does not clear slots without the flag.
        slot.flag = version >= 116 ? data.readBool() : false;
    }
    if (data.hasFailed())
        return false;
    useSlots = std::move(read);
    return true;
}

void PlayerUseSlots::autoFillUseSlots(PlayerClient& player)
{
    const int equipment = InventoryGroupIndexEquipment;
    const SkillClient* first = player.getSkill(0, 0);
    // An active first skill takes slot 0 whatever was there before.
    if (first && first->getDefinition() && !first->getDefinition()->passive) {
        player.setUseSlot(0, UseSlotInfo::KindSkill, 0, 0, -1, true);
    } else {
        const UseSlotInfo current = getUseSlot(0);
        const ItemBase* held = current.kind == UseSlotInfo::KindItem && current.first == equipment
                                   ? player.getItem(equipment, current.second)
                                   : nullptr;
        // A weapon already in slot 0 stays. Otherwise the first weapon in equipment order replaces
        // the content, and without one the slot becomes empty.
        if (!held || !held->isWeapon()) {
            UseSlotInfo chosen = UseSlotInfo();
            for (int slot = 0; slot < player.getInventorySize(equipment); ++slot) {
                const ItemBase* item = player.getItem(equipment, slot);
                if (item && item->isWeapon()) {
                    chosen = itemSlot(equipment, slot);
                    break;
                }
            }
            player.setUseSlot(0, chosen.kind, chosen.first, chosen.second, chosen.third, chosen.flag);
        }
    }
    if (!autoFillOn())
        return;

    // Starts at 1 because slot 0 is settled above. It must run before the filling, so that slots
    // freed here can take new items.
    for (int i = 1; i < hotBarSlots; ++i) {
        const UseSlotInfo slot = getUseSlot(i);
        if (!slot.flag || slot.kind != UseSlotInfo::KindItem || slot.first != equipment)
            continue;
        const ItemBase* item = player.getItem(equipment, slot.second);
        if (!item || !item->isUsable())
            player.setUseSlot(i, UseSlotInfo::KindEmpty, -1, -1, -1, false);
    }
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        const ItemBase* item = player.getItem(equipment, slot);
        if (!item || !item->isUsable())
            continue;
        const UseSlotInfo wanted = itemSlot(equipment, slot);
        int empty = -1;
        bool shown = false;
        // Slots are compared without flag and third, so an item in an unflagged slot also counts
        // as shown and is not added twice.
        for (int i = 0; i < hotBarSlots && !shown; ++i) {
            const UseSlotInfo held = getUseSlot(i);
            shown = held.kind == wanted.kind && held.first == wanted.first && held.second == wanted.second;
            if (empty == -1 && held.kind == UseSlotInfo::KindEmpty)
                empty = i;
        }
        // With no empty slot the item is left out; nothing is pushed off the bar.
        if (!shown && empty != -1)
            player.setUseSlot(empty, wanted.kind, wanted.first, wanted.second, wanted.third, wanted.flag);
    }
}
