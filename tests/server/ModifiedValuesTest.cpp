// Action durations, difficulty factors, values through the world modifiers,
// the entity classifications and bringing an entity near another.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

namespace {

// A creature as the classifications read it.
class RoleCreature : public Actor {
  public:
    // This override and the next answer from plain fields, so a test can give the creature one
    // trait at a time while the rules still ask through the Actor interface.
    bool isPet() const override { return pet; }
    Covenant* getCovenant() const override { return covenant; }
    // Actor::warp still does the move, so the position changes as usual; the counter then tells
    // how many teleports one bringNear call made.
    void warp(const Position& target, bool flag) override
    {
        Actor::warp(target, flag);
        ++teleports;
    }

    bool pet = false;
    // Not owned. Classifications points it at a local Covenant declared before the creature, so
    // the covenant outlives it.
    Covenant* covenant = nullptr;
    int teleports = 0;
};

class ModifiedValuesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(ModifiedValuesTest, DurationCurvesRiseBelowAndFallToTheMinimumAbove)
{
    // Each level the item is above the character adds 1 to the base of 5, and each level below
    // takes off 0.5. So 10/12 gives 5 + 2 * 1 = 7 and 12/10 gives 5 - 2 * 0.5 = 4, while 30/10
    // would give 5 - 20 * 0.5 = -5 and is raised to the minimum of 1.
    settingsOf(game()).minIdentifyTime = 1.0f;
    settingsOf(game()).baseIdentifyTime = 5.0f;
    settingsOf(game()).identifyTimeIncreasePerLevel = 1.0f;
    settingsOf(game()).identifyTimeDecreasePerLevel = 0.5f;
    struct Case {
        int character, item;
        float expected;
    } cases[] = {{10, 12, 7.0f}, {12, 10, 4.0f}, {30, 10, 1.0f}, {10, 10, 5.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game().getWorldRules().getIdentifyTime(c.character, c.item), c.expected)
            << c.character << "/" << c.item;

    // A negative increase is not bounded by the minimum.
    settingsOf(game()).minChestOpenTime = 1.0f;
    settingsOf(game()).baseChestOpenTime = 2.0f;
    settingsOf(game()).chestOpenTimeIncreasePerLevel = -1.0f;
    // The second level is 5 above the first, so 2 + 5 * -1 = -3 comes back as it is, although the
    // minimum is set to 1.
    EXPECT_FLOAT_EQ(game().getWorldRules().getChestOpenTime(1, 6), -3.0f);
}

TEST_F(ModifiedValuesTest, PlanetScanCapsThePlanetLevel)
{
    // The 12 expected below depends on this cap, so a changed rule stops the test here instead of
    // failing later with a puzzling number.
    ASSERT_EQ(gGameRules->levelCap, 100);
    settingsOf(game()).minPlanetScanTime = 0.0f;
    settingsOf(game()).basePlanetScanTime = 2.0f;
    settingsOf(game()).planetScanTimeIncreasePerLevel = 1.0f;
    // Level 150 counts as 100, which is 10 above the character: 2 + 10 * 1 = 12. Without the cap
    // it would be 2 + 60 * 1 = 62.
    EXPECT_FLOAT_EQ(game().getWorldRules().getPlanetScanTime(90, 150), game().getWorldRules().getPlanetScanTime(90, 100));
    EXPECT_FLOAT_EQ(game().getWorldRules().getPlanetScanTime(90, 150), 12.0f);
}

TEST_F(ModifiedValuesTest, DifficultyFactorsReadTheLevelsEntriesForThoseSubjectToIt)
{
    using Getter = float (WorldRules::*)(const Entity*, int) const;
    // Pairs a tuning array with the getter that has to read it, both as member pointers, so one
    // loop checks them alike and a further factor needs just a row.
    struct Table {
        const char* name;
        float (GameSystemTuning::*values)[WorldDifficultyLevelCount];
        Getter get;
    } tables[] = {
        {"armor", &GameSystemTuning::difficultyArmorMult, &WorldRules::getDifficultyArmorMult},
        {"defense", &GameSystemTuning::difficultyDefenseMult, &WorldRules::getDifficultyDefenseMult},
        {"attack", &GameSystemTuning::difficultyAttackMult, &WorldRules::getDifficultyAttackMult},
        {"health", &GameSystemTuning::difficultyHealthMult, &WorldRules::getDifficultyHealthMult},
        {"damage", &GameSystemTuning::difficultyDamageMult, &WorldRules::getDifficultyDamageMult},
        {"resistance", &GameSystemTuning::difficultyResistanceMult, &WorldRules::getDifficultyResistanceMult},
    };
    RoleCreature monster;
    RoleCreature warmaster;
    warmaster.npc = true;
    // An npc with the warmaster's archetype is exempt and gets 1.0. The roleless one below has the
    // npc flag but is given no archetype, and still gets the factor, so the flag alone does not
    // exempt.
    warmaster.archetype = world.townArchetype(NpcTypeWarmaster);
    RoleCreature roleless;
    roleless.npc = true;
    // Grows by 0.25 per table, from 2.0 for armor to 3.25 for resistance, so the elite entries set
    // here differ from one another and mixed-up arrays show.
    float distinct = 2.0f;
    for (const Table& t : tables) {
        for (int level = 0; level < WorldDifficultyLevelCount; ++level)
            (gGameRules->*t.values)[level] = 1.5f + level;
        (gGameRules->*t.values)[WorldDifficultyLevelElite] = distinct;
        EXPECT_FLOAT_EQ((game().getWorldRules().*t.get)(&monster, WorldDifficultyLevelElite), distinct) << t.name;
        EXPECT_FLOAT_EQ((game().getWorldRules().*t.get)(&roleless, WorldDifficultyLevelElite), distinct) << t.name;
        EXPECT_FLOAT_EQ((game().getWorldRules().*t.get)(&warmaster, WorldDifficultyLevelElite), 1.0f) << t.name;
        // Null is answered with the neutral factor 1.0, which leaves a multiplied value unchanged.
        EXPECT_FLOAT_EQ((game().getWorldRules().*t.get)(nullptr, WorldDifficultyLevelElite), 1.0f) << t.name;
        // Levels from a save or the settings outside the tables.
        for (int outside : {-1, 8, 1000})
            EXPECT_FLOAT_EQ((game().getWorldRules().*t.get)(&monster, outside), 1.0f) << t.name << " " << outside;
        distinct += 0.25f;
    }
}

TEST_F(ModifiedValuesTest, ModifiedValuesPassEveryModifierForItsLevel)
{
    EXPECT_FLOAT_EQ(game().getWorldRules().getModifiedValue(ModifiedNumberMoney, 2, 10.0f), 10.0f) << "no modifier";
    auto modifier = std::make_unique<WorldModifier>();
    // The factor is added to 1 and is not itself the multiplier: 10 * (1 + 1.0) = 20 at level 3
    // below.
    modifier->numberFactors[ModifiedNumberMoney] = 1.0f;
    modifier->levelIndex = 3;
    // Ownership moves into the list, so the local pointer is empty from here on.
    game().getWorldModifiers().append(std::move(modifier));
    EXPECT_FLOAT_EQ(game().getWorldRules().getModifiedValue(ModifiedNumberMoney, 2, 10.0f), 10.0f) << "another level";
    EXPECT_FLOAT_EQ(game().getWorldRules().getModifiedValue(ModifiedNumberMoney, 3, 10.0f), 20.0f);
    EXPECT_TRUE(game().getWorldRules().allowsHighStressQuests());
}

TEST_F(ModifiedValuesTest, Classifications)
{
    MonsterType* type = gGameRules->getMonsterType(0);
    ASSERT_NE(type, nullptr);
    // The type belongs to the shared rules, so its rarity is kept here and put back below. The
    // checks made while it is changed are EXPECTs, which do not leave the function, so the restore
    // is reached even when one fails.
    const MonsterRarity rarity = type->rarity;
    Player* player = world.addPlayer(Position(1, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    RoleCreature monster;
    monster.monsterType = type;
    RoleCreature follower;
    player->addFollower(&follower, -1);
    RoleCreature pet;
    pet.pet = true;
    RoleCreature npc;
    npc.npc = true;
    Covenant players;
    players.playerControlled = true;
    RoleCreature recruit;
    // The recruit is neither a player nor added as a follower, so its covenant's playerControlled
    // flag has to decide.
    recruit.covenant = &players;

    EXPECT_FALSE(game().getWorldRules().isPlayerControlled(nullptr));
    EXPECT_TRUE(game().getWorldRules().isPlayerControlled(player));
    EXPECT_TRUE(game().getWorldRules().isPlayerControlled(&follower));
    EXPECT_FALSE(game().getWorldRules().isPlayerControlled(&monster));
    EXPECT_TRUE(game().getWorldRules().isPlayerControlled(&recruit)) << "by its covenant";

    type->rarity = MonsterRarityNormal;
    EXPECT_FALSE(game().getWorldRules().isNotable(&monster));
    type->rarity = MonsterRarityRare;
    EXPECT_TRUE(game().getWorldRules().isNotable(&monster));
    type->rarity = rarity;
    EXPECT_TRUE(game().getWorldRules().isNotable(player));
    // The pet is given no monster type, so it counts as notable through isPet and not through a
    // rarity.
    EXPECT_TRUE(game().getWorldRules().isNotable(&pet));
    EXPECT_FALSE(game().getWorldRules().isNotable(nullptr));

    EXPECT_TRUE(game().getWorldRules().isMonster(&monster));
    EXPECT_FALSE(game().getWorldRules().isMonster(&npc));
    EXPECT_FALSE(game().getWorldRules().isMonster(nullptr));

    MonsterType raiders, traders;
    raiders.factionName = "FeudRaiders";
    traders.factionName = "FeudTraders";
    // Creates the faction when the name is new, so the two need no database entries. The war is
    // declared by index, while endFactionFeud is handed the types that carry the names.
    const int a = gFactionSystem->getOrCreateFactionIndex(raiders.factionName);
    const int b = gFactionSystem->getOrCreateFactionIndex(traders.factionName);
    EXPECT_FALSE(game().getWorldRules().endFactionFeud(&raiders, nullptr));
    EXPECT_FALSE(game().getWorldRules().endFactionFeud(&raiders, &traders)) << "no feud to end";
    gFactionSystem->declareWar(a, b);
    // A missing type returns false and leaves the war standing, as the next line confirms.
    EXPECT_FALSE(game().getWorldRules().endFactionFeud(nullptr, &traders));
    EXPECT_TRUE(gFactionSystem->isAtWar(a, b));
    EXPECT_TRUE(game().getWorldRules().endFactionFeud(&raiders, &traders));
    EXPECT_FALSE(gFactionSystem->isAtWar(a, b));
    EXPECT_FALSE(gFactionSystem->isAtWar(b, a)) << "ended both ways";
}

TEST_F(ModifiedValuesTest, BringNearStopsOnceInTheSentientsCell)
{
    Player* sentient = world.addPlayer(Position(1, Vector2(120, 120)));
    ASSERT_NE(sentient, nullptr);
    struct Case {
        const char* name;
        Position start;
        // An upper limit: bringNear stops as soon as the entity shares the sentient's cell, so
        // four tries cost one teleport from (8, 8) and none from (121, 121).
        int tries;
        int teleports;
    } cases[] = {
        {"far, four tries: one teleport", Position(1, Vector2(8, 8)), 4, 1},
        {"already in the cell", Position(1, Vector2(121, 121)), 4, 0},
        {"no tries", Position(1, Vector2(8, 8)), 0, 0},
    };
    for (const Case& c : cases) {
        // A new creature for each case starts with its teleport counter at 0 and no home left from
        // the case before.
        auto* entity = new RoleCreature;
        entity->setPosition(c.start);
        ASSERT_NE(game().getEntityTable().addEntity(entity), -1);
        game().getWorldRules().bringNear(sentient, entity, c.tries);
        EXPECT_EQ(entity->teleports, c.teleports) << c.name;
        // The first placement is home; a teleport moves it.
        EXPECT_EQ(entity->getHomePosition().x, (c.teleports > 0 ? entity->getPosition() : c.start).x) << c.name;
        if (c.teleports > 0) {
            int levelA = -1, cellA = -1, levelB = -1, cellB = -1;
            gWorld->getGridCell(sentient->getPosition(), levelA, cellA);
            gWorld->getGridCell(entity->getPosition(), levelB, cellB);
            EXPECT_EQ(levelA, levelB) << c.name;
            EXPECT_EQ(cellA, cellB) << c.name;
            EXPECT_EQ(entity->getHomePosition().level, entity->getPosition().level) << "the new home is where it landed";
        }
        // Has to come before the delete: addEntity made the entity known to the game, which would
        // otherwise keep a pointer to freed memory.
        game().getWorldServices().detachEntity(*entity);
        delete entity;
    }
    game().getWorldRules().bringNear(nullptr, sentient, 3); // nothing happens
}

TEST_F(ModifiedValuesTest, DungeonDepthLevelsUpAndClearsKeysOnlyWhenSet)
{
    Player* player = world.addPlayer(Position(1, Vector2(10, 10)), 4);
    ASSERT_NE(player, nullptr);
    DatabaseEntry* key = gDatabase->getEntry(0);
    player->keyItems.push_back(key);
    // Both switches belong to the shared rules, so their old values are put back at the end for
    // the tests that follow.
    const bool levelUp = gGameRules->levelUpOnDungeonDepth;
    const bool clearKeys = gGameRules->clearKeysOnDungeonDepth;
    gGameRules->levelUpOnDungeonDepth = false;
    gGameRules->clearKeysOnDungeonDepth = false;
    game().getWorldRules().onDungeonDepthReached(player);
    EXPECT_EQ(player->getStat(StatLevel), 4);
    EXPECT_EQ(player->keyItems.size(), 1u);
    gGameRules->levelUpOnDungeonDepth = true;
    gGameRules->clearKeysOnDungeonDepth = true;
    game().getWorldRules().onDungeonDepthReached(player);
    EXPECT_EQ(player->getStat(StatLevel), 5);
    EXPECT_TRUE(player->keyItems.empty());
    // Called while both switches are on, since that is when a missing player would matter.
    game().getWorldRules().onDungeonDepthReached(nullptr);
    gGameRules->levelUpOnDungeonDepth = levelUp;
    gGameRules->clearKeysOnDungeonDepth = clearKeys;
}

} // namespace
