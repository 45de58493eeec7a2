// The network transport, the server connection and the client connection
// at their places in the engine's order.
#include "app/App.h"
#include "client/Client.h"
#include "client/ClientShell.h"
#include "net/PosixNetworkSystem.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"
#include "platform/ShellCommands.h"
#include "server/net/Server.h"

namespace {

// The shell's server commands reach the one Server.
class ServerShell : public ShellServer {
  public:
    void startNewGame(const NewGameSettings& settings) override
    {
        if (gServer)
            gServer->startGame(settings.covenantStartingLevel, settings.covenantDifficulty,
                               settings.worldDifficulty, settings.numCovenants, settings.monsterStartingLevel,
                               settings.worldName, settings.playerName, 0, settings.multiplayer,
                               settings.openingScreen);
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
    // Hosting on the master server comes with the master-server client.
    void startHosting() override {}
    void refreshHosting() override {}
};

ServerShell serverShell;

// The client's hooks in the program: the input update runs with the
// client's receive; the rest keeps the stand-in until its subsystem exists.
class AppClientHooks : public ClientHooks {
  public:
    void updateInputAndGraphics() override
    {
        if (gInputSystem)
            gInputSystem->update();
    }
};

AppClientHooks appClientHooks;
ClientShell clientShell;

void installServerShell(bool on)
{
    ShellServices services = getShellServices();
    services.server = on ? &serverShell : nullptr;
    setShellServices(services);
}

void installClientShell(bool on)
{
    clientShell.setClient(on ? gClient : nullptr);
    ShellServices services = getShellServices();
    services.client = on ? &clientShell : nullptr;
    setShellServices(services);
}

} // namespace

void bindNetSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "networkSystem", [] { setNetworkSystem(new PosixNetworkSystem); });
    bindEngineStep(P::SafeInit, "networkSystem", [] { gNetworkSystem->registerUserVars(); });
    bindEngineStep(P::Shutdown, "networkSystem", [] { shutdownNetworkSystem(); });

    bindEngineStep(P::Create, "client", [] {
        createClient();
        gClient->setHooks(&appClientHooks);
        installClientShell(true);
    });
    bindEngineStep(P::SafeInit, "client", [] { gClient->registerCommands(); });
    bindEngineStep(P::Shutdown, "client", [] {
        installClientShell(false);
        destroyClient();
    });

    bindEngineStep(P::Create, "server", [] {
        createServer();
        installServerShell(true);
    });
    bindEngineStep(P::SafeInit, "server", [] { gServer->registerCommands(); });
    bindEngineStep(P::Shutdown, "server", [] {
        installServerShell(false);
        destroyServer();
    });

    FrameHooks& hooks = frameHooks();
    hooks.serverReceive = [](uint32_t elapsedMs, bool localGamePaused) {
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
    hooks.multiplayerServerRunning = [] {
        return gServer && gServer->isMultiplayer() && gServer->isGameRunning();
    };
}
