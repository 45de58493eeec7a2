// The item comparison: an item's tooltip followed by the tooltip of what it
// would replace, the player's or the selected recruit's equipped item, or
// for guards and relics the item in the selected slot of the player's house.
#include "assets/LocalizationSystem.h"
#include "client/game/VendorModes.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "core/Color.h"
#include "rules/GameEnums.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

namespace {

// scrollComparison wraps the guard and the relic index by this, giving 0 to 3 for each; relics
// then land in house slots 4 to 7 once firstRelicSlot is added.
const int houseSlotsPerKind = 4;
// Relic slots follow the four guard slots in the house inventory.
const int firstRelicSlot = 4;

// The compared item's tooltip with the comparison switch and the vendor
// services the interface has switched on.
void appendTooltip(const PlayerClient& player, const ItemBase& item, bool flag1, bool flag2, bool flag3,
                   String& text)
{
    TooltipFlags flags;
    flags.buy = flag1;
    flags.gamble = flag2;
    flags.repurchase = flag3;
    flags.compare = true;
    // Without vendor modes the four service flags keep whatever TooltipFlags starts them with.
    if (const VendorModes* found = findVendorModes()) {
        const VendorModes& modes = *found;
        flags.showReducePowerLoad = modes.isOn(VendorModes::ReduceItemPowerLoad);
        flags.showIncreaseDurability = modes.isOn(VendorModes::IncreaseItemDurability);
        flags.showCustomOrder = modes.isOn(VendorModes::CustomOrder);
        flags.showEnhance = modes.isOn(VendorModes::EnhanceItem);
    }
    PlayerTooltipViewer viewer(player);
    item.buildTooltip(&viewer, nullptr, flags, text);
}

bool isGuardItem(const ItemBase& item)
{
    return item.hasSourceArchetype();
}

} // namespace

void PlayerClient::getItemComparisonText(ItemBase* item, bool flag1, bool flag2, bool flag3, String& text)
{
    if (!item)
        return;
    // Noted before the early returns below, because scrollComparison later uses this type to
    // choose which selection it steps.
    lastComparedItemType = item->itemType;
    if (isGuardItem(*item) || item->itemType == ItemTypeRelic) {
        getGuardRelicComparisonText(item, flag1, flag2, flag3, text);
        return;
    }
    const int slot = chooseEquipSlot(item);
    if (slot == EquipSlotNone)
        return;
    ClientPlayerCovenant* covenant = getPlayerCovenant();
    const InventoryBase* compared = inventory;
    String recruitName;
    if (selectedRecruit != -1) {
        // The selected recruit may no longer have an inventory, or the covenant may be gone.
        // Falling back to -1 makes the heading and the empty-slot text speak of the player; past
        // this block a selection other than -1 means compared is the recruit's inventory.
        const InventoryBase* held = covenant ? covenant->getRecruitInventory(selectedRecruit) : nullptr;
        if (held) {
            compared = held;
            recruitName = covenant->getRecruitName(selectedRecruit);
        } else {
            selectedRecruit = -1;
        }
    }
    const ItemBase* equipped = slot == -1 ? nullptr : compared->getItem(InventoryGroupIndexEquipment, slot);
    // The heading replaces whatever text held, while the guard and relic path only appends to it.
    text = selectedRecruit != -1 ? LocalizationSystem::makeKey("EquippedBy", "%s", recruitName.c_str())
                                 : String("$$CurrentlyEquipped$$\n");
    text += getColorCode(8) + "$$EquippedComparisonInstructions$$" + getColorCode(145);
    if (equipped)
        appendTooltip(*this, *equipped, flag1, flag2, flag3, text);
    else if (selectedRecruit != -1 && slot != -1)
        text += "  $$RecruitCantHold$$";
    else
        text += "  $$NoComparisonItem$$";
}

void PlayerClient::getGuardRelicComparisonText(ItemBase* item, bool flag1, bool flag2, bool flag3,
                                               String& text)
{
    // House slots are compared only for a player with a covenant; otherwise text is left as it
    // came in.
    if (!item || !getPlayerCovenant())
        return;
    const bool guard = isGuardItem(*item);
    const int shown = guard ? guardSlotIndex : relicSlotIndex;
    text += LocalizationSystem::makeKey(guard ? "InGuardSlotX" : "InRelicSlotX", "%d", shown + 1);
    // The caption counts from 1, the inventory from 0: relic index 2 is announced as 3 and read
    // from house slot 2 + 4 = 6.
    const int slot = guard ? shown : shown + firstRelicSlot;
    const ItemBase* compared = inventory->getItem(InventoryGroupIndexHouse, slot);
    text += getColorCode(8) + (guard ? "$$GuardSlotCompareScroll$$" : "$$RelicSlotCompareScroll$$") +
            getColorCode(145);
    if (compared)
        appendTooltip(*this, *compared, flag1, flag2, flag3, text);
    else
        text += "  $$GuardRelicCompareNone$$";
}

void PlayerClient::scrollComparison(int step)
{
    auto wrapSlot = [step](int& slot) {
        // The remainder keeps the sign of a negative step, so the modulus is added before a second
        // one: from 0, step -1 gives -1, then 3; from 3, step 1 gives 0.
        slot = ((slot + step) % houseSlotsPerKind + houseSlotsPerKind) % houseSlotsPerKind;
    };
    if (lastComparedItemType == ItemTypeGuard)
        return wrapSlot(guardSlotIndex);
    if (lastComparedItemType == ItemTypeRelic)
        return wrapSlot(relicSlotIndex);
    ClientPlayerCovenant* covenant = getPlayerCovenant();
    if (!covenant) {
        selectedRecruit = -1;
        return;
    }
    // There are n + 1 stops, -1 to n - 1, and as many tries, so single steps get back to -1 at the
    // latest when the recruit slots are empty. With n = 3 and only slot 1 filled, stepping by 1
    // from -1 skips 0 and stops at 1; the next call skips 2 and wraps to -1.
    const int n = covenant->getRecruitSlotCount();
    // From -1 (the player) through the filled recruit slots and round.
    for (int tries = 0; tries <= n; ++tries) {
        selectedRecruit += step;
        if (selectedRecruit > n - 1)
            selectedRecruit = -1;
        else if (selectedRecruit < -1)
            selectedRecruit = n - 1;
        if (selectedRecruit == -1 || !covenant->isRecruitSlotEmpty(selectedRecruit))
            return;
    }
}
