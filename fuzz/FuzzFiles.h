#pragma once
// The world the file targets read into: the shared server test world (the
// shipped pack, a generated world and its Game, a temporary user folder),
// made once at the first input. Inputs become files in the user folder.
#include <memory>

#include "FuzzTarget.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "support/ServerTestWorld.h"

class FuzzFiles {
  public:
    // Ends the process, with the reason on stderr, when the world cannot be
    // made: no input can be read without it.
    static FuzzFiles* get();

    // Writes bytes as the user folder's file relative (made with the
    // program's spelling of its folder).
    bool putFile(const String& relative, const uint8_t* data, size_t size);
    // The bytes of a file of the user folder; empty when there is none.
    PackedData readFile(const String& relative);
    // What one input left in the log.
    void settle()
    {
        printFuzzLog(world.log());
        world.log().clear();
    }

    ServerTestWorld world;
};

// A client player with its ship, as the client holds one; made once.
inline PlayerClient& fuzzClientPlayer()
{
    struct WithShip {
        WithShip() { player.worldEntity = &ship; }
        EntityClient ship;
        PlayerClient player;
    };
    static WithShip made;
    return made.player;
}
