// Scanning and discovering a planet: the player's reach, the timed scan, the
// discovery experience, the discovery finds in their order and the
// "DiscoveredPlanet" message.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "rules/PlanetType.h"
#include "server/creatures/Actor.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"

#include "../support/SpawnWorld.h"
#include "PlanetTestPack.h"

namespace {

using planettests::PlanetFixture;

// setFlag takes this mask while isFlagSet takes the bit index, so 1u << 11 here and isFlagSet(11)
// in the tests mean the same flag. A change to one needs a change to the other.
const unsigned undiscovered = 1u << 11;

// Sets up an undiscovered planet with a player standing on its position, scan times of zero and a
// chest hook that records instead of dropping loot. A test picks its finds with setFinds, calls
// use or activate on the planet, then reads the flag, the recorded chests, the player's awards and
// the lines sent.
class PlanetDiscoveryTest : public PlanetFixture {
  protected:
    void arrange() override
    {
        planet = makePlanet();
        planet->setFlag(undiscovered, true);
        player = world.addPlayer(planet->getPosition());
        ASSERT_NE(player, nullptr);
        // Kept so that the loot test can put the real hook back after the recorder below has
        // replaced it.
        shippedFind = game().getHooks().giveChestNear;
        // The recorder makes no items. It notes the chest's name, so the order of the calls is the
        // order in which the finds succeeded.
        game().getHooks().giveChestNear = [this](Entity& receiver, DatabaseEntry& chest, const Position&,
                                                 int) {
            EXPECT_EQ(&receiver, player);
            given.push_back(chest.getName());
        };
        // Discovery at once unless a test asks for a scan.
        settingsOf(game()).minPlanetScanTime = 0.0f;
        settingsOf(game()).basePlanetScanTime = 0.0f;
        settingsOf(game()).planetScanTimeIncreasePerLevel = 0.0f;
        settingsOf(game()).planetScanTimeDecreasePerLevel = 0.0f;
        // Drops the lines sent while setting up, so the tests count only what their own calls
        // cause.
        world.connection.clear();
    }

    // One row of the four parallel lists that setFinds fills.
    struct Find {
        const char* chest;
        const char* requiredEffect;
        const char* text;
        float chance;
    };
    // Replaces all finds in the rules. The four lists are emptied and refilled together because
    // one index must mean the same find in each of them.
    void setFinds(std::initializer_list<Find> finds)
    {
        GameRules& rules = *gGameRules;
        rules.planetChestName.clear();
        rules.planetChestRequiredStatusEffect.clear();
        rules.planetChestText.clear();
        rules.planetChestChance.clear();
        for (const Find& find : finds) {
            rules.planetChestName.push_back(find.chest);
            rules.planetChestRequiredStatusEffect.push_back(find.requiredEffect);
            rules.planetChestText.push_back(find.text);
            rules.planetChestChance.push_back(find.chance);
        }
    }

    // Ground items on the planet's level within reach of it.
    int groundItemsNearPlanet() const
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            // The cast gives null for a slot that holds something other than a ground item, so
            // such slots drop out in the test below.
            const auto* ground = dynamic_cast<const ItemGround*>(gGame->getEntityTable().getEntity(slot));
            // The level is compared as well as the distance, so an item at the same coordinates on
            // another level is not counted.
            if (ground && ground->getPosition().level == planet->getPosition().level &&
                ground->getPosition().getDistanceTo(planet->getPosition()) < 100.0f)
                ++count;
        }
        return count;
    }

    Actor* planet = nullptr;
    // Chest names in the order in which the hook was called. A test that runs several cases has to
    // empty it between them.
    std::vector<String> given;
    std::function<void(Entity&, DatabaseEntry&, const Position&, int)> shippedFind;
};

TEST_F(PlanetDiscoveryTest, NoFindSaysDiscoveredPlanetWithNameAndSize)
{
    // Skipped: no chance, an effect the planet lacks, a name that is no chest.
    setFinds({{"ChestPlanetSalvage", "", "FindA", 0.0f},
              {"ChestPlanetSalvage", "TestGenocide", "FindB", 1.0f},
              {"TestPlanetRings", "", "FindC", 1.0f}});
    planet->use(player);
    EXPECT_FALSE(planet->isFlagSet(11));
    EXPECT_TRUE(given.empty());
    // The message names the planet and its size. Size 2 is the size of the fixture's planet.
    const String expected = LocalizationSystem::makeKey(
        "DiscoveredPlanet", "%s %s", game().getNews().getEntityDisplayName(planet).c_str(),
        gGameRules->findPlanetType("TestPlanetType")->getSizeTypeName(2).c_str());
    EXPECT_EQ(linesWith(expected.c_str()), 1);
    // The three texts share the beginning "Find", so this one count covers them all.
    EXPECT_EQ(linesWith("Find"), 0);
    // Experience of kind 4: 1 + the productions of 200 people at level 1.
    ASSERT_EQ(player->experienceAwards.size(), 1u);
    EXPECT_EQ(player->experienceAwards[0].kind, 4);
    // At 200 people the terms are food 10 + 2 x 200, minerals 4 + 200, technology 2 + 0.5 x 200
    // and money 3 + 200. With the 1 that makes 920.
    EXPECT_FLOAT_EQ(player->experienceAwards[0].amount, 1.0f + 410.0f + 204.0f + 102.0f + 203.0f);
    // The award carries the monster level of the planet's level, not the level of the player.
    EXPECT_EQ(player->experienceAwards[0].level,
              game().getWorldServices().getMonsterLevel(planet->getPosition().level));
}

TEST_F(PlanetDiscoveryTest, FindsAreTriedInOrderAndOnlyAnUncertainOneEndsTheSearch)
{
    // The chests are listed in the order in which they must be given.
    struct Case {
        const char* what;
        std::initializer_list<Find> finds;
        std::vector<String> chests;
        bool discoveredMessage;
    };
    const Case cases[] = {
        {"certain finds go on",
         {{"ChestPlanetSalvage", "", "FindA", 1.0f}, {"ChestPlanetRelic", "", "FindB", 1.0f}},
         {"ChestPlanetSalvage", "ChestPlanetRelic"},
         false},
        {"an uncertain find ends it",
         {{"ChestPlanetRelic", "", "FindA", 0.9999f}, {"ChestPlanetSalvage", "", "FindB", 1.0f}},
         {"ChestPlanetRelic"},
         false},
        {"a required effect the planet carries",
         {{"ChestPlanetRelic", "TestGenocide", "FindA", 1.0f}},
         {"ChestPlanetRelic"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Discovery clears the flag and the planet is shared by the cases, so each case has to set
        // it again.
        planet->setFlag(undiscovered, true);
        planet->addStatusEffectByName("TestGenocide", planet, 1, false);
        given.clear();
        world.connection.clear();
        setFinds(c.finds);
        // Discovery is reached through activate here and through use in the test above.
        planet->activate(player);
        EXPECT_EQ(given, c.chests);
        EXPECT_EQ(linesWith("FindA"), 1);
        // In the second case FindB would be certain, but the success at 0.9999 before it ends the
        // search, so its text must not appear.
        EXPECT_EQ(linesWith("FindB"), c.chests.size() > 1 ? 1 : 0);
        EXPECT_EQ(linesWith("DiscoveredPlanet"), c.discoveredMessage ? 1 : 0);
    }
}

// The find is the chest's loot, made by the spawn system beside the planet.
TEST_F(PlanetDiscoveryTest, AFindLeavesItsChestsLootBesideThePlanet)
{
    SpawnSystem spawns;
    setSpawnSystem(&spawns);
    // The world's ground items go before the spawn system they may reach.
    struct Uninstall {
        // Locals are destroyed in reverse order, so this runs before spawns goes away, and also
        // when an assertion below returns early. The world is reset first, while the spawn system
        // is still installed.
        ServerTestWorld& world;
        ~Uninstall()
        {
            world.reset();
            setSpawnSystem(nullptr);
        }
    } uninstall{world};
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    game().getHooks().giveChestNear = shippedFind;
    // Two to three items, every one rolled.
    setFinds({{"ChestPlanetRelic", "", "FindA", 1.0f}});
    spawnworld::prepareLevel(*gWorld->getLevel(planet->getPosition().level));
    // Counted beforehand, so items already lying near the planet do not pass for loot.
    const int before = groundItemsNearPlanet();
    planet->use(player);
    EXPECT_FALSE(planet->isFlagSet(11));
    EXPECT_EQ(linesWith("FindA"), 1);
    // The number of items is rolled, so only the lower bound of two is checked.
    EXPECT_GE(groundItemsNearPlanet() - before, 2);
}

TEST_F(PlanetDiscoveryTest, ADiscoveredPlanetIsNeitherScannedNorFoundAgain)
{
    // A certain find would show up in the given list if the planet were discovered a second time.
    setFinds({{"ChestPlanetSalvage", "", "FindA", 1.0f}});
    planet->setFlag(undiscovered, false);
    planet->use(player);
    planet->activate(player);
    EXPECT_TRUE(given.empty());
    EXPECT_TRUE(player->experienceAwards.empty());
    EXPECT_TRUE(world.connection.linesOf(player).empty());
}

TEST_F(PlanetDiscoveryTest, APlayerOutOfReachCannotScan)
{
    // The level stays the same, so distance alone is what stops the scan.
    player->setPosition(Position(planet->getPosition().level, Vector2(900.0f, 900.0f)));
    planet->use(player);
    EXPECT_TRUE(planet->isFlagSet(11));
    EXPECT_TRUE(player->experienceAwards.empty());
    EXPECT_FALSE(player->isUsingEntity());
}

TEST_F(PlanetDiscoveryTest, AScanTimeMakesScanningATimedAction)
{
    // The other scan times stay at zero from arrange, so the timer below shows exactly this base
    // time.
    settingsOf(game()).basePlanetScanTime = 4.0f;
    planet->use(player);
    EXPECT_TRUE(planet->isFlagSet(11)) << "not discovered before the scan ends";
    EXPECT_TRUE(player->isUsingEntity());
    // The expected line holds the player's entity number, the duration with six decimals and the
    // action.
    EXPECT_EQ(
        linesWith(
            formatString("timer %d 4.000000 %d", player->getEntityNumber(), TimedActionScanning).c_str()),
        1);
}

} // namespace
