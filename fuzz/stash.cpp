// The shared stash file, read the way a player's first game of the run
// reads it. The input is the file's bytes.
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"
#include "support/ScopedValue.h"

namespace {

const char* const stashPath = "Chars/global.sav";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files || !files->putFile(stashPath, data, size))
        return 0;
    // The stash is read only where the rules use one.
    ScopedValue<bool> used(gGameRules->useSharedStash, true);
    PlayerClient& player = fuzzClientPlayer();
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
    PlayerClient& player = fuzzClientPlayer();
    player.sharedStashLoaded = true;
    player.saveSharedStash();
    addFuzzSeed(out, "stash-empty", files->readFile(stashPath));
}
