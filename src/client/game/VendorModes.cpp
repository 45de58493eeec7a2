/*
 * Holds one flag per vendor mode and turns the flags into the line a slot click sends, walking the
 * rows in table order.
 */
#include "client/game/VendorModes.h"

const VendorModes::Row VendorModes::rows[ModeCount] = {
    {"RepairItemMode", RepairItem, "repairItem %d %d"},
    {"PayCrewMode", PayCrew, "payCrew %d %d"},
    {"ReduceItemPowerLoadMode", ReduceItemPowerLoad, "tryToReducePowerLoad %d %d"},
    {"EnhanceItemMode", EnhanceItem, "tryToEnhanceItem %d %d"},
    {"IncreaseItemDurabilityMode", IncreaseItemDurability, "tryToIncreaseDurability %d %d"},
    {"CustomOrderMode", CustomOrder, "tryToCustomOrder %d %d"},
    {"GamblingMode", Gambling, nullptr},
};

void VendorModes::clear()
{
    for (bool& flag : flags)
        flag = false;
}

String VendorModes::getSlotRequest(int group, int slot) const
{
    // Rows with a null pattern are passed over, so with only gambling on the result is the empty
    // string.
    for (const Row& row : rows)
        if (row.request && flags[row.mode])
            return formatString(row.request, group, slot);
    return String();
}
