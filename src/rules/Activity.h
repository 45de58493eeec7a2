#pragma once
// Something a town NPC can spend its day doing: when it may (happiness and
// money ranges), whom it picks as target and third party, and what it
// changes (happiness, money, reputation, marriages, thefts, quests). The NPC
// behaviour that runs activities gives the effects their meaning; this
// record only reads them and answers the range and draw queries. Built by the
// tuning reader from every Activity entry, in database order, and owned by
// the game rules.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class DatabaseEntry;

class Activity : public SimpleData {
  public:
    Activity() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // minHappiness <= happiness <= maxHappiness.
    bool isHappinessInRange(int happiness) const;
    // Between the money multipliers times the average money drop of level,
    // each bound truncated to an integer, both inclusive.
    bool isMoneyInRange(int money, int level) const;
    // continueTime varied by up to 10 percent either way; stream 0.
    float getContinueTime() const;
    // Uniform in [moneyChangeMinMult, moneyChangeMaxMult); stream 0.
    float getMoneyChangeMult() const;
    // Any of the money and reputation weights of the target (third party)
    // is above 0.
    bool usesTargetWeights() const;
    bool usesThirdPartyWeights() const;
    // "" without quest names, the name when there is one; otherwise a draw
    // weighted by each quest's random quest plus random event chance (stream 0).
    String pickQuestName() const;

    int minHappiness = 0;
    int maxHappiness = 0;
    float minMoneyMult = 0.0f;
    float maxMoneyMult = 0.0f;
    bool requiresNoHappyMarriage = false;
    float useWeight = 0.0f;
    float happinessChange = 0.0f;
    float targetHappinessChange = 0.0f;
    float thirdPartyHappinessChange = 0.0f;
    float chanceToContinue = 0.0f;
    float continueTime = 0.0f;
    String statusEffectName;
    float statusEffectChance = 0.0f;
    Array<String> questName;
    String traitorQuestName;
    bool solveQuest = false;
    float questSuccessMult = 0.0f;
    float questFailureMult = 0.0f;
    float questNothingMult = 0.0f;
    float questMinTimeNeeded = 0.0f;
    bool randomTargetNpc = false;
    bool randomThirdPartyNpc = false;
    bool randomTargetPlayer = false;
    bool leaveTown = false;
    bool gamble = false;
    float gambleWinHappinessChange = 0.0f;
    float gambleLoseHappinessChange = 0.0f;
    float gambleWinMoneyChangeMult = 0.0f;
    float gambleLoseMoneyChangeMult = 0.0f;
    bool marriage = false;
    bool divorce = false;
    bool steal = false;
    float stealSuccessChance = 0.0f;
    float stealNormalMult = 0.0f;
    float stealMinMult = 0.0f;
    bool walkToTarget = false;
    NpcType needNpcType = NpcTypeNone;
    float moneyChangeMinMult = 0.0f;
    float moneyChangeMaxMult = 0.0f;
    float reputationChange = 0.0f;
    float reputationChangeTarget = 0.0f;
    float reputationChangeTargetForThirdParty = 0.0f;
    float reputationChangeThirdParty = 0.0f;
    float reputationChangeThirdPartyForTarget = 0.0f;
    float reputationChangeForThirdParty = 0.0f;
    float reputationChangeGambleLose = 0.0f;
    String printText;
    float pickTargetMultMoreMoney = 0.0f;
    float pickTargetMultGoodReputation = 0.0f;
    float pickTargetMultBadReputation = 0.0f;
    float pickTargetMultCloseDistance = 0.0f;
    bool pickTargetOppositeGender = false;
    float pickThirdPartyMultMoreMoney = 0.0f;
    float pickThirdPartyMultGoodReputation = 0.0f;
    float pickThirdPartyMultBadReputation = 0.0f;
    float pickThirdPartyMultCloseDistance = 0.0f;
    bool pickThirdPartyOppositeGender = false;
    float reputationChangeTargetSuitor = 0.0f;
    float reputationChangeTargetSpouse = 0.0f;
    DatabaseEntry* crime = nullptr; // "Crime": an entry of type Crime, null when empty or unmatched
};
