// The computer-run covenant's treasury: selling, storing and taking items,
// recycling captured ships, buying better guards for its house; and its
// founding in a world with the start assets.
#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerRoster.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Town.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const int houseGroup = InventoryGroupIndexHouse;
const int stashGroup = InventoryGroupIndexStash;
const int lootGroup = InventoryGroupIndexLoot;
// A covenant made empty gets these places when it enters a world: four
// guards and four relics in its house, eight tradeable items in its stash.
const int houseSlots = Covenant::GuardCount + Covenant::RelicCount;
const int stashSlots = 8;
const float captureFadeSeconds = 1.0f;
// Random start items come only from this covenant level on.
const int randomItemsFromLevel = 6;
// Database entry names that giveStartRelics picks from by index, so a name added here also needs
// its own range in that draw.
const char* const relicBaseNames[] = {"Relic1", "Relic2", "Relic3"};
// The monster type of every covenant's founding crew.
const char* const crewTypeName = "CovenantCrew";

// Adds in 64 bits and clamps to the int range, so a stat near its limit stays there instead of
// wrapping to a negative number: 2147483000 + 1000 gives 2147483647.
int saturatedAdd(int a, long long b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Rounds up, so a small share of a positive value still counts for something: 3 x 0.1 gives 1.
// Only the upper end is capped.
long long ceilTimes(int value, float mult)
{
    // In float, as the tuning is written: 65 x 0.2 is 13, not 13.0000002.
    const double product = std::ceil(static_cast<float>(value) * mult);
    return product > static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(product);
}

// floor(value x the rules' sell percentage x the definition's share).
int salePrice(const ItemBase* item, const CovenantDefinition* definition)
{
    // Without an item or the rules the price is 0, and a missing definition has the same effect
    // through a share of 0. chooseGuardItem relies on this when it passes null for an empty slot.
    if (!item || !gGameRules)
        return 0;
    const float value = static_cast<float>(item->getValue(true));
    // A value of 200 with a sell percentage of 0.25 and a share of 0.5 gives 25. The clamp comes
    // before the cast because converting a double outside the int range is undefined.
    const double price = std::floor(static_cast<double>(value) * gGameRules->getSellPercent(value) *
                                    (definition ? definition->sellPercent : 0.0f));
    return price <= 0.0 ? 0 : price >= INT_MAX ? INT_MAX : static_cast<int>(price);
}

// Enlarges a group but does not shrink it, so a covenant that arrives with more slots keeps them
// and what lies in them.
void growInventory(InventoryBase* inventory, int group, int slots)
{
    if (inventory && inventory->getInventorySize(group) < slots)
        inventory->setInventorySize(group, slots);
}

// The cast turns an NPC of another class, or none at all, into null, so one null check by the
// caller covers a missing, unsuitable or dead vendor.
Vendor* livingGuardVendor()
{
    auto* vendor = gGame ? dynamic_cast<Vendor*>(gameTown()->getTownNpcOfType(NpcTypeVendorGuard)) : nullptr;
    return vendor && vendor->isAlive() ? vendor : nullptr;
}

} // namespace

// ---- Items ----

void ActorCovenant::sellItem(const ItemBase* item)
{
    if (!item)
        return;
    // A pile of money brings its full stack count, other goods go through salePrice. The item is
    // only read here, so the caller still owns it and decides whether it is deleted or stays where
    // it lies.
    if (Player::isMoney(item))
        earnMoney(item->stackCount, nullptr);
    else
        earnMoney(salePrice(item, definition), nullptr);
}

// The result tells who owns the item afterwards. True means an inventory holds it; false means it
// was learned, sold or null, and it remains the caller's to delete or leave in place.
bool ActorCovenant::storeItem(ItemBase* item)
{
    if (!item)
        return false;
    if (item->itemType == ItemTypeTechnology) {
        learnTechnology(item->sourceEntry);
        return false;
    }
    item->identified = true;
    InventoryBase* place = nullptr;
    int group = -1;
    int slot = -1;
    // Finding no place is not a failure: the item is turned into money instead. The slot that is
    // found may be occupied, in which case its old item is replaced below.
    if (!findItemPlace(item, true, place, group, slot) || !place) {
        sellItem(item);
        return false;
    }
    // The order matters: a relic's display goes while the slot still holds the relic, and the
    // price is read from the old item before deleteItem disposes of it.
    if (const ItemBase* old = place->getItem(group, slot)) {
        if (group == houseGroup && old->itemType == ItemTypeRelic)
            removeRelicDisplay(slot);
        sellItem(old);
        place->deleteItem(group, slot);
    }
    // Offers are tied to stash slots by number, so those on this slot end before a different item
    // moves into it.
    if (place == inventory && group == stashGroup)
        endOffersWithItem(slot);
    place->setItem(group, slot, item, false, false);
    if (place == inventory && group == houseGroup && item->itemType == ItemTypeRelic)
        placeRelic(item, slot);
    recalculateCrewStats(nullptr);
    return true;
}

// Takes ownership of the item unless it is null. What storeItem does not keep is deleted here, and
// the answer is still true, since a learned or sold item has been accepted too.
bool ActorCovenant::receiveItem(ItemBase* item, Entity*)
{
    if (!item)
        return false;
    if (!storeItem(item))
        delete item;
    return true;
}

// takeLoot asks this to choose between selling and storing. A player dealing with a different
// covenant does not count.
bool ActorCovenant::isPlayerDealing() const
{
    if (!gGame)
        return false;
    for (const Player* player : playerRoster()->players)
        if (player && player->getInteractionMode() == InteractionCovenant && player->getInteractionCovenant() == this)
            return true;
    return false;
}

void ActorCovenant::takeLoot(Entity* sentient)
{
    InventoryBase* loot = sentient ? sentient->getInventory() : nullptr;
    if (!loot)
        return;
    // Asked once before the loop, so the whole pile is treated the same way. While a player is
    // dealing nothing goes through storeItem, so the covenant's slots and the offers on them do
    // not change during the talks.
    const bool dealing = isPlayerDealing();
    for (int slot = 0; slot < loot->getInventorySize(lootGroup); ++slot) {
        // A stored item is taken out of the loot straight afterwards, because otherwise two
        // inventories would hold the same pointer.
        ItemBase* item = loot->getItem(lootGroup, slot);
        if (!item)
            continue;
        announceUniqueItem(item);
        // A sold item stays where it lies: the kill's loot is still there
        // for whoever comes by.
        if (dealing)
            sellItem(item);
        else if (storeItem(item))
            loot->removeItem(lootGroup, slot);
    }
}

// Used for items freshly made at the founding: either an inventory owns the item afterwards or it
// is deleted. Null passes through, so callers can hand over the result of a creation call
// unchecked.
void ActorCovenant::keepOrDestroy(ItemBase* item)
{
    if (item && !storeItem(item))
        delete item;
}

void ActorCovenant::onEntityCaptured(Actor* actor)
{
    if (!actor)
        return;
    if (!destroyed && gGame && gGameRules) {
        // A ship worth 65 with a mineral multiplier of 0.2 brings 13 minerals to one random
        // planet, and the credits multiplier works the same way on the covenant's money. Without a
        // planet the minerals are forgone, but the money is still paid.
        const int worth = covenantRelations()->getShipValue(actor);
        if (worth > 0) {
            if (Entity* planet = getRandomPlanet(nullptr))
                planet->setStat(StatMinerals,
                                saturatedAdd(planet->getStat(StatMinerals),
                                             ceilTimes(worth, gGameRules->raceShipMineralCostMult)));
            setStat(CovenantStatMoney,
                    saturatedAdd(getStat(CovenantStatMoney), ceilTimes(worth, gGameRules->raceShipCreditsCostMult)));
        }
    }
    // The ship is removed even when the covenant is destroyed or the ship was worth nothing. This
    // comes last because its value is read above.
    actor->fadeRemove(captureFadeSeconds);
}

// ---- Guards ----

ItemBase* ActorCovenant::chooseGuardItem(int slot)
{
    // Nothing is bought while income is negative or an alarm is on. The checks for inventory and
    // definition also cover upgradeGuards, which uses both unchecked once it has been given an
    // item.
    if (getIncome() < 0 || isAlarmActive() || !inventory || !definition)
        return nullptr;
    Vendor* vendor = livingGuardVendor();
    Entity* leader = getLeader();
    if (!vendor || !leader)
        return nullptr;
    // The candidate is made at the leader's level and belongs to this method until it is returned,
    // so a refusal from here on has to delete it.
    ItemBase* item = vendor->createGuardItem(leader->getStat(StatLevel));
    if (!item)
        return nullptr;
    const ItemBase* old = inventory->getItem(houseGroup, slot);
    const int oldValue = old ? old->getValue(true) : 0;
    const int newValue = item->getValue(true);
    // An empty slot counts as an old guard with value, sale price and upkeep of 0, so the tests
    // below need no separate case for it.
    const int sale = salePrice(old, definition);
    const long long money = getStat(CovenantStatMoney);
    const long long oldUpkeep = old ? old->getGuardTax() : 0;
    // If the old guard is worth 400 and sells for 100, a new one worth 500 needs 400 in money.
    // With an old upkeep of 10 and an income of 5 the new upkeep may be 15 at most, since the old
    // one falls away.
    const bool affordable = newValue >= oldValue && sale + money >= newValue &&
                            oldUpkeep + getIncome() >= item->getGuardTax();
    // An upgrade too small for what the covenant holds is not worth it.
    const bool tooSmall = sale * definition->minGuardBoost > newValue &&
                          newValue * definition->ignoreMinGuardBoostMult > money;
    // With a sale price of 100, a minGuardBoost of 6 and a new value of 500, 600 > 500 marks the
    // upgrade as small. An ignoreMinGuardBoostMult of 3 then refuses it while money is below 1500
    // and lets it through from there on.
    if (!affordable || tooSmall) {
        delete item;
        return nullptr;
    }
    return item;
}

void ActorCovenant::upgradeGuards(float)
{
    // The timer restarts before a slot or an item is sought, so a fruitless try also waits out a
    // whole period. A timer that is not active lets the call through.
    if (guardChangeTimer.isActive() && !guardChangeTimer.isDone())
        return;
    guardChangeTimer.start();
    const int slot = getGuardSlotToFill();
    if (slot < 0)
        return;
    ItemBase* item = chooseGuardItem(slot);
    if (!item)
        return;
    // The sale is credited before the new price is paid, because chooseGuardItem counted both
    // together: money of 400 plus a sale of 100 just pays for a guard worth 500. The price must be
    // read before the old item is deleted.
    if (const ItemBase* old = inventory->getItem(houseGroup, slot)) {
        setStat(CovenantStatMoney, saturatedAdd(getStat(CovenantStatMoney), salePrice(old, definition)));
        removeGuard(slot);
        inventory->deleteItem(houseGroup, slot);
    }
    setStat(CovenantStatMoney, std::max(0, getStat(CovenantStatMoney) - item->getValue(true)));
    inventory->setItem(houseGroup, slot, item, false, false);
    spawnGuard(item, slot);
    recalculateStats();
}

// ---- Founding ----

void ActorCovenant::chooseTraits()
{
    if (!gGameRules || gGameRules->getNumCovenantTraits() == 0 || !definition)
        return;
    chooseCovenantTraits(*definition, traits);
}

// Without a game the all-war setting cannot be read, and the colony ship is then included. The
// level that giveStartAssets passes has no effect on the fleet.
void ActorCovenant::createStartingFleet(int, Actor* planet)
{
    if (destroyed || !planet)
        return;
    createShip(planet, planet, CovenantShipRoleScout, false, true, false, true, false);
    createShip(planet, planet, CovenantShipRolePlanetGuard, false, true, false, true, false);
    createShip(planet, planet, CovenantShipRolePlanetGuard, false, true, false, true, false);
    if (!gGame || !covenantRelations()->allWar)
        createShip(planet, planet, CovenantShipRoleColonyShip, false, true, false, true, false);
}

void ActorCovenant::giveStartItems()
{
    if (!gSpawnSystem)
        return;
    // Each recruit that has a creature brings the full base set at its own level, so three
    // recruits and two base entries make six items. Those that find no place are sold by storeItem
    // and then deleted.
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        Actor* creature = recruit ? recruit->getActor() : nullptr;
        if (!creature)
            continue;
        for (int i = 0; i < definition->getNumBaseStartItems(); ++i)
            if (DatabaseEntry* base = definition->getBaseStartItem(i))
                keepOrDestroy(
                    gSpawnSystem->createItemFromSpawnList(creature->getStat(StatLevel), base, ItemRarityNormal));
    }
    if (level < randomItemsFromLevel)
        return;
    for (int i = 0; i < definition->startNumRandomItems; ++i) {
        RandomItemRequest request;
        request.level = level;
        request.magicFind = definition->startRandomItemMagicChance;
        request.minSpread = definition->startRandomItemMinSpread;
        request.maxSpread = definition->startRandomItemMaxSpread;
        ItemBase* item = gSpawnSystem->createRandomItem(request);
        if (item)
            item->identified = true;
        keepOrDestroy(item);
    }
}

void ActorCovenant::giveStartRelics()
{
    if (!gSpawnSystem || !gDatabase)
        return;
    const int count = definition->getStartNumRelics(level);
    for (int i = 0; i < count; ++i) {
        // A draw of 0.2 picks Relic1, 0.5 picks Relic2 and 0.7 picks Relic3. A name without a
        // database entry uses up its draw, so the covenant can end up with fewer relics than
        // count.
        const float r = randomFloat(1.0f, 0);
        const char* baseName = r < 0.33f ? relicBaseNames[0] : r >= 0.67f ? relicBaseNames[2] : relicBaseNames[1];
        DatabaseEntry* base = gDatabase->findEntry(baseName);
        if (!base)
            continue;
        const int rarity = gSpawnSystem->rollItemRarity(0, ItemRarityNormal, ItemRarityVeryRare);
        keepOrDestroy(gSpawnSystem->createItemFromSpawnList(level, base, rarity));
    }
}

int ActorCovenant::rollStartCrewLevel() const
{
    // At covenant level 20 a roll of 75 percent gives crew level 15; a world minimum of 18 then
    // lifts it to 18.
    const float percent = randomRange(definition->startRecruitMinLevelPercent,
                                      definition->startRecruitMaxLevelPercent, 0);
    int crewLevel = static_cast<int>(std::lround(static_cast<float>(level) * percent / 100.0f));
    // No crew weaker than the world's difficulty lets its monsters be.
    if (gWorld)
        crewLevel = std::max(crewLevel, gWorld->getMinMonsterLevel());
    // The rules' highest level wins over the world's minimum. The inner max keeps the upper bound
    // at 1 or more, since std::clamp requires that it is not below the lower one.
    const int most = gGameRules && gGameRules->maxLevel > 0 ? gGameRules->maxLevel : crewLevel;
    return std::clamp(crewLevel, 1, std::max(1, most));
}

void ActorCovenant::hireStartingCrew()
{
    if (!definition || !gGameRules || !gSpawnSystem)
        return;
    MonsterType* type = gGameRules->findMonsterType(crewTypeName);
    if (!type) {
        logWarning(formatString("Covenant %s founds without crew: no monster type %s\n", name.c_str(), crewTypeName));
        return;
    }
    const Position post = getLifestoneFrontPosition();
    // However low its level, a covenant founds with its hero: its lifestone
    // is as strong as its crew, so with none it would stand at 0 of 0 (in
    // grave danger from the first turn), and without a leader it could never
    // guard, raid or end a raid.
    const int count = std::max(1, definition->getStartNumRecruits(level));
    for (int i = 0; i < count; ++i) {
        // Asked afresh in each pass, because the recruit before took its place at the end of the
        // last one. When no place is free the covenant keeps those already hired.
        const int place = getFreeRecruitIndex();
        if (place == -1)
            return;
        Actor* creature = gSpawnSystem->spawnMonsterOfType(post, type, rollStartCrewLevel(), MonsterRarityNormal,
                                                           MonsterRarityNormal);
        if (!creature)
            return;
        auto recruit = std::make_unique<Recruit>();
        recruit->covenantIndex = covenantIndex;
        // The first is the hero who leads the others.
        recruit->hero = getLeaderRecruit() == nullptr;
        creature->hero = recruit->hero;
        recruit->setActor(creature, false);
        // From here on the covenant owns the recruit. The trait effects go on before the stats are
        // recalculated, so that the new totals include them.
        recruits[place] = std::move(recruit);
        applyTraitEffects(creature);
        creature->recalculateStats(false);
    }
}

void ActorCovenant::giveStartAssets(Actor* home)
{
    if (home && gGame) {
        gEntityWorld->colonizePlanet(home, this, true);
        createStartingFleet(level, home);
    }
    // The amount stays fractional through the covenant's multiplier and the world's modifier and
    // is floored once at the end. setupInWorld calls this method only with a definition, which is
    // why it is read unchecked here and in the item and relic steps.
    double money = definition->getStartMoney(level);
    money *= getCovenantMultiplier(CovenantMultiplierTypeStartingMoney);
    if (gGame)
        money = gEntityWorld->getModifiedValue(ModifiedNumberCovenantMoney, position.level, static_cast<float>(money));
    money = std::floor(money);
    earnMoney(money >= INT_MAX ? INT_MAX : money <= 0.0 ? 0 : static_cast<int>(money), nullptr);

    // The research is chosen first because its cost is read in the next statement. A cost of 101
    // with a share of 0.5 gives a head start of 51.
    chooseResearch();
    setStat(CovenantStatTechnology,
            static_cast<int>(std::min<long long>(ceilTimes(researchCost, definition->initialResearchedTechs), INT_MAX)));

    giveStartItems();
    giveStartRelics();
    if (Entity* stone = getLifestone()) {
        recalculateStats();
        stone->setHealth(stone->getMaxHealth());
    }
}

void ActorCovenant::setupInWorld(int startLevel, int difficulty, const Position& home, bool placed, bool appeared)
{
    if (gGameRules && definitionIndex >= 0)
        if (CovenantDefinition* own = gGameRules->getCovenantDefinition(definitionIndex))
            definition = own;
    // A start level of 0 counts as 1 before the boost is added, so 0 with a boost of 2 gives 3.
    // The definition has to be settled first, as it supplies the boost.
    level = std::max(startLevel, 1) + (definition ? definition->startingLevelBoost : 0);
    position = home;
    position.snapToGrid();
    difficultyLevel = difficulty;
    if (definition)
        difficultyModifier = definition->getRandomDifficultyModifier();
    growInventory(inventory, houseGroup, houseSlots);
    growInventory(inventory, stashGroup, stashSlots);

    const int levels = gWorld ? gWorld->getNumLevels() : 0;
    // Nothing is put into a world at a place that is not in it.
    const bool inWorld = position.level >= 0 && position.level < levels;
    if (inWorld) {
        createLifestone(-1, -1);
        createPedestals();
    }
    levelsExplored.assign(static_cast<size_t>(levels), false);
    levelsSeen.assign(static_cast<size_t>(levels), false);
    exploredCells.assign(static_cast<size_t>(levels), BitArray());
    // Comes before the hiring, because hireStartingCrew applies the trait effects to each new
    // creature.
    chooseTraits();
    if (definition) {
        scoutGuardPower = definition->initialDesiredScoutShipGuardPower;
        colonyShipGuardPower = definition->initialDesiredColonyShipGuardPower;
        attackShipGuardPower = definition->initialDesiredAttackShipGuardPower;
    }
    if (inWorld) {
        hireStartingCrew();
        // The maximum is recalculated with the crew in place before the health is filled; the
        // other way round the lifestone would be filled to its former maximum.
        if (Entity* stone = getLifestone()) {
            recalculateStats();
            stone->setHealth(stone->getMaxHealth());
        }
    }
    // A covenant that is already placed gets no start assets. One that stands where there is no
    // planet still gets money, research and items, but no colony and no fleet.
    if (!placed && inWorld && definition)
        giveStartAssets(gGame ? gEntityWorld->getPlanetAt(position) : nullptr);
    levelsAnnounced.assign(static_cast<size_t>(levels), false);
    setupTimers();

    // Returns before the galaxy is told, so a covenant without a level is destroyed and does not
    // reach onCovenantSetUp.
    if (!inWorld) {
        logWarning(formatString("Covenant %s has no level to start on and is destroyed\n", name.c_str()));
        destroy(nullptr, true, false);
        return;
    }
    if (PersistentGalaxy* galaxy = gGame ? persistentGalaxy() : nullptr)
        galaxy->onCovenantSetUp(this, appeared);
}
