#pragma once
// A fixture for the tests that fill levels and drop loot: the server test
// world made from a pack, with a spawn system of the test's own kind.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/RandomGenerator.h"
#include "server/game/Game.h"

#include "../support/SpawnWorld.h"

template <class Spawns> class SpawnWorldTest : public ::testing::Test {
  protected:
    // Call under ASSERT_NO_FATAL_FAILURE.
    void makeWorld(const String& pack, uint32_t seed)
    {
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        setRandomSeed(0, seed);
    }
    // Level 1 laid out, open floor within that many rings of (300, 300) in
    // place, and a player at (100, 100). Call under ASSERT_NO_FATAL_FAILURE.
    void openFirstLevel(int rings)
    {
        spawnworld::prepareLevel(*gWorld->getLevel(1));
        ASSERT_TRUE(game().getEntityTable().findOpenPosition(Position(1, Vector2(300.0f, 300.0f)), rings,
                                                             place, nullptr, true, false, false, 0));
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { spawnworld::unmake(world); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    Spawns spawns;
    Position place;
    TestPlayer* player = nullptr;
};
