// Writes the shipped sounds into the data folder given as the first
// argument ("data" by default).
#include <cstdio>

#include "tools/SoundGenerator.h"

int main(int argc, char** argv)
{
    const String dataFolder = argc > 1 ? argv[1] : "data";
    if (!SoundGenerator().writeAll(dataFolder)) {
        std::fprintf(stderr, "Could not write the sounds to %s\n", dataFolder.c_str());
        return 1;
    }
    std::printf("Sounds written to %s/Sounds\n", dataFolder.c_str());
    return 0;
}
