// Writes the shipped area block files into the data folder given as the
// only argument, "data" by default.
#include <cstdio>

#include "tools/AreaGenerator.h"

int main(int argc, char** argv)
{
    String dataFolder = argc > 1 ? argv[1] : "data";
    if (!areagen::writeAreaFiles(dataFolder)) {
        std::fprintf(stderr, "Could not write the area files to %s/Levels\n", dataFolder.c_str());
        return 1;
    }
    std::printf("Area files written to %s/Levels\n", dataFolder.c_str());
    return 0;
}
