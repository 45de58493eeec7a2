#pragma once
// A client game with a local player, its covenant and covenant mirrors, on
// the server test world's rules and levels, for the tests of what the
// client game answers about levels, covenants and quests. The interface
// answers three waypoint colours and records the texts shown.
#include <memory>
#include <optional>
#include <vector>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "rules/QuestDefinition.h"

namespace client_world_query {

class QueryHooks : public ClientHooks {
  public:
    struct Shown {
        String text;
        int x = 0;
        int y = 0;
        float seconds = 0.0f;
        int kind = 0;
    };
    int getWaypointColorCount() override { return colorCount; }
    int getWaypointColor(int i) override { return 100 + i; }
    void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool, bool) override
    {
        shown.push_back({text, x, y, seconds, kind});
    }
    int countShown(const String& needle) const
    {
        int n = 0;
        for (const Shown& s : shown)
            n += s.text.find(needle) != String::npos ? 1 : 0;
        return n;
    }
    int colorCount = 3;
    std::vector<Shown> shown;
};

class OwnCovenant : public ClientPlayerCovenant {
  public:
    int getIndex() override { return index; }
    int index = 1;
};

// A planet the player may target.
class PlanetMirror : public EntityClient {
  public:
    PlanetMirror() { lightType = LightTypePlanet; }
};

class ClientWorldQueryWorld {
  public:
    // Null once everything stands, else why not.
    const char* make()
    {
        if (!world.make())
            return "no server world";
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        client = std::make_unique<Client>();
        ownClient.emplace(gClient, client.get());
        client->setHooks(&hooks);
        client->player = std::make_unique<PlayerClient>();
        auto covenant = std::make_unique<OwnCovenant>();
        own = covenant.get();
        client->playerCovenant = std::move(covenant);
        // Mirrors 0..3; the player's covenant is 1, and 0 and 3 have met it.
        const int definitions = gGameRules->covenantDefinitions.count();
        for (int i = 0; i < 4; ++i) {
            CovenantClient* mirror = game->getCovenant(i, true);
            mirror->setDefinitionIndex(definitions > 0 ? i % definitions : -1);
        }
        game->covenantCount = 4;
        meet(0, true);
        meet(3, true);
        return nullptr;
    }
    ~ClientWorldQueryWorld()
    {
        if (client) {
            client->player.reset();
            client->playerCovenant.reset();
            client->setHooks(nullptr);
        }
        ownClient.reset();
        client.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
    }

    PlayerClient& player() { return *static_cast<PlayerClient*>(client->player.get()); }
    CovenantClient& mirror(int i) { return *game->getCovenant(i, false); }
    void meet(int covenant, bool met)
    {
        mirror(covenant).setTreaty(own->index, met ? CovenantTreatyPeace : CovenantTreatyUnknown);
    }
    // A valid quest mirror of the list in a level, of a definition that is
    // shown (not StayHidden); quests are owned by the game.
    QuestClient& addQuest(int level, QuestType type = QuestTypeKillMonsters)
    {
        auto* quest = new QuestClient;
        quest->definition = gGameRules->questDefinitions[0];
        quest->questLevel = 1;
        quest->questType = type;
        quest->levelIndex = level;
        quest->secondLevelIndex = level;
        quest->questIndex = game->getQuestCount();
        game->quests.push_back(quest);
        return *quest;
    }
    // The player holds a copy of the quest in a slot.
    void hold(const QuestClient& quest, int slot) { *player().questSlots[slot] = quest; }

    ServerTestWorld world;
    QueryHooks hooks;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<Client> client;
    std::optional<ScopedValue<Client*>> ownClient;
    OwnCovenant* own = nullptr;
};

} // namespace client_world_query
