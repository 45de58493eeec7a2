// The server covenant's turn: its powers, the lifestone's regeneration and
// the warnings when it is in danger, the link between guards and their
// items, the statistics its crew and relics give it, and the crystal upkeep
// of each tax period.
#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/WorldNews.h"
#include "shared/items/ItemBase.h"

namespace {

const int houseGroup = InventoryGroupIndexHouse;
const int firstRelicSlot = 4;
// The warning levels of the lifestone and the levels it must climb back
// above before the same warning is given again.
const float dangerLevel = 0.25f;
// The gap between a warning level and its rearm level keeps a lifestone that hovers around 0.5 or
// 0.25 from repeating the warning with each small gain and loss.
const float threatenedLevel = 0.5f;
const float dangerRearmLevel = 0.30f;
const float threatenedRearmLevel = 0.55f;
// How much of the resistances and defence of its strongest member the
// lifestone takes.
const float lifestoneDefenseShare = 0.75f;

// A missing inventory reads like an empty slot, so callers need only one null test.
ItemBase* itemAt(const InventoryBase* inventory, int group, int slot)
{
    return inventory ? inventory->getItem(group, slot) : nullptr;
}

float sellPercentAtZero()
{
    return gGameRules ? gGameRules->getSellPercent(0.0f) : 0.0f;
}

} // namespace

// ---- Powers ----

void Covenant::calculatePower()
{
    calculatePowerPeople();
    calculatePowerItems();
    calculatePowerLifestone();
    calculatePowerHouse();
}

// The level counts with its progress as a fraction, and the sum is squared, so one strong creature
// outweighs several weak ones. Level 10 with 50 of 100 experience gives 10.5 squared, 110.25, cut
// to 110. The dead count 0, and where no experience is needed the level stands alone.
int Covenant::getEntityPeoplePower(const Entity* entity)
{
    if (!entity || entity->isDead())
        return 0;
    float x = static_cast<float>(entity->getStat(StatLevel));
    const int needed = entity->getStat(StatXpNeeded);
    if (needed > 0)
        x += static_cast<float>(entity->getStat(StatXp)) / static_cast<float>(needed);
    return static_cast<int>(x * x);
}

void Covenant::calculatePowerPeople()
{
    int power = 0;
    forEachCrewMember([&power](Actor& creature) { power += getEntityPeoplePower(&creature); });
    // Members are valued through the relations object, so without a running game they are left out
    // and only the crew counts.
    for (int i = 0; gGame && i < getNumMemberPlaces(); ++i)
        if (const Actor* member = getMember(i))
            power += covenantRelations()->getShipValue(member);
    setPower(CovenantPowerPeople, power);
}

void Covenant::calculatePowerItems()
{
    // Summed in 64 bits and capped at the end, because money and item values together could
    // overflow an int.
    long long power = getStat(CovenantStatMoney);
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        power += getItemsValue(recruit.get());
    for (int i = 0; i < getNumMemberPlaces(); ++i)
        if (const Actor* member = getMember(i); member && member->isPlanet())
            power += member->getStat(StatFood) + member->getStat(StatMinerals);
    setPower(CovenantPowerItems, static_cast<int>(std::min<long long>(power, INT32_MAX)));
}

void Covenant::calculatePowerLifestone()
{
    // A covenant without a lifestone has its technology power calculated in place of this one.
    if (const Entity* stone = getLifestone())
        setPower(CovenantPowerLifestone, stone->getHealth() + stone->getMaxHealth());
    else
        calculatePowerTechnology();
}

void Covenant::calculatePowerHouse()
{
    int power = getGuardAndRelicValue(false);
    for (int i = 0; i < getNumMemberPlaces(); ++i)
        if (const Actor* member = getMember(i); member && member->isPlanet())
            power += static_cast<int>(std::floor(getPlanetValue(member, false, nullptr, false)));
    setPower(CovenantPowerHouse, power);
}

// ---- The turn ----

void Covenant::think(float seconds)
{
    if (destroyed)
        return;
    numActiveMembers = countActiveMembers(true);
    if (shouldCalculatePower())
        calculatePower();

    if (Entity* stone = getLifestone()) {
        // The regeneration is an amount per minute, scaled to the seconds of this turn and halved
        // while the lifestone is below half health. With a regeneration of 120 and a turn of one
        // second the gain is 2, or 1 when badly damaged.
        float regen = static_cast<float>(lifestoneRegen) * seconds / 60.0f;
        if (getLifestoneHealthFraction() < 0.5f)
            regen *= 0.5f;
        const int gain = randomRound(regen);
        if (gain > 0)
            stone->setHealth(std::min(stone->getHealth() + gain, stone->getMaxHealth()));

        // The alarm level follows the health down at once, but up only past a rearm level. A fall
        // from 0.6 to 0.45 warns and stores 0.45. A rise to 0.52 leaves it there, so slipping back
        // to 0.48 is silent. Only above 0.55 does it follow upwards, and the next fall below 0.5
        // warns again. A fall past both levels in one turn gives a single warning.
        const float f = getLifestoneHealthFraction();
        float a = lifestoneAlarmLevel;
        if (((f < dangerLevel && a >= dangerLevel) || (f < threatenedLevel && a >= threatenedLevel)) && gGame)
            covenantWorld()->getNews().announceLifestoneDanger(covenantIndex, f);
        if (f <= a || (a < dangerLevel && f > dangerRearmLevel) ||
            (a < threatenedLevel && f > threatenedRearmLevel))
            a = f;
        lifestoneAlarmLevel = a;
        setLifestoneGlow(f);
    }

    setStat(CovenantStatAbsoluteInfluence, influence.getTotal());

    bool broke = false;
    for (int i = 0; i < GuardCount; ++i) {
        ItemBase* item = itemAt(inventory, houseGroup, i);
        const Actor* guard = getGuard(i);
        // A guard that is dead or gone leaves its item in the slot, marked as broken. The flag
        // also keeps this from happening again next turn, so the stats are recalculated once per
        // loss and not on every turn.
        if (item && !item->isBroken() && (!guard || guard->isDead())) {
            item->setBrokenFlag(true);
            broke = true;
        }
    }
    if (broke)
        recalculateStats();
    // The guard's health lives on in its item.
    for (int i = 0; i < GuardCount; ++i) {
        ItemBase* item = itemAt(inventory, houseGroup, i);
        if (const Actor* guard = getGuard(i); guard && item)
            item->stackCount = guard->getHealth();
    }
}

// Rebuilds everything from zero, so it can be called after any change to guards, relics or crew.
// The lifestone takes the best single value among the members for regeneration, armour, defence
// and resistances, but its maximum health grows with the sum of their health.
void Covenant::recalculateStats()
{
    lifestoneRegen = 0;
    lifestoneArmor = 0;
    lifestoneDefense = 0;
    std::fill(std::begin(lifestoneResistances), std::end(lifestoneResistances), 0);

    for (int type = 0; type < CovenantMultiplierTypeCount; ++type) {
        // Empty relic slots leave the product alone, so a covenant without relics has a multiplier
        // of 1.
        float product = 1.0f;
        for (int slot = firstRelicSlot; slot < firstRelicSlot + RelicCount; ++slot)
            if (const ItemBase* relic = itemAt(inventory, houseGroup, slot))
                product *= relic->getCovenantMultiplier(type);
        multipliers[type] = product;
    }
    calculateGuardCosts();

    long long sum = 0;
    auto takeStrengthOf = [this, &sum](const Entity& member) {
        const int maxHealth = member.getMaxHealth();
        sum += maxHealth;
        lifestoneRegen = std::max(lifestoneRegen, maxHealth);
        lifestoneArmor = std::max(lifestoneArmor, member.getStat(StatArmor));
        // Only the defence is reduced by the share; armour and resistances are taken whole. A best
        // defence of 101 gives 75.75, stored as 75.
        const float defense = static_cast<float>(member.getStat(StatDefense)) * lifestoneDefenseShare;
        if (defense > static_cast<float>(lifestoneDefense))
            lifestoneDefense = static_cast<int>(defense);
        for (int r = StatResistancePhysical; r <= StatResistanceMagic; ++r) {
            int& entry = lifestoneResistances[r - StatResistancePhysical];
            entry = std::max(entry, member.getStat(static_cast<CharacterStat>(r)));
        }
    };
    forEachCrewMember([&takeStrengthOf](Actor& creature) { takeStrengthOf(creature); });
    if (const Entity* hero = getNonRecruitHero())
        takeStrengthOf(*hero);

    const float regenMult = definition ? definition->lifestoneRegenMult : 0.0f;
    const float healthMult = definition ? definition->lifestoneHealthMult : 0.0f;
    // Regeneration is rounded up, so a small positive value still heals at least 1, while the
    // maximum health is rounded down. Without a definition both factors are 0.
    lifestoneRegen = static_cast<int>(std::ceil(static_cast<float>(lifestoneRegen) * regenMult));
    const int newMax = static_cast<int>(std::floor(
        static_cast<float>(sum) * getCovenantMultiplier(CovenantMultiplierTypeLifeStone) * healthMult));
    if (Entity* stone = getLifestone()) {
        // A maximum never set: the lifestone starts whole.
        if (stone->getMaxHealth() < 0)
            stone->setHealth(newMax);
        stone->setMaxHealth(newMax);
    }
}

// ---- Crystal upkeep ----

void Covenant::calculateGuardCosts()
{
    // Adds the guard tax of the items in groups 2 to 5 of the leader's inventory and of those in
    // the guard slots of the house. Without a leader only the house counts.
    long long costs = 0;
    const Entity* leader = getLeader();
    if (const InventoryBase* carried = leader ? leader->getInventory() : nullptr)
        for (int group = 2; group <= 5; ++group)
            for (int slot = 0; slot < carried->getInventorySize(group); ++slot)
                if (const ItemBase* item = carried->getItem(group, slot))
                    costs += item->getGuardTax();
    for (int slot = 0; slot < GuardCount; ++slot)
        if (const ItemBase* item = itemAt(inventory, houseGroup, slot))
            costs += item->getGuardTax();
    setStat(CovenantStatGuardCosts, static_cast<int>(std::min<long long>(costs, INT32_MAX)));
}

int Covenant::getBestTradeRouteIndex() const
{
    int best = -1;
    int bestIncome = 0;
    for (int i = 0; i < getNumRelations(); ++i) {
        const int route = getTradeRoute(i);
        if (route == TradeRouteNone)
            continue;
        const int income =
            getTradeRouteIncome(getTaxes(), i, static_cast<TradeRoute>(route), getTradeRouteTime(i));
        // The first route found is taken whatever its income, even 0, so -1 is returned only when
        // there are no routes at all. On a tie the lower index stays.
        if (best == -1 || income > bestIncome) {
            best = i;
            bestIncome = income;
        }
    }
    return best;
}

namespace {

void tellLeader(const Covenant& covenant, const String& text)
{
    if (!covenant.playerControlled || !gGame)
        return;
    // The cast also covers a covenant without a leader: it gives null, and nothing is sent.
    if (auto* player = dynamic_cast<Player*>(covenant.getLeader()))
        covenantWorld()->getNews().sendMessageToPlayer(player, text, WorldNews::MessageForeignNews, true, 0, -1, -1);
}

} // namespace

void Covenant::payCrystalUpkeep()
{
    // Each pass sells one thing and starts over, until the covenant can pay
    // or has nothing left to sell.
    for (;;) {
        // Income and money are read anew on each pass, since the sale before may have changed
        // both. With an income of -100 the loop ends as soon as there are 100 crystals.
        const int income = getIncome();
        const int money = getStat(CovenantStatMoney);
        if (income >= 0 || money >= -income)
            break;
        // Guards in the house go first, then the guard items the leader carries, and trade routes
        // last. The message has to be built before removeGuard(), because it takes the name from
        // the guard itself.
        if (const int slot = getMostValuableGuardSlot(); getGuard(slot)) {
            ItemBase* item = inventory->removeItem(houseGroup, slot);
            tellLeader(*this,
                       LocalizationSystem::makeKey("RanOutOfCrystalsHadToSellXGuard", "%s",
                                                   gEntityWorld->getEntityDisplayName(getGuard(slot)).c_str()));
            // The proceeds are rounded down: a value of 150 at a share of 0.25 brings 37. The
            // removed item belongs to this method from here on and is deleted below.
            if (item)
                setStat(CovenantStatMoney,
                        money + static_cast<int>(std::floor(item->getValue(true) * sellPercentAtZero())));
            removeGuard(slot);
            delete item;
            // Adds up the guard costs again without the sold item, before the next pass asks for
            // the income.
            recalculateStats();
            continue;
        }
        int group = 0;
        int slot = -1;
        Entity* leader = getLeader();
        Inventory* leaderInventory = leader ? leader->getInventory() : nullptr;
        findSellableGuardItem(group, slot);
        if (slot != -1 && leaderInventory) {
            tellLeader(*this, "$$RanOutOfCrystalsHadToSellGuardFromIinv$$");
            ItemBase* item = leaderInventory->removeItem(group, slot);
            if (item)
                setStat(CovenantStatMoney,
                        money + static_cast<int>(std::floor(item->getValue(true) * sellPercentAtZero())));
            delete item;
            recalculateStats();
            // If nothing came out of the inventory, another pass would find the same slot again
            // and never end, so the loop stops here.
            if (item)
                continue;
            break;
        }
        const int partner = getBestTradeRouteIndex();
        if (partner != -1 && gGame) {
            tellLeader(*this, LocalizationSystem::makeKey("RanOutOfCrystalsHadToCancelTradeRoute", "%s",
                                                          gEntityWorld->getCovenantName(partner).c_str()));
            covenantRelations()->setTradeRoute(this, covenantRegistry()->at(partner), TradeRouteNone, false);
            if (getTradeRoute(partner) == TradeRouteNone)
                continue;
            // The world would not end the route: stop rather than ask again.
            setTradeRoute(partner, TradeRouteNone);
            continue;
        }
        break;
    }
    const int income = getIncome();
    const int money = getStat(CovenantStatMoney);
    // Warns while the money covers the coming payment but no more than three of them: with an
    // income of -100, from 100 to 300 crystals. The test uses the money before this period's
    // payment.
    if (income < 0 && money >= -income && money <= 3 * -income)
        tellLeader(*this, "$$RunningLowOnCrystals$$");
    // A positive income is booked here too, not only the upkeep. The amount is also applied when
    // the loop ended because nothing was left to sell.
    setStat(CovenantStatMoney, money + income);
}
