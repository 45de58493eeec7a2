// Small services of the world: secret levels handed out once, the town's
// point of interest, the far edge of the town's level, trade checks and
// netting, money shared among players, influence moved, and the level
// record's save form.
#include <gtest/gtest.h>

#include <vector>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"

namespace {

// Checks small server services one call at a time: a test writes the inputs into the shared
// globals gWorld and gGameRules, calls the service through the game, then compares the result with
// figures worked out by hand. The fixture builds a new world before each test, so later lines may
// lean on state that earlier lines of the same test left behind, but not on another test. The last
// three tests send a level record through PackedData: it is filled, written, rewound and read into
// a second record, first whole, then with block sets of another size, then damaged.
class LevelRecordsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }
    Game& game() { return world.game(); }
    static TradeItem item(int side, int kind, int value)
    {
        TradeItem out;
        out.side = side;
        out.kind = kind;
        out.value = value;
        return out;
    }
    // Packs an inventory place into one trade value: the group in the low 16 bits, the slot above
    // them. place(2, 3) is 2 + 3 * 65536 = 196610. A group of 65536 or more would run into the
    // slot.
    static int place(int group, int slot) { return group | (slot << 16); }

    ServerTestWorld world;
};

TEST_F(LevelRecordsTest, SecretLevelsAreHandedOutOnceInOrder)
{
    gWorld->firstSecretLevel = 40;
    gWorld->numSecretLevels = 3;
    // Levels 40 to 42 must exist, or the comparisons below would ask the world for levels it
    // lacks.
    ASSERT_GE(gWorld->getNumLevels(), 43);
    for (int expected : {40, 41, 42}) {
        EXPECT_EQ(game().getNextSecretLevel(), gWorld->getLevel(expected));
        // The cursor holds the number of the level just handed out, not an offset from
        // firstSecretLevel.
        EXPECT_EQ(game().getLevelState().secretLevelCursor, expected);
    }
    // Asked twice, because a cursor that still moved on a failed call would show only afterwards.
    EXPECT_EQ(game().getNextSecretLevel(), nullptr);
    EXPECT_EQ(game().getNextSecretLevel(), nullptr);
    EXPECT_EQ(game().getLevelState().secretLevelCursor, 42) << "the cursor stays on the last one";
}

TEST_F(LevelRecordsTest, TheTownFocusIsTheOfferedTownPositionNearestTheCentre)
{
    gWorld->townCenterPosition = Position(0, Vector2(100, 100));
    // Level -1 stands for no focus yet. The offer on level 2 has exactly the centre's coordinates,
    // so nothing but its level can be the reason for turning it down.
    game().getTown().townFocusPosition = Position(-1, Vector2(0, 0));
    game().getTown().noteTownFocus(Position(2, Vector2(100, 100)));
    EXPECT_EQ(game().getTown().townFocusPosition.level, -1) << "another level is never the town's focus";

    // The offers lie 150, 60, 90 and 60 from the centre. They build on each other: the third and
    // fourth are measured against the focus the second one left, so their order matters.
    struct Offer {
        Vector2 point;
        Vector2 focus; // what the focus is afterwards
    } offers[] = {
        {Vector2(250, 100), Vector2(250, 100)}, // the first is taken however far
        {Vector2(100, 160), Vector2(100, 160)}, // nearer
        {Vector2(100, 190), Vector2(100, 160)}, // farther
        {Vector2(160, 100), Vector2(100, 160)}, // as near: the stored one stays
    };
    for (const Offer& offer : offers) {
        game().getTown().noteTownFocus(Position(0, offer.point));
        EXPECT_EQ(game().getTown().townFocusPosition.level, 0);
        EXPECT_FLOAT_EQ(game().getTown().townFocusPosition.x, offer.focus.x)
            << offer.point.x << "," << offer.point.y;
        EXPECT_FLOAT_EQ(game().getTown().townFocusPosition.y, offer.focus.y)
            << offer.point.x << "," << offer.point.y;
    }
}

TEST_F(LevelRecordsTest, TheFarEdgeLiesAcrossTheLevelFromTheTownCentre)
{
    const float tile = gGameRules->tileSize;
    const float width = gGameRules->levelTileWidth * tile;
    const float height = gGameRules->levelTileHeight * tile;
    ASSERT_FLOAT_EQ(width, height) << "the cases assume square levels";
    // The axis on which the centre lies farther from the middle decides which edge is used, and
    // the edge is the one on the opposite side. A centre at 0.3 of the width is left of the
    // middle, so x is fixed at width - tile; one at 0.9 of the height puts y at tile. The edge
    // keeps one tile of distance from the border.
    struct Case {
        Vector2 centre;
        bool onVerticalEdge; // x fixed, y drawn
        float edge;          // the fixed coordinate
    } cases[] = {
        {Vector2(0.3f * width, 0.5f * height), true, width - tile},
        {Vector2(0.8f * width, 0.5f * height), true, tile},
        {Vector2(0.5f * width, 0.2f * height), false, height - tile},
        {Vector2(0.5f * width, 0.9f * height), false, tile},
    };
    for (const Case& c : cases) {
        gWorld->townCenterPosition = Position(0, c.centre);
        // Seeding stream 0 with the same number before the call and again before the replay lets
        // the test predict a random position exactly.
        setRandomSeed(0, 99);
        const Position edge = LevelState::getFarEdgePosition();
        // Both coordinates come from stream 0, x first, the fixed one too.
        setRandomSeed(0, 99);
        // A range with equal ends can only give that end, but it still uses up a draw. Leaving it
        // out on a vertical edge would hand y the first number of the stream instead of the
        // second. Two separate statements keep x ahead of y.
        const float drawnX =
            c.onVerticalEdge ? randomRange(c.edge, c.edge, 0) : randomRange(tile, width - tile, 0);
        const float drawnY =
            c.onVerticalEdge ? randomRange(tile, height - tile, 0) : randomRange(c.edge, c.edge, 0);
        SCOPED_TRACE(testing::Message() << "centre " << c.centre.x << "," << c.centre.y);
        EXPECT_EQ(edge.level, 0);
        EXPECT_FLOAT_EQ(edge.x, drawnX);
        EXPECT_FLOAT_EQ(edge.y, drawnY);
        // The replay alone would agree with any fixed value it was given, so the fixed coordinate
        // is also held against the table.
        EXPECT_FLOAT_EQ(c.onVerticalEdge ? edge.x : edge.y, c.edge);
    }
}

TEST_F(LevelRecordsTest, NettingLeavesEachSideOnlyTheDifference)
{
    Array<TradeItem> items = {item(0, TradeGold, 100),
                              item(0, TradeGold, 50),
                              item(1, TradeGold, 120),
                              item(1, TradeInfluence, 7),
                              item(0, TradeInventoryItem, place(2, 3)),
                              item(0, TradeCrystals, 40),
                              item(1, TradeCrystals, 40)};
    game().getCovenantRelations().netTradeItems(items);
    // Side 0 offers 150 gold against 120, so 30 remains. The 120 is taken from its items in order:
    // the first 100 falls to 0 and the 50 gives the other 20. Influence has no counterpart and
    // stays at 7, while 40 crystals against 40 leave nothing on either side. An inventory item's
    // value names a place, not an amount, and must come through unchanged.
    const int expected[] = {0, 30, 0, 7, place(2, 3), 0, 0};
    ASSERT_EQ(items.size(), 7u) << "items that fall to 0 stay";
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].value, expected[i]) << "item " << i;
}

TEST_F(LevelRecordsTest, EachGiverMustPayWhatItGivesInAll)
{
    Actor first, second;
    first.setStat(StatMoney, 100);
    second.setStat(StatMoney, 1000);
    // Slots 4 and 5 of group 1 are filled; slot 6 stays empty for the case of an empty place.
    const int chest = 4;
    first.getInventory()->setItem(1, chest, new ItemBase);
    first.getInventory()->setItem(1, chest + 1, new ItemBase);
    // Amounts are added up per side before they are compared with that side's money: 60 + 60 = 120
    // is more than the 100 held, though each item alone would pass. Inventory places are checked
    // for being filled and for being named only once. Zero has to pass, since netting leaves items
    // of value 0 in the list.
    struct Case {
        const char* name;
        Array<TradeItem> items;
        bool pays;
    } cases[] = {
        {"crystals the first holds", {item(0, TradeGold, 100)}, true},
        {"more crystals than the first holds", {item(0, TradeGold, 101)}, false},
        {"two items together more than held", {item(0, TradeGold, 60), item(0, TradeGold, 60)}, false},
        {"the second pays its own", {item(0, TradeGold, 60), item(1, TradeGold, 900)}, true},
        {"a rich first does not pay for the second", {item(1, TradeGold, 1001)}, false},
        {"worn items at two places",
         {item(0, TradeInventoryItem, place(1, chest)), item(0, TradeInventoryItem, place(1, chest + 1))},
         true},
        {"an empty place", {item(0, TradeInventoryItem, place(1, chest + 2))}, false},
        {"one place named twice",
         {item(0, TradeInventoryItem, place(1, chest)), item(0, TradeInventoryItem, place(1, chest))},
         false},
        {"a negative amount that would take from the other", {item(0, TradeGold, -50)}, false},
        {"a netted amount of 0", {item(0, TradeGold, 0), item(1, TradeGold, 0)}, true},
        {"other kinds always pass", {item(0, TradeInfluence, 1000000)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game().canSidesPay(c.items, &first, &second), c.pays) << c.name;
    EXPECT_FALSE(game().canSidesPay({item(1, TradeGold, 1)}, &first, nullptr)) << "no second party";
}

TEST_F(LevelRecordsTest, MoneyFoundIsSplitRoundedUpAmongThePlayers)
{
    // Set once, ahead of the worlds made in the loop: the 10 points expected in each round are 5 *
    // 2 and need this factor to outlast the remaking.
    gGameRules->economicPointsMult = 2.0f;
    struct Case {
        bool split;
        int players;
        // With the split on, 5 among two players is 2.5 and rounds up to 3 each, so 6 is paid out
        // for 5 found. With it off, each player gets the full 5.
        int each;
    } cases[] = {{true, 2, 3}, {true, 1, 5}, {false, 2, 5}};
    for (const Case& c : cases) {
        // A new world for each case, so that neither players nor their money carry over into the
        // next sum. Player pointers from the round before are dead from here on, which is why the
        // list lives inside the loop.
        world.reset();
        ASSERT_TRUE(world.make());
        gGameRules->shouldSplitGold = c.split;
        std::vector<Player*> players;
        for (int i = 0; i < c.players; ++i)
            players.push_back(world.addPlayer(Position(1, Vector2(10.0f * (i + 1), 10))));
        game().giveMoneyToPlayers(5);
        SCOPED_TRACE(testing::Message() << "split " << c.split << ", players " << c.players);
        EXPECT_FLOAT_EQ(game().getVictory().economicPoints, 10.0f) << "the whole amount counts";
        for (Player* player : players)
            EXPECT_EQ(player->getStat(StatMoney), c.each);
    }

    // Capped at the most a character may hold.
    gGameRules->maxMoney = 7;
    // This player comes from the last case and already holds 5. Another 5 would make 10, and the
    // limit stops it at 7.
    Player* player = game().getPlayerRoster().getPlayer(0);
    game().giveMoneyToPlayers(5);
    EXPECT_EQ(player->getStat(StatMoney), 7);
}

TEST_F(LevelRecordsTest, InfluenceLostIsCappedByWhatTheCovenantHas)
{
    auto* poor = new Covenant;
    poor->influence.amounts[0] = 4;
    game().getCovenants().addCovenant(poor);
    auto* rich = new Covenant;
    rich->influence.amounts[0] = 16;
    game().getCovenants().addCovenant(rich);
    // The average is 10; a factor of 1 asks for 10.
    EXPECT_EQ(game().loseInfluence(poor, 1.0f, 1.0f), 4);
    // The loss is booked as a negative amount in entry 3, so the total comes to 4 - 4 = 0.
    EXPECT_EQ(poor->influence.amounts[3], -4);
    EXPECT_EQ(poor->getTotalInfluence(), 0);
    EXPECT_EQ(game().loseInfluence(nullptr, 1.0f, 1.0f), 0);

    gGameRules->maxInfluence = 20;
    // The poor covenant now counts as 0, so the average is (0 + 16) / 2 = 8. The return value is
    // the gain asked for, not what was added: 16 + 8 = 24 is cut to 20, a real gain of 4.
    EXPECT_EQ(game().gainInfluence(rich, 1.0f, 1.0f), 8) << "the average is 8 now";
    EXPECT_EQ(rich->getTotalInfluence(), 20) << "the add stops at the maximum";
}

// ---- The level record's save form ----

void fill(GameLevelData& record)
{
    // The sets must have their size before blocks are set by index; the highest index used here is
    // 15, so a level needs at least 16 blocks.
    record.initBlockSets();
    for (int block : {0, 5, 15}) {
        record.spawnedBlocks[block] = true;
        record.everSpawnedBlocks[block] = true;
    }
    // Block 7 has spawned once but is not spawned now, and only block 3 is marked. The three sets
    // therefore differ, and a reader that swapped two of them would be caught.
    record.everSpawnedBlocks[7] = true;
    record.markedBlocks[3] = true;
    record.spawnedBlockCount = 3;
    record.levelCleared = true;
    MonsterSpawnData first;
    // Level 4 has to exist in the test world, since reading refuses a respawn on a level outside
    // it.
    first.position = Position(4, Vector2(12, 30));
    first.respawnTimer.start(250.0f);
    MonsterSpawnData second;
    second.position = Position(4, Vector2(100.5f, 7.25f));
    second.respawnTimer.start(3.5f);
    record.respawnList.push_back(first);
    record.respawnList.push_back(second);
}

TEST_F(LevelRecordsTest, ALevelRecordRoundTripsInBothEncodings)
{
    for (bool bits : {false, true}) {
        SCOPED_TRACE(bits ? "bit mode" : "byte mode");
        GameLevelData saved;
        fill(saved);
        PackedData data;
        data.bitMode = bits;
        saved.write(data);
        // Writing leaves the position at the end of the data; without the rewind the read would
        // find nothing.
        data.resetPosition();

        GameLevelData loaded;
        ASSERT_TRUE(loaded.read(data));
        EXPECT_EQ(loaded.spawnedBlocks, saved.spawnedBlocks);
        EXPECT_EQ(loaded.everSpawnedBlocks, saved.everSpawnedBlocks);
        EXPECT_EQ(loaded.markedBlocks, saved.markedBlocks);
        EXPECT_EQ(loaded.spawnedBlockCount, 3);
        EXPECT_TRUE(loaded.levelCleared);
        EXPECT_TRUE(loaded.blockSetsReady);
        ASSERT_EQ(loaded.respawnList.size(), 2u);
        auto out = loaded.respawnList.begin();
        // Walks both lists in step, so the order of respawns is checked too. The size assertion
        // above keeps the second iterator within its list.
        for (const MonsterSpawnData& in : saved.respawnList) {
            EXPECT_EQ(out->position.level, in.position.level);
            EXPECT_FLOAT_EQ(out->position.x, in.position.x);
            EXPECT_FLOAT_EQ(out->position.y, in.position.y);
            EXPECT_FLOAT_EQ(out->respawnTimer.getTimeLeft(), in.respawnTimer.getTimeLeft());
            EXPECT_TRUE(out->respawnTimer.isManaged());
            ++out;
        }
        EXPECT_EQ(loaded.pendingRespawnCount, 0);
    }
}

TEST_F(LevelRecordsTest, SavedBlockSetsKeepThisWorldsSize)
{
    const size_t blocks = static_cast<size_t>(gGameRules->blocksPerLevel);
    // Keeps blocks - 2 at one or more; with a single block the unsigned subtraction would wrap to
    // a huge size.
    ASSERT_GT(blocks, 2u);
    // Surplus saved blocks are dropped and missing ones read as false. If a level had 16 blocks,
    // 21 saved ones would load as 16 set, and 14 saved ones would leave blocks 14 and 15 clear.
    for (size_t savedSize : {blocks + 5, blocks - 2}) {
        GameLevelData saved;
        saved.spawnedBlocks.assign(savedSize, true);
        saved.markedBlocks.assign(savedSize, true);
        saved.everSpawnedBlocks.assign(savedSize, true);
        PackedData data;
        saved.write(data);
        data.resetPosition();
        GameLevelData loaded;
        ASSERT_TRUE(loaded.read(data)) << savedSize;
        for (const BitArray* set : {&loaded.spawnedBlocks, &loaded.markedBlocks, &loaded.everSpawnedBlocks}) {
            ASSERT_EQ(set->size(), blocks);
            for (size_t i = 0; i < blocks; ++i)
                EXPECT_EQ((*set)[i], i < savedSize) << "block " << i << " of " << savedSize << " saved";
        }
    }
}

TEST_F(LevelRecordsTest, ADamagedLevelRecordIsRefused)
{
    GameLevelData good;
    fill(good);
    PackedData whole;
    good.write(whole);

    struct Case {
        const char* name;
        PackedData data;
    };
    std::vector<Case> cases;
    {
        PackedData cut = whole;
        // The respawn list is written last, so the missing tail belongs to it and the sets before
        // it are still whole.
        cut.resize(cut.size() - 3);
        cases.push_back({"cut short", cut});
    }
    {
        // A respawn count the data cannot hold.
        PackedData huge;
        GameLevelData empty;
        empty.initBlockSets();
        empty.write(huge);
        // A record without respawns ends in its 32-bit respawn count. Those 4 bytes are replaced
        // by the largest signed count, with no entries behind it.
        huge.resize(huge.size() - 4);
        huge.writeInt(0x7fffffff, 32);
        cases.push_back({"respawn count past the end", huge});
    }
    {
        // A block set whose count is past the end.
        PackedData sets;
        // The block sets open the record, so this count of about a billion is the first thing
        // read, and no data follows it.
        sets.writeCount(0x40000000u);
        cases.push_back({"block set count past the end", sets});
    }
    {
        // A respawn on a level the world does not have.
        PackedData far;
        GameLevelData record;
        record.initBlockSets();
        MonsterSpawnData respawn;
        // Levels count from 0, so the number of levels is the first index that is out of range.
        respawn.position = Position(gWorld->getNumLevels(), Vector2(5, 5));
        respawn.respawnTimer.start(1.0f);
        record.respawnList.push_back(respawn);
        record.write(far);
        cases.push_back({"respawn level outside the world", far});
    }
    for (Case& c : cases) {
        c.data.resetPosition();
        GameLevelData loaded;
        EXPECT_FALSE(loaded.read(c.data)) << c.name;
        // A refused record must not keep respawns it had taken in before the fault was found.
        EXPECT_TRUE(loaded.respawnList.empty()) << c.name;
    }
}

} // namespace
