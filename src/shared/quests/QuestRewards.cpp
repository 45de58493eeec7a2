// What a quest pays: the amounts for a player of a given level (level
// difference, travel distance, the giver's power) and the reward line that
// shows them. The same figures are shown and paid.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/World.h"
#include "shared/game/GameBase.h"
#include "shared/quests/QuestBase.h"

namespace {

// Without rules the factor is 1, which leaves the amount it multiplies unchanged.
float bonusMult(float bonus)
{
    return gGameRules ? gGameRules->convertBonusToMult(bonus, false) : 1.0f;
}

} // namespace

// Number of jumps between the source level and the quest's level. An unknown level or a missing
// world gives 0, so the reward formulas then get no distance to multiply by.
int QuestBase::getTravelDistance()
{
    // The returned value is not needed; the test below reads the levelIndex member after the call.
    getLevelIndex(false);
    if (sourceLevelIndex == -1 || levelIndex == -1 || !gWorld)
        return 0;
    return gWorld->getJumpDistance(sourceLevelIndex, levelIndex);
}

int QuestBase::getXpReward(int playerLevel)
{
    if (!gGameRules)
        return xpReward;
    const float levelMult = gGameRules->getLevelDifferenceXpMult(playerLevel, questLevel, true);
    const float distance = static_cast<float>(getTravelDistance());
    const float xp = static_cast<float>(xpReward) * levelMult *
                     bonusMult(distance * gGameRules->questPerLevelDistanceXpBonus);
    return static_cast<int>(std::floor(xp));
}

int QuestBase::getMoneyReward(bool withMultipliers)
{
    if (!gGameRules)
        return moneyReward;
    // This path uses a single rule factor and leaves out both the giver's power and the distance:
    // 101 at a factor of 0.5 is 50.5 and gives 50.
    if (!withMultipliers)
        return static_cast<int>(
            std::floor(static_cast<float>(moneyReward) * gGameRules->raceToRaceQuestMoneyRewardMult));
    GameBase* game = getGame();
    // Without a game the power factor is neutral, so the distance bonus alone scales the amount.
    const float power = game ? game->getCovenantCatchUpRatio(giverCovenant) : 1.0f;
    const float distance = static_cast<float>(getTravelDistance());
    const float money = static_cast<float>(moneyReward) * power *
                        bonusMult(distance * gGameRules->questPerLevelDistanceMoneyBonus);
    return static_cast<int>(std::floor(money));
}

// Unlike XP and money the result is not rounded; the reward line shows it with one decimal.
float QuestBase::getRelationReward()
{
    if (!definition)
        return 0.0f;
    GameBase* game = getGame();
    const float power = game ? game->getCovenantCatchUpRatio(giverCovenant) : 1.0f;
    const float distance = static_cast<float>(getTravelDistance());
    const float perStep = gGameRules ? gGameRules->questPerLevelDistanceRelationBonus : 0.0f;
    return definition->relationReward * power * bonusMult(distance * perStep);
}

void QuestBase::appendRewardText(int playerLevel, String& text)
{
    if (!definition)
        return;
    // The amounts come from the same getters that compute the payout, money with its multipliers,
    // so changing a formula there changes this line too.
    const int xp = getXpReward(playerLevel);
    const int reputation = getReputationReward(playerLevel);
    const int money = getMoneyReward(true);
    const int score = getScore();
    const float relation = getRelationReward();
    const QuestDefinition& d = *definition;
    // Reputation, fear and legend are compared with zero rather than tested for being positive, so
    // a negative amount still counts as something to show. Returning here leaves the caller's text
    // untouched.
    const bool nothing = xp <= 0 && money <= 0 && score <= 0 && reputation == 0 && !d.armorReward &&
                         !d.weaponReward && !d.teleportStoneReward && !d.chestReward && relation <= 0.0f &&
                         d.fearReward == 0.0f && d.legendReward == 0.0f;
    if (nothing)
        return;

    String line = "$$Reward$$: ";
    bool first = true;
    // Puts the separator before every piece but the first, so pieces can be left out freely. 250
    // XP and 30 score give "$$Reward$$: 250 $$XP$$ & 30 $$Score$$".
    auto add = [&](const String& piece) {
        if (!first)
            line += " & ";
        line += piece;
        first = false;
    };
    // Hides the armor and weapon pieces when the item is secret or is to be sold. The chest and
    // teleport stone pieces do not depend on it.
    const bool itemShown = !d.itemRewardSecret && !d.sellItem;
    if (xp != 0)
        add(formatString("%s $$XP$$", LocalizationSystem::formatNumber(xp).c_str()));
    if (score != 0)
        add(formatString("%s $$Score$$", LocalizationSystem::formatNumber(score).c_str()));
    if (money != 0)
        add(formatMoney(money, true));
    if (reputation != 0)
        add(formatString("%s $$Reputation$$", LocalizationSystem::formatNumber(reputation).c_str()));
    if (d.armorReward && itemShown)
        add("$$RandomArmorReward$$");
    if (d.weaponReward && itemShown)
        add("$$RandomWeaponReward$$");
    // A chest without a name adds no piece rather than a dangling " & ".
    if (d.chestReward && !d.chestReward->getString("Name").empty())
        add(d.chestReward->getString("Name"));
    if (d.teleportStoneReward)
        add("$$TeleportStoneRecharged$$");
    // Relation appears only when positive, while the fear and legend points below also appear when
    // negative.
    if (relation > 0.0f)
        add(formatString("%.1f $$Relation$$", static_cast<double>(relation)));
    if (d.fearReward != 0.0f)
        add(formatString("%.1f $$FearPoints$$", static_cast<double>(d.fearReward)));
    if (d.legendReward != 0.0f)
        add(formatString("%.1f $$LegendPoints$$", static_cast<double>(d.legendReward)));
    // Appended, not assigned: whatever the caller had already gathered in text stays in front of
    // the line.
    text += line;
    text += "\n";
}
