// A new captain's first game as the program starts it: the server lays out a
// new world with the shipped rules, the captain enters it, and the starting
// town's folk have missions to offer, which the offer dialog lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "../support/SinglePlayerWorld.h"
#include "assets/LocalizationSystem.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/UserVarSystem.h"
#include "platform/AdventureSettings.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UICommands.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace firstmissiongametest {

class FirstMissionGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startNewWorld());
        startShippedInterface();
    }
    void TearDown() override { endInterface(); }

    // A quest giver on the captain's level whose offers the client mirrors.
    EntityClient* giverWithOffer(int& questIndex)
    {
        const int level = serverPlayer->getPosition().level;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            auto* actor = dynamic_cast<Actor*>(gGame->getEntityTable().getEntity(slot));
            if (!actor || actor->getPosition().level != level || !actor->archetype || !actor->archetype->givesQuests)
                continue;
            EntityClient* mirror = game->getEntity(actor->getEntityNumber());
            if (!mirror || !mirror->hasQuestForPlayer())
                continue;
            for (int index : mirror->questIds)
                if (!player()->hasQuest(index) && game->getQuest(index) && game->getQuest(index)->isValid()) {
                    questIndex = index;
                    return mirror;
                }
        }
        return nullptr;
    }

    // What the world holds, for a failure's message.
    static std::string describeQuests()
    {
        std::ostringstream out;
        const auto& quests = gGame->getQuestBoard().quests;
        out << quests.size() << " quests:";
        for (const Quest* quest : quests)
            if (quest) {
                const Entity* by = quest->npc1.get();
                out << " " << (quest->definition ? quest->definition->getName().c_str() : "?") << "@" << quest->level
                    << (quest->valid ? "" : "(invalid)") << " by "
                    << (by && by->getDatabaseEntry() ? by->getDatabaseEntry()->getName().c_str() : "-")
                    << (by ? formatString("/L%d", by->getPosition().level).c_str() : "");
            }
        return out.str();
    }
};

TEST_F(FirstMissionGameTest, ANewWorldsTownOffersAMissionThatTheOfferDialogLists)
{
    int index = -1; // the first mission the giver offers
    EntityClient* giver = nullptr;
    ASSERT_TRUE(runUntil([&] { return (giver = giverWithOffer(index)) != nullptr; }))
        << "no giver of the starting town offers a mission; " << describeQuests();

    // The captain hails the giver and opens the offer dialog.
    serverPlayer->setTarget(giver->getEntityNumber());
    player()->setTarget(giver, false);
    frame();
    player()->openMenu("GetQuest");
    UIMenu* offer = ui->registry.findMenu("GetQuest");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->isVisible());
    const int selected = std::atoi(gUserVarSystem->getStringVar("SelectedQuest").c_str());
    EXPECT_TRUE(giver->hasQuest(selected)) << "the dialog's list holds one of the giver's missions";
    ASSERT_NE(game->getQuest(selected), nullptr);
    UIWidget* body = offer->findWidget("Body");
    ASSERT_NE(body, nullptr);
    const String text = body->evaluateTextSources(body->settings.textSources);
    EXPECT_NE(text, LocalizationSystem::makeKey("NoNewQuestsAvailable"));
    EXPECT_EQ(text, game->getQuest(selected)->getText(player()->getStat(StatLevel), game->getGameTime()));
}

} // namespace firstmissiongametest
