// The world save file, read the way a resumed game reads it, into a world
// that has just ended. The input is the file's bytes.
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "server/game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files)
        return 0;
    files->world.reset();
    gGame->getWorldState().worldReady = false;
    PackedData file = fuzzBytes(data, size);
    gGame->getWorldSave().readWorldData(file, "chars/fuzz.wld");
    files->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files)
        return;
    Game& game = *gGame;
    // The host, and one of each saved kind the shipped pack makes.
    files->world.addPlayer(Position(1, Vector2(500.0f, 500.0f)));
    PackedData least;
    game.getWorldSave().writeWorldData(least);
    addFuzzSeed(out, "world-empty", least);
    float x = 100.0f;
    for (const char* entry :
         {"ObjectCrate", "MonsterMothDrifter", "TrapGroundMine", "TriggerPressurePlate"}) {
        game.getLevelSpawning().spawnObjectByName(entry, Position(1, Vector2(x, 300.0f)), false);
        x += 60.0f;
    }
    PackedData full;
    game.getWorldSave().writeWorldData(full);
    addFuzzSeed(out, "world-kinds", full);
}
