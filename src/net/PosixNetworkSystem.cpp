/*
 * Carries out the transport's OS calls with BSD sockets, one IPv4 datagram per call. Addresses
 * pass through in network byte order in both directions, so no call here swaps bytes. Failures
 * come back as false, -1 or an empty string, and the base class decides what to do or log. The
 * class keeps no state of its own; handles belong to the NetSocket that the base class fills in.
 */
#include "net/PosixNetworkSystem.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

sockaddr_in toSockaddr(const NetAddress& address)
{
    sockaddr_in out;
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = address.port;
    out.sin_addr.s_addr = address.address;
    return out;
}

} // namespace

void PosixNetworkSystem::closeSocketHandle(int handle)
{
    if (handle < 0)
        return;
    shutdown(handle, SHUT_RDWR);
    close(handle);
}

int PosixNetworkSystem::createDatagramSocket()
{
    protoent* protocol = getprotobyname("udp");
    // Minimal containers ship without /etc/protocols; UDP is protocol 17.
    int number = protocol ? protocol->p_proto : IPPROTO_UDP;
    return socket(AF_INET, SOCK_DGRAM, number);
}

bool PosixNetworkSystem::setBroadcast(int handle)
{
    int on = 1;
    // Without this option the OS refuses to send to a broadcast address.
    return setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0;
}

bool PosixNetworkSystem::setBufferSizes(int handle, int sendBytes, int receiveBytes)
{
    return setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof(receiveBytes)) == 0 &&
           setsockopt(handle, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof(sendBytes)) == 0;
}

bool PosixNetworkSystem::bindSocket(int handle, const NetAddress& address)
{
    sockaddr_in bound = toSockaddr(address);
    return bind(handle, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)) == 0;
}

bool PosixNetworkSystem::isReadable(int handle)
{
    pollfd entry;
    entry.fd = handle;
    entry.events = POLLIN;
    entry.revents = 0;
    // The time-out of 0 makes this return at once. POLLIN is tested separately because poll also
    // reports error conditions that were not asked for.
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

int PosixNetworkSystem::receiveDatagram(int handle, char* buffer, int capacity, NetAddress& from)
{
    sockaddr_in sender;
    socklen_t size = sizeof(sender);
    std::memset(&sender, 0, sizeof(sender));
    // MSG_DONTWAIT keeps the main thread from blocking when no datagram is there after all, for
    // instance when the OS discarded one after the poll.
    ssize_t received = recvfrom(handle, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT,
                                reinterpret_cast<sockaddr*>(&sender), &size);
    // The sender is left untouched on failure. A result of 0 is not a failure: UDP allows empty
    // datagrams.
    if (received < 0)
        return -1;
    from.family = NetFamilyInternet;
    from.port = sender.sin_port;
    from.address = sender.sin_addr.s_addr;
    return static_cast<int>(received);
}

bool PosixNetworkSystem::sendDatagram(int handle, const NetAddress& to, const char* bytes, int length)
{
    // A socket that was not opened, as in local mode, still has handle -1.
    if (handle < 0)
        return false;
    sockaddr_in destination = toSockaddr(to);
    ssize_t sent = sendto(handle, bytes, static_cast<size_t>(length), 0,
                          reinterpret_cast<sockaddr*>(&destination), sizeof(destination));
    // A datagram counts as sent only when the OS took all of it.
    return sent == length;
}

bool PosixNetworkSystem::parseAddressText(const String& text, uint32_t& out) const
{
    in_addr parsed;
    // inet_pton answers 1 only for a complete dotted address, so host names and short forms such
    // as 127.1 are refused. Its result is already in network order.
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    out = parsed.s_addr;
    return true;
}

bool PosixNetworkSystem::lookUpHost(const String& hostName, uint32_t& out) const
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // The address must be copied out before the list that holds it is freed.
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

String PosixNetworkSystem::getHostName() const
{
    char name[1024];
    if (gethostname(name, sizeof(name)) != 0)
        return String();
    // A host name that was cut to fit may arrive without its terminating zero.
    name[sizeof(name) - 1] = 0;
    return String(name);
}
