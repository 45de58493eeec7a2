/*
 * Moves an actor across its level by keeping two goals, a far final goal and a nearer step goal on
 * the way to it. think fills in whichever is missing and sends one move order per change, while
 * path events clear the goal that was reached or could not be reached, so that the next think
 * replaces it. moveOrderPending links the two: whoever changes a goal sets it, and think clears it
 * once the order is given.
 */
#include "server/creatures/BehaviorAdventure.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

const float stillSquareSize = 0.5f;

Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

} // namespace

BehaviorAdventure::BehaviorAdventure()
{
    // Level -1 marks a position as not set yet; think relies on it to skip the standing-still test
    // on its first tick.
    finalGoal.level = -1;
    stepGoal.level = -1;
    lastPosition.level = -1;
}

void BehaviorAdventure::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorAdventure*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorAdventure::Settings> adventureDataFields[] = {
    field::real("StepDistance", &BehaviorAdventure::Settings::stepDistance),
    field::real("MaxRandomOffset", &BehaviorAdventure::Settings::maxRandomOffset),
    field::integer("MaxFailuresToChangeFinalGoal",
                   &BehaviorAdventure::Settings::maxFailuresToChangeFinalGoal),
};

} // namespace

void BehaviorAdventure::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, adventureDataFields);
}

bool BehaviorAdventure::shouldRun()
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return false;
    if (actor->canWander())
        return true;
    const Covenant* covenant = actor->getCovenant();
    return covenant && actor->getCovenantHero(covenant) == actor && !actor->getLeader(false) &&
           actor->isCovenantPartyOut();
}

void BehaviorAdventure::think(float)
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    const Position p = actor->getPosition();
    // lastPosition moves on only when the actor leaves the small square around it, so slow
    // creeping still counts as standing still. stillTicks is not reset by movement: with a limit
    // of 20, the 21st still tick drops both goals.
    if (lastPosition.level >= 0 && p.isWithinSquare(lastPosition, stillSquareSize)) {
        if (++stillTicks > maxStillTicks) {
            hasStepGoal = false;
            hasFinalGoal = false;
            stillTicks = 0;
        }
    } else {
        lastPosition = p;
    }
    // A final goal on another level is useless after a level change, so it is replaced before any
    // step is measured against it.
    if (!hasFinalGoal || finalGoal.level != p.level)
        chooseFinalGoal(*actor);
    if (!hasStepGoal)
        chooseStepGoal(p);
    if (moveOrderPending) {
        actor->moveTo(hasStepGoal ? stepGoal : finalGoal);
        moveOrderPending = false;
    }
}

void BehaviorAdventure::chooseFinalGoal(const Actor& actor)
{
    const Covenant* covenant = actor.getCovenant();
    Position goal;
    if (!(covenant && actor.getCovenantAdventureGoal(goal))) {
        Level* level = gWorld ? gWorld->getLevel(actor.getPosition().level) : nullptr;
        if (!level)
            return;
        goal = level->getRandomPosition();
    }
    finalGoal = goal;
    hasFinalGoal = true;
    // The old step led toward the previous goal; clearing it makes think plan a new one in the
    // same tick.
    hasStepGoal = false;
    moveOrderPending = true;
}

void BehaviorAdventure::chooseStepGoal(const Position& from)
{
    if (!hasFinalGoal)
        return;
    Vector2 way = finalGoal - from;
    // Within one step of the final goal no step goal is set, and think then orders the move to the
    // final goal itself. With a StepDistance of 10, 7 left means going straight there, while 25
    // left gives a point 10 along the way, plus the sideways offset.
    if (settings.stepDistance > way.length())
        return;
    const float r = randomFloat(1.0f, 0);
    const Vector2 aside = randomUnitVector2(0);
    way.normalize();
    stepGoal = from + way * settings.stepDistance + aside * (settings.maxRandomOffset * r);
    stepGoal.snapToGrid();
    hasStepGoal = true;
    moveOrderPending = true;
}

void BehaviorAdventure::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed) {
        // Failures count in a row, as a success resets them. With a limit of 3, the first three
        // only drop the step, and the fourth drops the final goal.
        if (++failures > settings.maxFailuresToChangeFinalGoal) {
            failures = 0;
            hasFinalGoal = false;
        } else {
            hasStepGoal = false;
        }
        moveOrderPending = true;
    } else if (event == SimpleEventPathFindingSuccess) {
        failures = 0;
        // A set step goal means the finished leg was a step, so the final goal stays; otherwise
        // the final goal itself was reached.
        if (hasStepGoal)
            hasStepGoal = false;
        else
            hasFinalGoal = false;
        moveOrderPending = true;
    }
}

void BehaviorAdventure::end()
{
    Actor* actor = ownerActor(owner);
    if (actor)
        actor->stopMoving(false);
    hasStepGoal = false;
    // The actor has been stopped, so a final goal that is kept needs a fresh order when think next
    // runs.
    moveOrderPending = true;
    Position goal;
    // The covenant's goal may have moved by the next run.
    if (actor && actor->getCovenant() && actor->getCovenantAdventureGoal(goal))
        hasFinalGoal = false;
}
