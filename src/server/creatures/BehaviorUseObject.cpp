#include "server/creatures/BehaviorUseObject.h"

#include "assets/Database.h"
#include "rules/GameEnums.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Hazard.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

namespace {

const float senseSpread = 0.1f;
const int animationPriority = 9;
const float effectLifetime = 5.0f;
const float useSoundRange = 400.0f;
const int searchOthers = Game::SearchAll | Game::SearchNotSource;

bool isMoney(const Entity* entity)
{
    const auto* ground = dynamic_cast<const ItemGround*>(entity);
    const ItemBase* item = ground ? ground->getItem() : nullptr;
    if (!item || !item->entry)
        return false;
    // The pack's money piles are made from the item entry the spawn system
    // names.
    return (gDatabase && gDatabase->getEntryType(item->entry) == DbTypeMoney) ||
           (gSpawnSystem && item->entry == gSpawnSystem->moneyEntry);
}

bool isLitTorch(const Entity* entity)
{
    const auto* torch = dynamic_cast<const Torch*>(entity);
    return torch && torch->isLit();
}

bool isUsableTrigger(const Entity* entity)
{
    const auto* trigger = dynamic_cast<const Trigger*>(entity);
    return trigger && !trigger->isTriggered() && trigger->canMonsterUseIt();
}

bool matchesEntry(const Entity* entity, const DatabaseEntry* wanted)
{
    const DatabaseEntry* entry = entity->getDatabaseEntry();
    return wanted && entry && (entry == wanted || entry->isDerivedFrom(wanted));
}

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
    animationName = other->animationName;
    senseTimer.copyTimeRange(other->senseTimer);
    maxRange = other->maxRange;
    objectEffect = other->objectEffect;
    useEffect = other->useEffect;
    useSoundName = other->useSoundName;
    sourceType = other->sourceType;
    sourceUseEffect = other->sourceUseEffect;
    pickupGold = other->pickupGold;
    turnTorchesOff = other->turnTorchesOff;
    useTriggers = other->useTriggers;
    useObjectEntry = other->useObjectEntry;
    startFire = other->startFire;
    onlyWhenHurt = other->onlyWhenHurt;
    onlyWhenShieldsHurt = other->onlyWhenShieldsHurt;
    holdUse = other->holdUse;
}

void BehaviorUseObject::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    animationName = entry->getString("AnimName");
    senseTimer.setTimeRange(entry->getFloat("SenseTime", 0.0f), senseSpread);
    maxRange = entry->getFloat("MaxRange", 0.0f);
    objectEffect = entry->getString("ObjectEffect");
    useEffect = entry->getString("UseEffect");
    useSoundName = entry->getString("UseSoundName");
    const String source = entry->getString("SourceType");
    const int type = source.empty() ? -1 : damageTypeNameToNum(source);
    sourceType = type >= 0 && type < DamageTypeCount ? type : DamageTypeCount;
    sourceUseEffect = entry->getString("SourceUseEffect");
    pickupGold = entry->getBool("PickupGold");
    turnTorchesOff = entry->getBool("TurnTorchesOff");
    useTriggers = entry->getBool("UseTriggers");
    const String objectName = entry->getString("UseObject");
    useObjectEntry = objectName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(objectName);
    startFire = entry->getBool("StartFire");
    onlyWhenHurt = entry->getBool("OnlyWhenHurt");
    onlyWhenShieldsHurt = entry->getBool("OnlyWhenShieldsHurt");
    holdUse = entry->getBool("HoldUse");
}

bool BehaviorUseObject::usesObject(Entity* object) const
{
    return object && object == target.get();
}

Actor* BehaviorUseObject::getActor() const
{
    return dynamic_cast<Actor*>(owner);
}

bool BehaviorUseObject::isHurtEnough() const
{
    Actor* actor = getActor();
    if (!actor)
        return false;
    if (onlyWhenHurt && actor->getHealth() >= actor->getMaxHealth())
        return false;
    return !(onlyWhenShieldsHurt && actor->getStat(StatShields) >= actor->getStat(StatMaxShields));
}

bool BehaviorUseObject::isBeingFought() const
{
    Actor* actor = getActor();
    Entity* enemy = actor ? actor->getEnemy() : nullptr;
    return enemy && enemy->getEnemy() == actor;
}

bool BehaviorUseObject::isAccepted(Entity* entity) const
{
    if (sourceType != DamageTypeCount)
        return entity->getHazardStrength(static_cast<DamageType>(sourceType)) > 0;
    // The first option set decides alone.
    if (pickupGold)
        return isMoney(entity);
    if (turnTorchesOff)
        return isLitTorch(entity);
    if (useTriggers)
        return isUsableTrigger(entity);
    if (useObjectEntry)
        return matchesEntry(entity, useObjectEntry);
    return startFire && isFlammable(entity);
}

Entity* BehaviorUseObject::findObject() const
{
    Actor* actor = getActor();
    if (!actor || !gGame)
        return nullptr;
    if (sourceType == DamageTypeCount) {
        if (!pickupGold && !turnTorchesOff && !useTriggers && !useObjectEntry && !startFire)
            return nullptr;
    } else if (!actor->canAddStatusEffectByName(sourceUseEffect, actor)) {
        return nullptr;
    }
    if (!isHurtEnough())
        return nullptr;
    Array<Entity*> near;
    gGame->findEntitiesNear(actor, maxRange, searchOthers, false, near);
    Entity* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* entity : near) {
        // The kind test first: most of what is near is no object to use.
        if (!entity || entity == actor || !isAccepted(entity) || entity->isDead() || entity->isBeingRemoved())
            continue;
        const float distance = actor->getDistanceTo(entity, false);
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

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
    target = findObject();
    phase = PhaseMoving;
}

bool BehaviorUseObject::shouldContinue()
{
    Entity* object = target.get();
    if (!object || object->isDead() || !isHurtEnough() || done)
        return false;
    return !usingObject || !isBeingFought();
}

void BehaviorUseObject::end()
{
    Actor* actor = getActor();
    if (actor)
        actor->stopMoving(false);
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
        actor->playAnimation(animationName, animationPriority, AnimationEndStop, false, false);
        phase = PhaseUsing;
        break;
    case PhaseUsing:
        if (!animationName.empty() && actor->isAnimationPlaying(animationName))
            return;
        useTarget(*actor, *object);
        break;
    default:
        break;
    }
}

void BehaviorUseObject::useTarget(Actor& actor, Entity& object)
{
    if (gGame && !objectEffect.empty())
        gGame->spawnEffect(objectEffect, object.getPosition(), effectLifetime);
    if (gGame && !useEffect.empty())
        gGame->spawnEffect(useEffect, actor.getPosition(), effectLifetime);
    if (!sourceUseEffect.empty())
        actor.addStatusEffectByName(sourceUseEffect, &actor, 1, false);
    if (!useSoundName.empty())
        actor.playSound(useSoundName, useSoundRange, 0);
    // The use may remove the object from the world: keep it safe.
    SafePtr<Entity> kept(&object);
    if (pickupGold && isMoney(&object)) {
        const ItemBase* item = static_cast<ItemGround&>(object).getItem();
        if (item->stackCount > 0 && gGame) {
            actor.setStat(StatMoney, actor.getStat(StatMoney) + item->stackCount);
            gGame->removeEntity(&object, false);
        }
    }
    if (turnTorchesOff && kept && isLitTorch(&object))
        static_cast<Torch&>(object).setLit(false);
    if (useTriggers && kept && isUsableTrigger(&object))
        object.activate(&actor);
    if (useObjectEntry && kept && matchesEntry(&object, useObjectEntry)) {
        if (!holdUse) {
            if (auto* trap = dynamic_cast<TrapGround*>(&object))
                trap->trigger(&actor, String());
            else
                object.activate(&actor);
        } else if (!usingObject) {
            object.use(&actor);
            usingObject = true;
        }
    }
    if (startFire && kept && gCombatSystem)
        gCombatSystem->applyDamage(&actor, &object, object.getHealth(), DamageTypeFire, false, false, false);
    if (!holdUse) {
        done = true;
        phase = PhaseDone;
    }
}

void BehaviorUseObject::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed) {
        done = true;
        senseTimer.start();
    } else if (event == SimpleEventPathFindingSuccess) {
        phase = PhaseArrived;
    }
}
