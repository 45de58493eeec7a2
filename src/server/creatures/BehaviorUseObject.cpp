/*
 * Finds the nearest object the settings accept, walks the actor to it, plays an animation and
 * applies the use. shouldRun searches when senseTimer is done, start searches again to fill
 * target, and think then steps through phase: it moves until processSimpleEvent reports the path's
 * success, faces the object and animates once, then waits for the animation before calling
 * useTarget. A plain use sets done, while with holdUse the phase stays at PhaseUsing until
 * shouldContinue fails and end releases the object.
 */
#include "server/creatures/BehaviorUseObject.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "rules/GameEnums.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Hazard.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"

namespace {

const float senseSpread = 0.1f;
const int animationPriority = 9;
const float effectLifetime = 5.0f;
const float useSoundRange = 400.0f;
const int searchOthers = EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource;

// True guarantees an ItemGround with an item in it, which is what lets useTarget cast the entity
// and read its item without further tests.
bool isMoney(const Entity* entity)
{
    const auto* ground = dynamic_cast<const ItemGround*>(entity);
    const ItemBase* item = ground ? ground->getItem() : nullptr;
    if (!item || !item->entry)
        return false;
    // The pack's money piles are made from the item entry the spawn system
    // names.
    return (gDatabase && gDatabase->getEntryType(item->entry) == DbTypeMoney) ||
           (lootSpawner() && item->entry == lootSpawner()->getMoneyEntry());
}

bool isLitTorch(const Entity* entity)
{
    const auto* torch = dynamic_cast<const Torch*>(entity);
    return torch && torch->isLit();
}

// A trigger that has already fired is refused, so the search does not lead the actor back to it.
bool isUsableTrigger(const Entity* entity)
{
    const auto* trigger = dynamic_cast<const Trigger*>(entity);
    return trigger && !trigger->isTriggered() && trigger->canMonsterUseIt();
}

// Naming a base entry covers the entries derived from it as well. A missing entry on either side
// matches nothing.
bool matchesEntry(const Entity* entity, const DatabaseEntry* wanted)
{
    const DatabaseEntry* entry = entity->getDatabaseEntry();
    return wanted && entry && (entry == wanted || entry->isDerivedFrom(wanted));
}

// One flammable hazard among several is enough; hazards without an entry are passed over.
bool isFlammable(const Entity* entity)
{
    for (const Hazard* hazard : entity->getHazards())
        if (hazard && hazard->getDatabaseEntry() && hazard->getDatabaseEntry()->getBool("Flammable"))
            return true;
    return false;
}

} // namespace

BehaviorUseObject::BehaviorUseObject()
{
    timers.add(&senseTimer);
}

void BehaviorUseObject::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorUseObject*>(prototype);
    if (!other)
        return;
    // Only configuration crosses over: target, phase and usingObject stay the clone's own, and of
    // the timer just the time range is taken.
    settings = other->settings;
    senseTimer.copyTimeRange(other->senseTimer);
}

namespace {

const EntryField<BehaviorUseObject::Settings> useObjectDataFields[] = {
    field::text("AnimName", &BehaviorUseObject::Settings::animationName),
    field::real("MaxRange", &BehaviorUseObject::Settings::maxRange),
    field::text("ObjectEffect", &BehaviorUseObject::Settings::objectEffect),
    field::text("UseEffect", &BehaviorUseObject::Settings::useEffect),
    field::text("UseSoundName", &BehaviorUseObject::Settings::useSoundName),
    field::text("SourceUseEffect", &BehaviorUseObject::Settings::sourceUseEffect),
    field::flag("PickupGold", &BehaviorUseObject::Settings::pickupGold),
    field::flag("TurnTorchesOff", &BehaviorUseObject::Settings::turnTorchesOff),
    field::flag("UseTriggers", &BehaviorUseObject::Settings::useTriggers),
    field::flag("StartFire", &BehaviorUseObject::Settings::startFire),
    field::flag("OnlyWhenHurt", &BehaviorUseObject::Settings::onlyWhenHurt),
    field::flag("OnlyWhenShieldsHurt", &BehaviorUseObject::Settings::onlyWhenShieldsHurt),
    field::flag("HoldUse", &BehaviorUseObject::Settings::holdUse),
};

} // namespace

void BehaviorUseObject::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, useObjectDataFields);
    senseTimer.setTimeRange(entry->getFloat("SenseTime", 0.0f), senseSpread);
    const String source = entry->getString("SourceType");
    const int type = source.empty() ? -1 : damageTypeNameToNum(source);
    // An empty name, or a number outside the range, ends as DamageTypeCount, the mark for no
    // source type. isAccepted can therefore cast anything else straight to a DamageType.
    settings.sourceType = type >= 0 && type < DamageTypeCount ? type : DamageTypeCount;
    const String objectName = entry->getString("UseObject");
    settings.useObjectEntry = objectName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(objectName);
}

bool BehaviorUseObject::usesObject(Entity* object) const
{
    return object && object == target.get();
}

Actor* BehaviorUseObject::getActor() const
{
    return dynamic_cast<Actor*>(owner);
}

// With both flags set, both values must be below their maximum: an actor at 80 of 100 health with
// full shields is not hurt enough. shouldContinue asks this too, so an actor that recovers on the
// way, or during a held use, stops.
bool BehaviorUseObject::isHurtEnough() const
{
    Actor* actor = getActor();
    if (!actor)
        return false;
    if (settings.onlyWhenHurt && actor->getHealth() >= actor->getMaxHealth())
        return false;
    return !(settings.onlyWhenShieldsHurt && actor->getStat(StatShields) >= actor->getStat(StatMaxShields));
}

// The hostility must be mutual. An enemy that is busy with somebody else does not keep the actor
// from using objects.
bool BehaviorUseObject::isBeingFought() const
{
    Actor* actor = getActor();
    Entity* enemy = actor ? actor->getEnemy() : nullptr;
    return enemy && enemy->getEnemy() == actor;
}

bool BehaviorUseObject::isAccepted(Entity* entity) const
{
    // A source type overrides the options below altogether: the object then needs only a positive
    // strength of that damage type.
    if (settings.sourceType != DamageTypeCount)
        return entity->getHazardStrength(static_cast<DamageType>(settings.sourceType)) > 0;
    // The first option set decides alone.
    if (settings.pickupGold)
        return isMoney(entity);
    if (settings.turnTorchesOff)
        return isLitTorch(entity);
    if (settings.useTriggers)
        return isUsableTrigger(entity);
    if (settings.useObjectEntry)
        return matchesEntry(entity, settings.useObjectEntry);
    return settings.startFire && isFlammable(entity);
}

Entity* BehaviorUseObject::findObject() const
{
    Actor* actor = getActor();
    if (!actor || !gEntityWorld)
        return nullptr;
    // These tests come before the world search because they are cheap and can rule it out. Without
    // a source type at least one option must be set; with one, the actor must be able to take the
    // status effect that the source gives.
    if (settings.sourceType == DamageTypeCount) {
        if (!settings.pickupGold && !settings.turnTorchesOff && !settings.useTriggers &&
            !settings.useObjectEntry && !settings.startFire)
            return nullptr;
    } else if (!actor->canAddStatusEffectByName(settings.sourceUseEffect, actor)) {
        return nullptr;
    }
    if (!isHurtEnough())
        return nullptr;
    Array<Entity*> near;
    gEntityWorld->findEntitiesNear(actor, settings.maxRange, searchOthers, false, near);
    Entity* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* entity : near) {
        // The kind test first: most of what is near is no object to use.
        if (!entity || entity == actor || !isAccepted(entity) || entity->isDead() || entity->isBeingRemoved())
            continue;
        const float distance = actor->getDistanceTo(entity, false);
        // bestDistance means nothing until best is set, hence the first test. On equal distances
        // the object found earlier stays.
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

// The timer spaces out the searches through the world. A search that finds nothing starts a new
// wait, while a successful one returns without restarting the timer.
bool BehaviorUseObject::shouldRun()
{
    if (isBeingFought())
        return false;
    if (!senseTimer.isActive())
        senseTimer.start();
    if (senseTimer.isDone()) {
        if (findObject())
            return true;
        senseTimer.start();
    }
    return false;
}

void BehaviorUseObject::start()
{
    // shouldRun keeps no result, so the search is repeated here. It may come back empty, in which
    // case shouldContinue ends the run through the null target.
    target = findObject();
    phase = PhaseMoving;
}

bool BehaviorUseObject::shouldContinue()
{
    Entity* object = target.get();
    if (!object || object->isDead() || !isHurtEnough() || done)
        return false;
    // Being fought interrupts only a held use; an actor that is still walking or in the middle of
    // a single use carries on.
    return !usingObject || !isBeingFought();
}

void BehaviorUseObject::end()
{
    Actor* actor = getActor();
    if (actor)
        actor->stopMoving(false);
    // Only a use begun with object.use needs releasing, and only while the object still exists.
    // The flag is cleared in either case, or the next held use would never begin.
    if (usingObject && actor)
        if (Entity* object = target.get())
            object->stopUsing(actor);
    usingObject = false;
}

void BehaviorUseObject::think(float)
{
    Actor* actor = getActor();
    Entity* object = target.get();
    if (!actor || !object)
        return;
    switch (phase) {
    case PhaseMoving:
        actor->moveToEntity(object);
        break;
    case PhaseArrived:
        actor->faceEntity(object, false);
        actor->playAnimation(settings.animationName, animationPriority, AnimationEndStop, false, false);
        // The phase moves on at once, so the animation is started a single time and not on each
        // think.
        phase = PhaseUsing;
        break;
    case PhaseUsing:
        // An empty animation name skips the wait, and the use then follows on the think after
        // arrival.
        if (!settings.animationName.empty() && actor->isAnimationPlaying(settings.animationName))
            return;
        useTarget(*actor, *object);
        break;
    default:
        break;
    }
}

// The effects and the sound come first, while the object is sure to be there for its position. The
// options after them are tested one by one, not as alternatives. Each of the first four checks the
// object's kind again, because a source type chooses a target without looking at them: with
// PickupGold also set, the target may be no ItemGround at all, and the cast would be wrong.
void BehaviorUseObject::useTarget(Actor& actor, Entity& object)
{
    if (gEntityWorld && !settings.objectEffect.empty())
        gEntityWorld->spawnEffect(settings.objectEffect, object.getPosition(), effectLifetime);
    if (gEntityWorld && !settings.useEffect.empty())
        gEntityWorld->spawnEffect(settings.useEffect, actor.getPosition(), effectLifetime);
    if (!settings.sourceUseEffect.empty())
        actor.addStatusEffectByName(settings.sourceUseEffect, &actor, 1, false);
    if (!settings.useSoundName.empty())
        actor.playSound(settings.useSoundName, useSoundRange, 0);
    // The use may remove the object from the world: keep it safe.
    SafePtr<Entity> kept(&object);
    if (settings.pickupGold && isMoney(&object)) {
        const ItemBase* item = static_cast<ItemGround&>(object).getItem();
        if (item->stackCount > 0 && gEntityWorld) {
            // The stack count is the amount of money: a pile of 25 takes the actor from 100 to
            // 125. It is read before the pile is removed, and a pile with a count of zero or less
            // stays where it is.
            actor.setStat(StatMoney, actor.getStat(StatMoney) + item->stackCount);
            gEntityWorld->removeEntity(&object, false);
        }
    }
    // kept turns null once the object is gone, so each later step asks it before touching the
    // reference.
    if (settings.turnTorchesOff && kept && isLitTorch(&object))
        static_cast<Torch&>(object).setLit(false);
    if (settings.useTriggers && kept && isUsableTrigger(&object))
        object.activate(&actor);
    if (settings.useObjectEntry && kept && matchesEntry(&object, settings.useObjectEntry)) {
        if (!settings.holdUse) {
            // Traps have their own entry point and are set off through trigger; other matching
            // objects are activated.
            if (auto* trap = dynamic_cast<TrapGround*>(&object))
                trap->trigger(&actor, String());
            else
                object.activate(&actor);
        } else if (!usingObject) {
            object.use(&actor);
            // With holdUse this function runs again on later thinks, and the flag keeps use from
            // being called a second time on the same object.
            usingObject = true;
        }
    }
    if (settings.startFire && kept && gCombatSystem)
        gCombatSystem->applyDamage(&actor, &object, object.getHealth(), DamageTypeFire, false, false, false);
    if (!settings.holdUse) {
        done = true;
        phase = PhaseDone;
    }
}

void BehaviorUseObject::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed) {
        // Ending the run and restarting the wait together keep the actor from choosing the same
        // unreachable object again at once.
        done = true;
        senseTimer.start();
    } else if (event == SimpleEventPathFindingSuccess) {
        // The path's success is taken as the arrival; without this event think would stay in the
        // moving phase.
        phase = PhaseArrived;
    }
}
