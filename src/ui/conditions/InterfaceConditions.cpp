// The platform, multiplayer and the interface itself.
#include <vector>

#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/Systems.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "net/MasterServerClient.h"
#include "net/Systems.h"
#include "platform/Engine.h"
#include "render/GraphicsRenderer.h"
#include "render/TextMessages.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

namespace conditions {

namespace {

// Answers conditions about the maps, the multiplayer role, the server list, equipment and open
// menus. The answers come mostly from global client systems, whose pointers are tested before use;
// a missing system gives false, except that the mini map falls back to user flags. The multiplayer
// role is put together from smaller tests: being a client comes from gClient, hosting from a frame
// hook, and the combined tests join the two. The player and parent widget come from the input and
// are used without a null check.
constexpr int equipmentGroup = 1;
// Slots run from 0 to 34.
constexpr int equipmentSlots = 35;

// The hook may be unset, so it is tested before it is called; unset counts as no server running.
bool multiplayerServerRunning()
{
    const auto& running = frameHooks().multiplayerServerRunning;
    return running && running();
}

// The master server is asked for nothing of that kind and may be asked again.
bool masterServerReady(float cooldown)
{
    // A pending list or a pending search blocks both kinds of request. The pointer is not tested
    // here, so callers must do that first.
    const int pending = gMasterServerClient->getPendingRequest();
    return pending != MasterServerClient::TypeServerList && pending != MasterServerClient::TypeSearch &&
           cooldown <= 0.0f;
}

} // namespace

bool miniMapOn(const ConditionInput&)
{
    // Without a mini map object both user flags must be on.
    return gMiniMap ? gMiniMap->isOn() : userFlag("drawUI") && userFlag("miniMapOn");
}

// The world map during a jump-gate use, and its galaxy view.
bool gateMapOn(const ConditionInput&)
{
    return gWorldMap && gWorldMap->isJumpGateTeleport();
}

bool isGalaxyMap(const ConditionInput&)
{
    return gWorldMap && gWorldMap->isGalaxyShown();
}

bool extraTextEvents(const ConditionInput&)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    // True when part of the log is out of view: 12 messages with 8 visible gives true, 8 with 8
    // gives false.
    return renderer && renderer->textMessages().getLogTotal() > renderer->textMessages().getLogVisible();
}

bool itemSet1(const ConditionInput& in)
{
    // The field counts sets from 0 while the condition names count from 1.
    return in.player->itemSet == 0;
}

bool itemSet2(const ConditionInput& in)
{
    return in.player->itemSet == 1;
}

bool nothingEquipped(const ConditionInput& in)
{
    for (int slot = 0; slot < equipmentSlots; ++slot)
        if (in.player->getItem(equipmentGroup, slot))
            return false;
    return true;
}

bool isWindows(const ConditionInput&)
{
    // The answer is fixed, as in isMac(), so neither test depends on the platform.
    return false;
}

bool isMac(const ConditionInput&)
{
    return false;
}

bool multiLanguageSupport(const ConditionInput&)
{
    if (!gLocalizationSystem)
        return false;
    std::vector<Info> languages;
    gLocalizationSystem->getSupportedLanguages(languages);
    // A single supported language gives no choice, so at least two are needed.
    return languages.size() > 1;
}

bool isMultiplayer(const ConditionInput& in)
{
    return isMultiplayerClient(in) || isMultiplayerServer(in);
}

bool isMultiplayerServer(const ConditionInput&)
{
    return multiplayerServerRunning();
}

// Asks the client's hooks, whereas isMultiplayerServer() asks the frame hook, so the two are not
// interchangeable.
bool isServer(const ConditionInput&)
{
    return gClient && gClient->getHooks().isServerRunning();
}

bool isMultiplayerClient(const ConditionInput&)
{
    return gClient && gClient->isMultiplayerClient();
}

// A client that also hosts the server is ruled out here, though isMultiplayer() accepts it.
bool isMultiplayerClientOnly(const ConditionInput& in)
{
    return isMultiplayerClient(in) && !multiplayerServerRunning();
}

// List and search have separate cooldowns, so one may be ready while the other still waits.
bool canGetMoreInternetServers(const ConditionInput&)
{
    return gMasterServerClient && masterServerReady(gMasterServerClient->getListCooldown());
}

bool canSearchForServer(const ConditionInput&)
{
    return gMasterServerClient && masterServerReady(gMasterServerClient->getSearchCooldown());
}

bool noServersFound(const ConditionInput&)
{
    return gMasterServerClient && gMasterServerClient->noServersWereFound();
}

bool parentSkillIsPassive(const ConditionInput& in)
{
    return in.parent->showsPassiveSkill();
}

bool stayStill(const ConditionInput& in)
{
    return in.player->isStayingStill();
}

bool showingItems(const ConditionInput&)
{
    return gUISystem && gUISystem->isShowingItems();
}

bool anyBagsOpen(const ConditionInput&)
{
    if (!gUISystem)
        return false;
    // One visible bag menu is enough, and the search stops there.
    for (const char* bag : {"bag0", "bag1", "bag2", "bag3"})
        if (gUISystem->isMenuVisible(bag))
            return true;
    return false;
}

} // namespace conditions
