// The computer-run covenant's turn in its fixed order, the set-up of its
// timers and its corruption.
#include "server/covenants/ActorCovenant.h"

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"

namespace {

// Spread of each timer's duration around its base.
const float battleVariance = 0.1f;
const float adventureVariance = 0.25f;
const float periodVariance = 0.1f;
const float powerPeriodSeconds = 1.0f;

} // namespace

void ActorCovenant::think(float seconds)
{
    // A destroyed covenant has one duty left: an open raid is ended, so that raidTargetIndex does
    // not go on naming a victim.
    if (destroyed) {
        if (raidTargetIndex != -1)
            endRaid();
        return;
    }
    Covenant::think(seconds);
    // The base class's turn has run by now even when covenant activity is switched off. The timers
    // below then get no time, so they do not run down during the pause.
    if (!gGame || !covenantRelations()->covenantActivity)
        return;
    timers.update(seconds);
    militaryStarbasePlanetChosen = false;
    // When the leader is not among the raiders, the raid is started again on the same target
    // before shouldStopRaid judges it.
    if (raidTargetIndex != -1)
        if (const Recruit* leader = getLeaderRecruit())
            if (!isRaidingMember(leader->getActor()))
                startRaid(raidTargetIndex);
    if (raidTargetIndex != -1 && shouldStopRaid())
        endRaid();
    updateOutgoingOffers(seconds);
    updateAdventure(seconds);
    updateDiplomacy(seconds);
    if (hasValidQuest())
        tryRecruit(getQuestGiver(), true, quest.get());
    upgradeGuards(seconds);
    updateResearch(seconds);
    ageStatements(seconds);
    updateBeacon(seconds);
    expireThirdPartyTreaties();
}

void ActorCovenant::setupTimers()
{
    if (definition) {
        // A difficulty outside the table gives a base of 0 instead of a read past the array.
        // Otherwise 600 seconds with an adventure multiplier of 0.5 and a modifier of 1.5 come to
        // 200, so the modifier must be set before this runs.
        const bool known = difficultyLevel >= 0 && difficultyLevel < CovenantDifficultyLevelCount;
        const float battles = known ? definition->timeBetweenSimilatedBattles[difficultyLevel] : 0.0f;
        simulatedBattleTimer.setTimeRange(
            battles * getCovenantMultiplier(CovenantMultiplierTypeAdventure) / difficultyModifier, battleVariance);
        adventureTimer.setTimeRange(definition->timePerAdventure, adventureVariance);
        adventureCooldownTimer.setTimeRange(definition->timeBetweenAdventures, adventureVariance);
        relationChangeTimer.setTimeRange(definition->timeBetweenRandomRelationChanges, periodVariance);
        adventureTypeTimer.setTimeRange(definition->adventureTypeTime, periodVariance);
        stopRaidTimer.setTimeRange(definition->stopRaidTime, periodVariance);
        guardChangeTimer.setTimeRange(definition->timeBetweenGuardChanges, periodVariance);
    }
    powerTimer.setTimeRange(powerPeriodSeconds, periodVariance);
    if (definition)
        setFaction(definition->factionName);
}

void ActorCovenant::updateCorruption()
{
    if (!gGame || !gGameRules)
        return;
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < covenantRegistry()->size(); ++i) {
        const Covenant* other = covenantRegistry()->at(i);
        if (!other || other->destroyed || (!gGameRules->playerCovenantAFullCovenant && other->playerControlled))
            continue;
        sum += other->getTotalPower();
        ++counted;
    }
    float mult = 1.0f;
    // Powers of 100, 100 and 400 average 200, so the strongest has a ratio of 2 and hands over -1
    // x corruptionMult as its bonus. A covenant at or below the average, or with no other to
    // compare with, keeps 1 from this part.
    if (counted >= 2 && sum > 0.0) {
        const double average = sum / counted;
        const float ratio = static_cast<float>(getTotalPower() / average);
        if (ratio > 1.0f)
            mult = gGameRules->convertBonusToMult((1.0f - ratio) * gGameRules->corruptionMult, false);
    }
    const int planetCount = getNumPlanets();
    // The first planet is free: four planets hand over 3 x corruptionMultPerPlanet, and the result
    // multiplies the part that came from power.
    if (planetCount > 1)
        mult *= gGameRules->convertBonusToMult(static_cast<float>(planetCount - 1) * gGameRules->corruptionMultPerPlanet,
                                               false);
    corruptionMult = mult;
}

