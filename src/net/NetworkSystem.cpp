/*
 * Moves messages between sockets in the process or over UDP, and translates addresses on the way.
 * A message enters through send, or through sendFragmented, which cuts it up and calls send for
 * each piece. isLocal then chooses between the in-process queue and the backend's datagram call,
 * and receive looks in the queue before it asks the OS. A socket's port must be set before it is
 * used, since the port alone picks its queued messages. Fragment numbers and the loopback switch
 * are shared by all instances, while the queue and the rate counters belong to one.
 */
#include "net/NetworkSystem.h"

#include <arpa/inet.h>

#include <cctype>

#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "core/TimerSystem.h"
#include "net/Fragment.h"
#include "net/Protocol.h"

void setNetworkSystem(NetworkSystem* system)
{
    replaceSystem(gNetworkSystem, system);
}

void shutdownNetworkSystem()
{
    if (!gNetworkSystem)
        return;
    gNetworkSystem->ready = false;
    // initDone is set even when platformInit answers false, so the platform shut-down pairs with
    // the start-up call and not with its result. It must run before destroySystem because it is a
    // virtual call on the object about to be deleted.
    if (gNetworkSystem->initDone) {
        gNetworkSystem->platformShutdown();
        gNetworkSystem->initDone = false;
    }
    destroySystem(gNetworkSystem);
}

namespace {

// What every sender of the process shares: the fragment numbers, so that
// pieces of two messages in flight never carry the same number, and whether
// only the loopback network is used.
struct SharedSenderState {
    int fragmentNumber = 0;
    int fragmentNumberToReuse = -1;
    bool loopbackOnly = false;
};
SharedSenderState senders;

constexpr uint32_t loopbackHost = 0x7F000001u; // 127.0.0.1, host order

// The switches are read before the user variables may exist (a transport
// used without registerUserVars): an unbound one reads as off, silently.
int switchInt(const UserVarRef& ref)
{
    return ref.isValid(false) ? ref.getInt() : 0;
}

float switchFloat(const UserVarRef& ref)
{
    return ref.isValid(false) ? ref.getFloat() : 0.0f;
}

uint32_t hostOrder(const NetAddress& address)
{
    return ntohl(address.address);
}

} // namespace

NetworkSystem::NetworkSystem() = default;

NetworkSystem::~NetworkSystem()
{
    // The queue holds raw pointers that it owns from queueLocal until receive or dropQueuedFor
    // deletes them. Whatever is still queued is released here.
    localQueue.deleteMembers();
}

// ---- Life cycle ----

void NetworkSystem::registerUserVars()
{
    simulatePacketLoss.setup("n_simulatePacketLoss", "0.0");
    simulateDuplicateMessages.setup("n_simulateDuplicateMessages", "0");
    printMessageLengths.setup("n_printMessageLengths", "0");
    printMessageNames.setup("n_printMessageNames", "0");
    printPacketLoss.setup("n_printPacketLoss", "0");
    portServer.setup("PortServer", formatString("%d", serverPort));
    portClient.setup("PortClient", formatString("%d", clientPort));
    portMasterClient.setup("PortMSClient", formatString("%d", masterClientPort));
}

void NetworkSystem::init()
{
    if (initDone)
        return;
    // A later call in network mode still runs the platform start-up.
    if (localMode) {
        // initDone stays false on this path, so shutdownNetworkSystem will not call a platform
        // shut-down that had no start-up.
        ready = true;
        return;
    }
    logDeveloper("Initializing networking\n");
    initDone = true;
    ready = platformInit();
}

// ---- Addresses and ports ----

int NetworkSystem::getPort(int defaultPort) const
{
    const UserVarRef* ref = nullptr;
    if (defaultPort == clientPort)
        ref = &portClient;
    else if (defaultPort == serverPort)
        ref = &portServer;
    else if (defaultPort == masterClientPort)
        ref = &portMasterClient;
    if (!ref)
        return defaultPort;
    int value = switchInt(*ref);
    // A port is 16 bits; anything wider would be cut to another port.
    if (value < 1000 || value > 65535)
        return defaultPort;
    return value;
}

bool NetworkSystem::makeAddress(NetAddress& out, const String& text, int port) const
{
    out = NetAddress();
    String trimmed = text;
    // resolveHostName ends its text with a newline, and the strict parser behind parseAddressText
    // would reject it. The cast to unsigned char is needed because isspace is undefined for
    // negative char values.
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    uint32_t parsed = 0;
    if (!parseAddressText(trimmed, parsed))
        return false;
    out.address = parsed;
    out.family = NetFamilyInternet;
    setAddressPort(out, port);
    return true;
}

bool NetworkSystem::makeLocalAddress(NetAddress& out, int port, bool broadcast, bool any)
{
    out = NetAddress();
    if (localMode)
        out.address = htonl(loopbackHost);
    else if (broadcast)
        out.address = htonl(0xFFFFFFFFu);
    else if (any)
        out.address = htonl(0u);
    else
        makeAddress(out, getLocalAddressText(), port); // no host name: 0.0.0.0, any interface
    out.family = NetFamilyInternet;
    setAddressPort(out, port);
    return true;
}

bool NetworkSystem::isValidAddressText(const String& text) const
{
    NetAddress address;
    if (!makeAddress(address, text, 0))
        return false;
    uint32_t host = hostOrder(address);
    return host != 0u && host != 0xFFFFFFFFu;
}

String NetworkSystem::resolveHostName(const String& hostName) const
{
    uint32_t found = 0;
    if (hostName.empty() || !lookUpHost(hostName, found))
        return String();
    // The lookup answers in network order. After the swap the first number of the dotted text is
    // in the top byte, so 0xC0A80102 prints as 192.168.1.2.
    uint32_t host = ntohl(found);
    return formatString("%d.%d.%d.%d\n", static_cast<int>(host >> 24), static_cast<int>((host >> 16) & 255),
                        static_cast<int>((host >> 8) & 255), static_cast<int>(host & 255));
}

String NetworkSystem::getLocalAddressText() const
{
    String name = getHostName();
    if (name.empty())
        return String();
    if (name.size() > 1023)
        name.resize(1023);
    return resolveHostName(name);
}

String NetworkSystem::addressToText(const NetAddress& address)
{
    uint32_t host = hostOrder(address);
    return formatString("%d.%d.%d.%d", static_cast<int>(host >> 24), static_cast<int>((host >> 16) & 255),
                        static_cast<int>((host >> 8) & 255), static_cast<int>(host & 255));
}

int NetworkSystem::getAddressPort(const NetAddress& address)
{
    return ntohs(address.port);
}

void NetworkSystem::setAddressPort(NetAddress& address, int port)
{
    // The cast keeps the low 16 bits, so callers must pass 0..65535; 70000 would become 4464.
    address.port = htons(static_cast<uint16_t>(port));
}

void NetworkSystem::markInProcess(NetAddress& address)
{
    // Only the family changes. The port must survive, since it selects the queue entry when a
    // reply is sent to this address.
    address.family = NetFamilyInProcess;
}

// The one test that decides between queue and wire. send, dropQueuedFor, needsFragmenting and
// isScrambled all rely on it, so a message that is queued is also neither cut up nor scrambled.
bool NetworkSystem::isLocal(const NetAddress& address) const
{
    return localMode || address.family == NetFamilyInProcess;
}

// The family counts too: an in-process address and an internet address with the same numbers are
// different endpoints.
bool NetworkSystem::addressEquals(const NetAddress& a, const NetAddress& b)
{
    return a.address == b.address && a.port == b.port && a.family == b.family;
}

bool NetworkSystem::sameHost(const NetAddress& a, const NetAddress& b)
{
    return a.address == b.address && a.family == b.family;
}

void NetworkSystem::writeAddress(PackedData& stream, const NetAddress& address) const
{
    uint32_t host = hostOrder(address);
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.writeUnsigned((host >> shift) & 255u, 8);
    stream.writeUnsigned(static_cast<unsigned>(getAddressPort(address)), 16);
}

bool NetworkSystem::readAddress(PackedData& stream, NetAddress& out) const
{
    unsigned parts[4];
    for (unsigned& part : parts)
        part = stream.readUnsigned(8);
    unsigned port = stream.readUnsigned(16);
    // One check after all five reads is enough, and nothing read from a short stream reaches the
    // caller. Parts of 8 bits cannot exceed 255, so the text built below is a well-formed dotted
    // address.
    if (stream.hasFailed()) {
        out = NetAddress();
        return false;
    }
    return makeAddress(out, formatString("%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]),
                       static_cast<int>(port));
}

// ---- Test switch ----

void NetworkSystem::setLoopbackOnly(bool on)
{
    senders.loopbackOnly = on;
}

bool NetworkSystem::isLoopbackOnly()
{
    return senders.loopbackOnly;
}

uint32_t NetworkSystem::ownHostAddress() const
{
    // The host name is looked up once and the answer kept, even a failed one, which is stored as
    // 0. A later change of the machine's address is therefore not noticed.
    if (!ownHostKnown) {
        NetAddress own;
        ownHost = makeAddress(own, getLocalAddressText(), 0) ? hostOrder(own) : 0u;
        ownHostKnown = true;
    }
    return ownHost;
}

bool NetworkSystem::pinDestination(NetAddress& address) const
{
    if (!senders.loopbackOnly)
        return true;
    uint32_t host = hostOrder(address);
    if ((host >> 24) == 127u)
        return true;
    if (host == 0u || host == 0xFFFFFFFFu || (ownHostAddress() != 0u && host == ownHostAddress())) {
        address.address = htonl(loopbackHost);
        return true;
    }
    logWarning(formatString("Network test switch: refused destination %s outside 127.0.0.0/8\n",
                            addressToText(address).c_str()));
    return false;
}

// ---- Sockets ----

bool NetworkSystem::openSocket(NetSocket& socket, bool broadcast, int sendBytes, int receiveBytes)
{
    if (localMode || socket.open)
        return true;
    int handle = createDatagramSocket();
    if (handle < 0)
        return false;
    // Recorded before the options are applied, so that after a failure further down closeSocket
    // still finds the handle to release.
    socket.handle = handle;
    socket.open = true;
    if (broadcast && !setBroadcast(handle))
        return false;
    if (!setBufferSizes(handle, sendBytes, receiveBytes))
        return false;
    // Keeps one more than the highest handle opened so far, the form select expects. Closing a
    // socket does not lower it.
    if (handle + 1 > maxSocketPlusOne)
        maxSocketPlusOne = handle + 1;
    // Changes the socket's own address, not a copy, so the address stored as sender of its queued
    // messages is the loopback one as well. The port is left alone.
    if (senders.loopbackOnly)
        socket.address.address = htonl(loopbackHost);
    return bindSocket(handle, socket.address);
}

void NetworkSystem::closeSocket(NetSocket& socket, bool noPause)
{
    if (!noPause && gPlatformSystem)
        gPlatformSystem->sleep(100);
    if (!socket.open)
        return;
    closeSocketHandle(socket.handle);
    // The handle is forgotten so that a second close does nothing to a number the OS may have
    // given out again. The bound address stays, and a later openSocket binds to it.
    socket.handle = -1;
    socket.open = false;
}

SavedPackedData* NetworkSystem::findQueued(const NetSocket& socket)
{
    int port = getAddressPort(socket.address);
    // Messages are appended at the back, so the first match is the oldest and each port is served
    // in sending order. Only the port is compared; the host part of the address plays no role.
    for (SavedPackedData* saved : localQueue)
        if (saved->port == port)
            return saved;
    return nullptr;
}

bool NetworkSystem::isDataWaiting(NetSocket& socket)
{
    if (findQueued(socket))
        return true;
    if (localMode || !socket.open)
        return false;
    return isReadable(socket.handle);
}

void NetworkSystem::receive(NetSocket& socket, PackedData& out, NetAddress& sender)
{
    sender = NetAddress();
    // The queue is served first even in network mode, because a single message can be in-process
    // there through its family.
    if (SavedPackedData* saved = findQueued(socket)) {
        // The mode is raised before the append so the stored bits are added to a stream of the
        // same kind. It is not cleared for other messages, so out should arrive empty.
        if (saved->data.bitMode)
            out.bitMode = true;
        out.appendData(saved->data, 0, -1);
        sender = saved->sender;
        // A reply goes back through the queue too.
        markInProcess(sender);
        localQueue.remove(saved);
        delete saved;
        // Ready to be read from its id.
        out.resetPosition();
        return;
    }
    if (localMode || !socket.open)
        return;
    // The buffer is a member, so its memory is kept between calls. Its size covers the largest
    // possible UDP payload, and no datagram is cut short.
    receiveBuffer.resize(maxDatagramBytes);
    int length = receiveDatagram(socket.handle, receiveBuffer.data(), maxDatagramBytes, sender);
    // A length of 0 is an empty datagram and -1 means nothing was read; both leave out without new
    // data.
    if (length > 0)
        out.writeBytes(receiveBuffer.data(), length);
    out.resetPosition();
}

void NetworkSystem::flushSocket(NetSocket& socket)
{
    // Bounded: a socket that keeps reporting data cannot hold the caller.
    constexpr int maxDropped = 65536;
    for (int dropped = 0; dropped < maxDropped && isDataWaiting(socket); ++dropped) {
        PackedData message;
        NetAddress sender;
        receive(socket, message, sender);
    }
}

void NetworkSystem::dropQueuedFor(const NetAddress& destination)
{
    if (!isLocal(destination))
        return;
    const int port = getAddressPort(destination);
    for (auto it = localQueue.begin(); it != localQueue.end();) {
        SavedPackedData* saved = *it;
        // Steps on before the removal, since the entry the iterator stood on is about to disappear
        // from the list.
        ++it;
        if (saved->port == port) {
            localQueue.remove(saved);
            delete saved;
        }
    }
}

// ---- Sending ----

void NetworkSystem::queueLocal(NetSocket& socket, int port, const PackedData& message)
{
    auto* saved = new SavedPackedData;
    // The queue keeps its own copy, so the caller may reuse or clear its message at once, and
    // simulated duplicates are independent entries.
    saved->data = message;
    saved->data.resetPosition();
    saved->port = port;
    saved->sender = socket.address;
    localQueue.push_back(saved);
}

bool NetworkSystem::send(NetSocket& socket, const NetAddress& destination, PackedData& message)
{
    const float loss = switchFloat(simulatePacketLoss);
    if (loss > 0.0f && loss > randomFloat(1.0f, 0)) {
        if (switchInt(printPacketLoss))
            logPrint("Packet dropped (sending/testing)\n");
        // Reports success, as a real loss on the wire would look to the sender. This applies to
        // in-process messages too.
        return true;
    }
    const int length = message.getSize();
    if (length == 0)
        return false;
    const int port = getAddressPort(destination);
    if (isLocal(destination)) {
        queueLocal(socket, port, message);
        if (switchInt(simulateDuplicateMessages))
            queueLocal(socket, port, message);
    } else {
        // Pinning may rewrite the host, so it works on a copy; the length log below still shows
        // the address the caller asked for.
        NetAddress to = destination;
        if (!pinDestination(to))
            return false;
        bool sent = sendDatagram(socket.handle, to, message.getData(), length);
        if (switchInt(simulateDuplicateMessages))
            sent = sendDatagram(socket.handle, to, message.getData(), length);
        if (!sent) {
            logError("Failed to send network message");
            return false;
        }
    }
    if (switchInt(printMessageLengths))
        logLength(length, destination);
    countRate(length, port);
    return true;
}

void NetworkSystem::logLength(int length, const NetAddress& destination) const
{
    // The destination port tells the direction of the message. Ports other than the four fixed
    // ones, including configured replacements, give no line.
    const char* format = nullptr;
    switch (getAddressPort(destination)) {
    case serverPort:
        format = "c2s %d to %s\n";
        break;
    case clientPort:
        format = "s2c %d to %s\n";
        break;
    case masterClientPort:
        format = "2msc %d to %s\n";
        break;
    case masterServerPort:
        format = "2ms %d to %s\n";
        break;
    default:
        return;
    }
    logPrint(formatString(format, length, addressToText(destination).c_str()));
}

void NetworkSystem::countRate(int length, int port)
{
    if (gTimerSystem) {
        const Time now = gTimerSystem->getTime();
        // The window closes only when a send finds it more than a second old, so the rates stand
        // still while nothing is sent. 5000 bytes over 2 seconds give 2500 per second, and the
        // current message counts towards the new window.
        if (now > rateWindowStart + 1.0f) {
            const float seconds = static_cast<float>((now - rateWindowStart).totalSeconds());
            serverRate = static_cast<float>(serverBytes) / seconds;
            clientRate = static_cast<float>(clientBytes) / seconds;
            rateWindowStart = now;
            serverBytes = 0;
            clientBytes = 0;
        }
    }
    // The defaults, not the configured ports.
    if (port == serverPort)
        serverBytes += length;
    else if (port == clientPort)
        clientBytes += length;
}

bool NetworkSystem::sendFragmented(NetSocket& socket, const NetAddress& destination, PackedData& message)
{
    // A number set for reuse serves one message: it is cleared at the end and the shared counter
    // does not move. Otherwise the counter advances once per message, not per piece.
    const int number =
        senders.fragmentNumberToReuse != -1 ? senders.fragmentNumberToReuse : senders.fragmentNumber;
    int remaining = message.getSize();
    int offset = 0;
    bool allSent = true;
    PackedData piece;
    while (remaining > 0) {
        // A full piece always means more follows, so a message whose tail is
        // exactly one full piece grows by a zero byte.
        if (remaining == Fragment::pieceBytes) {
            message.writeUnsigned(0, 8);
            remaining += 1;
        }
        const int length = remaining > Fragment::pieceBytes ? Fragment::pieceBytes : remaining;
        piece.clear();
        piece.bitMode = true;
        // The header is 8 + 16 + 24 + 16 = 64 bits, so a full piece travels as 1308 bytes. The
        // offset lets the receiver place each piece without relying on arrival order.
        piece.writeUnsigned(Fragment::pieceId, 8);
        piece.writeInt(number, 16);
        piece.writeInt(offset, 24);
        piece.writeInt(length, 16);
        piece.writeBytes(message.getData() + offset, length);
        // A failed piece does not stop the rest; the failure only shows in the result.
        if (!send(socket, destination, piece))
            allSent = false;
        offset += length;
        remaining -= length;
    }
    if (senders.fragmentNumberToReuse == -1)
        ++senders.fragmentNumber;
    else
        senders.fragmentNumberToReuse = -1;
    return allSent;
}

void NetworkSystem::setFragmentNumberToReuse(int number)
{
    senders.fragmentNumberToReuse = number;
}

int NetworkSystem::getFragmentNumber()
{
    return senders.fragmentNumber;
}

void NetworkSystem::setFragmentNumber(int number)
{
    senders.fragmentNumber = number;
}

bool NetworkSystem::needsFragmenting(const NetAddress& destination, const PackedData& message) const
{
    // A message of exactly one piece still goes out whole, as the comparison is strict.
    return !isLocal(destination) && message.getSize() > Fragment::pieceBytes;
}

bool NetworkSystem::isScrambled(int messageId, const NetAddress& address) const
{
    // In-process messages never leave the program.
    return !isLocal(address) && isScrambledMessage(messageId);
}

// ---- Diagnostics ----

void NetworkSystem::printMessageName(const String& name, const NetAddress& address) const
{
    const int level = switchInt(printMessageNames);
    // Level 1 names only messages that use the network; level 2 and above adds the in-process
    // ones.
    if (level >= 2 || (level == 1 && !isLocal(address)))
        logPrint(name);
}

void NetworkSystem::checkPacketSequence(const NetAddress& sender, int number, int lastNumber) const
{
    if (!switchInt(printPacketLoss))
        return;
    const String from = addressToText(sender);
    if (number < lastNumber) {
        logPrint(formatString("Out of order packet - %d (%s)\n", number, from.c_str()));
        return;
    }
    // Frame numbers come from the peer: a huge jump would print millions of
    // lines, so a long gap is summed up in one.
    constexpr int64_t maxLines = 100;
    // Computed in 64 bits because the difference of two ints can overflow. From 10 to 14 the gap
    // is 3 and frames 11, 12 and 13 are listed; a repeated number gives -1 and prints nothing.
    const int64_t gap = static_cast<int64_t>(number) - lastNumber - 1;
    if (gap > maxLines) {
        logPrint(formatString("Lost packets - %d to %d (%s)\n", lastNumber + 1, number - 1, from.c_str()));
        return;
    }
    for (int64_t lost = static_cast<int64_t>(lastNumber) + 1; lost < number; ++lost)
        logPrint(formatString("Lost packet - %d (%s)\n", static_cast<int>(lost), from.c_str()));
}

void NetworkSystem::getDataRates(float& server, float& client) const
{
    server = serverRate;
    client = clientRate;
}
