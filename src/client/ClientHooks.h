#pragma once
// What the client object asks of the subsystems around it: the menus and
// interface widgets, the client game object, the local player's Connect
// records, the input and graphics updates, the movie player, the maps, the
// level editor, the sound and the master-server client.
//
// This base is the stand-in a client runs with when nothing is installed
// (the program installs AppClientHooks, which reaches the client game and
// the local player). The menus, the interface, the renderer, the sound, the
// movie player, the maps, the level editor and the master-server client do
// not exist yet: the base does what the program can without them (the
// network message goes to "NetworkMessage", no input is taken, no menu is
// shown, the rest does nothing, the master server counts as logged in and
// notes each assisted-join request); each of those issues replaces its part.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/String.h"
#include "net/NetAddress.h"
#include "net/ProtocolMessages.h"
#include "rules/GameRules.h"

class PackedDataObject;
class ResourceHandle;
class Stats;
class UIWidget;

// The on-screen messages as the renderer keeps them. The program installs
// them on the client's hooks (ClientHooks::textMessages); without them the
// hooks' stand-ins answer.
class ClientTextMessages {
  public:
    virtual ~ClientTextMessages() = default;
    virtual void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred,
                                bool stacked) = 0;
    virtual void clearTextMessages() = 0;
    virtual void saveTextEvents(PackedData& data) = 0;
    virtual void loadTextEvents(PackedData& data) = 0;
};

// The lighting and textures as the renderer keeps them, for the client
// game's frame and its developer checks. The program installs them on the
// client's hooks (ClientHooks::graphics) when the renderer starts.
class ClientGraphics {
  public:
    virtual ~ClientGraphics() = default;
    virtual void clearLights() = 0;
    virtual void addAmbientLight(float red, float green, float blue) = 0;
    virtual void setEntityLightMultiplier(float value) = 0;
    virtual void fetchShaderTexture(const ResourceHandle& shader) = 0;
};

class ClientHooks : public ConnectRecordWriter {
  public:
    ~ClientHooks() override = default;

    // ---- Menus ----
    virtual void pushMenu(const String& name);
    virtual void popMenu(const String& name) { (void)name; }
    virtual bool isMenuVisible(const String& name) { return (void)name, false; }
    virtual void showMenu(const String& name) { (void)name; }
    // Every menu hidden, the game menus shown.
    virtual void showGameMenus() {}
    virtual void returnToMainMenu() {}
    // A menu of that name exists, shown or not.
    virtual bool hasMenu(const String& name) { return (void)name, false; }
    // The item selected in the menu's list; -1 without the menu or a
    // selection.
    virtual int getMenuSelection(const String& name) { return (void)name, -1; }
    virtual void selectMenuItem(const String& name, int index) { (void)name, (void)index; }

    // ---- The client game object ----
    virtual bool hasGameClient() { return false; }
    // The client game holds a game.
    virtual bool hasGame() { return false; }
    virtual String getJoinName() { return "Player"; }
    // The current user profile's statistics; null while no profile is
    // current.
    virtual const Stats* getCurrentUserStats() { return nullptr; }
    // False refuses the JoinResponse.
    virtual bool readBaselines(PackedData& data) { return (void)data, true; }
    // The client game's shared baseline of a type (what JoinResponse
    // brought); null without one.
    virtual PackedDataObject* getBaseline(int type) { return (void)type, nullptr; }
    virtual void setOpeningScreen(bool value) { openingScreen = value; }
    virtual bool isOpeningScreen() { return openingScreen; }
    // The server's command lines of a ConnectResponse, each run once.
    virtual void runServerCommands(const Array<SavedCommand>& commands) { (void)commands; }
    // A console command line ("startFakeGame").
    virtual void runCommand(const String& line) { (void)line; }
    virtual void saveGame() {}
    // The local player and its mirrors go (the client's own flags are reset
    // by the client).
    virtual void releasePlayer() {}
    // A new world: the client game, the player's covenant and the player.
    virtual void resetForNewWorld() {}
    // The server accepted the connection: the client game starts clean.
    virtual void onConnectAccepted() {}
    virtual void resetMiniMap() {}
    virtual void updateInputAndGraphics() {}
    // The model editor's per-frame update, once per client update.
    virtual void updateModelEditor(float elapsedSeconds) { (void)elapsedSeconds; }

    // ---- The local player ----
    // Connect's covenant record (none without a covenant, and none when
    // players share one) and character record. The player's covenant
    // writes its own; without one an empty record (no name, inventory or
    // state), which the server answers with a new covenant.
    void writeCovenant(PackedData& data) override;
    void writeCharacter(PackedData& data) override { (void)data; }
    // The world the character was last played in.
    virtual void rememberWorld(int sizePreset, uint32_t seed, uint32_t secondSeed)
    {
        (void)sizePreset, (void)seed, (void)secondSeed;
    }
    virtual void setPlayerPosition(int levelIndex) { (void)levelIndex; }
    virtual void showHint(const String& name) { (void)name; }
    // The level statistic; -1 without a player.
    virtual int getPlayerLevel() { return -1; }

    // ---- Input offered in turn (each answers whether it took the event) ----
    virtual bool movieHandleKey(int key, bool down) { return (void)key, (void)down, false; }
    virtual bool interfaceHandleKey(int key, bool down, bool repeat)
    {
        return (void)key, (void)down, (void)repeat, false;
    }
    virtual bool levelEditorHandleKey(int key, bool down, bool repeat)
    {
        return (void)key, (void)down, (void)repeat, false;
    }
    virtual bool movieHandleButton(int button, bool down) { return (void)button, (void)down, false; }
    virtual bool interfaceHandleButton(int button, bool down, int x, int y)
    {
        return (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual bool worldMapHandleButton(int button, bool down, int x, int y)
    {
        return (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual bool levelEditorHandleButton(int button, bool down, int x, int y)
    {
        return (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual bool miniMapHandleButton(int button, bool down, int x, int y)
    {
        return (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual bool interfaceHandleJoystickButton(int button, bool down, bool repeat)
    {
        return (void)button, (void)down, (void)repeat, false;
    }
    // An interface menu, or the world map, that scrolls with the wheel.
    virtual bool interfaceHandleScroll(bool up) { return (void)up, false; }
    virtual bool worldMapHandleScroll(bool up) { return (void)up, false; }

    // ---- Interface state ----
    virtual bool isFullScreenMenuVisible() { return false; }
    // The interface is drawn as a centred 4:3 area on a wide screen.
    virtual bool isWidescreenCentered() { return false; }
    // An interface text entry has the keyboard.
    virtual bool isTextEntryActive() { return false; }
    virtual bool isLevelEditorOn() { return false; }
    // The widget whose button repeats while held.
    virtual bool isWidgetShown(UIWidget* widget) { return (void)widget, false; }
    virtual bool widgetHandleButton(UIWidget* widget, int button, bool down, int x, int y)
    {
        return (void)widget, (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual void stopWidgetRepeat(UIWidget* widget) { (void)widget; }
    // Every interface widget hears of a new class; every menu of a new player.
    virtual void playerClassChanged(int classIndex) { (void)classIndex; }
    virtual void playerChanged() {}

    // ---- Waypoint colours of the interface ----
    // Their count is how many waypoints one level can hold. Without the
    // interface: none, and colour 0 past the list.
    virtual int getWaypointColorCount() { return 0; }
    virtual int getWaypointColor(int i) { return (void)i, 0; }

    // ---- The world map ----
    virtual void loadExploredMap(const String& playerName) { (void)playerName; }
    virtual void saveExploredMap(const String& playerName) { (void)playerName; }
    // Everything explored is forgotten.
    virtual void resetWorldMapExploration() {}
    // The whole level shown as explored.
    virtual void revealLevelOnWorldMap(int level) { (void)level; }
    // A gate's place, once the snapshot named where it leads (destination
    // -1: a jump gate).
    virtual void learnGatePosition(const Position& gate, int destination, bool gateHasLevelOffset)
    {
        (void)gate, (void)destination, (void)gateHasLevelOffset;
    }

    // ---- The interface's data ----
    // The lines a new game runs once its first snapshot is in, in order
    // (the interface's "StartGameCommand" values); the base runs none.
    virtual void getStartGameCommands(Array<String>& out) { out.clear(); }

    // ---- Drawing, the movie player and the sound ----
    // An on-screen text in the 640x480 screen, shown for seconds; centred
    // on (x, y), else (x, y) is its bottom-left anchor. Unless stacked, a
    // text of a non-zero kind replaces the last one of its kind; kind 4 is
    // the event log.
    virtual void addTextMessage(const String& text, int x, int y, float seconds, int kind, bool centred,
                                bool stacked = false)
    {
        if (textMessages)
            textMessages->addTextMessage(text, x, y, seconds, kind, centred, stacked);
    }
    virtual void clearTextMessages()
    {
        if (textMessages)
            textMessages->clearTextMessages();
    }
    virtual bool isMoviePlaying() { return false; }
    // seconds: the frame's time since the last.
    virtual void advanceMovie(float seconds) { (void)seconds; }
    // The sound system's frame, through the sound hooks.
    virtual void updateSound();
    // The graphics frame of the tick, dt its time step in seconds.
    virtual void drawFrame(float dt) { (void)dt; }
    virtual void finishFrame() {}

    // ---- The master-server client ----
    virtual bool isMasterServerLoggedIn() { return true; }
    virtual void requestAssistedJoin(const NetAddress& listedAddress, int listingId);
    // The rest of a NotLoggedIntoMasterServer: the master server asks for a
    // new login.
    virtual void onNotLoggedIn(int loginId) { (void)loginId; }
    // The master server's own address (port 26508 of its host).
    virtual bool isMasterServer(const NetAddress& address);

    // ---- The message display's places and times ----
    // Where the interface puts the centre text, the relation-change text
    // and the event lines (640x480), how long an event line stays, and the
    // next quick tip. Without the interface: the screen's centre, 5
    // seconds, no tip.
    virtual void getCenterTextPosition(int& x, int& y) { x = 320, y = 240; }
    virtual void getRelationChangeTextPosition(int& x, int& y) { x = 320, y = 240; }
    virtual void getEventsTextPosition(int& x, int& y) { x = 320, y = 240; }
    virtual float getTextEventsTime() { return 5.0f; }
    virtual String getNextQuickTip() { return String(); }

    // ---- The new-game screens and the shell ----
    // The busy cursor; with loadingScreen also the loading screen, every
    // sound stopped. Stand-in until the interface: nothing.
    virtual void setBusy(bool loadingScreen) { (void)loadingScreen; }

    struct AssistedJoinRequest {
        NetAddress listedAddress;
        int listingId = -1;
    };
    Array<AssistedJoinRequest> assistedJoins;
    bool openingScreen = false;

    // ---- Help topics and the local player's menus ----
    // Without the interface (ClientHelpTopics.cpp): the topics of the
    // "HelpTopics" entry, and no button on screen.
    virtual int getHelpTopicCount();
    // The first topic of that name, case ignored; -1 when none.
    virtual int findHelpTopic(const String& name);
    // The topic offered after that one is read; "" when none.
    virtual String getNextHelpTopic(int index);
    virtual String getStartHelpTopic();
    // The topic's hint button is offered (a new one announces itself).
    virtual void addHelpTopicButton(int index) { (void)index; }
    virtual void hideMenu(const String& name) { (void)name; }
    // One of the menu's own command lines ("menuCommand unselectAll").
    virtual void runMenuCommand(const String& menu, const String& line) { (void)menu, (void)line; }
    // The menu's widget of that name shows as selected.
    virtual void selectMenuWidget(const String& menu, const String& widget) { (void)menu, (void)widget; }

    // ---- The event log in the character file ----
    // Its count as a 32-bit int, then each text. Without the messages none
    // is written, and a log read is passed over.
    virtual void saveTextEvents(PackedData& data);
    virtual void loadTextEvents(PackedData& data);
    // Not owned; null leaves the stand-ins.
    ClientTextMessages* textMessages = nullptr;

    // ---- Entity tooltips ----
    // Whether the world map has data of the level; without the maps none
    // has been seen.
    virtual bool isLevelMapped(int level) { return (void)level, false; }

    // ---- Entity overlays ----
    // The interface's "HealthBarWidth", "HealthBarHeight" and
    // "HealthBarSpacing", and the shader a widget draws with. Without the
    // interface: 0 and none.
    virtual float getHealthBarWidth() { return 0.0f; }
    virtual float getHealthBarHeight() { return 0.0f; }
    virtual float getHealthBarSpacing() { return 0.0f; }
    virtual const ResourceHandle* getWidgetShader(UIWidget* widget) { return (void)widget, nullptr; }
    // The side of the mark under the player's target.
    virtual float getSelectedTargetSize() { return 0.0f; }
    // ---- The client game's frame: menus, lights, saves, developer checks ----
    // The music the first shown menu names; "" when none does.
    virtual String getMenuMusic() { return String(); }
    // The widget the mouse holds is dropped.
    virtual void clearHeldWidget() {}
    // This frame's lights: emptied each step, then the level's ambient light
    // (level -1, type 1) and the multiplier of the entities' light radii.
    virtual void clearLights()
    {
        if (graphics)
            graphics->clearLights();
    }
    virtual void addAmbientLight(float red, float green, float blue)
    {
        if (graphics)
            graphics->addAmbientLight(red, green, blue);
    }
    virtual void setEntityLightMultiplier(float value)
    {
        if (graphics)
            graphics->setEntityLightMultiplier(value);
    }
    // The save at a game's end: saveGame with the client's flag set.
    virtual void saveGameAtEnd() { saveGame(); }
    // The shader's first texture, waiting for it to load.
    virtual void fetchShaderTexture(const ResourceHandle& shader)
    {
        if (graphics)
            graphics->fetchShaderTexture(shader);
    }
    // Not owned; null (no renderer) leaves the lights and textures alone.
    ClientGraphics* graphics = nullptr;

    // ---- The local player's targeting ----
    // The entity index the interface widget under the mouse shows (a party
    // portrait); -1 when none, as the base answers.
    virtual int getWidgetEntityUnderMouse() { return -1; }

    // ---- The interface's conditions ----
    // This process's server runs a game (the condition IsServer).
    virtual bool isServerRunning() { return false; }
    // ---- The widget texts ----
    // The local server runs a game other machines may join. Stand-in
    // without a server: no.
    virtual bool isLocalServerNetworkGame() { return false; }
};
