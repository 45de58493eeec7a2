// Planets: population and the health that follows it, the four productions,
// the paced production round and growth, scanning and discovery, colonising,
// guards and starbases, type changes, destruction and subrace recruiting.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/UseCheck.h"
#include "shared/World.h"

namespace {

const int planetDiscoveryExperience = 4;
const float recruitRadius = 300.0f;
const int kindLiving = 17;
// The quest-giver notice's code for a destroyed planet.
const int questGiverLostDestroyed = 2;
const char* const newUndeadEffect = "EnhancementNewUndead";
// The colour that ends a coloured name in a message.
const int plainTextColor = 145;
// Below this a covenant's only planet is not let die of hunger.
const float lastPlanetFloor = 0.25f;

// Health points per unit of population. With monster level 5, 0.1 per level, a planet multiplier
// of 100 and difficulty 1.0 this is (1 + 4 * 0.1) * 100 = 140. Without rules it is 0, which also
// makes the health 0.
float healthFactor(int levelIndex)
{
    if (!gGameRules)
        return 0.0f;
    const int monsterLevel = gEntityWorld ? gEntityWorld->getMonsterLevel(levelIndex) : 1;
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    // A difficulty outside the table counts as 1.0 instead of reading past the array.
    const float difficultyMult = difficulty >= 0 && difficulty < WorldDifficultyLevelCount
                                     ? gGameRules->difficultyHealthMult[difficulty]
                                     : 1.0f;
    return (1.0f + static_cast<float>(monsterLevel - 1) * gGameRules->planetHealthMultPerLevel) *
           gGameRules->planetHealthMult * difficultyMult;
}

int planetMonsterLevel(const Entity& planet)
{
    return gEntityWorld ? gEntityWorld->getMonsterLevel(planet.getPosition().level) : 1;
}

// Takes any entity: one that is no Sentient can still count through its covenant's infection. No
// killer means not undead.
bool isUndeadKiller(const Entity* killer)
{
    if (!killer)
        return false;
    const auto* sentient = dynamic_cast<const Sentient*>(killer);
    const CovenantView* covenant = covenantView(killer->getCovenant());
    return (sentient && sentient->hasStatusEffect(newUndeadEffect)) ||
           (covenant && covenant->definition && covenant->definition->undeadInfection);
}

String displayName(const Entity* entity)
{
    return gEntityWorld ? gEntityWorld->getEntityDisplayName(entity) : String();
}

} // namespace

// ---- Population and health ----

float Actor::getPopulation() const
{
    // The statistic holds thousandths of the unit used by the formulas here: a stored 2500 is a
    // population of 2.5.
    return static_cast<float>(getStat(StatPopulation)) / 1000.0f;
}

// The covenant need not be the owner, so this also answers what the planet would hold for another
// one. Null leaves out the covenant's bonus and multiplier.
float Actor::getMaxPopulation(const Covenant* covenant) const
{
    if (!planetType || !monsterType)
        return 0.0f;
    const float extra = covenant ? covenantView(covenant)->getPlanetBonusMaxPopulationMult(planetType) : 0.0f;
    float base = planetType->getMaxPopulation(monsterType->planetSize, extra);
    if (covenant) {
        base *= covenantView(covenant)->getCovenantMultiplier(CovenantMultiplierTypeMaxPopulation);
        // A covenant below the type's minimum level can hold nobody here, except on a planet it
        // already owns, whose capacity must not drop to 0.
        if (planetType->minLevel > covenantView(covenant)->level && covenant != getCovenant())
            base = 0.0f;
    }
    return base;
}

void Actor::setPopulation(float value, bool setHealth)
{
    // Clamped to the capacity under the current owner, so that owner must be set before this is
    // called.
    const float clamped = std::max(0.0f, std::min(value, getMaxPopulation(getCovenant())));
    setStat(StatPopulation, randomRound(clamped * 1000.0f));
    if (!setHealth)
        return;
    // Read back through getPopulation, so that health matches the rounded value in the statistic
    // and not the one asked for.
    health = healthForPopulation(getPopulation());
    if (health > 0)
        planetDestroyed = false;
}

int Actor::healthForPopulation(float population) const
{
    // Rounded up so that a tiny population still has health: with a factor of 140, a population of
    // 0.001 gives 0.14 and so 1 point.
    return static_cast<int>(std::ceil(healthFactor(getPosition().level) * population));
}

float Actor::populationForHealth(int value) const
{
    // Undoes healthForPopulation except for its rounding up: 1 point at a factor of 140 gives
    // about 0.007, though 0.001 had already been enough for that point. A factor of 0 gives 0
    // instead of dividing by it.
    const float factor = healthFactor(getPosition().level);
    return factor > 0.0f ? static_cast<float>(value) / factor : 0.0f;
}

int Actor::getPlanetMaxHealth() const
{
    const int value = healthForPopulation(getMaxPopulation(getCovenant()));
    // An owned planet keeps a maximum of at least 1, even when its capacity comes to 0.
    return getCovenant() ? std::max(value, 1) : value;
}

// ---- Production ----

namespace {

// What differs between the four productions once the planet type has given its base value. The
// member pointer picks the matching bonus field from the rules, so finishProduction needs no
// switch.
struct ProductionKind {
    DynamicCharacterStat dynamicStat;
    int multiplier;
    bool usesProductionFactor;
    float GameSystemTuning::*behindBonus;
};

// Food is the one kind that skips the covenant's production factor.
const ProductionKind foodKind = {DynamicCharacterStatFoodProduction, CovenantMultiplierTypeFoodProduced,
                                 false, &GameSystemTuning::covenantBehindBonusFood};
const ProductionKind mineralsKind = {DynamicCharacterStatMineralsProduction,
                                     CovenantMultiplierTypeMineralsProduced, true,
                                     &GameSystemTuning::covenantBehindBonusMinerals};
const ProductionKind technologyKind = {DynamicCharacterStatTechnologyProduction,
                                       CovenantMultiplierTypeTechnologyProduced, true,
                                       &GameSystemTuning::covenantBehindBonusTechnology};
const ProductionKind moneyKind = {DynamicCharacterStatMoneyProduction, CovenantMultiplierTypeMoneyProduced,
                                  true, &GameSystemTuning::covenantBehindBonusMoney};

// The dynamic statistics, starbase and covenant terms shared by the four.
float finishProduction(const Actor& planet, float value, const ProductionKind& kind)
{
    // The planet's own effects adjust the value first, then those of its first starbase, which
    // counts only once completed.
    planet.applyDynamicStatFloat(kind.dynamicStat, nullptr, nullptr, value);
    if (const Actor* starbase = planet.getFirstStarbase())
        if (starbase->hasBeenCompleted())
            starbase->applyDynamicStatFloat(kind.dynamicStat, nullptr, nullptr, value);
    // An unowned planet stops here, without covenant multipliers.
    const Covenant* covenant = planet.getCovenant();
    if (!covenant)
        return value;
    value *= covenantView(covenant)->getCovenantMultiplier(kind.multiplier);
    if (kind.usesProductionFactor)
        value *= covenantView(covenant)->getProductionFactor();
    // The catch-up bonus goes to covenants other than the strongest, if their definition allows
    // it. A value of 10 with multiplier 1.2, production factor 0.5 and bonus 1.5 ends as 10 * 1.2
    // * 0.5 * 1.5 = 9.
    if (covenantView(covenant)->definition && covenantView(covenant)->definition->covenantBehindBonuses &&
        gEntityWorld && gGameRules && gEntityWorld->getStrongestCovenant(true) != covenant)
        value *= gGameRules->*kind.behindBonus;
    return value;
}

} // namespace

float Actor::getFoodProduction(float population) const
{
    if (!planetType)
        return 0.0f;
    // Food depends on population and the covenant's bonus for this planet type; unlike the other
    // three productions it takes no level.
    const Covenant* covenant = getCovenant();
    const float bonus = covenant ? covenantView(covenant)->getPlanetBonusFoodProduced(planetType) : 0.0f;
    return finishProduction(*this, planetType->getFoodProduction(population, bonus), foodKind);
}

namespace {

// An owned planet produces at its covenant's level, an unowned one at its own. Without useLevel
// the answer is 1, which discovery uses to value planets evenly.
int productionLevel(const Actor& planet, bool useLevel)
{
    if (!useLevel)
        return 1;
    const Covenant* covenant = planet.getCovenant();
    return covenant ? covenantView(covenant)->level : planet.getStat(StatLevel);
}

} // namespace

float Actor::getMineralsProduction(float population, bool useLevel) const
{
    if (!planetType)
        return 0.0f;
    return finishProduction(
        *this, planetType->getMineralsProduction(population, productionLevel(*this, useLevel)), mineralsKind);
}

float Actor::getTechnologyProduction(float population, bool useLevel) const
{
    if (!planetType)
        return 0.0f;
    return finishProduction(*this,
                            planetType->getTechnologyProduction(population, productionLevel(*this, useLevel)),
                            technologyKind);
}

float Actor::getMoneyProduction(float population, bool useLevel) const
{
    if (!planetType)
        return 0.0f;
    return finishProduction(
        *this, planetType->getMoneyProduction(population, productionLevel(*this, useLevel)), moneyKind);
}

float Actor::getFoodEaten(float population) const
{
    float eaten = population * (gGameRules ? gGameRules->foodEatenPerPopulation : 0.0f);
    if (const Covenant* covenant = getCovenant())
        eaten *= covenantView(covenant)->getCovenantMultiplier(CovenantMultiplierTypeFoodNeeded);
    return eaten;
}

// ---- The production round ----

void Actor::updateProduction()
{
    CovenantView* covenant = covenantView(getCovenant());
    if (!isPlanet() || !covenant || !gGameRules)
        return;
    const float roundTime = gGameRules->planetResourcesTime;
    // The first call only starts the clock, so a planet waits a full round before it first
    // produces.
    if (!resourcesTimer.isActive()) {
        resourcesTimer.start(randomVariance(roundTime, 0.05f));
        return;
    }
    if (!resourcesTimer.isDone())
        return;
    // Restarted from now, so a late call yields one round and does not make up for missed ones.
    resourcesTimer.start(randomVariance(roundTime, 0.05f));

    // Read once, before growth, so that the four productions and the food eaten refer to the same
    // population.
    const float population = getPopulation();
    // Stores the surplus or shortfall. The result may be negative, which updatePopulationGrowth
    // takes as hunger in the same round.
    setStat(StatFood,
            getStat(StatFood) + randomRound(getFoodProduction(population) - getFoodEaten(population)));
    setStat(StatMinerals, getStat(StatMinerals) + randomRound(getMineralsProduction(population, true)));
    // Technology and money go to the covenant's store, while food and minerals stay on the planet.
    covenant->setStat(CovenantStatTechnology, covenant->getStat(CovenantStatTechnology) +
                                                  randomRound(getTechnologyProduction(population, true)));
    covenant->setStat(CovenantStatMoney, covenant->getStat(CovenantStatMoney) +
                                             randomRound(getMoneyProduction(population, true)));
    // Runs after the food is booked, because growth is paid from the store or cut by its
    // shortfall.
    updatePopulationGrowth();
    covenant->onPlanetProductionRound(this);
}

// Turns the food store into a growth rate, spending the store or clearing the debt on the way,
// then applies the rate to the population. Each call uses up food, so it belongs to one production
// round.
void Actor::updatePopulationGrowth()
{
    if (!gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const CovenantView* covenant = covenantView(getCovenant());
    const float population = getPopulation();
    const float maxPopulation = getMaxPopulation(getCovenant());
    const float food = static_cast<float>(getStat(StatFood));
    const float eaten = getFoodEaten(population);

    float growth = 0.0f;
    if (population > maxPopulation)
        growth += rules.overPopulatedPopulationGrowth;
    if (food >= 0.0f && maxPopulation > population) {
        // How many rounds of eating the store would cover; 0 when nothing is eaten, which leaves
        // just the base growth.
        const float ratio = eaten > 0.0f ? food / eaten : 0.0f;
        float extra = ratio * rules.extraFoodPopulationGrowthMult;
        // With 100 food, 10 eaten and a multiplier of 0.01, extra is 10 * 0.01 = 0.1. A cap of
        // 0.05 needs half of that, so ceil(100 * 0.05 / 0.1) = 50 food is used and 50 remains.
        if (extra > rules.maxExtraPopulationGrowth) {
            // Only the share of the food that the capped growth needs is
            // eaten; the rest stays in store.
            setStat(StatFood,
                    static_cast<int>(food - std::ceil(food * rules.maxExtraPopulationGrowth / extra)));
            extra = rules.maxExtraPopulationGrowth;
        } else {
            // Below the cap the whole store is turned into growth.
            setStat(StatFood, 0);
        }
        growth += extra + rules.basePopulationGrowth;
        // The multiplier covers extra and base growth together. The overpopulation term cannot be
        // in the sum, since this branch needs room below the maximum.
        if (covenant)
            growth *= covenant->getCovenantMultiplier(CovenantMultiplierTypePopulationGrowth);
    }
    if (food < 0.0f && eaten > 0.0f) {
        // The debt is cleared and paid for in population instead. A store of -5 with 10 eaten is a
        // shortage of 0.5; times a multiplier of -0.1 that gives -0.05, and a minimum of -0.03
        // would limit it to -0.03.
        setStat(StatFood, 0);
        growth += (-food / eaten) * rules.missingFoodPopulationGrowthMult;
        growth = std::max(growth, rules.minMissingFoodPopulationGrowth);
    }
    applyDynamicStatFloat(DynamicCharacterStatPopulationGrowth, nullptr, nullptr, growth);
    populationGrowth = growth;

    float next = population + population * growth;
    // Guards a covenant's only planet unless genocide applies. A population of 0.26 shrinking by
    // 10 percent would be 0.234 and is held at 0.25; one already at 0.2 stays at 0.2 and is not
    // lifted to the floor.
    if (next < lastPlanetFloor && covenant && covenant->getNumPlanets() == 1 && !isGenocide())
        next = population < lastPlanetFloor ? population : lastPlanetFloor;
    // Health is derived anew from the resulting population.
    setPopulation(next, true);
}

// ---- Covenants ----

void Actor::setCovenantIndex(int index)
{
    // Joining the same covenant again must not wipe the damage records and enemies below.
    if (index == covenantIndex)
        return;
    // The actor's own covenant, not the one a leader lends it.
    if (Covenant* old = Entity::getCovenant())
        covenantView(old)->removeMember(this);
    // The old covenant has to drop the member before this line and the new one add it after,
    // because Entity::getCovenant is asked on both sides of the change.
    Sentient::setCovenantIndex(index);
    if (Covenant* joined = Entity::getCovenant())
        covenantView(joined)->addMember(this);
    // Damage, attacker and enemies were recorded under the old allegiance and are dropped with it.
    damagingCovenants.clear();
    damageByCovenant.clear();
    lastAttacker = nullptr;
    clearEnemies();
}

// Gives a newly taken planet its starting population and health. The planet must already belong to
// the covenant: setPopulation clamps by getCovenant(), not by this argument.
void Actor::onPlanetColonised(Covenant* covenant, bool home)
{
    if (!covenant || !gGameRules)
        return;
    const float start =
        home ? gGameRules->homePlanetStartingPopulation : gGameRules->planetStartingPopulation;
    setPopulation(
        start * covenantView(covenant)->getCovenantMultiplier(CovenantMultiplierTypeInitialPopulation), true);
    recalculateStats(false);
    damagingCovenants.clear();
    damageByCovenant.clear();
    lastAttacker = nullptr;
    clearEnemies();
}

// ---- Scanning and discovery ----

void Actor::use(Entity* user)
{
    if (!isPlanet()) {
        Sentient::use(user);
        return;
    }
    // Only a planet still undiscovered reacts to being used.
    if (!user || !(getFlags() & EntityFlagUndiscovered))
        return;
    // A player names the planet from its client: the server's own check.
    if (dynamic_cast<Player*>(user) && !canPlayerUse(user, this, "scan"))
        return;
    const int userLevel = user->getStat(StatLevel);
    const float seconds = gEntityWorld ? gEntityWorld->getPlanetScanTime(userLevel, planetMonsterLevel(*this)) : 0.0f;
    auto* scanner = dynamic_cast<Sentient*>(user);
    // A scan that takes time needs a Sentient to carry the timed action. With a time of 0, or
    // another kind of user, discovery happens at once.
    if (seconds > 0.0f && scanner) {
        scanner->startTimedAction(TimedActionScanning, seconds, Sentient::eventType("UseEntity"));
        return;
    }
    activate(user);
}

void Actor::activate(Entity* user)
{
    if (!isPlanet()) {
        Sentient::activate(user);
        return;
    }
    if (!user || !(getFlags() & EntityFlagUndiscovered))
        return;
    // Cleared before the rewards are given, so that a second activation returns above and pays
    // nothing.
    setFlag(EntityFlagUndiscovered, false);
    if (gEntityWorld)
        gEntityWorld->onPlanetDiscovered(this, user);

    // Capacity without an owner, so the experience does not depend on a covenant's population
    // bonuses.
    const float maxPopulation = getMaxPopulation(nullptr);
    // With no covenant the productions are those of the type at level 1.
    const float worth =
        1.0f + getFoodProduction(maxPopulation) + getMineralsProduction(maxPopulation, false) +
        getTechnologyProduction(maxPopulation, false) + getMoneyProduction(maxPopulation, false);
    const int monsterLevel = planetMonsterLevel(*this);
    // The worth scales the experience. Productions of 4, 3, 2 and 5 give 1 + 14 = 15; the leading
    // 1 keeps a barren planet from being worth nothing.
    user->awardKillExperience(monsterLevel, planetDiscoveryExperience, worth);

    auto* player = dynamic_cast<Player*>(user);
    bool found = false;
    const int finds = gGameRules ? static_cast<int>(gGameRules->planetChestName.size()) : 0;
    for (int i = 0; i < finds; ++i) {
        String chestName;
        String requiredEffect;
        String text;
        float chance = 0.0f;
        gGameRules->getPlanetChest(i, chestName, requiredEffect, text, chance);
        // An entry tied to an effect is passed over, without a roll, unless this planet has that
        // effect.
        if (!requiredEffect.empty() && !hasStatusEffect(requiredEffect))
            continue;
        DatabaseEntry* chest = gDatabase && !chestName.empty()
                                   ? gDatabase->findEntry(chestName, String(), DbTypeChest)
                                   : nullptr;
        if (!chest || gDatabase->getEntryType(chest) != DbTypeChest)
            continue;
        if (!(chance > 0.0f) || !(chance > randomFloat(1.0f, 0)))
            continue;
        if (gEntityWorld)
            gEntityWorld->giveDiscoveryChest(*user, *chest, getPosition(), monsterLevel);
        if (gEntityWorld && player)
            gEntityWorld->sendMessageToPlayer(player,
                                       LocalizationSystem::makeKey(text, "%s", displayName(this).c_str()),
                                       NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
        // A find that depended on luck ends the search, so at most one of those is given. A
        // certain one, with a chance of 1 or more, lets the later entries be tried too.
        if (chance < 1.0f)
            return;
        found = true;
    }
    // The plain discovery message is for a player who got no chest.
    if (found || !planetType || !monsterType || !gEntityWorld || !player)
        return;
    const String sizeName = planetType->getSizeTypeName(monsterType->planetSize);
    gEntityWorld->sendMessageToPlayer(
        player,
        LocalizationSystem::makeKey("DiscoveredPlanet", "%s %s", displayName(this).c_str(), sizeName.c_str()),
        NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
}

// ---- Guards and starbases ----

void Actor::checkProtected()
{
    // A follower passes the question up to its leader until a planet is reached. The test against
    // itself prevents endless recursion when an actor is its own leader.
    if (!isPlanet()) {
        Actor* leader = dynamic_cast<Actor*>(getLeader());
        if (leader && leader != this)
            leader->checkProtected();
        return;
    }
    // An unguarded living planet asks for help through a guard quest; one that is already guarded
    // needs none.
    if (!isAlive() || isGuarded() || !gEntityWorld || !gDatabase)
        return;
    DatabaseEntry* definition = gDatabase->findEntry("QuestGuardPlanet", String(), DbTypeQuest);
    if (definition)
        gEntityWorld->createQuest(definition, this, nullptr, nullptr, false, nullptr);
}

bool Actor::hasStarbase(const DatabaseEntry* entry, bool completedOnly) const
{
    Array<Entity*> followers;
    getFollowers(followers);
    for (Entity* follower : followers) {
        auto* station = dynamic_cast<Actor*>(follower);
        if (!station || !station->isStarbase())
            continue;
        if (completedOnly && !station->hasBeenCompleted())
            continue;
        // A null entry matches any starbase among the followers.
        if (entry && station->getDatabaseEntry() != entry)
            continue;
        return true;
    }
    return false;
}

bool Actor::hasStarbaseOfKind(int kind, bool completedOnly) const
{
    const CovenantView* covenant = covenantView(getCovenant());
    if (!covenant || !covenant->isComputerRun())
        return false;
    const DatabaseEntry* entry = covenant->getStationEntry(kind);
    // The null test matters: hasStarbase takes a missing entry as "any kind" and would wrongly
    // report a match.
    return entry && hasStarbase(entry, completedOnly);
}

bool Actor::isGuarded() const
{
    // A starbase protects up to one and a half times its normal distance: for 200 the reach is
    // 300. Without rules the reach is 0 and no starbase counts.
    const float starbaseReach = 1.5f * (gGameRules ? gGameRules->starbaseDistanceFromPlanet : 0.0f);
    Array<Entity*> followers;
    getFollowers(followers);
    for (Entity* follower : followers) {
        auto* actor = dynamic_cast<Actor*>(follower);
        if (!actor || !actor->isAlive())
            continue;
        // Two neighbouring role values count as guards, wherever the actor is; a starbase has to
        // be near.
        if (actor->covenantRole == CovenantRolePlanetGuard ||
            actor->covenantRole == CovenantRolePlanetGuard + 1)
            return true;
        if (actor->isStarbase() && getDistanceTo(actor, false) < starbaseReach)
            return true;
    }
    return false;
}

// The first in the order getFollowers gives, finished or not; callers that need a working one
// check hasBeenCompleted themselves.
Actor* Actor::getFirstStarbase() const
{
    Array<Entity*> followers;
    getFollowers(followers);
    for (Entity* follower : followers)
        if (auto* actor = dynamic_cast<Actor*>(follower))
            if (actor->isStarbase())
                return actor;
    return nullptr;
}

// ---- Type changes ----

void Actor::changePlanetType(const String& planetTypeName, bool onlyWorse, bool onlyBetter,
                             const String& messageKey, bool silent)
{
    if (!isPlanet() || !gGameRules || !monsterType)
        return;
    PlanetType* next = gGameRules->findPlanetType(planetTypeName);
    if (!next || next == planetType)
        return;
    // Both types are compared at the same size and without bonuses, so only the types themselves
    // decide. Equal capacities pass under either restriction.
    const float nextCapacity = next->getMaxPopulation(1, 0.0f);
    const float currentCapacity = planetType->getMaxPopulation(1, 0.0f);
    if ((onlyWorse && nextCapacity > currentCapacity) || (onlyBetter && currentCapacity > nextCapacity))
        return;
    // The new type needs a monster type of the same planet size. The search comes before any
    // change, so a failure leaves the planet as it was.
    MonsterType* nextType = nullptr;
    for (MonsterType* type : gGameRules->monsterTypes)
        if (type && type->planetSize == monsterType->planetSize && type->planetType == next) {
            nextType = type;
            break;
        }
    if (!nextType)
        return;

    // Sent before the swap below, since the message names both the old and the new type.
    if (!silent && gEntityWorld) {
        const String key = messageKey.empty() ? String("PlanetTypeChange") : messageKey;
        gEntityWorld->broadcastRelationMessage(
            getCovenant(), nullptr, nullptr,
            LocalizationSystem::makeKey(key, "%s %s %s", displayName(this).c_str(), planetType->name.c_str(),
                                        next->name.c_str()),
            CovenantTreatyNone, 0);
    }
    // Must run while monsterType is still the old one, whose list names the enhancements to
    // remove.
    for (const String& name : monsterType->enhancement)
        removeStatusEffectByName(name, true);
    monsterType = nextType;
    // A new type without an archetype leaves the present one in place.
    archetype = nextType->archetype ? nextType->archetype : archetype;
    setDatabaseEntry(nextType->getDatabaseEntry());
    chooseModel();
    planetType = next;
    for (const String& name : nextType->enhancement)
        if (DatabaseEntry* entry =
                gDatabase ? gDatabase->findEntry(name, String(), DbTypeMonsterEnhancement) : nullptr)
            addEnhancement(entry);
    // Last, so that the statistics reflect the new type and its enhancements.
    recalculateStats(false);
}

// ---- Destruction ----

void Actor::destroyPlanet()
{
    if (!isPlanet())
        return;
    Entity* killerEntity = killer.get();
    // Kept here because setCovenantIndex(-1) below cuts the link, while the later steps still need
    // the former owner.
    Covenant* covenant = getCovenant();
    // The news text depends on the killer: its covenant if it has one, otherwise its own coloured
    // name if it is unique or rarer, otherwise its type's name. A killer that is no Actor brings
    // no message.
    if (auto* killerActor = dynamic_cast<Actor*>(killerEntity); killerActor && gEntityWorld) {
        const String name = displayName(this);
        const Covenant* killerCovenant = killerActor->getCovenant();
        String key;
        String arguments;
        if (killerCovenant) {
            key = "PlanetDestroyedByRace";
            arguments = formatString(
                "%s %s", name.c_str(),
                gEntityWorld->getCovenantName(covenantView(killerCovenant)->covenantIndex).c_str());
        } else if (killerActor->rarity >= MonsterRarityUnique) {
            key = "PlanetDestroyedByUniqueMonster";
            const String rarityColor =
                gGameRules ? gGameRules->getMonsterRarityColorCode(killerActor->rarity) : "";
            arguments = formatString("%s %s%s%s", name.c_str(), rarityColor.c_str(),
                                     displayName(killerActor).c_str(), getColorCode(plainTextColor).c_str());
        } else {
            key = "PlanetDestroyedByNormalMonster";
            arguments = formatString("%s %s", name.c_str(),
                                     killerActor->monsterType ? killerActor->monsterType->name.c_str() : "");
        }
        gEntityWorld->triggerNpcChat(0, key, arguments, false, nullptr, covenant);
    }

    setMaxHealth(0);
    health = 0;
    setStat(StatPopulation, 0);
    setStat(StatFood, 0);
    setStat(StatMinerals, 0);
    ++timesDestroyed;
    removeStatusEffectByName(newUndeadEffect, true);

    bool undead = false;
    if (covenant) {
        if (gEntityWorld)
            gEntityWorld->onActorLost(this, killerEntity);
        // Loot and the loss report are handled while the planet still belongs to its covenant.
        dropLoot(true, false, 0);
        setCovenantIndex(-1);
        // Called once the planet is ownerless, with the former covenant passed along; the planet
        // may have an owner again afterwards.
        if (gEntityWorld)
            gEntityWorld->takePlanetForSubrace(this, covenant, killerEntity);
        // Checked after the planet has left, so that the covenant is judged without it.
        covenantView(covenant)->checkForDestruction(killerEntity);
        if (gEntityWorld) {
            gEntityWorld->onNpcRemoved(this, questGiverLostDestroyed);
            gEntityWorld->updateLevelCovenantMask(getPosition().level);
        }
        // A planet that falls to the undead is not left empty: it takes the effect and is filled
        // to capacity, which also restores its health. The undead flag keeps the last block from
        // emptying it again.
        if (isUndeadKiller(killerEntity)) {
            addStatusEffectByName(newUndeadEffect, killerEntity, 1, false);
            recalculateStats(false);
            setPopulation(getMaxPopulation(getCovenant()), true);
            undead = true;
        }
    }
    // The planet may also decay into its type's degraded form. The change is silent and is refused
    // if that form would hold more people than the present one.
    if (planetType && planetType->degradeType && gGameRules &&
        gGameRules->degradePlanetAfterDestroyedChance > randomFloat(1.0f, 0))
        changePlanetType(planetType->degradePlanetType, true, false, String(), true);
    // A recalculation above would give it its health back; a destroyed
    // planet stays empty until it is colonised again (a subrace may have
    // taken it already).
    if (!undead && !getCovenant()) {
        setMaxHealth(0);
        health = 0;
        planetDestroyed = true;
    }
}

// ---- Subrace recruiting ----

void Actor::recruitSubraceMonster()
{
    CovenantView* covenant = covenantView(getCovenant());
    if (!isPlanet() || !covenant || !covenant->canRecruitMonsters() || !covenant->getDefinitionEntry() ||
        !gEntityWorld)
        return;
    // A planet that already leads someone recruits nobody.
    if (getFirstFollower())
        return;
    const String raceName = covenant->getDefinitionEntry()->getName();
    Array<Entity*> near;
    gEntityWorld->findEntitiesNear(this, recruitRadius, kindLiving, false, near);
    for (Entity* entity : near) {
        auto* monster = dynamic_cast<Actor*>(entity);
        if (!monster || monster == this || monster->getCovenant() || !monster->archetype)
            continue;
        // Fits only an unowned monster whose archetype names this covenant's race, ignoring case,
        // and has a positive subracePlanetDestroyedChance. That chance is not rolled here.
        if (!(monster->archetype->subracePlanetDestroyedChance > 0.0f) ||
            monster->archetype->subraceName.compareNoCase(raceName) != 0)
            continue;
        if (hasStatusEffectFlag("StopsConstruction") || monster->isQuestMonster() ||
            monster->isBeingRemoved() || monster->rarity >= MonsterRarityUnique)
            continue;
        addFollower(monster, 1);
        // The monster changes covenant only if it really became a follower of this planet.
        if (monster->getLeader() == this)
            monster->setCovenantIndex(covenant->covenantIndex);
        // One candidate per call: the search ends here even if the monster did not become a
        // follower.
        return;
    }
}
