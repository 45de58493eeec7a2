// What the client game answers about levels and covenants: level owners
// from the snapshot's masks and the level names coloured by them, the jump
// gate's price and reach, the targeted planet's status lines, and the
// relations and counts of the covenant mirrors.
#include <gtest/gtest.h>

#include <functional>

#include "assets/LocalizationSystem.h"
#include "assets/ResourceManager.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

#include "ClientWorldQueryWorld.h"
#include "core/Color.h"
#include "core/Time.h"
#include "shared/GateInfoList.h"
#include "shared/World.h"

namespace world_queries_test {

using client_world_query::ClientWorldQueryWorld;
using client_world_query::PlanetMirror;

// Runs the tests on the mirrors of covenants 0 to 3, where 1 is the player's own. The owner list
// has four entries, levels 0 to 3; levels 0 and 3 have no owner. An entry is a bit mask in which
// bit n stands for covenant n.
class WorldQueriesTest : public ::testing::Test, protected ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        // make() hands back nullptr on success and otherwise the reason as text. A fatal failure
        // here keeps the test body from running on a half-built world.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        // Level 1: covenants 0, 2 and 3 (2 has not met the player); bit 31
        // is not an owner. Level 2: covenant 5, which has no mirror.
        game->levelOwners = {0, (1 << 0) | (1 << 2) | (1 << 3) | static_cast<int>(1u << 31), 1 << 5, 0};
    }
};

TEST_F(WorldQueriesTest, LevelOwnersAreTheMasksBitsBelow31)
{
    // "all" counts the owner bits of the mask, "known" those owners whose mirror has met the
    // player.
    struct Case {
        int level;
        int all;
        int known;
    };
    // Level 1 has the bits 0, 2 and 3, so 3 owners, of which 2 are known because covenant 2 has
    // not met the player. Level 2 has one owner but no mirror for it, so 0 known. Levels -1, 4 and
    // 4000 lie outside the four entries and count as unowned.
    const Case cases[] = {{0, 0, 0}, {1, 3, 2}, {2, 1, 0}, {-1, 0, 0}, {4, 0, 0}, {4000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(game->countLevelOwners(c.level, false), c.all);
        EXPECT_EQ(game->countLevelOwners(c.level, true), c.known);
    }
    // The first argument is the covenant, the second the level. Covenant 2 owns level 1 although
    // it has not met the player, so ownership does not depend on a meeting, but it does need a
    // mirror.
    EXPECT_TRUE(game->ownsLevel(2, 1));
    EXPECT_FALSE(game->ownsLevel(1, 1));
    EXPECT_FALSE(game->ownsLevel(5, 2)) << "no mirror of covenant 5";
    // Bit 31 is set in level 1's mask, so this would be true if the bit were read like the others.
    EXPECT_FALSE(game->ownsLevel(31, 1));
    EXPECT_FALSE(game->ownsLevel(0, 9)) << "a level outside the list";
    EXPECT_FALSE(game->ownsLevel(-1, 1));
    // The player's covenant presence answers through the same masks.
    EXPECT_TRUE(player().isCovenantInLevel(3, 1));
    // Level 2's mask holds bit 5 alone.
    EXPECT_FALSE(player().isCovenantInLevel(3, 2));
}

TEST_F(WorldQueriesTest, ALevelNameIsColouredInOnePiecePerKnownOwner)
{
    // Five characters for two known owners give pieces of 5 / 2 = 2: "Ab" in covenant 0's colour,
    // "cd" in covenant 3's, and the remaining "e" in ^c000. Covenant 2 gets no piece, and ^c145
    // closes each piece.
    String name = "Abcde";
    game->colorByLevelOwners(1, name);
    const String expected = getColorCode(mirror(0).getColor()) + "Ab^c145" + getColorCode(mirror(3).getColor()) +
                            "cd^c145" + "^c000e^c145";
    EXPECT_EQ(name, expected);

    // Level 0 has no owner, level 2 one without a mirror, and 9 and -1 are outside the list.
    // Without a known owner not even a colour code is added.
    for (int level : {0, 2, 9, -1}) {
        String unchanged = "Abcde";
        game->colorByLevelOwners(level, unchanged);
        EXPECT_EQ(unchanged, "Abcde") << level;
    }
    // An empty name stays empty although level 1 has known owners, so no stray colour codes
    // appear.
    String empty;
    game->colorByLevelOwners(1, empty);
    EXPECT_EQ(empty, "");
}

TEST_F(WorldQueriesTest, TheBoundLevelsGateIsFreeAndADestinationOnceDiscovered)
{
    // Level 3 has no owner, so the free price and the destination below come from the binding
    // alone.
    player().boundGateLevel = 3;
    // Discoveries are kept by level and difficulty slot. The test marks the slot of the world's
    // current difficulty, the one the queries are expected to read.
    const int slot = gWorld->getDifficulty();
    EXPECT_EQ(game->getJumpGatePrice(3), 0);
    EXPECT_FALSE(game->isJumpGateDestination(3)) << "not discovered yet";
    player().knownGates->setKnownByLevel(3, slot, true, true);
    EXPECT_TRUE(game->isJumpGateDestination(3));

    // An unowned level elsewhere costs the empty system's price and is no
    // destination; an owned one is, once discovered.
    player().knownGates->setKnownByLevel(0, slot, true, true);
    // Level 0 is marked as discovered and is still refused, which shows that discovery without an
    // owner or a binding is not enough.
    EXPECT_GT(game->getJumpGatePrice(0), 0);
    EXPECT_FALSE(game->isJumpGateDestination(0));
    player().knownGates->setKnownByLevel(1, slot, true, true);
    EXPECT_TRUE(game->isJumpGateDestination(1));
    EXPECT_EQ(game->getJumpGatePrice(99), 0) << "outside the owner list";
}

TEST_F(WorldQueriesTest, TheJumpGateHintNamesTheOwnersThatMetThePlayer)
{
    // Of the two owners left, covenant 0 is then set to not having met the player. Covenant 3
    // alone remains to be named, hence a single hint line.
    game->levelOwners[1] = (1 << 0) | (1 << 3);
    meet(0, false);
    player().setCovenantIndex(own->index);
    String text;
    game->appendJumpGateHint(1, text);
    EXPECT_EQ(text.substr(0, 2), "\n\n");
    // The second search starts one character after the first hit, so it would find a second hint
    // line if there were one.
    const size_t first = text.find("JumpGateActivationHint");
    ASSERT_NE(first, String::npos);
    EXPECT_EQ(text.find("JumpGateActivationHint", first + 1), String::npos) << "one line only";
    EXPECT_NE(text.find(game->getCovenantName(3)), String::npos);

    // Once the gate is discovered the hint has nothing to add, and the text stays empty without
    // even the two line breaks.
    player().knownGates->setKnownByLevel(1, gWorld->getDifficulty(), true, true);
    String discovered;
    game->appendJumpGateHint(1, discovered);
    EXPECT_EQ(discovered, "");
}

TEST_F(WorldQueriesTest, PlanetStatusLinesShowWhatThePlanetsTreatyAllows)
{
    PlanetStatus status;
    status.storageFood = 12;
    status.rateFood = 1.5f;
    status.rateFoodNeeded = 2.0f;
    status.ratePopulation = 2.5f;
    status.ninth = 0.05f;
    status.shipTime = 90.0f;
    game->serverReports().setPlanetStatus(status);
    // The planet belongs to covenant 0. What the player may read therefore follows covenant 0's
    // treaty with the player's covenant, which the loop sets anew for each case.
    PlanetMirror planet;
    planet.setCovenantIndex(0);
    player().setTarget(&planet, false);
    const String classified = "^c005$$PlanetStatusClassified$$^c145";

    struct Case {
        int treaty;
        int line;
        String text;
    };
    const Case cases[] = {
        {CovenantTreatyWar, 7, classified},
        {CovenantTreatyWar, 8, "^c0020.05^c145"},
        {CovenantTreatyWar, 0, classified},
        {CovenantTreatyPeace, 7, "^c002+2.5^c145"},
        {CovenantTreatyNonAggressionPact, 2, "^c0011.5^c145"},
        {CovenantTreatyNonAggressionPact, 3, classified},
        {CovenantTreatyAlliance, 0, "^c00212^c145"},
        {CovenantTreatyAlliance, 1, "^c0050^c145"},
        {CovenantTreatyAlliance, 9, formatSeconds(90.0f, true, 0.0f, 0.0f)},
        {CovenantTreatyAlliance, 10, classified},
        {CovenantTreatyAlliance, -1, classified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatString("treaty %d line %d", c.treaty, c.line));
        mirror(0).setTreaty(own->index, c.treaty);
        EXPECT_EQ(game->getPlanetStatusText(c.line), c.text);
    }
    status.shipTime = -1.0f;
    game->serverReports().setPlanetStatus(status);
    EXPECT_EQ(game->getPlanetStatusText(9), classified);
    // Without a planet the treaty counts as None.
    player().setTarget(nullptr, false);
    EXPECT_EQ(game->getPlanetStatusText(7), "^c002+2.5^c145");
    EXPECT_EQ(game->getPlanetStatusText(0), classified);
}

TEST_F(WorldQueriesTest, RelationsAndCountsReadTheMirrorsAsThePlayerSeesThem)
{
    // Relations are stored one way. Between 0 and 3 the result is the mean (20 + 60) / 2 = 40;
    // with the player's covenant involved it is the other side's value, 80, whatever the argument
    // order.
    mirror(0).setRelation(1, 80.0f);
    mirror(0).setRelation(3, 20.0f);
    mirror(3).setRelation(0, 60.0f);
    EXPECT_FLOAT_EQ(game->getAverageRelation(1, 1), 0.5f) << "the player's covenant with itself";
    EXPECT_FLOAT_EQ(game->getAverageRelation(0, 1), 80.0f) << "the other's toward the player's";
    EXPECT_FLOAT_EQ(game->getAverageRelation(1, 0), 80.0f);
    EXPECT_FLOAT_EQ(game->getAverageRelation(0, 3), 40.0f) << "the mean of both ways";
    // Covenant 9 has no mirror, which gives 0.
    EXPECT_FLOAT_EQ(game->getAverageRelation(0, 9), 0.0f);

    // Covenant 0 is allied with 3 and 2. Destroying 2 leaves one ally, and the counts below rely
    // on this state too.
    mirror(0).setTreaty(3, CovenantTreatyAlliance);
    mirror(0).setTreaty(2, CovenantTreatyAlliance);
    mirror(2).destroyed = true;
    EXPECT_EQ(game->getTreaty(0, 3), CovenantTreatyAlliance);
    EXPECT_EQ(game->getTreaty(7, 3), CovenantTreatyUnknown);
    EXPECT_EQ(game->countAllies(0), 1) << "the fallen ally does not count";
    // The argument names a covenant to leave out, and -1 leaves out none. With 2 itself left out,
    // no destroyed covenant remains.
    EXPECT_EQ(game->countDestroyedCovenants(-1), 1);
    EXPECT_EQ(game->countDestroyedCovenants(2), 0);
    // Covenant 2 has fallen, so leaving out 0 as well gives 1 and 3.
    EXPECT_EQ(game->countOtherCovenants(0, false), 2);
    EXPECT_EQ(game->countOtherCovenants(-1, true), 3) << "0, 1 (the player's own) and 3";
    EXPECT_EQ(game->countCovenantsMetByPlayer(), 3);

    // Mirrors 1 and 3 share one spot to force a tie for the query at (48, 48); mirror 2 stands far
    // from both queries.
    mirror(0).position = Position(1, Vector2(10.0f, 10.0f));
    mirror(1).position = Position(1, Vector2(50.0f, 50.0f));
    mirror(3).position = Position(1, Vector2(50.0f, 50.0f));
    mirror(2).position = Position(1, Vector2(200.0f, 200.0f));
    EXPECT_EQ(game->getNearestCovenant(Position(1, Vector2(48.0f, 48.0f))), &mirror(1)) << "ties keep the player's";
    EXPECT_EQ(game->getNearestCovenant(Position(1, Vector2(12.0f, 12.0f))), &mirror(0));
    // Without a covenant of the player's own the search gives nothing, although mirror 0 is as
    // near as in the query before.
    own->index = -1;
    EXPECT_EQ(game->getNearestCovenant(Position(1, Vector2(12.0f, 12.0f))), nullptr);

    // A cause that was reported is read back by its index; the indexes 10 and -1 give 0.
    game->serverReports().setRelationCause(4, 2.5f);
    EXPECT_FLOAT_EQ(game->getRelationCause(4), 2.5f);
    EXPECT_FLOAT_EQ(game->getRelationCause(10), 0.0f);
    EXPECT_FLOAT_EQ(game->getRelationCause(-1), 0.0f);
}

TEST_F(WorldQueriesTest, TheTopRankedCovenantIsTheFirstOfTheHighestValue)
{
    mirror(0).adventureLevelIndex = 4;
    // Mirrors 1 and 2 tie at 9, and the lower index must win. A search that also replaced its best
    // on equal values would return mirror 2.
    mirror(1).adventureLevelIndex = 9;
    mirror(2).adventureLevelIndex = 9;
    mirror(3).adventureLevelIndex = 2;
    EXPECT_EQ(game->getTopRankedCovenant(), &mirror(1));
}

TEST_F(WorldQueriesTest, AMapCellShowsTheShaderOfAMapEntityNearItAsOfTheLastSnapshot)
{
    // A real shader handle needs the resource system running. The handle must not be empty, or the
    // isEmpty() checks below would pass for the wrong reason.
    ASSERT_TRUE(world.engine.start(TestSystem::Resources | TestSystem::Models));
    ResourceHandle shader;
    gResourceSystem->requestResource("Models/Crate/crate.mdl", shader);
    ASSERT_FALSE(shader.isEmpty());
    // The list of map entities is built once per snapshot number. This first query builds it for
    // snapshot 5 while the marker does not exist yet.
    client->lastServerFrame = 5;
    EXPECT_TRUE(game->getMapShaderAt(1, 2, 3).isEmpty());

    auto* marker = new EntityClient; // the table owns it
    marker->alwaysUseMapShader = true;
    marker->mapShader = shader;
    const float tile = gGameRules->tileSize;
    const float grid = gGameRules->gridSize;
    // The marker stands a little past the corner of cell (2, 3), inside the reach of that cell but
    // six tiles short of row 9.
    marker->setPosition(Position(1, Vector2(2 * tile + grid + 1.0f, 3 * tile + grid)));
    game->setEntity(marker, 10);
    EXPECT_TRUE(game->getMapShaderAt(1, 2, 3).isEmpty()) << "the list is the one of snapshot 5";
    // A new snapshot number makes the next query rebuild the list, which now finds the marker.
    // Changing an entity alone has no effect until then.
    client->lastServerFrame = 6;
    EXPECT_EQ(game->getMapShaderAt(1, 2, 3), shader);
    EXPECT_TRUE(game->getMapShaderAt(1, 2, 9).isEmpty()) << "too far from the cell";
    EXPECT_TRUE(game->getMapShaderAt(2, 2, 3).isEmpty()) << "another level";

    // Drawn with a shader only while solid.
    marker->alwaysUseMapShader = false;
    marker->useMapShaderWhenSolid = true;
    marker->setSolid(false);
    // The number must move on again, or the list of snapshot 6 would still show the marker.
    client->lastServerFrame = 7;
    EXPECT_TRUE(game->getMapShaderAt(1, 2, 3).isEmpty());
}

TEST_F(WorldQueriesTest, AnEntitysNameAndTitleFollowItsFlagsAndKind)
{
    using L = LocalizationSystem;
    // Built from the same name table the game uses, so the expected text follows a renamed type.
    const String weaponVendor = "$$NpcType" + gNpcTypeNames.numToName(NpcTypeVendorWeapon) + "$$";
    // "arrange" sets the flags of a fresh entity named Ada, and "withName" asks for the name ahead
    // of the title.
    struct Case {
        const char* what;
        std::function<void(EntityClient&)> arrange;
        bool withName;
        String text;
    };
    const Case cases[] = {
        {"a title of its own", [](EntityClient& e) { e.npcTitle = "Warden"; }, false,
         L::makeKey("NpcTitle", "%s", "Warden")},
        {"a renegade prisoner: the first flag", [](EntityClient& e) { e.npcRenegade = e.npcPrisoner = true; },
         false, " $$TheRenegade$$"},
        {"a thief", [](EntityClient& e) { e.npcThief = true; }, false, " $$TheThief$$"},
        {"a ghost has no title", [](EntityClient& e) { e.npcGhost = e.npcRenegade = true; }, false, ""},
        {"a ghost's name", [](EntityClient& e) { e.npcGhost = true; }, true, "Ada$$NPCsGhost$$"},
        {"kind 0", [](EntityClient&) {}, false, ""},
        {"another kind alone", [](EntityClient& e) { e.npcType = NpcTypeVendorWeapon; }, false, weaponVendor},
        {"another kind after the name", [](EntityClient& e) { e.npcType = NpcTypeVendorWeapon; }, true,
         "Ada" + L::makeKey("NpcTitle", "%s", weaponVendor.c_str())},
        {"a monster's rank and level after its name, in the rank's colour",
         [](EntityClient& e) {
             e.monsterRarity = MonsterRarityRare;
             e.level = 12;
         },
         true, "Ada " + gGameRules->getMonsterRarityColorCode(MonsterRarityRare) + "$$LevelAbrev$$ 12 $$Elite$$^c145"},
        {"an NPC's rank is not shown",
         [](EntityClient& e) {
             e.monsterRarity = MonsterRarityRare;
             // Rank and level equal those of the monster case before; this flag alone takes them
             // out of the text.
             e.isNpc = true;
             e.level = 12;
         },
         true, "Ada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new entity for each case keeps the flags of one from leaking into the next.
        EntityClient entity;
        entity.setEntityName("Ada");
        c.arrange(entity);
        String text;
        game->appendEntityNameAndTitle(&entity, text, c.withName, true);
        EXPECT_EQ(text, c.text);
    }
    // A covenant member's name is followed by the covenant's name in brackets, in its colour
    // padded to three digits.
    EntityClient member;
    member.setEntityName("Ada");
    member.setCovenantIndex(0);
    String named;
    game->appendEntityNameAndTitle(&member, named, true, false);
    EXPECT_EQ(named, formatString("Ada ^c%03d(%s)^c145", mirror(0).getColor(), mirror(0).getName().c_str()));
    // The text is appended to, so a null entity must leave what is already there.
    String none = "x";
    game->appendEntityNameAndTitle(nullptr, none, true, true);
    EXPECT_EQ(none, "x");
}

} // namespace world_queries_test
