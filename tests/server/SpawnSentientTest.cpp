// The sentient's money, gold theft, item copies and hull choice.
#include <gtest/gtest.h>

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "server/creatures/Inventory.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::SpawnTest;

using spawntests::anyLineHas;

TEST_F(SpawnTest, GoldTheftMovesWhatTheVictimHas)
{
    struct Case {
        int victimMoney;
        int asked;
        bool stolen;
        int moved;
    };
    // A victim with 200 loses all of it to a demand for 500, while one with 800 loses only the
    // 500. Nothing to take and nothing asked both count as no theft.
    const Case cases[] = {{200, 500, true, 200}, {800, 500, true, 500}, {0, 500, false, 0}, {200, 0, false, 0}};
    for (const Case& c : cases) {
        // Each case gets new players, so a message sent to an earlier victim cannot satisfy the
        // check at the end.
        TestPlayer* victim = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        TestPlayer* thief = world.addPlayer(Position(1, Vector2(120.0f, 100.0f)));
        ASSERT_TRUE(victim && thief);
        victim->setStat(StatMoney, c.victimMoney);
        // The thief starts with some money, which shows that the gold is added to it and does not
        // replace it.
        thief->setStat(StatMoney, 10);
        EXPECT_EQ(thief->stealGold(victim, c.asked), c.stolen) << c.victimMoney << " asked " << c.asked;
        // What leaves the victim arrives at the thief: in the first case 200 and 10 become 0 and
        // 210.
        EXPECT_EQ(victim->getStat(StatMoney), c.victimMoney - c.moved);
        EXPECT_EQ(thief->getStat(StatMoney), 10 + c.moved);
        EXPECT_EQ(anyLineHas(world.connection.linesOf(victim), "GoldStolen"), c.stolen);
    }
    TestPlayer* alone = world.addPlayer(Position(1, Vector2(140.0f, 100.0f)));
    // A missing victim is a failed theft, not an error.
    EXPECT_FALSE(alone->stealGold(nullptr, 100));
}

TEST_F(SpawnTest, AddedMoneyStopsAtTheMaximumAndChangesDoNot)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    ScopedValue<int> cap(gGameRules->maxMoney, 1000);
    player->setStat(StatMoney, 900);
    // 900 + 500 would be 1400 and stops at the maximum of 1000. Taking 300 away afterwards works
    // in full and leaves 700.
    player->addMoney(500);
    EXPECT_EQ(player->getStat(StatMoney), 1000);
    player->addMoney(-300);
    EXPECT_EQ(player->getStat(StatMoney), 700);
    // changeMoney ignores the maximum, so 700 + 900 gives 1600. It has no lower limit either: 1600
    // - 2000 leaves -400.
    player->changeMoney(900);
    EXPECT_EQ(player->getStat(StatMoney), 1600);
    player->changeMoney(-2000);
    EXPECT_EQ(player->getStat(StatMoney), -400);
    // Above the cap already: an add keeps what is there.
    player->setStat(StatMoney, 1500);
    // The sum of 1510 is refused, but the balance is not cut down to 1000 either.
    player->addMoney(10);
    EXPECT_EQ(player->getStat(StatMoney), 1500);
}

TEST_F(SpawnTest, TheHullFollowsTheCaptainRating)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    // The range of hulls belongs to the character class, so the player needs one before the range
    // can be set.
    player->setCharacterClass(0, false);
    // The player hands out its class as const. The cast allows this test to change the hull range
    // that upgradeHull reads.
    auto* own = const_cast<CharacterClass*>(player->getCharacterClass());
    ASSERT_NE(own, nullptr);
    // Hulls 0 to 2 are used below, so at least three must exist.
    ASSERT_GE(gGameRules->hulls.size(), 3u);
    ScopedValue<int> first(own->startingHull, 0);
    // The end of the range is included: index 2 is a valid choice further down.
    ScopedValue<int> last(own->endingHull, 2);
    Hull* shuttle = gGameRules->getHull(0);
    Hull* second = gGameRules->getHull(1);
    Hull* third = gGameRules->getHull(2);

    // A rating of 0 is enough for the first hull of the range.
    player->upgradeHull(0);
    EXPECT_EQ(player->getHull(), shuttle);
    EXPECT_TRUE(anyLineHas(world.connection.linesOf(player), "ShipUpgrade"));
    player->upgradeHull(third->minCaptain);
    EXPECT_EQ(player->getHull(), third);
    // The stat holds the index of the hull, so it has to change together with the pointer.
    EXPECT_EQ(player->getStat(StatHull), 2);
    EXPECT_TRUE(anyLineHas(world.connection.linesOf(player), "ShipUpgradeDetail"));

    {
        // Equal ratings: the lower index is chosen.
        ScopedValue<int> tie(third->minCaptain, second->minCaptain);
        // Hulls 1 and 2 now ask for the same rating and both qualify. The player holds hull 2 at
        // this point, so the call also shows that the choice is made afresh and can move to a
        // lower index.
        player->upgradeHull(second->minCaptain);
        EXPECT_EQ(player->getHull(), second);
    }
    {
        // A rating below every hull's leaves the ship without one.
        ScopedValue<int> raised(shuttle->minCaptain, second->minCaptain);
        // The first hull now asks for as much as the second, so a rating one below that reaches
        // neither. Having no hull shows as a null pointer and as -1 in the stat, since 0 is a
        // valid index.
        player->upgradeHull(shuttle->minCaptain - 1);
        EXPECT_EQ(player->getHull(), nullptr);
        EXPECT_EQ(player->getStat(StatHull), -1);
    }
}

TEST_F(SpawnTest, AnItemCopyFollowsTheCycleOnceWhenEverySlotIsTaken)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    Inventory* inventory = player->getInventory();
    ASSERT_NE(inventory, nullptr);
    // Slots count from 0, so slot 34 exists only with a size of at least 35. A larger inventory is
    // left as it is.
    if (inventory->getInventorySize(InventoryGroupIndexEquipment) < 35)
        inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    DatabaseEntry* first = entry("TestCycleA");
    ASSERT_NE(first, nullptr);
    player->giveItemCopy(first);
    EXPECT_TRUE(player->hasItemOfDefinition(first));
    // Both definitions of the cycle want slot 34; with it taken the chain
    // leads back to its start: nothing more is placed and the call ends.
    inventory->setItem(InventoryGroupIndexEquipment, 34, SpawnSystem::newItem(entry("Goods1")));
    // The rest of the test means nothing unless the slot is really taken.
    ASSERT_NE(inventory->getItem(InventoryGroupIndexEquipment, 34), nullptr);
    // Counted after the goods are in place, so they are part of both counts.
    const int before = inventory->countItems(InventoryGroupIndexEquipment);
    // That this call returns is part of the test: following the cycle without noticing the start
    // would never end.
    player->giveItemCopy(first);
    EXPECT_EQ(inventory->countItems(InventoryGroupIndexEquipment), before);
    // The second definition is the next link of the chain and must not have found another place.
    EXPECT_FALSE(player->hasItemOfDefinition(entry("TestCycleB")));
    EXPECT_EQ(player->countCrewItems(), 0);
}
