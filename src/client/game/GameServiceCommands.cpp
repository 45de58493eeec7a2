/*
 * Thin command handlers that check for the client game or for enough arguments, then forward to
 * the GameClient or the music; when the check fails they do nothing.
 */
#include "client/game/GameServiceCommands.h"

#include "client/Client.h"

namespace game_client_commands {

void stopNpcChatSound(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->stopNpcChatSound();
}

void updateStory(const CommandArgs& args)
{
    if (args.size() >= 2)
        ClientMusic::updateStory(args[0], args[1]);
}

void playStoryVoice(const CommandArgs& args)
{
    if (!gGameClient || args.empty())
        return;
    // The force argument is optional: a lone userVar or one followed by 0 does not force, one
    // followed by 1 does.
    const bool force = args.size() > 1 && args[1].toInt() != 0;
    const int owner = gClient ? gClient->getPlayerEntityIndex() : -1;
    gGameClient->music.playStoryVoice(args[0], force, owner);
}

void checkUnlocks(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->checkUnlocks(true);
}

void test_checkFiles(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->test_checkFiles();
}

void test_checkTextures(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->test_checkTextures();
}

} // namespace game_client_commands
