#pragma once
// Client hooks for tests: what the client and the client game show (menus,
// messages, hints, the world map's reveals) is recorded, the interface's
// start-game lines are the test's, and the character written is one the
// server test world accepts (or, with refuseCharacter, one cut short).
#include <vector>

#include "ServerTestWorld.h"
#include "client/ClientHooks.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"

// Records what the client shows and writes a character the server accepts
// (or, with refuseCharacter, one cut short).
class RecordingClientHooks : public ClientHooks {
  public:
    void pushMenu(const String& name) override
    {
        pushed.push_back(name);
        if (name == "MultUserMessage")
            messages.push_back(gUserVarSystem ? gUserVarSystem->getStringVar("NetworkMessage") : String());
    }
    void popMenu(const String& name) override { popped.push_back(name); }
    void runCommand(const String& line) override { commands.push_back(line); }
    void showHint(const String& name) override { hints.push_back(name); }
    void showGameMenus() override { ++gameMenusShown; }
    void clearTextMessages() override { ++textMessagesCleared; }
    void resetWorldMapExploration() override { ++worldMapResets; }
    void revealLevelOnWorldMap(int level) override { revealedLevels.push_back(level); }
    void getStartGameCommands(Array<String>& out) override { out = startGameCommands; }
    String getJoinName() override { return joinName; }
    bool hasGameClient() override { return true; }
    void writeCharacter(PackedData& out) override
    {
        out.writeBool(false);
        if (refuseCharacter)
            return;
        out.writeString(joinName);
        out.writeInt(0, 32);
        out.writeInt(0, 32);
        out.writeInt(gGameRules->getCharacterClassIndex("ClassFighterPilot"), 32);
        out.writeUnsigned(4242, 32);
        ::TestPlayer sizes;
        sizes.getInventory()->writeData(out, false);
        if (gGameRules->useNewCharSkillBonuses)
            out.writeInt(0, 32);
        for (int option = 0; option < 16; ++option)
            out.writeBool(false);
    }
    bool isMasterServerLoggedIn() override { return loggedIn; }
    void onNotLoggedIn(int) override { ++notLoggedIn; }
    void onConnectAccepted() override { ++connectsAccepted; }
    void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred,
                        bool stacked) override
    {
        textMessages.push_back({text, x, y, seconds, kind, centred, stacked});
    }
    String getNextQuickTip() override { return quickTip; }

    struct TextMessage {
        String text;
        int x = 0;
        int y = 0;
        float seconds = 0.0f;
        int kind = 0;
        bool centred = false;
        bool stacked = false;
    };
    std::vector<TextMessage> textMessages;
    String quickTip;
    void setBusy(bool loadingScreen) override { busy.push_back(loadingScreen); }

    std::vector<String> pushed;
    std::vector<String> popped;
    std::vector<String> messages;
    std::vector<String> commands;
    std::vector<String> hints;
    int gameMenusShown = 0;
    int textMessagesCleared = 0;
    int worldMapResets = 0;
    std::vector<int> revealedLevels;
    // What the interface's "StartGameCommand" would list.
    Array<String> startGameCommands;
    String joinName = "Bob";
    bool refuseCharacter = false;
    bool loggedIn = true;
    int notLoggedIn = 0;
    int connectsAccepted = 0;
    // Each setBusy's loading-screen flag, in order.
    std::vector<bool> busy;

    // ---- The client game's frame ----
    void showMenu(const String& name) override { shownMenus.push_back(name); }
    void hideMenu(const String& name) override { hiddenMenus.push_back(name); }
    void saveGame() override { ++saves; }
    void saveGameAtEnd() override { ++endSaves; }
    void clearHeldWidget() override { ++heldWidgetDrops; }
    String getMenuMusic() override { return menuMusic; }
    void clearLights() override { ambientLights.clear(); }
    void addAmbientLight(float red, float green, float blue) override
    {
        ambientLights.push_back({red, green, blue});
    }
    void setEntityLightMultiplier(float value) override { entityLightMultiplier = value; }
    std::vector<String> shownMenus;
    std::vector<String> hiddenMenus;
    int saves = 0;
    int endSaves = 0;
    int heldWidgetDrops = 0;
    String menuMusic;
    // This step's ambient lights (cleared with the lights).
    std::vector<Color> ambientLights;
    float entityLightMultiplier = -1.0f;
};
