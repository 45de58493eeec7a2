/*
 * Fills an activity record from its database entry through one table of keys, then answers
 * questions about it. The range tests compare a happiness or money value with the stored limits,
 * and the weight tests tell whether a target or third party has any weights set. The remaining
 * queries draw from random stream 0, so each call may give a new result and moves that stream on
 * for its other users. Money limits and quest weights are looked up at call time in the game rules
 * and the database.
 */
#include "rules/Activity.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

namespace {

// The entry of that name when it is of the wanted type.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), type);
    // The type is compared once more, so a result that is not null has the wanted type whatever
    // the lookup returned.
    if (!entry || gDatabase->getEntryType(entry) != type)
        return nullptr;
    return entry;
}

// Sums both chances into one weight. A name that matches no quest weighs 0, so it stays in the
// list but adds nothing to the range that pickQuestName draws from.
float questWeight(const String& name)
{
    const DatabaseEntry* quest = findEntryOfType(name, DbTypeQuest);
    if (!quest)
        return 0.0f;
    return quest->getFloat("RandomQuestChance", 0.0f) + quest->getFloat("RandomEventChance", 0.0f);
}

// An absent key is no particular kind; a misspelt one is reported.
void readNeedNpcType(Activity& activity, const DatabaseEntry* entry, const char* key)
{
    activity.needNpcType = gNpcTypeNames.nameToNum(entry ? entry->getString(key) : String(), false, true);
}

// Each row ties a database key to the member it fills. A new member needs a row here, or loading
// leaves it at its default.
const EntryField<Activity> activityFields[] = {
    field::integer("MinHappiness", &Activity::minHappiness),
    field::integer("MaxHappiness", &Activity::maxHappiness),
    field::real("MinMoneyMult", &Activity::minMoneyMult),
    field::real("MaxMoneyMult", &Activity::maxMoneyMult),
    field::flag("RequiresNoHappyMarriage", &Activity::requiresNoHappyMarriage),
    field::real("UseWeight", &Activity::useWeight),
    field::real("HappinessChange", &Activity::happinessChange),
    field::real("TargetHappinessChange", &Activity::targetHappinessChange),
    field::real("ThirdPartyHappinessChange", &Activity::thirdPartyHappinessChange),
    field::real("ChanceToContinue", &Activity::chanceToContinue),
    field::real("ContinueTime", &Activity::continueTime),
    field::text("StatusEffectName", &Activity::statusEffectName),
    field::real("StatusEffectChance", &Activity::statusEffectChance),
    field::list("QuestName", &Activity::questName),
    field::text("TraitorQuestName", &Activity::traitorQuestName),
    field::flag("SolveQuest", &Activity::solveQuest),
    field::real("QuestSuccessMult", &Activity::questSuccessMult),
    field::real("QuestFailureMult", &Activity::questFailureMult),
    field::real("QuestNothingMult", &Activity::questNothingMult),
    field::real("QuestMinTimeNeeded", &Activity::questMinTimeNeeded),
    field::flag("RandomTargetNpc", &Activity::randomTargetNpc),
    field::flag("RandomThirdPartyNpc", &Activity::randomThirdPartyNpc),
    field::flag("RandomTargetPlayer", &Activity::randomTargetPlayer),
    field::flag("LeaveTown", &Activity::leaveTown),
    field::flag("Gamble", &Activity::gamble),
    field::real("GambleWinHappinessChange", &Activity::gambleWinHappinessChange),
    field::real("GambleLoseHappinessChange", &Activity::gambleLoseHappinessChange),
    field::real("GambleWinMoneyChangeMult", &Activity::gambleWinMoneyChangeMult),
    field::real("GambleLoseMoneyChangeMult", &Activity::gambleLoseMoneyChangeMult),
    field::flag("Marriage", &Activity::marriage),
    field::flag("Divorce", &Activity::divorce),
    field::flag("Steal", &Activity::steal),
    field::real("StealSuccessChance", &Activity::stealSuccessChance),
    field::real("StealNormalMult", &Activity::stealNormalMult),
    field::real("StealMinMult", &Activity::stealMinMult),
    field::flag("WalkToTarget", &Activity::walkToTarget),
    field::custom<Activity>("NeedNpcType", readNeedNpcType),
    field::real("MoneyChangeMinMult", &Activity::moneyChangeMinMult),
    field::real("MoneyChangeMaxMult", &Activity::moneyChangeMaxMult),
    field::real("ReputationChange", &Activity::reputationChange),
    field::real("ReputationChangeTarget", &Activity::reputationChangeTarget),
    field::real("ReputationChangeTargetForThirdParty", &Activity::reputationChangeTargetForThirdParty),
    field::real("ReputationChangeThirdParty", &Activity::reputationChangeThirdParty),
    field::real("ReputationChangeThirdPartyForTarget", &Activity::reputationChangeThirdPartyForTarget),
    field::real("ReputationChangeForThirdParty", &Activity::reputationChangeForThirdParty),
    field::real("ReputationChangeGambleLose", &Activity::reputationChangeGambleLose),
    field::text("PrintText", &Activity::printText),
    field::real("PickTargetMultMoreMoney", &Activity::pickTargetMultMoreMoney),
    field::real("PickTargetMultGoodReputation", &Activity::pickTargetMultGoodReputation),
    field::real("PickTargetMultBadReputation", &Activity::pickTargetMultBadReputation),
    field::real("PickTargetMultCloseDistance", &Activity::pickTargetMultCloseDistance),
    field::flag("PickTargetOppositeGender", &Activity::pickTargetOppositeGender),
    field::real("PickThirdPartyMultMoreMoney", &Activity::pickThirdPartyMultMoreMoney),
    field::real("PickThirdPartyMultGoodReputation", &Activity::pickThirdPartyMultGoodReputation),
    field::real("PickThirdPartyMultBadReputation", &Activity::pickThirdPartyMultBadReputation),
    field::real("PickThirdPartyMultCloseDistance", &Activity::pickThirdPartyMultCloseDistance),
    field::flag("PickThirdPartyOppositeGender", &Activity::pickThirdPartyOppositeGender),
    field::real("ReputationChangeTargetSuitor", &Activity::reputationChangeTargetSuitor),
    field::real("ReputationChangeTargetSpouse", &Activity::reputationChangeTargetSpouse),
    field::entry("Crime", &Activity::crime, DbTypeCrime, true),
};

} // namespace

void Activity::processDatabaseEntry(DatabaseEntry* entry)
{
    // A cleared record reads nothing: every field goes back to its zero.
    readEntryFields(entry, *this, activityFields);
}

// Both limits count as inside. With both left at 0 only a happiness of exactly 0 passes, and a
// minimum above the maximum lets nothing pass.
bool Activity::isHappinessInRange(int happiness) const
{
    return minHappiness <= happiness && happiness <= maxHappiness;
}

bool Activity::isMoneyInRange(int money, int level) const
{
    // Limits scale with the level's average drop: an average of 50 with multipliers 0.5 and 1.25
    // gives 25 and 62, the upper one floored from 62.5. Without game rules the average is 0, both
    // limits become 0 and only a money value of 0 passes.
    float average = gGameRules ? gGameRules->getAverageMoneyDrop(level) : 0.0f;
    int low = static_cast<int>(std::floor(average * minMoneyMult));
    int high = static_cast<int>(std::floor(average * maxMoneyMult));
    return low <= money && money <= high;
}

// Draws afresh on each call, so a caller that needs one steady duration has to keep the result. A
// continueTime of 20 gives a value between 18 and 22.
float Activity::getContinueTime() const
{
    return randomVariance(continueTime, 0.1f);
}

// Also a fresh draw per call; two calls for the same event can give two different multipliers.
float Activity::getMoneyChangeMult() const
{
    return randomRange(moneyChangeMinMult, moneyChangeMaxMult, 0);
}

// Only the money and reputation weights count. An activity that sets just the close distance
// weight or the opposite gender flag answers false here.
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
    // A single name is returned without a draw or a look at the database, so stream 0 does not
    // move and the name need not match a quest.
    if (questName.size() == 1)
        return questName[0];
    Array<float> weights;
    float total = 0.0f;
    for (const String& name : questName) {
        weights.push_back(questWeight(name));
        total += weights.back();
    }
    // The draw falls on a line made of the weights laid end to end. With weights 1 and 3 the total
    // is 4: r = 0.5 stops at the first name, while r = 2.5 passes the first sum of 1 and stops at
    // the second, 4.
    float r = randomRange(0.0f, total, 0);
    float sum = 0.0f;
    for (size_t i = 0; i < questName.size(); ++i) {
        sum += weights[i];
        // The sum adds the same weights in the same order as total, so its last value equals total
        // and an r within the range finds a name. An r of 0 stops at the first name, even one of
        // weight 0.
        if (sum >= r)
            return questName[i];
    }
    return String();
}
