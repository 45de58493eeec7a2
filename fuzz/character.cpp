// The character file, read the way a saved character is loaded. The input
// is the file's bytes.
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "client/player/PlayerClient.h"
#include "rules/StatNames.h"

namespace {

const char* const characterName = "Fuzzed";

} // namespace

// The bytes become a real file in the user folder and are then loaded by character name; when the
// write fails, the load is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files || !files->putFile(PlayerClient::getCharacterFilePath(characterName), data, size))
        return 0;
    // One player object serves every input, and each input overwrites the same file.
    fuzzClientPlayer().loadCharacter(characterName, nullptr, false);
    files->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files)
        return;
    PlayerClient& player = fuzzClientPlayer();
    player.setEntityName(characterName);
    player.saveCharacter(nullptr);
    // Read back before the next save, which replaces this file.
    addFuzzSeed(out, "character-new", files->readFile(PlayerClient::getCharacterFilePath(characterName)));
    // Changed level, money and gate position give the second seed values that differ from the
    // first.
    player.stats.set(StatLevel, 12);
    player.stats.set(StatMoney, 3456);
    player.playerGatePosition = Position(4, Vector2(1.5f, 2.5f));
    player.saveCharacter(nullptr);
    addFuzzSeed(out, "character-level-12",
                files->readFile(PlayerClient::getCharacterFilePath(characterName)));
}
