// Long messages through the transport: bytes per second cut into pieces by
// sendFragmented (into a capturing socket, no kernel) and put together again
// by Fragment::read, pieces in order and shuffled after the first.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "net/Fragment.h"
#include "net/NetworkSystem.h"

#include "../tests/support/CapturingNetworkSystem.h"

namespace {

PackedData makeMessage(int size)
{
    PackedData message;
    message.bitMode = true;
    message.writeUnsigned(1, 8);
    for (int i = 1; i < size; ++i)
        message.writeUnsigned(static_cast<unsigned>(i * 131) & 255u, 8);
    return message;
}

struct Sender {
    Sender()
    {
        net.localMode = false;
        net.makeAddress(socket.address, "127.0.0.1", NetworkSystem::clientPort);
        net.openSocket(socket, false, NetworkSystem::socketBufferBytes, NetworkSystem::socketBufferBytes);
        net.makeAddress(destination, "127.0.0.1", NetworkSystem::serverPort);
    }
    CapturingNetworkSystem net;
    NetSocket socket;
    NetAddress destination;
};

void BM_SendFragmented(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Sender sender;
    sender.net.discard = true;
    const PackedData original = makeMessage(size);
    PackedData message;
    for (auto _ : state) {
        message = original;
        if (!sender.net.sendFragmented(sender.socket, sender.destination, message))
            state.SkipWithError("send failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

// The pieces of one message as received datagrams; shuffled keeps the first
// in front (a piece before it would be dropped).
std::vector<PackedData> makePieces(int size, bool shuffled)
{
    Sender sender;
    PackedData message = makeMessage(size);
    sender.net.sendFragmented(sender.socket, sender.destination, message);
    std::vector<PackedData> pieces;
    for (auto& datagram : sender.net.sent) {
        PackedData piece;
        piece.bitMode = true;
        piece.writeBytes(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()));
        pieces.push_back(piece);
    }
    if (shuffled && pieces.size() > 2) {
        setRandomSeed(1, 99);
        Array<int> order;
        const int rest = static_cast<int>(pieces.size()) - 1;
        randomSelection(rest, rest, order, 1);
        std::vector<PackedData> mixed{pieces[0]};
        for (int index : order)
            mixed.push_back(pieces[index + 1]);
        pieces.swap(mixed);
    }
    return pieces;
}

void BM_FragmentRead(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    std::vector<PackedData> pieces = makePieces(size, state.range(1) != 0);
    Fragment fragment;
    for (auto _ : state) {
        fragment.reset();
        for (PackedData& piece : pieces) {
            piece.resetPosition();
            piece.readUnsigned(8);
            fragment.read(piece);
        }
        if (!fragment.complete)
            state.SkipWithError("message not assembled");
        benchmark::DoNotOptimize(fragment.data.getData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

} // namespace

BENCHMARK(BM_SendFragmented)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);
// Arguments: message bytes, shuffled (0 in order, 1 shuffled after the first piece).
BENCHMARK(BM_FragmentRead)
    ->Args({64 * 1024, 0})
    ->Args({64 * 1024, 1})
    ->Args({1024 * 1024, 0})
    ->Args({1024 * 1024, 1})
    ->Unit(benchmark::kMicrosecond);
