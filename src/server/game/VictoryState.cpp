#include "server/game/VictoryState.h"
#include "server/quests/Quest.h"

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
