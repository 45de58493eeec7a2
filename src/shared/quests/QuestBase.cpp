// The shared quest's set-up, state, level look-up and small queries. The
// rolls and goal building are in QuestGoals.cpp, the record in
// QuestRecord.cpp.
#include "shared/quests/QuestBase.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/World.h"
#include "shared/game/GameEndKind.h"
#include "shared/items/ItemBase.h"

QuestBase::QuestBase()
{
    clear();
}

// ---- Virtual operations ----

void QuestBase::afterSetUp(bool, QuestBase*, EntityBase*, EntityBase*, DatabaseEntry*) {}

// Lifts the counters to their targets as well as setting the flag, so a later check of the goals
// agrees: a goal at 3 of 5 becomes 5 of 5. Progress is filled only when the quest has no goals,
// because isComplete reads it only then.
void QuestBase::complete()
{
    if (goals.empty())
        progress = required;
    for (QuestGoal& goal : goals)
        goal.count = goal.required;
    completed = true;
}

// The completed flag stays as it was; isComplete tests failed first, so a failed quest never
// reports complete.
void QuestBase::fail(bool becameObsolete)
{
    failed = true;
    obsolete = becameObsolete;
}

bool QuestBase::isReturnNpcType(int npcType, const EntityBase*, const EntityBase*) const
{
    // Type 0 stands for no type, so a definition whose return type is 0 matches nobody.
    return npcType != 0 && definition && npcType == definition->returnNpcType;
}

// ---- Set-up ----

void QuestBase::clear()
{
    // A level of -1 marks a quest that is not set up; setUp stops after clearing when given it,
    // and isInLevel answers false.
    questLevel = -1;
    seed = 0;
    definition = nullptr;
    progress = 0;
    required = 0;
    xpReward = 0;
    moneyReward = 0;
    targetMonsterType = nullptr;
    itemEntry = nullptr;
    rewardItemEntry = nullptr;
    positionFraction = 0.0f;
    // For levelIndex, -1 means not computed yet, and the getters fill it on demand.
    levelIndex = -1;
    secondLevelIndex = -1;
    sourceLevelIndex = -1;
    failed = false;
    obsolete = false;
    completed = false;
    failReason = QuestFailNone;
    recruitLevel = 0;
    subjectIndex = 0;
    textIndex = -1;
    goalsFrozen = false;
    needsRebuild = false;
    wavesPaused = false;
    giverCovenant = -1;
    targetCovenant = -1;
    parentDefinition = nullptr;
    parentTargetEntry = nullptr;
    parentNameSeed = 0;
    parentCovenant = nullptr;
    autoGiveShown = false;
    goals.clear();
    parentText.clear();
    // The third name slot, the seeds, type, index, cost and both times are
    // kept: they belong to whoever set them, not to the quest's facts.
    for (int slot = 0; slot < 2; ++slot) {
        names[slot].clear();
        nameIsMale[slot] = false;
    }
    reset();
}

// True only when a new definition was attached. False covers both an unchanged quest and one that
// could not be set up, so callers that need to tell them apart test isValid afterwards.
bool QuestBase::setUp(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start, int newProgress)
{
    DatabaseEntry* current = definition ? definition->getDatabaseEntry() : nullptr;
    // The same level, seed and entry leave a running quest and its progress untouched unless
    // needsRebuild is set. A failed look-up leaves the definition null, so a repeat call with the
    // same non-null entry tries again.
    if (!needsRebuild && level == questLevel && newSeed == seed && entry == current)
        return false;
    clear();
    if (level == -1)
        return false;
    questLevel = level;
    seed = newSeed;
    startTime = start;
    progress = newProgress;
    definition = entry && gGameRules ? gGameRules->findQuestDefinition(entry) : nullptr;
    if (!definition)
        return false;
    questType = definition->questType;
    // A forced level above 0 replaces the one asked for: level 12 with a forced 30 gives a level
    // 30 quest, and the level search and rewards then work from 30.
    if (definition->forceLevel > 0)
        questLevel = definition->forceLevel;
    return true;
}

// The order matters: set-up clears the old facts, the seed then rolls the new ones, the afterSetUp
// hook can adjust them, and the goals are built last from the result.
void QuestBase::start(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start, int newProgress,
                      QuestBase* source)
{
    setUp(level, newSeed, entry, start, newProgress);
    if (!isValid())
        return;
    rollFromSeed(false);
    afterSetUp(false, source, nullptr, nullptr, nullptr);
    buildGoals(false);
}

// Same sequence as start, but progress begins at 0 and the hook receives the giver, the target and
// the extra entry instead of a source quest.
void QuestBase::startForEntities(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start,
                                 EntityBase* giver, EntityBase* target, DatabaseEntry* extraEntry)
{
    setUp(level, newSeed, entry, start, 0);
    if (!isValid())
        return;
    rollFromSeed(false);
    afterSetUp(false, nullptr, giver, target, extraEntry);
    buildGoals(false);
}

// Sets the quest up again from the source's level, seed and entry, then overwrites the rolled
// facts with the source's own, since those may have changed after its roll. A null source or the
// quest itself is ignored.
void QuestBase::copyFrom(QuestBase* source)
{
    if (!source || source == this)
        return;
    DatabaseEntry* entry = source->definition ? source->definition->getDatabaseEntry() : nullptr;
    setUp(source->questLevel, source->seed, entry, source->startTime, 0);
    if (!isValid())
        return;
    rollFromSeed(false);
    afterSetUp(false, source, nullptr, nullptr, nullptr);
    questIndex = source->questIndex;
    // Asked through the getter, so for the types that keep a monster kind per goal this takes the
    // first goal's kind.
    targetMonsterType = source->getTargetMonsterType(0);
    itemEntry = source->itemEntry;
    rewardItemEntry = source->rewardItemEntry;
    for (int slot = 0; slot < 2; ++slot) {
        // Set through setNameSeed so that a cached name made from another seed is dropped.
        setNameSeed(source->nameSeeds[slot], slot);
        nameIsMale[slot] = source->nameIsMale[slot];
    }
    progress = source->progress;
    // Goes through the setter so that levels found from another source level are forgotten when
    // the definition limits the distance.
    setSourceLevel(source->sourceLevelIndex);
    giverCovenant = source->giverCovenant;
    targetCovenant = source->targetCovenant;
    parentDefinition = source->parentDefinition;
    parentTargetEntry = source->parentTargetEntry;
    parentNameSeed = source->parentNameSeed;
    parentCovenant = source->parentCovenant;
    // The source's goals replace this quest's with their counts; a source without goals leaves the
    // current ones alone.
    if (!source->goals.empty())
        goals = source->goals;
    buildGoals(false);
    // Reads the source's stored flag, not its goals, so a quest completed outright stays completed
    // in the copy.
    if (source->isComplete(false))
        complete();
}

// ---- State and progress ----

bool QuestBase::isComplete(bool checkGoals) const
{
    if (failed)
        return false;
    // Without checkGoals the stored flag answers, which can differ from the counters until
    // updateCompleted runs.
    if (!checkGoals)
        return completed;
    // Progress decides only for a quest without goals; once there are goals, every one must reach
    // its required count and progress is ignored.
    if (goals.empty())
        return progress >= required;
    for (const QuestGoal& goal : goals)
        if (goal.count < goal.required)
            return false;
    return true;
}

// Only ever raises the flag. If progress later drops below the target, this returns false while
// completed stays true.
bool QuestBase::updateCompleted()
{
    const bool done = isComplete(true);
    if (done)
        completed = true;
    return done;
}

void QuestBase::setProgress(int value, bool noCheck)
{
    if (value == progress)
        return;
    progress = value;
    // With noCheck the value is stored but completed is not refreshed.
    if (!noCheck)
        updateCompleted();
}

// Ignores zero and negative amounts and anything after the target is reached. The sum is not
// clamped: 4 of 5 plus 3 gives 7.
void QuestBase::addProgress(int n)
{
    if (n <= 0 || progress >= required)
        return;
    progress += n;
    updateCompleted();
}

// Takes the higher of the two values instead of adding them, so merging the same quest twice
// changes nothing: 3 and 5 give 5, not 8. The completed flag is not updated here.
void QuestBase::mergeProgress(const QuestBase* other)
{
    if (!other)
        return;
    progress = std::max(progress, other->progress);
    // Goals are paired by position, so lists of different length are not merged.
    if (goals.empty() || goals.size() != other->goals.size())
        return;
    for (size_t i = 0; i < goals.size(); ++i)
        goals[i].count = std::max(goals[i].count, other->goals[i].count);
}

bool QuestBase::hasProgress() const
{
    // This type reports no progress whatever its counters or failed flag say.
    if (questType == QuestTypeWarAgainstBarbarians)
        return false;
    // A failed quest counts as having progress even with all counters at 0.
    if (progress > 0 || failed)
        return true;
    return std::any_of(goals.begin(), goals.end(), [](const QuestGoal& goal) { return goal.count > 0; });
}

// Four quest types keep a monster kind in each goal; the others, and an index outside the goals,
// get the quest-wide kind.
MonsterType* QuestBase::getTargetMonsterType(int goalIndex) const
{
    const bool perGoal = questType == QuestTypeKillMonsterGroup || questType == QuestTypeMonsterQuest ||
                         questType == QuestTypeWar || questType == QuestTypeMeeting;
    if (perGoal && goalIndex >= 0 && goalIndex < static_cast<int>(goals.size()))
        return goals[goalIndex].monsterType;
    return targetMonsterType;
}

void QuestBase::setNameSeed(uint32_t nameSeed, int slot)
{
    if (slot < 0 || slot >= kNameSlots || nameSeeds[slot] == nameSeed)
        return;
    nameSeeds[slot] = nameSeed;
    // The cached name belongs to the old seed. An unchanged seed returns earlier and keeps it.
    names[slot].clear();
}

void QuestBase::setSourceLevel(int level)
{
    if (level == sourceLevelIndex)
        return;
    sourceLevelIndex = level;
    // The candidate levels are counted from the source.
    if (definition && definition->maxLevelsAway > 0) {
        // Resetting to -1 makes the next getLevelIndex search again from the new source.
        levelIndex = -1;
        secondLevelIndex = -1;
    }
}

// ---- Levels ----

namespace {

int levelIndexOf(const Level* level)
{
    return level ? level->index : -1;
}

} // namespace

// Both indices start at -1, so a search that finds nothing leaves -1 and the next getter call
// searches again. The second index is set only for town quests and escorts.
void QuestBase::computeLevels()
{
    levelIndex = -1;
    secondLevelIndex = -1;
    if (!definition || !definition->hasWorldLevel)
        return;
    // Tested before gWorld because a town quest is always level 0 and needs no world.
    if (definition->inTown) {
        levelIndex = 0;
        secondLevelIndex = 0;
        return;
    }
    if (!gWorld)
        return;
    const int away = definition->maxLevelsAway;
    if (questType == QuestTypeEscort) {
        // An escort joins two places: a level 10 quest looks for a level suited to 9 and another
        // suited to 10, both from the same position fraction and source.
        levelIndex = levelIndexOf(
            gWorld->findLevelForQuest(questLevel - 1, positionFraction, false, sourceLevelIndex, away));
        secondLevelIndex = levelIndexOf(
            gWorld->findLevelForQuest(questLevel, positionFraction, false, sourceLevelIndex, away));
    } else if (questType == QuestTypeSiege) {
        levelIndex = 1;
    } else if (definition->defaultArea) {
        levelIndex = levelIndexOf(gWorld->findLevelOfAreaEntry(definition->defaultArea));
    } else {
        // The bonus shifts the level searched for, not the quest's own: level 10 with a bonus of 2
        // searches for 12.
        levelIndex =
            levelIndexOf(gWorld->findLevelForQuest(questLevel + definition->levelBonus, positionFraction,
                                                   definition->aboveGroundOnly, sourceLevelIndex, away));
    }
}

int QuestBase::getLevelIndex(bool recompute)
{
    if (levelIndex == -1 || recompute)
        computeLevels();
    return levelIndex;
}

int QuestBase::getSecondLevelIndex(bool recompute)
{
    // Tests levelIndex, not the second index, which stays -1 for most kinds of quest and would
    // otherwise cause a new search on every call.
    if (levelIndex == -1 || recompute)
        computeLevels();
    return secondLevelIndex;
}

// Not const, because it may compute the levels first. Failed and completed quests are in no level.
bool QuestBase::isInLevel(int level)
{
    if (questLevel == -1 || !definition || failed || completed)
        return false;
    if (levelIndex == -1)
        computeLevels();
    if (levelIndex == -1 || questType == QuestTypeTraps || questType == QuestTypeWanderingVendor)
        return false;
    if (level == levelIndex || level == secondLevelIndex)
        return true;
    // These three types also involve the level they start from, so the source level counts too.
    const bool fromSource =
        questType == QuestTypeDelivery || questType == QuestTypeNeededItem || questType == QuestTypeColonize;
    return fromSource && level == sourceLevelIndex;
}

// ---- Small queries ----

float QuestBase::getTimeLeft(const Time& now) const
{
    // An end time equal to or before now gives 0, never a negative number.
    if (!(endTime > now))
        return 0.0f;
    return static_cast<float>(endTime.totalSeconds() - now.totalSeconds());
}

// Measured from the start time, not from endTime, and only for debts and quests with a gather
// chance. At exactly start plus seconds the deadline has not passed yet.
bool QuestBase::isPastDeadline(float seconds, const Time& now) const
{
    const bool gathers = definition && definition->npcGatherSuccessChance > 0.0f;
    if (!gathers && questType != QuestTypeDebt)
        return false;
    return startTime + seconds < now;
}

// An exact bit wins and ignores the offset; otherwise the offset is added. With offset 100, bit 7
// gives 107, while an exact bit 42 gives 42. Without either the result is -1.
int QuestBase::getQuestSolvedBit(int offset) const
{
    if (!definition)
        return -1;
    if (definition->questSolvedBitExact != -1)
        return definition->questSolvedBitExact;
    if (definition->questSolvedBit == -1)
        return -1;
    return offset + definition->questSolvedBit;
}

bool QuestBase::hasSolvedBit() const
{
    return definition && (definition->questSolvedBit != -1 || definition->questSolvedBitExact != -1);
}

DatabaseEntry* QuestBase::getName() const
{
    return definition ? definition->getDatabaseEntry() : nullptr;
}

int QuestBase::getDefinitionId() const
{
    return definition ? definition->getDatabaseId() : -1;
}

int QuestBase::getScore() const
{
    // Counts the required amount, not the progress made: base 50, 10 per count and 5 required give
    // 100.
    return definition ? definition->scoreBase + definition->scorePerCount * required : 0;
}

int QuestBase::getReputationReward(int playerLevel) const
{
    if (!definition || !gGameRules)
        return 0;
    const float mult = gGameRules->getLevelDifferenceXpMult(playerLevel, questLevel, true);
    // Floor rounds down for negative changes too, so 2.5 becomes 2 but -2.5 becomes -3, where the
    // cast alone would give -2.
    return static_cast<int>(std::floor(definition->reputationChangeSuccess * mult));
}

int QuestBase::getMinFollowUpLevel() const
{
    return questLevel + (definition ? definition->minLevelChange : 0);
}

int QuestBase::getMaxFollowUpLevel() const
{
    return questLevel + (definition ? definition->maxLevelChange : 0);
}

namespace {

// Quests whose item drops from the target monster kind.
bool dropsFromTarget(QuestType type)
{
    return type == QuestTypeMonsterQuestItem || type == QuestTypeDeadlyPoison || type == QuestTypePlague ||
           type == QuestTypePetrify || type == QuestTypeIllness;
}

} // namespace

bool QuestBase::countsMonsterType(const MonsterType* type) const
{
    // Stops counting once the target is reached, unlike isQuestItem, which canPickupExtra can keep
    // open.
    return progress < required && dropsFromTarget(questType) && type == targetMonsterType;
}

bool QuestBase::isQuestItem(const DatabaseEntry* item) const
{
    if (!definition || failed || !(definition->canPickupExtra || progress < required))
        return false;
    if (dropsFromTarget(questType)) {
        // A default item in the definition takes precedence; without one, the target monster's own
        // entry serves as the item.
        if (definition->defaultItem)
            return item == definition->defaultItem;
        return targetMonsterType && item == targetMonsterType->getDatabaseEntry();
    }
    if (questType == QuestTypeLevelQuestItem || questType == QuestTypePoisonedSupply)
        return item == itemEntry;
    return false;
}

bool QuestBase::isNeededItem(const DatabaseEntry* item, int itemLevel) const
{
    // The quest level is the lowest item level accepted: a level 10 quest takes the default item
    // at level 10 or above.
    return definition && !failed && !completed && questType == QuestTypeNeededItem &&
           questLevel <= itemLevel && item == definition->defaultItem;
}

bool QuestBase::isNeededItem(const ItemBase* item) const
{
    return item && isNeededItem(item->entry, item->level);
}

void QuestBase::getDefaultItem(DatabaseEntry*& item, float& chance) const
{
    // Both outputs are written in every case, null and 0 without a definition, so callers need not
    // initialise them.
    item = definition ? definition->defaultItem : nullptr;
    chance = definition ? definition->defaultItemChance : 0.0f;
}

String QuestBase::getDefaultItemName() const
{
    return definition && definition->defaultItem ? definition->defaultItem->getString("Name") : String();
}

int QuestBase::getItemLevel() const
{
    // Reads the quest's own itemEntry, not the definition's default item.
    return itemEntry ? itemEntry->getInt("ItemLevel", 0) : 0;
}

bool QuestBase::followsPlayer() const
{
    return definition && definition->followPlayer;
}

bool QuestBase::preventsWin(int winKind) const
{
    if (!definition)
        return false;
    switch (winKind) {
    case GameEndDiplomatic:
        return definition->preventsWinDiplomatic;
    case GameEndMilitary:
        return definition->preventsWinMilitary;
    case GameEndEconomic:
        return definition->preventsWinEconomic;
    case GameEndFear:
        return definition->preventsWinFear;
    case GameEndLegend:
        return definition->preventsWinLegend;
    default:
        return false;
    }
}

int QuestBase::seedFromFirstName() const
{
    // Seeds the quest stream from the first name's seed, so rolls drawn from it next repeat for
    // the same name. The return value is always 0.
    setRandomSeed(kQuestStream, nameSeeds[0]);
    return 0;
}

namespace {

// A Kidnapping's dialog names the victim and the ransom; every other
// quest's dialog is the plain key.
String dialogText(const QuestBase& quest, const String& key)
{
    // An empty key gives empty text instead of a localization key with nothing in it.
    if (key.empty())
        return String();
    if (quest.questType != QuestTypeKidnapping)
        return LocalizationSystem::makeKey(key);
    // Packs the victim's name and the formatted cost, in that order, as the key's parameters.
    return LocalizationSystem::makeKey(key, "%s %s", quest.names[0].c_str(),
                                       formatMoney(quest.cost, true).c_str());
}

} // namespace

String QuestBase::getQuestionText() const
{
    return definition ? dialogText(*this, definition->questionFormat) : String();
}

String QuestBase::getAnswerText(int answer) const
{
    // An answer number outside the definition's list gives an empty string, so callers can ask for
    // answers until one is empty.
    if (!definition || answer < 0 || answer >= static_cast<int>(definition->answerFormat.size()))
        return String();
    return dialogText(*this, definition->answerFormat[answer]);
}
