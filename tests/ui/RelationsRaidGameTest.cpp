// A raid ordered on the relations screen in a single-player game over the
// in-process connection, with the shipped rules and menus: the crew chosen
// from the raid page's list (the recruits of slots 1 and 4) reaches the
// server as those recruits' entity numbers, and the server's raid starts
// with exactly them as its crew.
#include <gtest/gtest.h>

#include "../support/SinglePlayerWorld.h"
#include "UiTestSupport.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/RelationsRaidList.h"
#include "ui/widgets/RelationsTalkPanel.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIRelationsMenu.h"

namespace relationsraidgametest {

class RelationsRaidGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startGame());
        uiHooks.gameStarted = true;
        startInterface();
        ui->loadSettings();
        ui->loadMenus(false);
    }
    void TearDown() override { endInterface(); }

    uitest::SettableUIHooks uiHooks;
};

TEST_F(RelationsRaidGameTest, TheRaidStartsWithTheRecruitsChosenOnTheScreen)
{
    Covenant* own = serverPlayer->getCovenant();
    ASSERT_NE(own, nullptr);
    // A merchant house the player's covenant knows, at peace.
    auto* other = new Covenant;
    other->setDefinition("RaceMeravin");
    gGame->getCovenants().addCovenant(other);
    gGame->getCovenants().markWorldCovenants();
    const int target = other->covenantIndex;
    ASSERT_NE(target, own->covenantIndex);
    other->setTreaty(own->covenantIndex, CovenantTreatyPeace, Time(), true);
    own->setTreaty(target, CovenantTreatyPeace, Time(), true);

    // Five crew members beside the player: places 0 to 4.
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    Array<int> numbers;
    for (int place = 0; place < 5; ++place) {
        auto* creature = new Actor;
        creature->setMonsterType(type, 1, false);
        creature->setPosition(serverPlayer->getPosition());
        ASSERT_NE(entityTable()->addEntity(creature), -1);
        own->addRecruit(creature);
        ASSERT_EQ(own->findRecruitPlace(creature), place);
        numbers.push_back(creature->getEntityNumber());
    }
    PlayerCovenantClient* mirror = dynamic_cast<PlayerCovenantClient*>(w.client->getPlayerCovenant());
    ASSERT_NE(mirror, nullptr);
    ASSERT_TRUE(runUntil([&] { return mirror->getRecruit(4) && mirror->getRecruit(4)->entityIndex == numbers[4]; }));
    ASSERT_TRUE(runUntil([&] { return game->covenantCount > target && game->getCovenant(target, false); }));

    auto* screen = dynamic_cast<UIRelationsMenu*>(ui->findMenu("Relations"));
    ASSERT_NE(screen, nullptr);
    screen->setVisible(true, true);
    screen->talkToCovenant(target);
    screen->update(frameSeconds);
    screen->runCommand("menuCommand RaidMenu");
    ASSERT_EQ(screen->talk().currentPage(), RelationsPage::Raid);
    UIList* list = screen->raid().list;
    ASSERT_NE(list, nullptr);
    list->fillRows();
    ASSERT_EQ(list->rows.size(), 5u);
    list->multiSelected.assign(list->rows.size(), false);
    for (size_t row = 0; row < list->rows.size(); ++row)
        list->multiSelected[row] = list->rows[row]->value == "1" || list->rows[row]->value == "4";
    screen->runCommand("menuCommand StartRaid");
    EXPECT_FALSE(screen->isVisible());

    ASSERT_TRUE(runUntil([&] { return own->raidTargetIndex == target; }));
    // The crew is the recruits of those two places, and no other.
    EXPECT_EQ(own->raidPlaces, Array<int>({1, 4}));
}

} // namespace relationsraidgametest
