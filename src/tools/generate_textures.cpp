// Writes the shipped texture images into the data folder given as the only
// argument, "data" by default.
#include <cstdio>

#include "tools/TextureGenerator.h"

int main(int argc, char** argv)
{
    String dataFolder = argc > 1 ? argv[1] : "data";
    if (!TextureGenerator().writeAll(dataFolder)) {
        std::fprintf(stderr, "Could not write the textures to %s/Textures\n", dataFolder.c_str());
        return 1;
    }
    std::printf("Textures written to %s/Textures\n", dataFolder.c_str());
    return 0;
}
