// Summoning and raising the dead: the cap and the replacement of the
// weakest summons, a summoning that may not replace, caps per equipped
// item, a random number of summons that are never saved, a corpse that
// cannot be raised still giving its item, objects placed toward the
// enemy, and a town attacker's summons joining its attack.
#include <gtest/gtest.h>

#include <set>

#include "core/RandomGenerator.h"
#include "rules/MonsterType.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Inventory.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"

#include "OpenFloor.h"
#include "PlayerTestHelpers.h"
#include "SkillUseTestWorld.h"

using playertests::countLinesWith;

// Runs summoning, raising and object-placing skills and counts what appears, what gives way and
// what the use costs. The fixture sets up the world, then a spawn system that the global pointer
// refers to, then an open floor; a restart of the world calls for a new floor. Most checks compare
// counts before and after, because other entities may already stand nearby. Some tests go through
// useSkill or tryToUse and so see cost and messages, while others call summonMonsters or
// spawnObject directly to look at the result alone.
class SkillSummonTest : public SkillUseTest {
  protected:
    void SetUp() override
    {
        SkillUseTest::SetUp();
        // spawnCutter reaches the spawn system through gSpawnSystem, so the global has to point at
        // this fixture's member before any test body runs.
        setSpawnSystem(&spawns);
        spawns.loadSettings();
        ASSERT_TRUE(spawns.isLoaded());
        ASSERT_TRUE(floor.make(1));
    }
    void TearDown() override
    {
        // The world goes down while the spawn system is still reachable. The global is cleared
        // afterwards, since the member it points at dies with the fixture.
        SkillUseTest::TearDown();
        setSpawnSystem(nullptr);
    }
    Position at(float dx, float dy) const
    {
        return Position(floor.centre.level, Vector2(floor.centre.x + dx, floor.centre.y + dy));
    }
    Actor* spawnCutter(const Position& where)
    {
        Actor* made = gSpawnSystem->spawnMonsterOfEntry(where, gDatabase->findEntry("MonsterDroneCutter"), 1,
                                                        MonsterRarityNormal, MonsterRarityNormal);
        // A failed spawn is recorded here but the null is still returned, so callers need their
        // own ASSERT before they use the pointer.
        EXPECT_NE(made, nullptr);
        return made;
    }
    // The live summons of the player, after the queued removals ran.
    std::vector<Actor*> summonsOf(Sentient* owner)
    {
        std::vector<Actor*> out;
        Array<Sentient*> followers;
        owner->getFollowers(followers);
        // Being a follower is not enough: one that is dead or already queued for removal may still
        // be listed, and counting it would hide a replacement.
        for (Sentient* follower : followers)
            if (auto* actor = dynamic_cast<Actor*>(follower); actor && actor->isAlive() && !actor->isBeingRemoved())
                out.push_back(actor);
        return out;
    }
    // Counts the entities within radius that are a T or derived from it. Callers compare two
    // counts, so whatever lay there beforehand cancels out.
    template <class T> int countNear(const Position& where, float radius)
    {
        Array<Entity*> found;
        game().getEntityTable().getEntitiesInRadius(where, radius, false, found);
        int count = 0;
        for (Entity* entity : found)
            count += dynamic_cast<T*>(entity) ? 1 : 0;
        return count;
    }
    SpawnSystem spawns;
    OpenFloor floor;
};

TEST_F(SkillSummonTest, AtTheCapTheWeakestGiveWayUnlessTheSkillMayNotReplace)
{
    struct Case {
        const char* skill;
        int replaced;
        int summoned;
    };
    // Both skills start with three followers, which is the cap. The first swaps two of them for
    // two new ones, the second leaves all three and brings none.
    const Case cases[] = {{"SkillUseTestSummon", 2, 2}, {"SkillUseTestSummonKeep", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        TestPlayer* player = addPlayer(at(0.0f, 0.0f));
        ASSERT_NE(give(player, c.skill), nullptr);
        std::vector<Actor*> old;
        // Distinct health values make the order of weakness plain: old[0] and old[1] are the
        // weakest, old[2] with 30 must survive. They also spread the cutters out, at 100, 200 and
        // 300 along y.
        for (int health : {10, 20, 30}) {
            Actor* cutter = spawnCutter(at(60.0f, 10.0f * health));
            ASSERT_NE(cutter, nullptr);
            cutter->setHealth(health);
            player->addFollower(cutter, -1);
            old.push_back(cutter);
        }
        ASSERT_EQ(summonsOf(player).size(), 3u);
        // Drops the lines sent while the scene was built, so the count below sees this use only.
        world.connection.clear();
        player->useSkill(0, 0, Position(), nullptr);
        EXPECT_EQ(countLinesWith(linesOf(player), "usedSkill 0 0 1"), 1) << "the use counts either way";
        // The power is spent in both cases, even when the skill may not replace and nothing is
        // summoned.
        EXPECT_EQ(player->getStat(StatPower), 95);
        int gone = 0;
        // Looked at before the tick, while the removals are only queued and the pointers in old
        // can still be read.
        for (int i = 0; i < 2; ++i)
            gone += old[i]->isBeingRemoved() ? 1 : 0;
        EXPECT_EQ(gone, c.replaced) << "the two weakest";
        EXPECT_FALSE(old[2]->isBeingRemoved());
        world.tick();
        // The total is 3 either way, as 3 - 2 + 2 and 3 - 0 + 0. It shows the cap holds; the count
        // in gone is what tells the two skills apart.
        EXPECT_EQ(summonsOf(player).size(), 3u - c.replaced + c.summoned);
        // Followers, power and messages of one case must not reach the next, so the world starts
        // afresh, and the floor with it.
        restart();
        ASSERT_TRUE(floor.make(1));
    }
}

TEST_F(SkillSummonTest, ACapPerItemCountsTheEquippedItemsOfTheType)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* skill = give(player, "SkillUseTestSummonCrew");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getMaxSummons(1, player), 0) << "no such item equipped: no cap";
    for (int slot = 0; slot < 2; ++slot) {
        Item* bay = playertests::makeItem("SkillUseTestSummonCrewItem");
        ASSERT_NE(bay, nullptr);
        player->getInventory()->setItem(InventoryGroupIndexEquipment, slot, bay);
    }
    // Two items give 6, so each equipped one allows 3 summons. With none equipped the result was
    // 0, which stands for no cap and not for a cap of zero.
    EXPECT_EQ(skill->getMaxSummons(1, player), 6);
}

TEST_F(SkillSummonTest, BetweenOneAndThreeSummonsThatAreNeverSaved)
{
    std::set<int> counts;
    // Fixed seeds make the run repeatable. Every seed gets its own player and clears away what it
    // made, so a later count starts from empty ground.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        TestPlayer* player = addPlayer(at(0.0f, 0.0f));
        Skill* skill = give(player, "SkillUseTestSummonSome");
        ASSERT_NE(skill, nullptr);
        setRandomSeed(0, seed);
        EXPECT_TRUE(skill->summonMonsters(player, nullptr, nullptr));
        // Not added as followers by this skill's caller: count around it.
        Array<Entity*> found;
        game().getEntityTable().getEntitiesInRadius(player->getPosition(), 200.0f, false, found);
        int made = 0;
        for (Entity* entity : found)
            if (auto* actor = dynamic_cast<Actor*>(entity); actor && !actor->isBeingRemoved()) {
                ++made;
                EXPECT_TRUE(actor->isDontSave());
                // Removal during the loop does not disturb it, because found is a separate list
                // filled beforehand.
                game().getEntityTable().removeEntity(actor, true);
            }
        EXPECT_GE(made, 1);
        EXPECT_LE(made, 3);
        counts.insert(made);
        game().getEntityTable().removeEntity(player, true);
    }
    // At least two different counts must turn up over the 12 seeds. A skill that made a constant 2
    // would pass the range checks but fail here.
    EXPECT_GT(counts.size(), 1u) << "the number is drawn";
}

TEST_F(SkillSummonTest, AWreckThatCannotBeRaisedStillGivesItsItemAndCounts)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    ASSERT_NE(give(player, "SkillUseTestRaise"), nullptr);
    // No archetype allows raising it.
    Actor* wreck = addActor(at(20.0f, 0.0f));
    // Killed through the combat system so that it lies as a corpse. The two asserts pin the start:
    // a corpse, but one that may not be raised.
    gCombatSystem->killEntity(wreck, player, false, nullptr);
    ASSERT_TRUE(wreck->isCorpse());
    ASSERT_FALSE(wreck->canBeRaised());
    // Counted after the kill, so anything dropped by the death itself is already in the number and
    // only the skill's item can add to it.
    const int groundBefore = countNear<ItemGround>(wreck->getPosition(), 100.0f);
    world.connection.clear();
    // The use reports success although nobody rises: the player is told why, the item appears and
    // the power is spent, while the wreck stays dead.
    EXPECT_TRUE(player->getSkillList()->getSkill(0)->tryToUse(player, wreck, 2, true, nullptr));
    EXPECT_EQ(countLinesWith(linesOf(player), "CantBeRaised"), 1);
    EXPECT_TRUE(wreck->isDead());
    EXPECT_EQ(countNear<ItemGround>(wreck->getPosition(), 100.0f), groundBefore + 1);
    EXPECT_EQ(player->getStat(StatPower), 95);
}

TEST_F(SkillSummonTest, AnObjectGoesThePartOfTheWayTowardTheEnemy)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* skill = give(player, "SkillUseTestWall");
    ASSERT_NE(skill, nullptr);
    skilltests::SteeredActor* enemy = addActor(at(200.0f, 0.0f));
    // Counts entities of every kind within 40. The two places looked at are 100 apart, so their
    // circles do not overlap and one object cannot count for both.
    const auto countAround = [this](const Position& where) {
        Array<Entity*> found;
        game().getEntityTable().getEntitiesInRadius(where, 40.0f, false, found);
        return static_cast<int>(found.size());
    };
    // The counts are taken before the object exists; the one at the user's place may include the
    // user.
    const int halfwayBefore = countAround(at(100.0f, 0.0f));
    const int besideBefore = countAround(at(0.0f, 0.0f));
    skill->spawnObject(player, enemy);
    EXPECT_EQ(countAround(at(100.0f, 0.0f)), halfwayBefore + 1) << "halfway";
    EXPECT_EQ(countAround(at(0.0f, 0.0f)), besideBefore) << "not at the user";
}

TEST_F(SkillSummonTest, OnlyMonstersHoldALevelUncleared)
{
    const int level = floor.centre.level;
    GameLevelData& data = game().getLevelState().levelData[level];
    data.initBlockSets();
    // Marks every block as spawned, so that blocks still waiting to spawn cannot hold the level
    // uncleared and only the creatures on it decide.
    for (int block = 0; block < static_cast<int>(data.spawnedBlocks.size()); ++block)
        data.markBlockSpawned(block, game().getClock().getGameTime());
    // Whatever the generated level placed goes first.
    for (int i = 0; i < MaxGameEntities; ++i)
        if (auto* actor = dynamic_cast<Actor*>(game().getEntityTable().getEntity(i));
            actor && actor->getPosition().level == level)
            game().getEntityTable().removeEntity(actor, true);
    // The level must be clear before anyone is added, or the later answers would say nothing about
    // the player, the summons or the monster.
    ASSERT_TRUE(game().getLevelSpawning().isLevelClearOfMonsters(level));

    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* skill = give(player, "SkillUseTestSummonSome");
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(skill->summonMonsters(player, nullptr, nullptr));
    EXPECT_TRUE(game().getLevelSpawning().isLevelClearOfMonsters(level)) << "the player and its summons stand on a cleared level";

    Actor* monster = spawnCutter(at(80.0f, 0.0f));
    ASSERT_NE(monster, nullptr);
    EXPECT_FALSE(game().getLevelSpawning().isLevelClearOfMonsters(level));
    // Zero health is enough to clear the level again; the monster is neither removed nor killed
    // through the combat system.
    monster->setHealth(0);
    EXPECT_TRUE(game().getLevelSpawning().isLevelClearOfMonsters(level));
}

TEST_F(SkillSummonTest, ASummonThatSyncsVelocityFliesOffWithItsSummoner)
{
    struct Case {
        float facing, speed;
        float direction; // of the summon
    } cases[] = {{90.0f, 120.0f, 90.0f}, {-45.0f, 30.0f, -45.0f}, {90.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        TestPlayer* player = addPlayer(at(0.0f, 0.0f));
        Skill* skill = give(player, "SkillUseTestSummonFollow");
        ASSERT_NE(skill, nullptr);
        // Facing and speed together make up the summoner's motion, so both are set before the
        // summoning that takes them over.
        player->setDirection(c.facing, false);
        player->velocity = c.speed;
        // A snapshot of every entity slot, player included. Whatever Actor is missing from it
        // afterwards was made by the skill; empty slots add a harmless null.
        std::set<Entity*> before;
        for (int i = 0; i < MaxGameEntities; ++i)
            before.insert(game().getEntityTable().getEntity(i));
        ASSERT_TRUE(skill->summonMonsters(player, nullptr, nullptr));
        std::vector<Actor*> made;
        for (int i = 0; i < MaxGameEntities; ++i)
            if (auto* actor = dynamic_cast<Actor*>(game().getEntityTable().getEntity(i));
                actor && !before.count(actor))
                made.push_back(actor);
        ASSERT_EQ(made.size(), 1u) << c.speed;
        EXPECT_NEAR(made[0]->getVelocity().x, player->getVelocity().x, 1e-3f) << c.speed;
        EXPECT_NEAR(made[0]->getVelocity().y, player->getVelocity().y, 1e-3f) << c.speed;
        // A summoner at rest gives no direction of flight, so with speed 0 only the zero velocity
        // is compared and the direction in the table is not read.
        if (c.speed > 0.0f) {
            EXPECT_NEAR(made[0]->getDirection(), c.direction, 1e-3f) << c.speed;
        }
        game().getEntityTable().removeEntity(made[0], true);
        game().getEntityTable().removeEntity(player, true);
    }
}

TEST_F(SkillSummonTest, ATownAttackersSummonsJoinTheAttack)
{
    DatabaseEntry* entry = gDatabase->findEntry("QuestTownAttack");
    ASSERT_NE(entry, nullptr);
    auto* quest = new Quest;
    quest->setUp(entry, 5, 7, game().getClock().getGameTime(), nullptr);
    game().getQuestBoard().addQuest(quest, nullptr);
    // The flags are cleared by hand so that the quest counts as under way, whatever state setting
    // it up and adding it left behind.
    quest->refused = false;
    quest->failed = false;
    quest->completed = false;

    struct Case {
        const char* what;
        bool attacker;
    };
    const Case cases[] = {
        {"an attacker of the quest", true},
        {"a monster outside it", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skilltests::SteeredActor* summoner = addActor(at(0.0f, 0.0f));
        summoner->setStat(StatLevel, 5);
        summoner->setStat(StatMaxPower, 100);
        summoner->setStat(StatPower, 100);
        // Joining has to come before the summoning, because the summons take their side from the
        // summoner at that moment.
        if (c.attacker)
            quest->addAttacker(summoner);
        Skill* skill = give(summoner, "SkillUseTestSummonFollow");
        ASSERT_NE(skill, nullptr);
        ASSERT_TRUE(skill->summonMonsters(summoner, nullptr, nullptr));
        const std::vector<Actor*> summons = summonsOf(summoner);
        ASSERT_EQ(summons.size(), 1u);
        // findEntity gives -1 for an entity the quest does not hold. The attacker's summon must be
        // found there, the outsider's must not, though both use the same skill.
        EXPECT_EQ(quest->findEntity(summons[0]) != -1, c.attacker);
        EXPECT_EQ(summons[0]->isQuestMonster(), c.attacker);
        if (c.attacker) {
            EXPECT_TRUE(summons[0]->active) << "kept active far from players";
        }
        game().getEntityTable().removeEntity(summons[0], true);
        game().getEntityTable().removeEntity(summoner, true);
    }
}
