// Weather fronts: starting, ending, their reach and caps, what they bring
// near their centres, and the fronts block of the world save.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Projectile.h"
#include "server/game/Weather.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace {

// The settings of a front that a test cares about. It is a plain aggregate, so a brace list fills
// the fields in this order and those left out keep their defaults: {at(500, 500)} is a windless
// front of intensity 0.5.
struct FrontSpec {
    Position at;
    float intensity = 0.5f;
    Vector2 wind = Vector2(0.0f, 0.0f);
    // With these radii a front weighs fully up to 100 units from its centre, half at 200 and
    // nothing from 300 on.
    float fullRadius = 100.0f;
    float fadeRadius = 300.0f;
};

// Tests tune with set() and then build with make(). A weather reads its entry inside make(), so a
// later set() shows only in the next one built. The keys persist for the whole test, which lets a
// loop change one value and keep the rest.
class WeatherTest : public ::testing::Test {
  protected:
    // The defaults allow six fronts and switch the caps on the sums off with -1. The change and
    // tornado times of 1000 lie far beyond the few seconds the tests run, so neither disturbs a
    // test that doesn't ask for it.
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // world that could not be built.
        ASSERT_TRUE(world.make());
        // Puddles are plain objects here: the test sees which entry is asked for.
        world.game().getHooks().objectKindOf = [](DatabaseEntry*) -> Entity* { return new Entity; };
        set("MaxFronts", "6");
        set("MaxFrontIntensity", "1");
        set("MaxTotalIntensity", "-1");
        set("MaxFrontWindSpeed", "2");
        set("MaxTotalWindSpeed", "-1");
        set("RandomChangeTime", "1000");
        set("TornadoTryTime", "1000");
    }

    // Runs before the fixture's members are destroyed, so the game is still there to have its hook
    // cleared.
    void TearDown() override { world.game().getHooks().objectKindOf = nullptr; }

    // An entry answers its first value of a key, so each weather gets a
    // fresh entry holding the latest values.
    void set(const char* key, const char* value) { keys[key] = value; }

    // A weather with the entry's tuning; the fronts given are read through
    // the save block, each holding at full strength for a long while.
    std::unique_ptr<Weather> make(const std::vector<FrontSpec>& specs = {})
    {
        // The entries are held by pointer, so growing the vector doesn't move them: an entry
        // handed to an earlier weather keeps its address when a test builds a second one.
        entries.push_back(std::make_unique<DatabaseEntry>(gDatabase, "TestWeather"));
        for (const auto& key : keys)
            entries.back()->setKey(key.first, key.second);
        auto weather = std::make_unique<Weather>();
        // The tuning has to come before the fronts are read, because MaxFronts decides how many of
        // them find a slot.
        weather->load(entries.back().get());
        weather->reset();
        PackedData data;
        // The block is a 32-bit count followed by the fronts back to back. writeFronts() lays it
        // out the same way, which the tests of damaged blocks rely on.
        data.writeInt(static_cast<int>(specs.size()), 32);
        for (const FrontSpec& spec : specs) {
            Front front;
            // A fade-in of no length leaves nothing to wait for, so the front counts at full
            // strength at once. The hold and change timers of 1000 then keep it there.
            front.fadeUpTimer.start(0.0f);
            front.holdTime = 1000.0f;
            front.holdTimer.start(front.holdTime);
            front.changeTimer.start(1000.0f);
            front.intensity = spec.intensity;
            front.wind = spec.wind;
            front.position = spec.at;
            front.fullRadius = spec.fullRadius;
            front.fadeRadius = spec.fadeRadius;
            front.write(data);
        }
        // Writing leaves the position at the end of the data, so it must be rewound before
        // reading.
        data.resetPosition();
        // EXPECT is needed here: an ASSERT returns without a value, which a function returning a
        // weather can't do.
        EXPECT_TRUE(weather->readFronts(data));
        return weather;
    }

    static Position at(float x, float y, int level = 0) { return Position(level, Vector2(x, y)); }

    // Counts over the whole entity table, including what earlier steps of the test left behind.
    // Callers either start from none or compare with a count taken before.
    int countModel(const char* model) const
    {
        int count = 0;
        for (const GameEntityData& slot : gGame->getEntityTable().getSlots())
            if (slot.entity && slot.entity->getModelName() == model)
                ++count;
        return count;
    }

    // An entity may have no entry, so that is checked before its name is read. Puddles are found
    // this way, since the hook makes them plain entities without a class of their own.
    int countEntry(const char* name) const
    {
        int count = 0;
        for (const GameEntityData& slot : gGame->getEntityTable().getSlots())
            if (slot.entity && slot.entity->getDatabaseEntry() &&
                slot.entity->getDatabaseEntry()->getName() == name)
                ++count;
        return count;
    }

    ServerTestWorld world;
    std::map<String, String> keys;
    // Owns the entries until the test ends, well after make() has returned.
    std::vector<std::unique_ptr<DatabaseEntry>> entries;
};

TEST_F(WeatherTest, FrontsStartOnlyWithAChance)
{
    set("MinFrontStartTime", "0.1");
    set("MaxFrontStartTime", "0.2");
    set("MinFrontIntensity", "0.5");
    set("MaxFrontIntensity", "0.5");
    set("MinFrontTime", "1000");
    set("MaxFrontTime", "1000");
    // 200 updates of 0.05 make 10 seconds. With a start time of 0.1 to 0.2 that gives dozens of
    // tries, so a chance of 1 must yield fronts and a chance of 0 none. A front time of 1000 keeps
    // those started from ending before they are counted.
    for (const char* chance : {"0", "1"}) {
        SCOPED_TRACE(chance);
        set("FrontChance", chance);
        auto weather = make();
        for (int i = 0; i < 200; ++i)
            weather->update(0.05f);
        if (String(chance) == "0") {
            EXPECT_EQ(weather->getActiveFronts(), 0);
        } else {
            EXPECT_GT(weather->getActiveFronts(), 0);
            EXPECT_LE(weather->getActiveFronts(), weather->getMaxFronts());
        }
        // The state index follows the number of active fronts and is 0 in calm weather.
        EXPECT_EQ(weather->getStateIndex(), weather->getActiveFronts());
    }
}

TEST_F(WeatherTest, AFrontWhoseIntensityFallsToZeroEndsEvenWhileFadingIn)
{
    set("MinIntensityChange", "-1");
    set("MaxIntensityChange", "-1");
    // A change of exactly -1 takes the default intensity of 0.5 below zero.
    auto weather = make({{at(500, 500)}});
    Front* front = weather->getFront(0);
    ASSERT_NE(front, nullptr);
    // The length and the running timer are set together, because the fade is the share of the
    // length that has passed.
    front->fadeUpTime = 10.0f;
    front->fadeUpTimer.start(10.0f);
    // Runs out within the single update of 0.05, while the fade-in still has 9.95 seconds to go.
    // The front must end all the same and its slot read as null.
    front->changeTimer.start(0.01f);
    weather->update(0.05f);
    EXPECT_EQ(weather->getFront(0), nullptr);
    EXPECT_EQ(weather->getActiveFronts(), 0);

    // Without the change it keeps fading in.
    set("MinIntensityChange", "0");
    set("MaxIntensityChange", "0");
    // The assignment destroys the first weather, and with it the front that the pointer above
    // refers to. The front is therefore fetched again from the new weather.
    weather = make({{at(500, 500)}});
    weather->getFront(0)->fadeUpTime = 10.0f;
    weather->getFront(0)->fadeUpTimer.start(10.0f);
    weather->getFront(0)->changeTimer.start(0.01f);
    weather->update(0.05f);
    ASSERT_NE(weather->getFront(0), nullptr);
    // 0.05 of 10 seconds have passed, so the fade is about 0.005: above zero, but far from full.
    EXPECT_GT(weather->getFront(0)->getFade(), 0.0f);
    EXPECT_LT(weather->getFront(0)->getFade(), 0.1f);
}

TEST_F(WeatherTest, FadeRisesHoldsAndFalls)
{
    // A front on its own, with its timers moved by hand, so nothing starts the fade-out when the
    // hold ends.
    Front front;
    front.intensity = 1.0f;
    front.fadeUpTime = 10.0f;
    front.fadeUpTimer.start(10.0f);
    front.holdTime = 20.0f;
    front.holdTimer.start(20.0f);
    front.fadeDownTime = 5.0f;
    struct Step {
        float advance;
        float fade;
        bool finished;
    };
    // The hold timer runs alongside the fade-in. After 2.5 seconds the fade is 2.5 / 10 = 0.25;
    // after 10 it is full with 10 seconds of hold left; after 20 the hold is over. The fade is
    // then 0, yet the front isn't finished, because its fade-out of 5 seconds hasn't run.
    const Step steps[] = {{2.5f, 0.25f, false}, {7.5f, 1.0f, false}, {10.0f, 0.0f, false}};
    for (const Step& step : steps) {
        front.fadeUpTimer.update(step.advance);
        front.holdTimer.update(step.advance);
        EXPECT_FLOAT_EQ(front.getFade(), step.fade);
        EXPECT_EQ(front.isFinished(), step.finished);
    }
    front.fadeDownTimer.start(front.fadeDownTime);
    // One of five seconds gone leaves 0.8; the remaining four finish the front.
    front.fadeDownTimer.update(1.0f);
    EXPECT_FLOAT_EQ(front.getFade(), 0.8f);
    front.fadeDownTimer.update(4.0f);
    EXPECT_TRUE(front.isFinished());

    // The copy brings along the hold that has already run out. With no fade-out time and no timer
    // running, the end of the hold alone finishes it.
    Front noFadeDown = front;
    noFadeDown.fadeDownTime = 0.0f;
    noFadeDown.fadeDownTimer.stop();
    EXPECT_TRUE(noFadeDown.isFinished()) << "held out with no fade-out";
}

TEST_F(WeatherTest, AFrontWeighsFullyInsideAndNothingAtItsOuterRadius)
{
    auto weather = make({{at(500, 500), 0.8f, Vector2(1.0f, 0.0f), 100.0f, 300.0f}});
    struct Case {
        float distance;
        float weight;
    };
    // The weight falls linearly between the radii: at 200 it is (300 - 200) / (300 - 100) = 0.5.
    // The full radius itself still weighs 1 and the outer radius already 0.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{99.0f, 1.0f}, Case{100.0f, 1.0f}, Case{200.0f, 0.5f},
                          Case{300.0f, 0.0f}, Case{400.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        // Values no result can have, so an output left unwritten fails even where 0 is expected.
        float intensity = -1.0f;
        Vector2 wind(-1.0f, -1.0f);
        weather->getWeatherAt(at(500.0f + c.distance, 500.0f), intensity, wind);
        EXPECT_NEAR(intensity, 0.8f * c.weight, 1e-5f);
        EXPECT_NEAR(wind.x, c.weight, 1e-5f);
        EXPECT_NEAR(wind.y, 0.0f, 1e-6f);
    }
}

TEST_F(WeatherTest, TheSumIsCapped)
{
    // Both fronts reach the point between them at full weight, so the uncapped sums are 1.6 and
    // 3.0. Neither front exceeds its own caps of 1 and 2, which leaves the sums as the one thing
    // that can be cut.
    const std::vector<FrontSpec> two = {{at(500, 500), 0.8f, Vector2(1.5f, 0.0f)},
                                        {at(510, 500), 0.8f, Vector2(1.5f, 0.0f)}};
    struct Case {
        const char* totalIntensity;
        const char* totalWind;
        float intensity;
        float wind;
    };
    // A total of -1 falls back to the cap for a single front, so 1.6 becomes 1 and 3.0 becomes 2.
    // Limits of 1.2 and 2.5 cut the sums to themselves, and limits of 5 leave them alone.
    const Case cases[] = {
        {"-1", "-1", 1.0f, 2.0f}, // the front caps
        {"1.2", "2.5", 1.2f, 2.5f},
        {"5", "5", 1.6f, 3.0f}, // below the caps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalIntensity);
        set("MaxTotalIntensity", c.totalIntensity);
        set("MaxTotalWindSpeed", c.totalWind);
        auto weather = make(two);
        float intensity = 0.0f;
        Vector2 wind;
        weather->getWeatherAt(at(505, 500), intensity, wind);
        EXPECT_NEAR(intensity, c.intensity, 1e-5f);
        EXPECT_NEAR(wind.length(), c.wind, 1e-5f);
    }
}

TEST_F(WeatherTest, TheGameAsksItsWeather)
{
    // The game takes over the weather, and the world services must then answer from it.
    world.game().replaceWeather(make({{at(500, 500), 0.6f, Vector2(0.0f, 1.0f)}}));
    float strength = 0.0f;
    Vector2 wind;
    world.game().getWorldServices().getWeatherAt(at(500, 500), strength, wind);
    EXPECT_FLOAT_EQ(strength, 0.6f);
    EXPECT_FLOAT_EQ(wind.y, 1.0f);

    PackedData data;
    // 20 units off the centre is still inside the full radius, so the player gets the unweakened
    // values: intensity first, then the wind's x and y.
    world.game().getWeather()->writePlayerWeather(data, at(520, 500));
    data.resetPosition();
    EXPECT_FLOAT_EQ(data.readFloat(), 0.6f);
    EXPECT_FLOAT_EQ(data.readFloat(), 0.0f);
    EXPECT_FLOAT_EQ(data.readFloat(), 1.0f);
}

TEST_F(WeatherTest, FreezingWorldsGetNoLightningOrTornadoAndIcePuddles)
{
    set("BaseRealLightningChance", "100");
    set("BasePuddleChance", "100");
    set("BaseTornadoChance", "100");
    // Lightning needs a player nearby; without one the warm day would bring no strike either.
    world.addPlayer(at(500, 500));
    const Position center = at(500, 500);
    // A warm and a cold day. The expectations follow what the game says about freezing, not the
    // day numbers themselves.
    for (int day : {200, 10}) {
        SCOPED_TRACE(day);
        world.game().dayOfYear = day;
        const bool freezing = world.game().isFreezing();
        auto weather = make();
        // What the first day brought may still be in the world on the second, so the differences
        // are checked instead of the totals.
        const int strikesBefore = countModel("Models/Effects/lightningDest.mdl");
        const int water = countEntry("TrapWater"), ice = countEntry("TrapIce");
        weather->tryLightning(center, 1.0f, 50.0f);
        weather->tryPuddle(center, 1.0f, 50.0f);
        EXPECT_EQ(countModel("Models/Effects/lightningDest.mdl") - strikesBefore, freezing ? 0 : 1);
        EXPECT_EQ(countEntry("TrapWater") - water, freezing ? 0 : 1);
        EXPECT_EQ(countEntry("TrapIce") - ice, freezing ? 1 : 0);
    }
}

TEST_F(WeatherTest, LightningNeedsAPlayerNearby)
{
    set("BaseRealLightningChance", "100");
    // A warm day, so that freezing can't be the reason for a missing bolt.
    world.game().dayOfYear = 200;
    auto weather = make();
    weather->tryLightning(at(500, 500), 1.0f, 50.0f);
    EXPECT_EQ(countModel("Models/Effects/lightningSource.mdl"), 0);
    world.addPlayer(at(500, 500));
    weather->tryLightning(at(500, 500), 0.0f, 50.0f);
    EXPECT_EQ(countModel("Models/Effects/lightningSource.mdl"), 0) << "no intensity, no chance";
    weather->tryLightning(at(500, 500), 1.0f, 50.0f);
    EXPECT_EQ(countModel("Models/Effects/lightningSource.mdl"), 1);
    // The bolt's two ends leave with its flash.
    for (int i = 0; i < 140; ++i)
        world.tick();
    EXPECT_EQ(countModel("Models/Effects/lightningSource.mdl"), 0);
    EXPECT_EQ(countModel("Models/Effects/lightningDest.mdl"), 0);
}

TEST_F(WeatherTest, LightningDamageGrowsWithTheLowestMonsterLevel)
{
    set("LightningDamageMinPerLevel", "2");
    set("LightningDamageMaxPerLevel", "4");
    // Level 10 at 2 to 4 per level spans 20 to 40, and the upper end is left out, so the highest
    // roll is 39. 2000 rolls over that span all but surely come within one of both ends.
    gWorld->minMonsterLevel = 10;
    auto weather = make();
    // Both start outside the possible damage, so the first roll replaces them.
    int lowest = 1000, highest = -1;
    for (int i = 0; i < 2000; ++i) {
        int damage = weather->rollLightningDamage();
        lowest = std::min(lowest, damage);
        highest = std::max(highest, damage);
    }
    EXPECT_GE(lowest, 20);
    EXPECT_LE(lowest, 21);
    EXPECT_LE(highest, 39);
    EXPECT_GE(highest, 38);
}

TEST_F(WeatherTest, SavedFrontsCloseUpTheirSlots)
{
    // Intensities of 0.1 to 0.6 at x = 0 to 500 let each front be recognised after loading.
    std::vector<FrontSpec> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({at(100.0f * i, 500), 0.1f * (i + 1)});
    // Fronts 1, 3 and 4 die out at the next update.
    for (int dead : {1, 3, 4})
        six[dead].intensity = -1.0f;
    auto weather = make(six);
    // An update of no length removes the dead fronts without ageing the others.
    weather->update(0.0f);
    ASSERT_EQ(weather->getActiveFronts(), 3);
    // The last front stays in slot 5: dying fronts leave gaps in a running weather, and it is the
    // save that closes them.
    ASSERT_NE(weather->getFront(5), nullptr);

    PackedData data;
    weather->writeFronts(data);
    data.resetPosition();
    auto loaded = make();
    ASSERT_TRUE(loaded->readFronts(data));
    EXPECT_EQ(loaded->getActiveFronts(), 3);
    // Fronts 0, 2 and 5 survive. They are loaded into slots 0, 1 and 2 in their old order, at x =
    // 0, 200 and 500.
    const float expected[] = {0.1f, 0.3f, 0.6f};
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(loaded->getFront(slot), nullptr);
        EXPECT_FLOAT_EQ(loaded->getFront(slot)->intensity, expected[slot]);
        EXPECT_FLOAT_EQ(loaded->getFront(slot)->position.x, 100.0f * (slot == 2 ? 5 : slot * 2));
        EXPECT_FALSE(loaded->getFront(slot)->tornadoTimer.isActive());
    }
    EXPECT_EQ(loaded->getFront(3), nullptr);

    PackedData again;
    loaded->writeFronts(again);
    // Writing the loaded fronts gives the same bytes, so nothing saved is lost or altered by
    // reading it.
    EXPECT_EQ(std::vector<char>(again.begin(), again.end()), std::vector<char>(data.begin(), data.end()));
}

TEST_F(WeatherTest, ASaveWithMoreFrontsThanSlotsKeepsTheFirst)
{
    std::vector<FrontSpec> five;
    for (int i = 0; i < 5; ++i)
        five.push_back({at(100.0f * i, 500), 0.1f * (i + 1)});
    set("MaxFronts", "2");
    auto weather = make(five);
    EXPECT_EQ(weather->getActiveFronts(), 2);
    EXPECT_FLOAT_EQ(weather->getFront(1)->intensity, 0.2f);

    set("MaxFronts", "-3");
    weather = make(five);
    EXPECT_EQ(weather->getMaxFronts(), 0) << "a negative count means no slots";
    EXPECT_EQ(weather->getActiveFronts(), 0);
}

TEST_F(WeatherTest, DamagedFrontBlocksAreRefused)
{
    auto source = make({{at(100, 100), 0.4f}, {at(200, 200), 0.7f}});
    PackedData whole;
    source->writeFronts(whole);

    std::vector<PackedData> damaged;
    // Cut 2 splits the count itself, cut 4 leaves a count of two with no fronts behind it, and the
    // last cut lacks a single byte.
    for (int cut : {2, 4, 40, whole.getSize() / 2, whole.getSize() - 1}) {
        PackedData part;
        part.writeBytes(whole.getData(), cut);
        damaged.push_back(part);
    }
    // Impossible counts in front of an otherwise whole block: a negative one, and about a billion
    // fronts where the data holds two.
    for (int count : {-1, 1 << 30}) {
        PackedData bad;
        bad.writeInt(count, 32);
        bad.writeBytes(whole.getData() + 4, whole.getSize() - 4);
        damaged.push_back(bad);
    }
    // These blocks are complete and fail on the level alone. Levels count from 0, so the number of
    // levels is the first index past the end.
    for (int level : {-2, gWorld->getNumLevels()}) {
        Front stray;
        stray.intensity = 0.5f;
        stray.position = at(10, 10, level);
        PackedData bad;
        bad.writeInt(1, 32);
        stray.write(bad);
        damaged.push_back(bad);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        // Starts with one front, so a read that cleared the weather before finding the damage
        // would show.
        auto weather = make({{at(50, 50), 0.9f}});
        damaged[i].resetPosition();
        EXPECT_FALSE(weather->readFronts(damaged[i]));
        // The failure is marked on the data as well as returned, even where every byte was
        // present.
        EXPECT_TRUE(damaged[i].hasFailed());
        EXPECT_EQ(weather->getActiveFronts(), 1) << "the weather is left as it was";
    }
}

TEST_F(WeatherTest, WithoutAnEntryTheWeatherIsCalm)
{
    Weather weather;
    weather.load(nullptr);
    weather.reset();
    for (int i = 0; i < 100; ++i)
        weather.update(0.5f);
    EXPECT_EQ(weather.getMaxFronts(), 0);
    EXPECT_EQ(weather.getActiveFronts(), 0);
    // Non-zero start values prove that calm weather writes zeros and doesn't just leave the
    // outputs alone.
    float intensity = 1.0f;
    Vector2 wind(1.0f, 1.0f);
    weather.getWeatherAt(at(0, 0), intensity, wind);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(wind, Vector2(0.0f, 0.0f));
}

TEST(WeatherTornadoTest, ATornadoIsAShortLivedUnsavedMonsterWithItsFunnel)
{
    // The tornado's monster type comes from a database file laid over the pack, so the world has
    // to be built from that pack. That is why this test doesn't use the fixture, whose world is
    // already made in SetUp().
    const String pack = packWithDatabaseFile("weather", "WeatherTests.gdb", "MonsterType", R"(
MonsterTornado
{
    Type        MonsterType
    Archetype   ArchetypeVoidMoth
    MinLevel    1
    MaxLevel    99
}
)");
    ASSERT_FALSE(pack.empty());
    ServerTestWorld world;
    ASSERT_TRUE(world.make(pack));
    ASSERT_NE(gGameRules->findMonsterType("MonsterTornado"), nullptr);
    DatabaseEntry entry(gDatabase, "TestWeather");
    entry.setKey("BaseTornadoChance", "100");
    entry.setKey("TornadoTime", "12");
    Weather weather;
    weather.load(&entry);
    world.game().dayOfYear = 200;
    const Position center(0, Vector2(500.0f, 500.0f));

    // Walks the table afresh at each call. An empty slot holds null, which the cast passes on as
    // null, and an actor without a monster type is skipped.
    auto tornadoes = [] {
        std::vector<Actor*> found;
        for (const GameEntityData& slot : gGame->getEntityTable().getSlots())
            if (auto* actor = dynamic_cast<Actor*>(slot.entity))
                if (actor->getMonsterType() && actor->getMonsterType()->getEntryName() == "MonsterTornado")
                    found.push_back(actor);
        return found;
    };
    // The chance is certain throughout, so the outcome depends on the conditions: first no player,
    // then a player in the cold, and last a player in the warmth.
    weather.tryTornado(center, 1.0f, 50.0f);
    EXPECT_TRUE(tornadoes().empty()) << "no first player, no tornado";

    world.addPlayer(center);
    world.game().dayOfYear = 10;
    weather.tryTornado(center, 1.0f, 50.0f);
    EXPECT_TRUE(tornadoes().empty()) << "none in a freezing world";

    world.game().dayOfYear = 200;
    weather.tryTornado(center, 1.0f, 50.0f);
    const auto made = tornadoes();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0]->shouldSave());
    int funnels = 0;
    for (const GameEntityData& slot : gGame->getEntityTable().getSlots())
        if (auto* projectile = dynamic_cast<Projectile*>(slot.entity)) {
            ++funnels;
            EXPECT_FALSE(projectile->shouldSave());
        }
    EXPECT_EQ(funnels, 1);
}

TEST(WeatherPackTest, TheShippedEntryStartsFronts)
{
    ServerTestWorld world;
    ASSERT_TRUE(world.make());
    ASSERT_NE(world.game().getWeather(), nullptr);
    // Loading without an entry gives 0 slots. Matching the untuned default, which must be above 0,
    // shows that the world found its entry.
    EXPECT_EQ(world.game().getWeather()->getMaxFronts(), Weather().getMaxFronts())
        << "the world's weather is tuned";
    const Weather& weather = *world.game().getWeather();
    EXPECT_GT(weather.getMaxFronts(), 0);
    EXPECT_GT(weather.frontChance, 0.0f);
    // Intensities and times are picked between a lower and an upper value, so the upper must not
    // be the smaller.
    EXPECT_GE(weather.maxFrontIntensity, weather.minFrontIntensity);
    EXPECT_GE(weather.maxFrontTime, weather.minFrontTime);
    // The smallest outer radius exceeds the largest inner one, so whichever pair is picked, the
    // fade has a width above zero.
    EXPECT_GT(weather.minFrontMaxDistance, weather.maxFrontMinDistance)
        << "a fade ring around the full radius";
}

} // namespace
