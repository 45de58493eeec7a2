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
#include <cstdint>
#include <memory>

#include "client/ClientHooks.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/ProtocolBaselines.h"
#include "net/ProtocolMessages.h"

struct AvailableServer {
    NetAddress address;
    NetAddress listedAddress;
    String label;
    int listingId = -1;
};

class Client : public BaselineStore {
  public:
    // Seconds of a state before its first resend, and between resends.
    static constexpr float firstResendSeconds = 5.0f;
    static constexpr float resendSeconds = 4.0f;
    static constexpr float serverSilenceSeconds = 60.0f;
    static constexpr float joiningSilenceSeconds = 90.0f;
    static constexpr float aliveSeconds = 10.0f;
    // The server list and its names are what strangers may fill.
    static constexpr int maxServers = 256;
    static constexpr int maxServerNameLength = 64;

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

    // Binds the user variables.
    void registerCommands();
    // hooks is not owned; null restores the stand-in.
    void setHooks(ClientHooks* value);
    ClientHooks& getHooks() { return *hooks; }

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

    // ---- Queries ----
    bool isMultiplayerClient() const { return multiplayer && state > NotConnected; }
    bool hasJoinedGame();
    int getState() const { return state; }

    // ---- Kept baselines ----
    // The own kept record, else the client game's shared one.
    PackedDataObject* getBaseline(int type, int index) override;
    void storeBaseline(PackedDataObject* object, int type, int index) override;
    // Dropped when ReadyToConnect goes out and on a new world.
    void deleteBaselines() { baselines.clear(); }
    int getNumBaselines() const { return baselines.size(); }

    // ---- Sending ----
    bool sendMessage(const NetAddress& address, const PackedData& message);
    void sendControlMessage(int id);

    // ---- Connection fields ----
    bool started = false;
    bool multiplayer = false;
    bool active = false;
    bool gameStarted = false;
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
    int clientFrame = 0;
    Array<SavedCommand> commandQueue;
    int currentLevel = 0;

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

    KeptBaselines baselines;
    ClientHooks standInHooks;
    ClientHooks* hooks = &standInHooks;
};

extern Client* gClient;
// The factory's pair.
void createClient();
void destroyClient();
