/*
 * Keeps the running score of a game: solved quests raise the count and compete for the best title,
 * reset returns the counters and flags to their starting values, and the economic loss is worked
 * out afresh on each call.
 */
#include "server/game/VictoryState.h"
#include "rules/GameRules.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

void VictoryState::recordQuestSolved(const Quest* quest)
{
    if (!quest)
        return;
    ++questsSolved;
    int score = quest->bestQuestBonus + quest->level;
    // An equal score hands the title to the later quest.
    if (score >= bestQuestScore) {
        bestQuestScore = score;
        bestQuestTitle = quest->titleText;
    }
}

void VictoryState::reset(float loseTime)
{
    winConfirmTimer.stop();
    gameOver = false;
    gameWon = false;
    winRewardsGiven = false;
    alliedVictoryOffered = false;
    winReached = false;
    lossReached = false;
    winKind = 0;
    winHoldTime = 0.0f;
    winConfirmed = false;
    // Below zero, so that even a first quest scoring 0 takes the title.
    bestQuestScore = -1;
    toughestKillValue = -1;
    questsSolved = 0;
    questsFailed = 0;
    questsFailedOther = 0;
    npcDeathsCounted = 0;
    loseCountdown = loseTime;
    losing = false;
    economicPoints = 0.0f;
    fearPoints = 0.0f;
    legendPoints = 0.0f;
    loseKind = 0;
}

bool VictoryState::isEconomicLoss() const
{
    if (!gGameRules || !gGameRules->loseConditionEconomicPoints)
        return false;
    const int level = gWorld ? gWorld->getMinMonsterLevel() : 0;
    float cloneCost = gGameRules->cloneCostBase;
    if (level + 1 > 0)
        cloneCost += static_cast<float>(level + 1) * gGameRules->cloneCostPerLevel;
    // With a base of 100, 10 per level and level 4, a clone costs 150; if 2 are needed, the loss
    // comes at -300 points.
    return economicPoints <= -(cloneCost * gGameRules->economicPointsNeededForLoss);
}
