// The persistent galaxy file, read the way a galaxy is loaded. The input is
// the file's bytes.
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "rules/GameRules.h"
#include "server/game/PersistentGalaxy.h"

namespace {

// Feeds file bytes to one galaxy, built on first use and shared with the seed writer; no input
// resets it here, so a read starts from whatever the last one left.
PersistentGalaxy& fuzzGalaxy()
{
    static PersistentGalaxy galaxy;
    return galaxy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFiles* files = FuzzFiles::get();
    if (!files)
        return 0;
    PackedData file = fuzzBytes(data, size);
    fuzzGalaxy().readData(file, "galaxy/fuzz.gal");
    files->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    if (!FuzzFiles::get())
        return;
    PersistentGalaxy& galaxy = fuzzGalaxy();
    galaxy.reset();
    PackedData empty;
    galaxy.writeData(empty);
    addFuzzSeed(out, "galaxy-empty", empty);
    // The returned records are ignored: the calls matter for what they leave in the galaxy, and
    // must follow the write of the empty seed.
    for (int definition = 0; definition < 3; ++definition)
        galaxy.getCovenantRecord(definition, true);
    PackedData covenants;
    galaxy.writeData(covenants);
    addFuzzSeed(out, "galaxy-covenants", covenants);
}
