// Secrets and stashes: which secrets can open, the night, the red lights
// and the once per player and world, the treasure level's monster level, a
// world number the mark has no bit for; the groups a stash gives and to
// whom.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "assets/Database.h"
#include "rules/StatNames.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Secret.h"
#include "server/entities/Stash.h"
#include "server/entities/Torch.h"
#include "shared/Level.h"

#include "ScriptedEntityWorld.h"

namespace {

// Opens secrets and asks stashes for their groups inside a running test world, then compares the
// answers with expected values. The secret tests put a recorder in place of the connection gate
// hook, so each opening adds one entry to gatePairs; the list grows through a whole test, which is
// why later checks count upward. Set-up builds a world whose entry names a treasure area and puts
// the clock at night, so a test only has to add torches. The stash tests keep the plain world and
// look at the inventory, covenant and group that come back.
const char* const secretEntries = R"(
TestSecretTwo
{
    Base                        ObjectSecret
    SecretIndex                 2
}

TestSecretNone
{
    Base                        ObjectSecret
    SecretIndex                 0
}

TestTreasureArea
{
    Type                        Area
    Name                        $$QuillonsTreasure$$
}

TestTreasureWorld
{
    Base                        World
    Secret                      TestTreasureArea
}

TestTorchBlue
{
    Base                        TorchBeacon
    LightColor                  "0.2 0.4 1"
}
)";

class SecretTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        // The second make looks up its world entry by name, so these entries have to be in the
        // database first, and the database only runs once the base set-up has started the engine.
        addEntries(secretEntries);
        // A world with its treasure level.
        ASSERT_TRUE(world.make(shippedPack(), "TestTreasureWorld"));
        gWorld->setSecretSeed(gWorld->getSecretSeed() + 1);
        game().resizeLevelData();
        place = Position(1, Vector2(300.0f, 300.0f));
        // World number 0 makes the first mark 1 << 0, which is the 1 the tests read back from
        // StatSpecificSecrets.
        game().getWorldState().currentWorldNumber = 0;
        game().getClock().setHourOfDay(0.0);
        ASSERT_TRUE(game().getClock().isNight());
        treasure = gWorld->getLevel(gWorld->getTreasureLevel());
        ASSERT_NE(treasure, nullptr) << "the shipped world has a treasure level";
        game().getHooks().placeConnectionGates = [this](const Position& from, const Position& to, int type) {
            gatePairs.push_back({from, to, type});
        };
        player = world.addPlayer(place + Vector2(2.0f, 0.0f));
        ASSERT_NE(player, nullptr);
    }
    // The recorder holds a pointer to this fixture, so it is taken out while the fixture still
    // exists.
    void TearDown() override
    {
        game().getHooks().placeConnectionGates = nullptr;
        game().getWorldState().currentWorldNumber = 0;
    }

    // Secrets spawn at the same place throughout, so a torch's distance holds for each secret of a
    // test.
    Secret* spawnSecret(const char* entry = "ObjectSecret")
    {
        auto* secret = dynamic_cast<Secret*>(game().spawnObjectByName(entry, place, false));
        EXPECT_NE(secret, nullptr);
        return secret;
    }
    // The offset runs along one axis from the secrets' place, so distance is exactly how far the
    // torch stands from them.
    Torch* spawnTorch(const char* entry, float distance)
    {
        auto* torch =
            dynamic_cast<Torch*>(game().spawnObjectByName(entry, place + Vector2(distance, 0.0f), false));
        EXPECT_NE(torch, nullptr);
        return torch;
    }

    struct GatePair {
        Position from, to;
        int type;
    };
    Position place;
    Level* treasure = nullptr;
    TestPlayer* player = nullptr;
    std::vector<GatePair> gatePairs;
};

// The lit red torch and the night are there from the start, which leaves the index as the only
// reason for a refusal.
TEST_F(SecretTest, OnlySecretIndexOneEverOpens)
{
    spawnTorch("TorchBeacon", 10.0f);
    struct Case {
        const char* entry;
        int index;
    };
    // An index of 2 in the entry reads back as 0, the same as an entry that asks for 0.
    for (const Case& c : {Case{"TestSecretTwo", 0}, Case{"TestSecretNone", 0}}) {
        Secret* secret = spawnSecret(c.entry);
        EXPECT_EQ(secret->getSecretIndex(), c.index) << c.entry;
        secret->activate(player);
    }
    EXPECT_TRUE(gatePairs.empty());
    // The plain entry opens under the same conditions, which proves that they were met for the two
    // refused ones.
    spawnSecret()->activate(player);
    ASSERT_EQ(gatePairs.size(), 1u);
    EXPECT_EQ(gatePairs[0].type, GateTypeSecret);
    EXPECT_EQ(gatePairs[0].to.level, gWorld->getTreasureLevel());
}

// Changes one condition at a time on a single secret and player. The success at the end also shows
// that a refused try does not use up the player's one opening.
TEST_F(SecretTest, ItOpensAtNightAmongRedLightsOnly)
{
    Secret* secret = spawnSecret();
    secret->activate(player);
    EXPECT_TRUE(gatePairs.empty()) << "no lit torch near";

    Torch* red = spawnTorch("TorchBeacon", 50.0f);
    // Both torches are within 100, so a red one in reach is not enough: one lit torch of another
    // colour keeps the secret shut.
    Torch* blue = spawnTorch("TestTorchBlue", 90.0f);
    secret->activate(player);
    EXPECT_TRUE(gatePairs.empty()) << "a lit torch that is not red";

    // With the blue torch out, the hour is the only thing left that can refuse.
    blue->setLit(false);
    game().getClock().setHourOfDay(12.0);
    ASSERT_FALSE(game().getClock().isNight());
    secret->activate(player);
    EXPECT_TRUE(gatePairs.empty()) << "daytime";

    game().getClock().setHourOfDay(0.0);
    // Night is back, but the torch at 50 is out and the lit one at 150 is too far to count.
    red->setLit(false);
    spawnTorch("TorchBeacon", 150.0f);
    secret->activate(player);
    EXPECT_TRUE(gatePairs.empty()) << "the only lit red torch is beyond 100";

    red->setLit(true);
    secret->activate(player);
    EXPECT_EQ(gatePairs.size(), 1u);
}

TEST_F(SecretTest, EachPlayerOpensItOncePerWorld)
{
    spawnTorch("TorchBeacon", 10.0f);
    Secret* secret = spawnSecret();
    secret->activate(player);
    secret->activate(player);
    EXPECT_EQ(gatePairs.size(), 1u);
    EXPECT_EQ(player->getStat(StatSpecificSecrets), 1);

    // The mark is kept in the player's own stat, so the first player's opening does not stop the
    // second.
    TestPlayer* second = world.addPlayer(place + Vector2(-2.0f, 0.0f));
    ASSERT_NE(second, nullptr);
    secret->activate(second);
    EXPECT_EQ(gatePairs.size(), 2u);

    // Another world of the series: the first player may find it again.
    game().getWorldState().currentWorldNumber = 1;
    Secret* nextWorld = spawnSecret();
    nextWorld->activate(player);
    EXPECT_EQ(gatePairs.size(), 3u);
    // Bit 0 from world 0 and bit 1 from world 1: 1 | 2 = 3.
    EXPECT_EQ(player->getStat(StatSpecificSecrets), 3);
}

TEST_F(SecretTest, TheWorldNumberSetsTheTreasureLevel)
{
    spawnTorch("TorchBeacon", 10.0f);
    // The rules are shared with other tests, so the caps are copied here and put back after the
    // loop.
    std::vector<int> caps(std::begin(gGameRules->difficultyMonsterLevelEnd),
                          std::end(gGameRules->difficultyMonsterLevelEnd));
    struct Case {
        int world;
        int cap; // the difficulty's highest monster level, 0 for none
        int expected;
    };
    // The uncapped results fit 25 for each world counted from one: (3 + 1) * 25 = 100 and (0 + 1)
    // * 25 = 25. The cap of 60 then cuts 100 down to 60.
    for (const Case& c : {Case{3, 0, 100}, Case{0, 0, 25}, Case{3, 60, 60}}) {
        SCOPED_TRACE(c.world);
        for (int& cap : gGameRules->difficultyMonsterLevelEnd)
            cap = c.cap;
        game().getWorldState().currentWorldNumber = c.world;
        // World 3 comes up twice, and a player who already carries its mark would be refused, so
        // each case has a new finder.
        TestPlayer* finder = world.addPlayer(place + Vector2(1.0f, 1.0f));
        ASSERT_NE(finder, nullptr);
        spawnSecret()->activate(finder);
        EXPECT_EQ(treasure->monsterLevel, c.expected);
        EXPECT_EQ(finder->getStat(StatSpecificSecrets), 1 << c.world);
    }
    std::copy(caps.begin(), caps.end(), std::begin(gGameRules->difficultyMonsterLevelEnd));
    EXPECT_EQ(gatePairs.size(), 3u);
}

// The mark is one bit of an int, and 1 << number is undefined for 32, 40 and -1. Such worlds must
// refuse before any shift and leave the stat at 0.
TEST_F(SecretTest, AWorldNumberWithoutAMarkBitNeverOpens)
{
    spawnTorch("TorchBeacon", 10.0f);
    for (int number : {32, 40, -1}) {
        SCOPED_TRACE(number);
        game().getWorldState().currentWorldNumber = number;
        Secret* secret = spawnSecret();
        // Cleared after the spawn, so the count covers just the two activations, which share one
        // message.
        world.log().clear();
        secret->activate(player);
        secret->activate(player);
        EXPECT_TRUE(gatePairs.empty());
        EXPECT_EQ(player->getStat(StatSpecificSecrets), 0);
        EXPECT_EQ(world.log().countContaining("has no mark bit"), 1) << "logged once";
    }
}

class StashTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        place = Position(1, Vector2(300.0f, 300.0f));
        player = world.addPlayer(place + Vector2(2.0f, 0.0f));
        ASSERT_NE(player, nullptr);
        // The expected answers are compared with this inventory; were it null, a refusal would
        // look like a match.
        ASSERT_NE(player->getInventory(), nullptr);
    }

    Stash* spawnStash(const char* entry)
    {
        auto* stash = dynamic_cast<Stash*>(game().spawnObjectByName(entry, place, false));
        EXPECT_NE(stash, nullptr);
        return stash;
    }

    Position place;
    TestPlayer* player = nullptr;
};

TEST_F(StashTest, LootGroupsMapToTheStashGroups)
{
    struct Case {
        const char* entry;
        int group;
        int expected; // -1: no group
    };
    // Only groups 15 to 23 map. A shared stash adds 13 (15 to 28, 23 to 36), a player stash takes
    // away 9 (15 to 6, 23 to 14), and 0, 14 and 24 fall outside.
    for (const Case& c : {Case{"ObjectSharedStash", 15, 28}, Case{"ObjectSharedStash", 18, 31},
                          Case{"ObjectSharedStash", 23, 36}, Case{"ObjectPlayerStash", 15, 6},
                          Case{"ObjectPlayerStash", 18, 9}, Case{"ObjectPlayerStash", 23, 14},
                          Case{"ObjectPlayerStash", 0, -1}, Case{"ObjectPlayerStash", 14, -1},
                          Case{"ObjectSharedStash", 24, -1}}) {
        SCOPED_TRACE(testing::Message() << c.entry << " group " << c.group);
        Stash* stash = spawnStash(c.entry);
        const StashGroup got = stash->getInventory(c.group, player);
        EXPECT_EQ(got.group, c.expected);
        EXPECT_EQ(got.inventory, c.expected < 0 ? nullptr : player->getInventory());
        EXPECT_EQ(got.covenant, nullptr);
        EXPECT_FALSE(stash->shouldSave());
        EXPECT_FALSE(stash->canPurge());
    }
}

TEST_F(StashTest, AStashWithNeitherFlagIsTheCovenantsOwn)
{
    Stash* stash = spawnStash("ObjectCovenantStash");
    EXPECT_FALSE(stash->isPlayerStash());
    EXPECT_FALSE(stash->isSharedStash());
    EXPECT_FALSE(stash->getInventory(15, player).isValid()) << "a player without covenant";

    auto* own = new Covenant;
    // A second covenant makes it visible if the stash picks one by anything but the player's
    // index.
    auto* other = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(other);
    player->setCovenantIndex(own->covenantIndex);
    const StashGroup got = stash->getInventory(16, player);
    EXPECT_EQ(got.covenant, own);
    EXPECT_EQ(got.inventory, nullptr);
    // The shift is that of a player stash, 16 - 9 = 7, but the group belongs to the covenant, so
    // the inventory stays null.
    EXPECT_EQ(got.group, 7);
}

TEST_F(StashTest, ABoundStashServesOnlyItsPlayer)
{
    TestPlayer* other = world.addPlayer(place + Vector2(-2.0f, 0.0f));
    ASSERT_NE(other, nullptr);
    Stash* stash = spawnStash("ObjectPlayerStash");
    stash->setSpecificPlayer(player);
    EXPECT_TRUE(stash->getInventory(15, player).isValid());
    EXPECT_FALSE(stash->getInventory(15, other).isValid());
    // A bound stash also refuses when no player is given.
    EXPECT_FALSE(stash->getInventory(15, nullptr).isValid());
}

} // namespace
