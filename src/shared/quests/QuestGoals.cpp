// The seed-derived values of a quest: rollFromSeed and buildGoals with its
// reward, cost and end-time helpers. Server and clients must draw the same
// numbers from the same seed, so the order of every draw below is part of
// the quest's format: change it and every saved or sent quest rolls
// differently.
#include <cmath>

#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/World.h"
#include "shared/game/GameBase.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestKind.h"

namespace {

// Declared ahead because RollState keeps a pointer to a roll, while the class itself reports
// foreign draws through that state.
class QuestRoll;

// The roll in progress (the helpers below draw through it) and how many
// times something else drew on the quest stream during a roll.
struct RollState {
    // Null outside a roll. The reward, cost and time helpers dereference it without a test, so
    // they may run only while a RollScope is alive.
    QuestRoll* current = nullptr;
    // Grows for the life of the process; no roll resets it.
    int foreignDraws = 0;
};
RollState rolls;

// The draws of one roll. Each draw first checks that stream 3 is where this
// roll's previous draw left it: anything else that drew on it (or reseeded
// it) in between would make server and clients disagree.
class QuestRoll {
  public:
    // The seed doubles as the first expected state, which relies on the stream reporting its seed
    // unchanged until something draws.
    explicit QuestRoll(uint32_t seed) : expected(seed) { setRandomSeed(QuestBase::kQuestStream, seed); }

    float floatDraw(float x)
    {
        // The check has to come before the draw and the note after it; swapped, the roll's own
        // draw would look foreign.
        check();
        const float value = randomFloat(x, QuestBase::kQuestStream);
        note();
        return value;
    }
    float rangeDraw(float min, float max)
    {
        check();
        const float value = randomRange(min, max, QuestBase::kQuestStream);
        note();
        return value;
    }
    int intDraw(int n)
    {
        check();
        const int value = randomInt(n, QuestBase::kQuestStream);
        note();
        return value;
    }
    int intRangeDraw(int first, int last)
    {
        check();
        const int value = randomIntRange(first, last, QuestBase::kQuestStream);
        note();
        return value;
    }

  private:
    uint32_t streamState() const
    {
        // Without a generator the state reads 0, so a nonzero seed counts one foreign draw at the
        // first check and then matches, because note stores 0 as well.
        return gRandomGenerator ? gRandomGenerator->getSeed(QuestBase::kQuestStream) : 0;
    }
    void check()
    {
        // A mismatch is counted but not repaired: the draw goes on from the disturbed state. The
        // note that follows accepts the new state, so one disturbance is counted once, not at each
        // later draw.
        if (streamState() == expected)
            return;
        ++rolls.foreignDraws;
#ifndef NDEBUG
        logWarning("Random stream 3 was drawn on during a quest roll\n");
#endif
    }
    void note()
    {
        expected = streamState();
    }

    uint32_t expected;
};

int clampInt(int value, int lo, int hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

float spawnChanceOf(const MonsterType* type)
{
    // A missing type has chance 0, which the clamps of the callers turn into their lowest count.
    return type ? type->getSpawnChance() : 0.0f;
}

// The spawn range of a monster kind: at least one.
void spawnRange(const QuestDefinition& definition, const MonsterType* type, int& min, int& max)
{
    const float chance = spawnChanceOf(type);
    // The product is cut to a whole number before clamping. With a chance of 0.5 and multipliers 1
    // and 3 the products 0.5 and 1.5 become 0 and 1, so the range is 1 to 1. Using min as the
    // floor of max keeps the range from turning over.
    min = clampInt(static_cast<int>(chance * definition.minCountMult), 1, 100);
    max = clampInt(static_cast<int>(chance * definition.maxCountMult), min, 100);
}

float averageMoney(int level)
{
    // Without rules the money is 0, but callers still make their draw, so the draws after it keep
    // their place.
    return gGameRules ? gGameRules->getAverageMoneyDrop(level) : 0.0f;
}

float xpMultOf(int rarity)
{
    // The rarity indexes the multiplier array, so a value outside it gets the neutral 1.
    if (!gGameRules || rarity < 0 || rarity >= MonsterRarityCount)
        return 1.0f;
    return gGameRules->xpMultMonster[rarity];
}

class RollScope {
  public:
    // Seeds the stream, then makes the roll current and remembers the one before. The destructor
    // restores that pointer but not the stream, so an outer roll that draws again after a nested
    // one would count a foreign draw.
    explicit RollScope(uint32_t seed) : roll(seed), previous(rolls.current) { rolls.current = &roll; }
    ~RollScope() { rolls.current = previous; }
    QuestRoll roll;

  private:
    QuestRoll* previous;
};

} // namespace

int QuestBase::foreignDrawCount()
{
    return rolls.foreignDraws;
}

void QuestBase::rollFromSeed(bool keepRequired)
{
    // An invalid quest keeps all its values, and the stream is not reseeded.
    if (!isValid())
        return;
    RollScope scope(seed);
    QuestRoll& roll = scope.roll;
    positionFraction = roll.floatDraw(1.0f);
    levelIndex = -1;
    secondLevelIndex = -1;
    // keepRequired only spares this reset; traps and sieges still roll their count below.
    if (!keepRequired)
        required = 1;
    // Both ends are clamped on their own: at quest level 3 with changes of -5 and 4 the draw runs
    // from 1 to 7.
    if (questType == QuestTypeRecruit)
        recruitLevel = roll.intRangeDraw(clampInt(questLevel + definition->minLevelChange, 1, 100),
                                         clampInt(questLevel + definition->maxLevelChange, 1, 100));
    if (questType == QuestTypeDeadlyPoison || questType == QuestTypeKidnapping ||
        questType == QuestTypePetrify || questType == QuestTypeIllness) {
        // The bound shapes the result, so both sides must see the same number of npcs to pick the
        // same subject.
        const int npcs = getNpcCount();
        subjectIndex = roll.intDraw(npcs);
    } else if (questType == QuestTypePoisonedSupply || questType == QuestTypeRevenge) {
        subjectIndex = roll.intDraw(static_cast<int>(definition->textList.size()));
    }
    if (questType == QuestTypeTraps || questType == QuestTypeSiege)
        required = roll.intRangeDraw(definition->minCount, definition->maxCount);
    // Drawn apart from subjectIndex, even where both use the size of the same list. An empty list
    // takes no draw and leaves textIndex as it was.
    if (!definition->textList.empty())
        textIndex = roll.intDraw(static_cast<int>(definition->textList.size()));
}

// ---- Goal helpers ----

void QuestBase::getCountRange(int& min, int& max) const
{
    // A fixed count wins, then a range with both ends set. If either end is missing, the range
    // comes from the spawn chance.
    if (definition->count > 0) {
        min = max = definition->count;
    } else if (definition->minCount > 0 && definition->maxCount > 0) {
        min = definition->minCount;
        max = definition->maxCount;
    } else {
        const float chance = spawnChanceOf(targetMonsterType);
        // The floor is 2 here, not 1 as in spawnRange: a chance of 0.5 with multipliers 3 and 12
        // gives 1 and 6, hence 2 to 6.
        min = clampInt(static_cast<int>(chance * definition->minCountMult), 2, 100);
        max = clampInt(static_cast<int>(chance * definition->maxCountMult), min, 100);
    }
}

void QuestBase::addRewards(int count, int rarity)
{
    // Experience is drawn before money. The rarity multiplies the drawn value and so never shifts
    // the stream: 3 kills at 10 to 20 each draw from 30 to 60, and a 45 at multiplier 2 adds 90.
    // Money gets no rarity bonus.
    const int xp = rolls.current->intRangeDraw(count * definition->xpMinRewardPerMonster,
                                               count * definition->xpMaxRewardPerMonster);
    xpReward += static_cast<int>(xp * xpMultOf(rarity));
    const float money = averageMoney(questLevel);
    moneyReward +=
        static_cast<int>(rolls.current->rangeDraw(money * count * definition->moneyRewardMinMultiplier,
                                                  money * count * definition->moneyRewardMaxMultiplier));
}

void QuestBase::rollRewards(int rarity)
{
    xpReward = 0;
    moneyReward = 0;
    // Without goals the quest's own required is the count, so callers must set it first. With
    // goals each one takes its own pair of draws, which makes their order and number part of the
    // draw order; the rarity argument is then ignored.
    if (goals.empty()) {
        addRewards(required, rarity);
        return;
    }
    for (const QuestGoal& goal : goals)
        addRewards(goal.required, goal.rarity);
}

// Item quests: the rewards follow the item count, without a rarity bonus.
void QuestBase::rollDirectRewards()
{
    xpReward = rolls.current->intRangeDraw(required * definition->xpMinRewardPerMonster,
                                           required * definition->xpMaxRewardPerMonster);
    const float money = averageMoney(questLevel);
    moneyReward =
        static_cast<int>(rolls.current->rangeDraw(money * required * definition->moneyRewardMinMultiplier,
                                                  money * required * definition->moneyRewardMaxMultiplier));
}

void QuestBase::rollCost()
{
    const float money = averageMoney(questLevel);
    cost = static_cast<int>(rolls.current->rangeDraw(definition->costMinMultiplier * money,
                                                     definition->costMaxMultiplier * money));
}

// ---- Goals ----

void QuestBase::buildGoals(bool)
{
    // Frozen goals keep their counts, rewards and end time.
    if (questLevel == -1 || !definition || goalsFrozen)
        return;
    // Starts again from the seed instead of continuing after rollFromSeed, so a draw added there
    // does not shift the goals.
    RollScope scope(seed);
    if (questType == QuestTypeBoss)
        rollRewards(MonsterRarityBoss);
    // The kind decides how many draws happen here, and the end time is drawn after them: an extra
    // draw in a kind's handler also changes its deadline.
    buildGoalsOfType();
    rollEndTime();
}

void QuestBase::buildGoalsOfType()
{
    (this->*questKind(questType).buildGoals)();
}

void QuestBase::rollEndTime()
{
    // Without a maximum time nothing is drawn and endTime stays as it was.
    if (!(definition->maxTime > 0.0f))
        return;
    // The multipliers below scale the drawn time without drawing, so difficulty and world size
    // change the deadline but not the stream.
    float seconds = rolls.current->rangeDraw(definition->minTime, definition->maxTime);
    if (definition->useDifficultyTimeMult && gGameRules) {
        GameBase* game = getGame();
        if (game)
            seconds *= gGameRules->getDifficultyTimeMult(game->covenantDifficulty);
    }
    if (definition->useWorldSizeTimeMult && gWorld && gWorld->isGenerated()) {
        const WorldSize* size = gWorld->getWorldSize();
        if (size)
            seconds *= size->questTimeMult;
    }
    endTime = startTime + seconds;
}

// ---- buildGoals by quest type ----

void QuestBase::goalsCounted()
{
    QuestRoll& roll = *rolls.current;
    int min = 0;
    int max = 0;
    getCountRange(min, max);
    required = roll.intRangeDraw(min, max);
    // An absent (zero) multiplier leaves the count alone: a dungeon
    // quest must never need nothing.
    if (definition->dungeonCountMult > 0.0f && definition->dungeonCountMult != 1.0f) {
        if (gWorld && gWorld->isGenerated()) {
            // Rounding up keeps a positive count at 1 or more: 5 at 0.5 gives 2.5 and so 3. This
            // must precede the rewards, which are rolled for the scaled count.
            if (gWorld->isDungeonLevel(getLevelIndex(false)))
                required = static_cast<int>(std::ceil(required * definition->dungeonCountMult));
        } else {
            // The dungeon is unknown until a world exists: roll again then.
            needsRebuild = true;
        }
    }
    rollRewards(MonsterRarityNormal);
}

// The rewards are those of a single kill, whatever count follows.
void QuestBase::goalsWarAgainstBarbarians()
{
    QuestRoll& roll = *rolls.current;
    int min = 0;
    int max = 0;
    // Holds only for the reward roll; the count drawn below replaces it.
    required = 1;
    rollRewards(MonsterRarityNormal);
    spawnRange(*definition, targetMonsterType, min, max);
    required = roll.intRangeDraw(min, max);
}

void QuestBase::goalsUniqueTarget()
{
    required = 1;
    rollRewards(MonsterRarityUnique);
}

void QuestBase::goalsSingleDeed()
{
    required = 1;
    rollRewards(MonsterRarityNormal);
}

void QuestBase::goalsOnePerGoal()
{
    // The rewards then follow each goal's own rarity; the normal rarity passed below applies only
    // when there are no goals.
    for (QuestGoal& goal : goals)
        goal.required = 1;
    rollRewards(MonsterRarityNormal);
}

void QuestBase::goalsSingleDeedWithCost()
{
    required = 1;
    rollRewards(MonsterRarityNormal);
    rollCost();
}

void QuestBase::goalsTrigger()
{
    // A positive triggerSpawnedStartTime adds one: a count of 3 becomes 4.
    required = definition->count + (definition->triggerSpawnedStartTime > 0.0f ? 1 : 0);
    rollRewards(MonsterRarityNormal);
}

void QuestBase::goalsSiege()
{
    // Relies on the required count that rollFromSeed drew, so that has to run first.
    rollRewards(MonsterRarityNormal);
}

void QuestBase::goalsClearLevel()
{
    QuestRoll& roll = *rolls.current;
    required = roll.intRangeDraw(definition->minCount, definition->maxCount);
    rollRewards(MonsterRarityNormal);
}

// The server makes both goals; with fewer there is nothing to count.
void QuestBase::goalsMonsterQuest()
{
    QuestRoll& roll = *rolls.current;
    int min = 0;
    int max = 0;
    if (goals.size() >= 2) {
        spawnRange(*definition, goals[0].monsterType, min, max);
        goals[0].required = roll.intRangeDraw(min, max);
        // With nothing required, countKill never adds to this goal, yet rollRewards still makes
        // its two draws for it.
        goals[1].required = 0;
    }
    rollRewards(MonsterRarityNormal);
}

void QuestBase::goalsDroppedItems()
{
    QuestRoll& roll = *rolls.current;
    int min = 0;
    int max = 0;
    if (definition->count > 0)
        min = max = definition->count;
    else
        spawnRange(*definition, targetMonsterType, min, max);
    required = roll.intRangeDraw(min, max);
    rollDirectRewards();
}

void QuestBase::goalsFoundItems()
{
    QuestRoll& roll = *rolls.current;
    int min = 0;
    int max = 0;
    if (definition->count > 0) {
        min = max = definition->count;
    } else {
        // No fallback to the spawn chance here: without a fixed count the definition must give
        // both ends.
        min = definition->minCount;
        max = definition->maxCount;
    }
    required = roll.intRangeDraw(min, max);
    rollDirectRewards();
}

void QuestBase::goalsOneFind()
{
    // The count is passed directly, so neither required nor the goals affect the size of this
    // reward.
    addRewards(1, MonsterRarityNormal);
}

void QuestBase::goalsCovenantDeed()
{
    required = 1;
    addRewards(1, MonsterRarityNormal);
}

// Draws nothing, so any end time comes from an earlier place in the stream than for kinds that
// roll a count. Also the default for types without a row.
void QuestBase::goalsNone() {}
