#pragma once
// The connection test world with the program's own client side: the spawn
// settings, the real client game and its link, the program's client hooks
// and the shell and the client reached through gClient as in the program,
// all with the shipped rules. Used by the whole-game tests, the peer program
// of the multi-process tests and the join benchmark.
#include <memory>
#include <optional>

#include "../support/ScopedValue.h"
#include "ConnectionTestWorld.h"
#include "app/AppClientHooks.h"
#include "app/Hooks.h"
#include "client/ClientShell.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientCommands.h"
#include "client/game/GameClientLink.h"
#include "server/game/SpawnSystem.h"

class ProgramClientWorld {
  public:
    ProgramClientWorld() = default;
    ProgramClientWorld(const ProgramClientWorld&) = delete;
    ProgramClientWorld& operator=(const ProgramClientWorld&) = delete;
    ~ProgramClientWorld()
    {
        // The client releases its player through the hooks and the client
        // game, so it goes before them.
        if (gCommandSystem && gCommandSystem->getServerCommandSink() == w.client.get())
            gCommandSystem->setServerCommandSink(nullptr);
        w.client.reset();
        w.server.reset();
        link.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
        w.world.reset();
        setSpawnSystem(nullptr);
    }

    // Null once the world and the client side stand, else why not.
    const char* makeProgramClient()
    {
        if (!w.make())
            return "no server world";
        setSpawnSystem(&spawns);
        spawns.loadSettings();
        if (!spawns.isLoaded())
            return "no spawn settings";
        // The player's command lines and the client game reach this client
        // through gClient.
        ownClient.emplace(gClient, w.client.get());
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        // As the program's "clientCommands" step does.
        registerGameClientCommands();
        link = std::make_unique<GameClientLink>(*game);
        hooks.setClient(w.client.get());
        w.client->setHooks(&hooks);
        w.client->setGameLink(link.get());
        shell.setClient(w.client.get());
        w.setVar("PlayerClass", "ClassFighterPilot");
        return nullptr;
    }

    ConnectionTestWorld w;
    SpawnSystem spawns;
    std::optional<ScopedValue<Client*>> ownClient;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    AppClientHooks hooks;
    ClientShell shell;
};
