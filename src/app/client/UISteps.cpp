#include "app/client/UISteps.h"

#include "app/client/InterfaceHooks.h"
#include "client/Client.h"
#include "core/DebugSystem.h"
#include "core/Systems.h"
#include "platform/Engine.h"
#include "platform/ShellCommands.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

namespace {

// The shell's busy cursor and main menu are the UI system's.
class InterfaceShell : public ShellInterface {
  public:
    void setBusy(bool loadingScreen) override
    {
        if (gUISystem)
            gUISystem->setBusy(loadingScreen);
    }
    void returnToMainMenu() override
    {
        if (gUISystem)
            gUISystem->returnToMainMenu();
    }
};

// What the interface steps lend the client and the shell.
struct InterfaceProviders {
    InterfaceClientHooks interfaceHooks;
    InterfaceShell interfaceShell;
};
InterfaceProviders interfaceProviders;

void installShell(bool on)
{
    ShellServices services = getShellServices();
    services.ui = on ? &interfaceProviders.interfaceShell : nullptr;
    setShellServices(services);
}

} // namespace

void installInterfaceHooks()
{
    if (!gClient || &gClient->getHooks() == &interfaceProviders.interfaceHooks)
        return;
    ClientHooks& old = gClient->getHooks();
    interfaceProviders.interfaceHooks.textMessages = old.textMessages;
    interfaceProviders.interfaceHooks.graphics = old.graphics;
    interfaceProviders.interfaceHooks.openingScreen = old.openingScreen;
    interfaceProviders.interfaceHooks.setClient(gClient);
    gClient->setHooks(&interfaceProviders.interfaceHooks);
}

void finishInterfaceFrame()
{
    if (gUISystem)
        gUISystem->deleteRetiredMenus();
}

void bindUISteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "uiSystem", [] { UISystem::create(); });
    bindEngineStep(P::DataInit, "uiSystem", [] {
        installShell(true);
        gUISystem->init();
    });
    bindEngineStep(P::Shutdown, "uiSystem", [] {
        installShell(false);
        UISystem::destroy();
    });
    // The maps: made with the other systems, set up after the UI system.
    bindEngineStep(P::Create, "worldMap", [] { WorldMap::create(); });
    bindEngineStep(P::Create, "miniMap", [] { MiniMap::create(); });
    bindEngineStep(P::DataInit, "worldMap", [] {
        if (gWorldMap)
            gWorldMap->setup();
    });
    bindEngineStep(P::DataInit, "miniMap", [] {
        if (gMiniMap)
            gMiniMap->setup();
    });
    bindEngineStep(P::Shutdown, "miniMap", [] { MiniMap::destroy(); });
    bindEngineStep(P::Shutdown, "worldMap", [] { WorldMap::destroy(); });
    // Start-up ends with the lines the player has the console run at start,
    // then the opening screen's game behind the main menu unless they
    // started a game: one started while the opening screen's join is still
    // on its way would take that join for its own player's.
    bindEngineStep(P::DataInit, "openingScreen", [] {
        if (gDebugSystem)
            gDebugSystem->runStartLines();
        const ShellServices& services = getShellServices();
        const bool started = (services.server && services.server->isGameRunning()) ||
                             (services.client && services.client->isJoinedToRemote());
        if (!started)
            startOpeningScreen();
    });
}
