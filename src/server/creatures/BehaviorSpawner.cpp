/*
 * Spawns monsters in runs that last a single start. shouldRun asks for an enemy in range and a
 * timer that is not still counting, and start places at most one Actor and restarts that timer.
 * Since shouldContinue refuses at once, the timer alone sets the pace between spawns.
 */
#include "server/creatures/BehaviorSpawner.h"

#include "assets/EntryFields.h"
#include "core/Direction.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/EntryLookup.h"
#include "server/entities/EntityWorld.h"

BehaviorSpawner::BehaviorSpawner()
{
    timers.add(&spawnTimer);
}

void BehaviorSpawner::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorSpawner*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    spawnTimer.copyTimeRange(other->spawnTimer);
}

namespace {

const EntryField<BehaviorSpawner::Settings> spawnerDataFields[] = {
    field::real("MaxRange", &BehaviorSpawner::Settings::maxRange),
};

} // namespace

void BehaviorSpawner::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, spawnerDataFields);
    const float spawnTime = entry->getFloat("SpawnTime", 0.0f);
    // A SpawnTime of 10 gives a wait between 10 and 11 seconds.
    spawnTimer.setMinMaxTime(spawnTime, 1.1f * spawnTime);
    settings.spawnEntity = findEntryOfType(entry->getString("SpawnEntity"), DbTypeActor);
}

bool BehaviorSpawner::shouldRun()
{
    Entity* foe = owner ? owner->getEnemy() : nullptr;
    // A timer that is not active does not block, so the first spawn need not wait for one.
    if (!foe || (spawnTimer.isActive() && !spawnTimer.isDone()))
        return false;
    return owner->getDistanceTo(foe, false) < settings.maxRange;
}

void BehaviorSpawner::start()
{
    if (settings.spawnEntity && gEntityWorld && owner) {
        auto* spawned = new Actor;
        spawned->setDatabaseEntry(settings.spawnEntity);
        bool placed = false;
        for (int d = 0; d < NumSimpleDirections && !placed; ++d) {
            const Position p =
                owner->getPosition() + Direction(static_cast<SimpleDirection>(d)).getGridOffset();
            if (!gEntityWorld->isPositionClear(p, spawned, 0, false))
                continue;
            spawned->setPosition(p);
            spawned->setPreviousPosition(p);
            // The first clear tile ends the search even when addEntity refuses the monster with
            // -1; placed then stays false and the monster, still owned here, is deleted below.
            placed = gEntityWorld->addEntity(spawned) != -1;
            break;
        }
        if (!placed)
            delete spawned;
    }
    spawnTimer.start();
}
