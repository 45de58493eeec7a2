#pragma once
// What the tests of the texts and widgets built from the client game's state
// share: the client side of one local player without a server, a textSource
// line evaluated for a widget, and the check that every localization key a
// test's texts hold is in the pack's texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "../support/GoldenText.h"
#include "../support/ScopedValue.h"
#include "app/Hooks.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/player/PlayerClient.h"
#include "core/Tokenizer.h"
#include "ui/UIWidget.h"

namespace clientgametest {

// The client object reached through gClient, the client game with its
// hooks and link, and the local player the link makes. Made once the
// engine's systems stand, ended before they stop.
struct LocalPlayerGame {
    LocalPlayerGame() = default;
    LocalPlayerGame(const LocalPlayerGame&) = delete;
    LocalPlayerGame& operator=(const LocalPlayerGame&) = delete;
    ~LocalPlayerGame() { endClientGame(); }

    void makeClientGame()
    {
        client = std::make_unique<Client>();
        installed.emplace(gClient, client.get());
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        client->setGameLink(link.get());
        client->player = link->makePlayer();
        player = link->getPlayer();
    }
    // The player's own covenant, of the player's race, at index.
    PlayerCovenantClient* makeOwnCovenant(int index)
    {
        client->playerCovenant = link->makePlayerCovenant();
        PlayerCovenantClient* own = link->getPlayerCovenant();
        own->covenantIndex = index;
        own->setDefinition("RacePlayer");
        return own;
    }
    // The player and the covenant go with the client's link, before the game.
    void endClientGame()
    {
        if (client) {
            client->player.reset();
            client->playerCovenant.reset();
            client->setGameLink(nullptr);
        }
        player = nullptr;
        link.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
        installed.reset();
        client.reset();
    }

    std::unique_ptr<Client> client;
    std::optional<ScopedValue<Client*>> installed;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    PlayerClient* player = nullptr;
};

// The text of one textSource line's entries, evaluated for the widget.
inline String evaluateLine(UIWidget& widget, const std::string& line)
{
    const std::string text = line + "\n";
    Tokenizer tokens;
    tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
    Array<TextSourceData> entries;
    UIWidget::parseTextSources(tokens, entries);
    return widget.evaluateTextSources(entries);
}

// The localization keys of the texts added, each with a text that holds it.
class KeysSeen {
  public:
    void add(const String& text)
    {
        std::set<std::string> found;
        goldentext::collectKeys(text, found);
        for (const std::string& key : found)
            where.emplace(key, text);
        keys.insert(found.begin(), found.end());
    }
    // Some keys were seen, and the pack translates every one.
    void expectAllTranslated()
    {
        EXPECT_FALSE(keys.empty());
        for (const std::string& key : keys)
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key)))
                << "[" << key << "] " << where[key];
    }

  private:
    std::set<std::string> keys;
    std::map<std::string, std::string> where;
};

} // namespace clientgametest
