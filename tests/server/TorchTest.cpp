// Torches: the light in network and single-player games, rain, wind and the
// freezing season, fire and cold (also from area damage), use, breaking
// (into a chest with its loot) and the saved lit flag.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "server/combat/CombatSystem.h"
#include "server/entities/Chest.h"
#include "server/entities/Torch.h"
#include "server/game/Weather.h"

#include "ContainerTestWorld.h"

namespace {

// TestTorchNoChecks takes MaxRain 2 from TestTorchRain and only sets WeatherTime to 0, so a
// different result between the two comes from that key alone.
const char* const torchEntries = R"(
TestTorchFlicker
{
    Base                        TorchBeacon
    LightFalloff                200
    FlickerTime                 0.1
    FlickerIntensity            0.25
    FlickerMaxDistance          4
}

TestTorchRain
{
    Base                        TorchBeacon
    WeatherTime                 0.5
    MaxRain                     2
}

TestTorchNoChecks
{
    Base                        TestTorchRain
    WeatherTime                 0
}

TestTorchFragile
{
    Base                        TorchBeacon
    Breakable                   1
    EffectedByFire              1
    EffectedByIce               1
}
)";

class TorchTest : public ContainerTest {
  protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        addEntries(torchEntries);
    }
    void TearDown() override
    {
        // Tests change the network flag, the weather and the day on the shared world objects, so
        // all three go back before the base fixture's own TearDown.
        world.connection.multiplayer = false;
        // Null unless rainAtPlace got as far as its swap. The same call that put the test's
        // weather in puts the world's own back and hands the test's out.
        if (testWeather)
            testWeather = game().replaceWeather(std::move(testWeather));
        game().dayOfYear = 0;
        ContainerTest::TearDown();
    }

    Torch* spawnTorch(const char* entry)
    {
        auto* torch = dynamic_cast<Torch*>(game().spawnObjectByName(entry, place, false));
        EXPECT_NE(torch, nullptr) << entry;
        return torch;
    }
    float lightValue(const Torch& torch)
    {
        Color color;
        // The light value is 0 for an unlit torch, so this one number tells both whether it shines
        // and how strongly.
        float value = 0.0f;
        torch.getLight(color, value);
        return value;
    }
    // The world's weather becomes rain of that strength over the place, for
    // the rest of the test.
    void rainAtPlace(float strength)
    {
        // A member and not a local, because the weather is loaded from a pointer to it and stays
        // in the world after this function returns. It is declared before testWeather and so is
        // destroyed after it.
        weatherEntry = std::make_unique<DatabaseEntry>(gDatabase, "TestTorchWeather");
        // The change and tornado times of 1000 lie far beyond the few seconds a test runs, so the
        // weather does not alter by itself. The front intensity limit of 10 leaves room for the
        // strength of 3 that is used.
        for (const auto& key :
             {std::make_pair("MaxFronts", "2"), std::make_pair("MaxFrontIntensity", "10"),
              std::make_pair("MaxTotalIntensity", "-1"), std::make_pair("MaxFrontWindSpeed", "2"),
              std::make_pair("MaxTotalWindSpeed", "-1"), std::make_pair("RandomChangeTime", "1000"),
              std::make_pair("TornadoTryTime", "1000")})
            weatherEntry->setKey(key.first, key.second);
        auto weather = std::make_unique<Weather>();
        weather->load(weatherEntry.get());
        weather->reset();
        Front front;
        // With no fade-in and a long hold, the front counts in full at once, and place lies at its
        // centre, inside the full radius.
        front.fadeUpTimer.start(0.0f);
        front.holdTime = 1000.0f;
        front.holdTimer.start(front.holdTime);
        front.changeTimer.start(1000.0f);
        front.intensity = strength;
        front.position = place;
        front.fullRadius = 100.0f;
        front.fadeRadius = 200.0f;
        PackedData data;
        // readFronts takes the number of fronts and then the fronts themselves, so the single
        // front is written in that form and read back from the start.
        data.writeInt(1, 32);
        front.write(data);
        data.resetPosition();
        ASSERT_TRUE(weather->readFronts(data));
        testWeather = std::move(weather);
        // Before this call testWeather holds the new weather; after it, the world's own, for
        // TearDown to put back. A failed read returns earlier, with testWeather still null, and
        // TearDown then swaps nothing.
        testWeather = game().replaceWeather(std::move(testWeather));
        float rain = 0.0f;
        Vector2 wind;
        game().getWorldServices().getWeatherAt(place, rain, wind);
        // Without rain at the place, a torch that stays lit would prove nothing.
        ASSERT_FLOAT_EQ(rain, strength);
    }

    std::unique_ptr<DatabaseEntry> weatherEntry;
    // The world's own weather while the test's is in place.
    std::unique_ptr<Weather> testWeather;
};

TEST_F(TorchTest, ANetworkGameKeepsTheLightSteady)
{
    world.connection.multiplayer = true;
    Torch* torch = spawnTorch("TestTorchFlicker");
    for (int i = 0; i < 20; ++i) {
        runFor(0.1f);
        EXPECT_EQ(lightValue(*torch), 200.0f);
        EXPECT_EQ(torch->getLightOffset().length(), 0.0f);
    }
}

TEST_F(TorchTest, ASinglePlayerGameFlickersWithinItsRange)
{
    Torch* torch = spawnTorch("TestTorchFlicker");
    // A steady light would pass the range checks below (200 less or plus 0.25 x 200 = 50), so the
    // test also asks that value and offset changed at least once.
    bool varied = false, moved = false;
    for (int i = 0; i < 20; ++i) {
        runFor(0.1f);
        const float value = lightValue(*torch);
        EXPECT_GE(value, 150.0f);
        EXPECT_LE(value, 250.0f);
        EXPECT_LE(torch->getLightOffset().length(), 4.0f);
        varied = varied || value != 200.0f;
        moved = moved || torch->getLightOffset().length() > 0.0f;
    }
    EXPECT_TRUE(varied);
    EXPECT_TRUE(moved);
}

TEST_F(TorchTest, RainPutsItOutUnlessTheFreezingHalvesIt)
{
    rainAtPlace(3.0f);
    struct Case {
        const char* entry;
        int dayOfYear; // below 90 freezes
        bool litAfter;
    };
    // Rain of 3 is over MaxRain 2 on day 200; on day 10 it counts as 1.5 and the torch stays lit.
    // With a WeatherTime of 0 the rain is not looked at, though MaxRain is still 2.
    for (const Case& c : {Case{"TestTorchRain", 200, false}, Case{"TestTorchRain", 10, true},
                          Case{"TestTorchNoChecks", 200, true}, Case{"TorchBeacon", 200, true}}) {
        SCOPED_TRACE(testing::Message() << c.entry << " day " << c.dayOfYear);
        game().dayOfYear = c.dayOfYear;
        Torch* torch = spawnTorch(c.entry);
        ASSERT_TRUE(torch->isLit());
        // Covers two WeatherTime periods of 0.5, so a rain check falls within the run.
        runFor(1.0f);
        EXPECT_EQ(torch->isLit(), c.litAfter);
        game().getEntityTable().removeEntity(torch, true);
    }
}

TEST_F(TorchTest, AWindGustBlowsOutTorchesItReaches)
{
    Torch* lamp = spawnTorch("TorchLamp");     // MaxWind 1.5
    Torch* beacon = spawnTorch("TorchBeacon"); // no MaxWind
    lamp->setLit(true);
    // The gusts that must fail come first, because nothing relights the lamp in between. 1.0 is
    // under its limit; 5.0 is well over it but lands 500 away with a radius of 50; 1.5 equals the
    // limit, and that is enough.
    game().getWeather()->addEffect(place, 50.0f, 1.0f);
    EXPECT_TRUE(lamp->isLit());
    game().getWeather()->addEffect(place + Vector2(500.0f, 0.0f), 50.0f, 5.0f);
    EXPECT_TRUE(lamp->isLit()) << "out of reach";
    game().getWeather()->addEffect(place, 50.0f, 1.5f);
    EXPECT_FALSE(lamp->isLit());
    EXPECT_TRUE(beacon->isLit());
}

TEST_F(TorchTest, FireLightsAndColdPutsOut)
{
    struct Case {
        const char* entry;
        bool litBefore;
        int amount;
        DamageType type;
        bool litAfter;
    };
    // An amount of 0 still lights or puts out, a negative one does not. Fire and cold work on
    // TestTorchFragile through the two EffectedBy keys it adds; the plain TorchBeacon ignores
    // both.
    for (const Case& c : {Case{"TestTorchFragile", false, 0, DamageTypeFire, true},
                          Case{"TestTorchFragile", true, 0, DamageTypeCold, false},
                          Case{"TestTorchFragile", false, -1, DamageTypeFire, false},
                          Case{"TestTorchFragile", false, 5, DamageTypePhysical, false},
                          Case{"TorchBeacon", false, 5, DamageTypeFire, false},
                          Case{"TorchBeacon", true, 5, DamageTypeCold, true}}) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.amount << " of type " << c.type);
        Torch* torch = spawnTorch(c.entry);
        torch->setLit(c.litBefore);
        torch->onDamageTaken(nullptr, c.amount, c.type);
        EXPECT_EQ(torch->isLit(), c.litAfter);
        EXPECT_EQ(lightValue(*torch), c.litAfter ? 400.0f : 0.0f);
        game().getEntityTable().removeEntity(torch, true);
    }
}

TEST_F(TorchTest, AreaDamageReachesTorches)
{
    // Shipped torches: a lamp that fire lights and cold puts out, and a
    // brazier that breaks.
    struct Case {
        const char* entry;
        bool litBefore;
        DamageType type;
        bool litAfter;
        // When this is true, litAfter is not checked, since the torch is already being removed.
        bool broken;
    };
    for (const Case& c : {Case{"TorchLamp", false, DamageTypeFire, true, false},
                          Case{"TorchLamp", true, DamageTypeCold, false, false},
                          Case{"TorchBrazier", true, DamageTypePhysical, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.entry << " by damage of type " << c.type);
        Torch* torch = spawnTorch(c.entry);
        torch->setLit(c.litBefore);
        // Goes through the combat system, so this also tests that a torch is found as a target in
        // the area, which the direct onDamageTaken call in the test above does not.
        gCombatSystem->doAreaDamage(player, place, 3.0f, 5, c.type, false);
        EXPECT_EQ(torch->isBeingRemoved(), c.broken);
        if (!c.broken) {
            EXPECT_EQ(torch->isLit(), c.litAfter);
        }
        game().getEntityTable().removeEntity(torch, true);
    }
}

TEST_F(TorchTest, UsingItToggles)
{
    Torch* torch = spawnTorch("TorchBeacon");
    torch->activate(player);
    EXPECT_FALSE(torch->isLit());
    torch->activate(player);
    EXPECT_TRUE(torch->isLit());
}

TEST_F(TorchTest, OnlyABreakableTorchDies)
{
    Torch* sturdy = spawnTorch("TorchBeacon");
    EXPECT_FALSE(sturdy->canBeAttacked());
    // Even 100 damage leaves this torch at 1 health, while a single point is enough for the
    // breakable one below.
    sturdy->takeDamage(100, player, false, false, false, false, false, false, false, false);
    EXPECT_EQ(sturdy->getHealth(), 1);
    EXPECT_FALSE(sturdy->isBeingRemoved());

    Torch* fragile = spawnTorch("TestTorchFragile");
    EXPECT_TRUE(fragile->canBeAttacked());
    EXPECT_FALSE(fragile->showDamage());
    fragile->takeDamage(1, player, false, false, false, false, false, false, false, false);
    EXPECT_LE(fragile->getHealth(), 0);
    EXPECT_TRUE(entitiesOf("ChestCrate").empty());
}

TEST_F(TorchTest, ABrazierBreaksIntoItsChestAndItsLoot)
{
    Torch* brazier = spawnTorch("TorchBrazier");
    brazier->takeDamage(1, player, false, false, false, false, false, false, false, false);
    // The size is asserted before the first element is taken, here and for the loot. The chest
    // must be broken already and stand exactly where the torch stood, and the loot is tied to the
    // chest.
    const std::vector<Entity*> chests = entitiesOf("ChestCrate");
    ASSERT_EQ(chests.size(), 1u);
    auto* chest = dynamic_cast<Chest*>(chests[0]);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->isBroken());
    EXPECT_EQ(chest->getPosition().getDistanceTo(place), 0.0f);
    ASSERT_EQ(spawns.loot.size(), 1u);
    EXPECT_EQ(spawns.loot[0].chest, chest);
    EXPECT_TRUE(brazier->isBeingRemoved());
}

TEST_F(TorchTest, TheLitFlagIsSaved)
{
    Torch* torch = spawnTorch("TorchBeacon");
    // Beacons spawn lit, so the second torch can only be unlit because it read the flag from the
    // data.
    torch->setLit(false);
    PackedData data;
    torch->writeState(data);
    data.resetPosition();
    Torch* loaded = spawnTorch("TorchBeacon");
    ASSERT_TRUE(loaded->readState(data, 0));
    EXPECT_FALSE(loaded->isLit());
    EXPECT_EQ(lightValue(*loaded), 0.0f);
    // Data that ends before the flag makes readState report failure.
    PackedData empty;
    EXPECT_FALSE(loaded->readState(empty, 0));
}

} // namespace
