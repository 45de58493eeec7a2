// The composition root's hooks: each provider's hooks are in place while it
// exists and gone once it is removed, so no lower layer calls into a
// provider that has gone.
#include "app/Hooks.h"

#include <gtest/gtest.h>

#include "core/Money.h"
#include "core/Position.h"
#include "rules/GameRulesLookups.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"
#include "server/items/ItemSkills.h"
#include "shared/covenants/CovenantBase.h"

#include "../support/ServerTestWorld.h"

namespace {

TEST(Hooks, WorldHooksFollowTheWorld)
{
    World::createWorld();
    ASSERT_NE(gWorld, nullptr);
    installWorldHooks();
    EXPECT_EQ(gLevelWorldLink, gWorld);
    ASSERT_NE(gLevelLayout, nullptr);
    ASSERT_NE(gWorldDifficultySource, nullptr);
    // The adapters read the world itself.
    EXPECT_EQ(gWorldDifficultySource->getWorldDifficulty(), gWorld->getDifficulty());
    EXPECT_EQ(gWorldDifficultySource->getMonsterLevelOffset(), gWorld->getMonsterLevelOffset());
    EXPECT_EQ(gLevelLayout->getNeighborLevel(0, 0), -1); // an empty world has no levels

    removeWorldHooks();
    EXPECT_EQ(gLevelWorldLink, nullptr);
    EXPECT_EQ(gLevelLayout, nullptr);
    EXPECT_EQ(gWorldDifficultySource, nullptr);
    World::destroyWorld();
}

TEST(Hooks, RemovingLeavesAnotherProvidersHookAlone)
{
    // A hook a test (or another provider) installed is not the world's to remove.
    class OtherSource : public WorldDifficultySource {
      public:
        int getWorldDifficulty() const override { return 3; }
        int getMonsterLevelOffset() const override { return 0; }
    } other;
    World::createWorld();
    installWorldHooks();
    setWorldDifficultySource(&other);
    removeWorldHooks();
    EXPECT_EQ(gWorldDifficultySource, &other);
    setWorldDifficultySource(nullptr);
    World::destroyWorld();
}

TEST(Hooks, RulesHooksProvideMoneyServicesAndTheGameItsCovenantNames)
{
    installRulesHooks();
    ASSERT_NE(gMoneyServices, nullptr);
    // Without rules loaded the rates read as 0: everything stays copper.
    EXPECT_EQ(gMoneyServices->getCopperToSilverConversion(), 0);
    // The covenants are the game's: the engine's rules hooks leave them out.
    EXPECT_EQ(gCovenantTextHooks.getName, nullptr);
    installGameRulesHooks();
    // A covenant's lines carry its own name (without a definition, no
    // colour and no short name of its own).
    CovenantBase covenant;
    covenant.name = "Wayfarers";
    ASSERT_NE(gCovenantTextHooks.getName, nullptr);
    ASSERT_NE(gCovenantTextHooks.getShortName, nullptr);
    ASSERT_NE(gCovenantTextHooks.getColor, nullptr);
    EXPECT_EQ(gCovenantTextHooks.getName(&covenant), "Wayfarers");
    EXPECT_EQ(gCovenantTextHooks.getShortName(&covenant), "Wayfarers");
    EXPECT_EQ(gCovenantTextHooks.getColor(&covenant), 0);
    ASSERT_NE(gSkillDefinitionHooks.makeStatusEffect, nullptr);
    removeGameRulesHooks();
    EXPECT_EQ(gCovenantTextHooks.getName, nullptr);
    EXPECT_EQ(gSkillDefinitionHooks.makeStatusEffect, nullptr);
    EXPECT_NE(gMoneyServices, nullptr);
    removeRulesHooks();
    EXPECT_EQ(gMoneyServices, nullptr);
}

TEST(Hooks, GameHooksFollowTheServerWorld)
{
    // The test world installs them with the Game, as the program does.
    ServerTestWorld world;
    ASSERT_TRUE(world.make());
    EXPECT_EQ(gEntityWorld, &gGame->getWorldServices());
    EXPECT_NE(gItemSkillProvider, nullptr);
    removeGameHooks();
    EXPECT_EQ(gEntityWorld, nullptr);
    EXPECT_EQ(gItemSkillProvider, nullptr);

    installGameHooks();
    EXPECT_EQ(gEntityWorld, &gGame->getWorldServices());
}

} // namespace
