// What a computer-run covenant fears, the damage it remembers, when it
// gives up a raid, how a raid ends, and which covenant it would like to
// fight.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Gate.h"

namespace {

// Before this much game time a covenant picks no war of its own.
const double warTargetGraceSeconds = 900.0;

// Without a running game there is no registry to ask. The null here and the zero from
// covenantCount let the loops below end at once and let index lookups read as no such covenant.
Covenant* covenantAt(int index)
{
    return gGame ? covenantRegistry()->at(index) : nullptr;
}

int covenantCount()
{
    return gGame ? covenantRegistry()->size() : 0;
}

// A count of zero or less gives the neutral factor 1, so a circumstance that doesn't occur leaves
// the fear as it is. A base of 1.2 with a count of 2 gives 1.44.
float raisedTo(float base, int count)
{
    return count > 0 ? std::pow(base, static_cast<float>(count)) : 1.0f;
}

} // namespace

// ---- Fear ----

void ActorCovenant::updateFear(const Covenant* other)
{
    // Fear is a product: it starts at baseFear and each circumstance that applies multiplies it.
    // The index test must come first, because the result is stored in relationRecords under the
    // other covenant's index.
    if (!other || other == this || !definition || other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return;
    const CovenantDefinition& d = *definition;
    const float h = getLifestoneHealthFraction();
    const float diff = h - other->getLifestoneHealthFraction();
    const int otherIndex = other->covenantIndex;
    float fear = d.baseFear;

    // The thresholds are tried from the worst state upward and the first match wins, so a
    // lifestone in danger gets the danger factor alone and not the milder ones as well.
    if (h < d.lifeStoneDangerLevel)
        fear *= d.fearMultLifeStoneDanger;
    else if (h < d.lifeStoneThreatenedLevel)
        fear *= d.fearMultLifeStoneThreatened;
    else if (h < d.lifeStoneDamagedLevel)
        fear *= d.fearMultLifeStoneDamaged;

    // The difference is own health minus the other's. Own 0.3 against 0.8 gives -0.5, and with
    // thresholds of 0.2 and 0.4 that picks loseBadly. A difference between the two smaller
    // thresholds multiplies by nothing.
    auto byStanding = [&](float winWell, float win, float loseBadly, float lose) {
        if (diff > d.winningRaidWellLifeStoneDifference)
            fear *= winWell;
        else if (diff > d.winningRaidLifeStoneDifference)
            fear *= win;
        if (diff < -d.winningRaidWellLifeStoneDifference)
            fear *= loseBadly;
        else if (diff < -d.winningRaidLifeStoneDifference)
            fear *= lose;
    };
    // A raid in either direction outranks a war, and a war outranks the pacts. Just one of the
    // three branches counts, so partners don't soften or raise the fear once the two are fighting.
    if (raidTargetIndex == otherIndex || other->raidTargetIndex == covenantIndex) {
        byStanding(d.fearMultWinningRaidWell, d.fearMultWinningRaid, d.fearMultLosingRaidBadly, d.fearMultLosingRaid);
    } else if (getTreaty(otherIndex) == CovenantTreatyWar) {
        byStanding(d.fearMultWinningWarWell, d.fearMultWinningWar, d.fearMultLosingWarBadly, d.fearMultLosingWar);
    } else {
        fear *= raisedTo(d.fearMultProtectionPacts,
                         countPartnersNotAlliedWith(other, CovenantTreatyMutualProtectionPact));
        fear *= raisedTo(d.fearMultEnemyProtectionPacts,
                         other->countPartnersNotAlliedWith(this, CovenantTreatyMutualProtectionPact));
        fear *= raisedTo(d.fearMultAlliances, countPartnersNotAlliedWith(other, CovenantTreatyAlliance));
        fear *= raisedTo(d.fearMultEnemyAlliances, other->countPartnersNotAlliedWith(this, CovenantTreatyAlliance));
    }

    // Only raids against third parties count here, since a raid between these two has already been
    // judged by its standing above.
    if (raidTargetIndex != -1 && raidTargetIndex != otherIndex)
        fear *= d.fearMultAlreadyRaidingSomeone;
    if (other->raidTargetIndex != -1 && other->raidTargetIndex != covenantIndex)
        fear *= d.fearMultEnemyAlreadyRaidingSomeone;

    fear *= raisedTo(d.fearMultBeingRaided, countRaiders(other));
    fear *= raisedTo(d.fearMultEnemyBeingRaided, other->countRaiders(this));
    fear *= raisedTo(d.fearMultOtherWars, countEnemies(other, false));
    fear *= raisedTo(d.fearMultEnemyOtherWars, other->countEnemies(this, false));

    // The power ratio scales the fear: 300 against an own 100 gives 3 before the clamp. An own
    // power of zero skips the step and so avoids the division. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    const float power = static_cast<float>(getTotalPower());
    if (power > 0.0f)
        fear *= std::clamp(static_cast<float>(other->getTotalPower()) / power, d.minPowerDiff,
                           std::max(d.minPowerDiff, d.maxPowerDiff));
    // Only this covenant's record of the other is written. getRelationForPeace reads it later, so
    // a stale value there means this method has not run since things changed.
    relationRecords[otherIndex].fear = std::min(d.maxFear, fear);
}

// ---- Damage memory ----

void ActorCovenant::decayDamage(const Covenant* other)
{
    // One call takes off the fading of a whole interval, so it has to be called once per
    // timeBetweenRandomRelationChanges. At 2 per second and an interval of 30 seconds a call
    // removes 60. Memory stops at zero.
    if (!definition)
        return;
    const float fade = definition->damageForgetPerSec * definition->timeBetweenRandomRelationChanges;
    // A null covenant stands for damage that belongs to no covenant, kept in damageTakenOther.
    // getDamageReceivedFrom uses the same convention.
    if (!other) {
        damageTakenOther = std::max(0.0f, damageTakenOther - fade);
        return;
    }
    if (other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return;
    float& memory = relationRecords[other->covenantIndex].damageTaken;
    memory = std::max(0.0f, memory - fade);
}

float ActorCovenant::getDamageReceivedFrom(const Covenant* other) const
{
    if (!other)
        return damageTakenOther;
    if (other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return 0.0f;
    return relationRecords[other->covenantIndex].damageTaken;
}

namespace {

// The damage memory of covenant c, heavier when it raids the one who
// remembers.
float weightedDamage(const ActorCovenant& self, const Covenant& c)
{
    float weight = self.getDamageReceivedFrom(&c);
    // The bonus comes from the raider's own definition, not from that of the covenant that
    // remembers. It scales remembered damage, so a raider that has done none still weighs zero.
    if (c.raidTargetIndex == self.covenantIndex && c.getDefinition())
        weight *= c.getDefinition()->destroyBonusIfRaiding;
    return weight;
}

} // namespace

Covenant* ActorCovenant::getDestroyingCovenant() const
{
    // The raid weight only ranks the covenants against each other. The last test takes the
    // winner's unweighted memory, which must exceed damageTakenOther. With 40 remembered and a
    // bonus of 3 a raider weighs 120 and beats a rival at 100, yet the result is null if
    // damageTakenOther is 50.
    Covenant* best = nullptr;
    float bestWeight = 0.0f;
    for (int i = 0; i < covenantCount(); ++i) {
        Covenant* c = covenantAt(i);
        if (!c || c == this || c->destroyed)
            continue;
        const float weight = weightedDamage(*this, *c);
        // The first candidate is taken even at weight zero, and a later one must be strictly
        // heavier, so a tie goes to the lower index.
        if (!best || weight > bestWeight) {
            best = c;
            bestWeight = weight;
        }
    }
    return best && getDamageReceivedFrom(best) > damageTakenOther ? best : nullptr;
}

void ActorCovenant::markAsMainEnemy(Covenant* other)
{
    if (!other || other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return;
    // The new memory is set above the heaviest weighted one, raid bonuses included: 100 becomes
    // 111. The added 1 gives a positive value even when nobody has done damage yet. The other
    // covenant's own weight is part of the search, so repeated calls keep raising it.
    float heaviest = 0.0f;
    for (int i = 0; i < covenantCount(); ++i)
        if (const Covenant* c = covenantAt(i); c && !c->destroyed)
            heaviest = std::max(heaviest, weightedDamage(*this, *c));
    relationRecords[other->covenantIndex].damageTaken = heaviest * 1.1f + 1.0f;
}

// ---- Raids ----

bool ActorCovenant::shouldStopRaid()
{
    // A lost, destroyed or no longer raidable target ends the raid at once, whatever the timer
    // says. All other reasons wait for stopRaidTimer: the first call only starts it, and calls
    // before it runs out answer false.
    if (raidTargetIndex == -1)
        return false;
    const Covenant* target = covenantAt(raidTargetIndex);
    if (destroyed || !target || !target->canBeRaided() || target->destroyed)
        return true;
    if (!stopRaidTimer.isActive()) {
        stopRaidTimer.start();
        return false;
    }
    if (!stopRaidTimer.isDone())
        return false;
    // The timer restarts before the verdict, so after each judgement a full period passes until
    // the next one.
    stopRaidTimer.start();
    if (!isEnemy(raidTargetIndex, false))
        return true;
    if (!definition)
        return false;
    const CovenantDefinition& d = *definition;
    const float h = getLifestoneHealthFraction();
    const float diff = h - target->getLifestoneHealthFraction();
    // Nothing is drawn here: the changes are summed onto 1 and the raid stops when the sum is
    // about zero. Two changes of -0.5 stop it, a single -0.6 leaves 0.4 and it goes on. The 0.01
    // in the final test absorbs rounding in the float sum.
    float c = 1.0f;
    if (h < d.lifeStoneDangerLevel)
        c += d.stopRaidChanceChangeLifeStoneDanger;
    else if (h < d.lifeStoneThreatenedLevel)
        c += d.stopRaidChanceChangeLifeStoneThreatened;
    else if (h < d.lifeStoneDamagedLevel)
        c += d.stopRaidChanceChangeLifeStoneDamaged;
    if (diff > d.winningRaidWellLifeStoneDifference)
        c += d.stopRaidChanceChangeWinningRaidWell;
    else if (diff > d.winningRaidLifeStoneDifference)
        c += d.stopRaidChanceChangeWinningRaid;
    if (diff < -d.winningRaidWellLifeStoneDifference)
        c += d.stopRaidChanceChangeLosingRaidBadly;
    else if (diff < -d.winningRaidLifeStoneDifference)
        c += d.stopRaidChanceChangeLosingRaid;
    if (countRaiders(target) > 0)
        c += d.stopRaidChanceChangeBeingRaided;
    if (gGame) {
        const Time age = gEntityWorld->getWorldTime() - raidStartTime;
        // The long limit is tested first, because a raid older than it has usually passed the
        // medium one too, and only one of the two changes may count.
        if (age > d.longRaidTime)
            c += d.stopRaidChanceChangeLongRaid;
        else if (age > d.mediumRaidTime)
            c += d.stopRaidChanceChangeMediumRaid;
    }
    return c <= 0.01f;
}

void ActorCovenant::endRaid()
{
    // The shared raid is finished first, while raidTargetIndex still names the target. The steps
    // after the relations call run even without a target, so the end time, the gate and the party
    // are settled in any case.
    finishSharedRaid(sharedRaidPartner);
    if (gGame && raidTargetIndex != -1)
        covenantRelations()->endRaid(covenantIndex, raidTargetIndex);
    if (gGame)
        lastRaidEndTime = gEntityWorld->getWorldTime();
    // The handle is cleared before the gate leaves the world, so nothing reached through the
    // removal finds raidGate still pointing at it.
    if (Entity* gate = raidGate.get()) {
        raidGate = nullptr;
        if (gGame)
            gEntityWorld->removeEntity(gate, true);
    }
    // Recruits outside the party are left where they are. The flag is cleared even for a recruit
    // without an actor, so it can't stay marked as travelling with a finished raid.
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        if (!recruit || !recruit->inParty)
            continue;
        recruit->inParty = false;
        if (Actor* actor = recruit->getActor()) {
            actor->teleportNear(getSafePlace(actor));
            actor->clearEnemies();
            actor->recalculateStats(false);
        }
    }
    adventureState = 4;
}

bool ActorCovenant::createRaidGate(const Position& where)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("ObjectRaidGate") : nullptr;
    if (!entry || !gGame)
        return false;
    // The gate belongs to this method until the world accepts it, hence the delete on refusal. Its
    // type, owner and position are set before it is added, so it enters the world complete.
    // raidGate then keeps hold of it for endRaid.
    auto* gate = new Gate();
    gate->setDatabaseEntry(entry);
    gate->setPosition(where);
    gate->setGateType(GateTypePlayer);
    gate->setCovenantIndex(covenantIndex);
    if (gEntityWorld->addEntity(gate) == -1) {
        delete gate;
        return false;
    }
    raidGate = gate;
    return true;
}

// ---- War targets ----

Covenant* ActorCovenant::getDesiredWarTarget(bool force)
{
    return findDesiredWarTarget(force);
}

Covenant* ActorCovenant::findDesiredWarTarget(bool force) const
{
    if (!gGame || !definition)
        return nullptr;
    // Force skips both the war test and the grace period. sharesWarTarget relies on that to
    // compare wishes at any time.
    if (!force && (isAtWar() || gEntityWorld->getWorldTime().totalSeconds() < warTargetGraceSeconds))
        return nullptr;
    const CovenantDefinition& d = *definition;
    const Covenant* strongest = gEntityWorld->getStrongestCovenant(true);
    const bool fullPlayers = gGameRules && gGameRules->playerCovenantAFullCovenant;
    const int players = gEntityWorld->getPlayerCovenantIndex();
    const bool alliedWithPlayers = players != -1 && getTreaty(players) == CovenantTreatyAlliance;
    const float own = static_cast<float>(getTotalPower());
    Covenant* best = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < covenantCount(); ++i) {
        Covenant* c = covenantAt(i);
        // These exclusions stand before the hasMet test, so a destroyed or barred covenant that
        // was never met doesn't block the choice.
        if (!c || c == this || c->destroyed || (c->playerControlled && !fullPlayers))
            continue;
        if (alliedWithPlayers && c->getTreaty(players) == CovenantTreatyAlliance)
            continue;
        // A covenant it knows nothing of could be the right one: no choice yet.
        if (!hasMet(i))
            return nullptr;
        const float theirs = static_cast<float>(c->getTotalPower());
        // The strongest covenant attracts by its lead, the others by their weakness. With own
        // power 100, a leader at 300 and a multiplier of 0.5 give 100, while a weaker one at 40
        // and a multiplier of 1 gives 60. Pact and alliance partners are then set to a negative
        // value.
        float b = c == strongest ? (theirs - own) * d.desiredWarLeaderMult : (own - theirs) * d.desiredWarWeakRaceMult;
        const int treaty = getTreaty(i);
        if (treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance)
            b = -theirs;
        // Dislike raises the weight: a relation of 100 gives 0.5, squared 0.25, and one of -100
        // gives 2.5, squared 6.25. Squaring keeps the sign of b, so a partner never turns into a
        // positive choice here.
        const float closeness = 1.5f - getRelation(i) / 100.0f;
        const float score = b * closeness * closeness;
        if (!best || score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (!best)
        return nullptr;
    if (bestScore > 0.0f)
        return best;
    // With no positive score a target is still named when just two covenants not run by players
    // are standing. The count includes this covenant itself while it stands.
    int standing = 0;
    for (int i = 0; i < covenantCount(); ++i)
        if (const Covenant* c = covenantAt(i); c && !c->destroyed && !c->playerControlled)
            ++standing;
    return standing == 2 ? best : nullptr;
}

bool ActorCovenant::sharesWarTarget(const Covenant* other) const
{
    const auto* actor = dynamic_cast<const ActorCovenant*>(other);
    if (!actor || actor == this)
        return false;
    // Both sides are asked with force, so a running war or the grace period doesn't hide an
    // agreement. The target must also be at least as powerful as this covenant; the partner's
    // power is not compared.
    const Covenant* target = findDesiredWarTarget(true);
    return target && target->getTotalPower() >= getTotalPower() && actor->findDesiredWarTarget(true) == target;
}

float ActorCovenant::getSharedDesiredWarCovenantWeightMult() const
{
    return definition ? definition->sharedDesiredWarCovenantWeightMult : 1.0f;
}

float ActorCovenant::getRelationForPeace(const Covenant* other) const
{
    if (!definition)
        return 0.0f;
    // Recorded fear is subtracted from the required relation, so a frightened covenant accepts
    // peace sooner: 40 times a multiplier of 1.5 less a fear of 25 gives 35. A missing or out of
    // range covenant counts as no fear.
    const float fear =
        other && other->covenantIndex >= 0 && other->covenantIndex < MaxCovenants
            ? relationRecords[other->covenantIndex].fear
            : 0.0f;
    return definition->getRelationForPeaceTreaty(difficultyLevel) *
               getCovenantMultiplier(CovenantMultiplierTypeStartWar) -
           fear;
}

Entity* ActorCovenant::getRandomEnemyWorld() const
{
    const Covenant* enemy = getRandomEnemyCovenant(false);
    return enemy ? enemy->getRandomPlanet(nullptr) : nullptr;
}
