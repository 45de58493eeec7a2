// Live particle effects on a fixed random seed: the requests and their
// emitter keys, the pause and the longest step, spawning by rate and in
// bursts, the particle's life (first frame, fading, bouncing, following its
// owner), model particles on the fake entities, the particle cap, a steady
// state without allocations, and a digest of the queued particles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "../support/AllocationCounter.h"
#include "../support/AssetTestSystems.h"
#include "../support/RecordingSoundHooks.h"
#include "client/entities/EntityClient.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/EffectClientHooks.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/EffectSystem.h"

namespace effect_system_test {

// The fields stand in the order in which the recorder fills them from its braces: alpha and time
// come before color, although the callback receives the color first. Moving a field means changing
// push_back too.
struct QueuedParticle {
    Position3 position{-1, Vector3()};
    float rotation, width, height, alpha, time;
    Color color;
};

// Keeps what the emitters queue; with keep false it only counts, so that a
// steady frame can be measured without the recorder's own allocations.
class RecordingQueue : public RenderQueueSeam {
  public:
    void addParticleRenderSurface(const Position3& position, float rotation, float width, float height,
                                  const Color& color, float colorAlpha, const ResourceHandle&,
                                  float shaderTime, int, const Matrix3x3*) override
    {
        // Counted before the test of keep, so the number is right even when nothing is stored.
        ++count;
        if (keep)
            particles.push_back({position, rotation, width, height, colorAlpha, shaderTime, color});
    }
    // Empties the record between draws but leaves keep as the test set it.
    void clear()
    {
        particles.clear();
        count = 0;
    }
    std::vector<QueuedParticle> particles;
    int count = 0;
    bool keep = true;
};

// Stands in for the client with plain fields that a test sets between updates, so pause, weather,
// detail and the local player can be switched at will. It also owns the fake entities: a slot
// holds an entity while it is taken and is empty otherwise, and slot i has the entity number 4000
// + i.
class TestHooks : public EffectHooks {
  public:
    TestHooks() : fakes(100) {}
    bool isGamePaused() override { return paused; }
    bool isUsingEffects() override { return usingEffects; }
    // The test for null matters because localEntry is null by default: without it, a missing
    // entity would compare equal and pass for the local player.
    bool isLocalPlayerEntry(const EntityClient* entity) override { return entity && entity == localEntry; }
    float getEffectsDetail() override { return detail; }
    float getFrameSeconds() override { return 0.05f; }
    EntityClient* takeFakeEntity() override
    {
        // Takes the lowest free slot and returns a borrowed pointer, since the entity stays owned
        // by the slot. Null means that all hundred are in use.
        for (size_t i = 0; i < fakes.size(); ++i)
            if (!fakes[i]) {
                fakes[i] = std::make_unique<EntityClient>();
                fakes[i]->setEntityNumber(4000 + static_cast<int>(i));
                return fakes[i].get();
            }
        return nullptr;
    }
    // Destroys the entity and frees its slot for the next take. A number outside 4000 to 4099
    // makes at() throw; one below 4000 becomes a huge index in the cast and is caught the same
    // way.
    void releaseFakeEntity(int index) override { fakes.at(static_cast<size_t>(index - 4000)).reset(); }
    EntityClient* getEntity(int index) override
    {
        // Gives null for a number outside the range and also for a slot that is free at the
        // moment.
        return index >= 4000 && index < 4100 ? fakes[static_cast<size_t>(index - 4000)].get() : nullptr;
    }
    float getWeatherIntensity() override { return weather; }
    bool isFreezing() override { return freezing; }
    void playBounceSound(const ResourceHandle&, const Position3&) override { ++bounceSounds; }
    RenderQueueSeam* getRenderQueue() override { return &queue; }

    int fakesTaken() const
    {
        int taken = 0;
        for (const auto& fake : fakes)
            taken += fake ? 1 : 0;
        return taken;
    }

    bool paused = false;
    bool usingEffects = false;
    const EntityClient* localEntry = nullptr;
    float detail = 1.0f;
    float weather = 0.0f;
    bool freezing = false;
    int bounceSounds = 0;
    std::vector<std::unique_ptr<EntityClient>> fakes;
    RecordingQueue queue;
};

class EffectSystemTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Neither a display nor shaders are started: what would be drawn goes into the recording
        // queue and is checked as numbers.
        ASSERT_TRUE(
            engine.start(TestSystem::Models | TestSystem::Random | TestSystem::Events | TestSystem::Log));
        EffectSystem::registerFileProcessors();
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        // Each test starts from the same seed, so its random draws depend only on the calls it
        // makes itself.
        setRandomSeed(0, 20261218);
        owner = std::make_unique<EntityClient>();
        owner->setEntityNumber(5);
        owner->setParticleAlpha(1.0f);
        // Expected positions below count from here: x 10, y 20 and a height of 2.
        owner->setPosition(Position(0, Vector2(10.0f, 20.0f)));
        owner->setHeight(2.0f);
    }
    void TearDown() override
    {
        // The system is destroyed first, while the owner its emitters belong to is still alive.
        system.reset();
        owner.reset();
    }

    // An effect file in the test's pack.
    void write(const char* name, const char* text)
    {
        const std::filesystem::path folder = (engine.dataFolder() + "/Effects").c_str();
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before a request can read it.
        std::ofstream(folder / name) << text;
    }
    // A folder of the shipped pack copied into the test's.
    void copyShipped(const char* folder)
    {
        const std::filesystem::path to = (engine.dataFolder() + "/" + folder).c_str();
        // Only the parent is made here, because the recursive copy creates the last folder itself.
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy((shippedPack() + "/" + folder).c_str(), to,
                              std::filesystem::copy_options::recursive);
    }
    // The owner gets the shipped ship's model, for its tags.
    void giveShipModel()
    {
        copyShipped("Models/Ship");
        owner->setModel("Models/Ship/ship.mdl");
        // The tests look for tags on this model, and -1 is the answer for an unknown tag. A
        // failure here ends this helper but not the test that called it.
        ASSERT_NE(owner->getTagIndex("exhaust_l"), -1);
    }
    // Gives null unless there is exactly one emitter. first() relies on that and also needs a
    // living particle, so check particleCount() before calling it. A count of 0 can also mean that
    // there are two emitters or none.
    Emitter* only() { return system->getEmitters().size() == 1 ? system->getEmitters().front() : nullptr; }
    size_t emitterCount() const { return system->getEmitters().size(); }
    const Particle& first() { return *only()->getParticles().front(); }
    size_t particleCount() { return only() ? only()->getParticles().size() : 0; }

    TestEngine engine;
    TestHooks hooks;
    std::unique_ptr<EntityClient> owner;
    std::unique_ptr<EffectSystem> system;
};

TEST_F(EffectSystemTest, AStartOnNoOwnerOrOnThePlayersTableEntryCreatesNothing)
{
    write("a.eff", "spawnRate 10\n");
    system->startEffect(nullptr, "a.eff", "", 1.0f);
    system->spawnEffect(nullptr, "a.eff", "", 1.0f);
    EXPECT_EQ(emitterCount(), 0u);
    // Now the owner is the local player's entry, so both kinds of request must be refused. Once
    // that is undone, the same start works, which shows that the refusal came from the entry and
    // not from the file or the owner.
    hooks.localEntry = owner.get();
    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    system->spawnEffect(owner.get(), "a.eff", "", 1.0f);
    EXPECT_EQ(emitterCount(), 0u);
    hooks.localEntry = nullptr;
    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    EXPECT_EQ(emitterCount(), 1u);
}

TEST_F(EffectSystemTest, AnEmitterIsKeyedByOwnerTagAndExactName)
{
    giveShipModel();
    write("a.eff", "spawnRate 10\n");
    write("A.eff", "spawnRate 10\n");
    // The counts are running totals, so the order of the rows matters. An unknown tag makes a
    // fourth emitter at the owner's own place, and the empty tag after it finds that same emitter
    // and adds none.
    const struct {
        const char* effect;
        const char* tag;
        size_t emitters;
    } requests[] = {
        {"a.eff", "exhaust_l", 1}, {"a.eff", "exhaust_l", 1}, // reused
        {"a.eff", "exhaust_r", 2},                            // another tag
        {"A.eff", "exhaust_l", 3},                            // other capitals
        {"a.eff", "nosuchtag", 4},                            // the owner's own place
        {"a.eff", "", 4},                                     // the same place
    };
    for (const auto& r : requests) {
        system->startEffect(owner.get(), r.effect, r.tag, 1.0f);
        EXPECT_EQ(emitterCount(), r.emitters) << r.effect << " on " << r.tag;
    }
    // New emitters are appended, so the front one is still that of the first request.
    EXPECT_EQ(system->getEmitters().front()->tagIndex, owner->getTagIndex("exhaust_l"));
}

TEST_F(EffectSystemTest, AStopEndsSpawningAndTheEmitterWaitsForItsOwner)
{
    write("a.eff", "spawnRate 10\nmaxAge 1\nrandomInitialRotationFromEmitter\n");
    system->stopEffect(owner.get(), "a.eff", "");
    EXPECT_EQ(emitterCount(), 0u) << "a stop of what never started does nothing";

    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    Emitter* emitter = only();
    ASSERT_NE(emitter, nullptr);
    // The rotation is drawn at random when the emitter is set up. Finding the same value after the
    // second start shows that the set-up did not run again.
    const float rotation = emitter->emitterRotation;
    for (int i = 0; i < 10; ++i)
        system->update(0.05f);
    const size_t alive = particleCount();
    EXPECT_GT(alive, 0u);
    system->stopEffect(owner.get(), "a.eff", "");
    system->update(0.05f);
    // Only 0.55 s have passed, so no particle has reached its age of 1 s, and with spawning
    // stopped the count cannot change.
    EXPECT_EQ(particleCount(), alive) << "the particles live on";
    // 25 steps of 0.05 s are 1.25 s, longer than the last particle can live.
    for (int i = 0; i < 25; ++i)
        system->update(0.05f);
    EXPECT_EQ(particleCount(), 0u);
    ASSERT_EQ(only(), emitter) << "stopped and empty, but its owner lives";

    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    EXPECT_EQ(only(), emitter);
    EXPECT_EQ(emitter->emitterRotation, rotation) << "resumed without a new set-up";
    // A quarter second is more than the interval of 0.1 s, so a resumed emitter must spawn within
    // this one update.
    system->update(0.25f);
    EXPECT_GT(particleCount(), 0u);

    owner.reset();
    // The bound keeps the loop from running for ever if the emitter never finishes. Particles live
    // 1 s, which is 20 of these steps.
    for (int i = 0; i < 25 && emitterCount() > 0; ++i)
        system->update(0.05f);
    EXPECT_EQ(emitterCount(), 0u) << "finished once its owner and its particles are gone";
    // The finished emitter is kept for reuse and shows up in the free count.
    EXPECT_EQ(system->getFreeEmitterCount(), 1u);
}

TEST_F(EffectSystemTest, APausedGameFreezesEffectsUnlessAMenuShowsThem)
{
    write("a.eff", "spawnRate 0\nspawnCount 1\nmaxAge 10\n");
    system->spawnEffect(owner.get(), "a.eff", "", 1.0f);
    system->update(0.05f); // the first frame: no ageing yet
    // The ages add up over the rows. The frozen step leaves 0.1, the preview adds 0.1 to make 0.2,
    // and the last step of 1 s is cut to 0.25, giving 0.45.
    const struct {
        bool paused, menuUsesEffects;
        float step, ageAfter;
    } steps[] = {
        {false, false, 0.1f, 0.1f},
        {true, false, 0.1f, 0.1f},  // frozen
        {true, true, 0.1f, 0.2f},   // a model preview keeps them going
        {false, false, 1.0f, 0.45f} // at most a quarter second
    };
    for (const auto& s : steps) {
        hooks.paused = s.paused;
        hooks.usingEffects = s.menuUsesEffects;
        system->update(s.step);
        EXPECT_NEAR(first().age, s.ageAfter, 1e-5f) << "paused " << s.paused << " menu " << s.menuUsesEffects;
        // Cleared before each draw, so the count belongs to this step alone.
        hooks.queue.clear();
        system->draw();
        EXPECT_EQ(hooks.queue.count, 1) << "drawn either way";
    }
}

TEST_F(EffectSystemTest, ABurstTakesTheRequestsScale)
{
    write("a.eff", "spawnRate 0\nspawnCount 3\nscale 1.5\noffset 1 0 0\n");
    system->spawnEffect(owner.get(), "a.eff", "", 2.0f);
    ASSERT_EQ(particleCount(), 3u);
    for (const Particle* p : only()->getParticles()) {
        // The file's scale times the request's: 1.5 * 2 = 3. The offset grows with the request's
        // scale alone: 10 + 1 * 2 = 12, not 13.
        EXPECT_FLOAT_EQ(p->scale, 3.0f);
        EXPECT_FLOAT_EQ(p->position.x, 12.0f) << "offsets grow with it";
    }
    EXPECT_FALSE(only()->spawning) << "a burst starts no continuous spawning";
    // The longest step is given so that a continuous start, if there were one, would have time to
    // add particles.
    system->update(1.0f);
    EXPECT_EQ(particleCount(), 3u);
}

TEST_F(EffectSystemTest, ContinuousSpawningByInterval)
{
    const struct {
        const char* text;
        float step;
        size_t particles;
        // The time left for the next update. At rate 10 the interval is 0.1: a step of 0.25 spawns
        // at 0.25 and at 0.15 and leaves 0.05. With maxAge 0.15 the time is first cut to 0.15, so
        // one particle spawns and 0.05 is left again. At rate 4 the time equals the interval,
        // which is not enough, and it is carried over whole.
        float carried;
    } cases[] = {
        {"spawnRate 10\nmaxAge 1\n", 0.25f, 2, 0.05f},
        {"spawnRate 10\nmaxAge 0.15\n", 0.25f, 1, 0.05f}, // the backlog is cut to maxAge first
        {"spawnRate 4\nmaxAge 1\n", 0.25f, 0, 0.25f},     // equal to the interval: not yet
        {"spawnRate 0\nmaxAge 1\n", 0.25f, 0, 0.25f},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each case gives it a new emitter; with the same name the start would
        // reuse the old one and its leftover time. The newest emitter is at the back of the list.
        const String name = formatString("c%d.eff", n++);
        write(name.c_str(), c.text);
        system->startEffect(owner.get(), name, "", 1.0f);
        Emitter* emitter = system->getEmitters().back();
        system->update(c.step);
        EXPECT_EQ(emitter->getParticles().size(), c.particles) << c.text;
        EXPECT_NEAR(emitter->spawnTime, c.carried, 1e-5f) << c.text;
    }
}

TEST_F(EffectSystemTest, ANewParticleIsDrawnWhereItSpawnedAndMovesFromTheNextUpdate)
{
    write("a.eff", "spawnRate 8\nvelocity 0 0 16\nmaxAge 5\n");
    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    // The interval is 1 / 8 = 0.125 s, so this step spawns one particle and leaves 0.0625 s.
    system->update(0.1875f);
    ASSERT_EQ(particleCount(), 1u);
    system->draw();
    ASSERT_EQ(hooks.queue.particles.size(), 1u);
    // The particle is still at the owner's height of 2: its speed of 16 must not act in the update
    // that created it.
    EXPECT_FLOAT_EQ(hooks.queue.particles[0].position.z, 2.0f);
    EXPECT_FLOAT_EQ(hooks.queue.particles[0].position.x, 10.0f);
    // The particle rises 16 * 0.0625 = 1 to a height of 3. The spawn time becomes exactly 0.125,
    // equal to the interval, so no second particle appears. These fractions are exact in binary,
    // which keeps that border case firm.
    system->update(0.0625f);
    ASSERT_EQ(particleCount(), 1u);
    EXPECT_FLOAT_EQ(first().position.z, 3.0f);
}

TEST_F(EffectSystemTest, FadingRisesThenFalls)
{
    const struct {
        const char* text;
        // Without fadeTime a life of 2 s rises for 1 s and falls for 1 s. While falling, the alpha
        // is the time left divided by the fade time: with fadeTime 1.5, at 1.75 s that is 0.25 /
        // 1.5 = 1/6. The file's alpha multiplies it, so fadeOut at 1.25 s gives 0.5 * 0.75 =
        // 0.375.
        std::vector<float> alphas; // every quarter second from 0.25 s
    } cases[] = {
        {"fade\nmaxAge 2\n", {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f}},
        // Up until 1.5 s, then at once down to a third, to nothing at 2 s.
        {"fade\nfadeTime 1.5\nmaxAge 2\n",
         {0.25f / 1.5f, 0.5f / 1.5f, 0.75f / 1.5f, 1.0f / 1.5f, 1.25f / 1.5f, 1.0f / 3.0f, 1.0f / 6.0f}},
        {"fadeOut\nalpha 0.5\nmaxAge 2\n", {0.5f, 0.5f, 0.5f, 0.5f, 0.375f, 0.25f, 0.125f}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const String name = formatString("f%d.eff", n++);
        write(name.c_str(), (String("spawnRate 0\nspawnCount 1\n") + c.text).c_str());
        system->spawnEffect(owner.get(), name, "", 1.0f);
        Emitter* emitter = system->getEmitters().back();
        // The particle does not age in this update, so the loop's first step brings it to 0.25 s
        // and its seventh to 1.75 s.
        system->update(0.25f); // the first frame
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            system->update(0.25f);
            ASSERT_EQ(emitter->getParticles().size(), 1u);
            EXPECT_NEAR(emitter->getParticles().front()->alpha, c.alphas[i], 1e-5f)
                << c.text << " at " << 0.25f * (i + 1) << " s";
        }
        // The age now equals maxAge, 2 s, and that is already enough to end the particle.
        system->update(0.25f);
        EXPECT_TRUE(emitter->getParticles().empty()) << c.text;
    }
}

TEST_F(EffectSystemTest, TheBounceAfterTheLastEndsTheParticleSilently)
{
    RecordingSoundHooks sounds;
    write("a.eff", "spawnRate 0\nspawnCount 1\nvelocity 0 0 -20\naccel 0 0 -100\nbounce\nbounceHeight 0\n"
                   "bounceFactor 0.5\nmaxBounces 2\nbounceSound Effects/ping.wav\nmaxAge 100\n");
    system->spawnEffect(owner.get(), "a.eff", "", 1.0f);
    int bounces = 0;
    int steps = 0;
    // 400 steps of 0.01 s are 4 s, far below the maxAge of 100, so an empty emitter can only be
    // due to the bounces.
    for (; steps < 400 && particleCount() > 0; ++steps) {
        system->update(0.01f);
        // The update may just have removed the particle, and first() needs one. The bounce count
        // is therefore copied while it lives, and the last copy is checked after the loop.
        if (particleCount() > 0) {
            EXPECT_GE(first().position.z, 0.0f) << "never below the bounce height";
            bounces = first().bounces;
        }
    }
    EXPECT_EQ(particleCount(), 0u) << "ended long before its age";
    // Two landings are counted and sounded. The third exceeds maxBounces and removes the particle
    // without raising the count seen here.
    EXPECT_EQ(bounces, 2);
    EXPECT_EQ(hooks.bounceSounds, 2) << "a sound for each bounce but the last";
}

TEST_F(EffectSystemTest, ModelParticlesShareTheHundredFakeEntities)
{
    copyShipped("Models/Effects");
    // One more than the hundred slots of the hooks, so the last particle must go without an entity
    // and be dropped with a single message.
    write("m.eff", "spawnRate 0\nspawnCount 101\nmodel Effects/hit\nmaxAge 1\n");
    system->spawnEffect(owner.get(), "m.eff", "", 1.0f);
    EXPECT_EQ(particleCount(), 100u);
    EXPECT_EQ(
        engine.log().countContaining("No fake entities left for client side models - Models/Effects/hit.mdl"),
        1);
    EXPECT_EQ(hooks.fakesTaken(), 100);
    std::vector<bool> seen(100, false);
    for (const Particle* p : only()->getParticles()) {
        // Fatal, because a smaller number would give an index outside the table of seen slots.
        ASSERT_GE(p->fakeEntity, 4000);
        EXPECT_FALSE(seen[static_cast<size_t>(p->fakeEntity - 4000)]) << "each keeps its own";
        seen[static_cast<size_t>(p->fakeEntity - 4000)] = true;
    }
    hooks.queue.clear();
    system->draw();
    EXPECT_EQ(hooks.queue.count, 0) << "model particles are drawn as their entities";
    // 1.25 s in all, past the maxAge of 1 s, so that each particle ends and has to hand its entity
    // back.
    for (int i = 0; i < 25; ++i)
        system->update(0.05f);
    EXPECT_EQ(particleCount(), 0u);
    EXPECT_EQ(hooks.fakesTaken(), 0) << "every fake entity goes back with its particle";
}

TEST_F(EffectSystemTest, LinkedParticlesFollowTheirOwner)
{
    write("a.eff", "spawnRate 10\nlinked\nvelocity 1 0 0\nmaxAge 10\n");
    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    // 0.15 s at an interval of 0.1 s spawns one particle. Stopping right after keeps it the only
    // one, so first() refers to the same particle throughout the test.
    system->update(0.15f);
    system->stopEffect(owner.get(), "a.eff", "");
    system->update(0.1f);
    const Position3 before = first().position;
    system->update(0.1f);
    // The particle's own speed gives 1 * 0.1 = 0.1.
    EXPECT_NEAR(first().position.x - before.x, 0.1f, 1e-4f)
        << "a still owner leaves them to their own motion";
    const Position3 still = first().position;
    owner->setPosition(Position(0, Vector2(13.0f, 24.0f)));
    system->update(0.1f);
    // The owner went from (10, 20) to (13, 24). The particle takes over that shift of 3 and 4 and
    // adds its own 0.1 along x, which makes 3.1 and 4.
    EXPECT_NEAR(first().position.x - still.x, 3.1f, 1e-4f);
    EXPECT_NEAR(first().position.y - still.y, 4.0f, 1e-4f);
}

TEST_F(EffectSystemTest, WeatherAndShowingDecideContinuousSpawning)
{
    // Rows without a weather key show that the weather is then ignored. With spawnRateMultWeather,
    // an intensity of 0 stops spawning, and the two further keys decide by freezing.
    const struct {
        const char* text;
        float weather;
        bool freezing;
        float ownerAlpha;
        bool spawns;
    } cases[] = {
        {"", 0.0f, false, 1.0f, true},
        {"", 0.0f, false, 0.0f, false}, // the owner is not shown
        {"", 0.0f, false, std::numeric_limits<float>::quiet_NaN(), true},
        {"spawnRateMultWeather 1\n", 0.0f, false, 1.0f, false},
        {"spawnRateMultWeather 1\n", 0.5f, false, 1.0f, true},
        {"spawnRateMultWeather 1\nonlyInNonFreezingWeather 1\n", 1.0f, true, 1.0f, false},
        {"spawnRateMultWeather 1\nonlyInNonFreezingWeather 1\n", 1.0f, false, 1.0f, true},
        {"spawnRateMultWeather 1\nonlyInFreezingWeather 1\n", 1.0f, false, 1.0f, false},
        {"spawnRateMultWeather 1\nonlyInFreezingWeather 1\n", 1.0f, true, 1.0f, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const String name = formatString("w%d.eff", n++);
        write(name.c_str(), (String("spawnRate 20\nmaxAge 5\n") + c.text).c_str());
        // The weather, the freezing flag and the owner's alpha must be in place before the update
        // that spawns. At 20 a second the interval is 0.05 s, so one step of 0.25 s is long enough
        // to tell spawning from none.
        hooks.weather = c.weather;
        hooks.freezing = c.freezing;
        owner->setParticleAlpha(c.ownerAlpha);
        system->startEffect(owner.get(), name, "", 1.0f);
        Emitter* emitter = system->getEmitters().back();
        system->update(0.25f);
        EXPECT_EQ(!emitter->getParticles().empty(), c.spawns) << c.text << "weather " << c.weather;
    }
}

TEST_F(EffectSystemTest, AHostileEffectStaysWithinTheCap)
{
    write("h.eff", "spawnRate 1000000000\nspawnCount 2000000000\nmaxAge 1000000000\n");
    // Such a detail turns large counts into absurd ones: 2000000000 * 1e30 is 2e39, beyond the
    // largest float of about 3.4e38. A limit has to hold for a product like that too.
    hooks.detail = 1e30f;
    system->spawnEffect(owner.get(), "h.eff", "", 1.0f);
    system->startEffect(owner.get(), "h.eff", "", 1.0f);
    for (int i = 0; i < 3; ++i)
        system->update(0.25f);
    EXPECT_EQ(particleCount(), static_cast<size_t>(Emitter::maxParticles));
    // The burst alone fills the emitter and the later updates keep asking for more, so this also
    // checks that the message is not repeated.
    EXPECT_EQ(engine.log().countContaining("reached"), 1) << "one line when the cap is reached";
}

TEST_F(EffectSystemTest, ASteadyStateAllocatesNothing)
{
    write("a.eff", "spawnRate 100\nmaxAge 0.5\nvelocity crand 2 crand 2 5\nfade\nspin 1\n");
    std::vector<std::unique_ptr<EntityClient>> owners;
    for (int i = 0; i < 4; ++i) {
        owners.push_back(std::make_unique<EntityClient>());
        owners.back()->setParticleAlpha(1.0f);
        system->startEffect(owners.back().get(), "a.eff", "", 1.0f);
    }
    // The recorder's own vector would grow and be counted as an allocation of the effect system.
    hooks.queue.keep = false;
    // A warm-up of 2 s, four times the particle's life, so that particles are already being
    // replaced as fast as they end and storage has reached its working size before counting
    // starts.
    for (int i = 0; i < 40; ++i) {
        system->update(0.05f);
        system->draw();
    }
    AllocationCounter counter;
    for (int i = 0; i < 40; ++i) {
        system->update(0.05f);
        system->draw();
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // Shows that particles were really queued; an idle system would pass the check for no
    // allocations as well.
    EXPECT_GT(hooks.queue.count, 0);
    // The owners are local and go at the end of this test, before TearDown, so the system with its
    // emitters is destroyed ahead of them.
    system.reset();
}

TEST_F(EffectSystemTest, AFixedRunQueuesTheSameParticlesInTheSameOrder)
{
    // The two effects combine many keys, so that a change in motion, fading, bouncing or the order
    // of random draws shows up in the digest.
    write("a.eff", "spawnRate 30\nmaxAge 1\nsphere 2\nspeed randRange 1 3\navelocity 0 0 45\naccel 0 0 -3\n"
                   "bounce\nbounceHeight 1\nfade\nscaleRate 0.5\nspin 0.25\nrandomInitialRotation 1\n"
                   "additive\ncolor 1 0.5 0.25\n");
    write("b.eff", "spawnRate 0\nspawnCount 8\nmaxAge 2\ncircle 1 0\nvelocity crand 1 crand 1 rand 4\n"
                   "offsetJitter 0.2\n");
    system->startEffect(owner.get(), "a.eff", "", 1.0f);
    system->spawnEffect(owner.get(), "b.eff", "", 1.5f);
    for (int i = 0; i < 20; ++i)
        system->update(0.05f);
    system->draw();
    std::ostringstream text;
    text.setf(std::ios::fixed);
    // Three decimals hide tiny rounding differences while keeping changes that matter.
    text.precision(3);
    for (const QueuedParticle& p : hooks.queue.particles)
        text << p.position.x << ' ' << p.position.y << ' ' << p.position.z << ' ' << p.rotation << ' '
             << p.width << ' ' << p.alpha << ' ' << p.color.g << '\n';
    const std::string all = text.str();
    unsigned long long hash = 1469598103934665603ull;
    for (unsigned char c : all)
        hash = (hash ^ c) * 1099511628211ull;
    // Eight come from the burst, whose particles live for 2 s and so outlast the run of 20 * 0.05
    // = 1 s. The other 29 come from the continuous effect.
    EXPECT_EQ(hooks.queue.particles.size(), 37u);
    // On a failure the full text is printed, because the number alone does not tell which particle
    // differs.
    EXPECT_EQ(hash, 9929164729881221670ull) << all;
}

// A mirror's animation event reaches the effect system through the client's
// effect hooks: one emitter on the event's tag, its scale from the third
// argument as the C conversion reads it.
TEST_F(EffectSystemTest, AMirrorsEventsStartEmittersOnItsTags)
{
    giveShipModel();
    write("engineTrail.eff", "spawnRate 10\n");
    ASSERT_NE(EntityClient::registerClass(), nullptr);
    EffectClientHooks effectHooks;
    // The hooks are a local object and the global system pointer is borrowed too, so both are put
    // back at the end of the test; left in place they would dangle.
    setClientEffectHooks(&effectHooks);
    EffectSystem* previous = gEffectSystem;
    gEffectSystem = system.get();
    const struct {
        const char* line;
        const char* tag;
        float scale;
    } events[] = {
        {"startEffect engineTrail exhaust_l", "exhaust_l", 1.0f},
        {"startEffect engineTrail.eff exhaust_r", "exhaust_r", 1.0f},
        {"startEffect engineTrail.eff exhaust_r 0.5", "exhaust_r", 0.5f},
        {"startEffect engineTrail.eff exhaust_r big", "exhaust_r", 0.0f},
    };
    for (const auto& e : events) {
        std::istringstream in(e.line);
        // The first word of the line is the event's name and the rest become its arguments in
        // order, as an animation command would give them.
        std::string word;
        in >> word;
        Event* event = gEventSystem->createEventByName(word.c_str());
        while (in >> word)
            event->writeString(word.c_str());
        owner->processEvent(event, true);
        // The last three events share the emitter on exhaust_r, so the back of the list is the
        // right one even when no emitter was added.
        const Emitter* emitter = system->getEmitters().back();
        EXPECT_EQ(emitter->tagIndex, owner->getTagIndex(e.tag)) << e.line;
        // A repeated start sets the scale anew on the running emitter: 1, then 0.5, then 0, since
        // the word big reads as the number 0.
        EXPECT_FLOAT_EQ(emitter->sizeScale, e.scale) << e.line;
        EXPECT_TRUE(emitter->spawning) << e.line;
    }
    EXPECT_EQ(emitterCount(), 2u) << "one emitter a name and tag";
    gEffectSystem = previous;
    setClientEffectHooks(nullptr);
}

} // namespace effect_system_test
