/*
 * Places a Trap in the world as an entity and finds victims for it. Each frame think queues the
 * removal of a used-up trap, or lets a moving one creep toward the nearest player and, when its
 * timer allows, offers victims within reach. Two states differ here: done ends the offers of a
 * single-use trap, while Trap::isInactive decides when the entity goes. That gap lets a pending
 * spring, delay or projectile play out first.
 */
#include "server/entities/TrapGround.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/EventSystem.h"
#include "core/PackedData.h"
#include "server/entities/Trap.h"
#include "server/entities/EntityWorld.h"

namespace {

const float thinkTimeVariance = 0.1f;

bool isSpectator(const Entity* player)
{
    return (player->getFlags() & EntityFlagSpectator) != 0;
}

} // namespace

struct TrapGroundReader {
    static void thinkRow(TrapGround& trap, const DatabaseEntry* entry, const char* key)
    {
        trap.thinkTimer.setTimeRange(entry ? entry->getFloat(key, 0.0f) : 0.0f, thinkTimeVariance);
    }
    static void alphaRow(TrapGround& trap, const DatabaseEntry* entry, const char* key)
    {
        if (entry)
            trap.setAlpha(entry->getFloat(key, 0.0f));
    }
    static void read(TrapGround& trap, DatabaseEntry* entry)
    {
        static const EntryField<TrapGround> fields[] = {
            field::real("MaxTouchTime", &TrapGround::maxTouchTime),
            field::real("TriggerDistance", &TrapGround::triggerDistance),
            field::custom<TrapGround>("ThinkTime", &thinkRow),
            field::flag("HitEverything", &TrapGround::hitEverything),
            field::flag("MultipleTriggers", &TrapGround::multipleTriggers),
            field::text("TriggerName", &TrapGround::triggerName),
            field::real("MoveSpeed", &TrapGround::moveSpeed),
            field::real("MoveDistance", &TrapGround::moveDistance),
            field::custom<TrapGround>("Alpha", &alphaRow),
        };
        readEntryFields(entry, trap, fields);
    }
};

TrapGround::TrapGround()
{
    level = 1;
    timers.add(&thinkTimer);
}

TrapGround::~TrapGround()
{
    delete trap;
    trap = nullptr;
}

void TrapGround::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (entry)
        TrapGroundReader::read(*this, entry);
}

int TrapGround::getStat(CharacterStat stat) const
{
    // Trap::getLevel asks its owner for StatSkill1, so the trap takes its level from here. Other
    // statistics, the disarm rating among them, are 0.
    return stat == StatSkill1 || stat == StatLevel ? level : 0;
}

void TrapGround::setLevel(int value)
{
    level = value;
}

void TrapGround::createTrap()
{
    if (trap)
        return;
    trap = new Trap;
    // Draws hideLevel from the present level, so setLevel belongs before createTrap. The entry set
    // below is this entity's own, so MultipleTriggers is read by both objects.
    trap->setOwner(this);
    trap->setGroundTrap(true);
    trap->setDatabaseEntry(getDatabaseEntry());
}

// ---- The frame ----

void TrapGround::think(float dt)
{
    Entity::think(dt);
    if (!gEntityWorld)
        return;
    // A single-use trap without a Trap object counts as used up, so createTrap must run before the
    // first think.
    if (!multipleTriggers && (!trap || trap->isInactive())) {
        if (!isBeingRemoved()) {
            if (questTrap)
                gEntityWorld->onGroundTrapTriggered(this);
            // Queued rather than deleted in place, so this object survives its own think.
            if (Event* type = gEventSystem ? gEventSystem->findEvent("delete") : nullptr)
                queueEvent(gEventSystem->createEvent(type), 0.0f);
        }
        return;
    }
    if (done)
        return;
    creep(dt);
    if (thinkTimer.isActive() && !thinkTimer.isDone())
        return;
    thinkTimer.start();
    offerVictims();
}

void TrapGround::creep(float dt)
{
    if (!(moveSpeed > 0.0f))
        return;
    Player* player = gEntityWorld->getNearestPlayer(position, true);
    if (!player || isSpectator(player))
        return;
    Vector2 toward = player->getPosition() - position;
    const float distance = toward.length();
    // A zero distance has no direction to normalize.
    if (distance > moveDistance || !(distance > 0.0f))
        return;
    toward.normalize();
    // The step is capped at the distance: speed 50 over 0.1 moves 5, but a player 3 away is
    // reached, not passed.
    setPosition(position + toward * std::min(moveSpeed * dt, distance));
}

void TrapGround::offerVictims()
{
    if (!trap)
        return;
    if (hitEverything) {
        Array<Entity*> near;
        gEntityWorld->findEntitiesNear(this, triggerDistance, EntitySearchFlags::SearchAll | EntitySearchFlags::SearchOnlyLiving, true, near);
        for (Entity* entity : near) {
            if (entity == this)
                continue;
            // With multiple triggers, each accepted entity replaces the last as victim and cancels
            // a spring still pending.
            trap->trigger(maxTouchTime, entity);
            if (!multipleTriggers) {
                done = true;
                return;
            }
        }
        return;
    }
    Player* player = gEntityWorld->getNearestPlayer(position, false);
    if (!player || isSpectator(player) || !(position.getDistanceTo(player->getPosition()) < triggerDistance))
        return;
    trap->trigger(maxTouchTime, player);
    // done counts the offer, not its result: a failed trigger chance also ends the offers.
    if (!multipleTriggers)
        done = true;
}

void TrapGround::trigger(Entity* source, const String& how)
{
    // A named trigger skips the distance and timer checks.
    if (how != triggerName || !trap)
        return;
    trap->trigger(maxTouchTime, source);
    if (!multipleTriggers)
        done = true;
}

// ---- The world save ----

bool TrapGround::shouldSave() const
{
    return Entity::shouldSave() && !done;
}

void TrapGround::writeState(PackedData& data)
{
    data.writeString(triggerName);
}

bool TrapGround::readState(PackedData& data, int)
{
    String name = data.readString();
    if (data.hasFailed())
        return false;
    triggerName = name;
    return true;
}
