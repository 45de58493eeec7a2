#pragma once
// QuestBase: the half of a quest that server and client share.
//
// A quest travels and is saved as a few facts (definition, level, seed,
// start time, progress, references to its targets). Everything that follows
// from them (counts, rewards, end time, the level it takes place in, the
// text variant) is rolled again on each side from the seed on random stream
// 3, in a fixed order, so server and clients agree without sending it.
// Every set-up runs setUp, rollFromSeed, afterSetUp and buildGoals in that
// order; the derived classes' hooks see the rolled values.
//
// Stream 3 belongs to these rolls while they run: nothing else may draw on
// it in between (see foreignDrawCount).
//
// Main thread only. Pointers refer to data the game rules and the database
// own; the quest never frees them.
#include <cstdint>

#include "core/Containers.h"
#include "core/String.h"
#include "core/Time.h"
#include "rules/GameEnums.h"
#include "shared/quests/QuestGoal.h"

class CovenantDefinition;
class DatabaseEntry;
class EntityBase;
class GameBase;
class ItemBase;
class MonsterType;
class PackedData;
class QuestDefinition;
class Position;

// Why a quest failed; the failure texts are keyed by it.
enum QuestFailReason : int {
    QuestFailNone = 0,
    QuestFailGiverKilled = 1,
    QuestFailNpcDied = 2,
    QuestFailNpcGaveUp = 3,
    QuestFailEnemyObjective = 4,
    QuestFailSolvedByNpc = 5,
    QuestFailSolvedByCovenant = 6,
    QuestFailPlayerKilled = 7,
    QuestFailNpcRenegade = 8,
    QuestFailTimeOut = 9,
    QuestFailPlanetTypeInvalid = 10,
    QuestFailRescuedNpcDied = 11,
    QuestFailGiverDied = 12,
};

class QuestBase {
  public:
    // The random stream every seed-derived value comes from.
    static constexpr int kQuestStream = 3;
    static constexpr int kNameSlots = 3;

    QuestBase();

    // ---- Virtual operations, in their fixed order ----
    // Run at the end of clear.
    virtual void reset() {}
    // Run after a set-up rolled the quest's values. giver, target and entry
    // are what the server's world passes on creation; this half never reads
    // them.
    virtual void afterSetUp(bool fromRecord, QuestBase* source, EntityBase* giver, EntityBase* target,
                            DatabaseEntry* entry);
    // Counts, goals, rewards and the end time, by quest type.
    virtual void buildGoals(bool fromRecord);
    virtual bool canAddToProgress() { return true; }
    virtual void complete();
    // Sets failed; failReason is the server's to write.
    virtual void fail(bool becameObsolete);
    virtual GameBase* getGame() = 0;
    // npc and player are the server's to read (the NPC asked and the player
    // handing in).
    virtual bool isReturnNpcType(int npcType, const EntityBase* npc = nullptr,
                                 const EntityBase* player = nullptr) const;
    virtual int getNpcCount() = 0;
    virtual String getNpcName(int npcIndex) = 0;
    virtual int getNpcType(int npcIndex) = 0;

    // ---- Set-up ----
    void clear();
    // True when the quest was (re)initialised from these facts; the same
    // facts (and no pending rebuild) change nothing.
    bool setUp(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start, int newProgress);
    void rollFromSeed(bool keepRequired);
    void start(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start, int newProgress,
               QuestBase* source);
    void startForEntities(int level, uint32_t newSeed, DatabaseEntry* entry, const Time& start,
                          EntityBase* giver, EntityBase* target, DatabaseEntry* extraEntry);
    // This quest becomes a copy of source (the third name slot excepted).
    void copyFrom(QuestBase* source);

    // ---- The record (QuestRecord.cpp) ----
    void writePackedData(PackedData& data, bool byName) const;
    // True when the quest was set up anew and rolled again.
    bool readPackedData(PackedData& data, bool rebuild, bool byName, int version);

    // ---- State and progress ----
    bool isValid() const { return questLevel != -1 && definition; }
    // With checkGoals the counts are compared, else the stored flag; false
    // once failed.
    bool isComplete(bool checkGoals) const;
    bool updateCompleted();
    void setProgress(int value, bool noCheck);
    void addProgress(int n);
    void mergeProgress(const QuestBase* other);
    bool hasProgress() const;
    void setTargetMonsterType(MonsterType* type) { targetMonsterType = type; }
    MonsterType* getTargetMonsterType(int goalIndex) const;
    void setNameSeed(uint32_t nameSeed, int slot);
    void setSourceLevel(int level);

    // ---- Levels ----
    void computeLevels();
    int getLevelIndex(bool recompute);
    int getSecondLevelIndex(bool recompute);
    bool isInLevel(int level);

    // ---- Small queries ----
    float getTimeLeft(const Time& now) const;
    bool isPastDeadline(float seconds, const Time& now) const;
    int getQuestSolvedBit(int offset) const;
    bool hasSolvedBit() const;
    DatabaseEntry* getName() const;
    int getDefinitionId() const;
    int getScore() const;
    int getReputationReward(int playerLevel) const;
    int getMinFollowUpLevel() const;
    int getMaxFollowUpLevel() const;
    bool isBoss() const { return questType == QuestTypeBoss; }
    bool countsMonsterType(const MonsterType* type) const;
    bool isQuestItem(const DatabaseEntry* item) const;
    bool isNeededItem(const DatabaseEntry* item, int itemLevel) const;
    bool isNeededItem(const ItemBase* item) const;
    void getDefaultItem(DatabaseEntry*& item, float& chance) const;
    String getDefaultItemName() const;
    int getItemLevel() const;
    bool followsPlayer() const;
    // Win kinds 38 to 42: diplomatic, military, economic, fear, legend.
    bool preventsWin(int winKind) const;
    int seedFromFirstName() const;
    String getQuestionText() const;
    String getAnswerText(int answer) const;

    // ---- Text pieces (QuestTextPieces.cpp) ----
    // Token strings, translated only when shown. The name and parent-text
    // caches are filled on first use; an empty piece is not cached.
    String getTitleKey() const;
    String getTextKey() const;
    String getAnnounceKey(const QuestBase* source) const;
    String getMonsterTypeText(const MonsterType* type, QuestType kind, bool color, bool addition, bool plural,
                              int count) const;
    String getTargetName(bool color, bool addition, int goalIndex, bool plural, int count);
    String generateName(int slot) const;
    const String& getNameText(int slot);
    String getCovenantName(int index);
    String getItemName(int count) const;
    String getItemDisplayName() const;
    String getRewardItemText() const;
    String getPronoun(int index, bool male) const;
    String getLevelText(bool plain, bool second, bool source);
    const String& getParentText();
    String getGoalKillLine(const QuestGoal& goal) const;

    // ---- Title (QuestTitles.cpp) ----
    // Only viewer.level is read; -1 means no viewer.
    String getTitleText(bool simple, const Position& viewer, bool emptySlotText, bool showLevelIndex);

    // ---- Progress, failure and kills (QuestProgressText.cpp) ----
    String getProgressText(bool full);
    String getFailureText() const;
    // Only position.level is read. True when the kill counted.
    bool countKill(MonsterType* type, const Position& position);
    float getSpawnChanceMult(int level, const MonsterType* type);

    // ---- Rewards (QuestRewards.cpp) ----
    int getTravelDistance();
    int getXpReward(int playerLevel);
    int getMoneyReward(bool withMultipliers);
    float getRelationReward();
    void appendRewardText(int playerLevel, String& text);

    // ---- Descriptions (QuestDescriptions.cpp) ----
    String getText(int playerLevel, const Time& now);
    String getSolvedText(int playerLevel);

    // Draws on stream 3 made by others while a roll was running, since
    // start-up; a debug build also logs each.
    static int foreignDrawCount();

    // ---- Fields, in order ----
    QuestDefinition* definition = nullptr;
    Array<QuestGoal> goals;
    int32_t questLevel = -1;
    uint32_t seed = 0;
    QuestType questType = QuestTypeNone;
    int32_t questIndex = 0;
    int32_t subjectIndex = 0;
    int32_t textIndex = -1;
    bool goalsFrozen = false;
    int32_t progress = 0;
    int32_t required = 0;
    MonsterType* targetMonsterType = nullptr;
    DatabaseEntry* itemEntry = nullptr;
    DatabaseEntry* rewardItemEntry = nullptr;
    int32_t xpReward = 0;
    int32_t moneyReward = 0;
    int32_t cost = 0;
    float positionFraction = 0.0f;
    int32_t levelIndex = -1;
    int32_t secondLevelIndex = -1;
    int32_t sourceLevelIndex = -1;
    uint32_t nameSeeds[kNameSlots] = {0, 0, 0};
    String names[kNameSlots];
    bool nameIsMale[kNameSlots] = {false, false, false};
    int32_t recruitLevel = 0;
    bool failed = false;
    int32_t failReason = QuestFailNone;
    bool obsolete = false;
    bool completed = false;
    Time startTime;
    Time endTime;
    bool needsRebuild = false;
    bool wavesPaused = false;
    int32_t giverCovenant = -1;
    int32_t targetCovenant = -1;
    QuestDefinition* parentDefinition = nullptr;
    DatabaseEntry* parentTargetEntry = nullptr;
    uint32_t parentNameSeed = 0;
    CovenantDefinition* parentCovenant = nullptr;
    String parentText;
    bool autoGiveShown = false;

  protected:
    // Destroyed through the most derived type only.
    ~QuestBase() = default;
    QuestBase(const QuestBase&) = default;
    QuestBase& operator=(const QuestBase&) = default;
    // The definition's count range (QuestGoals.cpp).
    void getCountRange(int& min, int& max) const;

  public:
    // The goal builders a quest kind row points at (QuestGoals.cpp); each
    // runs inside buildGoals' roll.
    void goalsCounted();
    void goalsWarAgainstBarbarians();
    void goalsUniqueTarget();
    void goalsSingleDeed();
    void goalsOnePerGoal();
    void goalsSingleDeedWithCost();
    void goalsTrigger();
    void goalsSiege();
    void goalsClearLevel();
    void goalsMonsterQuest();
    void goalsDroppedItems();
    void goalsFoundItems();
    void goalsOneFind();
    void goalsCovenantDeed();
    void goalsNone();
    // The progress lines a row points at (QuestProgressText.cpp).
    String progressDroppedItems(bool full, int remaining, const MonsterType* target);
    String progressFoundItems(bool full, int remaining, const MonsterType* target);
    String progressOpenGoals(bool full, int remaining, const MonsterType* target);
    String progressClearLevel(bool full, int remaining, const MonsterType* target);
    String progressInfestation(bool full, int remaining, const MonsterType* target);
    String progressKills(bool full, int remaining, const MonsterType* target);

  private:
    // Goal building (QuestGoals.cpp).
    void addRewards(int count, int rarity);
    void rollRewards(int rarity);
    void rollDirectRewards();
    void rollCost();
    void buildGoalsOfType();
    void rollEndTime();
};
