// Writes the shipped bitmap fonts into the data folder given as the first
// argument ("data" by default), from the TrueType face given as the second
// (DejaVu Sans from fonts-dejavu-core by default).
#include <cstdio>

#include "tools/FontGenerator.h"

int main(int argc, char** argv)
{
    const String dataFolder = argc > 1 ? argv[1] : "data";
    const String face = argc > 2 ? argv[2] : FontGenerator::defaultFacePath();
    if (!FontGenerator().writeAll(dataFolder, face)) {
        std::fprintf(stderr, "Could not write the fonts to %s\n", dataFolder.c_str());
        return 1;
    }
    std::printf("Fonts written to %s/Fonts and %s/Textures/Fonts\n", dataFolder.c_str(), dataFolder.c_str());
    return 0;
}
