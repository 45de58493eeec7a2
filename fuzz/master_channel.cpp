// The master server's end of the channel: the login block it decrypts with
// its private key and the channel keys inside, and the bodies a client
// encrypts. The input is a first byte and the rest: 0, a whole login
// message; 1, a block as it follows a message's header; otherwise a body
// that the client's end encrypts and the master's end must read back
// unchanged.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FuzzMaster.h"
#include "FuzzTarget.h"
#include "FuzzWorld.h"

namespace {

PackedData restOf(const uint8_t* data, size_t size)
{
    PackedData rest = fuzzBytes(data + 1, size - 1);
    rest.bitMode = true;
    rest.resetPosition();
    return rest;
}

PackedData withFirst(int first, const PackedData& rest)
{
    PackedData input;
    input.resize(rest.size() + 1);
    input[0] = static_cast<char>(first);
    std::copy(rest.begin(), rest.end(), input.begin() + 1);
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMaster* master = FuzzMaster::get();
    if (!master || size == 0)
        return 0;
    PackedData rest = restOf(data, size);
    switch (data[0]) {
    case 0: {
        PackedData keys;
        MasterChannel channel(MasterChannel::MasterSide);
        if (FuzzMaster::readLogin(rest, keys))
            channel.readChannelKeys(keys);
        break;
    }
    case 1: {
        PackedData body;
        MasterChannel channel(MasterChannel::MasterSide);
        channel.setChannelKeys(reinterpret_cast<const uint8_t*>("0123456789abcdef"),
                               reinterpret_cast<const uint8_t*>("nonce-8b"));
        channel.decryptBody(rest, body);
        break;
    }
    default: {
        // An empty body is no message.
        if (rest.empty())
            break;
        MasterChannel client(MasterChannel::ClientSide);
        MasterChannel server(MasterChannel::MasterSide);
        if (!client.makeChannelKeys())
            break;
        PackedData keys;
        keys.bitMode = true;
        client.writeChannelKeys(keys);
        keys.resetPosition();
        server.readChannelKeys(keys);
        PackedData message;
        message.bitMode = true;
        PackedData body;
        if (!client.encryptBody(rest, message) ||
            (message.resetPosition(), !server.decryptBody(message, body)) ||
            body.getSize() != rest.getSize() || !std::equal(body.begin(), body.end(), rest.begin())) {
            std::fprintf(stderr, "a body did not read back as it was written\n");
            std::abort();
        }
        break;
    }
    }
    FuzzWorld::get()->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzMaster* master = FuzzMaster::get();
    if (!master)
        return;
    addFuzzSeed(out, "login", withFirst(0, master->login));
    MasterChannel client(MasterChannel::ClientSide);
    client.setChannelKeys(reinterpret_cast<const uint8_t*>("0123456789abcdef"),
                          reinterpret_cast<const uint8_t*>("nonce-8b"));
    PackedData body;
    body.bitMode = true;
    body.writeInt(7, 32);
    body.writeString("Host");
    PackedData block;
    block.bitMode = true;
    client.encryptBody(body, block);
    addFuzzSeed(out, "body-block", withFirst(1, block));
    addFuzzSeed(out, "body-plain", withFirst(2, body));
}
