// The computer-run covenant's stations: one per planet, a production
// station at the planet best at its kind of production, else a military
// one at its most valuable planet, now and then at a jump gate.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/EntityTable.h"
#include "server/game/WorldNews.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

constexpr int MoneyFloor = -2000000000;
// Placement tries around the base position before the last one is taken.
constexpr int PlacementTries = 10;
// Station kinds of production, in the order they are considered.
const int ProductionKinds[] = {30, 31, 32, 33};

// Rounds up so that a part of a unit is charged as a whole one: a cost of 101 at a multiplier of
// 0.5 gives 50.5 and is charged as 51.
int ceilToInt(double value)
{
    return static_cast<int>(std::ceil(value));
}

// Entities that are not actors are ignored. Without an entity table the answer is false, which
// callers take as a free spot.
bool anyActorNear(const Position& position, float radius, bool (*blocks)(const Actor&))
{
    Array<Entity*> near;
    if (!entityTable())
        return false;
    entityTable()->getEntitiesInRadius(position, radius, false, near);
    for (Entity* entity : near) {
        const auto* actor = dynamic_cast<const Actor*>(entity);
        if (actor && blocks(*actor))
            return true;
    }
    return false;
}

bool isStation(const Actor& actor)
{
    return actor.isStarbase();
}

bool crowdsOrbit(const Actor& actor)
{
    return actor.isPlanet() || actor.isStar() || actor.isStarbase();
}

// A random jump gate of the level that has no station near it; false for
// none.
bool pickGatePosition(int levelIndex, float reach, Position& out)
{
    // Only one gate is drawn, and if it is taken no other is tried. On false, out is left
    // untouched, and buildStarbase relies on that to keep the planet as its base.
    const Level* level = gWorld ? gWorld->getLevel(levelIndex) : nullptr;
    if (!level || level->getNumConnectors() == 0)
        return false;
    Position position;
    int target = -1;
    int targetConnector = -1;
    level->getConnector(randomInt(level->getNumConnectors(), 0), position, target, targetConnector);
    if (position.level < 0 || anyActorNear(position, reach, isStation))
        return false;
    out = position;
    return true;
}

} // namespace

int ActorCovenant::getMaxMilitaryStarbases() const
{
    const float mult = gWorld ? gWorld->getSectionMinLevelsMult() : 1.0f;
    // Rounds up, so 3 stations at a multiplier of 1.5 give 4.5 and allow 5. Without a definition
    // the limit is 0.
    return static_cast<int>(
        std::ceil(static_cast<float>(definition ? definition->maxMilitaryStarbases : 0) * mult));
}

bool ActorCovenant::mayBuildMilitaryStarbase(Actor* planet)
{
    if (!planet || countMilitaryStarbases() >= getMaxMilitaryStarbases())
        return false;
    // The planet is chosen once and then kept, so later calls for other planets get false until
    // the flag is cleared. The limit is tested first, so a covenant already at it makes no choice.
    if (!militaryStarbasePlanetChosen) {
        militaryStarbasePlanetChosen = true;
        Actor* chosen = nullptr;
        float best = 0.0f;
        for (int i = 0; i < getNumMemberPlaces(); ++i) {
            Actor* member = getMember(i);
            if (!member || !member->isPlanet() || member->hasStarbase(nullptr, false))
                continue;
            const float value = getPlanetValue(member, true, nullptr, false);
            // The first candidate is taken whatever its value, so planets worth 0 or less can
            // still be chosen. On equal values the earlier member stays.
            if (!chosen || value > best) {
                chosen = member;
                best = value;
            }
        }
        militaryStarbasePlanet = chosen;
    }
    // If no planet qualified, the stored choice is null and cannot equal the planet, which was
    // checked above.
    return planet == militaryStarbasePlanet.get();
}

bool ActorCovenant::buildStarbase(Actor* planet)
{
    if (!planet || !definition || !gGameRules || !worldNews() || !gSpawnSystem ||
        planet->hasStarbase(nullptr, false))
        return false;
    DatabaseEntry* entry = nullptr;
    // The first kind that has an entry and for which this planet is the best site wins; later
    // kinds are then not looked at.
    for (int kind : ProductionKinds) {
        DatabaseEntry* candidate = getStarbaseEntry(kind);
        if (candidate && isBestStarbaseSite(planet, kind, candidate)) {
            entry = candidate;
            break;
        }
    }
    const bool military = entry == nullptr;
    if (military) {
        // This call may fix the covenant's choice of planet, and the choice stands even if the
        // build fails further down for lack of minerals or money.
        if (!mayBuildMilitaryStarbase(planet))
            return false;
        entry = definition->getRandomStarbaseMilitary();
        if (!entry)
            return false;
    }

    const int cost = definition->getStarbaseCost(level, military);
    const int minerals = ceilToInt(static_cast<double>(cost) * gGameRules->raceShipMineralCostMult);
    const int money = ceilToInt(static_cast<double>(cost) * gGameRules->raceShipCreditsCostMult);
    // The minerals come from the planet and the money from the covenant. Both are checked before
    // the spawn but deducted only after it, so a failed spawn costs nothing.
    if (planet->getStat(StatMinerals) < minerals || getStat(CovenantStatMoney) < money)
        return false;

    const float reach = gGameRules->starbaseDistanceFromPlanet;
    Position base = planet->getPosition();
    bool gate = false;
    const float gateChance = definition->starbaseGateChance;
    // The random number is drawn only for a military station with a chance above 0. With a chance
    // of 0.25, a draw below 0.25 tries for a gate.
    if (military && gateChance > 0.0f && gateChance > randomFloat(1.0f, 0))
        gate = pickGatePosition(planet->getPosition().level, 1.5f * reach, base);

    Position at = base;
    Vector2 direction;
    // Each try lies reach away from the base and is accepted when no planet, star or station is
    // within half of that: for a reach of 20, at 20 units with 10 units clear.
    for (int attempt = 0; attempt < PlacementTries; ++attempt) {
        direction = randomUnitVector2(0);
        at = base + direction * reach;
        if (!anyActorNear(at, 0.5f * reach, crowdsOrbit))
            break;
    }

    Actor* station =
        gSpawnSystem->spawnMonsterOfEntry(at, entry, level, MonsterRarityNormal, MonsterRarityNormal);
    if (!station)
        return false;
    // The direction still points from the base to the accepted spot, so the station faces away
    // from the base.
    station->faceTowards(at + direction, false);
    applyTraitEffects(station);
    station->startBuilding();
    station->recalculateStats(true);
    planet->setStat(StatMinerals, std::max(0, planet->getStat(StatMinerals) - minerals));
    // The difference is taken in 64 bits so that it cannot overflow before it is held at
    // MoneyFloor and cast back.
    const int64_t left = static_cast<int64_t>(getStat(CovenantStatMoney)) - money;
    setStat(CovenantStatMoney, static_cast<int>(std::max<int64_t>(left, MoneyFloor)));
    station->setCovenantIndex(covenantIndex);
    planet->addFollower(station, -1);

    // Both texts take the same three arguments in the same order: planet, level and station name.
    // The level name is empty when there is no world.
    const String text =
        LocalizationSystem::makeKey(gate ? "XInYBuildingZGateStation" : "XInYBuildingZStation", "%s %s %s",
                                    worldNews()->getEntityDisplayName(planet, true).c_str(),
                                    gWorld ? gWorld->getLevelName(planet->getPosition().level).c_str() : "",
                                    entry->getString("Name").c_str());
    worldNews()->broadcastRelationMessage(this, nullptr, nullptr, text, CovenantTreatyNone, 0);
    return true;
}
