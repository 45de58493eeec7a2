#pragma once
// The server side of the game connection: the server's socket, one
// ClientData per accepted client, and the handshake that brings a client
// from its first Join into the world (Join, ReadyToConnect, Connect,
// ReadyToPlay), leaving, disconnecting, kicks and time-outs; and each
// tick's work: fixed world steps, the clients' frames and lines, and the
// rate-limited snapshots (ServerFrames.cpp, ServerSnapshot.cpp).
//
// One object, made by the system factory's "server" step and reached
// through gServer; the server world reaches it as its ServerConnection.
//
// Everything a client sends is outside input: names are bounded and
// control-free, a refused character record refuses the join, and only the
// in-process queue (address family 1) counts as the local client.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>

#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/ProtocolBaselines.h"
#include "net/ProtocolEnvelopes.h"
#include "net/ProtocolMessages.h"
#include "server/Systems.h"
#include "server/game/ServerConnection.h"

struct AdventureSettings;
class Covenant;
class Entity;
class Player;
class PackedDataObject;

// A sound queued for a client's next snapshot. The handle holds its own
// reference to the resource, so a copy per client keeps the sound loaded
// until it has gone out.
struct ServerSound {
    ResourceHandle handle;
    int ownerIndex = -1;
    Position position;
    // 0 or less: the sound's own volume.
    float volume = 0.0f;
    float radius = 0.0f;
};

// An entity removal a client has not acknowledged yet.
struct SavedEntityToDelete {
    int entityIndex = 0;
    int serverFrame = 0;
};

// One accepted client. It keeps the records of what it was sent, per
// snapshot frame, and the record of the input it sent last.
class ClientData : public BaselineStore {
  public:
    enum State { Joined = 1, ReadyToConnect = 2, ConnectAnswered = 3, InGame = 4 };

    ClientData();
    ~ClientData() override;
    ClientData(const ClientData&) = delete;
    ClientData& operator=(const ClientData&) = delete;

    PackedDataObject* getBaseline(int type, int index) override;
    void storeBaseline(PackedDataObject* object, int type, int index) override;
    void deleteBaselines();
    // Starts the records of a new snapshot from those of the newest frame
    // the client confirmed; answers that frame, or -1 when the snapshot is
    // written against the shared baselines.
    int beginSnapshotRecords();
    // Keeps the snapshot's records as those of serverFrame.
    void keepSnapshotRecords();
    // Whether a kept snapshot record has that index (any type).
    bool holdsEntityBaselines(int index) const;
    // The entities (kinds 4 to 13) the snapshot being written starts from.
    void getEntityBaselines(Array<SnapshotEntity>& out) const;
    void dropBaseline(int type, int index);
    int getNumBaselines() const { return inputBaselines.size() + snapshotBaselines.size(); }
    int getNumSnapshotFrames() const { return snapshotBaselines.getNumFrames(); }

    // The client's acknowledgement of server frame n: what it confirmed
    // having is no longer repeated.
    void acknowledge(int n);
    // The send timer for a message of bytes bytes at this client's rate,
    // capped by the server's maxRate.
    void setNextSendTime(int bytes, int maxRate);
    // Reached through the in-process queue: the host's own client.
    bool isLocal() const { return address.family == NetFamilyInProcess; }
    // Queues a deletion (entity index, current server frame). An index
    // already waiting takes the newer frame instead of a second entry, so the
    // queue never holds more than the entity table.
    void queueEntityDeletion(int index);
    // Takes the index out of the entities the last snapshot carried; true
    // when it was there.
    bool forgetSentEntity(int index);

    NetAddress address;
    Player* player = nullptr;
    Covenant* covenant = nullptr;
    Fragment fragment;
    Array<ServerSound> sounds;
    String name;
    int dataRate = 0;
    bool lowBandwidth = false;
    int serverFrame = 0;
    int lastClientFrame = -1;
    int lastExecutedClientFrame = -1;
    int acknowledgedServerFrame = -1;
    Array<SavedCommand> commands;
    Array<SavedEntityToDelete> entitiesToDelete;
    float keepAliveTimer = 10.0f;
    float timeout = 60.0f;
    int state = Joined;
    float sendTimer = 0.0f;
    uint32_t clientId = 0;
    PackedData keptMessage;
    int keptMessageId = NoMessageId;
    int keptFragmentNumber = -1;
    int firstSnapshotNumber = -1;
    // The visible entities of the last snapshot: what the client holds (in
    // byte mode no baseline records it).
    Array<SnapshotEntity> sentEntities;
    // A queue passed its bound: the client goes at the next update.
    bool overflowed = false;

    // ---- What this client makes the server pass on to the others ----
    // The lines it may still have relayed; refilled with time up to
    // Server::relayBurst.
    float relayAllowance;
    // Its refused lines, decaying at the refill rate; past
    // Server::relayFloodLimit it is removed.
    float relayFloodScore = 0.0f;
    // It was told its lines are refused, once until it slows down.
    bool toldRelayRefused = false;
    // It kept flooding: it goes at the next update.
    bool flooding = false;
    // How many lines the sender line being run has passed to this client.
    int relayDepth = 0;
    // Lines of others its full queue dropped.
    int droppedRelays = 0;
    // A reported position was refused once; later refusals stay silent.
    bool refusedPositionLogged = false;

  private:
    KeptBaselines inputBaselines;
    FrameBaselines snapshotBaselines;
    // The indices in entitiesToDelete.
    std::bitset<ProtocolMaxEntityDeletions> queuedDeletions;
};

// What the server needs of the master-server client. The server's own link
// (MasterServerClientLink) reaches gMasterServerClient.
class ServerMasterLink {
  public:
    virtual ~ServerMasterLink() = default;
    virtual void onJoinRefusedForRoom() = 0;
    virtual void withdrawHost() = 0;
    // The joining client's address from an AssistedJoin body; false when the
    // sender is not the master server or the body cannot be read.
    virtual bool decryptAssistedJoin(const NetAddress& sender, const Array<char>& body, NetAddress& out) = 0;
    // A NotLoggedIntoMasterServer's login id.
    virtual void onNotLoggedIn(const NetAddress& sender, int loginId) { (void)sender, (void)loginId; }
};

// The link to the program's master-server client; nothing while there is
// none.
class MasterServerClientLink : public ServerMasterLink {
  public:
    void onJoinRefusedForRoom() override;
    void withdrawHost() override;
    bool decryptAssistedJoin(const NetAddress& sender, const Array<char>& body, NetAddress& out) override;
    void onNotLoggedIn(const NetAddress& sender, int loginId) override;
};

// A link that only counts, for a server tested without a master-server
// client; it refuses every relayed join, since it holds no channel key.
class CountingServerMasterLink : public ServerMasterLink {
  public:
    void onJoinRefusedForRoom() override { ++refusedForRoom; }
    void withdrawHost() override { ++withdrawn; }
    bool decryptAssistedJoin(const NetAddress&, const Array<char>&, NetAddress&) override { return false; }
    int refusedForRoom = 0;
    int withdrawn = 0;
};

// What a Connect asks of the player's covenant.
class PlayerCovenantMaker {
  public:
    virtual ~PlayerCovenantMaker() = default;
    virtual Covenant* create() = 0;
    // False refuses the join.
    virtual bool readRecord(Covenant& covenant, PackedData& data) = 0;
};

// A PlayerCovenant that reads the covenant part of the joining character.
class JoinPlayerCovenantMaker : public PlayerCovenantMaker {
  public:
    Covenant* create() override;
    bool readRecord(Covenant& covenant, PackedData& data) override;
};

class Server : public ServerConnection {
  public:
    // The longest name a client may join with; the unique suffix comes on
    // top of it.
    static constexpr int maxJoinNameLength = 32;
    static constexpr int stepLength = 50;
    static constexpr float clientTimeout = 60.0f;
    static constexpr float connectingTimeout = 90.0f;

    Server();
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The longest a tick may run the world; the rest of a long frame is
    // dropped.
    static constexpr int maxStepBudget = 250;
    // Bounds on what a client that never acknowledges makes the server
    // hold: past the command bound with the server's own lines the client is
    // removed; sounds past theirs are dropped, and deletions of one index
    // merge, so the entity table bounds them.
    static constexpr int maxQueuedCommands = 4096;
    static constexpr int maxQueuedDeletions = ProtocolMaxEntityDeletions;
    static constexpr int maxQueuedSounds = ProtocolMaxSounds;
    // Others' lines take at most this much of a client's command queue and
    // are dropped beyond it; the rest stays for the server's own lines to
    // it, whose overflow still means the client does not acknowledge.
    static constexpr int maxRelayedCommands = maxQueuedCommands / 2;
    // What one client's lines may make the server pass on to the others,
    // counted once per line however many receive it: a burst, refilled at a
    // steady rate; the excess is refused (the sender is told once) and a
    // sender whose refused lines pass the flood limit is removed.
    static constexpr float relayBurst = 64.0f;
    static constexpr float relayLinesPerSecond = 16.0f;
    static constexpr float relayFloodLimit = 1024.0f;

    // Binds the user variables and registers newWorld, dataRate, lowBand
    // and kick.
    void registerCommands();

    // ---- Start and stop ----
    // With loadSaved the world saved under the settings' player name (the
    // host's character name) goes on and the world settings are unused;
    // otherwise a new adventure in the world entry worldName starts. The
    // game runs only when the world stands.
    void startGame(const AdventureSettings& settings);
    // False when the socket could not be opened.
    bool startNetworking(bool multiplayer);
    void stopNetworking();
    void shutdownGame();
    void saveWorld(const String& playerName);

    // ---- One frame ----
    // The first step of a tick: banks the elapsed milliseconds (unless the
    // game is paused) into 50 ms world steps, at most 250 ms of them, then
    // drains the socket and answers every message.
    void receive(float elapsedMs, bool localGamePaused = false);
    void receiveAll();
    // After the client has sent: client timers, world steps, snapshots.
    void update(float dt);
    // The end of a tick.
    void sendOutgoing();
    // Keep-alive messages, time-outs and the removal of clients whose
    // queues passed their bounds.
    void updateTimeouts(float elapsedSeconds);
    // One datagram (the receive dispatch).
    void handleMessage(const NetAddress& sender, PackedData& message);
    // The pause rule.
    bool isPaused() const;
    bool isAcceptable(int id, const NetAddress& sender, const ClientData* client) const;

    // ---- Client frames and commands (ServerFrames.cpp) ----
    void onClientFrame(ClientData& client, PackedData& message);
    void onOutOfGameClientData(ClientData& client, PackedData& message);
    // Runs a client's lines above its last executed frame.
    void executeClientCommands(ClientData& client, Player* player, const Array<SavedCommand>& commands);
    // The game replaces its world keeping the players; every client hears
    // of it and forgets what it was sent.
    void newWorld(const AdventureSettings& settings);

    // ---- Snapshots (ServerSnapshot.cpp) ----
    void sendServerData(ClientData& client, Player& player, float dt);
    // The plain parts of the client's next new snapshot and the entities it
    // carries; queues the deletions of entities no longer visible and
    // empties the client's sound list.
    void prepareSnapshot(ClientData& client, Player& player, ServerDataMessage& message,
                         Array<SnapshotEntity>& visible);
    // The player list as the receiving client sees it (its own player
    // without a position).
    void fillPlayerList(const ClientData& receiver, PlayerList& out) const;
    // The player list record (type 16) into data; the baseline recorder.
    void writePlayerList(PackedData& data, const ClientData* receiver) const;
    // The visible entities of slots 0 to 3999 in order.
    void collectVisibleEntities(ClientData& client, Player& player, Array<SnapshotEntity>& out);
    bool isEntityVisible(ClientData& client, Player& player, Entity& entity);
    // The Player at the client's player's entity index; null otherwise.
    Player* findPlayerEntity(const ClientData& client) const;
    void playSound(const String& name, int ownerIndex, const Position& position, float radius, float volume,
                   bool ownerOnly);
    // The shared handle of name; a new name is announced to every client
    // ("hnd %d %s"). False when the resource manager gives no handle or the
    // name or its number is not one a client may use.
    bool registerHandle(const String& name, ResourceHandle& out) override;
    // The "hnd" line of one handle number.
    static String makeHandleLine(int index, const String& name);

    // ---- Queries ----
    bool isGameRunning() const { return gameRunning; }
    bool isNetworkingStarted() const { return networkingStarted; }
    // "ServerName", or without one the hosting captain's name.
    String getServerName() const;
    int getMaxPlayers();
    int getNumClients() const;
    bool hasPassword() const;
    // n_serverMaxDataRate.
    int getMaxDataRate() const;
    ClientData* findClientByAddress(const NetAddress& address) const;
    ClientData* findClientByName(const String& name) const;
    ClientData* findClientByPlayer(const Player* player) const;
    int getLocalPlayerIndex() const;
    ClientData* getClient(int slot) const;
    int getNumClientSlots() const { return static_cast<int>(clients.size()); }
    // The address family of the in-process queue, never a loopback datagram.
    static bool isLocalSender(const NetAddress& address);

    // ---- Clients ----
    // The kick command's work: a network client of that name is sent
    // Disconnect and removed. False when there is none.
    bool kick(const String& name);
    // Takes the client's player out of the world; the record stays (state 1).
    void leaveGame(ClientData& client);
    // leaveGame, then the record goes and its slot empties.
    void removeClient(ClientData* client);
    // A name nobody joined with yet, ignoring case.
    String makeUniqueName(const String& name) const;
    // Bounded, not empty and free of control characters.
    static bool isAcceptableJoinName(const String& name);

    // ---- ServerConnection ----
    void sendCommandToPlayer(Player& player, const String& line) override;
    void sendCommandToAll(const String& line) override;
    String getPlayerName(Player& player) override;
    void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                     int value) override;
    bool isMultiplayer() const override { return networkingStarted && multiplayer; }
    bool isEntityVisible(Entity& entity, Entity& player) override;
    void forgetEntity(int entityNumber) override;
    int getHostEntityNumber() const override { return getLocalPlayerIndex(); }
    String getClientName(ClientData* client) override { return client ? client->name : String(); }

    // Sends through the one send step, as this client's message.
    bool sendToClient(ClientData& client, const PackedData& message);
    // The server's own line to the client; past the bound the client is
    // marked overflowed.
    void queueCommand(ClientData& client, const String& line);
    // The client whose line is being run: what the world sends to others
    // meanwhile is relayed for it. Null between its lines.
    ClientData* relaySender = nullptr;

    // Makes the writer of a snapshot's records for a player; empty: the
    // game's own records (tests pair their own with the client's readers).
    std::function<std::unique_ptr<SnapshotRecordWriter>(Player&)> recordWriterMaker;
    ServerMasterLink* masterLink = nullptr;       // not owned
    PlayerCovenantMaker* covenantMaker = nullptr; // not owned

    // ---- Data ----
    bool gameRunning = false;
    uint32_t simulatedTime = 0;
    float simulatedSeconds = 0.0f;
    int stepBudget = 0;
    uint32_t accumulatedTime = 0;
    int stepLengthMs = stepLength;
    NetSocket socket;
    NetAddress ownAddress;
    NetAddress broadcastAddress;
    Array<ClientData*> clients;
    Array<String> handleNames;
    int stepCount = 0;
    bool networkingStarted = false;
    bool multiplayer = false;

    UserVarRef paused;
    UserVarRef pausedAuto;
    UserVarRef maxDataRate;
    UserVarRef serverName;
    UserVarRef serverPassword;
    UserVarRef maxPlayers;

  private:
    void answerFindServer(const NetAddress& sender, PackedData& message);
    void answerJoin(const NetAddress& sender, PackedData& message);
    void answerReadyToConnect(ClientData& client);
    void answerConnect(ClientData& client, PackedData& message);
    void answerReadyToPlay(ClientData& client);
    void answerAssistedJoin(const NetAddress& sender, PackedData& message);
    void handleClientMessage(ClientData& client, int id, PackedData& message);
    void handleFragment(ClientData& client, const NetAddress& sender, PackedData& message);
    // Starts the relaying account of one of the client's lines.
    void beginRelayedLine(ClientData& sender);
    // Whether the sender line's next line to the recipient goes out: the
    // first recipient to reach a line charges the sender for it, the others
    // follow that verdict.
    bool admitRelayed(ClientData& recipient);
    void refuseRelayed(ClientData& sender);
    // A line of another client into the recipient's queue; dropped when the
    // queue's share for others is full.
    void relayCommand(ClientData& recipient, const String& line);
    void registerConsoleCommands();
    // The server the console commands act on: the one that registered them
    // last.
    static inline Server*& commandTarget = gServerSystems.serverCommandTarget;
    // The game object's own pause condition. The server world defines none
    // (only the pause settings and the client's pausing state pause), so
    // the game never pauses itself.
    bool isPausedByGame() const { return false; }
    void sendRefusal(const NetAddress& to, int result);
    void sendDisconnect(ClientData& client);
    void sendConnectResponse(ClientData& client, bool repeated);
    // Undoes a Connect the server cannot complete.
    void dropNewPlayer(ClientData& client, Player* player, Covenant* covenant, bool newCovenant);
    void deleteCovenant(Covenant* covenant);
    void deleteAllClients();
    WorldSettings currentWorldSettings(bool withSecretSeed) const;

    MasterServerClientLink ownMasterLink;
    JoinPlayerCovenantMaker joinCovenantMaker;
    // The verdict on each line of the sender line being run, by depth.
    Array<bool> relayVerdicts;
};

// The factory's pair: makes the one Server (networking stays stopped) and
// deletes it at shutdown.
void createServer();
void destroyServer();
