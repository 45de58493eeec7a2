// Items, crew, trade, pets and power: the player's equipment and state.
#include "client/player/PlayerClient.h"
#include "rules/StatNames.h"
#include "shared/items/ItemBase.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// Answers conditions on the player's equipment, trades, pets and power load. Tests on fitted parts
// go through anyEquipped(), which walks the equipment slots and applies a small predicate to each
// item until one matches. The others compare fields or stats of the player directly. Nothing is
// changed or cached, and the player pointer must be set.
constexpr int equipmentGroup = 1;
constexpr int equipmentSlots = 35;
// Pet modes.
constexpr int defensive = 0;
constexpr int aggressive = 1;
constexpr int inactive = 2;
// Sums every damage type.
constexpr int allDamage = 7;

// Empty slots are skipped, so the predicate receives a real item and needs no null check. With
// nothing fitted the answer is false.
template <class Test> bool anyEquipped(const PlayerClient& player, Test test)
{
    for (int slot = 0; slot < equipmentSlots; ++slot)
        if (const ItemBase* item = player.getItem(equipmentGroup, slot))
            if (test(*item))
                return true;
    return false;
}

} // namespace

bool itemAlmostBroken(const ConditionInput& in)
{
    // Low durability counts only on an item that can still lose some.
    return anyEquipped(*in.player,
                       [](const ItemBase& item) { return item.isDurabilityLow() && item.canLoseDurability(); });
}

bool itemBroken(const ConditionInput& in)
{
    return anyEquipped(*in.player, [](const ItemBase& item) { return item.isBroken(); });
}

bool crewUnhappy(const ConditionInput& in)
{
    return anyEquipped(*in.player, [](const ItemBase& item) { return item.isCrewUnhappy(); });
}

bool crewLeft(const ConditionInput& in)
{
    return anyEquipped(*in.player, [](const ItemBase& item) { return item.isCrewLeaving(); });
}

// Compares ids instead of keeping a flag: with both at 4 the trade is finalized, and once tradeId
// moves to 5 it is not, until finalizedTradeId catches up.
bool tradeFinalized(const ConditionInput& in)
{
    return in.player->finalizedTradeId == in.player->tradeId;
}

// The other side's revision is held against the same tradeId, so a new id undoes both sides'
// finalization.
bool tradeFinalizedOtherSide(const ConditionInput& in)
{
    return in.player->otherFinalizedRevision == in.player->tradeId;
}

bool hasTradeWait(const ConditionInput& in)
{
    return in.player->tradeTimer > 0.0f;
}

bool requestingTrade(const ConditionInput& in)
{
    return in.player->tradeRequestPending;
}

// A ship has no hand to hold a weapon: any fitted part that deals damage
// counts as its weapon.
bool weaponEquipped(const ConditionInput& in)
{
    return anyEquipped(*in.player, [](const ItemBase& item) { return item.getMaxDamage(allDamage) > 0; });
}

bool aggressivePets(const ConditionInput& in)
{
    return in.player->hasPets() && in.player->petMode == aggressive;
}

// Defensive is mode 0, so without the hasPets() test a player with no pets and a zero mode would
// match.
bool defensivePets(const ConditionInput& in)
{
    return in.player->hasPets() && in.player->petMode == defensive;
}

bool inactivePets(const ConditionInput& in)
{
    return in.player->hasPets() && in.player->petMode == inactive;
}

bool havePets(const ConditionInput& in)
{
    return in.player->hasPets();
}

// A load equal to the maximum still fits.
bool notEnoughPowerLoad(const ConditionInput& in)
{
    return in.player->getStat(StatPowerLoad) > in.player->getStat(StatMaxPowerLoad);
}

// With a maximum of 100, a load of 89 gives false and 91 gives true. It stays true past the
// maximum, so at 101 it holds together with notEnoughPowerLoad().
bool almostNotEnoughPowerLoad(const ConditionInput& in)
{
    return in.player->getStat(StatPowerLoad) > 0.9f * static_cast<float>(in.player->getStat(StatMaxPowerLoad));
}

} // namespace conditions
