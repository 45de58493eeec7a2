#include "rules/Activity.h"

#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

namespace {

// Reads keys of an entry that may be null (a cleared record reads nothing).
class KeyReader {
  public:
    explicit KeyReader(const DatabaseEntry* entry) : entry(entry) {}
    float getFloat(const char* key) const { return entry ? entry->getFloat(key, 0.0f) : 0.0f; }
    int getInt(const char* key) const { return entry ? entry->getInt(key, 0) : 0; }
    bool getBool(const char* key) const { return entry && entry->getBool(key); }
    String getString(const char* key) const { return entry ? entry->getString(key) : String(); }

  private:
    const DatabaseEntry* entry;
};

// The entry of that name when it is of the wanted type.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), type);
    if (!entry || gDatabase->getEntryType(entry) != type)
        return nullptr;
    return entry;
}

float questWeight(const String& name)
{
    const DatabaseEntry* quest = findEntryOfType(name, DbTypeQuest);
    if (!quest)
        return 0.0f;
    return quest->getFloat("RandomQuestChance", 0.0f) + quest->getFloat("RandomEventChance", 0.0f);
}

} // namespace

void Activity::processDatabaseEntry(DatabaseEntry* entry)
{
    KeyReader keys(entry);
    minHappiness = keys.getInt("MinHappiness");
    maxHappiness = keys.getInt("MaxHappiness");
    minMoneyMult = keys.getFloat("MinMoneyMult");
    maxMoneyMult = keys.getFloat("MaxMoneyMult");
    requiresNoHappyMarriage = keys.getBool("RequiresNoHappyMarriage");
    useWeight = keys.getFloat("UseWeight");
    happinessChange = keys.getFloat("HappinessChange");
    targetHappinessChange = keys.getFloat("TargetHappinessChange");
    thirdPartyHappinessChange = keys.getFloat("ThirdPartyHappinessChange");
    chanceToContinue = keys.getFloat("ChanceToContinue");
    continueTime = keys.getFloat("ContinueTime");
    statusEffectName = keys.getString("StatusEffectName");
    statusEffectChance = keys.getFloat("StatusEffectChance");
    questName.clear();
    if (entry)
        entry->getStringList("QuestName", questName, true);
    traitorQuestName = keys.getString("TraitorQuestName");
    solveQuest = keys.getBool("SolveQuest");
    questSuccessMult = keys.getFloat("QuestSuccessMult");
    questFailureMult = keys.getFloat("QuestFailureMult");
    questNothingMult = keys.getFloat("QuestNothingMult");
    questMinTimeNeeded = keys.getFloat("QuestMinTimeNeeded");
    randomTargetNpc = keys.getBool("RandomTargetNpc");
    randomThirdPartyNpc = keys.getBool("RandomThirdPartyNpc");
    randomTargetPlayer = keys.getBool("RandomTargetPlayer");
    leaveTown = keys.getBool("LeaveTown");
    gamble = keys.getBool("Gamble");
    gambleWinHappinessChange = keys.getFloat("GambleWinHappinessChange");
    gambleLoseHappinessChange = keys.getFloat("GambleLoseHappinessChange");
    gambleWinMoneyChangeMult = keys.getFloat("GambleWinMoneyChangeMult");
    gambleLoseMoneyChangeMult = keys.getFloat("GambleLoseMoneyChangeMult");
    marriage = keys.getBool("Marriage");
    divorce = keys.getBool("Divorce");
    steal = keys.getBool("Steal");
    stealSuccessChance = keys.getFloat("StealSuccessChance");
    stealNormalMult = keys.getFloat("StealNormalMult");
    stealMinMult = keys.getFloat("StealMinMult");
    walkToTarget = keys.getBool("WalkToTarget");
    // An absent key is no particular kind; a misspelt one is reported.
    needNpcType = gNpcTypeNames.nameToNum(keys.getString("NeedNpcType"), false, true);
    moneyChangeMinMult = keys.getFloat("MoneyChangeMinMult");
    moneyChangeMaxMult = keys.getFloat("MoneyChangeMaxMult");
    reputationChange = keys.getFloat("ReputationChange");
    reputationChangeTarget = keys.getFloat("ReputationChangeTarget");
    reputationChangeTargetForThirdParty = keys.getFloat("ReputationChangeTargetForThirdParty");
    reputationChangeThirdParty = keys.getFloat("ReputationChangeThirdParty");
    reputationChangeThirdPartyForTarget = keys.getFloat("ReputationChangeThirdPartyForTarget");
    reputationChangeForThirdParty = keys.getFloat("ReputationChangeForThirdParty");
    reputationChangeGambleLose = keys.getFloat("ReputationChangeGambleLose");
    printText = keys.getString("PrintText");
    pickTargetMultMoreMoney = keys.getFloat("PickTargetMultMoreMoney");
    pickTargetMultGoodReputation = keys.getFloat("PickTargetMultGoodReputation");
    pickTargetMultBadReputation = keys.getFloat("PickTargetMultBadReputation");
    pickTargetMultCloseDistance = keys.getFloat("PickTargetMultCloseDistance");
    pickTargetOppositeGender = keys.getBool("PickTargetOppositeGender");
    pickThirdPartyMultMoreMoney = keys.getFloat("PickThirdPartyMultMoreMoney");
    pickThirdPartyMultGoodReputation = keys.getFloat("PickThirdPartyMultGoodReputation");
    pickThirdPartyMultBadReputation = keys.getFloat("PickThirdPartyMultBadReputation");
    pickThirdPartyMultCloseDistance = keys.getFloat("PickThirdPartyMultCloseDistance");
    pickThirdPartyOppositeGender = keys.getBool("PickThirdPartyOppositeGender");
    reputationChangeTargetSuitor = keys.getFloat("ReputationChangeTargetSuitor");
    reputationChangeTargetSpouse = keys.getFloat("ReputationChangeTargetSpouse");
    crime = findEntryOfType(keys.getString("Crime"), DbTypeCrime);
}

bool Activity::isHappinessInRange(int happiness) const
{
    return minHappiness <= happiness && happiness <= maxHappiness;
}

bool Activity::isMoneyInRange(int money, int level) const
{
    float average = gGameRules ? gGameRules->getAverageMoneyDrop(level) : 0.0f;
    int low = static_cast<int>(std::floor(average * minMoneyMult));
    int high = static_cast<int>(std::floor(average * maxMoneyMult));
    return low <= money && money <= high;
}

float Activity::getContinueTime() const
{
    return randomVariance(continueTime, 0.1f);
}

float Activity::getMoneyChangeMult() const
{
    return randomRange(moneyChangeMinMult, moneyChangeMaxMult, 0);
}

bool Activity::usesTargetWeights() const
{
    return pickTargetMultMoreMoney > 0.0f || pickTargetMultGoodReputation > 0.0f ||
           pickTargetMultBadReputation > 0.0f;
}

bool Activity::usesThirdPartyWeights() const
{
    return pickThirdPartyMultMoreMoney > 0.0f || pickThirdPartyMultGoodReputation > 0.0f ||
           pickThirdPartyMultBadReputation > 0.0f;
}

String Activity::pickQuestName() const
{
    if (questName.empty())
        return String();
    if (questName.size() == 1)
        return questName[0];
    Array<float> weights;
    float total = 0.0f;
    for (const String& name : questName) {
        weights.push_back(questWeight(name));
        total += weights.back();
    }
    float r = randomRange(0.0f, total, 0);
    float sum = 0.0f;
    for (size_t i = 0; i < questName.size(); ++i) {
        sum += weights[i];
        if (sum >= r)
            return questName[i];
    }
    return String();
}
