// The shipped actor content: the storm's funnel is never drawn for a spawn,
// a guard or a boss; the shipped rules let creatures notice players; the
// shipped stacks give their lifestone and prayer behaviours their data.
#include <gtest/gtest.h>

#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorLifestoneRegen.h"
#include "server/creatures/BehaviorPray.h"
#include "server/creatures/BehaviorStack.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace {

class ActorContentTest : public testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the world and
    // the loaded rules without checking them again.
    void SetUp() override { ASSERT_TRUE(world.make()); }
    ServerTestWorld world;
};

TEST_F(ActorContentTest, TheTornadoIsNeverDrawnForASpawnAGuardOrABoss)
{
    MonsterType* tornado = gGameRules->findMonsterType("MonsterTornado");
    ASSERT_NE(tornado, nullptr);
    int levelsWithTypes = 0;
    // Each level has its own list, so n runs over that level's count only. A level with no types
    // at all is accepted here.
    for (int level = 1; level <= 100; ++level) {
        const int count = gGameRules->countMonsterTypesForLevel(level, MonsterRarityNormal);
        levelsWithTypes += count > 0 ? 1 : 0;
        for (int n = 0; n < count; ++n)
            EXPECT_NE(gGameRules->getMonsterTypeForLevel(level, n, MonsterRarityNormal), tornado) << level;
    }
    // With every list empty the loop above would compare nothing and still pass, so at least one
    // level must offer a type.
    EXPECT_GT(levelsWithTypes, 0) << "the shipped types spawn somewhere";
    for (int filter : {GameRules::MonsterTypeGuard, GameRules::MonsterTypeBoss}) {
        // Starts empty for each filter. A result of -1 from find means the tornado was not
        // collected.
        Array<MonsterType*> picks;
        gGameRules->collectMonsterTypes(filter, picks, 1, 100);
        EXPECT_EQ(picks.find(tornado), -1) << filter;
    }
}

TEST_F(ActorContentTest, ShippedCreaturesNoticeAPlayerWithinTheirRange)
{
    auto* raider = new Actor;
    raider->setMonsterType(gGameRules->findMonsterType("MonsterPirateSkiff"), 1, false);
    raider->setPosition(Position(1, Vector2(100.0f, 100.0f)));
    // The raider has to be in the entity table before its range is asked for, so a refusal,
    // reported as -1, ends the test here.
    ASSERT_NE(entityTable()->addEntity(raider), -1);
    Player* player = world.addPlayer(Position(1, Vector2(110.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    // The player stands 10 away from the raider, so the range must be greater than that for the
    // player to be noticed.
    EXPECT_GT(raider->getAggressionRange(player), 10.0f);
}

TEST_F(ActorContentTest, ShippedStacksGiveLifestoneAndPrayerTheirData)
{
    const BehaviorLifestoneRegen* regen = nullptr;
    const BehaviorPray* pray = nullptr;
    // Searches the prototypes of every archetype stack and keeps the first of each kind. The cast
    // gives null for any other behaviour, so the search simply moves on. The pointers are only
    // borrowed from the stacks.
    for (const BehaviorStack* stack : gGame->getBehaviorStacks().getArchetypeStacks())
        for (const BehaviorBase* prototype : stack->getPrototypes()) {
            if (!regen)
                regen = dynamic_cast<const BehaviorLifestoneRegen*>(prototype);
            if (!pray)
                pray = dynamic_cast<const BehaviorPray*>(prototype);
        }
    // Checked before the values are read: a null here means that no shipped stack uses the
    // behaviour at all, which is a failure of its own.
    ASSERT_NE(regen, nullptr);
    ASSERT_NE(pray, nullptr);
    EXPECT_GT(regen->settings.maxDistance, 96.0f);
    EXPECT_GT(pray->prayTimer.getMinTime(), 0.0f);
}

} // namespace
