#pragma once
// VictoryState: how far the world is from its end. The win and loss flags
// the update sets, the confirmation that a held win waits for, the points of
// the economic, fear and legend wins, and the summary the win text reports.
// The Game owns the one record of its world and decides the tests (they read
// the covenants and the players); the record is saved with the world and
// sent in the world state.
#include "core/String.h"
#include "core/Timer.h"

class Quest;

class DatabaseEntry;

class VictoryState {
  public:
    // A new world: nothing won or lost, the loss countdown full again.
    void reset(float loseTime);
    void addLegendPoints(float amount) { legendPoints += amount; }
    void addFearPoints(float amount) { fearPoints += amount; }
    // Counts the solved quest; its score may make it the best quest.
    void recordQuestSolved(const Quest* quest);
    // The economic score fell below the rules' loss line (the clone cost of
    // the world's lowest monster level, times the points needed).
    bool isEconomicLoss() const;

    bool gameOver = false;
    bool gameWon = false;
    bool winRewardsGiven = false;
    bool alliedVictoryOffered = false;
    bool winReached = false; // the win holds and waits for its confirmation
    bool lossReached = false; // the game was lost
    float loseCountdown = 0.0f;
    bool losing = false;
    int loseKind = 0;
    bool winConfirmed = false;
    Timer winConfirmTimer;
    int winKind = 0;
    float winHoldTime = 0.0f;
    float economicPoints = 0.0f;
    float fearPoints = 0.0f;
    float legendPoints = 0.0f;

    // Game summary for the win text. The best quest's title and the
    // toughest kill's name stay until a later one beats them.
    int bestQuestScore = -1;
    String bestQuestTitle;
    int toughestKillValue = -1;
    String toughestKillName;
    int questsSolved = 0;
    int questsFailed = 0;
    int questsFailedOther = 0;
    int npcDeathsCounted = 0;

    // The covenants a win pays extra for (their definition entries), drawn
    // when the covenants are founded: one to keep alive, one to destroy, a
    // pair to ally and a pair to set at war; the flags hold once the pair's
    // goal was reached.
    DatabaseEntry* winBonusKeepCovenantAlive = nullptr;
    DatabaseEntry* winBonusDestroyCovenant = nullptr;
    DatabaseEntry* winBonusBuildAlliance = nullptr;
    DatabaseEntry* winBonusStartWar = nullptr;
    bool winBonusFlagA = false;
    DatabaseEntry* winBonusCovenant5 = nullptr;
    DatabaseEntry* winBonusCovenant6 = nullptr;
    bool winBonusFlagB = false;
};

// The running world's record; null while no server world runs.
VictoryState* victoryState();
