#pragma once
// The program's one client of the master server, through which internet
// games are listed, hosted and joined. It logs in with an encrypted login,
// keeps the list of master-server zones (each naming the host that serves
// it), asks for lists of internet servers or for a server by name and hands
// the entries to the game client's server list, keeps a hosting game server
// listed with a heartbeat, asks the master server to relay a join, and logs
// in again when the master server has forgotten it.
//
// It owns a socket of its own (PortMSClient). The heartbeat and the host's
// going-away message leave from the game server's socket and the
// assisted-join request from the game client's socket, so that the master
// server sees the addresses those sockets use. Bodies travel in the
// MasterChannel. Only messages from the current master address are taken.
//
// The master server's host and public key are settings ("MasterServerHost",
// "MasterServerPublicKey"), empty by default: without them a login sends
// nothing and reports the time-out text at once.
//
// What it needs of the game server, the game client and the menus comes
// through MasterServerHooks; the program installs its own, tests theirs.
#include <cstdint>
#include <vector>

#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "net/MasterChannel.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/Systems.h"

// The game server and client as the master-server client sees them. This
// base answers as a program without either: no sockets, no world, no list.
class MasterServerHooks {
  public:
    virtual ~MasterServerHooks() = default;

    // The game server's socket while it is networking; null otherwise.
    virtual NetSocket* getServerSocket() { return nullptr; }
    // The game client's socket while it is started; null otherwise.
    virtual NetSocket* getClientSocket() { return nullptr; }
    // The monster level of level 0 of the running world; -1 without a game.
    virtual int getWorldLevel() { return -1; }
    virtual String getServerName() { return String(); }
    virtual int getNumClients() { return 0; }
    virtual int getMaxPlayers() { return 0; }
    virtual bool isPasswordRequired() { return false; }
    // The local character's level; -1 when no character is loaded.
    virtual int getCharacterLevel() { return -1; }

    // ---- The game client's server list and messages ----
    virtual void clearServerList() {}
    virtual void addAvailableServer(const NetAddress& address, const NetAddress& listedAddress,
                                    const String& name, int players, int maxPlayers, bool passwordRequired,
                                    int listingId, int worldLevel)
    {
        (void)address, (void)listedAddress, (void)name, (void)players, (void)maxPlayers,
            (void)passwordRequired, (void)listingId, (void)worldLevel;
    }
    virtual void showNetworkMessage(const String& text) { (void)text; }

    // ---- Menus ----
    virtual void toggleMenu(const String& name) { (void)name; }
    virtual void closeMenu(const String& name) { (void)name; }
    virtual bool isMenuVisible(const String& name) { return (void)name, false; }
};

class MasterServerClient {
  public:
    enum State { NotLoggedIn = 0, LoginSent = 1, LoggedIn = 2, LoginRefused = 3 };
    // Message types of the master-server protocol.
    enum MessageType {
        TypeLogin = 0,
        TypeLoginAnswer = 1,
        TypeHeartbeat = 2,
        TypeNotLoggedIn = 3,
        TypeServerList = 4,
        TypeServerListAnswer = 5,
        TypeHostGone = 6,
        TypeLogout = 7,
        TypeZoneChange = 8,
        TypeZoneChangeAccepted = 9,
        TypeSearch = 10,
        TypeAssistedJoin = 11,
    };
    enum { NoRequest = -1 };

    static constexpr int headerWord = 2;
    static constexpr int protocolWord = 0x4000001D;
    static constexpr float retrySeconds = 5.0f;
    static constexpr float giveUpSeconds = 30.0f;
    static constexpr float listCooldownSeconds = 5.0f;
    static constexpr float searchCooldownSeconds = 10.0f;
    static constexpr float heartbeatSeconds = 120.0f;
    // Bounds on what the master server (or "zones.cfg") may hand over.
    static constexpr int maxZones = 64;
    static constexpr int maxZoneNameLength = 64;
    static constexpr int maxHostNameLength = 253;
    static constexpr int maxListedServers = 256;
    static constexpr int maxServerNameLength = 64;

    MasterServerClient();
    // Logs out and closes the socket.
    ~MasterServerClient();
    MasterServerClient(const MasterServerClient&) = delete;
    MasterServerClient& operator=(const MasterServerClient&) = delete;

    // hooks is not owned; null restores the base.
    void setHooks(MasterServerHooks* value);

    // Binds the settings, registers the commands and the zone list provider,
    // and loads the zone list.
    void registerCommands();
    // Binds the settings only (what registerCommands does besides
    // registering).
    void bindSettings();
    void loadZoneList();
    // The getAvailableZones list: "$$name$$" and the index per zone.
    void listZones(std::vector<Info>& out) const;

    // ---- Login ----
    void login(bool forced, bool silent);
    void logout();
    // The MasterServerLogin command.
    void loginCommand();
    // The cancelWaitingForMasterServer command.
    void cancelWaiting();
    void showLoginError(int code);

    // ---- Requests ----
    void requestServers(bool forced);
    void searchForServer(bool forced);
    void changeZone(bool forced);
    bool canRequestServers() const;
    bool canSearch() const;

    // ---- Hosting ----
    void startHosting();
    void stopHosting();
    void noteWorldLevel();
    void noteServerFull();
    void sendHeartbeat();

    // ---- The game sockets ----
    void requestAssistedJoin(const NetAddress& serverAddress, int serverLoginId);
    // The rest of an AssistedJoin from the game server's socket: the joining
    // client's address. False when it is not from the master server or its
    // body does not decrypt.
    bool onAssistedJoin(const NetAddress& sender, PackedData& rest, NetAddress& joining);
    // The login id of a not-logged-in message (type 3 or game id 19).
    void onNotLoggedIn(int loginId);
    // The current master server's address: what the game sockets may take
    // ids 17 and 19 from.
    bool isMasterAddress(const NetAddress& address) const;

    // ---- Each tick ----
    void update(float dt);
    void handleMessage(const NetAddress& sender, PackedData& message);

    // ---- Queries ----
    int getWorldLevel();
    String getZoneName();
    int getPlayerLevel();
    int getState() const { return state; }
    int getLoginId() const { return loginId; }
    bool isLoggedIn() const { return state == LoggedIn && loginId != -1; }
    bool isHosting() const { return hosting; }
    int getPendingRequest() const { return pendingRequest; }
    bool noServersWereFound() const { return noServersFound; }
    // Seconds left before another server list or search may be asked for.
    float getListCooldown() const { return listCooldown; }
    float getSearchCooldown() const { return searchCooldown; }
    const String& getLoginErrorText() const { return loginErrorText; }
    int getZoneCount() const { return zoneCount; }
    // "" for an index outside the list.
    String getZoneNameAt(int index) const { return isZoneValid(index) ? zoneNames[index] : String(); }
    int getCurrentZone() const { return currentZone; }
    int getRefusedJoins() const { return refusedJoins; }
    const NetAddress& getMasterAddress() const { return masterAddress; }
    NetSocket& getSocket() { return socket; }
    MasterChannel& getChannel() { return channel; }

    // A host name or dotted address usable as a zone's server.
    static bool isAcceptableHostName(const String& name);

  private:
    // The client the console commands act on: the one that registered them
    // last.
    static inline MasterServerClient*& commandTarget = gNetSystems.masterServerCommandTarget;

    void bringZoneIntoRange();
    bool zoneChanged();
    bool zoneServerChanged();
    bool isZoneValid(int index) const { return index >= 0 && index < zoneCount; }
    bool resolveMasterAddress();
    bool openSocket();
    void beginMessage(PackedData& message, int type, bool withLoginId);
    void sendOwn(PackedData& message);
    void sendFrom(NetSocket* from, PackedData& message);
    bool sendEncrypted(int type, const PackedData& body, NetSocket* from);
    void setPending(int type, bool forced);
    void resend(int type);
    void useBuiltInZones();
    void saveZoneList();
    // False (list untouched) when the block is malformed or over its bounds.
    bool readZoneBlock(PackedData& body);

    void onLoginAnswer(PackedData& message);
    void onServerList(PackedData& message);
    void onZoneChangeAccepted(PackedData& message);

    MasterServerHooks baseHooks;
    MasterServerHooks* hooks = &baseHooks;

    NetSocket socket;
    NetAddress masterAddress;
    MasterChannel channel{MasterChannel::ClientSide};
    bool socketReady = false;
    bool silent = false;
    int loginId = -1;
    uint32_t loginNumber = 0;
    int state = NotLoggedIn;
    int pendingRequest = NoRequest;
    float retryTimer = 0.0f;
    float giveUpTimer = 0.0f;
    float listCooldown = 0.0f;
    float searchCooldown = 0.0f;
    bool hosting = false;
    int refusedJoins = 0;
    float heartbeatTimer = 0.0f;
    int reportedWorldLevel = -1;
    int requestAfterRelogin = NoRequest;
    int lastRequest = NoRequest;
    int zoneListVersion = 0;
    int zoneCount = 0;
    Array<String> zoneNames;
    Array<String> zoneServerNames;
    int currentZone = -1;
    bool noServersFound = false;
    String loginErrorText;

    UserVarRef zone;
    UserVarRef masterHost;
    UserVarRef masterPublicKey;
    UserVarRef searchServerName;
    UserVarRef parsedCharacterLevel;
};

// The factory's pair.
void createMasterServerClient();
void destroyMasterServerClient();
