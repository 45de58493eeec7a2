/*
 * Drives the global event registry through listeners that append what they are told to one shared
 * vector, so the number and order of deliveries can be read from it afterwards. The fixture
 * creates the registry before a test body runs and destroys it after. A listener registers itself
 * in its constructor, so it can only be built in between. Log lines are counted as well, to tell a
 * refused call from one that simply has nobody to inform.
 */
#include "server/entities/GameEventRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/LogCapture.h"

namespace {

struct Heard {
    int system;
    Sentient* killer;
    Sentient* victim;
    int kind;
};

// Registers itself, as the rule systems do.
class ListeningSystem : public GameSystem {
  public:
    ListeningSystem(int id, std::vector<Heard>& heard) : id(id), heard(heard)
    {
        registerGameSystem(gGameEventRegistry, this, GameEventKill);
    }
    void handleGameEvent(Sentient* killer, Sentient* victim, int kind) override
    {
        heard.push_back({id, killer, victim, kind});
    }

  private:
    int id;
    std::vector<Heard>& heard;
};

class GameEventRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { createGameEventRegistry(); }
    void TearDown() override { destroyGameEventRegistry(); }

    // Sentients are only passed through: any distinct addresses do.
    Sentient* sentient(int i) { return reinterpret_cast<Sentient*>(&slots[i]); }

    // Two elements give two different addresses, so a swapped killer and victim would show in the
    // comparisons.
    int slots[2] = {};
    std::vector<Heard> heard;
    LogCapture log;
};

TEST_F(GameEventRegistryTest, AKillWithNobodyRegisteredReachesNobody)
{
    dispatchGameEvent(gGameEventRegistry, sentient(0), sentient(1), GameEventKill);
    EXPECT_TRUE(heard.empty());
    // Having no listeners is a normal state, so the dispatch must not log anything.
    EXPECT_TRUE(log.empty());
}

TEST_F(GameEventRegistryTest, RegisteredSystemsHearEveryKillInOrder)
{
    ListeningSystem faction(1, heard);
    ListeningSystem stats(2, heard);
    // A kill credited to a trap: no killer.
    dispatchGameEvent(gGameEventRegistry, nullptr, sentient(1), GameEventKill);
    dispatchGameEvent(gGameEventRegistry, sentient(0), nullptr, GameEventKill);
    // Two kills times two listeners. Entries 0 and 1 belong to the first kill, 2 and 3 to the
    // second: one kill reaches both listeners before the next is handed out.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].system, 1);
    EXPECT_EQ(heard[0].killer, nullptr);
    EXPECT_EQ(heard[0].victim, sentient(1));
    EXPECT_EQ(heard[0].kind, GameEventKill);
    EXPECT_EQ(heard[1].system, 2);
    EXPECT_EQ(heard[1].killer, nullptr);
    EXPECT_EQ(heard[2].killer, sentient(0));
    EXPECT_EQ(heard[3].victim, nullptr);
}

TEST_F(GameEventRegistryTest, CreatingAgainKeepsTheRegistryAndItsSystems)
{
    GameEventRegistry* first = gGameEventRegistry;
    ListeningSystem faction(1, heard);
    createGameEventRegistry();
    EXPECT_EQ(gGameEventRegistry, first);
    dispatchGameEvent(gGameEventRegistry, nullptr, nullptr, GameEventKill);
    // The listener registered before the second create call, so this delivery shows its
    // registration survived it.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(GameEventRegistryTest, ASystemRegisteredTwiceIsToldTwice)
{
    ListeningSystem faction(1, heard);
    registerGameSystem(gGameEventRegistry, &faction, GameEventKill);
    dispatchGameEvent(gGameEventRegistry, nullptr, nullptr, GameEventKill);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(GameEventRegistryTest, UnknownKindsAndMissingRegistriesAreRefused)
{
    ListeningSystem faction(1, heard);
    registerGameSystem(gGameEventRegistry, &faction, GameEventKindCount);
    registerGameSystem(gGameEventRegistry, &faction, -1);
    registerGameSystem(gGameEventRegistry, nullptr, GameEventKill);
    registerGameSystem(nullptr, &faction, GameEventKill);
    // One log line for each of the four refused registrations: two bad kinds, a null system and a
    // null registry.
    EXPECT_EQ(log.size(), 4u);
    dispatchGameEvent(gGameEventRegistry, nullptr, nullptr, GameEventKindCount);
    dispatchGameEvent(gGameEventRegistry, nullptr, nullptr, -1);
    dispatchGameEvent(nullptr, nullptr, nullptr, GameEventKill);
    EXPECT_TRUE(heard.empty());
    dispatchGameEvent(gGameEventRegistry, nullptr, nullptr, GameEventKill);
    EXPECT_EQ(heard.size(), 1u) << "the refusals left the list as it was";

    destroyGameEventRegistry();
    EXPECT_EQ(gGameEventRegistry, nullptr);
    destroyGameEventRegistry(); // nothing to do
}

} // namespace
