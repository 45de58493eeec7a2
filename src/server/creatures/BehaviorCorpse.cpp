/*
 * Runs three behaviours that look for a dead body and act on it, each holding its search back with
 * a timer. shouldRun only reports that a body exists; start searches again, since the answer may
 * have changed, and eating and raising then keep the result in a SafePtr. Eating moves through
 * states driven by think and by path finding events, raising waits for a casting animation, and
 * smashing is over within start. Settings come from the behaviour data and are copied to clones
 * together with the timer's range, while run-time state is not copied.
 */
#include "server/creatures/BehaviorCorpse.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "rules/MonsterArchetype.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/EntityWorld.h"

namespace {

// Dead entities that belong to no covenant.
const int corpseSearch = EntitySearchFlags::SearchDead | EntitySearchFlags::SearchNoCovenant;
const float effectLifetime = 5.0f;
const float soundRange = 400.0f;
const float underCorpseSize = 0.1f;
const int eatPriority = 9;
const int castPriority = 11;
const float smashRadius = 100.0f;
const int smashDamage = 25;

// A moving eater goes from walking to starting when path finding succeeds; think takes it on to
// chewing, and eat sets done. One that cannot move skips the walking.
enum EatState { EatWalking = 0, EatStarting = 1, EatChewing = 2, EatDone = 3 };

Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

// The owner's enemy is fighting the owner back.
bool isUnderAttack(const Sentient* owner)
{
    const Entity* foe = owner ? owner->getEnemy() : nullptr;
    return foe && foe->getEnemy() == owner;
}

// Starts an idle timer, or restarts one that ran out without a find.
// True when it ran out and found is true.
bool pacedSearch(Timer& timer, bool (*found)(void*), void* context)
{
    // The search runs only when the timer has run out, not on every tick. A failed search restarts
    // the timer; a successful one leaves it expired, so the behaviour itself decides when the next
    // wait begins.
    if (!timer.isActive())
        timer.start();
    if (!timer.isDone())
        return false;
    if (found(context))
        return true;
    timer.start();
    return false;
}

// Fits findCorpse to the plain function pointer pacedSearch takes. The context must be a pointer
// to exactly this Behavior type, as the cast from void* checks nothing.
template <class Behavior> bool hasCorpse(void* behavior)
{
    return static_cast<Behavior*>(behavior)->findCorpse() != nullptr;
}

} // namespace

// ---- EatCorpse ----

BehaviorEatCorpse::BehaviorEatCorpse()
{
    // Without this, updateTimers would not advance the timer and no search would ever come due.
    timers.add(&senseTimer);
}

void BehaviorEatCorpse::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorEatCorpse*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    // Only the range is copied, so a clone's timer starts idle and is first started by
    // pacedSearch.
    senseTimer.copyTimeRange(other->senseTimer);
}

namespace {

// Keys that are copied straight into a setting. SenseTime and StatusEffect need more work and are
// read in processBehaviorData.
const EntryField<BehaviorEatCorpse::Settings> eatCorpseDataFields[] = {
    field::real("MaxRange", &BehaviorEatCorpse::Settings::maxRange),
    field::text("AnimName", &BehaviorEatCorpse::Settings::animName),
    field::integer("MaxCorpsesToEat", &BehaviorEatCorpse::Settings::maxCorpsesToEat),
    field::real("HealthRegen", &BehaviorEatCorpse::Settings::healthRegen),
    field::list("ShowSurface", &BehaviorEatCorpse::Settings::showSurface),
    field::flag("CanMove", &BehaviorEatCorpse::Settings::canMove),
    field::text("EatEffect", &BehaviorEatCorpse::Settings::eatEffect),
    field::text("VictimEffect", &BehaviorEatCorpse::Settings::victimEffect),
    field::text("DoneSoundName", &BehaviorEatCorpse::Settings::doneSoundName),
    field::flag("FoodSpecificBonus", &BehaviorEatCorpse::Settings::foodSpecificBonus),
};

} // namespace

void BehaviorEatCorpse::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, eatCorpseDataFields);
    const float senseTime = entry->getFloat("SenseTime", 0.0f);
    // The wait varies by a tenth either way: a SenseTime of 10 gives 9 to 11.
    senseTimer.setMinMaxTime(0.9f * senseTime, 1.1f * senseTime);
    const String effectName = entry->getString("StatusEffect");
    // The entry is looked up once here; a missing name leaves null, and eat then adds no effect.
    settings.statusEffect = gDatabase && !effectName.empty() ? gDatabase->findEntry(effectName) : nullptr;
}

Actor* BehaviorEatCorpse::findCorpse() const
{
    if (!gEntityWorld || !owner)
        return nullptr;
    Array<Entity*> found;
    gEntityWorld->findEntitiesNear(owner, settings.maxRange, corpseSearch, false, found);
    Actor* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Entity* candidate : found) {
        auto* body = dynamic_cast<Actor*>(candidate);
        // Bodies without an archetype, those not marked as edible and gargoyles are passed over,
        // so a nearer one of these does not hide an edible body further away.
        if (!body || !body->archetype || !body->archetype->canBeEaten || body->isGargoyle(false))
            continue;
        const float distance = owner->getDistanceTo(body, false);
        if (!nearest || distance < nearestDistance) {
            nearest = body;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool BehaviorEatCorpse::shouldRun()
{
    // The limit covers the actor's whole life, and its default of 0 means it never eats. An enemy
    // only stops the meal from starting if that enemy is fighting the owner back.
    if (eatenCount >= settings.maxCorpsesToEat || isUnderAttack(owner))
        return false;
    return pacedSearch(senseTimer, hasCorpse<BehaviorEatCorpse>, this);
}

bool BehaviorEatCorpse::shouldContinue()
{
    // Eating also ends if the body disappears or is no longer dead, for example because something
    // raised it.
    Actor* body = corpse.get();
    return body && body->isDead() && !done;
}

void BehaviorEatCorpse::start()
{
    corpse = findCorpse();
    animating = false;
    // An eater that cannot move and has no animation goes straight to chewing, so its first think
    // eats the body.
    eatState = settings.canMove ? EatWalking : settings.animName.empty() ? EatChewing : EatStarting;
}

void BehaviorEatCorpse::think(float)
{
    Actor* self = ownerActor(owner);
    Actor* body = corpse.get();
    if (!self || !body)
        return;
    switch (eatState) {
    case EatWalking:
        // The move is requested on every think; only processSimpleEvent leaves this state.
        self->moveToEntity(body);
        break;
    case EatStarting:
        if (settings.canMove) {
            // Standing practically on top of the body there is no useful direction towards it, so
            // the eater takes the body's own direction.
            if (self->getPosition().isWithinSquare(body->getPosition(), underCorpseSize))
                self->setDirection(body->getDirection(), true);
            else
                self->faceEntity(body, false);
        }
        animating = self->playAnimation(settings.animName, eatPriority, AnimationEndStop, false, false);
        eatState = EatChewing;
        break;
    case EatChewing:
        // Waits only for an animation that really started; otherwise the body is eaten on this
        // think.
        if (!settings.animName.empty() && animating && !self->isAnimationCompleted())
            break;
        eat(*self, *body);
        break;
    default:
        break;
    }
}

void BehaviorEatCorpse::eat(Actor& self, Actor& body)
{
    if (gEntityWorld) {
        if (!settings.victimEffect.empty())
            gEntityWorld->spawnEffect(settings.victimEffect, body.getPosition(), effectLifetime);
        if (!settings.eatEffect.empty())
            gEntityWorld->spawnEffect(settings.eatEffect, self.getPosition(), effectLifetime);
    }
    if (!settings.doneSoundName.empty())
        self.playSound(settings.doneSoundName, soundRange, 0);
    body.finishCorpse();
    // Indexed by the count before it goes up: the first corpse shows entry 0, and with three
    // entries a fourth corpse shows nothing new.
    if (eatenCount < static_cast<int>(settings.showSurface.size()))
        self.setSurfaceVisible(settings.showSurface[eatenCount], true);
    ++eatenCount;
    // Comes after the increment, so the first corpse passes 1 and the second 2.
    if (settings.statusEffect)
        self.addStatusEffect(settings.statusEffect, &self, eatenCount, 0);
    if (settings.foodSpecificBonus) {
        if (body.archetype && body.archetype->getDatabaseEntry())
            self.addStatusEffectByName(body.archetype->getDatabaseEntry()->getString("EatenBonus"), &self, 1,
                                       false);
        // The eater also takes over the body's enhancement effects that are marked CanEat.
        Array<DatabaseEntry*> effects;
        body.getStatusEffects(effects);
        for (DatabaseEntry* effect : effects)
            if (effect && gDatabase && gDatabase->getEntryType(effect) == DbTypeMonsterEnhancement &&
                effect->getBool("CanEat"))
                self.addStatusEffect(effect, &self, 1, 0);
    }
    // healthRegen is a fraction of maximum health, cut to a whole number: 0.25 of 210 is 52.5 and
    // heals 52.
    self.heal(static_cast<int>(static_cast<float>(self.getMaxHealth()) * settings.healthRegen), nullptr,
              false);
    done = true;
    eatState = EatDone;
}

void BehaviorEatCorpse::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed) {
        done = true;
        // A fresh wait keeps the eater from choosing the same unreachable body again at once.
        senseTimer.start();
    } else if (event == SimpleEventPathFindingSuccess) {
        eatState = EatStarting;
    }
}

void BehaviorEatCorpse::end()
{
    // The eater may be stopped while still walking, so its movement has to be halted here.
    if (Actor* self = ownerActor(owner))
        self->stopMoving(false);
}

// ---- DestroyCorpse ----

BehaviorDestroyCorpse::BehaviorDestroyCorpse()
{
    timers.add(&destroyTimer);
}

void BehaviorDestroyCorpse::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorDestroyCorpse*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    destroyTimer.copyTimeRange(other->destroyTimer);
}

namespace {

const EntryField<BehaviorDestroyCorpse::Settings> destroyCorpseDataFields[] = {
    field::real("MaxRange", &BehaviorDestroyCorpse::Settings::maxRange),
};

} // namespace

void BehaviorDestroyCorpse::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, destroyCorpseDataFields);
    const float destroyTime = entry->getFloat("DestroyTime", 0.0f);
    // Varies upwards only: a DestroyTime of 10 gives 10 to 11.
    destroyTimer.setMinMaxTime(destroyTime, 1.1f * destroyTime);
}

Actor* BehaviorDestroyCorpse::findCorpse() const
{
    if (!gEntityWorld || !owner)
        return nullptr;
    return dynamic_cast<Actor*>(
        gEntityWorld->findNearestEntity(owner, owner->getPosition(), settings.maxRange, corpseSearch));
}

bool BehaviorDestroyCorpse::shouldRun()
{
    return pacedSearch(destroyTimer, hasCorpse<BehaviorDestroyCorpse>, this);
}

void BehaviorDestroyCorpse::start()
{
    // Restarted before the search, so a full wait follows even if the corpse is gone by now. All
    // the work happens in this method, because shouldContinue is always false and think is empty.
    destroyTimer.start();
    Actor* body = findCorpse();
    if (!body)
        return;
    if (gCombatSystem)
        gCombatSystem->doAreaDamage(owner, body->getPosition(), smashRadius, smashDamage, DamageTypePhysical,
                                    false);
    body->finishCorpse();
}

// ---- RaiseDead ----

BehaviorRaiseDead::BehaviorRaiseDead()
{
    timers.add(&raiseTimer);
}

void BehaviorRaiseDead::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorRaiseDead*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    raiseTimer.copyTimeRange(other->raiseTimer);
}

namespace {

const EntryField<BehaviorRaiseDead::Settings> raiseDeadDataFields[] = {
    field::real("MaxRange", &BehaviorRaiseDead::Settings::maxRange),
    field::flag("RaiseAnyFriendly", &BehaviorRaiseDead::Settings::raiseAnyFriendly),
    field::text("AnimName", &BehaviorRaiseDead::Settings::animName),
    field::text("EffectName", &BehaviorRaiseDead::Settings::effectName),
    field::real("EffectTime", &BehaviorRaiseDead::Settings::effectTime),
    field::text("StatusEffect", &BehaviorRaiseDead::Settings::statusEffect),
};

} // namespace

void BehaviorRaiseDead::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, raiseDeadDataFields);
    const String kind = entry->getString("RaiseEntity");
    settings.raiseEntity = gDatabase && !kind.empty() ? gDatabase->findEntry(kind) : nullptr;
    const float raiseTime = entry->getFloat("RaiseTime", 0.0f);
    raiseTimer.setMinMaxTime(raiseTime, 1.1f * raiseTime);
}

Actor* BehaviorRaiseDead::findCorpse() const
{
    if (!gEntityWorld || !owner)
        return nullptr;
    Array<Entity*> found;
    gEntityWorld->getEntitiesInRadius(owner->getPosition(), settings.maxRange, false, found);
    for (Entity* candidate : found) {
        auto* body = dynamic_cast<Actor*>(candidate);
        if (!body)
            continue;
        // With raiseAnyFriendly off and no RaiseEntity found in the database, no body is wanted
        // and nothing is ever raised.
        const bool wanted = settings.raiseAnyFriendly
                                ? gEntityWorld->getFactionRelationLevel(owner, body) >= 2
                                : settings.raiseEntity && body->getDatabaseEntry() == settings.raiseEntity;
        if (wanted && body->canBeRaised() && owner->hasLineOfSight(body))
            return body;
    }
    return nullptr;
}

bool BehaviorRaiseDead::shouldRun()
{
    if (!raiseTimer.isActive())
        raiseTimer.start();
    // An owner that cannot use skills right now leaves the timer expired, so the search happens as
    // soon as it can again, without another wait.
    if (!raiseTimer.isDone() || !owner || !owner->canUseSkills(true, false))
        return false;
    if (findCorpse())
        return true;
    raiseTimer.start();
    return false;
}

bool BehaviorRaiseDead::shouldContinue()
{
    Actor* body = corpse.get();
    return body && body->isDead() && !done;
}

void BehaviorRaiseDead::start()
{
    // The next wait counts from the start of the cast, so casting time is part of it.
    raiseTimer.start();
    corpse = findCorpse();
    Actor* body = corpse.get();
    if (!body || !owner) {
        // The body seen by shouldRun may no longer qualify; done ends the behaviour without a
        // cast.
        done = true;
        return;
    }
    animating = owner->playAnimation(settings.animName, castPriority, AnimationEndStop, false, false);
    if (gEntityWorld && !settings.effectName.empty())
        gEntityWorld->spawnEffect(settings.effectName, body->getPosition(), settings.effectTime);
}

void BehaviorRaiseDead::think(float)
{
    Actor* body = corpse.get();
    // The body is raised only once the casting animation is over, or on the first think if none
    // started.
    if (!owner || !body || (animating && !owner->isAnimationCompleted()))
        return;
    body->raiseFromDead();
    body->addStatusEffectByName(settings.statusEffect, owner, 1, false);
    done = true;
}
