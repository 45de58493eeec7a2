#pragma once
// The client game's service commands: the vendor modes, the voices and the
// story screens' texts, the unlock check and the two developer checks of
// the asset files. Rows' handlers in GameClientCommands; nothing without a
// client game.
#include "client/game/GameClient.h"
#include "core/CommandSystem.h"

namespace game_client_commands {

// onOrOff: any number but 0 turns the mode on; text that is no number is 0.
template <VendorModes::Mode mode> void setVendorMode(const CommandArgs& args)
{
    if (gGameClient && !args.empty())
        gGameClient->setVendorMode(mode, args[0].toInt() != 0);
}

void stopNpcChatSound(const CommandArgs& args);
// userVar storyUserVar
void updateStory(const CommandArgs& args);
// userVar [force]
void playStoryVoice(const CommandArgs& args);
void checkUnlocks(const CommandArgs& args);
void test_checkFiles(const CommandArgs& args);
void test_checkTextures(const CommandArgs& args);

} // namespace game_client_commands
