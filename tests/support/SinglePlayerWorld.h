#pragma once
// A single-player game over the in-process connection as the program plays
// it: ProgramClientWorld's client side with the shipped rules, the server
// started, the character "Lyra" loaded and the connection made, framed
// until the client is in the game. The whole-game interface tests start
// from it, and may add the interface on top:
//
//     class MyGameTest : public ::testing::Test, protected SinglePlayerWorld {
//         void SetUp() override
//         {
//             ASSERT_NO_FATAL_FAILURE(startGame());
//             startInterface();
//             ui->loadMenus(false);
//             useInterfaceHooks();
//         }
//         void TearDown() override { endInterface(); }
//     };
#include <gtest/gtest.h>

#include <memory>

#include "../client/ProgramClientWorld.h"
#include "app/client/InterfaceHooks.h"
#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "platform/AdventureSettings.h"
#include "server/creatures/Player.h"
#include "server/net/Server.h"
#include "ui/Systems.h"
#include "ui/UICommands.h"
#include "ui/UISystem.h"

class SinglePlayerWorld : public ProgramClientWorld {
  public:
    static constexpr float frameSeconds = 0.05f;
    static constexpr int framesPerSecond = 20;

    SinglePlayerWorld() = default;
    ~SinglePlayerWorld() { endInterface(); }

    // Fatal failures here end only this call: wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void startGame()
    {
        const char* why = makeProgramClient();
        ASSERT_EQ(why, nullptr) << why;
        w.setVar("PlayerName", "Lyra");
        w.startServer(false);
        joinRunningServer();
    }

    // As the shell's start does for a new captain with the new-world
    // screen's choices left as they are: the server generates the shipped
    // "World", then "Lyra" joins it. Wrap it in ASSERT_NO_FATAL_FAILURE.
    void startNewWorld()
    {
        const char* why = makeProgramClient();
        ASSERT_EQ(why, nullptr) << why;
        w.setVar("PlayerName", "Lyra");
        // The test world stands bare; the program's start makes its own.
        w.world.reset();
        AdventureSettings settings;
        settings.readMenuChoices();
        settings.worldName = "World";
        settings.playerName = "Lyra";
        w.server->startGame(settings);
        ASSERT_TRUE(w.server->isGameRunning());
        joinRunningServer();
    }

    // The character "Lyra" loaded and joined to the running server, framed
    // until the client is in the game. Wrap it in ASSERT_NO_FATAL_FAILURE.
    void joinRunningServer()
    {
        ASSERT_TRUE(shell.loadCharacter(false));
        shell.startConnection(false, false, false);
        for (int i = 0; i < 4 * framesPerSecond && w.client->getState() != Client::InGame; ++i)
            frame();
        ASSERT_EQ(w.client->getState(), Client::InGame);
        ASSERT_NE(w.server->getClient(0), nullptr);
        serverPlayer = w.server->getClient(0)->player;
        ASSERT_NE(serverPlayer, nullptr);
    }

    // An interface reached through gUISystem; the test loads what it needs.
    void startInterface()
    {
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    // The interface with the shipped menus and their commands, hooked to
    // the client as the program hooks it.
    void startShippedInterface()
    {
        startInterface();
        ui->loadMenus(false);
        registerUICommands();
        useInterfaceHooks();
    }
    // The program's hooks once the interface stands: the menus the
    // player's interactions open are the interface's.
    void useInterfaceHooks()
    {
        interfaceHooks.setClient(w.client.get());
        w.client->setHooks(&interfaceHooks);
        interfaceHooked = true;
    }
    // The client goes back to the plain hooks before the interface goes.
    void endInterface()
    {
        if (interfaceHooked && w.client)
            w.client->setHooks(&hooks);
        interfaceHooked = false;
        if (ui) {
            gUISystem = nullptr;
            ui.reset();
        }
    }

    // One frame of the program's loop, the server's half and the client's.
    void frame()
    {
        w.server->receive(frameSeconds * 1000.0f, false);
        w.client->receive();
        w.client->update(frameSeconds);
        w.server->update(frameSeconds);
        w.server->sendOutgoing();
        if (drawsOverlay)
            w.client->drawOverlay(frameSeconds);
    }
    // Frames until the test holds, at most ten seconds of them.
    template <class Test> bool runUntil(Test test)
    {
        for (int i = 0; i < 10 * framesPerSecond; ++i) {
            if (test())
                return true;
            frame();
        }
        return test();
    }
    PlayerClient* player() const { return PlayerClient::getLocal(); }

    // Off where a test drives the player's interface by hand.
    bool drawsOverlay = true;
    Player* serverPlayer = nullptr;
    std::unique_ptr<UISystem> ui;
    InterfaceClientHooks interfaceHooks;

  private:
    bool interfaceHooked = false;
};
