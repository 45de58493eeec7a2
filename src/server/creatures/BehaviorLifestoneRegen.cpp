/*
 * Sends a creature that lacks health or power to its covenant's lifestone and keeps it there until
 * nothing is lacking. think() renews the walk and begins the use once; end() releases the stone
 * and resets the flag so that a later run can use it again. The stone is looked up on every call
 * and never stored, so its loss is noticed at once.
 */
#include "server/creatures/BehaviorLifestoneRegen.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "rules/CharacterClass.h"
#include "server/creatures/Actor.h"

namespace {

// The lifestone is used from this near.
const float useDistance = 96.0f;

} // namespace

Actor* BehaviorLifestoneRegen::actor() const
{
    return dynamic_cast<Actor*>(owner);
}

Entity* BehaviorLifestoneRegen::lifestone() const
{
    Actor* self = actor();
    return self ? self->getCovenantLifestone() : nullptr;
}

void BehaviorLifestoneRegen::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorLifestoneRegen*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

void BehaviorLifestoneRegen::processBehaviorData(DatabaseEntry* entry)
{
    if (entry)
        settings.maxDistance = entry->getFloat("MaxDistance", 0.0f);
}

bool BehaviorLifestoneRegen::shouldRun()
{
    Entity* stone = lifestone();
    // A stone that is not null proves that the owner is an Actor, so owner needs no test of its
    // own. The distance matters only here and does not end a run under way.
    return stone && owner->getDistanceTo(stone, false) <= settings.maxDistance && shouldContinue();
}

bool BehaviorLifestoneRegen::shouldContinue()
{
    // Without its lifestone there is nothing to go on with.
    if (!owner || !lifestone())
        return false;
    if (owner->getHealth() < owner->getMaxHealth())
        return true;
    // Missing power counts only for a class that can regain it; otherwise the creature would wait
    // at the stone for nothing.
    const CharacterClass* characterClass = owner->getCharacterClass();
    return characterClass && characterClass->canRegenPower &&
           owner->getStat(StatPower) < owner->getStat(StatMaxPower);
}

void BehaviorLifestoneRegen::think(float)
{
    Actor* self = actor();
    Entity* stone = lifestone();
    if (!self || !stone)
        return;
    self->moveToEntity(stone);
    // The flag keeps use() to one call per run, although the move order is repeated at every
    // think.
    if (!usingLifestone && self->getPosition().getDistanceTo(stone->getPosition()) < useDistance) {
        stone->use(self);
        usingLifestone = true;
    }
}

// The stone is released even if the creature never reached it, and the flag is cleared even if the
// stone is gone.
void BehaviorLifestoneRegen::end()
{
    if (Entity* stone = lifestone())
        stone->stopUsing(owner);
    usingLifestone = false;
}

// True for the covenant's lifestone from the start, even while the creature is still on its way to
// it.
bool BehaviorLifestoneRegen::usesObject(Entity* object) const
{
    return object && object == lifestone();
}
