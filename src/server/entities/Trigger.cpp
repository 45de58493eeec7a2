#include "server/entities/Trigger.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/MathUtil.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "server/entities/Trap.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// Level offsets of the gate a trigger opens; the world has far fewer levels.
const IntRange gateOffsetRange{0, 1000, OutOfRange::Clamp};
const float spawnedLinkShare = 0.5f;

} // namespace

struct TriggerReader {
    static void read(Trigger& trigger, DatabaseEntry* entry)
    {
        static const EntryField<Trigger> fields[] = {
            field::text("TriggerName", &Trigger::triggerName),
            field::real("TriggerDistance", &Trigger::triggerDistance),
            field::real("RandomTriggerDistance", &Trigger::randomTriggerDistance),
            field::flag("SuperSecret", &Trigger::superSecret),
            field::text("UnlockName", &Trigger::unlockName),
            field::real("FadeTime", &Trigger::fadeTime),
            field::text("SpawnObjectName", &Trigger::spawnObjectName),
            field::real("SpawnObjectDistance", &Trigger::spawnObjectDistance),
            field::flag("CanMonsterUse", &Trigger::canMonsterUse),
            field::integer("UnlockGateMinOffset", &Trigger::unlockGateMinOffset, 0, gateOffsetRange),
            field::integer("UnlockGateMaxOffset", &Trigger::unlockGateMaxOffset, 0, gateOffsetRange),
            field::flag("Beacon", &Trigger::beacon),
        };
        readEntryFields(entry, trigger, fields);
    }
};

void Trigger::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (entry)
        TriggerReader::read(*this, entry);
}

// ---- The frame ----

void Trigger::think(float dt)
{
    Entity::think(dt);
    if (!gGame)
        return;
    if (randomTriggerDistance > 0.0f && triggerName.empty()) {
        Player* player = gGame->getNearestPlayer(position, false);
        if (player && position.getDistanceTo(player->getPosition()) < randomTriggerDistance)
            linkRandomTarget();
    }
    if (spawnObjectDistance > 0.0f && triggerName.empty())
        spawnLinkedObject();
    playAnimation(String(triggered ? "idleOn" : "idleOff"), 2, AnimationEndLoop, false, false);
    if (triggerDistance > 0.0f) {
        Player* player = gGame->getNearestPlayer(position, false);
        if (player && position.getDistanceTo(player->getPosition()) < triggerDistance)
            fire(player);
    }
}

void Trigger::spawnLinkedObject()
{
    const Position spot = position + randomUnitVector2(0) * spawnObjectDistance;
    if (Entity* spawned = gGame->spawnObjectByName(spawnObjectName, spot, true)) {
        triggerName = formatString("random%d", entityNumber);
        spawned->setTriggerName(triggerName);
    }
    // Tried once.
    spawnObjectDistance = 0.0f;
}

void Trigger::linkRandomTarget()
{
    if (!gGame)
        return;
    triggerName = formatString("random%d", entityNumber);
    Array<Entity*> near;
    gGame->findEntitiesNear(this, randomTriggerDistance, Game::SearchAll | Game::SearchNotSource, true, near);
    Array<Entity*> candidates;
    for (Entity* entity : near)
        if (entity->canBeTriggered())
            candidates.push_back(entity);
    if (!candidates.empty()) {
        candidates[randomInt(static_cast<int>(candidates.size()), 0)]->setTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
        return;
    }
    if (!gGame->placeRandomGroundTrap)
        return;
    const Position spot = position + randomUnitVector2(0) * (randomTriggerDistance * spawnedLinkShare);
    if (Entity* trap = gGame->placeRandomGroundTrap(position.level, spot)) {
        trap->setTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
    }
}

// ---- Firing ----

void Trigger::activate(Entity* user)
{
    fire(user);
}

void Trigger::fire(Entity* activator)
{
    if (triggered || !gGame)
        return;
    playAnimation(String("triggered"), 5, AnimationEndStop, true, false);
    triggered = true;
    gGame->fireTrigger(activator, this, triggerName);
    if (superSecret)
        gGame->onSuperSecretFound(activator);
    if (!unlockName.empty() && activator)
        getTrapServices().grantUnlock(*activator, unlockName);
    if (unlockGateMinOffset > 0 || unlockGateMaxOffset > 0)
        openDeeperGate(activator);
    gGame->removeTriggeredBeacon(this);
    if (fadeTime > 0.0f)
        fadeRemove(fadeTime);
}

void Trigger::openDeeperGate(Entity* activator)
{
    const int offset = unlockGateMaxOffset > unlockGateMinOffset
                           ? randomIntRange(unlockGateMinOffset, unlockGateMaxOffset, 0)
                           : unlockGateMinOffset;
    const int last = gWorld ? gWorld->getNumLevels() - 1 : position.level;
    auto* player = dynamic_cast<Player*>(activator);
    if (player && position.level >= 0)
        gGame->activateGate(std::min(position.level + offset, last), player);
}

// ---- The world save ----

bool Trigger::shouldSave() const
{
    if (triggered && fadeTime > 0.0f)
        return false;
    return Entity::shouldSave();
}

void Trigger::writeState(PackedData& data)
{
    data.writeBool(triggered);
    data.writeString(triggerName);
}

bool Trigger::readState(PackedData& data, int)
{
    const bool wasTriggered = data.readBool();
    String name = data.readString();
    if (data.hasFailed())
        return false;
    if (wasTriggered) {
        playAnimation(String("triggered"), 5, AnimationEndStop, true, false);
        triggered = true;
    }
    triggerName = name;
    return true;
}

// ---- The world's side ----

void Game::fireTrigger(Entity* activator, Entity* source, const String& name)
{
    // A slot is read when its turn comes: a trap going off may add entities.
    const Array<GameEntityData>& slots = entityTable.getSlots();
    for (int slot = 0; slot < MaxGameEntities && slot < static_cast<int>(slots.size()); ++slot)
        if (Entity* entity = slots[slot].entity)
            entity->trigger(activator, name);
    if (tellQuestsOfTrigger)
        tellQuestsOfTrigger(activator, source, name);
}
