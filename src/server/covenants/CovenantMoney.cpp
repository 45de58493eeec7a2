// The covenant's money and worth: whose purse gold comes from and goes to,
// what it can trade, and the worth of items and wealth.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Entity.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/items/ItemBase.h"

namespace {

// The worn items count toward a creature's worth.
const int wornGroup = InventoryGroupIndexEquipment;
// At most this many equipment slots are counted, fewer if the inventory's group is smaller.
const int wornSlots = 35;

bool crystalsServeAsGold()
{
    return gGameRules && gGameRules->useCrystalsAsGold;
}

// A missing or non-positive limit in the rules means no cap beyond what an int can hold.
int maxMoney()
{
    return gGameRules && gGameRules->maxMoney > 0 ? gGameRules->maxMoney : std::numeric_limits<int>::max();
}

// The purse of gold when no entity is named: the covenant's crystals when
// they serve as gold, else the leader's. A covenant without a leader (none
// chosen yet) keeps its gold in its crystals, so no payment to it is lost.
Entity* goldHolder(const Covenant& covenant, Entity* entity)
{
    // A null result tells the caller to use the covenant's own money stat.
    if (entity || crystalsServeAsGold())
        return entity;
    return covenant.getLeader();
}

} // namespace

// Returns what was really added, which the cap can make less than the amount. With a cap of 1000
// and 950 held, earning 100 adds 50; a purse already above the cap adds 0 and keeps its gold.
int Covenant::earnMoney(int amount, Entity* entity)
{
    if (amount <= 0)
        return 0;
    Entity* holder = goldHolder(*this, entity);
    const int held = holder ? holder->getStat(StatMoney) : getStat(CovenantStatMoney);
    // The subtraction is done in long long because a negative balance under the largest int cap
    // would overflow an int.
    const int added = std::max(0, static_cast<int>(std::min<long long>(amount, static_cast<long long>(maxMoney()) - held)));
    if (holder)
        holder->setStat(StatMoney, held + added);
    else
        setStat(CovenantStatMoney, held + added);
    return added;
}

// Pays as much as it can without taking the purse below floor, and returns the sum paid. Holding
// 100 with a floor of 30, a demand for 90 pays 70. A caller that needs the full price must compare
// the result with it.
int Covenant::spendMoney(int amount, Entity* entity, int floor)
{
    if (amount <= 0)
        return 0;
    Entity* holder = goldHolder(*this, entity);
    const int held = holder ? holder->getStat(StatMoney) : getStat(CovenantStatMoney);
    // A purse already below the floor gives a negative difference, which the outer max turns into
    // no payment.
    const int paid = std::max(0, std::min(amount, held - floor));
    if (holder)
        holder->setStat(StatMoney, held - paid);
    else
        setStat(CovenantStatMoney, held - paid);
    return paid;
}

// Reads the same purse that earnMoney and spendMoney would use for this entity, so what is offered
// in trade matches what can be paid.
int Covenant::getTradeCrystals(const Entity* entity) const
{
    if (entity)
        return entity->getStat(StatMoney);
    const Entity* leader = crystalsServeAsGold() ? nullptr : getLeader();
    return leader ? leader->getStat(StatMoney) : getStat(CovenantStatMoney);
}

int Covenant::getGoldLeftAfterOffer(const TradeOffer& offer, int side) const
{
    // Only gold entries on the given side are taken off: 500 with entries of 200 and 100 leaves
    // 200. A negative result means the side offers more than it has.
    int left = getTradeCrystals(nullptr);
    for (const TradeItem& item : offer.items)
        if (item.kind == TradeGold && item.side == side)
            left -= item.value;
    return left;
}

int Covenant::getTotalCrystalWealth() const
{
    // Takes the covenant's own money stat directly, so gold in the leader's purse is not included.
    return getGuardAndRelicValue(true) + getStat(CovenantStatMoney);
}

// Scales the starting gold for the covenant's level, with a fixed minimum. Ten drops averaging
// 12.5 make 125 after rounding down; a multiplier of 0.5 gives 62.5, rounded up to 63, unless
// minComparisionGold is higher.
int Covenant::getGoldComparisonFloor() const
{
    if (!definition || !gGameRules)
        return 0;
    const int level = getLevel();
    const float drops = definition->startMoneyDropsBase + static_cast<float>(level) * definition->startMoneyDropsPerLevel;
    const float start = std::floor(drops * gGameRules->getAverageMoneyDrop(level));
    return std::max(definition->minComparisionGold,
                    static_cast<int>(std::ceil(definition->comparisionStartGoldMult * start)));
}

int Covenant::getItemsValue(const InventoryBase* inventory)
{
    if (!inventory)
        return 0;
    int total = 0;
    const int slots = std::min(wornSlots, inventory->getInventorySize(wornGroup));
    for (int slot = 0; slot < slots; ++slot)
        if (const ItemBase* item = inventory->getItem(wornGroup, slot))
            total += item->getValue(true);
    return total;
}

// This and the recruit overload lead to the inventory version, so a live creature and a stored
// recruit are valued alike.
int Covenant::getItemsValue(const Entity* entity)
{
    return entity ? getItemsValue(entity->getInventory()) : 0;
}

int Covenant::getItemsValue(const Recruit* recruit)
{
    return recruit ? getItemsValue(recruit->getInventory()) : 0;
}

ItemBase* Covenant::getLeaderItem(int group, int slot) const
{
    const Entity* leader = getLeader();
    const Inventory* carried = leader ? leader->getInventory() : nullptr;
    return carried ? carried->getItem(group, slot) : nullptr;
}

// Own covenant is 4, war or raid 0, and everything else 2, including null and entities without a
// covenant.
int Covenant::getStanceToward(const Entity* entity) const
{
    const int hostile = 0, neutral = 2, own = 4;
    if (!entity)
        return neutral;
    const Covenant* other = entity->getCovenant();
    if (other == this)
        return own;
    if (!other)
        return neutral;
    const int treaty = getTreaty(other->covenantIndex);
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid ? hostile : neutral;
}

void Covenant::addToStat(int stat, int amount)
{
    // A stat index out of range is ignored.
    if (stat >= 0 && stat < CovenantStatCount)
        setStat(stat, getStat(stat) + amount);
}
