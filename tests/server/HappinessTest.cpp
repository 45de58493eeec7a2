// Town NPC happiness: the multipliers and random rounding of a change, the
// floating text the players on screen see, and the local hero.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"

#include "../support/ServerTestWorld.h"

namespace {

// Places a town NPC at x 100 with one player 50 units away and another 200 units away, so an
// onScreenDistance of 80 separates them. The tests change the happiness and then count the lines
// the connection recorded for each player. Both thresholds are written to the global game rules
// after the world is made.
class HappinessTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        gGameRules->onScreenDistance = 80.0f;
        gGameRules->localHeroMinHappiness = 80;
        world.setTownSlots({"Normal"});
        npc = world.addTownNpc<Actor>(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
        near = world.addPlayer(Position(0, Vector2(150.0f, 100.0f)));
        far = world.addPlayer(Position(0, Vector2(300.0f, 100.0f)));
        ASSERT_TRUE(npc && near && far);
        // Drops the lines recorded while the world was filled, so the tests count only what they
        // cause.
        world.connection.clear();
    }
    int linesWith(const Player* player, const String& text) { return world.connection.linesWith(player, text); }

    ServerTestWorld world;
    Actor* npc = nullptr;
    TestPlayer* near = nullptr;
    TestPlayer* far = nullptr;
};

TEST_F(HappinessTest, AChangeIsScaledRoundedAndShownToThePlayersOnScreen)
{
    struct Case {
        float amount, positiveMult, negativeMult;
        int change;
        const char* text;
    };
    // The products are whole numbers, 3 * 2 = 6 and -2 * 1.5 = -3, so the random rounding cannot
    // alter the result.
    const Case cases[] = {
        {3.0f, 2.0f, 1.0f, 6, "dmg %d ^c002+6$$Hap$$"},
        {-2.0f, 1.0f, 1.5f, -3, "dmg %d ^c001-3$$UHap$$"},
        {10.0f, 0.0f, 1.0f, 0, nullptr}, // rounds to 0: nothing at all
        {0.0f, 1.0f, 1.0f, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        gGameRules->positiveHappinessMult = c.positiveMult;
        gGameRules->negativeHappinessMult = c.negativeMult;
        // Starting from 50 keeps each result below the hero threshold of 80, and the clear that
        // follows discards lines from this reset.
        npc->setHappiness(50);
        world.connection.clear();
        npc->changeHappiness(c.amount);
        EXPECT_EQ(npc->getHappiness(), 50 + c.change);
        if (!c.text) {
            EXPECT_TRUE(world.connection.linesOf(near).empty());
            continue;
        }
        // Fills the %d of the expected text with the entity number of the NPC.
        const String text = formatString(c.text, npc->getEntityNumber());
        EXPECT_EQ(linesWith(near, text), 1);
        EXPECT_EQ(linesWith(far, text), 0) << "beyond OnScreenDistance";
    }
}

TEST_F(HappinessTest, CrossingTheLocalHeroThresholdGivesOrTakesTheEffect)
{
    const String name = world.game().getNews().getEntityDisplayName(npc);
    const String hero = LocalizationSystem::makeKey("NpcLocalHero", "%s", name.c_str());
    const String notHero = LocalizationSystem::makeKey("NpcNotLocalHero", "%s", name.c_str());
    npc->setHappiness(79);
    EXPECT_FALSE(npc->hasStatusEffect("StatusEffectLocalHero"));
    // The threshold itself counts: 79 is not enough and 80 is.
    npc->setHappiness(80);
    EXPECT_TRUE(npc->hasStatusEffect("StatusEffectLocalHero"));
    EXPECT_EQ(linesWith(far, hero), 1) << "told to everyone";
    // Staying above changes nothing.
    npc->setHappiness(95);
    EXPECT_EQ(linesWith(far, hero), 1);
    EXPECT_EQ(linesWith(far, notHero), 0);
    npc->setHappiness(79);
    EXPECT_FALSE(npc->hasStatusEffect("StatusEffectLocalHero"));
    EXPECT_EQ(linesWith(far, notHero), 1);
    // Already below the threshold, so going from 79 to 10 crosses nothing and the count stays at
    // 1.
    npc->setHappiness(10);
    EXPECT_EQ(linesWith(far, notHero), 1);
}

TEST_F(HappinessTest, OnlyTownNpcsHaveHappiness)
{
    auto* monster = new Actor;
    monster->setPosition(Position(0, Vector2(120.0f, 100.0f)));
    ASSERT_NE(world.game().getEntityTable().addEntity(monster), -1);
    // Writes the stat directly to 79, so that either call below would cross the threshold of 80 if
    // it took effect.
    monster->setStat(StatHappiness, 79);
    monster->setHappiness(90);
    monster->changeHappiness(5.0f);
    EXPECT_EQ(monster->getStat(StatHappiness), 79);
    EXPECT_FALSE(monster->hasStatusEffect("StatusEffectLocalHero"));
    EXPECT_TRUE(world.connection.linesOf(near).empty());
}

} // namespace
