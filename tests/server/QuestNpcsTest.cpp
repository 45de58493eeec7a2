// The quest's monsters and NPC roles: the spawned goal monster, the random
// boss type, usable vendors, the subrace name, the escorted giver and the
// quest actor.
#include <gtest/gtest.h>

#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Vendor.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_npcs_test {

namespace {

// The entries differ in just what a test compares. QuestNpcsNowhere is the boss quest without
// HasWorldLevel, so it has no level for a monster. The two subrace entries name the same monster
// in different case, and only the first has a split chance.
const char* const questEntries = R"(
QuestNpcsBoss
{
    Type                     Quest
    QuestType                Boss
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestNpcsNowhere
{
    Type                     Quest
    QuestType                Boss
    DuplicatesAllowed        1
}
QuestNpcsKidnapping
{
    Type                     Quest
    QuestType                Kidnapping
    DuplicatesAllowed        1
}
QuestNpcsEscort
{
    Type                     Quest
    QuestType                Escort
    DuplicatesAllowed        1
}
QuestNpcsDelivery
{
    Type                     Quest
    QuestType                Delivery
    DuplicatesAllowed        1
}
QuestNpcsSubrace
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    SubraceName              monsterdronecutter
    SubraceSplitChance       0.5
}
QuestNpcsSubraceNoSplit
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    SubraceName              MonsterDroneCutter
}
)";

class QuestNpcsTest : public QuestTestWorld {
  protected:
    // The quest monster needs the spawn system.
    void SetUp() override
    {
        // This fixture builds its pack itself instead of calling makeWorld, because the world has
        // to be made together with the spawn system.
        const String pack = packWithDatabaseFile("quest-npcs", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
    }
    // The spawn system is a member of this class and is destroyed before anything in the base
    // class, so the world is taken down here, while both still exist.
    void TearDown() override { spawnworld::unmake(world); }

    // An actor of the monster type, in the world.
    Actor* addMonster(const char* typeName)
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        // A gtest ASSERT cannot stand in a function that returns a value, so a missing type is
        // reported with EXPECT and the name that was looked up.
        EXPECT_NE(type, nullptr) << typeName;
        Actor* actor = addActor();
        actor->setMonsterType(type, 5, false);
        return actor;
    }

    // A quest of the definition in the world's list whatever its own start
    // found in this bare test world (the tests give it its target and NPCs
    // themselves; without them the start refuses).
    Quest* addListedQuest(const char* name, int level = 5, unsigned seed = 7)
    {
        Quest* quest = setUp(name, level, seed);
        quest->refused = false;
        quest->failed = false;
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest;
    }
    // Tests that need several boss quests pass different seeds to tell them apart.
    Quest* addBossQuest(int level = 5, unsigned seed = 7) { return addListedQuest("QuestNpcsBoss", level, seed); }

    SpawnSystem spawns;
};

// The same boss quest goes through three stages: without a target nothing happens, with one it
// gets its boss, and with a full entity table it is refused. A second quest without a level covers
// the other refusal.
TEST_F(QuestNpcsTest, TheGoalMonsterBecomesABossOnTheQuestLevelOrTheQuestIsRefused)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterDroneCutter");
    ASSERT_NE(type, nullptr);
    Quest* quest = addBossQuest();
    ASSERT_NE(quest, nullptr);
    quest->spawnTargetMonster();
    EXPECT_EQ(quest->npc2.get(), nullptr) << "no goal monster, nothing spawned";
    EXPECT_FALSE(quest->refused);

    quest->setTargetMonsterType(type);
    ASSERT_EQ(quest->getSecondLevelIndex(false), -1) << "only an escort has a second level";
    // The level is read before the spawn, so the monster's position is checked against the quest's
    // own answer rather than a fixed number.
    const int levelIndex = quest->getLevelIndex(false);
    ASSERT_GE(levelIndex, 0);
    quest->spawnTargetMonster();
    const auto* monster = dynamic_cast<const Actor*>(quest->npc2.get());
    ASSERT_NE(monster, nullptr);
    EXPECT_FALSE(quest->refused);
    EXPECT_EQ(monster->getMonsterType(), type);
    EXPECT_EQ(monster->rarity, MonsterRarityBoss);
    EXPECT_EQ(monster->getPosition().level, levelIndex);
    // The monster must be registered in the entity table under its own number, not merely be
    // referenced by the quest.
    EXPECT_EQ(game().getEntityTable().getEntity(monster->getEntityNumber()), monster);

    // A quest without any level has nowhere to put its monster.
    Quest* nowhere = setUp("QuestNpcsNowhere");
    nowhere->setTargetMonsterType(type);
    // Nothing is spawned, the quest is marked refused and one line goes to the log, which the
    // checks below look for.
    nowhere->spawnTargetMonster();
    EXPECT_EQ(nowhere->npc2.get(), nullptr);
    EXPECT_TRUE(nowhere->refused);
    EXPECT_EQ(world.log().countContaining("has no level for its monster"), 1);
    // This quest was never added to the board, so the test deletes it itself.
    delete nowhere;

    // A table with no room left refuses the monster and the quest.
    quest->npc2 = nullptr;
    // Every free entry gets a plain entity until none is left, so the spawn below finds no place
    // for its monster.
    for (int i = 0; i < MaxGameEntities; ++i)
        if (!game().getEntityTable().getEntity(i)) {
            auto* filler = new Entity;
            filler->setPosition(Position(0, Vector2(20.0f, 20.0f)));
            ASSERT_NE(game().getEntityTable().addEntity(filler, false, false), -1);
        }
    quest->spawnTargetMonster();
    EXPECT_EQ(quest->npc2.get(), nullptr);
    EXPECT_TRUE(quest->refused);
}

// Three quests cover the three outcomes: no target yet gets one of the candidates, a target chosen
// beforehand is kept, and a level range without bosses gives nothing.
TEST_F(QuestNpcsTest, ARandomBossTypeIsGivenOnlyToAQuestWithoutTarget)
{
    // Wide enough for the pack's unique and legend bosses.
    ScopedValue<int> low(gWorld->minMonsterLevel, 1);
    ScopedValue<int> high(gWorld->maxMonsterLevel, 60);
    Array<MonsterType*> candidates;
    // The range 1 to 60 equals the world limits set above, so the candidates cover what the quest
    // may draw from.
    game().getQuestBoard().collectQuestMonsterTypes(QuestTypeLevelQuestItem, 1, 60, candidates);
    ASSERT_FALSE(candidates.empty()) << "the shipped pack has a unique or legend boss";

    Quest* open = addBossQuest(5, 1);
    ASSERT_NE(open, nullptr);
    open->pickRandomMonsterType();
    // The pick is random, so the test only asks that it is among the candidates; find returns -1
    // for a type that is not.
    EXPECT_NE(candidates.find(open->getTargetMonsterType(0)), -1);

    MonsterType* chosen = gGameRules->findMonsterType("MonsterDroneCutter");
    Quest* aimed = addBossQuest(5, 2);
    ASSERT_NE(aimed, nullptr);
    aimed->setTargetMonsterType(chosen);
    aimed->pickRandomMonsterType();
    EXPECT_EQ(aimed->getTargetMonsterType(0), chosen);

    // Above every boss's levels nothing is given.
    ScopedValue<int> above(gWorld->minMonsterLevel, 90);
    // These scoped values lie inside the earlier ones and are undone first, which brings back 1
    // and 60 before the original limits return.
    ScopedValue<int> aboveHigh(gWorld->maxMonsterLevel, 99);
    Quest* late = addBossQuest(5, 3);
    ASSERT_NE(late, nullptr);
    late->pickRandomMonsterType();
    EXPECT_EQ(late->getTargetMonsterType(0), nullptr);
}

// The vendor meets one condition after another, and each refusal has a single cause. Slot 0 holds
// a steward, slot 1 the vendor, and 7 lies beyond the two town slots.
TEST_F(QuestNpcsTest, AVendorIsUsableOnlyWhileFreeAliveAndStocked)
{
    world.setTownSlots({"Steward", "VendorBasic"});
    world.addTownNpc(0, NpcTypeSteward, Position(0, Vector2(100.0f, 100.0f)));
    auto* vendor = world.addTownNpc<Vendor>(1, NpcTypeVendorBasic, Position(0, Vector2(150.0f, 100.0f)));
    vendor->setVendorLevel(1);
    int randomSlot = -1;
    for (int slot = 0; slot < vendor->getNumStockSlots() && randomSlot == -1; ++slot)
        if (vendor->getSlotType(slot) == VendorSlotRandom)
            randomSlot = slot;
    ASSERT_NE(randomSlot, -1);
    // All slots are emptied first, so the refusal below comes from missing stock whatever the
    // vendor started with.
    for (int slot = 0; slot < vendor->getNumStockSlots(); ++slot)
        vendor->removeStockItem(slot);

    Quest* quest = addBossQuest();
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(quest->isUsableVendor(0)) << "not a vendor";
    EXPECT_FALSE(quest->isUsableVendor(1)) << "nothing in stock";
    EXPECT_FALSE(quest->isUsableVendor(7)) << "no such slot";
    vendor->setStockSlot(randomSlot, SpawnSystem::newItem(gDatabase->findEntry("Goods1")));
    ASSERT_NE(vendor->getStockItem(randomSlot), nullptr);
    EXPECT_TRUE(quest->isUsableVendor(1));

    // The kidnapping is recorded in a different quest from the one that is asked, so the answer
    // has to take the other listed quests into account.
    Quest* kidnapping = addListedQuest("QuestNpcsKidnapping");
    ASSERT_NE(kidnapping, nullptr);
    kidnapping->npc2 = vendor;
    EXPECT_FALSE(quest->isUsableVendor(1)) << "kidnapped";
    // The kidnapping is undone before the vendor dies, so that the last refusal can only come from
    // its health.
    kidnapping->npc2 = nullptr;
    vendor->setHealth(0);
    EXPECT_FALSE(quest->isUsableVendor(1)) << "dead";
}

// The first entry spells the name in lower case and still matches MonsterDroneCutter. The second
// spells it exactly but has no split chance, so the name alone is not enough.
TEST_F(QuestNpcsTest, TheSubraceNameIsTheMonsterTypeIgnoringCaseWhenSplitsHappen)
{
    Actor* cutter = addMonster("MonsterDroneCutter");
    Actor* welder = addMonster("MonsterDroneWelder");
    Quest* splits = setUp("QuestNpcsSubrace");
    Quest* never = setUp("QuestNpcsSubraceNoSplit");
    EXPECT_TRUE(splits->isSubraceName(cutter));
    EXPECT_FALSE(splits->isSubraceName(welder));
    EXPECT_FALSE(splits->isSubraceName(nullptr));
    EXPECT_FALSE(never->isSubraceName(cutter)) << "no SubraceSplitChance";
    // Neither quest was added to the board, so both are deleted here.
    delete splits;
    delete never;
}

TEST_F(QuestNpcsTest, AnEscortBelongsToTheOpenQuestOfItsGiver)
{
    Actor* escorted = addActor();
    Actor* other = addActor();
    // The rows change one thing at a time from the open escort: the failed flag, the completed
    // flag or the kind of quest.
    struct Case {
        const char* name;
        const char* definition;
        bool failed;
        bool complete;
        bool escorts;
    } cases[] = {
        {"open escort", "QuestNpcsEscort", false, false, true},
        {"failed escort", "QuestNpcsEscort", true, false, false},
        {"complete escort", "QuestNpcsEscort", false, true, false},
        {"another kind", "QuestNpcsDelivery", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quest* quest = addListedQuest(c.definition);
        ASSERT_NE(quest, nullptr);
        quest->npc1 = escorted;
        quest->npc2 = other;
        // The flags are set after the quest is listed, because addListedQuest clears failed
        // itself.
        quest->failed = c.failed;
        quest->completed = c.complete;
        EXPECT_EQ(quest->isEscortedBy(escorted), c.escorts);
        EXPECT_FALSE(quest->isEscortedBy(other)) << "npc2 is not escorted";
        EXPECT_FALSE(quest->isEscortedBy(nullptr));
    }
}

// Both values of keepActive must mark the actor as a quest monster and forbid sleep; only true
// also activates it.
TEST_F(QuestNpcsTest, AQuestActorNeverSleepsAndActsAtOnceWhenKeptActive)
{
    // A null actor is accepted, and the call must simply return.
    Quest::makeQuestActor(nullptr, true);
    for (bool keepActive : {false, true}) {
        SCOPED_TRACE(keepActive);
        Actor* actor = addActor();
        // The actor must start inactive, or the last check could not show that keepActive made the
        // difference.
        ASSERT_FALSE(actor->isActive());
        Quest::makeQuestActor(actor, keepActive);
        EXPECT_TRUE(actor->isQuestMonster());
        EXPECT_FALSE(actor->allowedToSleep());
        EXPECT_EQ(actor->isActive(), keepActive);
    }
}

} // namespace

}  // namespace quest_npcs_test
