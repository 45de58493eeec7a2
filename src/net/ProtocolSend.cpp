/*
 * Sends protocol messages through gNetworkSystem and undoes the scrambling on arrival; both
 * directions ask isScrambled about the id and the other end's address, so both follow one rule.
 */
#include "net/ProtocolSend.h"

#include "core/LogSystem.h"
#include "core/PacketScrambler.h"
#include "net/NetworkSystem.h"
#include "net/Protocol.h"

void scrambleMessage(PackedData& message, uint32_t clientId)
{
    scramble(message, static_cast<int>(clientId), ProtocolIdBits);
}

void unscrambleReceived(PackedData& message, int id, const NetAddress& sender, uint32_t clientId)
{
    if (gNetworkSystem && gNetworkSystem->isScrambled(id, sender))
        scrambleMessage(message, clientId);
}

bool sendProtocolMessage(NetSocket& socket, const NetAddress& destination, const PackedData& message,
                         uint32_t clientId, float& keepAliveTimer)
{
    keepAliveTimer = ProtocolKeepAliveSeconds;
    if (!gNetworkSystem || message.getSize() == 0)
        return false;
    PackedData outgoing(message);
    // The cast keeps ids above 127 positive where char is signed: byte 0xC8 reads as 200, not -56.
    const int id = static_cast<unsigned char>(outgoing.getData()[0]);
    if (gNetworkSystem->isScrambled(id, destination))
        scrambleMessage(outgoing, clientId);
    if (gNetworkSystem->needsFragmenting(destination, outgoing))
        return gNetworkSystem->sendFragmented(socket, destination, outgoing);
    return gNetworkSystem->send(socket, destination, outgoing);
}
