// The shared stash file, read the way a player's first game of the run
// reads it. The input is the file's bytes.
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"
#include "support/ScopedValue.h"

namespace {

const char* const stashPath = "Chars/global.sav";

struct FuzzStashPlayer {
    FuzzStashPlayer() { player.worldEntity = &ship; }
    EntityClient ship;
    PlayerClient player;
};

FuzzStashPlayer& fuzzStashPlayer()
{
    static FuzzStashPlayer made;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files || !files->putFile(stashPath, data, size))
        return 0;
    // The stash is read only where the rules use one.
    ScopedValue<bool> used(gGameRules->useSharedStash, true);
    PlayerClient& player = fuzzStashPlayer().player;
    player.sharedStashLoaded = false;
    player.sharedStashBlocked = false;
    player.loadSharedStash();
    files->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files)
        return;
    ScopedValue<bool> used(gGameRules->useSharedStash, true);
    PlayerClient& player = fuzzStashPlayer().player;
    player.sharedStashLoaded = true;
    player.saveSharedStash();
    addFuzzSeed(out, "stash-empty", files->readFile(stashPath));
}
