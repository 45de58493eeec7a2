#pragma once
// The client object's connection: the client's socket, the list of known
// servers, the join handshake (Join, ReadyToConnect, Connect, ReadyToPlay)
// with its resends and the internet attempt cycle, the watch on a silent
// server, and leaving and disconnecting. A single-player game talks to the
// server of its own process through the transport's in-process queue with
// the same messages.
//
// Every message comes from the network: only the host being joined may send
// pieces, only the master server id 19, and the server list takes bounded,
// control-free names. Settings that name no world the client can make are
// refused rather than used.
//
// Once in the game the client sends a frame message per send interval (its
// input record and every command line the server has not acknowledged) and
// takes in the server's snapshots: each server line runs once, and only as
// a line from the server (the commands registered as ones it may send).
//
// The client object also owns the local player and its covenant, routes raw
// input (key, mouse, joystick and wheel events, which arrive as console
// lines) to the installed handler, the interface, the editors and the
// player, decides whether the game is paused, runs the per-frame drawing
// pass, saves and loads the character and keeps the main menu's resume
// texts.
#include <cstdint>
#include <deque>
#include <memory>

#include "assets/Resource.h"
#include "client/ClientCamera.h"
#include "client/ClientHooks.h"
#include "client/ClientPlayer.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/ProtocolBaselines.h"
#include "net/ProtocolEnvelopes.h"
#include "net/ProtocolMessages.h"

class EntityClient;
class UIWidget;

struct AvailableServer {
    NetAddress address;
    NetAddress listedAddress;
    String label;
    int listingId = -1;
};

// One entry of the shared handle table: the server names a resource once
// ("hnd"), then snapshots and records refer to it by number.
struct ClientHandleMap {
    String name;
    ResourceHandle handle;
};

// The running game as the client's frames reach it: the client game object,
// the local player and its covenant, the effects, graphics and sounds. It is
// also the reader of a snapshot's records; what it reads it keeps aside
// until applySnapshot.
//
// This base is the stand-in a client runs with when no client game is
// installed (the program installs GameClientLink): it has no player,
// updates nothing and refuses a snapshot's records, which it cannot read;
// a snapshot's sounds go to the sound hooks.
class ClientGameLink : public SnapshotRecordReader {
  public:
    ~ClientGameLink() override = default;

    // ---- One update step ----
    // The client game is in a pausing state (one step of the pause rule).
    virtual bool isGamePaused() { return false; }
    virtual void clearLights() {}
    virtual void updatePaused(float elapsedSeconds) { (void)elapsedSeconds; }
    virtual void updateGame(float stepSeconds, float elapsedSeconds)
    {
        (void)stepSeconds, (void)elapsedSeconds;
    }
    virtual void updatePlayer(float stepSeconds) { (void)stepSeconds; }
    virtual void advanceEffects(float stepSeconds) { (void)stepSeconds; }
    // The graphics, once per update (the model editor has its own client hook).
    virtual void advanceEditorAndGraphics(float elapsedSeconds) { (void)elapsedSeconds; }
    virtual void endUpdate() {}

    // ---- The local player ----
    virtual bool hasPlayer() { return false; }
    // -1 without a player.
    virtual int getPlayerEntityIndex() { return -1; }
    // Level -1 without a player.
    virtual Position getPlayerPosition() { return Position(); }
    // This frame's input record, the item-price setting included.
    virtual void fillInput(ClientInput& out) { (void)out; }
    // A new local player and player covenant for the client object to own;
    // null while the client game cannot make them.
    virtual std::unique_ptr<ClientPlayer> makePlayer() { return nullptr; }
    virtual std::unique_ptr<ClientPlayerCovenant> makePlayerCovenant() { return nullptr; }

    // ---- The client game's entities ----
    // The entity at a table index; null when none.
    virtual EntityClient* getEntity(int index) { return (void)index, nullptr; }
    // The all-time statistics (the game-rules switch SaveGlobalStats).
    virtual void saveGlobalStats() {}

    // ---- Snapshot records ----
    bool readGameState(PackedData& data) override { return (void)data, false; }
    bool readEntity(PackedData& data, int index, int kind) override
    {
        return (void)data, (void)index, (void)kind, false;
    }
    bool hasCovenant() override { return false; }
    bool readCovenant(PackedData& data) override { return (void)data, false; }
    bool readPlayerState(PackedData& data) override { return (void)data, false; }
    void discard() override {}
    // Applies what the accepted snapshot's reads kept, in order: the game
    // state, the deletions, the entities, the covenant, the player.
    virtual void applySnapshot(const Array<int>& deletedEntities) { (void)deletedEntities; }
    // The covenant's step after a whole snapshot.
    virtual void afterSnapshot() {}
    // One sound of a snapshot's list, through the sound hooks; sound is
    // the client's own reference, volume a percentage of its own.
    virtual void playSound(const ResourceHandle& sound, int ownerIndex, const Position& position,
                           float volume)
    {
        getClientSoundHooks().playSound(sound, ownerIndex, -1, false, Position3(position), volume, 0.0f);
    }
};

class Client : public BaselineStore, public ServerCommandSink {
  public:
    // The handlers the world map, the editors, the player's targeting and
    // the debug console install; each answers whether it took the event.
    using MouseHandler = bool (*)(int button, bool down, int x, int y);
    using KeyHandler = bool (*)(int key, bool down, bool repeat);

    // Scan codes the key chain knows.
    static constexpr int keyEscape = 1;
    static constexpr int keyTab = 15;
    static constexpr int keyEnter = 28;
    static constexpr int keyLeftControl = 29;
    static constexpr int keyLeftAlt = 56;
    static constexpr int keyRightControl = 157;
    static constexpr int keyRightAlt = 184;
    // Hot-key codes from here on name a virtual key (its binding index
    // added); below are raw keys.
    static constexpr int firstVirtualKeyCode = 256;

    // Seconds of a state before its first resend, and between resends.
    static constexpr float firstResendSeconds = 5.0f;
    static constexpr float resendSeconds = 4.0f;
    static constexpr float serverSilenceSeconds = 60.0f;
    static constexpr float joiningSilenceSeconds = 90.0f;
    static constexpr float aliveSeconds = 10.0f;
    // The server list and its names are what strangers may fill.
    static constexpr int maxServers = 256;
    static constexpr int maxServerNameLength = 64;
    // The longest update step, and the bounds of the frame send rate.
    static constexpr float updateStepSeconds = 0.05f;
    static constexpr int minSendFrameRate = 10;
    static constexpr int maxSendFrameRate = 100;

    enum State {
        NotConnected = 0,
        Joining = 1,
        Joined = 2,
        ReadyToConnectSent = 3,
        ConnectSent = 4,
        Connected = 5,
        InGame = 6,
    };

    Client();
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Binds the user variables and registers the console commands, the
    // server list provider and the address verifier (ClientCommands.cpp).
    // Only "hnd" is a line the server may send.
    void registerCommands();
    // hooks is not owned; null restores the stand-in.
    void setHooks(ClientHooks* value);
    ClientHooks& getHooks() { return *hooks; }
    // link is not owned; null restores the stand-in.
    void setGameLink(ClientGameLink* value);
    ClientGameLink& getGameLink() { return *gameLink; }

    // ---- Start and search ----
    bool startClient(bool multiplayerClient);
    void startGame(bool multiplayerClient, bool joinRemote, bool openingScreen);
    void findServers();
    void clearServerList() { servers.clear(); }
    void addAvailableServer(const NetAddress& address, const NetAddress& listedAddress, const String& name,
                            int players, int maxPlayers, bool passwordRequired, int listingId,
                            int monsterLevel);

    // ---- Joining ----
    void join(const NetAddress& address, bool showWaitingMenu);
    void joinLocalServer();
    void joinAttempt(int attempt);
    void joinWithPortSweep(const NetAddress& address, bool showWaitingMenu);
    void sendReadyToConnect();
    void sendConnect(const NetAddress& address, bool resend);

    // ---- Ending ----
    void leaveGame(bool send);
    void disconnect(bool send, bool showMessage);
    void failJoin(const String& text);
    void showNetworkMessage(const String& text);
    void cancelWaitingForServer();
    // The player goes; the game-start flags with it.
    void releasePlayer();

    // ---- Each frame ----
    void updateConnection(float elapsedSeconds);
    void receive();
    void receiveMessages();
    void handleMessage(const NetAddress& sender, PackedData& message);
    bool isMessageAcceptable(int id, const NetAddress& sender);

    // ---- The running game (ClientFrames.cpp) ----
    // The per-frame update: the connection, the game in steps of at most
    // 0.05 s, the frame message.
    void update(float elapsedSeconds);
    void sendFrame(float elapsedSeconds);
    // n_clientSendFrameRate held to 10..100; every update in process.
    void updateSendInterval();
    // Queues a line for the server, stamped with the current client frame;
    // also the command system's sink for the server's commands.
    void addServerCommand(const String& line) override;
    // Whether the line waits in the queue for the server's acknowledgement.
    bool isCommandQueued(const String& line) const;
    int getQueuedCommandCount() const { return static_cast<int>(commandQueue.size() + heldCommands.size()); }
    // What one frame carries at most of the unacknowledged lines: a frame
    // of hundreds of packets rarely arrives whole over UDP, so a larger
    // backlog waits its turn in heldCommands.
    static constexpr size_t maxFrameCommands = 256;
    static constexpr size_t maxFrameCommandBytes = 16384;
    // Drops the lines the server has received (at or below clientFrame).
    void applyAcknowledgement(int acknowledgedClientFrame);
    // Moves held lines into the queue while a frame may carry them.
    void admitHeldCommands();
    // Queues "dataRate %d" / "lowBand %d" for a setting that changed.
    void sendChangedSettings();

    // ---- Snapshot intake (ClientSnapshot.cpp) ----
    void onServerData(PackedData& message, const NetAddress& sender);
    // One log line, the first time the own ship's mirror stands in a game.
    void announceOwnShip();
    void onOutOfGameServerData(PackedData& message, const NetAddress& sender);
    // Runs the server's lines above the acknowledged server frame; deferred
    // ones wait for runDeferredCommands.
    void readServerCommands(const Array<SavedCommand>& commands);
    void runDeferredCommands();
    // Matches type and index; for type 6 only the index (and -1 nothing).
    void removeBaseline(int type, int index);

    // ---- Player slots ----
    void setPlayerSlots(const PlayerList& list);
    int getNumPlayerSlots() const { return static_cast<int>(slotEntity.size()); }
    int getPlayerSlotEntityIndex(int slot) const;
    String getPlayerSlotName(int slot) const;
    int getPlayerSlotLevel(int slot) const;
    // The own slot has the player's live position.
    Position getPlayerSlotPosition(int slot);
    String getPlayerSlotLevelName(int slot);
    // -1 outside a multiplayer game.
    int getPlayerSlotIndex(int entityIndex) const;
    bool isHumanPlayerEntity(int entityIndex) const { return getPlayerSlotIndex(entityIndex) != -1; }
    int countHumanPlayers() const;
    String getPlayerNameByEntity(int entityIndex) const;

    // The "warp" command: the local player stands there and the server hears
    // "warpConfirm"; nothing happens without a player or for a place that
    // is no number.
    void warpPlayer(const Position& at);
    // A finite place in a level of the world, no further than one level's
    // size past its edges (without a world, any level from 0).
    bool isWarpDestination(const Position& at) const;

    // ---- Shared handles ----
    // The "hnd" command: false (with a log line) for an index beyond the
    // protocol's bound or a name outside the asset folder.
    bool setHandle(int index, const String& name);
    // "" out of range.
    String getHandleName(int index) const;
    // A new reference to the entry's resource; empty out of range.
    ResourceHandle getHandleResource(int index) const;

    // ---- Queries ----
    bool isMultiplayerClient() const { return multiplayer && state > NotConnected; }
    bool hasJoinedGame();
    int getState() const { return state; }
    bool isGameStarted() const { return gameStarted; }
    ClientPlayer* getPlayer() const { return player.get(); }
    ClientPlayerCovenant* getPlayerCovenant() const { return playerCovenant.get(); }
    int getCurrentLevel() const { return currentLevel; }
    // -1 without a covenant.
    int getPlayerCovenantIndex() const;
    // -1 without a player.
    int getPlayerEntityIndex();
    EntityClient* getPlayerEntity();
    // With allowPlayer the player's own index gives the player itself.
    EntityClient* getEntity(int index, bool allowPlayer);
    EntityClient* getPartyMember(int n);
    // With useLast and no current target, the last target.
    EntityClient* getPlayerTarget(bool useLast);
    // Level -1 before the game starts and while the level editor is on.
    Position getPlayerPosition();
    EntityClient* getHighlightedEntity();
    // The background game behind the main menu.
    bool isOpeningScreenRunning();
    // The pause rule.
    bool isGamePaused();
    // The console or an interface text entry has the keyboard.
    bool isTextInputActive();
    // The binding of that name, or the key of that name when no binding has
    // it; justPressed asks for a press in this frame, else for being held.
    bool isActionKeyDown(const String& name, bool justPressed) const;
    // A hot-key code: a raw key below 256, a binding index plus 256 above.
    bool isBindingDown(int code, bool justPressed) const;

    // ---- Handlers and hooks ----
    void setMouseHandler(MouseHandler handler) { mouseHandler = handler; }
    void clearMouseHandler() { mouseHandler = nullptr; }
    MouseHandler getMouseHandler() const { return mouseHandler; }
    void setKeyHandler(KeyHandler handler) { keyHandler = handler; }
    // Only the installed handler is cleared.
    void clearKeyHandler(KeyHandler handler);
    bool hasKeyHandler() const { return keyHandler != nullptr; }
    void setRepeatWidget(UIWidget* widget) { repeatWidget = widget; }
    UIWidget* getRepeatWidget() const { return repeatWidget; }
    // Cleared when forced or when widget is the current one.
    void clearRepeatWidget(UIWidget* widget, bool force);
    // Every interface widget hears of a class that differs.
    void setPlayerClass(int classIndex);
    // Pausing menus: "pausedAuto" on while the game runs.
    void setAutoPause();
    void clearAutoPause(bool force);

    // ---- Input (ClientInput.cpp) ----
    void keyPress(int key, bool down, bool repeat);
    // x, y in the 640x480 screen.
    void buttonPress(int button, bool down, int x, int y);
    void joystickButtonPress(int button, bool down, bool repeat);
    void mouseScroll(bool up);

    // ---- The per-frame pass, after the server's update (ClientPause.cpp) ----
    void drawOverlay(float elapsedSeconds);

    // ---- The entities in the frame (ClientDrawing.cpp) ----
    // The player first, then every other mirror of the table.
    void drawEntities();
    // Not under a full-screen menu: the player's, then the server mirrors'.
    void drawEntityOverlays();

    // ---- Screen projection and picking (ClientPicking.cpp) ----
    // Points are in the 640x480 screen, centred on the local player.
    // camera is not owned; null restores the stand-in.
    void setCamera(ClientCamera* value);
    ClientCamera& getCamera() { return *camera; }
    Vector2 worldToScreen(const Position& position, bool zoom, bool forceTopDown);
    Vector2 worldToScreen3D(const Position3& position, bool zoom);
    // From the player's position to the ground under the screen point.
    Vector2 screenToWorldOffset(float x, float y, bool zoom, bool forceTopDown);
    Position screenToWorld(float x, float y, bool forceTopDown);
    Position screenToWorldFrom(float x, float y, const Position& base, bool zoom, bool forceTopDown);
    // The entity's selection rectangle; false when it has none on the
    // screen (no box, or outside the view), which nothing picks.
    bool getEntityScreenBox(const EntityClient& entity, Vector2& topLeft, Vector2& bottomRight);
    EntityClient* pickEntityAt(float x, float y, const EntityClient* skip, bool deadTargets);
    EntityClient* pickNearestAttackable(float x, float y, bool skipProjectiles);
    // The entity under the mouse becomes highlightedEntity.
    void updateHighlightedEntity();

    // ---- Saving and loading (ClientSave.cpp) ----
    // Nothing without a player or a client game, or in the opening-screen
    // game.
    void saveAll(bool exportCharacter);
    // Makes the player (and covenant) and reads the character named by
    // "PlayerName". False, with nothing made, when no player can be made or
    // the character's file is refused: that file is left as it is.
    bool loadAll(bool resume);
    void updateResumeInfo();
    void clearResumeInfo();

    // ---- The preview player of the character-creation screens ----
    void buildFakePlayer();
    void setFakePlayerClass(const String& className);
    // Only a preview player goes.
    void deleteFakePlayer();
    // A preview player takes the current user profile's statistics.
    void updateFakePlayer();
    // The tree chosen in "PickSkillTree" goes to the variable that
    // "HybridTreeChoice" names.
    void setPlayerChosenHybridTree();
    // The index of the tree chosen in "PickSkillTree" among the player's
    // class's trees; -1 when none is.
    int getChosenHybridTree();
    // The class and tree of the saved choice, else "ClassWarrior" (or, without
    // it, the first class with skill trees) and item 0.
    void setDefaultPlayerChosenHybridTree();

    // ---- Menu commands (ClientCommands.cpp) ----
    // One entry per known server: its label, its index, the server help.
    void getAvailableServers(std::vector<Info>& out) const;
    // "ServerIPAddress" is a usable address; else "LastError" says why.
    bool verifyIpAddress();
    // "ServerSelectedIndex" names an entry of the list; else "LastError"
    // says so. Without it a join would go to this machine's own game port.
    bool verifyServerSelected();
    void findLocalServers();
    // Nothing unless "ServerSelectedIndex" names an entry of the list.
    bool setServerAddressFromList();
    // Nothing but "LastError" when "ServerIPAddress" is no usable address.
    bool setServerAddressFromIPAddress();
    bool joinServer();
    bool joinServerByIP();
    // Only an http or https address (or one without a scheme) is opened.
    bool openBrowser(const String& address);
    // The page whose address is the text of that user variable.
    bool visitWebsite(const String& varName);

    // ---- Player-slot texts ----
    // Nothing unless the entity is a human player of the slot table; the
    // class title is built from classIndex and the slot's trees.
    void appendSlotInfo(int entityIndex, int classIndex, bool withName, bool withLevel, String& text) const;
    void appendPlayerList(String& text);

    // ---- Kept baselines ----
    // The own kept record (of the input sent, or of the snapshot frame being
    // read), else the client game's shared one.
    PackedDataObject* getBaseline(int type, int index) override;
    void storeBaseline(PackedDataObject* object, int type, int index) override;
    bool readAgainstFrame(int frame) override;
    // Dropped when ReadyToConnect goes out and on a new world.
    void deleteBaselines()
    {
        inputBaselines.clear();
        snapshotBaselines.clear();
    }
    int getNumBaselines() const { return inputBaselines.size() + snapshotBaselines.size(); }

    // ---- Sending ----
    bool sendMessage(const NetAddress& address, const PackedData& message);
    void sendControlMessage(int id);

    // ---- Connection fields ----
    bool started = false;
    bool multiplayer = false;
    bool active = false;
    bool gameStarted = false;
    // The own ship's mirror has been announced in the log this game.
    bool ownShipAnnounced = false;
    NetSocket socket;
    NetAddress serverAddress;
    NetAddress broadcastAddress;
    bool showWaiting = false;
    int state = NotConnected;
    float stateTimer = 0.0f;
    bool stateTimerStopped = true;
    int attempts = 0;
    float aliveTimer = aliveSeconds;
    float serverTimeout = serverSilenceSeconds;
    uint32_t clientId = 0;
    std::unique_ptr<Fragment> fragment;
    Array<AvailableServer> servers;

    // The frame numbers and the command queue the frames carry.
    int lastServerFrame = -1;
    int acknowledgedServerFrame = -1;
    int serverAckedClientFrame = -1;
    int clientFrame = 0;
    float sendTimer = 0.0f;
    Array<SavedCommand> commandQueue;
    // Lines past a frame's bound, in order; each takes the frame number it
    // joins the queue at, so the server runs it whatever it ran before.
    std::deque<String> heldCommands;
    Array<String> deferredCommands;
    int currentLevel = 0;
    Array<ClientHandleMap> handles;

    // The player-slot table of the last snapshot.
    String slotWorldName;
    Array<int> slotEntity;
    Array<String> slotName;
    Array<Position> slotPosition;
    Array<int> slotHealth;
    Array<int> slotMaxHealth;
    Array<int> slotLevel;
    Array<int> slotTreeA;
    Array<int> slotTreeB;

    UserVarRef sendFrameRate;

    // The local player's fields.
    int playerClass = -1;
    std::unique_ptr<ClientPlayer> player;
    std::unique_ptr<ClientPlayerCovenant> playerCovenant;
    MouseHandler mouseHandler = nullptr;
    UIWidget* repeatWidget = nullptr;
    KeyHandler keyHandler = nullptr;
    // The entity under the mouse, -1 for none (the picking sets it).
    int highlightedEntity = -1;
    UserVarRef showEntnums;
    UserVarRef showPlayerPosition;
    UserVarRef showMousePosition;
    UserVarRef pausedAuto;
    UserVarRef paused;
    UserVarRef pauseWhenInactive;
    UserVarRef maxThreshold;
    UserVarRef canClickOnPets;
    UserVarRef pickupItemsOnlyByText;

    UserVarRef receiveDataRate;
    UserVarRef lowBandwidth;
    UserVarRef password;
    UserVarRef networkMessage;
    UserVarRef parsedCharacterLevel;

  private:
    void enterState(int newState);
    void sendJoinTo(const NetAddress& address);
    const AvailableServer* findServerEntry(const NetAddress& address) const;
    // A piece may come only from the host being joined, or the other
    // address the server list knows for it.
    bool isServerHost(const NetAddress& sender) const;
    // Settings a client can make its world from; logs what is wrong.
    bool isUsableWorld(const WorldSettings& settings) const;
    bool applyWorld(const WorldSettings& settings);
    // Settings the client cannot use end the join.
    void refuseServer();
    void answerJoinResponse(const NetAddress& sender, PackedData& message);
    void answerReadyToConnectResponse(const NetAddress& sender, PackedData& message);
    void answerConnectResponse(PackedData& message);
    void answerNewWorld(PackedData& message);
    void printName(const String& name, const NetAddress& address) const;

    // A server's line, run only as one the server may send.
    void runServerLine(const String& line);
    void playSounds(const Array<SnapshotSound>& sounds);
    // "ServerIPAddress" at the server port; false, with "LastError", when
    // it is no usable address.
    bool readServerIpAddress(NetAddress& out);
    // Joins a network game at the address, waiting menu shown.
    bool joinNetworkServer(const NetAddress& address);
    // Drops the player and its covenant.
    void deletePlayer();

    // The client the registered commands act on: the one that registered last.
    static inline Client*& commandTarget = gClientSystems.commandTarget;

    KeptBaselines inputBaselines;
    FrameBaselines snapshotBaselines;
    ClientHooks standInHooks;
    ClientHooks* hooks = &standInHooks;
    ClientGameLink standInGameLink;
    ClientGameLink* gameLink = &standInGameLink;
    ClientCamera standInCamera;
    ClientCamera* camera = &standInCamera;
};

// The factory's pair.
void createClient();
void destroyClient();
