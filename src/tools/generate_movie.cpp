// Writes the shipped intro movie into the data folder given as the first
// argument ("data" by default).
#include <cstdio>

#include "tools/MovieGenerator.h"

int main(int argc, char** argv)
{
    const String dataFolder = argc > 1 ? argv[1] : "data";
    if (!MovieGenerator().writeAll(dataFolder)) {
        std::fprintf(stderr, "Could not write the movie to %s\n", dataFolder.c_str());
        return 1;
    }
    std::printf("Movie written to %s/%s\n", dataFolder.c_str(), MovieGenerator::introName());
    return 0;
}
