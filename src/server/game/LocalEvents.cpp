// Local events of the world: the earthquake a heavy impact sets off.
#include <algorithm>

#include "server/game/LocalEvents.h"

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PlayerRoster.h"
#include "shared/World.h"

namespace {

const float weakGroundFadeSeconds = 0.5f;

} // namespace

// A groundWeaknessOf hook, when set, decides alone. Otherwise the entity's database entry is
// looked up by name in the rules' hazard list, and 0 means it is not weak ground.
int LocalEvents::getGroundWeakness(const Entity& entity) const
{
    if (groundWeaknessOf)
        return groundWeaknessOf(entity);
    // Weak ground is what an earthquake left: the level the rules give the
    // entry it was made from.
    const DatabaseEntry* entry = entity.getDatabaseEntry();
    if (!entry || !gGameRules)
        return 0;
    const GameRules& rules = *gGameRules;
    // The two lists are paired by index, so the shorter one bounds the walk.
    const size_t count =
        std::min(rules.earthquakeWeaknessHazardName.size(), rules.earthquakeWeaknessHazardLevel.size());
    // A name listed more than once counts with its highest level.
    int weakness = 0;
    for (size_t i = 0; i < count; ++i)
        if (rules.earthquakeWeaknessHazardName[i] == entry->getName())
            weakness = std::max(weakness, rules.earthquakeWeaknessHazardLevel[i]);
    return weakness;
}

// Works in two stages: shaking the screens of players by their distance, which happens on any
// level, then cracking the ground, which needs a dungeon level.
void LocalEvents::shakeScreen(const Position& position, float strength)
{
    if (!gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const float most = rules.screenShakeEarthquakeMax;
    // The maximum is also the divisor below, so zero or less skips the shaking but not the cracks.
    if (most > 0.0f) {
        for (Player* player : roster.players) {
            if (!player)
                continue;
            const float distance = player->getPosition().getDistanceTo(position);
            // Strength left after the distance, capped and scaled to the maximum. With a maximum
            // of 50, strength 80 and a distance multiplier of 2, distance 10 leaves 60 and gives
            // the full shake, distance 30 leaves 20 and gives 0.4 of it, and past 40 there is
            // none.
            const float amplitude = std::min(most, strength - distance * rules.earthquakeScreenShakeStrengthDistMult) /
                                    most * rules.earthquakeScreenShakeStrength;
            const float duration = std::min(most, strength - distance * rules.earthquakeScreenShakeTimeDistMult) /
                                   most * rules.earthquakeScreenShakeTime;
            if (amplitude > 0.0f && duration > 0.0f)
                world.sendLineToPlayer(player, formatString("shake %.1f %.1f", amplitude, duration));
        }
    }
    if (!gWorld || !gWorld->isDungeonLevel(position.level))
        return;

    // Weak ground already there grows first.
    {
        // The list is taken before anything grows, so a hazard spawned in this loop is not grown
        // again by it.
        Array<Entity*> near;
        world.getEntitiesInRadius(position, strength, false, near);
        for (Entity* entity : near)
            if (entity && getGroundWeakness(*entity) > 0)
                weakenGround(entity, entity->getPosition(), position, strength);
    }

    // Without a positive step the crack walk would never end.
    const float step = rules.earthquakeStepDistance;
    if (step <= 0.0f) {
        logDeveloper(formatString("EarthquakeStepDistance %g makes no cracks\n", step));
        return;
    }
    // The cracks spread from a point up to half the strength away from the impact, and
    // weakenGround measures their force from there.
    Position centre = position;
    centre += randomUnitVector2(0) * randomFloat(strength * 0.5f, 0);
    float travelled = 0.0f;
    // Strength 10 with step 3 tries four cracks, 0, 3, 6 and 9 away from the centre, each in its
    // own random direction.
    for (float remaining = strength; remaining > 0.0f; remaining -= step, travelled += step) {
        Position point = centre;
        point += randomUnitVector2(0) * travelled;
        point.snapToGrid();
        weakenGround(nullptr, point, centre, strength);
    }
}

// With an entity, existing weak ground is grown and replaced; with null, a new crack is tried at
// point. Both share the rolls below.
void LocalEvents::weakenGround(Entity* entity, const Position& point, const Position& centre, float strength)
{
    if (!gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    if (!entity) {
        // A crack beside weak ground leaves it to grow on its own.
        Array<Entity*> near;
        world.getEntitiesInRadius(point, rules.gridSize * 0.5f, false, near);
        for (Entity* other : near)
            if (other && getGroundWeakness(*other) > 0)
                return;
    }
    // Force falls by one per unit of distance from the centre, so ground farther away than the
    // strength stays whole.
    float force = strength - centre.getDistanceTo(point);
    if (force < 0.0f)
        return;
    force = std::min(force, rules.earthquakeMaxStrength);

    const int before = entity ? getGroundWeakness(*entity) : 0;
    int weakness = before;
    // Each passed roll raises the weakness by one, and the first failed roll or the maximum ends
    // it. Force 50 with an initial chance of 0.6 passes at 0.3; later steps, and ground already
    // weak, use the further chance.
    while (weakness < rules.earthquakeMaxGroundWeakness) {
        const float chance = force / 100.0f *
                             (weakness == 0 ? rules.earthquakeInitialWeakenChance : rules.earthquakeFurtherWeakenChance);
        if (chance <= 0.0f || randomFloat(1.0f, 0) >= chance)
            break;
        ++weakness;
    }
    // No roll passed: existing weak ground stays as it is and no new hazard is made.
    if (weakness == before)
        return;
    if (entity)
        entity->fadeRemove(weakGroundFadeSeconds);

    // Entries of other levels get weight 0 instead of being left out, so the picked index still
    // fits the rules' name list.
    Array<float> weights;
    const size_t count = std::min({rules.earthquakeWeaknessHazardName.size(), rules.earthquakeWeaknessHazardLevel.size(),
                                   rules.earthquakeWeaknessHazardChance.size()});
    for (size_t i = 0; i < count; ++i)
        weights.push_back(rules.earthquakeWeaknessHazardLevel[i] == weakness ? rules.earthquakeWeaknessHazardChance[i]
                                                                             : 0.0f);
    const int pick = randomWeightedIndex(weights, 0);
    if (pick < 0)
        return;
    Entity* made =
        world.spawnObjectByName(rules.earthquakeWeaknessHazardName[static_cast<size_t>(pick)], point, false);
    // Cracked ground is no monster of the level: it never comes back.
    if (auto* actor = dynamic_cast<Actor*>(made))
        actor->spawnedNaturally = false;
}
