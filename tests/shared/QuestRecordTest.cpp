// The quest record: round trips in both forms, the reader's rebuild rule,
// the older save layouts, the two forms of the target field, the baseline,
// and the refusal of damaged and hostile records.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "../support/RulesTestSystems.h"
#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestRecord.h"

namespace {

// A quest with no world behind it that counts its set-up hooks.
class RecordQuest : public QuestBase {
  public:
    ~RecordQuest() = default;
    // Counts and then hands on to the base class, so the quest is still set up as usual. A start()
    // counts once, and so does a read that sets the quest up; the tests tell from the number
    // whether a read rolled again.
    void afterSetUp(bool fromRecord, QuestBase* source, EntityBase* giver, EntityBase* target,
                    DatabaseEntry* entry) override
    {
        ++setUps;
        QuestBase::afterSetUp(fromRecord, source, giver, target, entry);
    }
    // With no game to ask, what these quests roll has to come from the record, the rules and the
    // fixed NPC answers below.
    GameBase* getGame() override { return nullptr; }
    int getNpcCount() override { return 4; }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }

    int setUps = 0;
};

// What a record carries and what the reader rolls from it.
struct Facts {
    // Numbers and flags are copied, so a snapshot keeps its values when the quest is read into
    // again later.
    int level, progress, questIndex, failReason, sourceLevel, giver, target;
    uint32_t seed, nameSeeds[3], parentNameSeed;
    bool failed, obsolete, completed, male[3], wavesPaused, autoGiveShown;
    // Pointers are compared by identity. Sender and reader live in the same process with one set
    // of rules, so a reference resolved correctly gives the very same object.
    const QuestDefinition* definition;
    const QuestDefinition* parentDefinition;
    const DatabaseEntry* parentTarget;
    const CovenantDefinition* parentCovenant;
    const MonsterType* targetType;
    const DatabaseEntry* item;
    const DatabaseEntry* rewardItem;
    // Type and count of each goal in goal order. The rarity is not kept here, so a test that cares
    // about it has to look at the goals themselves.
    std::vector<std::pair<const MonsterType*, int>> goalCounts;
    // Rolled again by the reader.
    int required, xpReward, moneyReward, cost, subjectIndex, textIndex, recruitLevel;
    float positionFraction;
    Time endTime;
    std::vector<int> goalRequired;

    explicit Facts(const QuestBase& q)
        : level(q.questLevel), progress(q.progress), questIndex(q.questIndex), failReason(q.failReason),
          sourceLevel(q.sourceLevelIndex), giver(q.giverCovenant), target(q.targetCovenant),
          seed(q.seed), nameSeeds{q.nameSeeds[0], q.nameSeeds[1], q.nameSeeds[2]},
          parentNameSeed(q.parentNameSeed), failed(q.failed), obsolete(q.obsolete),
          completed(q.completed), male{q.nameIsMale[0], q.nameIsMale[1], q.nameIsMale[2]},
          wavesPaused(q.wavesPaused), autoGiveShown(q.autoGiveShown), definition(q.definition),
          parentDefinition(q.parentDefinition), parentTarget(q.parentTargetEntry),
          parentCovenant(q.parentCovenant), targetType(q.targetMonsterType), item(q.itemEntry),
          rewardItem(q.rewardItemEntry), required(q.required), xpReward(q.xpReward),
          moneyReward(q.moneyReward), cost(q.cost), subjectIndex(q.subjectIndex), textIndex(q.textIndex),
          recruitLevel(q.recruitLevel), positionFraction(q.positionFraction), endTime(q.endTime)
    {
        for (const QuestGoal& goal : q.goals) {
            goalCounts.emplace_back(goal.monsterType, goal.count);
            goalRequired.push_back(goal.required);
        }
    }
};

// Field by field, so a failure names the field.
void expectSameFacts(const Facts& a, const Facts& b, bool withAutoGive, bool withWaves)
{
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.progress, b.progress);
    EXPECT_EQ(a.definition, b.definition);
    EXPECT_EQ(a.questIndex, b.questIndex);
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.failReason, b.failReason);
    EXPECT_EQ(a.obsolete, b.obsolete);
    EXPECT_EQ(a.completed, b.completed);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(a.nameSeeds[slot], b.nameSeeds[slot]) << "slot " << slot;
        EXPECT_EQ(a.male[slot], b.male[slot]) << "slot " << slot;
    }
    EXPECT_EQ(a.sourceLevel, b.sourceLevel);
    EXPECT_EQ(a.giver, b.giver);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.targetType, b.targetType);
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.rewardItem, b.rewardItem);
    EXPECT_EQ(a.goalCounts, b.goalCounts);
    EXPECT_EQ(a.parentDefinition, b.parentDefinition);
    EXPECT_EQ(a.parentTarget, b.parentTarget);
    EXPECT_EQ(a.parentNameSeed, b.parentNameSeed);
    EXPECT_EQ(a.parentCovenant, b.parentCovenant);
    // Records by id carry this flag and records by name do not, so after a read by name the reader
    // holds its own value.
    if (withWaves) {
        EXPECT_EQ(a.wavesPaused, b.wavesPaused);
    }
    // The other way round: this flag travels only by name.
    if (withAutoGive) {
        EXPECT_EQ(a.autoGiveShown, b.autoGiveShown);
    }
}

// Apart from expectSameFacts because these values are not in the record: they agree only if the
// reader rolled from the same facts as the sender. The comparison is exact, floats included.
void expectSameRolls(const Facts& a, const Facts& b)
{
    EXPECT_EQ(a.required, b.required);
    EXPECT_EQ(a.goalRequired, b.goalRequired);
    EXPECT_EQ(a.xpReward, b.xpReward);
    EXPECT_EQ(a.moneyReward, b.moneyReward);
    EXPECT_EQ(a.cost, b.cost);
    EXPECT_EQ(a.subjectIndex, b.subjectIndex);
    EXPECT_EQ(a.textIndex, b.textIndex);
    EXPECT_EQ(a.recruitLevel, b.recruitLevel);
    EXPECT_EQ(a.positionFraction, b.positionFraction);
    EXPECT_TRUE(a.endTime == b.endTime);
}

struct Form {
    const char* name;
    // By name, references to entries travel as strings, which saves use; by id they travel as
    // numbers, with -1 for none.
    bool byName;
    bool bitMode;
    int version; // what the reader is given
};

// By id the layout holds the same fields whatever the version, so 0 and the save version must both
// read correctly; by name the version decides which fields the reader expects.
const Form forms[] = {
    {"by name, bytes", true, false, GameRules::saveVersion},
    {"by name, bits", true, true, GameRules::saveVersion},
    {"by id, bytes", false, false, 0},
    {"by id, bits", false, true, 0},
    {"by id, baseline version", false, true, GameRules::saveVersion},
};

class QuestRecordTest : public testing::Test {
  protected:
    // The log is started along with the rules because the refusal tests count its warnings.
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, shippedPack())); }

    static DatabaseEntry* questEntry(const char* name)
    {
        // A missing entry is reported with its name, but the null pointer is still returned, since
        // a function with a result cannot use ASSERT.
        DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeQuest);
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }
    static MonsterType* monster(const char* name)
    {
        MonsterType* type = gGameRules->findMonsterType(name);
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
    static DatabaseEntry* anyEntry(const char* name)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }

    // A quest with every field of the record set away from its empty value.
    static void makeFullQuest(RecordQuest& quest)
    {
        Time start;
        start.set(2, 3, 4, 5.5f);
        // start() comes first because it sets the quest up and rolls it; the fields given by hand
        // below would otherwise be at risk of being overwritten.
        quest.start(7, 4242u, questEntry("QuestKillMonsterGroup"), start, 0, nullptr);
        quest.goals.resize(3);
        quest.goals[0].monsterType = monster("MonsterMothDrifter");
        quest.goals[1].monsterType = monster("MonsterPirateRedJack");
        // The record has no field for a goal's rarity. It is set here so that the build below
        // rolls with the rarities the reader is expected to end up with.
        quest.goals[1].rarity = MonsterRarityUnique;
        quest.goals[2].monsterType = monster("MonsterCorsairAdmiralVex");
        quest.goals[2].rarity = MonsterRarityLegend;
        // Rolls again for the three goals just put in. Without it the sender would keep rewards
        // and counts from before them, and the reader's rolls could not match.
        quest.buildGoals(false);
        quest.goals[0].count = 1;
        quest.questIndex = 11;
        quest.progress = 2;
        quest.failed = true;
        quest.failReason = QuestFailNpcGaveUp;
        quest.obsolete = true;
        quest.completed = true;
        for (int slot = 0; slot < 3; ++slot) {
            quest.setNameSeed(1000u + slot, slot);
            // Gives true, false, true, so a reader that mixes up neighbouring slots is noticed;
            // the seeds 1000, 1001 and 1002 serve the same end.
            quest.nameIsMale[slot] = slot != 1;
        }
        quest.sourceLevelIndex = 4;
        quest.giverCovenant = 2;
        quest.targetCovenant = 5;
        quest.targetMonsterType = monster("MonsterPirateSkiff");
        quest.itemEntry = anyEntry("QuestItemLeechCore");
        quest.rewardItemEntry = anyEntry("WeaponSword12");
        quest.wavesPaused = true;
        quest.parentDefinition = gGameRules->findQuestDefinition(questEntry("QuestRenegade"));
        quest.parentTargetEntry = monster("MonsterDroneCutter")->getDatabaseEntry();
        quest.parentNameSeed = 99u;
        quest.parentCovenant = gGameRules->findCovenantDefinition(anyEntry("RaceHraskeld"));
        quest.autoGiveShown = true;
        // A failed ASSERT leaves only this function. The calling test goes on, but is marked as
        // failed.
        ASSERT_NE(quest.parentDefinition, nullptr);
        ASSERT_NE(quest.parentCovenant, nullptr);
    }

    static PackedData recordOf(const QuestBase& quest, const Form& form)
    {
        PackedData data;
        // Has to be chosen before the first write, because it decides how the values are packed.
        data.bitMode = form.bitMode;
        quest.writePackedData(data, form.byName);
        data.resetPosition();
        return data;
    }

    // A record written field by field as a writer of that save version did
    // (by id: every field); goalCount, unless INT_MIN, replaces the number of
    // goals the record announces, and only the real goals follow.
    static PackedData handRecord(const QuestBase& q, bool byName, int version, bool bitMode = false,
                                 int goalCount = INT_MIN)
    {
        PackedData data;
        data.bitMode = bitMode;
        writeByHand(data, q, byName, version, goalCount);
        data.resetPosition();
        return data;
    }

    // Spells out the layout independently of the real writer, so a change to the record's fields
    // or their order has to be made here too. By name, a field is left out if the version is older
    // than its number: version 126 lacks the completed flag (127), the third name slot (140) and
    // autoGiveShown (131), but has targetCovenant (107) and the parent fields (111).
    static void writeByHand(PackedData& data, const QuestBase& q, bool byName, int version, int goalCount)
    {
        // A missing entry is written as id -1, so the field keeps its place in the record.
        auto entry = [&](PackedData& out, const DatabaseEntry* e) {
            gGameRules->writeEntryReference(e ? e->getId() : -1, byName, out);
        };
        data.writeInt(q.questLevel, 32);
        data.writeUnsigned(q.seed, 32);
        data.writeInt(q.progress, 32);
        entry(data, q.definition ? q.definition->getDatabaseEntry() : nullptr);
        q.startTime.writePacked(data);
        data.writeInt(q.questIndex, 32);
        data.writeBool(q.failed);
        data.writeInt(q.failReason, 32);
        data.writeBool(q.obsolete);
        if (!byName || version >= 127)
            data.writeBool(q.completed);
        // The condition covers the whole left side of the question mark: three slots by id or from
        // version 140 on, otherwise two.
        for (int slot = 0; slot < (!byName || version >= 140 ? 3 : 2); ++slot) {
            data.writeUnsigned(q.nameSeeds[slot], 32);
            data.writeBool(q.nameIsMale[slot]);
        }
        data.writeInt(q.sourceLevelIndex, 32);
        data.writeInt(q.giverCovenant, 32);
        if (!byName || version >= 107)
            data.writeInt(q.targetCovenant, 32);
        // Only a record by name has this flag. By id the index itself can say that there is no
        // target.
        if (byName)
            data.writeBool(q.targetMonsterType != nullptr);
        // By name nothing follows a false flag, and the item comes next; by id the reference is
        // written even for a null target.
        if (!byName || q.targetMonsterType)
            gGameRules->writeMonsterTypeReference(q.targetMonsterType, byName, data);
        entry(data, q.itemEntry);
        entry(data, q.rewardItemEntry);
        // The announced number and the goals that follow are independent: with goalCount 100 and
        // three goals, the record says 100 and holds three. INT_MIN stands for the true number, so
        // that -1 can still be announced.
        data.writeObjectStart(goalCount != INT_MIN ? goalCount : static_cast<int>(q.goals.size()));
        for (const QuestGoal& goal : q.goals) {
            gGameRules->writeMonsterTypeReference(goal.monsterType, byName, data);
            data.writeInt(goal.count, 32);
        }
        data.writeObjectEnd();
        // A record by name has nothing in this place, so the parent fields follow the goals
        // directly.
        if (!byName)
            data.writeBool(q.wavesPaused);
        if (!byName || version >= 111) {
            entry(data, q.parentDefinition ? q.parentDefinition->getDatabaseEntry() : nullptr);
            entry(data, q.parentTargetEntry);
            data.writeUnsigned(q.parentNameSeed, 32);
            entry(data, q.parentCovenant ? q.parentCovenant->getDatabaseEntry() : nullptr);
            // Sits inside the block for version 111, so the flag ends the record and appears only
            // in records by name from version 131 on.
            if (byName && version >= 131)
                data.writeBool(q.autoGiveShown);
        }
    }

    // googletest builds a new fixture for each test, so each one gets its own engine and changes
    // to the rules do not reach the next.
    TestEngine engine;
};

TEST_F(QuestRecordTest, ARecordReadIntoAnEmptyQuestGivesTheSameQuest)
{
    RecordQuest sent;
    makeFullQuest(sent);
    // Taken once before the loop; each form has to bring back these same facts.
    const Facts wanted(sent);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        PackedData data = recordOf(sent, form);
        RecordQuest read;
        EXPECT_TRUE(read.readPackedData(data, true, form.byName, form.version));
        EXPECT_FALSE(data.hasFailed());
        // In bit mode the last byte may be partly filled, which leaves up to seven unused bits;
        // eight or more would mean that a field was not read.
        EXPECT_LT(data.getRemainingBits(), 8u) << "the reader takes exactly what the writer wrote";
        // The reader started empty and was never started by hand, so this one set-up comes from
        // the read itself.
        EXPECT_EQ(read.setUps, 1);
        const Facts got(read);
        // Picks the one flag that this form carries and leaves out the other.
        expectSameFacts(wanted, got, form.byName, !form.byName);
        expectSameRolls(wanted, got);
        // Facts leaves the rarity out and the record does not carry it, so the reader must have
        // worked it out again.
        EXPECT_EQ(read.goals[1].rarity, MonsterRarityUnique);
        EXPECT_EQ(read.goals[2].rarity, MonsterRarityLegend);
        // The layout is the table's, field by field.
        const PackedData byHand = handRecord(sent, form.byName, GameRules::saveVersion, form.bitMode);
        // Reader and writer could share the same mistake and still agree with each other.
        // Comparing the bytes with the layout written by hand catches that.
        EXPECT_EQ(std::vector<char>(byHand.begin(), byHand.end()),
                  std::vector<char>(data.begin(), data.end()));
    }
}

TEST_F(QuestRecordTest, RebuildAndSetUpDecideWhatTheReaderDoes)
{
    struct Case {
        const char* name;
        // Passed to both reads. Without it the reader takes over the fields but never runs the
        // set-up hook.
        bool rebuild;
        // Changes the sender after the first read; the second read's answer.
        std::function<void(RecordQuest&)> change;
        bool secondAnswer;
        // Counts both reads together: 1 means that only the first one set the quest up. It is not
        // used when rebuild is false, where the count stays 0.
        int setUpsAfter;
    };
    const Case cases[] = {
        {"the same record again changes nothing", true, [](RecordQuest&) {}, false, 1},
        {"only the progress moves", true, [](RecordQuest& q) { q.setProgress(q.progress + 1, false); }, false,
         1},
        {"one goal more rebuilds the goals and rolls again", true,
         [](RecordQuest& q) {
             // The sender gets the goal without a new build, so its own rolls no longer fit its
             // goals; the rolls are therefore compared with a fresh reader further down and not
             // with the sender.
             q.goals.push_back(QuestGoal());
             q.goals.back().monsterType = monster("MonsterDroneHauler");
             q.goals.back().count = 3;
         },
         true, 2},
        {"one goal more without rebuild resizes but rolls nothing", false,
         [](RecordQuest& q) { q.goals.push_back(QuestGoal()); }, false, 1},
        {"another seed is another quest", true, [](RecordQuest& q) { q.seed += 1; }, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            RecordQuest sent;
            sent.start(6, 31337u, questEntry("QuestKillMonsterGroup"), Time(), 0, nullptr);
            sent.goals.resize(2);
            sent.goals[0].monsterType = monster("MonsterMothDrifter");
            sent.goals[1].monsterType = monster("MonsterLeechShard");
            sent.buildGoals(false);

            RecordQuest read;
            PackedData first = recordOf(sent, form);
            // Into an empty quest the first read answers true exactly when it may rebuild, so the
            // answer equals the flag.
            EXPECT_EQ(read.readPackedData(first, c.rebuild, form.byName, form.version), c.rebuild);
            const Facts before(read);

            c.change(sent);
            PackedData second = recordOf(sent, form);
            EXPECT_EQ(read.readPackedData(second, c.rebuild, form.byName, form.version), c.secondAnswer);
            EXPECT_FALSE(second.hasFailed());
            EXPECT_EQ(read.setUps, c.rebuild ? c.setUpsAfter : 0);
            const Facts after(read);
            // Holds in each case, rebuilt or not: the goals' types and counts follow the sender
            // even when the read answers false.
            EXPECT_EQ(after.goalCounts, Facts(sent).goalCounts);
            EXPECT_EQ(after.progress, sent.progress);
            if (!c.secondAnswer && c.rebuild) {
                // A read that rolls nothing must leave the reward as it was; building the goals
                // again could add to it once more.
                EXPECT_EQ(after.xpReward, before.xpReward);
            }
            if (c.secondAnswer) {
                // Rolled as a quest that reads the record first.
                RecordQuest fresh;
                // Packed anew because the second record has already been read to its end.
                PackedData again = recordOf(sent, form);
                fresh.readPackedData(again, true, form.byName, form.version);
                expectSameRolls(Facts(fresh), after);
            }
        }
    }
}

TEST_F(QuestRecordTest, ProgressReachingTheRequirementCompletesTheReadQuest)
{
    // A save of version 126 carries no completed flag: the reader works it
    // out from the progress.
    const Form progressForms[] = {{"current", true, false, GameRules::saveVersion},
                                  {"version 126", true, false, 126},
                                  {"by id", false, true, 0}};
    for (const Form& form : progressForms) {
        SCOPED_TRACE(form.name);
        RecordQuest source;
        source.start(9, 555u, questEntry("QuestClearLevel"), Time(), 0, nullptr);
        // With a requirement of more than one, the untouched quest cannot count as complete, and
        // the step to completion below is a real change.
        ASSERT_GT(source.required, 1);
        RecordQuest read;
        PackedData first = recordOf(source, form);
        // The first record comes from the current writer and is read with the current version in
        // each case; only the second record below varies it.
        ASSERT_TRUE(read.readPackedData(first, true, form.byName, GameRules::saveVersion));
        EXPECT_FALSE(read.completed);

        source.setProgress(source.required, false);
        ASSERT_TRUE(source.completed);
        // The real writer knows just the current layout, so the save of version 126 has to be
        // written by hand.
        PackedData second = form.version == 126 ? handRecord(source, true, 126) : recordOf(source, form);
        // Completing the quest is no reason to rebuild: the answer is false and the set-up count
        // below stays at 1, though the completed flag changes.
        EXPECT_FALSE(read.readPackedData(second, true, form.byName, form.version));
        EXPECT_EQ(read.progress, source.required);
        EXPECT_EQ(read.required, source.required);
        EXPECT_TRUE(read.completed);
        EXPECT_EQ(read.setUps, 1);
    }
}

TEST_F(QuestRecordTest, OlderSavesAreReadWithoutTheFieldsAddedSince)
{
    struct Case {
        int version;
        const char* skipped;
        std::function<void(const RecordQuest&)> expectEmpty;
    };
    // Each version is the last one before its field appeared, such as 126 for a field added in
    // 127, so a limit that is off by one fails. Older versions lack the later fields too, but each
    // case checks only the fields it names.
    const Case cases[] = {
        {126, "completed", [](const RecordQuest& q) { EXPECT_FALSE(q.completed); }},
        {139, "the third name slot",
         [](const RecordQuest& q) {
             EXPECT_EQ(q.nameSeeds[2], 0u);
             EXPECT_FALSE(q.nameIsMale[2]);
         }},
        {106, "targetCovenant", [](const RecordQuest& q) { EXPECT_EQ(q.targetCovenant, -1); }},
        {110, "the parent fields and autoGiveShown",
         [](const RecordQuest& q) {
             EXPECT_EQ(q.parentDefinition, nullptr);
             EXPECT_EQ(q.parentTargetEntry, nullptr);
             EXPECT_EQ(q.parentNameSeed, 0u);
             EXPECT_EQ(q.parentCovenant, nullptr);
             EXPECT_FALSE(q.autoGiveShown);
         }},
        {130, "autoGiveShown", [](const RecordQuest& q) { EXPECT_FALSE(q.autoGiveShown); }},
    };
    RecordQuest sent;
    makeFullQuest(sent);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " without " << c.skipped);
        PackedData data = handRecord(sent, true, c.version);
        RecordQuest read;
        EXPECT_TRUE(read.readPackedData(data, true, true, c.version));
        EXPECT_FALSE(data.hasFailed());
        // These records are written in bytes, so there are no padding bits to allow for and
        // nothing may be left.
        EXPECT_EQ(data.getRemainingBits(), 0u);
        c.expectEmpty(read);
        // Everything around the missing field still lands in its place.
        EXPECT_EQ(read.definition, sent.definition);
        EXPECT_EQ(read.nameSeeds[1], sent.nameSeeds[1]);
        EXPECT_EQ(read.giverCovenant, sent.giverCovenant);
        EXPECT_EQ(read.targetMonsterType, sent.targetMonsterType);
        EXPECT_EQ(read.rewardItemEntry, sent.rewardItemEntry);
        EXPECT_EQ(Facts(read).goalCounts, Facts(sent).goalCounts);
        EXPECT_EQ(read.xpReward, sent.xpReward);
    }
}

TEST_F(QuestRecordTest, TheTargetTravelsAsAFlagByNameAndAsAnIndexById)
{
    const MonsterType* skiff = monster("MonsterPirateSkiff");
    struct Case {
        const char* name;
        bool byName;
        const MonsterType* target;
    };
    const Case cases[] = {
        {"by name, none: one false flag", true, nullptr},
        {"by name, a target: flag and name", true, skiff},
        {"by id, none: -1", false, nullptr},
        {"by id, a target: its list index", false, skiff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordQuest sent;
        sent.start(4, 8u, questEntry("QuestKillMonsters"), Time(), 0, nullptr);
        // The case table holds const pointers, but the quest's field does not; the cast only
        // bridges that difference.
        sent.targetMonsterType = const_cast<MonsterType*>(c.target);
        // The item is the next field after the target, so finding it intact proves how much room
        // the target took.
        sent.itemEntry = anyEntry("QuestItemLeechCore");
        // Receives the start time, which is read only to move past it.
        Time skipped;
        // Fields 1 to 19.
        PackedData fresh = recordOf(sent, {c.name, c.byName, false, 0});
        fresh.readInt(32);
        fresh.readUnsigned(32);
        fresh.readInt(32);
        // The definition is the first field whose form differs: a string by name, a number by id.
        if (c.byName)
            fresh.readString();
        else
            fresh.readInt(32);
        skipped.readPacked(fresh);
        fresh.readInt(32); // questIndex
        fresh.readBool();  // failed
        fresh.readInt(32); // failReason
        fresh.readBool();  // obsolete
        fresh.readBool();  // completed
        for (int slot = 0; slot < 3; ++slot) {
            fresh.readUnsigned(32);
            fresh.readBool();
        }
        for (int i = 0; i < 3; ++i)
            fresh.readInt(32); // source level, giver, target covenant
        if (c.byName) {
            // Has to stop here on a mismatch, since the next lines decide from the expected target
            // whether a name follows.
            ASSERT_EQ(fresh.readBool(), c.target != nullptr);
            if (c.target) {
                EXPECT_EQ(fresh.readString(), c.target->getEntryName());
            }
            EXPECT_EQ(fresh.readString(), String("QuestItemLeechCore")) << "the item follows at once";
        } else {
            const int index = fresh.readInt(32);
            if (c.target) {
                // The index is a position in the rules' monster list, so looking it up must lead
                // back to the same type; the item below travels as its entry id instead.
                EXPECT_EQ(gGameRules->getMonsterType(index), c.target);
            } else {
                EXPECT_EQ(index, -1);
            }
            EXPECT_EQ(fresh.readInt(32), sent.itemEntry->getId());
        }
        EXPECT_FALSE(fresh.hasFailed());

        RecordQuest read;
        // The record above has been used up by reading its fields, so a second one is packed for
        // the real reader.
        PackedData whole = recordOf(sent, {c.name, c.byName, false, 0});
        read.readPackedData(whole, true, c.byName, c.byName ? GameRules::saveVersion : 0);
        EXPECT_EQ(read.targetMonsterType, c.target);
    }
}

TEST_F(QuestRecordTest, AFalseTargetFlagLeavesTheTargetAsItWas)
{
    RecordQuest sent;
    sent.start(4, 8u, questEntry("QuestBoss"), Time(), 0, nullptr);
    RecordQuest read;
    PackedData first = recordOf(sent, {"", true, false, 0});
    read.readPackedData(first, true, true, GameRules::saveVersion);
    // Put into the reader after the first read, so that neither record mentions it. The false flag
    // in the second one carries no value, and the reader keeps what it has.
    read.targetMonsterType = monster("MonsterMothDrifter");
    PackedData second = recordOf(sent, {"", true, false, 0});
    EXPECT_FALSE(read.readPackedData(second, true, true, GameRules::saveVersion));
    EXPECT_EQ(read.targetMonsterType, monster("MonsterMothDrifter"));
}

TEST_F(QuestRecordTest, ADefinitionWithoutEntryTravelsAsNoneAndReadsAsAnEmptyQuest)
{
    // Has no database entry behind it, so there is nothing a record could refer to. Declared
    // before the quest that points to it, it also outlives that quest.
    QuestDefinition orphan;
    RecordQuest sent;
    sent.definition = &orphan;
    sent.questLevel = 3;
    sent.seed = 17u;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        PackedData data = recordOf(sent, form);
        // Moves past level, seed and progress to reach the definition.
        data.readInt(32);
        data.readUnsigned(32);
        data.readInt(32);
        if (form.byName)
            EXPECT_EQ(data.readString(), String());
        else
            EXPECT_EQ(data.readInt(32), -1);

        RecordQuest read;
        // The reader starts as a valid quest, so the checks below show that the record emptied it;
        // this start() is also the one set-up counted at the end.
        read.start(5, 1u, questEntry("QuestBoss"), Time(), 0, nullptr);
        PackedData whole = recordOf(sent, form);
        // The answer is false although the record was read without error; hasFailed() is what
        // separates an empty quest from a refused record.
        EXPECT_FALSE(read.readPackedData(whole, true, form.byName, form.version));
        EXPECT_FALSE(whole.hasFailed());
        EXPECT_FALSE(read.isValid());
        EXPECT_EQ(read.definition, nullptr);
        EXPECT_EQ(read.setUps, 1) << "nothing rolled for the empty quest";
    }
}

TEST_F(QuestRecordTest, ALevelOfMinusOneClearsTheQuestButStoresTheRest)
{
    RecordQuest sent; // empty: level -1
    // Set on a quest that is otherwise empty, to see that the reader goes on past the level and
    // stores the fields behind it.
    sent.giverCovenant = 3;
    sent.setNameSeed(77u, 0);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        RecordQuest read;
        read.start(5, 1u, questEntry("QuestBoss"), Time(), 0, nullptr);
        PackedData data = recordOf(sent, form);
        // False means that nothing was rolled, not that nothing was taken over: the covenant 3 and
        // the seed 77 replace the reader's own values.
        EXPECT_FALSE(read.readPackedData(data, true, form.byName, form.version));
        EXPECT_FALSE(read.isValid());
        EXPECT_EQ(read.questLevel, -1);
        EXPECT_EQ(read.giverCovenant, 3);
        EXPECT_EQ(read.nameSeeds[0], 77u);
        EXPECT_EQ(read.setUps, 1);
    }
}

TEST_F(QuestRecordTest, TheBaselineIsAQuestOfBaseQuestAtLevelAndSeedZero)
{
    RecordQuest server;
    PackedData data;
    data.bitMode = true;
    // Writes the record and also turns the given quest into the baseline, as the checks on the
    // server's quest below show.
    ASSERT_TRUE(QuestRecord::writeBaseline(server, data));
    EXPECT_EQ(server.questLevel, 0);
    EXPECT_EQ(server.seed, 0u);
    ASSERT_NE(server.getName(), nullptr);
    EXPECT_EQ(server.getName()->getName(), String(QuestRecord::baselineDefinition));

    data.resetPosition();
    RecordQuest client;
    // Read by id with the save version, the same mix as the last entry in forms.
    EXPECT_TRUE(client.readPackedData(data, true, false, GameRules::saveVersion));
    EXPECT_LT(data.getRemainingBits(), 8u);
    EXPECT_TRUE(client.isValid());
    // The baseline travels by id, so wavesPaused is compared and autoGiveShown is not.
    expectSameFacts(Facts(server), Facts(client), false, true);
    expectSameRolls(Facts(server), Facts(client));
}

// A goal count from a peer or a damaged save is checked against what the
// record can still hold before the goal list is touched.
TEST_F(QuestRecordTest, AGoalCountTheRecordCannotHoldIsRefused)
{
    RecordQuest sent;
    makeFullQuest(sent);
    // Two counts far too large, one that looks harmless but is still more than the three goals
    // present can fill, and a negative one.
    const int counts[] = {INT_MAX, 1 << 24, 100, -1};
    for (const Form& form : forms) {
        for (int count : counts) {
            SCOPED_TRACE(testing::Message() << form.name << ", count " << count);
            // The record announces count goals; three real ones follow.
            PackedData hostile = handRecord(sent, form.byName, form.version, form.bitMode, count);
            RecordQuest read;
            read.start(5, 1u, questEntry("QuestBoss"), Time(), 0, nullptr);
            // Gives the reader some progress of its own, so that a refusal which reset it would
            // show.
            read.progress = 1;
            const Facts before(read);
            // The log keeps the warnings of earlier rounds, so only the difference of one counts.
            const int warnings = engine.log().countContaining("Quest record refused");
            EXPECT_FALSE(read.readPackedData(hostile, true, form.byName, form.version));
            EXPECT_TRUE(hostile.hasFailed());
            EXPECT_EQ(engine.log().countContaining("Quest record refused"), warnings + 1);
            const Facts after(read);
            // The quest is compared with its own earlier state and not with a sender's, so both
            // flags are checked whatever the form carries.
            expectSameFacts(before, after, true, true);
            expectSameRolls(before, after);
            EXPECT_EQ(read.setUps, 1);
        }
    }
}

// In a snapshot delta a goal the baseline does not hold costs no bits, so
// the stream cannot bound the count: no quest has more than a few goals.
TEST_F(QuestRecordTest, ASnapshotDeltaAnnouncingEndlessGoalsIsRefused)
{
    RecordQuest sent;
    makeFullQuest(sent);
    struct Case {
        const char* name;
        int count;
        bool accepted;
    };
    // The first case uses the same path with the true number of goals, which shows that the other
    // two are refused for their count and not for the delta form.
    const Case cases[] = {
        {"the quest's own goals", INT_MIN, true},
        {"sixty-five goals", 65, false},
        {"two billion goals", INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData message;
        message.bitMode = true;
        // There is no baseline object to compare with, so the record is written as a delta against
        // nothing.
        message.beginDeltaWrite(nullptr, true);
        writeByHand(message, sent, false, 0, c.count);
        message.endDeltaWrite(true);
        // takeObject() hands over the object that the delta left behind, and the caller has to
        // delete it; the same goes for the reading side below.
        delete message.takeObject();

        message.resetPosition();
        message.beginDeltaRead(nullptr, true);
        RecordQuest read;
        // The version is 0 on both sides, as by id it does not change the layout.
        EXPECT_EQ(read.readPackedData(message, true, false, 0), c.accepted);
        message.endDeltaRead();
        delete message.takeObject();
        EXPECT_EQ(message.hasFailed(), !c.accepted);
        // The reader began empty, so after a refusal it must still be empty and not hold part of
        // the record.
        EXPECT_EQ(read.isValid(), c.accepted);
    }
}

TEST_F(QuestRecordTest, ARecordCutShortIsRefusedAndLeavesTheQuestAlone)
{
    RecordQuest sent;
    makeFullQuest(sent);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const PackedData whole = recordOf(sent, form);
        // Tries each length from zero up to one byte short of the whole, so the record breaks off
        // inside each field in turn. Even the longest cut loses data, because the last byte holds
        // at least one used bit.
        for (int size = 0; size < whole.getSize(); ++size) {
            PackedData cut;
            cut.bitMode = form.bitMode;
            cut.assign(whole.begin(), whole.begin() + size);
            RecordQuest read;
            // A new quest for each length, so a cut that did change something cannot spoil the
            // rounds after it.
            read.start(5, 1u, questEntry("QuestBoss"), Time(), 0, nullptr);
            const Facts before(read);
            EXPECT_FALSE(read.readPackedData(cut, true, form.byName, form.version)) << size << " bytes";
            EXPECT_TRUE(cut.hasFailed()) << size << " bytes";
            // Fields read before the break must not show in the quest: either the whole record is
            // taken over or nothing is.
            expectSameFacts(before, Facts(read), true, true);
            // The one set-up is that of start() above; the refused read adds none.
            EXPECT_EQ(read.setUps, 1);
        }
    }
}

} // namespace
