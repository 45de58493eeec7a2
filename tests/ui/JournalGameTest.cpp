// The journal in a single-player game over the in-process connection, with
// the shipped menus: a mission a trader offers is taken on through the
// offer dialog's button and then heads the journal's list.
#include <gtest/gtest.h>

#include "../support/SinglePlayerWorld.h"
#include "../support/SpawnWorld.h"
#include "app/client/InterfaceHooks.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UICommands.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace journalgametest {

// Follows one mission from the server's quest board to the client's journal, with both sides
// running in one process. The fixture starts the game, then the interface, and widget() looks up
// menu parts by name for the test body. The test plants a quest on the server, waits with runUntil
// until the client mirrors it, and then works the dialog as a player would. serverPlayer and
// trader are server objects, while player() and game give the client's view, so a change on one
// side must be waited for before the other is asked about it.
class JournalGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        // A fatal assertion returns only from the function it stands in, so the wrapper is what
        // makes SetUp stop too when the game does not start.
        ASSERT_NO_FATAL_FAILURE(startGame());
        startInterface();
        ui->loadMenus(false);
        // The menu lines that open and close menus, as the program has them.
        registerUICommands();
        useInterfaceHooks();
    }
    void TearDown() override { endInterface(); }
    // Expectations are used because a fatal assertion cannot stand in a function that returns a
    // value. A missing menu or widget therefore yields null, and callers must test the result
    // before using it.
    UIWidget* widget(const char* menuName, const char* widgetName)
    {
        UIMenu* menu = ui->registry.findMenu(menuName);
        EXPECT_NE(menu, nullptr) << menuName;
        UIWidget* found = menu ? menu->findWidget(widgetName) : nullptr;
        EXPECT_NE(found, nullptr) << menuName << " " << widgetName;
        return found;
    }
};

TEST_F(JournalGameTest, AMissionTakenThroughTheOfferDialogHeadsTheJournal)
{
    // A trader beside the ship offers a hunt.
    MonsterType* traderType = gGameRules->findMonsterType("MonsterFreeTrader");
    ASSERT_NE(traderType, nullptr);
    spawnworld::prepareLevel(*gWorld->getLevel(serverPlayer->getPosition().level));
    Actor* trader = spawns.spawnMonsterOfType(serverPlayer->getPosition() + Vector2(2.0f, 0.0f), traderType, 1, 0, 0);
    ASSERT_NE(trader, nullptr);
    DatabaseEntry* entry = gDatabase->findEntry("QuestKillMonsterGroup");
    ASSERT_NE(entry, nullptr);
    auto* quest = new Quest;
    quest->setUp(entry, 5, 7, gameClock()->getGameTime(), nullptr);
    gGame->getQuestBoard().addQuest(quest, nullptr);
    // Set after setUp and addQuest, so the offer is open whatever those calls left in the three
    // flags.
    quest->refused = quest->failed = quest->completed = false;
    quest->npc1 = trader;
    const int index = quest->index;

    const int traderNumber = trader->getEntityNumber();
    // The order of the tests matters: each pointer is checked before it is used, and polling goes
    // on until the trader's mirror, its offer and the quest's own data are all there.
    ASSERT_TRUE(runUntil([&] {
        EntityClient* mirror = game->getEntity(traderNumber);
        return mirror && mirror->hasQuest(index) && game->getQuest(index) && game->getQuest(index)->isValid();
    })) << "the client sees the trader's offer";
    EXPECT_FALSE(player()->hasQuestInSlot(0));
    UIWidget* firstSlot = widget("Journal", "Slot0");
    ASSERT_NE(firstSlot, nullptr);
    // The empty text before the mission is taken shows that the title read at the end came from
    // taking it.
    EXPECT_EQ(firstSlot->evaluateTextSources(firstSlot->settings.textSources), "");

    // The player hails the trader; its offer dialog opens.
    serverPlayer->setTarget(traderNumber);
    player()->setTarget(game->getEntity(traderNumber), false);
    frame();
    player()->openMenu("GetQuest");
    UIMenu* offer = ui->registry.findMenu("GetQuest");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->isVisible());
    // Nothing in this test writes the variable, so a match means that opening the dialog filled it
    // in, as decimal text: index 3 would be "3".
    EXPECT_EQ(gUserVarSystem->getStringVar("SelectedQuest"), formatString("%d", index))
        << "the dialog's list chose the mission";
    UIWidget* text = widget("GetQuest", "Body");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->evaluateTextSources(text->settings.textSources),
              game->getQuest(index)->getText(player()->getStat(StatLevel), game->getGameTime()));

    UIWidget* accept = widget("GetQuest", "Accept");
    ASSERT_NE(accept, nullptr);
    // A click is a press followed by a release, so both calls are needed.
    accept->clickAtCenter(0, true);
    accept->clickAtCenter(0, false);
    EXPECT_FALSE(offer->isVisible()) << "the dialog closes";
    ASSERT_TRUE(runUntil([&] { return player()->hasQuestInSlot(0); })) << "the server gave the mission";
    EXPECT_EQ(player()->getQuestIndexInSlot(0), index);
    const String title = firstSlot->evaluateTextSources(firstSlot->settings.textSources);
    // Checked separately, because two empty strings would pass the comparison that follows.
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(title, game->getQuestTitleText(index, true));
}

} // namespace journalgametest
