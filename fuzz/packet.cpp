// The packet layer under every message: the scrambler and the reassembly of
// long messages from their pieces, alone and in the server's hands. The
// input is a list of datagrams from the peer of a game in progress.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"
#include "FuzzWorld.h"

#include "net/Fragment.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"

namespace {

// Scrambling is its own inverse: twice gives back every byte.
void checkScramblerRoundTrip(const PackedData& datagram)
{
    PackedData twice(datagram);
    scrambleMessage(twice, FuzzWorld::peerId);
    scrambleMessage(twice, FuzzWorld::peerId);
    if (twice.getSize() != datagram.getSize() || !std::equal(twice.begin(), twice.end(), datagram.begin())) {
        std::fprintf(stderr, "scrambling twice changed the message\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world || !world->peerRecord())
        return 0;
    Fragment pieces;
    for (const PackedData& datagram : fuzzRecords(data, size)) {
        checkScramblerRoundTrip(datagram);
        PackedData piece(datagram);
        int id = -1;
        if (readMessageId(piece, id) && id == MessageFragment) {
            pieces.read(piece);
            if (pieces.complete) {
                PackedData whole(pieces.data);
                readMessageId(whole, id);
                pieces.reset();
            }
        }
        // The same datagram as the server takes it from the peer.
        PackedData arrived(datagram);
        world->server().handleMessage(world->peer.address, arrived);
    }
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzWorld* world = FuzzWorld::get();
    ClientData* record = world ? world->peerRecord() : nullptr;
    if (!record)
        return;
    // A frame with lines long enough to go in pieces, sent the way every
    // message goes to a network address (scrambled, then cut).
    ClientFrameMessage frame;
    frame.input = world->peers.standingInput(world->peer);
    for (int i = 0; i < 12; ++i)
        frame.commands.push_back({"say " + String(300, static_cast<char>('a' + i)), 0});
    PeerBaselines baselines;
    PackedData message;
    writeClientFrame(message, frame, -1, baselines);
    world->transport().sent.clear();
    float keepAlive = 0.0f;
    sendProtocolMessage(world->server().socket, world->peer.address, message, FuzzWorld::peerId, keepAlive);
    std::vector<PackedData> sent;
    for (const CapturingNetworkSystem::Datagram& datagram : world->transport().sent) {
        PackedData bytes;
        bytes.insert(bytes.end(), datagram.bytes.begin(), datagram.bytes.end());
        sent.push_back(bytes);
    }
    world->settle();
    if (sent.size() < 2)
        return;
    FuzzRecordList inOrder;
    for (const PackedData& piece : sent)
        inOrder.add(piece);
    inOrder.addTo(out, "pieces-in-order");
    FuzzRecordList reversed;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        reversed.add(*it);
    reversed.addTo(out, "pieces-reversed");
    FuzzRecordList repeated;
    repeated.add(sent.front()).add(sent.front());
    for (const PackedData& piece : sent)
        repeated.add(piece);
    repeated.addTo(out, "pieces-repeated");
    // A short message travels whole, scrambled.
    PackedData alive = controlMessage(MessageAlive, FuzzWorld::peerId);
    FuzzRecordList()
        .add(arriving(alive, world->peer.address, FuzzWorld::peerId))
        .addTo(out, "alive-scrambled");
}
