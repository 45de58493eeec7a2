// Town attacks: where the attackers gather and the waves they come in.
#include <gtest/gtest.h>

#include <set>

#include "assets/LocalizationSystem.h"
#include "rules/QuestDefinition.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_attack_wave_test {

namespace {

// MinCount and MaxCount are both 1, so each of the three waves brings exactly one attacker and the
// tests can count them without allowing for chance.
const char* const questEntries = R"(
QuestWaveAttack
{
    Type                     Quest
    QuestType                TownAttack
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    NumWaves                 3
    MinCount                 1
    MaxCount                 1
    TimeBetweenWaves         60
}
)";

class QuestAttackWaveTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-waves", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        // Covenant news reaches the players only through a player's covenant.
        players = addCovenant();
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(player, nullptr);
        // The quest's news is sent to the giver's covenant, which attack() sets to this one.
        // Without the membership the player would hear nothing.
        player->setCovenant(players);
        attackerType = gGameRules->findMonsterType("MonsterDroneCutter");
        ASSERT_NE(attackerType, nullptr);
    }
    // The quest goes first, while the world it refers to still stands. When a test ends before
    // attack() the pointer is null, and deleting that does nothing.
    void TearDown() override
    {
        delete quest;
        spawnworld::unmake(world);
    }

    // The quest with its definition tuned by the test; its own start has
    // run already and is forgotten.
    Quest& attack()
    {
        quest = setUp("QuestWaveAttack");
        // Kept so that a test can change single settings through ScopedValue, which puts the old
        // value back at the end of the test body, before TearDown deletes the quest.
        definition = quest->definition;
        quest->refused = false;
        // The attackers from the quest's own start are removed from the world, then the list and
        // the count are emptied, so attackersSpawned starts from zero.
        quest->removeEntities();
        quest->entities.clear();
        quest->entityCount = 0;
        quest->setTargetMonsterType(attackerType);
        quest->giverCovenant = players->covenantIndex;
        quest->spawnPosition = Position(1, Vector2(400.0f, 400.0f));
        // Last, so that lines sent by the quest's own start do not count in the tests.
        world.connection.clear();
        return *quest;
    }
    // Gives the attackers added since the last call by remembering the previous total. Whoever
    // empties the quest's entities must set counted back to 0, or the next difference is too
    // small.
    int attackersSpawned()
    {
        const int now = quest->getEntityCount(true);
        const int fresh = now - counted;
        counted = now;
        return fresh;
    }
    int linesWith(const String& text) { return world.connection.linesWith(player, text); }

    SpawnSystem spawns;
    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
    MonsterType* attackerType = nullptr;
    Quest* quest = nullptr;
    QuestDefinition* definition = nullptr;
    int counted = 0;
};

TEST_F(QuestAttackWaveTest, ThreeWavesAreAnnouncedInTurnAndThenStop)
{
    Quest& q = attack();
    // True marks the first wave: it loads the counter with NumWaves and uses one up, so 3 becomes
    // 2. The later calls pass false and only count down.
    q.spawnAttackWave(true);
    EXPECT_EQ(q.wavesLeft, 2);
    q.spawnAttackWave(false);
    EXPECT_EQ(q.wavesLeft, 1);
    q.spawnAttackWave(false);
    EXPECT_EQ(q.wavesLeft, 0) << "no wave after the third";
    for (int wave = 1; wave <= 3; ++wave)
        EXPECT_EQ(linesWith(LocalizationSystem::makeKey("QuestInvasionWave", "%d %d", wave, 3)), 1) << wave;
    // The text without arguments matches every wave line, so a total of three shows that no wave
    // was announced twice and no other number was sent.
    EXPECT_EQ(linesWith("QuestInvasionWave"), 3);
    EXPECT_EQ(attackersSpawned(), 3);
    for (const SafePtr<Entity>& held : q.entities) {
        const auto* attacker = dynamic_cast<const Actor*>(held.get());
        ASSERT_NE(attacker, nullptr);
        EXPECT_TRUE(attacker->questMonster);
        EXPECT_TRUE(attacker->alwaysWander) << "attackers roam";
        EXPECT_EQ(attacker->getMonsterType(), attackerType);
    }
}

TEST_F(QuestAttackWaveTest, WithoutWavesOneSilentGroupComes)
{
    Quest& q = attack();
    ScopedValue<int> waves(definition->numWaves, 0);
    ScopedValue<int> most(definition->maxCount, 2);
    ScopedValue<int> least(definition->minCount, 2);
    // A value no timer would be given, so finding it unchanged at the end shows that nothing was
    // scheduled.
    q.nextWaveTime = -1.0f;
    q.spawnAttackWave(true);
    EXPECT_EQ(q.wavesLeft, 0);
    EXPECT_EQ(attackersSpawned(), 2);
    EXPECT_EQ(linesWith("QuestInvasionWave"), 0);
    EXPECT_EQ(q.nextWaveTime, -1.0f) << "no next wave is timed";
}

TEST_F(QuestAttackWaveTest, ExtraAttackersGrowWithTheWavesAlreadyCome)
{
    Quest& q = attack();
    // The extra is 1.5 for each wave already come: none for the first, 1.5 for the second and 3.0
    // for the third, on top of the one attacker from MinCount.
    ScopedValue<float> extra(definition->extraMonstersPerWave, 1.5f);
    std::set<int> secondWave;
    // The rounding of 1.5 is random. Forty fixed seeds make both results turn up and keep the test
    // repeatable.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        setRandomSeed(0, seed);
        q.removeEntities();
        q.entities.clear();
        q.entityCount = 0;
        // Goes with the emptied entity list, since the helper would otherwise subtract the total
        // of the previous round.
        counted = 0;
        q.spawnAttackWave(true);
        EXPECT_EQ(attackersSpawned(), 1) << "the first wave has no extra";
        q.spawnAttackWave(false);
        // The base attacker is taken off, so the set holds only the rounded extra.
        secondWave.insert(attackersSpawned() - 1);
        q.spawnAttackWave(false);
        EXPECT_EQ(attackersSpawned(), 1 + 3) << "two waves come: 3.0 extra";
    }
    EXPECT_EQ(secondWave, (std::set<int>{1, 2})) << "1.5 rounds either way";
}

TEST_F(QuestAttackWaveTest, TheDelayShrinksToItsFloor)
{
    Quest& q = attack();
    // Four waves, so that after each of the three calls another wave is still due and a delay is
    // set.
    ScopedValue<int> waves(definition->numWaves, 4);
    ScopedValue<float> change(definition->timeBetweenWavesChange, -20.0f);
    ScopedValue<float> floor(definition->timeBetweenWavesMin, 30.0f);
    // The delay starts at 60 and changes by -20 for each wave: 60, then 40, then 20, which the
    // minimum lifts to 30.
    const float expected[] = {60.0f, 40.0f, 30.0f};
    q.spawnAttackWave(true);
    EXPECT_FLOAT_EQ(q.nextWaveTime, expected[0]);
    for (int i = 1; i < 3; ++i) {
        q.spawnAttackWave(false);
        EXPECT_FLOAT_EQ(q.nextWaveTime, expected[i]) << i;
    }
}

TEST_F(QuestAttackWaveTest, AnAttackOnAHouseSendsOnlyItsOwnLine)
{
    Quest& q = attack();
    ScopedValue<bool> townFirst(gGameRules->townIsFirstLevel, true);
    // With the edge of town switched off and the chance for the centre at 0, the house is the
    // target left to choose.
    ScopedValue<bool> edge(definition->edgeOfTown, false);
    ScopedValue<float> centre(definition->attackTownCenterChance, 0.0f);
    // The definition would allow a start announcement, so its absence at the end comes from the
    // attack on the house and not from this setting.
    ScopedValue<bool> announce(definition->announce, true);
    Actor* home = addActor(Position(0, Vector2(20.0f, 30.0f)));
    players->setLifestone(home);
    q.chooseAttackPosition(nullptr, true);
    EXPECT_EQ(q.spawnPosition.level, 0);
    // The home stands at x 20 and y 30. The gathering point lies 200 further along x, at 220, with
    // y unchanged.
    EXPECT_NEAR(q.spawnPosition.x, 220.0f, 0.01f) << "200 beside the home";
    EXPECT_NEAR(q.spawnPosition.y, 30.0f, 0.01f);
    const String line = LocalizationSystem::makeKey("QuestTownAttackHouse", "%s %s", attackerType->name.c_str(),
                                                    gGameRules->getCovenantNameText(players).c_str());
    EXPECT_EQ(linesWith(line), 1);
    // Counts every line the player got, whatever its text, so any second message beside the house
    // line fails.
    EXPECT_EQ(world.connection.linesOf(player).size(), 1u) << "no start announcement";
}

} // namespace

}  // namespace quest_attack_wave_test
