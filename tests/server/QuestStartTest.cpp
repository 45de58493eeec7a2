// The start of each kind of quest: what it spawns and marks, what a restart
// leaves alone, when it refuses, and that a refused quest leaves the world
// as it found it.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/TrapGround.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_start_test {

namespace {

const char* const questEntries = R"(
QuestStartGroup
{
    Type                     Quest
    QuestType                KillMonsterGroup
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartAttackAtWar
{
    Type                     Quest
    QuestType                TownAttack
    DuplicatesAllowed        1
    HasWorldLevel            1
    DefaultMonster           MonsterDroneCutter
    MinCount                 2
    MaxCount                 2
    OnlyDuringWar            1
}
QuestStartMeeting
{
    Type                     Quest
    QuestType                Meeting
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartUprising
{
    Type                     Quest
    QuestType                Uprising
    DuplicatesAllowed        1
    HasWorldLevel            1
    MinCount                 2
    MaxCount                 6
    BlocksGate               1
}
QuestStartHunter
{
    Type                     Quest
    QuestType                MonsterHunter
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartTraps
{
    Type                     Quest
    QuestType                Traps
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartTownAttack
{
    Type                     Quest
    QuestType                TownAttack
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartNeededItem
{
    Type                     Quest
    QuestType                NeededItem
    DuplicatesAllowed        1
    HasWorldLevel            1
    DefaultItem              BaseWeaponBeam
}
QuestStartUseSkill
{
    Type                     Quest
    QuestType                UseSkill
    DuplicatesAllowed        1
    HasWorldLevel            1
    DefaultMonster           MonsterDroneCutter
    MaxDistance              50
}
QuestStartRenegade
{
    Type                     Quest
    QuestType                Renegade
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartKillMonsters
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    HasWorldLevel            1
    PlanetStatusEffect       StatusEffectLocalHero
}
QuestStartThief
{
    Type                     Quest
    QuestType                Thief
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestStartPoison
{
    Type                     Quest
    QuestType                DeadlyPoison
    DuplicatesAllowed        1
    HasWorldLevel            1
    StatusEffect             StatusEffectLocalHero
    SpecificHappinessChange  -5
}
)";

class QuestStartTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-start", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        for (const char* name : {"MonsterDroneCutter", "MonsterDroneWelder", "MonsterDroneHauler"}) {
            types.push_back(gGameRules->findMonsterType(name));
            ASSERT_NE(types.back(), nullptr) << name;
        }
    }
    void TearDown() override
    {
        for (Quest* quest : made)
            delete quest;
        spawnworld::unmake(world);
    }

    // A quest of the entry whose own set-up is forgotten: no NPCs, no
    // entities, neither refused nor failed; the test's start comes next.
    Quest& quest(const char* name)
    {
        Quest* q = setUp(name);
        made.push_back(q);
        q->removeEntities();
        q->entities.clear();
        q->npc1 = nullptr;
        q->npc2 = nullptr;
        q->npc3 = nullptr;
        q->refused = false;
        q->failed = false;
        q->completed = false;
        q->hasParent = false;
        return *q;
    }
    // Goals of these types, none reached.
    static void setGoals(Quest& q, std::initializer_list<MonsterType*> goalTypes)
    {
        q.goals.clear();
        for (MonsterType* type : goalTypes) {
            QuestGoal goal;
            goal.monsterType = type;
            goal.required = 1;
            q.goals.push_back(goal);
        }
        q.setTargetMonsterType(*goalTypes.begin());
    }
    int actorsOfType(const MonsterType* type) const
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            const auto* actor = dynamic_cast<const Actor*>(gGame->getEntityTable().getEntity(slot));
            if (actor && actor->getMonsterType() == type)
                ++count;
        }
        return count;
    }
    int entitiesInWorld() const
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (gGame->getEntityTable().getEntity(slot))
                ++count;
        return count;
    }
    static int cellOf(const Entity* entity)
    {
        int level = -1, cell = -1;
        gWorld->getGridCell(entity->getPosition(), level, cell);
        return cell;
    }

    SpawnSystem spawns;
    Array<MonsterType*> types;
    std::vector<Quest*> made;
};

// ---- Groups ----

TEST_F(QuestStartTest, AGroupGathersInOneCellBehindItsLeader)
{
    Quest& q = quest("QuestStartGroup");
    setGoals(q, {types[0], types[1], types[2]});
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(q.refused);
    auto* leader = dynamic_cast<Actor*>(q.npc2.get());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->getMonsterType(), types[0]);
    Array<Sentient*> followers;
    leader->getFollowers(followers);
    ASSERT_EQ(followers.size(), 2u);
    for (Sentient* follower : followers) {
        EXPECT_EQ(follower->getLeader(), leader);
        EXPECT_EQ(cellOf(follower), cellOf(leader)) << "one spawn cell for the group";
        EXPECT_TRUE(dynamic_cast<Actor*>(follower)->questMonster);
    }
    EXPECT_TRUE(leader->questMonster);
}

TEST_F(QuestStartTest, AGoalAlreadyReachedGetsNoCreature)
{
    struct Case {
        const char* entry;
        int reachedGoal;
        bool thirdNpc;
    };
    // Meeting: the creature of the last goal is npc3, none when it is reached.
    const Case cases[] = {
        {"QuestStartGroup", 1, false},
        {"QuestStartMeeting", 1, true},
        {"QuestStartMeeting", 2, false},
    };
    for (const Case& c : cases) {
        Quest& q = quest(c.entry);
        setGoals(q, {types[0], types[1], types[2]});
        q.goals[c.reachedGoal].count = 1;
        const int reachedBefore = actorsOfType(types[c.reachedGoal]);
        q.startByType(false, nullptr, nullptr, nullptr, nullptr);
        ASSERT_FALSE(q.refused) << c.entry;
        EXPECT_EQ(actorsOfType(types[c.reachedGoal]), reachedBefore) << c.entry << " " << c.reachedGoal;
        EXPECT_EQ(q.npc3.get() != nullptr, c.thirdNpc) << c.entry << " " << c.reachedGoal;
    }
}

TEST_F(QuestStartTest, AnUprisingAtTheGateSpawnsTheTopOfItsCount)
{
    struct Case {
        int count;
        int most;
    };
    for (const Case c : {Case{0, 6}, Case{4, 4}}) {
        Quest& q = quest("QuestStartUprising");
        ScopedValue<int> fixed(q.definition->count, c.count);
        setGoals(q, {types[0]});
        const int before = actorsOfType(types[0]);
        q.startByType(false, nullptr, nullptr, nullptr, nullptr);
        const int spawned = actorsOfType(types[0]) - before;
        EXPECT_GT(spawned, 0);
        EXPECT_LE(spawned, c.most) << c.count;
    }
}

// An uprising's creatures come on top of the level's own: none grows back
// where it fell, and a world saved and loaded again keeps it that way.
TEST_F(QuestStartTest, AnUprisingsCreaturesDoNotGrowBackEvenAfterALoad)
{
    Quest& q = quest("QuestStartUprising");
    setGoals(q, {types[0]});
    std::vector<bool> there(MaxGameEntities);
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        there[slot] = gGame->getEntityTable().getEntity(slot) != nullptr;
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    std::vector<Actor*> risen;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (auto* actor = dynamic_cast<Actor*>(gGame->getEntityTable().getEntity(slot)))
            if (!there[slot] && actor->getMonsterType() == types[0])
                risen.push_back(actor);
    ASSERT_FALSE(risen.empty());
    for (Actor* creature : risen) {
        // Made again from its saved record, as a world load makes it.
        PackedData saved;
        creature->writeState(saved);
        saved.resetPosition();
        auto* loaded = dynamic_cast<Actor*>(gSpawnSystem->restoreObject(
            creature->getDatabaseEntry()->getName(), creature->getPosition(), creature->getDirection()));
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->readState(saved, GameRules::saveVersion));
        for (Actor* fallen : {creature, loaded}) {
            const int level = fallen->getHomePosition().level;
            ASSERT_GT(level, 0);
            game().getLevelState().levelData[level].respawnList.clear();
            game().getWorldStory().onActorKilled(fallen, nullptr);
            EXPECT_TRUE(game().getLevelState().levelData[level].respawnList.empty())
                << (fallen == loaded ? "loaded" : "first");
        }
    }
}

// ---- Hunters, traps and town attacks ----

TEST_F(QuestStartTest, AHuntersRarityFollowsTheUniqueChance)
{
    struct Case {
        float chance;
        int rarity;
    };
    for (const Case c : {Case{0.0f, MonsterRarityRare}, Case{1.0f, MonsterRarityUnique}}) {
        for (int i = 0; i < 4; ++i) {
            Quest& q = quest("QuestStartHunter");
            ScopedValue<float> unique(q.definition->uniqueChance, c.chance);
            setGoals(q, {types[0]});
            q.startByType(false, nullptr, nullptr, nullptr, nullptr);
            const auto* hunter = dynamic_cast<const Actor*>(q.npc2.get());
            ASSERT_NE(hunter, nullptr);
            EXPECT_EQ(hunter->rarity, c.rarity) << c.chance;
            EXPECT_TRUE(hunter->alwaysWander);
        }
    }
}

TEST_F(QuestStartTest, ARestartOfATrapQuestMakesNoTrap)
{
    Quest& q = quest("QuestStartTraps");
    q.required = 2;
    q.progress = 0;
    const int before = entitiesInWorld();
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    const int traps = q.getEntityCount(true);
    EXPECT_GT(traps, 0);
    EXPECT_LE(traps, 2);
    EXPECT_EQ(entitiesInWorld(), before + traps);
    q.startByType(true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(q.getEntityCount(true), traps) << "a restart only marks what it holds";
    EXPECT_EQ(entitiesInWorld(), before + traps);
}

TEST_F(QuestStartTest, ATownAttackGateComesBackWithItsSavedHealth)
{
    MonsterType* gateType = gGameRules->findMonsterType("MonsterTownAttackGate");
    ASSERT_NE(gateType, nullptr);
    struct Case {
        float fraction;
        bool noPortal;
        bool gate;
        float healthShare;
    };
    const Case cases[] = {
        {0.25f, false, true, 0.25f},
        {1.0f, false, true, 1.0f},
        {0.0f, false, false, 0.0f},
        {1.0f, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        Quest& q = quest("QuestStartTownAttack");
        ScopedValue<bool> portal(q.definition->noPortal, c.noPortal);
        setGoals(q, {types[0]});
        q.savedHealthFraction = c.fraction;
        q.spawnPosition = Position(1, Vector2(400.0f, 400.0f));
        q.startByType(false, nullptr, nullptr, nullptr, nullptr);
        const auto* gate = dynamic_cast<const Actor*>(q.npc2.get());
        ASSERT_EQ(gate != nullptr, c.gate) << c.fraction << " " << c.noPortal;
        if (!gate)
            continue;
        EXPECT_EQ(gate->getMonsterType(), gateType);
        EXPECT_EQ(gate->getHealth(), static_cast<int>(std::ceil(gate->getMaxHealth() * c.healthShare)))
            << c.fraction;
    }
}

// ---- NPCs ----

TEST_F(QuestStartTest, AGiverWhoAlreadySellsTheNeededItemRefuses)
{
    Covenant* covenant = addCovenant();
    auto* giver = world.addTownNpc<Vendor>(-1, NpcTypeVendorBasic, Position(0, Vector2(300.0f, 300.0f)));
    giver->setCovenantIndex(covenant->covenantIndex);
    Quest& q = quest("QuestStartNeededItem");
    // Stock above the quest level counts as well.
    ItemBase* stock = SpawnSystem::newItem(q.definition->defaultItem);
    ASSERT_NE(stock, nullptr);
    stock->level = q.questLevel + 10;
    giver->setStockSlot(4, stock);
    q.npc1 = giver;
    q.startByType(false, nullptr, giver, nullptr, nullptr);
    EXPECT_TRUE(q.refused);
    EXPECT_EQ(q.npc2.get(), nullptr);
}

TEST_F(QuestStartTest, UseSkillWithoutAPlayerNeitherStartsNorRefuses)
{
    Quest& q = quest("QuestStartUseSkill");
    MonsterType* spawned = gGameRules->findMonsterType("MonsterDroneCutter");
    const int before = actorsOfType(spawned);
    world.connection.clear();
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(q.refused);
    EXPECT_FALSE(q.failed);
    EXPECT_EQ(actorsOfType(spawned), before);

    ASSERT_NE(world.addPlayer(Position(1, Vector2(300.0f, 300.0f))), nullptr);
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(actorsOfType(spawned), before + 1) << "with a player the creature appears";
    EXPECT_FALSE(q.refused);
}

TEST_F(QuestStartTest, ARenegadeTakesTheLooksOfATownNpcButNeverOfAPlanet)
{
    game().getWorldState().advanceWithoutPlayers = true; // no player: the world moves on alone
    world.setTownSlots({"Normal"});
    struct Case {
        bool planet;
        bool copies;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Actor* source = c.planet ? addPlanet() : world.addTownNpc(0, NpcTypeNormal, Position(1, Vector2(80.0f, 80.0f)));
        source->setNameSeed(4242);
        const int number = source->getEntityNumber();
        Quest& q = quest("QuestStartRenegade");
        q.startByType(false, nullptr, source, nullptr, nullptr);
        ASSERT_FALSE(q.refused) << c.planet;
        const auto* renegade = dynamic_cast<const Actor*>(q.npc2.get());
        ASSERT_NE(renegade, nullptr);
        EXPECT_TRUE(renegade->questMonster);
        EXPECT_EQ(renegade->getNameSeed() == 4242u, c.copies) << c.planet;
        EXPECT_EQ(game().getTown().getTownNpc(0) == source, false) << "a town NPC leaves the town; a planet was never in it";
        world.tick();
        EXPECT_EQ(game().getEntityTable().getEntity(number) == source, c.planet) << "the NPC is gone";
    }
}

TEST_F(QuestStartTest, ANewThiefLiesLowUntilItFindsAVendor)
{
    Quest& q = quest("QuestStartThief");
    q.startByType(false, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(q.refused);
    auto* thief = dynamic_cast<Actor*>(q.npc1.get());
    ASSERT_NE(thief, nullptr);
    EXPECT_TRUE(thief->questMonster);
    ASSERT_NE(q.stealthEffect, nullptr);
    EXPECT_EQ(String(q.stealthEffect->getName()), "StatusEffectThiefStealth");
    EXPECT_TRUE(thief->hasStatusEffect(q.stealthEffect));
    EXPECT_EQ(String(thief->getMonsterType()->archetype->getDatabaseEntry()->getName()), "ArchetypeNpcThief");
}

// ---- Start effects ----

TEST_F(QuestStartTest, KindsWithoutAStepOnlyTakeTheStartEffects)
{
    for (const char* kind : {"KillMonsters", "WarAgainstBarbarians"}) {
        Quest& q = quest("QuestStartKillMonsters");
        q.questType = kind == String("KillMonsters") ? QuestTypeKillMonsters : QuestTypeWarAgainstBarbarians;
        setGoals(q, {types[0]});
        Actor* planet = addPlanet();
        q.npc1 = planet;
        const int before = entitiesInWorld();
        q.startByType(false, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(q.refused) << kind;
        EXPECT_EQ(entitiesInWorld(), before) << kind << " spawns nothing";
        EXPECT_TRUE(planet->hasStatusEffect(gDatabase->findEntry("StatusEffectLocalHero"))) << kind;
    }
}

// ---- Levels for monster levels ----

// A fallen hero's monster level names a level through the world's level
// pick; the seed search only ever sees level indexes.
TEST_F(QuestStartTest, AMonsterLevelBecomesALevelOfThatMonsterLevel)
{
    ASSERT_GT(gWorld->getNumLevels(), 1);
    for (int index = 0; index < gWorld->getNumLevels(); ++index) {
        const int monsterLevel = gWorld->getLevelMonsterLevel(index);
        const int picked = Quest::pickLevelOfMonsterLevel(monsterLevel);
        ASSERT_GE(picked, 0) << monsterLevel;
        EXPECT_EQ(gWorld->getLevelMonsterLevel(picked), monsterLevel) << index;
    }
    EXPECT_EQ(Quest::pickLevelOfMonsterLevel(gWorld->getMaxMonsterLevel() + 1000), -1);
}

// ---- Refusal ----

TEST_F(QuestStartTest, ARefusedStartLeavesNoCreatureEffectOrHappinessBehind)
{
    // A group whose follower cannot be made refuses after its leader came.
    Quest& group = quest("QuestStartGroup");
    setGoals(group, {types[0], nullptr});
    const int before = entitiesInWorld();
    group.openStartLedger();
    group.startByType(false, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(group.refused);
    EXPECT_GT(entitiesInWorld(), before) << "the leader came first";
    group.closeStartLedger(true);
    EXPECT_EQ(entitiesInWorld(), before) << "and is gone with the quest";

    // A poisoned town NPC refused later in the set-up is cured and happy again.
    world.setTownSlots({"Normal"});
    TestNpc* npc = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    Quest& poison = quest("QuestStartPoison");
    poison.subjectIndex = 0;
    poison.openStartLedger();
    poison.startByType(false, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(poison.npc1.get(), npc);
    DatabaseEntry* effect = poison.definition->statusEffect;
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(npc->hasStatusEffect(effect));
    poison.refused = true;
    poison.closeStartLedger(true);
    EXPECT_FALSE(npc->hasStatusEffect(effect));
    EXPECT_EQ(npc->happinessChanges, (Array<float>{-5.0f, 5.0f}));
}

TEST_F(QuestStartTest, AQuestRefusedAfterItsStartTakesItsCreaturesAlong)
{
    // The war test comes after the start: no covenants, no war, refused.
    const int before = entitiesInWorld();
    Quest* q = setUp("QuestStartAttackAtWar");
    made.push_back(q);
    ASSERT_NE(q->getTargetMonsterType(0), nullptr) << "the subjects were chosen, so the attack came";
    EXPECT_TRUE(q->refused);
    EXPECT_EQ(q->npc2.get(), nullptr);
    EXPECT_EQ(entitiesInWorld(), before);
}

TEST_F(QuestStartTest, AKeptQuestKeepsWhatItsStartMade)
{
    Quest& group = quest("QuestStartGroup");
    setGoals(group, {types[0], types[1]});
    group.openStartLedger();
    group.startByType(false, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(group.refused);
    const int after = entitiesInWorld();
    group.closeStartLedger(false);
    EXPECT_EQ(entitiesInWorld(), after);
    ASSERT_NE(group.npc2.get(), nullptr);
}

} // namespace

}  // namespace quest_start_test
