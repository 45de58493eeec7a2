// Actor thinking: the per-frame step, behaviour selection, the activity test
// and morale.
#include <algorithm>
#include <cmath>

#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityClass.h"
#include "server/entities/EntityWorld.h"
#include "shared/World.h"

namespace {

// Beyond this distance to the nearest player the activity test runs half as
// often.
const float farFromPlayers = 1000.0f;
const float noPlayerDistance = 1.0e4f;
// Kind mask of EntityWorld::findEntitiesNear.
const int kindLiving = 17;

// The event types the actor adds; the event system keeps them by name.
const char* const actorEventNames[] = {"PassToBehavior", "HeardSound", "EnemyHealed", "EnemyBuffed"};

} // namespace

// ---- The class event table ----

ClassInfo* Actor::registerClass()
{
    return registerEntityClass<Actor, Sentient>("Actor", &Actor::registerEventTypes,
                                                &Actor::addEventHandlers);
}

ClassInfo* Actor::getClassInfo() const
{
    return classInfo ? classInfo : Sentient::getClassInfo();
}

void Actor::registerEventTypes()
{
    // Registering a known name returns its type, so a second run adds nothing.
    if (!classInfo || !gEventSystem)
        return;
    for (const char* name : actorEventNames)
        gEventSystem->registerEvent(name);
}

void Actor::addEventHandlers()
{
    if (!classInfo || !gEventSystem)
        return;
    // A type not registered yet is null, which addEventHandler refuses; a
    // handler already there stays.
    classInfo->addEventHandler(gEventSystem->findEvent("PassToBehavior"),
                               EventHandler<Listener>(&Actor::onPassToBehaviorEvent));
    classInfo->addEventHandler(gEventSystem->findEvent("HeardSound"),
                               EventHandler<Listener>(&Actor::onHeardSoundEvent));
    classInfo->addEventHandler(gEventSystem->findEvent("EnemyHealed"),
                               EventHandler<Listener>(&Actor::onEnemyHealedEvent));
    classInfo->addEventHandler(gEventSystem->findEvent("EnemyBuffed"),
                               EventHandler<Listener>(&Actor::onEnemyBuffedEvent));
    // Two of the sentient class's events, which the actor handles.
    classInfo->addEventHandler(Sentient::eventType("EnemyKilled"),
                               EventHandler<Listener>(&Actor::onEnemyKilledEvent));
    classInfo->addEventHandler(Sentient::eventType("SuccessfulKill"),
                               EventHandler<Listener>(&Actor::onSuccessfulKillEvent));
}

void Actor::onPassToBehaviorEvent(Event* event)
{
    if (currentBehavior)
        currentBehavior->processMessage(event);
}

// ---- The think step ----

void Actor::think(float dt)
{
    Sentient::think(dt);
    // A dead planet is destroyed; any other dead actor lives out its corpse.
    // Neither does anything else.
    if (isDead()) {
        if (isPlanet() && !planetDestroyed)
            destroyPlanet();
        else if (isPlanet())
            setMaxHealth(0); // a recalculation gave it back; it stays empty
        else
            updateCorpse();
        return;
    }
    updateConstruction(dt);
    updateProduction();
    if (activityTimer.isDone()) {
        if (askCovenantUpkeep())
            return;
        updateActivity();
    }
    if (!active)
        return;

    const bool sensed = updateSenses();
    chooseEnemy(dt);
    if (!enemy.get() && sensed && !isPet() && archetype && archetype->attackObjectsInWay &&
        hasUnreachableEnemy())
        attackObjectInWay();
    if (enemy.get())
        if (Entity* used = getEnemyUsedObject())
            makeTopEnemy(used, 2);
    updateKnowledge();
    // The skill list's rating of the best skill is a hook until skills are
    // in.
    updateBehaviors(dt);

    if (gWorld && gWorld->isLevelLoaded(getPosition().level))
        updateMovement();
    else if (gWorld && activatesWorld())
        gWorld->updateActorLevel(getEntityNumber(), getPosition().level);
    updateFacing();
    playIdleAnimation(0);
    updateVisibility();
    updateMorale(dt);
    updateHunger(dt);

    if (archetype && archetype->comesFromFighterBay && !isKeptByFighterBay() && !isBeingRemoved())
        fadeRemove(1.0f);
}

// ---- Behaviours ----

void Actor::updateBehaviors(float dt)
{
    for (BehaviorBase* behavior : behaviors)
        behavior->updateTimers(dt);
    chooseBehavior();
    if (currentBehavior)
        currentBehavior->think(dt);
}

void Actor::chooseBehavior()
{
    const int count = static_cast<int>(behaviors.size());
    // Giving up a chase blinds the actor until it is home again; without a
    // way home in its stack that would be for good, so it ends here.
    if (blind && std::none_of(behaviors.begin(), behaviors.end(), [](const BehaviorBase* behavior) {
            return behavior && behavior->getType() == ActorBehaviorReturnHome;
        }))
        blind = false;
    if (currentBehavior && currentBehavior->mustContinue())
        return;
    BehaviorBase* ended = nullptr;
    if (currentBehavior && !currentBehavior->shouldContinue()) {
        ended = currentBehavior;
        setBehavior(nullptr);
    }
    for (int i = 0; i < count; ++i) {
        BehaviorBase* behavior = behaviors[i];
        if (behavior == currentBehavior || (behavior != ended && behavior->shouldRun())) {
            setBehavior(behavior);
            return;
        }
    }
}

void Actor::setBehavior(BehaviorBase* behavior)
{
    if (behavior == currentBehavior)
        return;
    if (currentBehavior)
        currentBehavior->end();
    currentBehavior = behavior;
    if (currentBehavior)
        currentBehavior->activate();
}

bool Actor::isCurrentBehaviorIdle(bool includeSleep) const
{
    if (!currentBehavior)
        return false;
    const ActorBehavior type = currentBehavior->getType();
    return type == ActorBehaviorIdle || (includeSleep && type == ActorBehaviorSleep);
}

void Actor::processSimpleEvent(SimpleEvent event, Entity* other)
{
    Sentient::processSimpleEvent(event, other);
    // A behaviour may end itself on the event, so the current one is read
    // once before the loop.
    BehaviorBase* running = currentBehavior;
    for (BehaviorBase* behavior : behaviors) {
        if (behavior == running)
            behavior->processSimpleEvent(event, other);
        else
            behavior->simpleEventNotification(event, other);
    }
}

DatabaseEntry* Actor::getIdleCallGroup() const
{
    return archetype ? archetype->idleCallGroupName : nullptr;
}

// ---- Activity ----

bool Actor::askCovenantUpkeep()
{
    // Its own covenant, not the one a leader lends it.
    CovenantView* covenant = covenantView(Entity::getCovenant());
    if (!covenant)
        return false;
    if (covenant->shouldRecycleShip(this)) {
        covenant->onEntityCaptured(this);
        return true;
    }
    if (covenant->isLostPlanet(this)) {
        covenant->destroyPlanet(this);
        return true;
    }
    if (covenant->shouldRemoveStation(this)) {
        covenant->removeEntity(this);
        return true;
    }
    return false;
}

bool Actor::isPlayerWithin(float distance) const
{
    if (!gEntityWorld)
        return false;
    const Player* nearest = gEntityWorld->getNearestPlayer(getPosition(), false);
    return nearest && gEntityWorld->getDistanceToNearestPlayer(getPosition()) <= distance;
}

// The role decides whether the actor is on its level's short list of what
// may wake sleeping actors.
void Actor::setCovenantRole(int value)
{
    covenantRole = value;
    if (gEntityWorld)
        gEntityWorld->refreshWorldActivator(*this);
}

void Actor::updateActivity()
{
    const bool wasActive = active;
    const float distance = gEntityWorld ? gEntityWorld->getDistanceToNearestPlayer(getPosition()) : noPlayerDistance;

    // Far from every player the test is paced at twice its usual interval.
    activityTimer.start();
    if (!(distance < farFromPlayers))
        activityTimer.start(2.0f * activityTimer.getTotalTime());

    Entity* hated = enemy.get();
    Sentient* leaderSentient = getLeader(false);
    const Actor* leaderActor = dynamic_cast<const Actor*>(leaderSentient);
    const Covenant* covenant = Entity::getCovenant();
    const bool keptAwake = !allowedToSleep() || (hated && !hated->allowedToSleep()) ||
                           isOpeningScreenWorld() || (leaderActor && leaderActor->active) ||
                           (covenant && covenantView(covenant)->isMemberOccupied(this)) ||
                           dynamic_cast<const Player*>(leaderSentient) ||
                           (gGameRules && gGameRules->townAlwaysActive && getLevel() == 0);
    if (keptAwake) {
        active = true;
        return;
    }

    if (active) {
        if ((!currentBehavior || currentBehavior->getType() == ActorBehaviorSleep) && distance > idleDistance)
            active = false;
    } else if (distance < idleDistance) {
        active = true;
    }

    if (!active && gEntityWorld && gEntityWorld->hasWorldActivatorNear(this, idleDistance))
        active = true;

    // Falling asleep forgets the fight, and a cloak comes back with it.
    if (!active && wasActive) {
        clearEnemies();
        updateVisibility();
    }
}

// ---- Aggression ----

float Actor::getAggressionLevelFactor(const Entity* target) const
{
    if (!target)
        return 1.0f;
    if (getCovenantIndex() != -1 && target->getCovenantIndex() != -1)
        return 1.25f;
    const int difference = getStat(StatLevel) - target->getStat(StatLevel);
    // The cheap test first: every enemy scan asks this of each candidate.
    if (difference == 0 || getCovenant() || isHiddenFlagSet() || isPet() || questMonster)
        return 1.0f;
    return std::clamp(1.0f + static_cast<float>(difference) / 10.0f, 0.25f, 2.0f);
}

// ---- Morale ----

void Actor::changeMorale(float amount)
{
    if (!std::isfinite(amount))
        return;
    morale += amount;
    if (!archetype)
        return;
    // A bound of 0 is no bound.
    if (archetype->moraleMin < 0.0f)
        morale = std::max(morale, archetype->moraleMin);
    if (archetype->moraleMax > 0.0f)
        morale = std::min(morale, archetype->moraleMax);
}

void Actor::updateMorale(float dt)
{
    if (!archetype)
        return;
    const float step = archetype->moraleChangePerSec * dt;
    if (morale < baseMorale)
        morale = std::min(baseMorale, morale + step);
    else
        morale = std::max(baseMorale, morale - step);

    if (moraleTimer.isActive() && !moraleTimer.isDone())
        return;
    moraleTimer.setTimeRange(1.0f, 0.05f);
    moraleTimer.start();

    baseMorale =
        monsterType && monsterType->moraleBase > 0.0f ? monsterType->moraleBase : archetype->moraleBase;
    const int sources =
        static_cast<int>(std::min(archetype->moraleSourceType.size(), archetype->moraleSourceChange.size()));
    if (sources > 0 && gEntityWorld) {
        Array<Entity*> near;
        gEntityWorld->findEntitiesNear(this, archetype->moraleSourceRange, kindLiving, false, near);
        for (int i = 0; i < sources; ++i) {
            // Hazard sources come with the hazard look-up of their piece.
            if (archetype->moraleSourceType[i] != MoraleSourceTypeFaction || !getCovenant())
                continue;
            int count = 0;
            for (Entity* other : near) {
                const Actor* ally = dynamic_cast<const Actor*>(other);
                if (ally && ally != this && ally->isAlive() && ally->getCovenant() == getCovenant())
                    ++count;
            }
            baseMorale += static_cast<float>(count) * archetype->moraleSourceChange[i];
        }
    }

    if (!canMove())
        return;
    if (morale > archetype->moraleBonusLevel)
        addStatusEffectByName(archetype->moraleBonusName, this, 1, false);
    else if (morale < archetype->moralePenaltyLevel)
        addStatusEffectByName(archetype->moralePenaltyName, this, 1, false);
}
