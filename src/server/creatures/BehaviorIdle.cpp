/*
 * Drives an idle creature from think(): at each expiry of the think timer patrol() starts, renews
 * or finishes a leg, and between legs tryIdleSound() may make a sound. The flags moving, homeLeg
 * and hasPatrolPoint hold the state of the walk; arrive() ends a leg, flips its direction and
 * starts the rest that must run out before the next one. Path events feed the same state from
 * outside the think interval. Sounds spread by event: a call sent by one creature sets
 * answerPending in others of the same call group, which changes the chance of their next attempt.
 * start() has to run first, since it resets the walk and starts the timers.
 */
#include "server/creatures/BehaviorIdle.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "shared/PathFinder.h"
#include "server/entities/EntityWorld.h"

namespace {

// Arrival tolerance around a patrol target.
const float arrivalHalfSize = 0.5f;
// Animation priority of the idle sound's animation.
const int idleSoundPriority = 4;
// Living entities other than the sender receive an idle call.
const int idleCallFilter = 0x51;
// The event is both created and recognised by this name, so sender and receiver must share it.
const char* const passToBehavior = "PassToBehavior";

// Only patrol() asks this, so the roles listed still make idle sounds; a role not listed may walk.
bool isWorkerRole(int role)
{
    switch (role) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        return true;
    default:
        return false;
    }
}

// Multiplies the sound chance, so the default of 1.0 leaves it as it is.
float rarityFactor(int rarity)
{
    switch (rarity) {
    case MonsterRarityCommon:
    case MonsterRarityUncommon:
        return 1.1f;
    case MonsterRarityRare:
    case MonsterRarityVeryRare:
        return 1.25f;
    case MonsterRarityUnique:
    case MonsterRarityLegend:
        return 1.5f;
    default:
        return 1.0f;
    }
}

} // namespace

// The timers are registered in the inherited list, yet start() and end() still switch each one by
// itself.
BehaviorIdle::BehaviorIdle()
{
    timers.add(&thinkTimer);
    timers.add(&soundTimer);
    timers.add(&stayStillTimer);
}

Actor* BehaviorIdle::actor() const
{
    return dynamic_cast<Actor*>(owner);
}

// Takes the settings and the timer ranges only; the state of the walk and a pending answer stay
// the clone's own. A prototype of another type, or null, changes nothing.
void BehaviorIdle::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorIdle*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    thinkTimer.copyTimeRange(other->thinkTimer);
    soundTimer.copyTimeRange(other->soundTimer);
    stayStillTimer.copyTimeRange(other->stayStillTimer);
}

namespace {

// The timer ranges are missing here because they live in the Timer members, not in Settings;
// processBehaviorData() reads them one by one.
const EntryField<BehaviorIdle::Settings> idleDataFields[] = {
    field::real("IdleSoundChance", &BehaviorIdle::Settings::idleSoundChance),
    field::real("IdleSoundAnswerChance", &BehaviorIdle::Settings::idleSoundAnswerChance),
    field::real("IdleDistance", &BehaviorIdle::Settings::idleDistance),
    field::flag("DontRunWhenTargeted", &BehaviorIdle::Settings::dontRunWhenTargeted),
    field::flag("DontRunWhenHaveEnemy", &BehaviorIdle::Settings::dontRunWhenHaveEnemy),
    field::flag("DontMove", &BehaviorIdle::Settings::dontMove),
    field::real("MinSoundDistance", &BehaviorIdle::Settings::minSoundDistance),
    field::real("MaxSoundDistance", &BehaviorIdle::Settings::maxSoundDistance),
    field::flag("DontInterruptPatrol", &BehaviorIdle::Settings::dontInterruptPatrol),
    field::real("PatrolRange", &BehaviorIdle::Settings::patrolRange),
};

} // namespace

void BehaviorIdle::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    thinkTimer.setMinMaxTime(entry->getFloat("MinIdleThinkTime", 0.0f),
                             entry->getFloat("MaxIdleThinkTime", 0.0f));
    soundTimer.setMinMaxTime(entry->getFloat("MinIdleSoundTime", 0.0f),
                             entry->getFloat("MaxIdleSoundTime", 0.0f));
    stayStillTimer.setMinMaxTime(entry->getFloat("MinStayStillTime", 0.0f),
                                 entry->getFloat("MaxStayStillTime", 0.0f));
    readEntryFields(entry, settings, idleDataFields);
}

namespace {

const EntryField<BehaviorIdle::Settings> idleActorFields[] = {
    field::text("IdleSoundAnimation", &BehaviorIdle::Settings::idleSoundAnimation),
    field::text("IdleSound", &BehaviorIdle::Settings::idleSound),
};

} // namespace

// The sound names come from the actor's own entry but land in the same Settings, so copyFrom()
// carries them along with the behaviour data.
void BehaviorIdle::processActorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, idleActorFields);
}

bool BehaviorIdle::shouldRun()
{
    Actor* self = actor();
    return self && !self->needToSitStillTemporarily() && self->isPlayerWithin(settings.idleDistance) &&
           !self->isHiddenFlagSet();
}

// Looser than shouldRun(): a creature that is walking, or resting at the far end with the way home
// still ahead, goes on after the players have left. It therefore gets back home before the
// distance test can end the behaviour.
bool BehaviorIdle::shouldContinue()
{
    Actor* self = actor();
    return self && !self->needToSitStillTemporarily() &&
           (moving || homeLeg || self->isPlayerWithin(settings.idleDistance));
}

// Having a leader lifts the protection of the leg, so a follower can be called away in the middle
// of a patrol.
bool BehaviorIdle::mustContinue()
{
    Actor* self = actor();
    return self && !self->getLeader(false) && !self->needToSitStillTemporarily() && moving &&
           settings.dontInterruptPatrol;
}

// Forgetting the patrol point makes each run choose a new one, and clearing homeLeg makes its
// first leg lead outward.
void BehaviorIdle::start()
{
    moving = false;
    hasPatrolPoint = false;
    homeLeg = false;
    thinkTimer.start();
    soundTimer.start();
    stayStillTimer.start();
}

void BehaviorIdle::end()
{
    thinkTimer.stop();
    soundTimer.stop();
    stayStillTimer.stop();
    if (moving) {
        moving = false;
        if (Actor* self = actor())
            self->stopMoving(false);
    }
    playingSoundAnimation = false;
}

void BehaviorIdle::think(float)
{
    Actor* self = actor();
    if (!self)
        return;
    // While the sound's animation plays the timer is left expired, so the patrol resumes soon
    // after the animation ends instead of waiting another interval.
    if (thinkTimer.isDone() && !playingSoundAnimation) {
        patrol();
        thinkTimer.start();
    }
    // Sounds are tried only between legs. The flag is cleared by polling the animation, and until
    // then no further sound is tried and no leg begins.
    if (!moving) {
        if (!playingSoundAnimation)
            tryIdleSound();
        else if (!self->isAnimationPlaying(settings.idleSoundAnimation))
            playingSoundAnimation = false;
    }
    if (!gGameRules || !gGameRules->canEverChangeDirectionInstantly)
        return;
    Entity* enemy = self->getEnemy();
    // An enemy is faced only while standing, as turning would disturb a walk. Otherwise a
    // quest-peaceful actor turns to the nearest player, provided that player has it targeted.
    if (!moving && enemy && !settings.dontMove && !self->guard && !self->gargoyleStatue) {
        self->faceEntity(enemy, false);
    } else if (self->questPeaceful && gEntityWorld) {
        Player* nearest = gEntityWorld->getNearestPlayer(self->getPosition(), false);
        if (nearest && nearest->getCurrentTarget() == self)
            self->faceEntity(nearest, false);
    }
}

// On the home leg actor() is used unchecked, so the owner must be an Actor; patrol() meets this
// because think() has tested it before.
const Position& BehaviorIdle::legTarget() const
{
    return homeLeg ? actor()->getHomePosition() : patrolPoint;
}

// Runs once per think interval and handles one case each time: halted by an enemy, walking,
// resting, or setting out.
void BehaviorIdle::patrol()
{
    Actor* self = actor();
    if (settings.dontMove || self->guard || self->questPeaceful || isWorkerRole(self->covenantRole))
        return;
    Entity* enemy = self->getEnemy();
    // With dontRunWhenTargeted set, only an enemy that has this creature as its own enemy halts
    // it, and dontRunWhenHaveEnemy is not consulted. Without it, dontRunWhenHaveEnemy lets any
    // enemy halt the patrol.
    const bool halted = settings.dontRunWhenTargeted ? enemy && enemy->getEnemy() == self
                                                     : settings.dontRunWhenHaveEnemy && enemy;
    if (halted) {
        if (moving) {
            self->moveTo(self->getPreviousPosition());
            moving = false;
        }
        return;
    }
    if (moving) {
        // Taken before arrive() flips homeLeg, so the order below still leads to the end just
        // reached and not to the opposite one.
        const Position target = legTarget();
        if (self->getPosition().isWithinSquare(target, arrivalHalfSize))
            arrive();
        self->moveTo(target);
        return;
    }
    if (!stayStillTimer.isDone())
        return;
    moving = true;
    // A point once found serves for the whole run; if none was reachable, the next think interval
    // tries another random angle.
    if (!hasPatrolPoint)
        choosePatrolPoint();
    if (!hasPatrolPoint) {
        moving = false;
        return;
    }
    self->moveTo(legTarget());
}

// After the first outward leg homeLeg becomes true, so the next leg leads home, and the one after
// that leads out again to the same point.
void BehaviorIdle::arrive()
{
    moving = false;
    stayStillTimer.start();
    homeLeg = !homeLeg;
    if (Actor* self = actor())
        self->playIdleAnimation(1);
}

void BehaviorIdle::choosePatrolPoint()
{
    Actor* self = actor();
    if (!self)
        return;
    // The angle covers a full circle, so the point lies on a ring around home, not inside it: with
    // patrolRange 200 and angle 0 it is 200 to the side of home before snapping to the grid.
    const float angle = randomFloat(6.2831853f, 0);
    Position point = self->getHomePosition();
    point += Vector2(std::cos(angle) * settings.patrolRange, std::sin(angle) * settings.patrolRange);
    point.snapToGrid();
    // Reachability is tested from home and not from where the creature stands, since the legs run
    // between home and the point. Without pathfinding every point counts as reachable.
    const bool reachable = !gGameRules || !gGameRules->usePathfinding || !gPathFinder ||
                           gPathFinder->canReach(self, self->getHomePosition(), point, nullptr, 0);
    if (!reachable)
        return;
    patrolPoint = point;
    hasPatrolPoint = true;
}

void BehaviorIdle::processSimpleEvent(SimpleEvent event, Entity*)
{
    // Only the point is replaced here; the walking branch of patrol() sends the new move order at
    // the next think interval.
    if (event == SimpleEventPathFindingFailed && moving) {
        hasPatrolPoint = false;
        choosePatrolPoint();
    } else if (event == SimpleEventPathFindingSuccess) {
        arrive();
    }
}

// For example, an unmodified chance of 0.2 becomes 0.1 for a guard and 0.125 if that guard is also
// rare.
float BehaviorIdle::getSoundChance() const
{
    float chance = answerPending ? settings.idleSoundAnswerChance : settings.idleSoundChance;
    if (gEntityWorld)
        chance = gEntityWorld->getModifiedValue(ModifiedNumberMonsterIdleSound, -1, chance);
    if (Actor* self = actor()) {
        if (self->guard)
            chance *= 0.5f;
        chance *= rarityFactor(self->rarity);
    }
    return chance;
}

void BehaviorIdle::tryIdleSound()
{
    Actor* self = actor();
    if (!soundTimer.isDone())
        return;
    // Restarted before the roll, so a failed attempt also costs a full interval.
    soundTimer.start();
    const float chance = getSoundChance();
    // Cleared only after getSoundChance() has read it; an answer is good for one attempt, whether
    // or not it succeeds.
    answerPending = false;
    // The first test keeps a chance of zero silent whatever number is drawn.
    if (!(chance > 0.0f) || !(chance > randomFloat(1.0f, 0)) ||
        !self->isPlayerWithin(settings.maxSoundDistance) || self->isBeingRemoved())
        return;
    if (!settings.idleSound.empty())
        self->playSound(settings.idleSound, settings.maxSoundDistance, 0);
    // The flag is set only if the animation really started; otherwise think() would hold back the
    // patrol for nothing.
    if (!settings.idleSoundAnimation.empty() &&
        self->playAnimation(settings.idleSoundAnimation, idleSoundPriority, 0, false, false))
        playingSoundAnimation = true;

    DatabaseEntry* group = self->getIdleCallGroup();
    if (!group || !gEntityWorld || !gEventSystem)
        return;
    Event* call = gEventSystem->createEventByName(passToBehavior);
    if (!call)
        return;
    // processMessage() reads these two values back in the same order and width: the kind, then the
    // id of the group.
    call->writeInt(0, 32);
    call->writeInt(group->getId(), 32);
    gEntityWorld->sendEventToEntitiesNear(self, call, settings.idleDistance, idleCallFilter);
}

void BehaviorIdle::processMessage(Event* event)
{
    if (!event || event->getName() != passToBehavior)
        return;
    const int kind = event->readInt(32);
    const int id = event->readInt(32);
    // Both values are read before the check, so a message that is too short is dropped here along
    // with other kinds.
    if (event->hasFailed() || kind != 0)
        return;
    Actor* self = actor();
    if (!self || self->guard)
        return;
    DatabaseEntry* group = self->getIdleCallGroup();
    // The id is looked up and compared as an entry, so only a creature of the sender's group takes
    // the call as its own.
    if (group && gDatabase && gDatabase->getEntry(id) == group)
        answerPending = true;
}
