#pragma once
// The relations screen's test bed: the shipped rules, texts and menus, a
// client game with a local player and the player's covenant, covenant
// mirrors of the shipped races that a test makes meet, and the shipped
// "Relations" screen read from the menu files. Drawing goes to the
// window-less graphics system unless a display test brings a window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "UiTestSupport.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientCommands.h"
#include "client/game/GameClientLink.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Time.h"
#include "rules/GameEnums.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/RelationsCircle.h"
#include "ui/widgets/RelationsLines.h"
#include "ui/widgets/RelationsTalkPanel.h"
#include "ui/widgets/UIRelationsMenu.h"

namespace relationstest {

const char* const races[] = {"RaceMeravin", "RaceHraskeld", "RaceOphiran", "RaceAltheme", "RaceBrundak",
                             "RaceSkarrith"};

// The client side of one player: the client object, the client game, a
// local player and (when asked) the player's covenant.
struct ClientSide {
    ClientSide()
    {
        installGameRulesHooks();
        client = std::make_unique<Client>();
        installed.emplace(gClient, client.get());
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        client->setGameLink(link.get());
        client->player = link->makePlayer();
        player = link->getPlayer();
        registerGameClientCommands();
    }
    ~ClientSide()
    {
        client->player.reset();
        client->playerCovenant.reset();
        client->setGameLink(nullptr);
        link.reset();
        removeGameClientHooks(*game);
        game.reset();
        installed.reset();
        client.reset();
        removeGameRulesHooks();
    }

    // count mirrors of the shipped races, the player's covenant at index
    // own (the player's race); every covenant has met the player's.
    void makeCovenants(int count, int own)
    {
        client->playerCovenant = link->makePlayerCovenant();
        ownCovenant = link->getPlayerCovenant();
        ownCovenant->covenantIndex = own;
        ownCovenant->setDefinition("RacePlayer");
        for (int i = 0; i < count; ++i) {
            CovenantClient* covenant = game->getCovenant(i, true);
            covenant->setDefinition(i == own ? "RacePlayer" : races[i % 6]);
            if (i != own)
                covenant->setTreaty(own, CovenantTreatyPeace);
        }
        game->covenantCount = count;
    }
    CovenantClient* mirror(int index) { return game->getCovenant(index, false); }
    // Snapshots for minutes 0..count-1, all zero.
    void recordMinutes(int count)
    {
        for (int minute = 0; minute < count; ++minute) {
            Time at;
            at.set(0, 0, minute, 0.0f);
            ownCovenant->history.getHistorySnapshotAt(at, game->covenantCount);
        }
    }
    // The lines the client would send, in order.
    std::vector<String> queued() const
    {
        std::vector<String> lines;
        for (const SavedCommand& command : client->commandQueue)
            lines.push_back(command.command);
        return lines;
    }

    std::unique_ptr<Client> client;
    std::optional<ScopedValue<Client*>> installed;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    PlayerClient* player = nullptr;
    PlayerCovenantClient* ownCovenant = nullptr;
};

inline Color palette(const char* name)
{
    return getPaletteColor(colorTypeNameToNum(name));
}

// The shipped menus loaded; the screen is "Relations".
inline UIRelationsMenu* loadShippedScreen(UISystem& ui)
{
    ui.loadSettings();
    ui.loadMenus(false);
    return dynamic_cast<UIRelationsMenu*>(ui.findMenu("Relations"));
}

// The shipped screen over the client side, drawing to no window.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Commands |
                                     TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Resources |
                                     TestSystem::Log,
                                 shippedPack()));
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->renderSettings().registerUserVars();
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        hooks.gameStarted = true;
        side = std::make_unique<relationstest::ClientSide>();
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
        side.reset();
        setGraphicsSystem(nullptr);
    }

    // count covenants met, the player's at own; the screen read and shown.
    UIRelationsMenu& open(int count, int own)
    {
        side->makeCovenants(count, own);
        screen = relationstest::loadShippedScreen(*ui);
        EXPECT_NE(screen, nullptr);
        screen->setVisible(true, true);
        screen->update(0.05f);
        return *screen;
    }
    Vector2 crestCentre(int covenant) const
    {
        return screen->getCirclePosition(screen->getCircleSlot(covenant), screen->metCount);
    }
    void click(int button, const Vector2& at)
    {
        screen->mouseButton(button, true, int(at.x), int(at.y));
        screen->mouseButton(button, false, int(at.x), int(at.y));
    }
    void menuWord(const char* line) { screen->runCommand(String("menuCommand ") + line); }
    RelationsPage page() const { return screen->talk().currentPage(); }
    // The lines of the last frame with this stipple.
    std::vector<RelationsLine> drawn(uint16_t stipple) const
    {
        std::vector<RelationsLine> out;
        for (const RelationsLine& line : screen->lines().lastFrame())
            if (line.stipple == stipple)
                out.push_back(line);
        return out;
    }

    TestEngine engine;
    uitest::SettableUIHooks hooks;
    std::unique_ptr<relationstest::ClientSide> side;
    std::unique_ptr<UISystem> ui;
    UIRelationsMenu* screen = nullptr;
};

} // namespace relationstest
