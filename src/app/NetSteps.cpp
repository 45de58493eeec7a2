// The network transport, the server connection and the client connection
// at their places in the engine's order.
#include <memory>

#include "app/App.h"
#include "app/AppClientHooks.h"
#include "app/AppMasterServerHooks.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/ClientShell.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientCommands.h"
#include "client/game/GameClientLink.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "net/MasterServerClient.h"
#include "net/PosixNetworkSystem.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"
#include "platform/ShellCommands.h"
#include "server/net/Server.h"

namespace {

// The shell's server commands reach the one Server.
class ServerShell : public ShellServer {
  public:
    void startNewGame(const AdventureSettings& settings) override
    {
        if (gServer)
            gServer->startGame(settings);
    }
    bool isMultiplayer() override { return gServer && gServer->isMultiplayer(); }
    bool isGameRunning() override { return gServer && gServer->isGameRunning(); }
    void start(bool multiplayer) override
    {
        if (gServer)
            gServer->startNetworking(multiplayer);
    }
    void stop() override
    {
        if (gServer)
            gServer->stopNetworking();
    }
    void endGame() override
    {
        if (gServer)
            gServer->shutdownGame();
    }
    void saveWorld(const String& playerName) override
    {
        if (gServer)
            gServer->saveWorld(playerName);
    }
    // Hosting goes through the master-server client, so this command and the next test for it and
    // not for gServer.
    void startHosting() override
    {
        if (gMasterServerClient)
            gMasterServerClient->startHosting();
    }
    void refreshHosting() override
    {
        if (gMasterServerClient)
            gMasterServerClient->noteWorldLevel();
    }
};

// What the network steps lend the server, the client and the master
// server list, made once for the program.
struct NetProviders {
    ServerShell serverShell;
    AppClientHooks appClientHooks;
    AppMasterServerHooks appMasterServerHooks;
    ClientShell clientShell;
    // The client game object and the connection's way to it, made with the
    // client and gone after it.
    std::unique_ptr<GameClient> gameClient;
    // Members are destroyed in reverse order. The link is built on the game object, so it is
    // declared after it in order to go first.
    std::unique_ptr<GameClientLink> gameClientLink;
};
// Static storage keeps these addresses valid for the whole run, so the client, the shell and the
// master-server client can be handed plain pointers to the hooks.
NetProviders netProviders;

// The open console takes every key first.
bool consoleKeyHandler(int key, bool down, bool repeat)
{
    (void)repeat;
    return gDebugSystem && gDebugSystem->handleKey(key, down);
}

// Puts no key handler on the client itself. It gives the debug system a procedure to call whenever
// the handler should go on or off, and that procedure looks up gClient at the time of the call.
void installConsoleKeys(bool on)
{
    if (!gDebugSystem)
        return;
    if (!on) {
        gDebugSystem->setKeyHandlerProc(nullptr);
        return;
    }
    gDebugSystem->setKeyHandlerProc([](bool install) {
        if (!gClient)
            return;
        if (install)
            gClient->setKeyHandler(consoleKeyHandler);
        else
            gClient->clearKeyHandler(consoleKeyHandler);
    });
}

void installServerShell(bool on)
{
    // The services hold both a server and a client entry. The current set is read, one entry
    // changed and the set written back; starting from an empty set would drop the other entry.
    ShellServices services = getShellServices();
    services.server = on ? &netProviders.serverShell : nullptr;
    setShellServices(services);
}

void installClientShell(bool on)
{
    // On install the shell object gets its client before it is offered as a service, so gClient
    // must already exist. The same order on removal only empties it a moment before it is
    // withdrawn.
    netProviders.clientShell.setClient(on ? gClient : nullptr);
    ShellServices services = getShellServices();
    services.client = on ? &netProviders.clientShell : nullptr;
    setShellServices(services);
}

} // namespace

void shutdownGameClient()
{
    if (!netProviders.gameClient)
        return;
    // The connection lets go of the game first: it releases its player
    // later, in its own step, without a client game.
    if (gClient)
        gClient->setGameLink(nullptr);
    // The link was made from a reference to the game object, so it has to go before the game does.
    netProviders.gameClientLink.reset();
    // The entity mirrors lose their host while it is still alive, since the removal compares the
    // current host with this object.
    removeGameClientHooks(*netProviders.gameClient);
    GameClient::shutdown(netProviders.gameClient);
}

// Nothing is created during this call: it hands the engine functions to run later in their phases.
// They capture nothing and look up the globals and netProviders when they run.
void bindNetSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "networkSystem", [] { setNetworkSystem(new PosixNetworkSystem); });
    // The pointer is used without a test, so the Create step must have run. The SafeInit steps
    // below rely on theirs in the same way.
    bindEngineStep(P::SafeInit, "networkSystem", [] { gNetworkSystem->registerUserVars(); });
    bindEngineStep(P::Shutdown, "networkSystem", [] { shutdownNetworkSystem(); });

    bindEngineStep(P::Create, "client", [] {
        createClient();
        // Lines for the server reach the client.
        gCommandSystem->setServerCommandSink(gClient);
        // The hooks learn their client before the client is given the hooks, so its first call
        // through them can already find the player.
        netProviders.appClientHooks.setClient(gClient);
        gClient->setHooks(&netProviders.appClientHooks);
        netProviders.gameClient = std::make_unique<GameClient>();
        installGameClientHooks(*netProviders.gameClient);
        netProviders.gameClientLink = std::make_unique<GameClientLink>(*netProviders.gameClient);
        // The client gets a plain pointer and netProviders keeps ownership, so the link may be
        // freed only after the client has dropped it or has been destroyed.
        gClient->setGameLink(netProviders.gameClientLink.get());
        installClientShell(true);
    });
    bindEngineStep(P::SafeInit, "client", [] {
        gClient->registerCommands();
        installConsoleKeys(true);
    });
    // The client game's table, after the server's and before the class
    // registry's last pass and the shell's commands.
    bindEngineStep(P::DataInit, "clientCommands", [] { registerGameClientCommands(); });
    bindEngineStep(P::Shutdown, "client", [] {
        installConsoleKeys(false);
        installClientShell(false);
        // The sink is cleared only if it is still this client; a sink set by someone else stays.
        if (gCommandSystem && gCommandSystem->getServerCommandSink() == gClient)
            gCommandSystem->setServerCommandSink(nullptr);
        // The client is destroyed while its hooks still know it and any game link still exists,
        // because it may call through both as it goes. The link and the game follow, in that
        // order.
        destroyClient();
        netProviders.appClientHooks.setClient(nullptr);
        netProviders.gameClientLink.reset();
        // The game may already be gone through shutdownGameClient, in which case there is no host
        // to remove.
        if (netProviders.gameClient)
            removeGameClientHooks(*netProviders.gameClient);
        netProviders.gameClient.reset();
    });

    bindEngineStep(P::Create, "server", [] {
        createServer();
        installServerShell(true);
    });
    bindEngineStep(P::SafeInit, "server", [] { gServer->registerCommands(); });
    bindEngineStep(P::Shutdown, "server", [] {
        // The shell lets go of the server first, so no shell command is routed to it during its
        // destruction.
        installServerShell(false);
        destroyServer();
    });

    bindEngineStep(P::Create, "masterServerClient", [] {
        createMasterServerClient();
        // The client hooks are a lasting object that answers even without a client, so this step
        // does not need the client to exist.
        netProviders.appMasterServerHooks.setClientHooks(&netProviders.appClientHooks);
        gMasterServerClient->setHooks(&netProviders.appMasterServerHooks);
    });
    bindEngineStep(P::SafeInit, "masterServerClient", [] { gMasterServerClient->registerCommands(); });
    bindEngineStep(P::Shutdown, "masterServerClient", [] {
        destroyMasterServerClient();
        netProviders.appMasterServerHooks.setClientHooks(nullptr);
    });

    // These hooks are set before the Create steps run and are not taken back by the Shutdown steps
    // here, so each one tests its global on every call.
    FrameHooks& hooks = frameHooks();
    hooks.masterServerUpdate = [](float dt) {
        if (gMasterServerClient)
            gMasterServerClient->update(dt);
    };
    hooks.serverReceive = [](uint32_t elapsedMs, bool localGamePaused) {
        // Only the type changes, not the unit: 16 milliseconds arrive as 16.0f, not 0.016f.
        if (gServer)
            gServer->receive(static_cast<float>(elapsedMs), localGamePaused);
    };
    hooks.serverUpdate = [](float dt) {
        if (gServer)
            gServer->update(dt);
    };
    hooks.serverSend = [] {
        if (gServer)
            gServer->sendOutgoing();
    };
    hooks.clientUpdate = [] {
        if (!gClient) {
            // With a client, the input update comes through
            // AppClientHooks::updateInputAndGraphics. Without one it has to be done here, or input
            // would stand still.
            if (gInputSystem)
                gInputSystem->update();
            return;
        }
        gClient->receive();
    };
    hooks.clientSend = [](float dt) {
        if (gClient)
            gClient->update(dt);
    };
    // Without a client the game counts as not paused.
    hooks.isGamePaused = [] { return gClient && gClient->isGamePaused(); };
    // The drawing pass also clears this frame's presses.
    hooks.clientUpdateGame = [](float dt) {
        if (gClient)
            gClient->drawOverlay(dt);
        else if (gInputSystem)
            gInputSystem->clearFramePresses();
    };
    // Both conditions must hold: a multiplayer server with no game running gives false, and so
    // does a running game that is not multiplayer.
    hooks.multiplayerServerRunning = [] {
        return gServer && gServer->isMultiplayer() && gServer->isGameRunning();
    };
}
