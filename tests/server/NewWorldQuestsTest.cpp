// A newly generated world with the shipped rules starts with its quests once
// a captain is in it; the background world behind the menus starts none.
#include <gtest/gtest.h>

#include "platform/AdventureSettings.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/SpawnWorld.h"

namespace newworldquests {

// Starts an adventure twice on one test world, as a real game and then as a background game, and
// counts the quests on the board before and after a player joins. SetUp builds the world on the
// shipped pack with the SpawnSystem member, and TearDown takes it down through the same helper.
// Each case needs its order kept: reset, the fakeGame flag, startAdventure, the player, then the
// updates that may make the quests.
class NewWorldQuestsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    int countQuests()
    {
        int count = 0;
        // The board can hold null slots, so its size would not do as the number of quests.
        for (const Quest* quest : world.game().getQuestBoard().quests)
            if (quest)
                ++count;
        return count;
    }

    SpawnSystem spawns;
    ServerTestWorld world;
};

TEST_F(NewWorldQuestsTest, AGeneratedWorldMakesItsStartingQuestsOnceACaptainIsIn)
{
    struct Case {
        const char* what;
        bool background;
        bool expectsQuests;
    } cases[] = {
        {"a new adventure", false, true},
        {"the menus' background world", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        world.game().getWorldState().fakeGame = c.background;
        AdventureSettings settings;
        settings.readMenuChoices();
        settings.worldName = "World";
        settings.openingScreen = c.background;
        settings.seed = 140u;
        ASSERT_TRUE(world.game().startAdventure(settings));
        EXPECT_EQ(countQuests(), 0) << "nothing is made before a captain comes";
        TestPlayer* host = world.addPlayer(world.game().getWorldServices().getStartPosition());
        ASSERT_NE(host, nullptr);
        gWorld->setEntityLevel(host->getEntityNumber(), host->getPosition().level, true, true);
        // Five steps of 0.05 add up to 0.25, which must be enough for the pending flag to clear in
        // both cases, also where no quest is made.
        for (int step = 0; step < 5; ++step)
            world.game().update(0.05f);
        EXPECT_FALSE(world.game().getQuestBoard().startingQuestsPending);
        if (c.expectsQuests)
            EXPECT_GT(countQuests(), 0);
        else
            EXPECT_EQ(countQuests(), 0);
        world.game().getWorldState().fakeGame = false;
    }
}

} // namespace newworldquests
