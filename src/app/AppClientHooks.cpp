/*
 * Forwards the client object's requests to whatever exists at that moment: the client game, the
 * local player, the input system, the server or the master-server client. Nothing found is kept
 * between calls, so player() picks up a replaced player by itself. When the target is missing, a
 * request is dropped and a question gets a neutral answer such as false, null or -1, which lets
 * these hooks run before the client game is made and after it has gone.
 */
#include "app/AppClientHooks.h"

#include "client/Client.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "net/MasterServerClient.h"
#include "platform/InputSystem.h"
#include "platform/ShellCommands.h"
#include "rules/StatNames.h"
#include "server/Systems.h"
#include "server/net/Server.h"
#include "shared/World.h"

namespace {

// A static inside the function is built on first use, so a drawer can be installed even while
// other files' globals are still being constructed.
AppClientHooks::FrameDrawer& frameDrawer()
{
    static AppClientHooks::FrameDrawer drawer;
    return drawer;
}

} // namespace

// Passing an empty function takes the drawer out again; drawFrame then does nothing.
void AppClientHooks::setFrameDrawer(FrameDrawer drawer) { frameDrawer() = std::move(drawer); }

void AppClientHooks::drawFrame(float dt)
{
    if (frameDrawer())
        frameDrawer()(dt);
}

PlayerClient* AppClientHooks::player() const
{
    // The client object makes every player through the client game link,
    // which makes PlayerClients only.
    return client ? dynamic_cast<PlayerClient*>(client->getPlayer()) : nullptr;
}

void AppClientHooks::updateInputAndGraphics()
{
    if (gInputSystem)
        gInputSystem->update();
}

bool AppClientHooks::hasGameClient()
{
    return gGameClient != nullptr;
}

// The result points into the profile itself, so it is good only as long as that profile stays in
// place.
const Stats* AppClientHooks::getCurrentUserStats()
{
    const UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr;
    return profile ? &profile->stats : nullptr;
}

String AppClientHooks::getJoinName()
{
    const String name = CharacterFiles::getLocalPlayerName();
    // The opening screen's player has no name of its own.
    if (name.empty() && isOpeningScreen())
        return ClientHooks::getJoinName();
    // Outside the opening screen an empty name is returned as it is.
    return name;
}

bool AppClientHooks::readBaselines(PackedData& data)
{
    return gGameClient && gGameClient->readBaselines(data);
}

PackedDataObject* AppClientHooks::getBaseline(int type)
{
    return gGameClient ? gGameClient->getBaseline(type) : nullptr;
}

// The leading :: reaches the shell's free function; unqualified, the name would find this method,
// which takes no argument.
void AppClientHooks::saveGame()
{
    ::saveGame(false);
}

void AppClientHooks::saveGameAtEnd()
{
    ::saveGame(true);
}

void AppClientHooks::releasePlayer()
{
    if (gGameClient)
        gGameClient->onLeaveGame();
}

void AppClientHooks::resetForNewWorld()
{
    if (gGameClient)
        gGameClient->clearGameState();
    // A null covenant, or one of another class, casts to null and is left alone.
    if (auto* covenant = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr)
        covenant->reset();
    if (PlayerClient* own = player())
        own->resetWithSkills();
}

void AppClientHooks::onConnectAccepted()
{
    if (gGameClient)
        gGameClient->onConnect();
}

void AppClientHooks::writeCharacter(PackedData& data)
{
    PlayerClient* own = player();
    if (!own || !gWorld)
        return;
    own->writeConnectData(data, gWorld->getWorldSizeEntryId(), gWorld->getSeed(),
                          gWorld->getInstanceNumber());
}

void AppClientHooks::rememberWorld(int sizePreset, uint32_t seed, uint32_t secondSeed)
{
    (void)sizePreset, (void)seed, (void)secondSeed;
    if (PlayerClient* own = player())
        own->rememberWorld();
}

void AppClientHooks::setPlayerPosition(int levelIndex)
{
    PlayerClient* own = player();
    if (!own)
        return;
    // Only the level changes: a player at (500, 300) on level 1, given levelIndex 2, stands at
    // (500, 300) on level 2.
    Position at = own->getPosition();
    at.level = levelIndex;
    own->setPosition(at);
}

void AppClientHooks::showHint(const String& name)
{
    if (PlayerClient* own = player())
        own->showHint(name, false);
}

int AppClientHooks::getPlayerLevel()
{
    PlayerClient* own = player();
    return own ? own->getStat(StatLevel) : -1;
}

// ---- The master-server client ----

bool AppClientHooks::isMasterServerLoggedIn()
{
    return gMasterServerClient && gMasterServerClient->isLoggedIn();
}

void AppClientHooks::requestAssistedJoin(const NetAddress& listedAddress, int listingId)
{
    if (gMasterServerClient)
        gMasterServerClient->requestAssistedJoin(listedAddress, listingId);
}

void AppClientHooks::onNotLoggedIn(int loginId)
{
    if (gMasterServerClient)
        gMasterServerClient->onNotLoggedIn(loginId);
}

bool AppClientHooks::isMasterServer(const NetAddress& address)
{
    return gMasterServerClient && gMasterServerClient->isMasterAddress(address);
}

bool AppClientHooks::isServerRunning()
{
    return gServer && gServer->isGameRunning();
}

// A running game that is not multiplayer gives true from isServerRunning but false here.
bool AppClientHooks::isLocalServerNetworkGame()
{
    return gServer && gServer->isMultiplayer();
}
