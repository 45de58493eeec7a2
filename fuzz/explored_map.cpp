// The explored-map file, read the way the world map loads a character's:
// into a fresh store of the shipped grid size, bounded by a world of
// twelve levels. The input is the file's bytes.
#include "FuzzTarget.h"

#include "ui/maps/ExploredMapFile.h"

namespace {

const int LevelCount = 12;

MapRules fuzzRules()
{
    MapRules rules;
    rules.levelTileWidth = rules.levelTileHeight = 64;
    return rules;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PackedData file = fuzzBytes(data, size);
    ExploredStore store(fuzzRules());
    String reason;
    if (exploredmap::read(file, store, LevelCount, nullptr, reason)) {
        // What was read whole writes again.
        PackedData again;
        exploredmap::write(store, again);
    }
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    ExploredStore store(fuzzRules());
    store.identity = {3, 4242u, 7u};
    PackedData empty;
    exploredmap::write(store, empty);
    addFuzzSeed(out, "explored-empty", empty);
    store.revealWholeLevel(0);
    LevelMap* map = store.getLevelMap(2, true);
    map->texel(10, 12)[3] = 128;
    map->jumpGatePlace = Position(2, Vector2(100.0f, 120.0f));
    map->learnConnectingGate(1, Position(2, Vector2(3.0f, 250.0f)));
    map->storeObject(Position(2, Vector2(50.0f, 60.0f)), "Relay station", "ObjectStation", ResourceHandle(),
                     0.0f);
    PackedData levels;
    exploredmap::write(store, levels);
    addFuzzSeed(out, "explored-two-levels", levels);
}
