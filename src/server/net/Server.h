#pragma once
// The server side of the game connection: the server's socket, one
// ClientData per accepted client, and the handshake that brings a client
// from its first Join into the world (Join, ReadyToConnect, Connect,
// ReadyToPlay), leaving, disconnecting, kicks and time-outs.
//
// One object, made by the system factory's "server" step and reached
// through gServer; the server world reaches it as its ServerConnection.
//
// Everything a client sends is outside input: names are bounded and
// control-free, a refused character record refuses the join, and only the
// in-process queue (address family 1) counts as the local client.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/ProtocolBaselines.h"
#include "net/ProtocolMessages.h"
#include "server/game/ServerConnection.h"

class Covenant;
class Entity;
class Player;
class PackedDataObject;

// A sound queued for a client's next snapshot.
struct ServerSound {
    String name;
    int entityNumber = -1;
    Position position;
    float range = 0.0f;
    int value = 0;
};

// An entity removal a client has not acknowledged yet.
struct SavedEntityToDelete {
    int entityIndex = 0;
    int serverFrame = 0;
};

// One accepted client. It keeps the baselines of what it was sent.
class ClientData : public BaselineStore {
  public:
    enum State { Joined = 1, ReadyToConnect = 2, ConnectAnswered = 3, InGame = 4 };

    ClientData() = default;
    ~ClientData() override;
    ClientData(const ClientData&) = delete;
    ClientData& operator=(const ClientData&) = delete;

    PackedDataObject* getBaseline(int type, int index) override;
    void storeBaseline(PackedDataObject* object, int type, int index) override;
    void deleteBaselines();
    // Drops every kept baseline of that index (any type); true when one was.
    bool dropEntityBaselines(int index);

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

  private:
    KeptBaselines baselines;
};

// What the server needs of the master-server client. Seam until the
// master-server issue; the stand-in (StandInServerMasterLink) decrypts no
// relayed join and notes the rest.
class ServerMasterLink {
  public:
    virtual ~ServerMasterLink() = default;
    virtual void onJoinRefusedForRoom() = 0;
    virtual void withdrawHost() = 0;
    // The joining client's address from an AssistedJoin body; false when the
    // body cannot be read.
    virtual bool decryptAssistedJoin(const Array<char>& body, NetAddress& out) = 0;
};

// Stand-in for the master-server client: logged out of nothing, it counts
// the calls and refuses every relayed join, since it holds no channel key.
class StandInServerMasterLink : public ServerMasterLink {
  public:
    void onJoinRefusedForRoom() override { ++refusedForRoom; }
    void withdrawHost() override { ++withdrawn; }
    bool decryptAssistedJoin(const Array<char>&, NetAddress&) override { return false; }
    int refusedForRoom = 0;
    int withdrawn = 0;
};

// What a Connect asks of the player's covenant. Seam until the player's
// covenant exists: the stand-in makes a players' Covenant from "RacePlayer"
// whose record carries nothing.
class PlayerCovenantMaker {
  public:
    virtual ~PlayerCovenantMaker() = default;
    virtual Covenant* create() = 0;
    // False refuses the join.
    virtual bool readRecord(Covenant& covenant, PackedData& data) = 0;
};

class StandInPlayerCovenantMaker : public PlayerCovenantMaker {
  public:
    Covenant* create() override;
    bool readRecord(Covenant&, PackedData&) override { return true; }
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

    // Binds the user variables (console commands come with the frames).
    void registerCommands();

    // ---- Start and stop ----
    void startGame(int startingLevel, int difficulty, int worldDifficulty, int numCovenants,
                   int monsterStartLevel, const String& worldName, const String& persistentWorldName,
                   int setting, bool multiplayer, bool fakeGame);
    // False when the socket could not be opened.
    bool startNetworking(bool multiplayer);
    void stopNetworking();
    void shutdownGame();
    void saveWorld(const String& playerName);

    // ---- One frame ----
    // Drains the socket and answers every message; then counts the
    // network clients' time-outs down by elapsed seconds.
    void receive(float elapsedSeconds);
    void updateTimeouts(float elapsedSeconds);
    void handleMessage(const NetAddress& sender, PackedData& message);

    // ---- Queries ----
    bool isGameRunning() const { return gameRunning; }
    bool isNetworkingStarted() const { return networkingStarted; }
    String getServerName() const;
    int getMaxPlayers();
    int getNumClients() const;
    bool hasPassword() const;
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
    void queueCommand(ClientData& client, const String& line);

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
    void sendRefusal(const NetAddress& to, int result);
    void sendDisconnect(ClientData& client);
    void sendConnectResponse(ClientData& client, bool repeated);
    // Undoes a Connect the server cannot complete.
    void dropNewPlayer(ClientData& client, Player* player, Covenant* covenant, bool newCovenant);
    void deleteCovenant(Covenant* covenant);
    void deleteAllClients();
    WorldSettings currentWorldSettings(bool withSecretSeed) const;

    StandInServerMasterLink standInMasterLink;
    StandInPlayerCovenantMaker standInCovenantMaker;
};

extern Server* gServer;
// The factory's pair: makes the one Server (networking stays stopped) and
// deletes it at shutdown.
void createServer();
void destroyServer();
