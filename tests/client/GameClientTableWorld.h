#pragma once
// The client game's command table on a connection test world: the real
// client game with its link and hooks, the table registered, gClient set,
// and a local player with its covenant (index 0) among five covenant
// mirrors. Lines the client queues for the server are read from its queue;
// server lines arrive as a snapshot brings them.
#include <memory>
#include <optional>
#include <vector>

#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "ConnectionTestWorld.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientCommands.h"
#include "client/game/GameClientLink.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "shared/covenants/TradeOffer.h"

// A player covenant whose recruit list and kept offers the test sets.
class TableTestCovenant : public PlayerCovenantClient {
  public:
    int findRecruitIndex(int entityIndex) override
    {
        for (size_t i = 0; i < recruitEntities.size(); ++i)
            if (recruitEntities[i] == entityIndex)
                return static_cast<int>(i);
        return -1;
    }
    const TradeOffer* getTradeOffer(int covenantIndex) override
    {
        return covenantIndex == offerFrom ? &offer : nullptr;
    }

    std::vector<int> recruitEntities;
    int offerFrom = -2;
    TradeOffer offer;
};

class GameClientTableWorld {
  public:
    static constexpr int covenantMirrors = 5;

    // Null once the world stands, else why not.
    const char* make()
    {
        if (!w.make())
            return "no world";
        w.useCapturingTransport();
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        w.client->setGameLink(link.get());
        registerGameClientCommands();
        ownClient.emplace(gClient, w.client.get());
        return nullptr;
    }
    ~GameClientTableWorld()
    {
        if (!w.client)
            return;
        w.client->playerCovenant.reset();
        w.client->player.reset();
        w.client->setGameLink(nullptr);
        link.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
    }

    // The local player and its covenant (index 0) among the mirrors.
    PlayerClient* makePlayer()
    {
        w.client->buildFakePlayer();
        auto owned = std::make_unique<TableTestCovenant>();
        covenant = owned.get();
        covenant->covenantIndex = 0;
        w.client->playerCovenant = std::move(owned);
        for (int i = 0; i < covenantMirrors; ++i)
            game->getCovenant(i, true);
        return player();
    }
    PlayerClient* player() { return dynamic_cast<PlayerClient*>(w.client->getPlayer()); }
    // A plain entity mirror at that number.
    EntityClient* addEntity(int number)
    {
        bool isNew = false;
        return game->entityTable.getOrCreateMirror(number, isNew);
    }

    // The lines that wait for the snapshot run after it, as in a message
    // that carries one.
    void fromServer(const String& line)
    {
        w.client->readServerCommands({{line, nextFrame++}});
        w.client->runDeferredCommands();
    }
    bool fromMenu(const String& line)
    {
        return gCommandSystem->execute(line, true, CommandOrigin::Interface);
    }
    std::vector<String> sent() const
    {
        std::vector<String> lines;
        for (const SavedCommand& command : w.client->commandQueue)
            lines.push_back(command.command);
        return lines;
    }
    int logged(const String& text) { return w.world.log().countContaining(text); }

    ConnectionTestWorld w;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    std::optional<ScopedValue<Client*>> ownClient;
    TableTestCovenant* covenant = nullptr;
    int nextFrame = 1;
};
