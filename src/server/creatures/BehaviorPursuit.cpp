/*
 * Steers a creature in relation to its enemy, with one behaviour each for closing in, hitting,
 * shooting, leaping and running away. Settings come from database entries through the field
 * tables, and copyFrom hands them to a clone. shouldRun tests whether a behaviour may begin, start
 * sets up its run, think drives it and end undoes what it set on the actor. Approach and Melee
 * share the chase logic, which needs a fixed order in think: trackEnemy first, then step, and the
 * enemy's position stored last. Retreat instead gives one move order in start and waits for the
 * path event that finishes it.
 */
#include "server/creatures/BehaviorPursuit.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Angles.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Damage.h"
#include "server/entities/EntityWorld.h"

namespace {

// Stands for the distance when either entity is missing, so a missing enemy counts as out of range
// for every limit below 1e10.
const float noDistance = 1e10f;

float distanceBetween(const Entity* a, const Entity* b)
{
    return a && b ? a->getDistanceTo(b, false) : noDistance;
}

Time worldClock()
{
    return gEntityWorld ? gEntityWorld->getWorldTime() : Time();
}

// Without a world this is 0, so chase time stands still instead of growing.
float worldFrameTime()
{
    return gEntityWorld ? gEntityWorld->getLastTimeStep() : 0.0f;
}

// Gives null both for a null owner and for a Sentient that is not an Actor, so callers test the
// result only once.
Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

} // namespace

// ---- Chase tracking ----

bool ChaseTracker::trackEnemy(const Entity* owner)
{
    Entity* current = owner ? owner->getEnemy() : nullptr;
    if (current == enemy.get())
        return false;
    // The position is taken over together with the enemy. Otherwise isFleeing would measure the
    // gap between the old and the new enemy as if it were movement.
    enemy = current;
    if (current)
        enemyPosition = current->getPosition();
    return true;
}

// Relies on enemyPosition still holding the value stored at the end of the previous think.
bool ChaseTracker::isFleeing(const Entity* owner) const
{
    const Entity* target = enemy.get();
    if (!target || !owner)
        return false;
    const Vector2 moved = target->getPosition() - enemyPosition;
    const float length = moved.length();
    // Shorter moves have no dependable direction. Written as a negation, the test also turns away
    // a length that is not a number.
    if (!(length >= 1.0f))
        return false;
    const Vector2 toEnemy = target->getPosition() - owner->getPosition();
    float d = toEnemy.getAngle() - moved.getAngle();
    // Brings the difference into the range above -180 up to 180. With the enemy at angle 10 and
    // moving along 350, d is 10 - 350 = -340, then 20 after adding 360, which counts as fleeing.
    // Moving along 170 gives -160, then 200, then -160 again, which does not.
    d -= 360.0f * std::trunc(d / 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    return d >= -90.0f && d <= 90.0f;
}

// startChase has to set chasing itself, or it would be called again on each fleeing tick.
// stopChase is called on every tick once the pause is over, even with no chase on, so it must be
// harmless to repeat.
template <class Start, class Stop>
void ChaseTracker::step(const Entity* owner, float limit, Start startChase, Stop stopChase)
{
    const Time now = worldClock();
    if (isFleeing(owner)) {
        if (!chasing)
            startChase();
        // Renewed on each fleeing tick, so the pause is measured from the last movement away.
        // After a last one at 10.0, the chase still holds at 11.9 and stops at 12.1.
        lastFleeTime = now;
    } else if (lastFleeTime + 2.0f < now) {
        stopChase();
    }
    if (chasing) {
        // Pauses that do not end the chase count towards the limit too. Giving up only sets a flag
        // here; shouldContinue reads it and end acts on it.
        chaseTime += worldFrameTime();
        if (limit > 0.0f && chaseTime > limit)
            gaveUp = true;
    }
}

// ---- Approach ----

void BehaviorApproach::copyFrom(const BehaviorBase* prototype)
{
    // A null prototype or one of another behaviour type fails the cast and leaves the settings as
    // they are.
    const auto* other = dynamic_cast<const BehaviorApproach*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

// Each row ties a key of the entry to the member it fills, so a new setting needs a row here as
// well as a member.
const EntryField<BehaviorApproach::Settings> approachDataFields[] = {
    field::real("MaxOptimalRange", &BehaviorApproach::Settings::maxOptimalRange),
    field::real("MaxRange", &BehaviorApproach::Settings::maxRange),
    field::real("MaxChaseTime", &BehaviorApproach::Settings::maxChaseTime),
    field::text("ChaseGiveUpSound", &BehaviorApproach::Settings::chaseGiveUpSound),
    field::flag("Sprint", &BehaviorApproach::Settings::sprint),
    field::flag("Strafe", &BehaviorApproach::Settings::strafe),
};

} // namespace

void BehaviorApproach::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, approachDataFields);
}

bool BehaviorApproach::shouldRun()
{
    Actor* actor = ownerActor(owner);
    if (!actor || !actor->getEnemy())
        return false;
    const int role = actor->covenantRole;
    // Roles 1, 2 and 5 to 9 never start an approach, whatever the distance.
    if (role == 1 || role == 2 || (role >= 5 && role <= 9))
        return false;
    return distanceBetween(actor, actor->getEnemy()) > settings.maxRange;
}

bool BehaviorApproach::shouldContinue()
{
    if (chase.gaveUp || !owner || !owner->getEnemy())
        return false;
    // Starting beyond maxRange but stopping only below maxOptimalRange keeps the creature from
    // switching on and off at one border. With 200 and 60 it sets off at 201 and walks on until it
    // is nearer than 60.
    return !(distanceBetween(owner, owner->getEnemy()) < settings.maxOptimalRange);
}

void BehaviorApproach::start()
{
    // A zero offset means that none is chosen yet, so getApproachPoint draws a new one for this
    // run.
    approachOffset = Vector2(0.0f, 0.0f);
    Actor* actor = ownerActor(owner);
    if (actor)
        actor->moveTo(getApproachPoint());
    chase.chasing = false;
    // Left set from an earlier run, this flag would end the new one at its first shouldContinue.
    chase.gaveUp = false;
    chase.chaseTime = 0.0f;
    chase.lastFleeTime = Time();
    if (settings.sprint && actor)
        actor->setSprinting(true);
}

void BehaviorApproach::think(float)
{
    if (chase.trackEnemy(owner))
        chase.chasing = false;
    Entity* target = chase.enemy.get();
    if (!target)
        return;
    chase.step(
        owner, settings.maxChaseTime,
        [this] {
            chase.chasing = true;
            // Counting begins anew with each chase, so the limit bounds a single chase and not the
            // sum of them.
            chase.chaseTime = 0.0f;
        },
        [this] { chase.chasing = false; });
    // The order is renewed each tick because the point moves along with the enemy.
    if (Actor* actor = ownerActor(owner))
        actor->moveTo(getApproachPoint());
    // Must come after step, which compares the enemy's current position with the one from the
    // previous tick.
    chase.enemyPosition = target->getPosition();
}

void BehaviorApproach::end()
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    if (chase.gaveUp) {
        if (!settings.chaseGiveUpSound.empty())
            actor->playSound(settings.chaseGiveUpSound, 400.0f, 0);
        actor->removeEnemy(chase.enemy.get());
    }
    actor->stopMoving(false);
    // Sprinting is switched off only if this behaviour's own setting switched it on.
    if (settings.sprint)
        actor->setSprinting(false);
}

Position BehaviorApproach::getApproachPoint()
{
    // Drawn once and then kept, so the goal does not jitter from tick to tick. Each axis is
    // shifted by up to 10 units either way.
    if (approachOffset.x == 0.0f && approachOffset.y == 0.0f) {
        const float x = randomRange(-10.0f, 10.0f, 0);
        const float y = randomRange(-10.0f, 10.0f, 0);
        approachOffset = Vector2(x, y);
    }
    Entity* target = owner ? owner->getEnemy() : nullptr;
    if (!target)
        return owner ? owner->getPosition() : Position();
    Position p = target->getPosition();
    // Strafing aims beside the enemy instead of at it. The two candidates lie at right angles to
    // the line from owner to enemy, half of maxOptimalRange away from the enemy: 50 units to
    // either side for a setting of 100. The owner cannot be null here, since the target was read
    // through it.
    if (settings.strafe) {
        Vector2 u = target->getPosition() - owner->getPosition();
        u.normalize();
        Vector2 l = u;
        l.rotate(90.0f);
        l.normalize();
        Vector2 r = u;
        r.rotate(-90.0f);
        r.normalize();
        const Position pl = p + l * (0.5f * settings.maxOptimalRange);
        const Position pr = p + r * (0.5f * settings.maxOptimalRange);
        Vector2 toL = pl - owner->getPosition();
        toL.normalize();
        Vector2 toR = pr - owner->getPosition();
        toR.normalize();
        const float al = getAngleDifference(owner->getDirection(), toL.getAngle());
        const float ar = getAngleDifference(owner->getDirection(), toR.getAngle());
        // The side with the smaller angle difference from the owner's present direction wins: 20
        // for pl against 45 for pr picks pl. A tie goes to pr.
        p = ar > al ? pl : pr;
    }
    return p + approachOffset;
}

// ---- Melee ----

BehaviorMelee::BehaviorMelee()
{
    timers.add(&attackTimer);
}

void BehaviorMelee::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorMelee*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    attackTimer.copyTimeRange(other->attackTimer);
}

namespace {

const EntryField<BehaviorMelee::Settings> meleeActorFields[] = {
    field::real("ChaseTime", &BehaviorMelee::Settings::chaseTimeLimit),
    field::text("ChaseGiveUpSound", &BehaviorMelee::Settings::chaseGiveUpSound),
    field::real("SprintChance", &BehaviorMelee::Settings::sprintChance),
};

} // namespace

void BehaviorMelee::processActorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, meleeActorFields);
}

bool BehaviorMelee::shouldRun()
{
    // The hidden flag only prevents a start. shouldContinue does not test it, so hiding later does
    // not end the fight.
    return owner && owner->getEnemy() && !owner->isHiddenFlagSet();
}

bool BehaviorMelee::shouldContinue()
{
    return !chase.gaveUp && owner && owner->getEnemy();
}

void BehaviorMelee::start()
{
    chase.chaseTime = 0.0f;
    // With no enemy remembered, the first trackEnemy sees a change and stores a current position,
    // even if the enemy is the same as in the last run.
    chase.enemy = nullptr;
    chase.chasing = false;
    chase.lastFleeTime = Time();
    chase.gaveUp = false;
}

void BehaviorMelee::setChasing(bool value)
{
    // step asks for a stop over and over; this return keeps the sprint change and the stat
    // recalculation to real changes of state.
    if (chase.chasing == value)
        return;
    chase.chasing = value;
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    if (value) {
        chase.chaseTime = 0.0f;
        // The roll is made once per chase and holds until it stops. With a chance of 0.3, a roll
        // of 0.2 sprints and one of 0.5 does not; a chance of 0 never sprints.
        actor->setSprinting(settings.sprintChance > 0.0f && settings.sprintChance > randomFloat(1.0f, 0));
    } else {
        actor->setSprinting(false);
    }
    // Has to follow the sprint change so that the stats are worked out from the new state.
    actor->recalculateStats(false);
}

void BehaviorMelee::think(float)
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    // Comes before the returns for a missing enemy. mustContinue reports this flag, so it has to
    // be cleared even after the enemy is gone.
    if (attacking && actor->hasAnimationEnded(attackAnimation))
        attacking = false;
    // Goes through setChasing so that a sprint begun against the old enemy ends too.
    if (chase.trackEnemy(actor))
        setChasing(false);
    Entity* target = chase.enemy.get();
    if (!target)
        return;
    chase.step(
        actor, settings.chaseTimeLimit, [this] { setChasing(true); }, [this] { setChasing(false); });
    actor->moveToEntity(target);
    if (!target->isDead() && actor->isInReach(target, nullptr) &&
        (!attackTimer.isActive() || attackTimer.isDone())) {
        actor->attackTarget(target);
        // The stat is divided by 1000 and a small margin is added: 1200 gives a wait of 1.25.
        attackTimer.start(static_cast<float>(actor->getStat(StatAttackSpeed)) / 1000.0f + 0.05f);
        // Only an animation running at priority 9 is waited for. Its number is kept so that the
        // check at the top of think can tell when that very animation has ended.
        if (actor->getAnimationPriority() == 9) {
            attacking = true;
            attackAnimation = actor->getCurrentAnimation();
        }
    }
    chase.enemyPosition = target->getPosition();
}

void BehaviorMelee::end()
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    if (chase.gaveUp) {
        if (!settings.chaseGiveUpSound.empty())
            actor->playSound(settings.chaseGiveUpSound, 400.0f, 0);
        actor->clearEnemies();
        // Blind until the way home is walked; see Actor::chooseBehavior.
        actor->blind = true;
    }
    // Needed even if the chase never stopped: start clears the chasing flag directly, without
    // setChasing, and would leave the actor sprinting.
    actor->setSprinting(false);
}

void BehaviorMelee::printDebugInfo() const
{
    BehaviorBase::printDebugInfo();
    if (Entity* target = chase.enemy.get())
        logPrint(formatString("  Current enemy: %d\n", target->getEntityNumber()));
    else
        logPrint("  Current enemy: none\n");
    if (chase.chasing)
        logPrint("  Chasing\n");
    if (attacking)
        logPrint("  WaitingOnAnimation\n");
}

// ---- Ranged ----

BehaviorRanged::BehaviorRanged()
{
    timers.add(&fireTimer);
}

void BehaviorRanged::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorRanged*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    fireTimer.copyTimeRange(other->fireTimer);
}

namespace {

const EntryField<BehaviorRanged::Settings> rangedActorFields[] = {
    field::real("MinFireRange", &BehaviorRanged::Settings::minFireRange),
    field::real("MaxFireRange", &BehaviorRanged::Settings::maxFireRange),
    field::text("ProjName", &BehaviorRanged::Settings::projName),
    field::text("ProjAnim", &BehaviorRanged::Settings::projAnim),
    field::integer("ProjDamage", &BehaviorRanged::Settings::projDamage),
    field::real("ProjAttackSpeed", &BehaviorRanged::Settings::projAttackSpeed),
};

} // namespace

void BehaviorRanged::processActorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, rangedActorFields);
}

bool BehaviorRanged::shouldRun()
{
    if (!owner || !owner->getEnemy())
        return false;
    const float d = distanceBetween(owner, owner->getEnemy());
    // Both ends belong to the range. The header uses this same test for shouldContinue, so
    // stepping out of the range in either direction ends the behaviour.
    return settings.minFireRange <= d && d <= settings.maxFireRange;
}

void BehaviorRanged::think(float)
{
    if (!owner)
        return;
    // Read afresh each tick, because the enemy may have changed or gone since shouldRun. The
    // distance helper accepts a null enemy, so the null test can wait until after it.
    target = owner->getEnemy();
    Entity* aim = target.get();
    const float d = distanceBetween(owner, aim);
    if (!aim || !(settings.minFireRange <= d && d <= settings.maxFireRange))
        return;
    if (fireTimer.isActive() && !fireTimer.isDone())
        return;
    Damage damage;
    damage.addDamage(settings.projDamage, settings.projDamage, DamageTypePhysical);
    Damage none;
    owner->fireProjectile(settings.projName, damage, false, false, owner, aim, aim->getPosition(), nullptr, 1,
                          0.0f, none, nullptr, nullptr, 0.0f, true, false, nullptr, 1.0f);
    owner->playAnimation(settings.projAnim, 9, AnimationEndStop, false, false);
    // The setting goes to the timer as it stands, unlike Melee's attack speed, which is divided by
    // 1000.
    fireTimer.start(settings.projAttackSpeed);
    owner->faceEntity(aim, false);
}

// ---- Jump ----

BehaviorJump::BehaviorJump()
{
    timers.add(&attemptTimer);
    landing.level = -1;
}

void BehaviorJump::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorJump*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    attemptTimer.copyTimeRange(other->attemptTimer);
}

namespace {

const EntryField<BehaviorJump::Settings> jumpDataFields[] = {
    field::real("MinRange", &BehaviorJump::Settings::minRange),
    field::real("MaxRange", &BehaviorJump::Settings::maxRange),
    field::real("AttemptTime", &BehaviorJump::Settings::attemptTime),
    field::real("AttemptChance", &BehaviorJump::Settings::attemptChance),
};

} // namespace

void BehaviorJump::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, jumpDataFields);
}

bool BehaviorJump::shouldRun()
{
    if (!owner || !owner->getEnemy())
        return false;
    if (attemptTimer.isActive() && !attemptTimer.isDone())
        return false;
    if (owner->getStat(StatMovement) <= 0)
        return false;
    const float d = distanceBetween(owner, owner->getEnemy());
    if (d < settings.minRange || d > settings.maxRange)
        return false;
    // Started before the roll, so a failed roll costs the full wait as well. With 5 and a chance
    // of 0.5, a creature in range rolls once per wait and not on every tick. Calling shouldRun
    // therefore uses up an attempt and is no mere query.
    attemptTimer.start(settings.attemptTime);
    return !owner->hasStatusEffectFlag("CantUseSkills") && settings.attemptChance > 0.0f &&
           settings.attemptChance > randomFloat(1.0f, 0);
}

void BehaviorJump::start()
{
    landingSet = false;
    Actor* actor = ownerActor(owner);
    Entity* target = owner ? owner->getEnemy() : nullptr;
    if (!actor || !target || !gEntityWorld) {
        // mustContinue and shouldContinue both report !done, so a leap that cannot begin has to
        // set it or it would hold the creature in this behaviour.
        done = true;
        return;
    }
    Vector2 v = target->getPosition() - actor->getPosition();
    const float length = v.normalize();
    // Measured from edge to edge, so that the creature lands in front of the enemy and not inside
    // it: 200 units apart with radii of 15 and 10 gives a leap of 175.
    const float reach = length - target->getRadius() - actor->getRadius();
    Position aim = actor->getPosition() + v * reach;
    aim.snapToGrid();
    // The order of these tests matters. findOpenPosition fills landing, which the line test then
    // reads, and the animation is played only once both have passed.
    const bool started = gEntityWorld->findOpenPosition(aim, 3, landing, actor, false, false, false,
                                                         actor->getCollisionMask()) &&
                         !gEntityWorld->isLineBlocked(actor->getPosition(), landing,
                                                       actor->getCollisionMask(), actor, target, nullptr) &&
                         actor->playAnimation("jump", 11, AnimationEndStop, false, false);
    if (started) {
        moveStartTime = actor->getAnimationEventFrame("jump", "startMarker");
        moveEndTime = actor->getAnimationEventFrame("jump", "endMarker");
        jumpAnimation = actor->getCurrentAnimation();
    }
    const float fps = actor->getFramesPerSecond();
    // A rate of 0 would make the speed infinite: no leap then.
    if (started && moveStartTime != moveEndTime && fps > 0.0f) {
        actor->setPreviousPosition(landing);
        actor->faceTowards(landing, false);
        // Spreads the whole way over the time between the two markers. With frames 5 and 15 at 20
        // frames per second that is 0.5 s, so 150 units need a speed of 300.
        velocity = (landing - actor->getPosition()) *
                   (1.0f / (static_cast<float>(moveEndTime - moveStartTime) / fps));
        actor->stopMoving(true);
        // Set only when the leap really begins; think and end place the owner on the landing spot
        // only if this is true.
        landingSet = true;
    } else {
        done = true;
    }
}

void BehaviorJump::think(float dt)
{
    // Another animation means that the leap is finished or was cut short.
    if (!owner || owner->getCurrentAnimation() != jumpAnimation) {
        done = true;
        return;
    }
    // Compared with marker frames, so the owner stays put before the start marker and moves
    // between the two. From the end marker on it is set on the exact spot, which removes the error
    // that the time steps add up.
    const float t = owner->getAnimationTime();
    if (t >= static_cast<float>(moveStartTime) && t < static_cast<float>(moveEndTime))
        owner->setPosition(owner->getPosition() + velocity * dt);
    else if (t >= static_cast<float>(moveEndTime) && landingSet)
        owner->setPosition(landing);
}

void BehaviorJump::end()
{
    // Covers a leap cut short between the markers, which would otherwise leave the owner at a spot
    // that was never checked for room.
    if (landingSet && owner)
        owner->setPosition(landing);
}

// ---- Retreat ----

BehaviorRetreat::BehaviorRetreat()
{
    timers.add(&retreatTimer);
}

void BehaviorRetreat::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorRetreat*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    retreatTimer.copyTimeRange(other->retreatTimer);
}

namespace {

const EntryField<BehaviorRetreat::Settings> retreatDataFields[] = {
    field::real("MinRange", &BehaviorRetreat::Settings::minRange),
    field::real("RetreatTime", &BehaviorRetreat::Settings::retreatTime),
    field::flag("OnHit", &BehaviorRetreat::Settings::onHit),
    field::flag("WhenHidden", &BehaviorRetreat::Settings::whenHidden),
    field::flag("DontRunWhenTargeted", &BehaviorRetreat::Settings::dontRunWhenTargeted),
    field::flag("DontRunWhenHateEnemy", &BehaviorRetreat::Settings::dontRunWhenHateEnemy),
    field::real("RetreatDistance", &BehaviorRetreat::Settings::retreatDistance),
    field::real("LowHealth", &BehaviorRetreat::Settings::lowHealth),
    field::flag("UseMorale", &BehaviorRetreat::Settings::useMorale),
    field::flag("Sprint", &BehaviorRetreat::Settings::sprint),
};

} // namespace

void BehaviorRetreat::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, retreatDataFields);
    // Must follow the reading of the entry. A retreatTime of 10 gives a range of 10 to 11, which
    // spreads the moments at which creatures may run again.
    retreatTimer.setMinMaxTime(settings.retreatTime, 1.1f * settings.retreatTime);
}

// The order of the tests sets their rank. The two "don't run" settings veto everything, low morale
// then overrides the waiting time, and closeness, hits, hiding and low health count only once that
// time is over.
bool BehaviorRetreat::shouldRun()
{
    Actor* actor = ownerActor(owner);
    Entity* target = actor ? actor->getEnemy() : nullptr;
    if (!target)
        return false;
    if (settings.dontRunWhenTargeted && target->getEnemy() == actor)
        return false;
    if (settings.dontRunWhenHateEnemy && actor->getHate(target) > 0.0f)
        return false;
    if (settings.useMorale && actor->getMorale() < 0.0f)
        return true;
    if (retreatTimer.isActive() && !retreatTimer.isDone())
        return false;
    // A hit taken during the waiting time is not lost: hitPending stays set until end clears it.
    if (distanceBetween(actor, target) < settings.minRange || hitPending ||
        (settings.whenHidden && actor->isHiddenFlagSet()))
        return true;
    // The casts keep the fraction that whole-number division would drop. With lowHealth at 0.25,
    // 20 of 100 health gives 0.2 and the creature runs. The test of the maximum prevents a
    // division by zero.
    return settings.lowHealth > 0.0f && actor->getMaxHealth() > 0 &&
           settings.lowHealth >
               static_cast<float>(actor->getHealth()) / static_cast<float>(actor->getMaxHealth());
}

bool BehaviorRetreat::shouldContinue()
{
    Entity* target = owner ? owner->getEnemy() : nullptr;
    if (!target)
        return false;
    if (settings.dontRunWhenTargeted && target->getEnemy() == owner)
        return false;
    return !done;
}

void BehaviorRetreat::start()
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    actor->moveTo(getRetreatPoint());
    if (settings.sprint)
        actor->setSprinting(true);
}

// Needs a non-null owner, which start has checked before calling.
Position BehaviorRetreat::getRetreatPoint() const
{
    Position p = owner->getPosition();
    if (Entity* target = owner->getEnemy()) {
        Vector2 u = owner->getPosition() - target->getPosition();
        u.normalize();
        // A turn of up to 90 degrees either way varies the route, yet at most leads sideways and
        // never towards the enemy.
        u.rotate(randomRange(-90.0f, 90.0f, 0));
        p += u * settings.retreatDistance;
        if (gEntityWorld && gGameRules && gGameRules->gridSize > 0.0f) {
            // Turns the width of a block into grid steps: a tileSize of 32, a gridSize of 16 and a
            // blockTileWidth of 4 give 2 * 4 = 8 rings. If no open spot turns up within them, the
            // unchecked point is kept.
            const int rings = static_cast<int>(std::lround(gGameRules->tileSize / gGameRules->gridSize)) *
                              gGameRules->blockTileWidth;
            Position open;
            if (gEntityWorld->findOpenPosition(p, rings, open, owner, false, false, false,
                                                owner->getCollisionMask()))
                p = open;
        }
    } else {
        Vector2 u(1.0f, 0.0f);
        u.rotate(randomRange(0.0f, 360.0f, 0));
        p += u * settings.retreatDistance;
    }
    return p;
}

void BehaviorRetreat::processSimpleEvent(SimpleEvent event, Entity*)
{
    // Either result ends the run, since no second move order is given.
    if (event == SimpleEventPathFindingFailed || event == SimpleEventPathFindingSuccess)
        done = true;
}

void BehaviorRetreat::processMessage(Event* event)
{
    if (settings.onHit && event && gEventSystem &&
        Event::isType(event, gEventSystem->findEvent("SuccessfulHit")))
        hitPending = true;
}

void BehaviorRetreat::end()
{
    if (Actor* actor = ownerActor(owner)) {
        actor->stopMoving(false);
        if (settings.sprint)
            actor->setSprinting(false);
    }
    // The wait begins when the retreat ends, not when it starts, and takes its length from the
    // range set with the data.
    retreatTimer.start();
    hitPending = false;
}
