// How far a quest has come and why it failed, kill counting toward its
// goals, and its pull on monster spawning in its level.
#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Position.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestKind.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace questtext;
using L = LocalizationSystem;

namespace {

// Reason keys by QuestFailReason value; 11 is told apart by quest type.
const char* const failReasonKeys[] = {
    nullptr,
    "QuestFailGiverKilled",
    "QuestFailNpcDied",
    "QuestFailNpcGaveUp",
    "QuestFailEnemyObjective",
    "QuestFailNpcSolved",
    "QuestFailCovenantSolved",
    "QuestFailPlayerKilled",
    "QuestFailNpcRenegade",
    "QuestFailTimeRanOut",
    "QuestFailPlanetTypeInvalid",
    "QuestFailNpcDied",
    "QuestFailNpcDied",
};
// Taken from the array, so a key added at the end is in range at once. The 13 entries make 1 to 12
// the reasons with a key; entry 0 is null and must not be looked up.
const int failReasonCount = static_cast<int>(sizeof(failReasonKeys) / sizeof(failReasonKeys[0]));

bool showsNoProgress(QuestType type)
{
    return questKind(type).showsNoProgress;
}

// Kinds whose kills are counted elsewhere, never by a kill of their target.
bool neverCountsKills(QuestType type)
{
    return questKind(type).neverCountsKills;
}

} // namespace

String QuestBase::getProgressText(bool full)
{
    if (!definition || definition->hideProgress)
        return String();
    // A siege looks its monster up by the definition's name when the rules are loaded; other types
    // use the quest's own first target.
    const MonsterType* target = questType == QuestTypeSiege && gGameRules
                                    ? gGameRules->findMonsterType(definition->monsterType)
                                    : getTargetMonsterType(0);
    // Comes before the failure test, so a quest that lacks its needed monster shows nothing even
    // after failing.
    if (!target && definition->needsMonsterType)
        return String();
    int remaining = required - progress;
    // Monster quests count on their first goal instead of progress: 5 required and 2 killed leave
    // 3.
    if (questType == QuestTypeMonsterQuest)
        remaining = goals.empty() ? 0 : goals[0].required - goals[0].count;
    // Only the short form gives way to the failure; the full form still shows what was left to do.
    if (failed && !full)
        return obsolete ? L::makeKey("QuestProgressObsolete") : getFailureText();

    return (this->*questKind(questType).progressText)(full, remaining, target);
}

String QuestBase::getFailureText() const
{
    String text = L::makeKey("QuestProgressFailed");
    if (failReason != QuestFailNone) {
        // A reason this side does not know leaves the parentheses empty.
        text += " " + getColorCode(1) + "(";
        // Tested before the table, whose entry for this reason holds the general key and serves
        // the other quest types. Reason 9, for example, is looked up and gives
        // $$QuestFailTimeRanOut$$ inside the parentheses.
        if (failReason == QuestFailRescuedNpcDied && questType == QuestTypeRescueNpc)
            text += "$$QuestFailRescueNpcDied$$";
        else if (failReason > 0 && failReason < failReasonCount)
            text += String("$$") + failReasonKeys[failReason] + "$$";
        text += ")" + getColorCode(145);
    }
    text += "\n";
    return text;
}

// Tries one of three ways to match the kill: the level to clear, the goals, or the single target.
// Returns true if the kill matched, and false without changing anything otherwise.
bool QuestBase::countKill(MonsterType* type, const Position& position)
{
    if (!isValid() || failed || !type || isComplete(false) || !canAddToProgress())
        return false;
    bool counts = false;
    bool goalGrew = false;
    // Any monster counts here as long as it dies in the quest's level and is not inanimate. A
    // level of -1 never matches, and a kill elsewhere falls through to the rules below.
    if (questType == QuestTypeClearLevel && position.level != -1 && position.level == getLevelIndex(false)) {
        if (type->archetype && type->archetype->inanimate)
            return false;
        counts = true;
    } else if (!goals.empty() && questType != QuestTypeMeeting) {
        for (QuestGoal& goal : goals) {
            // Goals need the exact type; a variant of it does not count, unlike for the single
            // target below.
            if (goal.monsterType == type && goal.count < goal.required) {
                ++goal.count;
                counts = true;
                goalGrew = true;
                // One kill feeds one goal. If two goals want the same type, the second gets
                // nothing until the first is full.
                break;
            }
        }
        if (!counts)
            return false;
    } else {
        const MonsterType* target = getTargetMonsterType(0);
        // Accepts the target itself or a type directly based on it, one step up only.
        if (!target || (type != target && type->baseType != target))
            return false;
        if (neverCountsKills(questType))
            return false;
        const QuestKillCount rule = questKind(questType).killCount;
        counts = rule == QuestKillsAnywhere || (rule == QuestKillsInQuestLevel && position.level != -1 &&
                                                position.level == getLevelIndex(false));
        if (!counts)
            return false;
    }
    // The counter stops at required, so the remaining count does not fall below zero through
    // kills.
    if (progress < required) {
        ++progress;
        updateCompleted();
    } else if (goalGrew) {
        // Goal quests keep no counter of their own (it stays 0): the goal
        // that grew is what may complete them.
        updateCompleted();
    }
    return true;
}

float QuestBase::getSpawnChanceMult(int level, const MonsterType* type)
{
    // Every mismatch gives the neutral 1. The type must be the target itself, so its variants keep
    // their normal chance.
    if (!definition || !type || level == -1 || type != targetMonsterType || level != getLevelIndex(false))
        return 1.0f;
    // A definition without the key would otherwise keep its own target from
    // ever spawning there.
    return definition->monsterRarityMultiplier > 0.0f ? definition->monsterRarityMultiplier : 1.0f;
}

// ---- progressText by quest type ----

String QuestBase::progressDroppedItems(bool full, int remaining, const MonsterType* target)
{
    if (!full)
        return L::makeKey("QuestProgressMonsterItemPartial", "%d", remaining);
    // The temporary strings behind c_str live until the whole call has returned, so makeKey can
    // read them.
    return L::makeKey("QuestProgressMonsterItemFull", "%d %s %s%s", remaining, nameOf(target).c_str(),
                      questItemNameOf(target).c_str(), plural(remaining).c_str());
}

String QuestBase::progressFoundItems(bool full, int remaining, const MonsterType*)
{
    if (!full)
        return L::makeKey("QuestProgressLevelItemPartial", "%d", remaining);
    return L::makeKey("QuestProgressLevelItemFull", "%d %s", remaining, getItemName(remaining).c_str());
}

String QuestBase::progressOpenGoals(bool full, int, const MonsterType*)
{
    // Counts goals, not kills: with goals at 3 of 3, 1 of 5 and 0 of 2 the line shows 2. The
    // remaining value passed in is not used.
    const int open = static_cast<int>(std::count_if(
        goals.begin(), goals.end(), [](const QuestGoal& goal) { return goal.count < goal.required; }));
    return L::makeKey(full ? "QuestProgressMonsterGroupFull" : "QuestProgressMonsterGroupPartial", "%d %s",
                      open, plural(open).c_str());
}

String QuestBase::progressClearLevel(bool, int remaining, const MonsterType*)
{
    return L::makeKey("QuestProgressClearLevel", "%d %s", remaining, plural(remaining).c_str());
}

String QuestBase::progressInfestation(bool, int remaining, const MonsterType*)
{
    return L::makeKey("QuestProgressInfestation", "%d %s", remaining, plural(remaining).c_str());
}

// Kill counts, and the rest that shows a count.
String QuestBase::progressKills(bool full, int remaining, const MonsterType*)
{
    // The flag is read in this handler and not in getProgressText, so a kind with another
    // progressText has to leave out its count itself.
    if (showsNoProgress(questType))
        return String();
    if (definition->needsMonsterType) {
        if (!full)
            return L::makeKey("QuestProgressKillMonsterPartial", "%d", remaining);
        const String name = getTargetName(true, false, 0, true, remaining);
        return L::makeKey("QuestProgressKillMonsterFull", "%d %s", remaining, name.c_str());
    }
    if (questType == QuestTypeKillCovenantMember) {
        if (!full)
            return L::makeKey("QuestProgressKillCovenantMemberPartial", "%d %s", remaining,
                              plural(remaining).c_str());
        const String covenant = getCovenantName(1);
        return L::makeKey("QuestProgressKillCovenantMemberFull", "%d %s %s", remaining, covenant.c_str(),
                          plural(remaining).c_str());
    }
    // A kind that neither needs a monster nor hunts covenant members has no line here, even
    // without showsNoProgress.
    return String();
}
