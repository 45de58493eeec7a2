// The client game's small services: the dialog voice's speaker, the vendor
// modes' switch, the two developer checks of the asset files, the frame's
// settings and the game's end at program shutdown.
#include <vector>

#include "assets/Skin.h"
#include "client/Client.h"
#include "client/ClientEffectHooks.h"
#include "client/ClientHooks.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"

namespace {

// Texture files are loaded as shaders of this kind.
const int textureShaderKind = 3;

std::vector<String> listFolder(const String& folder, const std::vector<const char*>& extensions, bool recurse)
{
    std::vector<String> names;
    if (!gFileSystem)
        return names;
    for (const char* extension : extensions)
        gFileSystem->findFiles(folder, extension, names, 0, recurse, false, true);
    return names;
}

} // namespace

void GameClient::playDialogVoice(const String& text)
{
    const EntityClient* speaker = nullptr;
    if (gClient) {
        speaker = gClient->getPlayerTarget(false);
        if (!speaker)
            speaker = gClient->getPlayerTarget(true);
        if (!speaker && gClient->getPlayer())
            speaker = gClient->getPlayer()->getEntity();
    }
    if (speaker)
        music.playDialogVoice(text, speaker->getEntityNumber());
}

void GameClient::attachWeatherEmitters()
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return;
    getClientEffectHooks().attachEmitter(*player, "rain.eff");
    getClientEffectHooks().attachEmitter(*player, "snow.eff");
}

void GameClient::setVendorMode(VendorModes::Mode mode, bool on)
{
    vendorModes.set(mode, on);
    if (on && gClient)
        gClient->getHooks().clearHeldWidget();
}

float GameClient::getAutoSaveTime() const
{
    return autoSaveTime.isValid(false) ? autoSaveTime.getFloat() : 300.0f;
}

bool GameClient::canShakeScreenNow() const
{
    return canShakeScreen.isValid(false) ? canShakeScreen.getBool() : true;
}

void GameClient::test_checkFiles()
{
    // A file that fails shows in the resource manager's log; the walk goes on.
    for (const String& name : listFolder("Effects", {"eff", "bem", "swp"}, false))
        precache("Effects/" + name);
}

void GameClient::test_checkTextures()
{
    ResourceHandle shader;
    for (const char* folder : {"Textures", "Models"}) {
        for (const String& name : listFolder(folder, {"tga", "ctx"}, true)) {
            const String path = FileSystem::prependDirectory(folder, name);
            logPrint(formatString("Loading %s\n", path.c_str()));
            loadModelShader(path, shader, textureShaderKind);
            if (gClient)
                gClient->getHooks().fetchShaderTexture(shader);
        }
    }
    shader.clear();
}

void GameClient::shutdown(std::unique_ptr<GameClient>& game)
{
    if (game && game->getCurrentUser())
        game->getCurrentUser()->save();
    game.reset();
}
