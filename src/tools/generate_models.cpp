// Writes the shipped models (ship, station, sphere, crate, flame, crystal,
// shards, blast, combat effects, projectiles, ground traps, triggers, chests,
// doors, ship parts, the new-character previews) into the data folder given as the only argument, "data" by default.
#include <cstdio>

#include "tools/ModelGenerator.h"

int main(int argc, char** argv)
{
    String dataFolder = argc > 1 ? argv[1] : "data";
    if (!modelgen::writeModels(dataFolder))
        return 1;
    std::printf("Models written to %s/Models\n", dataFolder.c_str());
    return 0;
}
