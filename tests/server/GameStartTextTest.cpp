// The text told to every player when a game starts.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace game_start_text_test {

namespace {

// The rules list the start texts as tokens; the line must carry the token's
// key with the home level's name, not a token inside a token (which the
// player would see as the bare key).
TEST(GameStartTextTest, StartTextIsTheListedKeyWithTheHomeLevelsName)
{
    ServerTestWorld world;
    ASSERT_TRUE(world.make());
    ScopedValue<Array<String>> texts(gGameRules->startGameText, Array<String>{"$$StartGameText$$"});
    ScopedValue<int> modifiers(gGameRules->maxWorldModifiers, 0);
    Player* player = world.addPlayer(Position());
    ASSERT_NE(player, nullptr);

    world.game().getPlayerEvents().announceGameStart();
    const String expected = LocalizationSystem::makeKey("StartGameText", "%s", gWorld->getLevelName(0).c_str());
    EXPECT_EQ(world.connection.linesWith(player, expected), 1) << expected;
    EXPECT_EQ(world.connection.linesWith(player, "$$$$"), 0);
}

} // namespace

} // namespace game_start_text_test
