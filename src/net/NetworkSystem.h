#pragma once
// The one transport under every exchange of the game: client, server and the
// master-server client all send and receive through gNetworkSystem.
//
// Two kinds of delivery hide behind the same calls. In local mode (a
// single-player game), or for any address of family 1, a message never goes
// on the wire: it is copied into an in-process queue keyed by the destination
// port and taken out by the socket bound to that port. Otherwise messages are
// UDP datagrams over IPv4. Messages longer than one piece (1300 bytes) are
// sent as numbered pieces (message id 16) by sendFragmented and put together
// by a Fragment on the receiving side.
//
// A message is a PackedData whose first 8 bits are its id; the transport
// looks at the id only to decide on scrambling and to recognise pieces.
//
// The base holds all of the transport's logic; a backend supplies the OS
// calls (PosixNetworkSystem). All calls come from the main thread.
#include <cstdint>
#include <vector>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"
#include "net/SavedPackedData.h"
#include "net/Systems.h"

class NetworkSystem {
  public:
    // The game's fixed port numbers; the own-socket ports can be configured
    // (getPort), the master server's cannot.
    static constexpr int clientPort = 26503;
    static constexpr int serverPort = 26504;
    static constexpr int masterClientPort = 26505;
    static constexpr int masterServerPort = 26508;
    static constexpr int socketBufferBytes = 100000;
    static constexpr int maxDatagramBytes = 65535;

    NetworkSystem();
    virtual ~NetworkSystem();
    NetworkSystem(const NetworkSystem&) = delete;
    NetworkSystem& operator=(const NetworkSystem&) = delete;

    // ---- Life cycle ----
    virtual bool platformInit() = 0;
    virtual void platformShutdown() = 0;
    virtual void closeSocketHandle(int handle) = 0;
    // Binds the eight user variables (creating missing ones).
    void registerUserVars();
    // Runs the platform start-up once, outside local mode.
    void init();

    // ---- Addresses and ports ----
    // The configured port for one of the three own-socket defaults when it is
    // a usable port (1000..65535); the default otherwise.
    int getPort(int defaultPort) const;
    // Dotted IPv4 text (trailing white space allowed) and a port. False, with
    // a zeroed address, when the text is no IPv4 address.
    bool makeAddress(NetAddress& out, const String& text, int port) const;
    bool makeLocalAddress(NetAddress& out, int port, bool broadcast, bool any);
    bool isValidAddressText(const String& text) const;
    // The first IPv4 address as "a.b.c.d\n"; "" when it cannot be resolved.
    String resolveHostName(const String& hostName) const;
    String getLocalAddressText() const;
    static String addressToText(const NetAddress& address);
    static int getAddressPort(const NetAddress& address);
    static void setAddressPort(NetAddress& address, int port);
    static void markInProcess(NetAddress& address);
    bool isLocal(const NetAddress& address) const;
    static bool addressEquals(const NetAddress& a, const NetAddress& b);
    static bool sameHost(const NetAddress& a, const NetAddress& b);
    // Four 8-bit numbers of the dotted address, then the host-order port in
    // 16 bits.
    void writeAddress(PackedData& stream, const NetAddress& address) const;
    // False when the stream ended early.
    bool readAddress(PackedData& stream, NetAddress& out) const;

    // ---- Sockets ----
    bool openSocket(NetSocket& socket, bool broadcast, int sendBytes, int receiveBytes);
    // Unless noPause, waits 100 ms first so a message just sent can leave.
    void closeSocket(NetSocket& socket, bool noPause);
    bool isDataWaiting(NetSocket& socket);
    // Appends the message to out and rewinds it for reading; out stays
    // empty when nothing could be read.
    void receive(NetSocket& socket, PackedData& out, NetAddress& sender);
    void flushSocket(NetSocket& socket);
    // Drops what the in-process queue still holds for a local destination.
    void dropQueuedFor(const NetAddress& destination);

    // ---- Sending ----
    bool send(NetSocket& socket, const NetAddress& destination, PackedData& message);
    // The message in pieces; true only when every piece was sent. May append
    // one zero byte to message (see the source).
    bool sendFragmented(NetSocket& socket, const NetAddress& destination, PackedData& message);
    // The number the next sendFragmented uses instead of advancing the
    // shared counter; -1 clears it.
    static void setFragmentNumberToReuse(int number);
    static int getFragmentNumber();
    // A sender's resend in pieces under its first number (see Client).
    static void setFragmentNumber(int number);
    bool needsFragmenting(const NetAddress& destination, const PackedData& message) const;
    bool isScrambled(int messageId, const NetAddress& address) const;

    // ---- Diagnostics ----
    void printMessageName(const String& name, const NetAddress& address) const;
    void checkPacketSequence(const NetAddress& sender, int number, int lastNumber) const;
    void getDataRates(float& server, float& client) const;

    // ---- Test switch ----
    // Not a user setting: the test engine turns it on for every test. Binds
    // go to 127.0.0.1; 0.0.0.0, 255.255.255.255 and the own host's address
    // as destinations become 127.0.0.1; any other destination outside
    // 127.0.0.0/8 is refused with a log line.
    static void setLoopbackOnly(bool on);
    static bool isLoopbackOnly();

    bool ready = false;
    bool initDone = false;
    bool localMode = true;
    int maxSocketPlusOne = 0;
    LinkedList<SavedPackedData*> localQueue;

    UserVarRef simulatePacketLoss;
    UserVarRef simulateDuplicateMessages;
    UserVarRef printMessageLengths;
    UserVarRef printMessageNames;
    UserVarRef printPacketLoss;
    UserVarRef portServer;
    UserVarRef portClient;
    UserVarRef portMasterClient;

    Time rateWindowStart;
    float serverRate = 0.0f;
    int serverBytes = 0;
    float clientRate = 0.0f;
    int clientBytes = 0;

  protected:
    // ---- OS calls, supplied by the backend ----
    // A new IPv4 datagram socket (after looking up "udp"); -1 on failure.
    virtual int createDatagramSocket() = 0;
    virtual bool setBroadcast(int handle) = 0;
    virtual bool setBufferSizes(int handle, int sendBytes, int receiveBytes) = 0;
    virtual bool bindSocket(int handle, const NetAddress& address) = 0;
    // A zero-time-out readiness poll.
    virtual bool isReadable(int handle) = 0;
    // Bytes read (at most capacity), or -1.
    virtual int receiveDatagram(int handle, char* buffer, int capacity, NetAddress& from) = 0;
    virtual bool sendDatagram(int handle, const NetAddress& to, const char* bytes, int length) = 0;
    // Strict dotted-quad parse into network order.
    virtual bool parseAddressText(const String& text, uint32_t& out) const = 0;
    virtual bool lookUpHost(const String& hostName, uint32_t& out) const = 0;
    virtual String getHostName() const = 0;

  private:
    void queueLocal(NetSocket& socket, int port, const PackedData& message);
    SavedPackedData* findQueued(const NetSocket& socket);
    void countRate(int length, int port);
    void logLength(int length, const NetAddress& destination) const;
    // Applies the test switch to a destination; false when it is refused.
    bool pinDestination(NetAddress& address) const;
    uint32_t ownHostAddress() const;

    std::vector<char> receiveBuffer;
    mutable bool ownHostKnown = false;
    mutable uint32_t ownHost = 0;
};

// Installs system, deleting any previous one.
void setNetworkSystem(NetworkSystem* system);
// Clears ready, runs the platform shut-down when it started, deletes the
// system (and every queued in-process message).
void shutdownNetworkSystem();
