/*
 * Runs a one-shot trigger from set-up to save. Each frame, think first tries to give an unnamed
 * trigger a target, then shows the idle animation and fires when a player is close enough;
 * activate reaches the same fire method. The trigger name is the only link to what gets set off,
 * so linking means writing one name into both sides. The triggered flag guards fire against a
 * second run and is saved together with the name.
 */
#include "server/entities/Trigger.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/MathUtil.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "server/entities/Trap.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

// Level offsets of the gate a trigger opens; the world has far fewer levels.
const IntRange gateOffsetRange{0, 1000, OutOfRange::Clamp};
// The trap placed for a trigger lies at this share of its random distance: with a distance of 200
// the offset is scaled by 100.
const float spawnedLinkShare = 0.5f;

} // namespace

// A friend of Trigger, so that the table can point at its private fields.
struct TriggerReader {
    static void read(Trigger& trigger, DatabaseEntry* entry)
    {
        // Static, so the table is built once and shared by all triggers.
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
    // A null entry leaves the fields at their defaults, with both distances 0 and therefore no
    // firing by proximity.
    Entity::processDatabaseEntry(entry);
    if (entry)
        TriggerReader::read(*this, entry);
}

// ---- The frame ----

void Trigger::think(float dt)
{
    Entity::think(dt);
    if (!gEntityWorld)
        return;
    // Both ways of finding a target need an empty name. Linking waits for a player in range while
    // spawning does not, so a trigger set up for both usually spawns first, and the new name then
    // rules out linking.
    if (randomTriggerDistance > 0.0f && triggerName.empty()) {
        Player* player = gEntityWorld->getNearestPlayer(position, false);
        if (player && position.getDistanceTo(player->getPosition()) < randomTriggerDistance)
            linkRandomTarget();
    }
    if (spawnObjectDistance > 0.0f && triggerName.empty())
        spawnLinkedObject();
    playAnimation(String(triggered ? "idleOn" : "idleOff"), 2, AnimationEndLoop, false, false);
    // There is no test for triggered here because fire ignores repeated calls. A distance of 0
    // leaves only activate and direct calls to fire.
    if (triggerDistance > 0.0f) {
        Player* player = gEntityWorld->getNearestPlayer(position, false);
        if (player && position.getDistanceTo(player->getPosition()) < triggerDistance)
            fire(player);
    }
}

void Trigger::spawnLinkedObject()
{
    // The name is set only when the spawn succeeds, but the distance is cleared either way, which
    // is what stops a new try on the next frame.
    const Position spot = position + randomUnitVector2(0) * spawnObjectDistance;
    if (Entity* spawned = gEntityWorld->spawnObjectByName(spawnObjectName, spot, true)) {
        triggerName = formatString("random%d", entityNumber);
        spawned->setTriggerName(triggerName);
    }
    // Tried once.
    spawnObjectDistance = 0.0f;
}

void Trigger::linkRandomTarget()
{
    if (!gEntityWorld)
        return;
    // The name is taken before the search. As think links only while the name is empty, a search
    // without result is not repeated every frame.
    triggerName = formatString("random%d", entityNumber);
    Array<Entity*> near;
    gEntityWorld->findEntitiesNear(this, randomTriggerDistance, EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource, true, near);
    Array<Entity*> candidates;
    for (Entity* entity : near)
        if (entity->canBeTriggered())
            candidates.push_back(entity);
    if (!candidates.empty()) {
        // The target's own trigger name is replaced, so it now answers to this trigger.
        candidates[randomInt(static_cast<int>(candidates.size()), 0)]->setTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
        return;
    }
    if (!gEntityWorld->placesGroundTraps())
        return;
    const Position spot = position + randomUnitVector2(0) * (randomTriggerDistance * spawnedLinkShare);
    if (Entity* trap = gEntityWorld->placeGroundTrapAt(position.level, spot)) {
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
    if (triggered || !gEntityWorld)
        return;
    playAnimation(String("triggered"), 5, AnimationEndStop, true, false);
    // Set before anything is set off, so a call that comes back to this trigger returns at once.
    triggered = true;
    gEntityWorld->fireTrigger(activator, this, triggerName);
    if (superSecret)
        gEntityWorld->onSuperSecretFound(activator);
    // An unlock needs somebody to receive it, so firing without an activator skips it.
    if (!unlockName.empty() && activator)
        getTrapServices().grantUnlock(*activator, unlockName);
    if (unlockGateMinOffset > 0 || unlockGateMaxOffset > 0)
        openDeeperGate(activator);
    gEntityWorld->removeTriggeredBeacon(this);
    if (fadeTime > 0.0f)
        fadeRemove(fadeTime);
}

void Trigger::openDeeperGate(Entity* activator)
{
    // A maximum not above the minimum is ignored: 2 and 5 draw from that range, 3 and 0 give 3.
    const int offset = unlockGateMaxOffset > unlockGateMinOffset
                           ? randomIntRange(unlockGateMinOffset, unlockGateMaxOffset, 0)
                           : unlockGateMinOffset;
    // The target is capped at the last level: level 7 with offset 5 in a world of 10 levels gives
    // 9, not 12. Without a world the cap is the trigger's own level.
    const int last = gWorld ? gWorld->getNumLevels() - 1 : position.level;
    auto* player = dynamic_cast<Player*>(activator);
    if (player && position.level >= 0)
        gEntityWorld->activateGate(std::min(position.level + offset, last), player);
}

// ---- The world save ----

bool Trigger::shouldSave() const
{
    // A fired trigger that is fading away must not come back with a load. One without a fade time
    // stays saveable and keeps its fired state.
    if (triggered && fadeTime > 0.0f)
        return false;
    return Entity::shouldSave();
}

void Trigger::writeState(PackedData& data)
{
    // The order must match readState.
    data.writeBool(triggered);
    data.writeString(triggerName);
}

bool Trigger::readState(PackedData& data, int)
{
    // Both values are read before any field changes, so failed data leaves the trigger as it was.
    const bool wasTriggered = data.readBool();
    String name = data.readString();
    if (data.hasFailed())
        return false;
    // The state is restored without calling fire, since that would set off the traps and grant the
    // unlock again.
    if (wasTriggered) {
        playAnimation(String("triggered"), 5, AnimationEndStop, true, false);
        triggered = true;
    }
    // A restored name that is not empty also keeps think from linking or spawning anew.
    triggerName = name;
    return true;
}
