// Loot drops: item counts with extra players, drop chances, chest contents
// with break chances and a least rarity, set pieces, stranded crew, quest
// items and the world behind the opening screen.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Chest.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "SpawnWorldTest.h"

namespace {

// Puts loot drops through the spawn system in a world that has three extra chest entries, defined
// here, and a fixed random seed. The system under test is a subclass that counts item rolls and
// can turn the next ones into crew, so a test can tell an item that was never rolled from a roll
// that came to nothing. Results are read from the items lying on the ground, the roll count and
// the lines sent to the player. Ground items and lines pile up within a test, so later checks
// compare with an earlier count or clear the lines first.
const char* const entries = R"(
TestChestPlain
{
    Type                     Chest
    Base                     ChestBasic
    ItemChance               1
    MinItems                 2
    MaxItems                 2
    AtLeastOneOrAboveRarity  Normal
}
TestChestRareOnly
{
    Type                     Chest
    Base                     ChestBasic
    ItemChance               0
    AtLeastOneOrAboveRarity  Rare
}
TestChestNoCrew
{
    Type                     Chest
    Base                     ChestBasic
    NoCrew                   1
}
)";

String pack()
{
    return packWithDatabaseFile("loot", "LootTest.gdb", "Chest", entries);
}

// Rolls crew items while asked to, else the real roll.
class CrewSpawns : public SpawnSystem {
  public:
    // How many of the coming rolls are forced to be crew. Each forced roll uses one up, and at 0
    // the real roll is back.
    int crewRolls = 0;
    int rolls = 0;

  protected:
    ItemBase* rollLootItem(int level, const Position& position, int moneyExtra, int magicFind, int startRarity,
                           bool money, bool tech) override
    {
        // Counted ahead of the branch, so forced and real rolls both show up, as does a roll that
        // yields no item.
        ++rolls;
        if (crewRolls > 0) {
            --crewRolls;
            return newItem(gDatabase->findEntry("Crew0"));
        }
        return SpawnSystem::rollLootItem(level, position, moneyExtra, magicFind, startRarity, money, tech);
    }
};

class LootTest : public SpawnWorldTest<CrewSpawns> {
  protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in. Without this wrapper, SetUp
        // would carry on with a world that was only half made.
        ASSERT_NO_FATAL_FAILURE(makeWorld(pack(), 99));
        ASSERT_NO_FATAL_FAILURE(openFirstLevel(20));
    }
    // Makes a chest that the caller owns and places it where the tests look for loot. The result
    // is null if the spawn system makes none.
    std::unique_ptr<Chest> chest(const char* name, int level = 10)
    {
        std::unique_ptr<Chest> made(spawns.createChest(1, gDatabase->findEntry(name), level));
        if (made) {
            made->setPosition(place);
            made->setPreviousPosition(place);
        }
        return made;
    }
    int groundItems()
    {
        int n = 0;
        // Empty slots need no check of their own: a dynamic_cast of a null pointer gives null and
        // adds 0.
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            n += dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot)) ? 1 : 0;
        return n;
    }
    // Searches what the player has been sent since the connection was last cleared, so an old
    // message still counts as heard.
    bool heard(const char* text)
    {
        for (const String& line : world.connection.linesOf(player))
            if (line.find(text) != String::npos)
                return true;
        return false;
    }
};

TEST_F(LootTest, ItemCountsFillExtraSlotsByChanceAndGrowWithPlayers)
{
    std::set<int> seen;
    // One item is certain, and the two slots up to the maximum are filled by chance, so 200 draws
    // should show 1, 2 and 3. With 100 as the last argument, both extra slots are filled each
    // time.
    for (int i = 0; i < 200; ++i)
        seen.insert(spawns.getNumItemsToDrop(1, 3, 0));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(spawns.getNumItemsToDrop(1, 3, 100), 3);

    // With a second player the factor is 1 + 0.5 = 1.5, which turns the range 2 to 4 into 3 to 6.
    // The set is ordered, so its two ends are the least and the greatest count drawn.
    ScopedValue<float> extra(gGameRules->extraItemsPerExtraPlayer, 0.5f);
    ASSERT_NE(world.addPlayer(Position(1, Vector2(150.0f, 100.0f))), nullptr);
    seen.clear();
    for (int i = 0; i < 300; ++i)
        seen.insert(spawns.getNumItemsToDrop(2, 4, 0));
    EXPECT_EQ(*seen.begin(), 3);
    EXPECT_EQ(*seen.rbegin(), 6);
}

TEST_F(LootTest, LevelOneRaisesTheDropChanceToCertainty)
{
    // What is certain is the roll for an item: the roll itself may still
    // come to nothing (a rarity with no candidate at the level).
    for (int i = 0; i < 40; ++i) {
        spawns.rolls = 0;
        spawns.dropItems(0.8f, 1, 1, 1, 0, 0, 0, 1.0f, place, nullptr, nullptr, nullptr);
        ASSERT_GE(spawns.rolls, 1) << "draw " << i;
    }
    // At level 2 the same chance misses now and then.
    int misses = 0;
    // At a chance of 0.8, sixty draws without one miss would come up about once in 700,000 runs.
    for (int i = 0; i < 60; ++i) {
        spawns.rolls = 0;
        spawns.dropItems(0.8f, 1, 1, 2, 0, 0, 0, 1.0f, place, nullptr, nullptr, nullptr);
        misses += spawns.rolls == 0 ? 1 : 0;
    }
    EXPECT_GT(misses, 0);
}

TEST_F(LootTest, ChestContentsBreakAndKeepTheirLeastRarity)
{
    auto broken = chest("TestChestPlain");
    ASSERT_NE(broken, nullptr);
    // A break chance of 1 destroys the whole content, and this outranks the entry's promise of at
    // least one item. The players then get a single message for the lot.
    EXPECT_EQ(spawns.spawnChestContents(broken.get(), 0, 0, 0, 1.0f), 0);
    EXPECT_EQ(groundItems(), 0);
    EXPECT_TRUE(heard("$$AllItemsInChestBroken$$"));

    // One piece broken: one item fewer, and the players hear it.
    world.connection.clear();
    auto cracked = chest("TestChestPlain");
    // The chest rolls 2 items and 0.999 all but surely breaks something, yet one item is left:
    // below 1 the loss is a single item, not each one in turn.
    EXPECT_EQ(spawns.spawnChestContents(cracked.get(), 0, 0, 0, 0.999f), 1);
    EXPECT_TRUE(heard("$$ItemInChestBroken$$"));

    // Nothing rolled, yet a Rare chest gives one item of Rare or above.
    auto rare = chest("TestChestRareOnly");
    const int groundBefore = groundItems();
    // ItemChance is 0 in this entry, so the one item can only come from its least rarity.
    EXPECT_EQ(spawns.spawnChestContents(rare.get(), 0, 0, 0, 0.0f), 1);
    EXPECT_EQ(groundItems(), groundBefore + 1);
    bool foundRare = false;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot)))
            foundRare = foundRare || (ground->getItem() && ground->getItem()->rarity >= ItemRarityRare);
    EXPECT_TRUE(foundRare);
}

TEST_F(LootTest, SetPiecesFollowUpToTheRestOfTheSet)
{
    ScopedValue<float> always(spawns.extraSetItemChance, 1.0f);
    ItemBase item;
    // The item in hand is itself one of the set, so at most pieces - 1 can follow: 3 for a set of
    // 4. Counts of 0 and 1 both give 0, never a negative number.
    const struct {
        int pieces;
        int extra;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}};
    for (const auto& c : cases) {
        item.setPieceCount = c.pieces;
        EXPECT_EQ(spawns.getNumExtraSetItems(&item), c.extra) << c.pieces;
    }
    EXPECT_EQ(spawns.getNumExtraSetItems(nullptr), 0);
    // Assigned directly; the scoped value above still puts the original chance back at the end.
    // From here the count is random, so only its upper bound is tested.
    spawns.extraSetItemChance = 0.5f;
    item.setPieceCount = 4;
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(spawns.getNumExtraSetItems(&item), 3);
}

TEST_F(LootTest, CrewWhereNoneMayComeIsReplacedOnceThenCancelled)
{
    auto noCrew = chest("TestChestNoCrew");
    ASSERT_FALSE(noCrew->canSpawnCrew());
    // The first roll is crew and is refused, the second is a real one, which makes 2 rolls. That
    // real roll may yield nothing, so a null result is accepted below.
    spawns.crewRolls = 1;
    spawns.rolls = 0;
    ItemGround* replaced = spawns.createLootItem(5, place, nullptr, 0, 0, noCrew.get(), ItemRarityNormal);
    EXPECT_EQ(spawns.rolls, 2);
    if (replaced) {
        EXPECT_FALSE(replaced->getItem()->crew);
    }

    // Now the replacement is crew as well. The drop is given up without a third roll, and nothing
    // is left on the ground.
    spawns.crewRolls = 2;
    spawns.rolls = 0;
    const int before = groundItems();
    EXPECT_EQ(spawns.createLootItem(5, place, nullptr, 0, 0, noCrew.get(), ItemRarityNormal), nullptr);
    EXPECT_EQ(spawns.rolls, 2);
    EXPECT_EQ(groundItems(), before);

    // Crew found in the open is announced to the players near.
    spawns.crewRolls = 1;
    // With no chest given there is nothing to forbid crew, so the first roll stands.
    ItemGround* found = spawns.createLootItem(5, place, nullptr, 0, 0, nullptr, ItemRarityNormal);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(heard("FoundStrandedCrew"));
}

TEST_F(LootTest, TheOpeningScreenWorldMakesNoLoot)
{
    ScopedValue<bool> fake(game().fakeGame, true);
    Array<ItemGround*> made;
    // A chance of 1 and a count of 3 would surely call for items in a normal game, so an empty
    // list comes from the flag alone.
    spawns.dropItems(1.0f, 3, 3, 5, 0, 100, 0, 1.0f, place, nullptr, nullptr, &made);
    EXPECT_TRUE(made.empty());
    auto full = chest("TestChestRareOnly");
    // Even the chest's promised Rare item is held back.
    EXPECT_EQ(spawns.spawnChestContents(full.get(), 0, 0, 0, 0.0f), 0);
    EXPECT_EQ(groundItems(), 0);
}

TEST_F(LootTest, MonsterLootGoesToTheBodyOrTheGround)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterPirateSkiff");
    ASSERT_NE(type, nullptr);
    std::unique_ptr<Actor> monster(spawns.createMonster(type, MonsterRarityNormal, 10, false, true, false, 1));
    monster->setPosition(place);
    // A certain drop of exactly 3 items for monsters of this rarity, so that an empty result
    // cannot be bad luck.
    spawns.monsterDrops[MonsterRarityNormal] = {1.0f, 3, 3, 0};
    // The second argument is the chance that loot lands on the ground: 0 puts it in the monster's
    // own inventory, 1 beside the body.
    spawns.dropMonsterLoot(monster.get(), 0.0f, 0, 0, 0);
    EXPECT_EQ(groundItems(), 0);
    ASSERT_NE(monster->getInventory(), nullptr);
    EXPECT_GT(monster->getInventory()->countItems(InventoryGroupIndexLoot), 0);

    spawns.dropMonsterLoot(monster.get(), 1.0f, 0, 0, 0);
    EXPECT_GT(groundItems(), 0);
}

TEST_F(LootTest, QuestItemsDropForTheFirstPlayerWhoseQuestAsks)
{
    MonsterType* leech = gGameRules->findMonsterType("MonsterLeechShard");
    ASSERT_NE(leech, nullptr);
    ASSERT_NE(leech->archetype->questItem, nullptr);
    // The chance belongs to the archetype, which other monsters may share, so it is put back after
    // the test.
    ScopedValue<float> always(leech->archetype->questItemDropChance, 1.0f);
    std::unique_ptr<Actor> monster(spawns.createMonster(leech, MonsterRarityNormal, 10, false, true, false, 1));
    monster->setPosition(place);

    // Without a quest that asks, nothing.
    spawns.dropQuestItem(monster.get());
    EXPECT_EQ(groundItems(), 0);

    auto* quest = new Quest;
    // Players refer to a quest by its place on the board, so the index must equal the position
    // that push_back is about to give it.
    quest->index = static_cast<int>(game().getQuestBoard().quests.size());
    quest->type = QuestTypeMonsterQuestItem;
    quest->targetMonsterType = leech;
    game().getQuestBoard().quests.push_back(quest);
    // A slot of -1 holds no quest. Using slot 3 means the search has to go past empty slots to
    // find the quest.
    for (int& slot : player->questSlots)
        slot = -1;
    player->questSlots[3] = quest->index;
    spawns.dropQuestItem(monster.get());
    EXPECT_EQ(groundItems(), 1);

    // A finished quest no longer asks.
    quest->completed = true;
    spawns.dropQuestItem(monster.get());
    // Still the one item from before; the completed quest added none.
    EXPECT_EQ(groundItems(), 1);
    // The quest was added last, so this removes exactly that one. It has to leave the board before
    // it is deleted, or the board would keep a dangling pointer.
    game().getQuestBoard().quests.pop_back();
    delete quest;
}

} // namespace
