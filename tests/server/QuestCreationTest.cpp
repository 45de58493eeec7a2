// Making the world's quests: tries, variants, the rules' weighted pick,
// event-only definitions, the candidate lists, unique monster sightings and
// the background world that makes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_creation_test {

namespace {

// QuestTestRandom is the only definition with a random quest chance, so the
// rules' weighted pick can give nothing else. An entry's type comes from its
// "Type" key; a variant takes it from its Base. Every entry allows
// duplicates, so that quests of one entry can be made side by side.
const char* const questEntries = R"(
QuestTestRandom
{
    Type                     Quest
    DuplicatesAllowed        1
    RandomQuestChance        1
}
QuestTestPlain
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                KillMonsters
}
QuestTestEventOnly
{
    Type                     Quest
    DuplicatesAllowed        1
    EventOnly                1
}
QuestTestUniqueSpotted
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                UniqueMonsterSpotted
    // Set on the sighted monster's level.
    HasWorldLevel            1
    MaxSyncTries             100
}
QuestTestHighVariantBase
{
    Type                     Quest
    DuplicatesAllowed        1
    SpawnVariant             1
}
QuestTestHighVariant
{
    Base                     QuestTestHighVariantBase
    VariantChance            1
    MinLevel                 500
}
QuestTestOpenVariantBase
{
    Type                     Quest
    DuplicatesAllowed        1
    SpawnVariant             1
}
QuestTestOpenVariant
{
    Base                     QuestTestOpenVariantBase
    VariantChance            1
    MinLevel                 1
}
QuestTestOwnChance
{
    Type                     Quest
    DuplicatesAllowed        1
    SpawnVariant             1
    VariantChance            0.5
}
QuestTestOwnChanceVariant
{
    Base                     QuestTestOwnChance
    VariantChance            1
}
)";

// Fixture for the quest board: a world in which nothing spawns by itself, with several tries per
// quest and a narrow range of quest levels. It holds no player at first, because one test needs
// the empty world; the others call addPlayer before they make quests.
class QuestCreationTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-creation", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // Nothing spawns around the players to join in.
        game().getWorldState().updateSwitches.spawning = false;
        settingsOf(game()).createQuestTries = 20;
        // Once a player is in, new quests take its level or the one above.
        settingsOf(game()).easyQuestLevelDiff = 0;
        // Both level differences are 0 and hard quests start at level 1000, far above the player,
        // so only the small spread of one level remains.
        settingsOf(game()).hardQuestLevelDiff = 0;
        settingsOf(game()).minLevelForHardQuests = 1000;
        // One above the lowest monster level, and the check below makes sure the world also
        // reaches one higher. A quest at the player's level or the next therefore stays inside the
        // world's range.
        playerLevel = gWorld->getMinMonsterLevel() + 1;
        ASSERT_GT(gWorld->getMaxMonsterLevel(), playerLevel) << "the world has room above the player";
    }

    // A missing entry is reported but does not end the test, because EXPECT, unlike ASSERT, may be
    // used in a function that returns a value. The caller then gets null.
    DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    Player* addPlayer() { return world.addPlayer(Position(0, Vector2(1, 1)), playerLevel); }
    // Builds only what a sighting needs, which is a type, some health and a place. The entity
    // table takes the actor, so the tests do not delete it.
    Actor* addMonster(MonsterType* type)
    {
        auto* actor = new Actor;
        actor->monsterType = type;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        // Out in space: a quest about a monster is set on its level, never
        // the town's.
        actor->setPosition(Position(1, Vector2(5, 5)));
        // The table answers -1 when it could not take the actor.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // Takes a plain function pointer, so the lambdas passed in may not capture anything. When no
    // type fits, the failure is recorded and null returned, which the caller has to check.
    MonsterType* firstMonsterType(bool (*fits)(const MonsterType&))
    {
        for (MonsterType* type : gGameRules->monsterTypes)
            if (type && fits(*type))
                return type;
        ADD_FAILURE() << "the shipped pack has no such monster type";
        return nullptr;
    }
    int countQuests() const
    {
        int count = 0;
        // The list can contain empty places, so its size is not the number of quests.
        for (const Quest* quest : gGame->getQuestBoard().quests)
            count += quest ? 1 : 0;
        return count;
    }
    // Draws stream 0 made since it stood at from; -1 when more than 1000.
    static int drawsSince(uint32_t from)
    {
        // A second generator is put at the old state and stepped until it reaches the present
        // state of the real one. The real generator is only read, so measuring does not change
        // what the game draws next.
        RandomGenerator probe(0u);
        probe.setSeed(0, from);
        const uint32_t now = gRandomGenerator->getSeed(0);
        // The states are compared before the step, so a stream that has not moved gives 0.
        for (int draws = 0; draws <= 1000; ++draws, probe.next(0))
            if (probe.getSeed(0) == now)
                return draws;
        return -1;
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    int playerLevel = 0;
};

TEST_F(QuestCreationTest, NoTriesCreateNothing)
{
    struct Case {
        const char* name;
        std::function<Quest*()> create;
    } cases[] = {
        {"random quest", [&] { return game().getQuestBoard().createRandomQuest(entry("QuestTestPlain"), nullptr, -1, false, false); }},
        {"quest with tries",
         [&] { return game().getQuestBoard().createQuestWithTries(entry("QuestTestPlain"), nullptr, nullptr, nullptr, false, nullptr); }},
    };
    for (const Case& c : cases) {
        // Each case starts in a fresh world, so the expected count of 0 holds for the second one
        // too. The reset also removes the player, who must be added again.
        world.reset();
        addPlayer();
        // Set after the reset and changed on the same world afterwards, so the number of tries is
        // the only difference between the call that gives nothing and the call that succeeds.
        settingsOf(game()).createQuestTries = 0;
        EXPECT_EQ(c.create(), nullptr) << c.name;
        EXPECT_EQ(countQuests(), 0) << c.name;
        // A single try is enough here because a player is present and gives the quest a level.
        settingsOf(game()).createQuestTries = 1;
        Quest* quest = c.create();
        ASSERT_NE(quest, nullptr) << c.name;
        EXPECT_EQ(game().getQuestBoard().getQuest(quest->index), quest) << c.name << ": it joined the list";
        EXPECT_EQ(quest->definitionEntry, entry("QuestTestPlain")) << c.name;
        // Checks the range set up by the fixture: the player's level or the one above.
        EXPECT_GE(quest->level, playerLevel) << c.name;
        EXPECT_LE(quest->level, playerLevel + 1) << c.name;
    }
}

TEST_F(QuestCreationTest, VariantsReplaceADefinitionWithoutAChanceOfItsOwn)
{
    addPlayer();
    struct Case {
        const char* definition;
        const char* byCreateQuest;      // null: nothing is made
        // Never null in the table, because a random quest whose definition yields nothing falls
        // back to the rules' weighted pick.
        const char* byCreateRandomQuest;
    } cases[] = {
        {"QuestTestHighVariantBase", nullptr, "QuestTestRandom"}, // every variant needs a higher level
        {"QuestTestOpenVariantBase", "QuestTestOpenVariant", "QuestTestOpenVariant"},
        {"QuestTestOwnChance", "QuestTestOwnChance", "QuestTestOwnChance"},
        {"QuestTestPlain", "QuestTestPlain", "QuestTestPlain"},
    };
    // In the first row the only variant needs level 500, so createQuest makes nothing, while the
    // random call falls back to QuestTestRandom. In the second the variant fits and replaces its
    // base. QuestTestOwnChance has a chance of 0.5 itself and stays, although it has a variant
    // too. The plain entry has no variants.
    for (const Case& c : cases) {
        Quest* made = game().getQuestBoard().createQuest(entry(c.definition), nullptr, nullptr, nullptr, false, nullptr);
        // Comparing entries, with null for no quest, covers both the made and the refused case in
        // one check.
        EXPECT_EQ(made ? made->definitionEntry : nullptr, c.byCreateQuest ? entry(c.byCreateQuest) : nullptr)
            << c.definition;

        Quest* random = game().getQuestBoard().createRandomQuest(entry(c.definition), nullptr, -1, false, false);
        ASSERT_NE(random, nullptr) << c.definition;
        EXPECT_EQ(random->definitionEntry, entry(c.byCreateRandomQuest)) << c.definition;
    }
}

TEST_F(QuestCreationTest, AnEventOnlyDefinitionEndsTheAttemptsAndIsRefused)
{
    // Without players the level is 0 and every set-up fails, so a plain
    // definition uses all its tries; each try draws one fresh seed.
    uint32_t start = gRandomGenerator->getSeed(0);
    EXPECT_EQ(game().getQuestBoard().createRandomQuest(entry("QuestTestPlain"), nullptr, -1, false, false), nullptr);
    // With createQuestTries at 20 and one draw for each failed try, the stream has moved by 20.
    // This is the measure for the single draw expected next.
    EXPECT_EQ(drawsSince(start), settingsOf(game()).createQuestTries) << "a failed set-up tries again";
    start = gRandomGenerator->getSeed(0);
    EXPECT_EQ(game().getQuestBoard().createRandomQuest(entry("QuestTestEventOnly"), nullptr, -1, false, false), nullptr);
    EXPECT_EQ(drawsSince(start), 1) << "an event-only definition ends the attempts at once";

    // From here on a set-up can succeed, so a missing quest now means the definition was refused
    // and not that the level was 0.
    addPlayer();
    bool refused = false;
    EXPECT_EQ(game().getQuestBoard().createQuest(entry("QuestTestEventOnly"), nullptr, nullptr, nullptr, false, &refused), nullptr);
    EXPECT_TRUE(refused);
    // The flag still holds true from the call before, so finding it false afterwards shows that
    // createQuest resets it.
    EXPECT_NE(game().getQuestBoard().createQuest(entry("QuestTestPlain"), nullptr, nullptr, nullptr, false, &refused), nullptr);
    EXPECT_FALSE(refused) << "each call clears the flag first";

    // With tries: the first refusal ends them and reaches the caller.
    start = gRandomGenerator->getSeed(0);
    // Measures the draws of one refused createQuest call. The call with tries must use exactly as
    // many; a second attempt would move the stream further.
    game().getQuestBoard().createQuest(entry("QuestTestEventOnly"), nullptr, nullptr, nullptr, false, nullptr);
    const int oneAttempt = drawsSince(start);
    start = gRandomGenerator->getSeed(0);
    EXPECT_EQ(game().getQuestBoard().createQuestWithTries(entry("QuestTestEventOnly"), nullptr, nullptr, nullptr, false, &refused),
              nullptr);
    EXPECT_TRUE(refused);
    EXPECT_EQ(drawsSince(start), oneAttempt);
    EXPECT_EQ(countQuests(), 1) << "only the plain quest was added";
}

TEST_F(QuestCreationTest, CandidateListsTakeOffTheGivenWeight)
{
    // Runs the same checks on both lists. The adding and removing go through the functions of the
    // candidates object, while the reference reads the list behind them directly.
    struct Case {
        const char* name;
        std::function<void(const String&, float)> add, remove;
        QuestCandidateList& list;
    } cases[] = {
        {"quest candidates", [&](const String& n, float w) { game().getQuestBoard().candidates.addQuestCandidate(n, w); },
         [&](const String& n, float w) { game().getQuestBoard().candidates.removeQuestCandidate(n, w); },
         game().getQuestBoard().candidates.quests},
        {"event candidates", [&](const String& n, float w) { game().getQuestBoard().candidates.addEventCandidate(n, w); },
         [&](const String& n, float w) { game().getQuestBoard().candidates.removeEventCandidate(n, w); },
         game().getQuestBoard().candidates.events},
    };
    for (const Case& c : cases) {
        c.add("QuestTestPlain", 2.0f);
        c.add("QuestTestRandom", 1.0f);
        // The same entry may be listed twice: it becomes a second item with its own weight and is
        // not merged. The total is 2 + 1 + 3 = 6.
        c.add("QuestTestPlain", 3.0f);
        // Refused: no weight, no such entry, an entry that is no quest.
        c.add("QuestTestPlain", 0.0f);
        c.add("QuestTestPlain", -1.0f);
        c.add("NoSuchQuest", 1.0f);
        c.add("GameSystem", 1.0f);
        // Three items and a total of 6 show that none of the four refused calls left an item or
        // changed the sum.
        ASSERT_EQ(c.list.entries.size(), 3u) << c.name;
        EXPECT_FLOAT_EQ(c.list.total, 6.0f) << c.name;

        // The first QuestTestPlain, stored with weight 2, leaves the list, but the total falls by
        // the 0.5 passed in: 6 becomes 5.5. A caller must therefore pass the weight it added to
        // keep the total equal to the sum of the weights.
        c.remove("QuestTestPlain", 0.5f);
        EXPECT_FLOAT_EQ(c.list.total, 5.5f) << c.name << ": the given weight, not the stored one";
        EXPECT_EQ(c.list.entries, (Array<DatabaseEntry*>{entry("QuestTestRandom"), entry("QuestTestPlain")}))
            << c.name << ": the first of that entry goes";
        // The weights stay in step with the entries: the 2 went with its entry, and the others
        // kept their order.
        EXPECT_EQ(c.list.weights, (Array<float>{1.0f, 3.0f})) << c.name;

        // An entry that is not listed, a weight of 0 and an unknown name each leave the list and
        // its total as they were.
        c.remove("QuestTestEventOnly", 1.0f);
        c.remove("QuestTestRandom", 0.0f);
        c.remove("NoSuchQuest", 1.0f);
        EXPECT_EQ(c.list.entries.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(c.list.total, 5.5f) << c.name;
    }
}

TEST_F(QuestCreationTest, AUniqueMonsterGetsASightingQuestOrLeavesWhenItsTypeIsTaken)
{
    addPlayer();
    MonsterType* unique = firstMonsterType([](const MonsterType& t) { return t.isUnique(); });
    MonsterType* otherUnique = nullptr;
    // Keeps the last type that fits, which may be a legend as well as a unique one. It must differ
    // from the first, since it plays the other type that a monster stands for.
    for (MonsterType* type : gGameRules->monsterTypes)
        if (type && type != unique && (type->isUnique() || type->isLegend()))
            otherUnique = type;
    MonsterType* plain = firstMonsterType([](const MonsterType& t) { return !t.isUnique() && !t.isLegend(); });
    // Ends the test here if the pack lacks one of the three kinds, before any null type is used.
    ASSERT_TRUE(unique && otherUnique && plain);

    // No sighting for an ordinary monster, nor for a unique one that stands
    // for another unique type.
    game().getQuestBoard().onUniqueMonsterSpawned(addMonster(plain), nullptr);
    game().getQuestBoard().onUniqueMonsterSpawned(addMonster(unique), otherUnique);
    // A null monster is accepted and makes no quest.
    game().getQuestBoard().onUniqueMonsterSpawned(nullptr, nullptr);
    EXPECT_EQ(countQuests(), 0);

    Actor* first = addMonster(unique);
    // The second argument is an ordinary type this time, so it does not hold the sighting back as
    // otherUnique did.
    game().getQuestBoard().onUniqueMonsterSpawned(first, plain);
    ASSERT_EQ(countQuests(), 1);
    // The board was empty until now, so the sighting has index 0.
    Quest* sighting = game().getQuestBoard().getQuest(0);
    EXPECT_EQ(sighting->definitionEntry, entry("QuestTestUniqueSpotted"));
    EXPECT_EQ(sighting->type, QuestTypeUniqueMonsterSpotted);
    EXPECT_EQ(sighting->giver.get(), first);
    EXPECT_FALSE(first->isBeingRemoved());

    // Once a valid quest hunts the type, a second one leaves through its
    // delete event; an invalid quest does not hold the type.
    sighting->targetMonsterType = unique;
    sighting->valid = false;
    Actor* second = addMonster(unique);
    game().getQuestBoard().onUniqueMonsterSpawned(second, nullptr);
    EXPECT_FALSE(second->isBeingRemoved());
    EXPECT_EQ(countQuests(), 2);

    sighting->valid = true;
    Actor* third = addMonster(unique);
    // The safe pointer turns null when the entity is destroyed, so the test can follow the monster
    // without touching freed memory.
    SafePtr<Entity> watch(third);
    // Taken with the third monster already in the table, so its removal must lower the count by
    // exactly one.
    const int entities = game().getEntityTable().countEntities();
    game().getQuestBoard().onUniqueMonsterSpawned(third, nullptr);
    EXPECT_EQ(countQuests(), 2);
    ASSERT_NE(watch.get(), nullptr) << "it goes outside the caller's loop";
    EXPECT_TRUE(third->isBeingRemoved());
    // The monster was only marked for removal. The next tick carries that out, after which both
    // the watch and the entity count show it gone.
    world.tick();
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), entities - 1);
}

TEST_F(QuestCreationTest, TheBackgroundWorldCreatesNoQuest)
{
    addPlayer();
    // One case for each way of asking the board for a quest, so that none of them gets round the
    // background world's rule.
    struct Case {
        const char* name;
        std::function<Quest*()> create;
    } cases[] = {
        {"random quest", [&] { return game().getQuestBoard().createRandomQuest(nullptr, nullptr, -1, false, false); }},
        {"random quest of a type",
         [&] { return game().getQuestBoard().createRandomQuestOfType(QuestTypeKillMonsters, nullptr, -1); }},
        {"quest", [&] { return game().getQuestBoard().createQuest(entry("QuestTestPlain"), nullptr, nullptr, nullptr, false, nullptr); }},
        {"quest of a type", [&] { return game().getQuestBoard().createQuestOfType(QuestTypeKillMonsters, nullptr, nullptr); }},
        {"quest with tries",
         [&] { return game().getQuestBoard().createQuestWithTries(entry("QuestTestPlain"), nullptr, nullptr, nullptr, false, nullptr); }},
    };
    for (const Case& c : cases) {
        game().getWorldState().fakeGame = true;
        // Quests made by earlier cases remain on the board, so the count is compared with its
        // value just before the call.
        const int before = countQuests();
        EXPECT_EQ(c.create(), nullptr) << c.name;
        EXPECT_EQ(countQuests(), before) << c.name;
        game().getWorldState().fakeGame = false;
        // The same call in the same world succeeds once the flag is off, so the null above came
        // from the flag and not from a set-up that would fail anyway.
        EXPECT_NE(c.create(), nullptr) << c.name << " in a real world";
    }
}

} // namespace

}  // namespace quest_creation_test
