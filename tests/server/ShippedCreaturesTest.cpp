// The shipped pack's creatures: every fighting monster a level fills with
// holds skills, and in a short fight against a player each family rates
// them and uses one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/DebugSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/skills/Skill.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "OpenFloor.h"

// Each test gets its own world on the shipped pack, with a spawn system to fill it.
class ShippedCreaturesTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
        // Seeded after the world is made, so random numbers drawn while loading do not shift the
        // rolls of the test.
        setRandomSeed(0, 1093);
    }
    void TearDown() override { spawnworld::unmake(world); }

    // Whether any of the actor's skills is waiting out its reuse time.
    static bool usedASkill(const Actor& actor)
    {
        // Meant for a monster fresh from spawning, whose skills have not been used yet, so one
        // that is not ready must have been used. An actor without skills gives false.
        for (int i = 0; i < actor.getSkillCount(); ++i)
            if (!actor.getSkill(i)->isReady())
                return true;
        return false;
    }

    ServerTestWorld world;
    SpawnSystem spawns;
};

TEST_F(ShippedCreaturesTest, EveryFightingMonsterALevelSpawnsHoldsSkills)
{
    world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    // Starts at 1, leaving level 0 out, and skips numbers that have no level. Each level is
    // prepared before its blocks are filled.
    for (int level = 1; level < gWorld->getNumLevels(); ++level) {
        if (!gWorld->getLevel(level))
            continue;
        spawnworld::prepareLevel(*gWorld->getLevel(level));
        for (int block = 0; block < gGameRules->blocksPerLevel; ++block)
            spawns.populateBlock(level, block, true, false);
    }
    int monsters = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        auto* actor = dynamic_cast<Actor*>(world.game().getEntityTable().getEntity(slot));
        // An empty slot or another kind of entity comes out of the cast as null. What remains
        // after the filter is what a player can fight: no townsfolk, nothing that cannot be
        // attacked and no planets.
        if (!actor || !actor->archetype || actor->archetype->npc || !actor->archetype->canBeAttacked ||
            actor->isPlanet())
            continue;
        ++monsters;
        EXPECT_GT(actor->getSkillCount(), 0) << actor->getDatabaseEntry()->getName();
    }
    // Without this the test would pass on empty levels, since the loop would then check nothing.
    EXPECT_GT(monsters, 20) << "the levels hold monsters";
}

TEST_F(ShippedCreaturesTest, EachFamilyUsesASkillInAShortFight)
{
    struct Case {
        const char* type;
        int level;
    };
    const Case cases[] = {
        {"MonsterMothDrifter", 5},     {"MonsterDroneCutter", 6},      {"MonsterPirateSkiff", 10},
        {"MonsterLeechShard", 16},     {"MonsterSentinelPicket", 24},  {"MonsterCorsairGalleon", 30},
        {"MonsterLeviathanCalf", 36},  {"MonsterTurretLight", 12},
    };
    OpenFloor floor;
    ASSERT_TRUE(floor.make());
    // Only errors written during the fights count, so the total is compared with this one and not
    // with zero.
    const int errorsBefore = world.log().count(LogErrorLevel);
    // Numbers the fights and gives each a spot in a grid of four columns and two rows, 60 apart
    // across and 120 apart down: place 5 is column 1, row 1, so it lies at (-30, 60) from the
    // centre.
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MonsterType* type = gGameRules->findMonsterType(c.type);
        ASSERT_NE(type, nullptr);
        // Apart, so that each fight is the monster's alone.
        const Position at = floor.centre + Vector2(-90.0f + 60.0f * static_cast<float>(place % 4),
                                                   -60.0f + 120.0f * static_cast<float>(place / 4));
        ++place;
        TestPlayer* player = world.addPlayer(at, c.level);
        ASSERT_NE(player, nullptr);
        player->setPreviousPosition(at);
        // Far more health than a short fight should take away. The same figure is the mark for the
        // check below that the player was hit.
        player->setMaxHealth(1000000);
        player->setHealth(1000000);
        Actor* monster = spawns.createMonster(type, MonsterRarityNormal, c.level, false, true, false, at.level);
        ASSERT_NE(monster, nullptr);
        ASSERT_TRUE(spawns.placeMonster(monster, at + Vector2(5.0f, 0.0f), type, false));
        // Gives the monster its foe from the start, so the frames go to the fight and not to
        // noticing the player.
        monster->addHate(player, 1.0f, 0);
        bool used = false;
        for (int frame = 0; frame < 600 && !used; ++frame) {
            // The world's clock and time step kept as its update keeps them.
            world.game().getClock().setLastTimeStep(ServerTestWorld::tickSeconds);
            world.tick();
            world.game().getClock().getGameTime().addSeconds(ServerTestWorld::tickSeconds);
            // Ends the loop at the first use, so the damage checked below must have landed by that
            // frame. A monster that never uses a skill runs through all 600 frames and fails.
            used = usedASkill(*monster);
        }
        EXPECT_TRUE(used);
        EXPECT_LT(player->getHealth(), 1000000) << "the player was hit";
    }
    EXPECT_EQ(world.log().count(LogErrorLevel), errorsBefore);
}

TEST_F(ShippedCreaturesTest, AStrongerFoeGivesMoreExperienceAndAWeakerOneLess)
{
    // Below 1 for harder foes, a crew above every monster of its level would
    // earn almost nothing, and its covenant no influence.
    EXPECT_GT(gGameRules->getLevelDifferenceXpMult(10, 12, true), 1.0f);
    // The foe's level is the second argument: 12 against 10 is a weaker foe and gives less than
    // the full amount. The next line bounds the loss, as one level of difference must still leave
    // more than half.
    EXPECT_LT(gGameRules->getLevelDifferenceXpMult(12, 10, true), 1.0f);
    EXPECT_GT(gGameRules->getLevelDifferenceXpMult(12, 11, true), 0.5f);
}

TEST_F(ShippedCreaturesTest, EveryNpcTitleIsATextKeyWithEnglishText)
{
    // A bare key would show as itself in the name labels.
    int titled = 0;
    // The loop ends at the first null, which getMonsterType gives past the last type.
    for (int i = 0; const MonsterType* type = gGameRules->getMonsterType(i); ++i) {
        if (type->npcTitle.empty())
            continue;
        ++titled;
        SCOPED_TRACE(type->npcTitle.c_str());
        const String& title = type->npcTitle;
        // A title is a key between two pairs of dollar signs: "$$Guard$$" has 9 characters and the
        // key "Guard". At a length of 4 the key would be empty and match far too easily, and below
        // 2 the substr from the end would start out of range.
        ASSERT_GT(title.size(), 4u);
        EXPECT_EQ(title.substr(0, 2), "$$");
        EXPECT_EQ(title.substr(title.size() - 2), "$$");
        const std::string key = title.substr(2, title.size() - 4);
        bool found = false;
        for (const auto& file : std::filesystem::directory_iterator(std::string(shippedPack().c_str()) + "/Loc/English")) {
            std::ifstream in(file.path());
            // Reading stops at the first match, so a later line cannot overwrite it. A space or
            // tab must follow the key, or "Guard" would be satisfied by a line for "GuardCaptain".
            // The size check comes before that character is read.
            for (std::string line; !found && std::getline(in, line);)
                found = line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
                        (line[key.size()] == ' ' || line[key.size()] == '\t');
        }
        EXPECT_TRUE(found) << "no English text for " << key;
    }
    EXPECT_GT(titled, 0);
}

// Town folk and vendors are no enemy of a player who has done them no harm:
// the services that trade, repair or train refuse an enemy.
TEST_F(ShippedCreaturesTest, NoShippedTownNpcOrVendorIsAPlayersEnemy)
{
    TestPlayer* player = world.addPlayer(gWorld->townCenterPosition);
    ASSERT_NE(player, nullptr);
    int checked = 0;
    for (int i = 0; const MonsterType* type = gGameRules->getMonsterType(i); ++i) {
        const MonsterArchetype* archetype = type->archetype;
        // Leaves only types whose archetype is an NPC with a role.
        if (!archetype || !archetype->npc || archetype->npcType == NpcTypeNone)
            continue;
        SCOPED_TRACE(type->getEntryName().c_str());
        auto* npc = new Actor;
        // The rules hand out const types while setMonsterType takes a non-const one, hence the
        // cast.
        npc->setMonsterType(const_cast<MonsterType*>(type), 1, false);
        Position at = gWorld->townCenterPosition;
        at.x += 4.0f;
        npc->setPosition(at);
        ASSERT_NE(world.game().getEntityTable().addEntity(npc), -1);
        // Asked from the player's side only, with the NPC 4 units away and nothing yet done to it.
        EXPECT_FALSE(player->isEnemy(npc));
        ++checked;
    }
    // Fails if the filter let no type through, since nothing would have been tested.
    EXPECT_GT(checked, 0);
}
