// A new captain's first visit to the starting town, as the program starts
// it with the shipped pack: the captain brings money, the traders stand in
// the town, a trader's counter is stocked when the captain comes to it and
// a right click on its goods buys one, and the tutor has the first work of
// the beginning chain to offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "../support/SinglePlayerWorld.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/AdventureSettings.h"
#include "rules/CharacterClass.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "server/quests/Quest.h"
#include "shared/items/InventoryBase.h"
#include "shared/World.h"
#include "ui/UICommands.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace newcaptaintowngametest {

class NewCaptainTownGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startNewWorld());
        startShippedInterface();
    }
    void TearDown() override { endInterface(); }

    // The town folk of the captain's level whose archetype plays a role.
    std::vector<Actor*> townFolk(NpcType role) const
    {
        std::vector<Actor*> found;
        const int level = serverPlayer->getPosition().level;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            auto* actor = dynamic_cast<Actor*>(gGame->getEntityTable().getEntity(slot));
            if (actor && actor->isAlive() && actor->getPosition().level == level && actor->getNpcType() == role)
                found.push_back(actor);
        }
        return found;
    }

    // The captain flies over beside the one it comes to, as a click on it
    // would bring it, and the client sees it there.
    EntityClient* comeTo(Actor* npc)
    {
        serverPlayer->teleportNear(npc->getPosition());
        EntityClient* mirror = nullptr;
        runUntil([&] {
            mirror = game->getEntity(npc->getEntityNumber());
            return mirror && player()->hasReachedTarget(mirror);
        });
        return mirror;
    }

    // The price a tool-tip's retail value line gives; 0 without one.
    static int retailValue(const String& tip)
    {
        const std::string text = tip.c_str();
        const size_t line = text.find("$$RetailValue$$: ");
        if (line == std::string::npos)
            return 0;
        size_t digit = text.find_first_of("0123456789", line + 17);
        // Colour and font codes are a caret, a letter and three digits.
        while (digit != std::string::npos && digit >= 2 && text[digit - 2] == '^')
            digit = text.find_first_of("0123456789", digit + 3);
        return digit == std::string::npos ? 0 : std::atoi(text.c_str() + digit);
    }

    static int carriedItems(const PlayerClient& captain)
    {
        int count = 0;
        for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group)
            count += captain.getClientInventory()->countItems(group);
        return count;
    }
};

TEST_F(NewCaptainTownGameTest, ANewCaptainCarriesItsClassStartingMoney)
{
    const CharacterClass* captainClass = serverPlayer->getCharacterClass();
    const DatabaseEntry* classEntry = captainClass ? captainClass->getDatabaseEntry() : nullptr;
    ASSERT_NE(classEntry, nullptr);
    const int startingMoney = classEntry->getInt("StartingMoney", 0);
    EXPECT_GT(startingMoney, 0) << "the shipped classes give a new captain no money";
    EXPECT_EQ(serverPlayer->getStat(StatMoney), startingMoney);
    ASSERT_TRUE(runUntil([&] { return player()->getStat(StatMoney) == startingMoney; }))
        << "the client shows " << player()->getStat(StatMoney);
}

TEST_F(NewCaptainTownGameTest, ATraderOfTheTownStocksItsCounterForTheCaptainAndSellsByARightClick)
{
    // The basic trader always has its place in the town.
    const std::vector<Actor*> traders = townFolk(NpcTypeVendorBasic);
    ASSERT_FALSE(traders.empty()) << "no basic trader stands in the starting town";
    auto* trader = dynamic_cast<Vendor*>(traders.front());
    ASSERT_NE(trader, nullptr);

    EntityClient* counter = comeTo(trader);
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(player()->hasReachedTarget(counter));
    player()->interactWith(counter, false);
    UIMenu* buySell = ui->registry.findMenu("Buy-sell");
    ASSERT_NE(buySell, nullptr);
    ASSERT_TRUE(runUntil([&] { return buySell->isVisible(); })) << "the trader's counter did not open";

    // The counter shows goods: the stock the trader made for this captain.
    auto* goods = dynamic_cast<UIItemSlot*>(buySell->findWidget("Goods0"));
    ASSERT_NE(goods, nullptr);
    ASSERT_TRUE(runUntil([&] { return goods->getItem() != nullptr; })) << "the first goods slot stays empty";
    ASSERT_NE(trader->getStockItem(0), nullptr);

    // A right click buys it at the price its tool-tip gives.
    const int money = player()->getStat(StatMoney);
    String tip, comparison;
    ASSERT_TRUE(goods->getHighlightInfo(0, 0, tip, comparison));
    const int price = retailValue(tip);
    ASSERT_GT(price, 0) << "the tool-tip gives no price: " << tip.c_str();
    ASSERT_GE(money, price) << "a new captain cannot afford the first goods";
    const int itemsBefore = carriedItems(*player());
    goods->activate(1, true, 0, 0);
    EXPECT_TRUE(runUntil([&] { return player()->getStat(StatMoney) == money - price; }))
        << "money " << money << " -> " << player()->getStat(StatMoney) << " for a price of " << price;
    EXPECT_EQ(carriedItems(*player()), itemsBefore + 1) << "the bought item is not in the hold";
    // The goods of a consumable slot stay for the next customer.
    EXPECT_NE(trader->getStockItem(0), nullptr);
}

TEST_F(NewCaptainTownGameTest, TheTutorOffersTheFirstWorkOfTheBeginningChain)
{
    ASSERT_GT(gWorld->getNumBeginningQuests(), 0) << "the world names no beginning quest";
    const String first = gWorld->getBeginningQuest(0);
    const std::vector<Actor*> tutors = townFolk(NpcTypeTutor);
    ASSERT_FALSE(tutors.empty()) << "no tutor stands in the starting town";

    int offered = -1;
    EntityClient* tutor = nullptr;
    const bool found = runUntil([&] {
        for (Actor* npc : tutors) {
            tutor = game->getEntity(npc->getEntityNumber());
            if (!tutor)
                continue;
            for (int index : tutor->questIds) {
                const Quest* quest = questBoard()->getQuest(index);
                if (quest && quest->definition && quest->definition->getName() == first) {
                    offered = index;
                    return true;
                }
            }
        }
        return false;
    });
    std::ostringstream held;
    for (const Quest* quest : gGame->getQuestBoard().quests)
        if (quest && quest->definition)
            held << " " << quest->definition->getName().c_str();
    ASSERT_TRUE(found) << "the tutor offers no " << first.c_str() << "; the world holds" << held.str();

    // The captain hails the tutor and takes the work.
    comeTo(tutors.front());
    player()->interactWith(tutor, false);
    UIMenu* offer = ui->registry.findMenu("GetQuest");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(runUntil([&] { return offer->isVisible(); }));
    // The dialog selects the tutor's work; its Accept button takes it.
    EXPECT_EQ(std::atoi(gUserVarSystem->getStringVar("SelectedQuest").c_str()), offered);
    gCommandSystem->execute("ClientAcceptQuest", true);
    ASSERT_TRUE(runUntil([&] { return player()->hasQuest(offered); })) << "the captain did not get the work";
    EXPECT_TRUE(serverPlayer->hasQuestWithDefinition(
        questBoard()->getQuest(offered)->definition->getDatabaseEntry()));
}

} // namespace newcaptaintowngametest
