// The area editor's outline: a white frame, three pixels wide, round a
// clear inside, drawn over the tile under the mouse so the ground below
// stays visible.
#include "tools/TextureGenerator.h"

void TextureGenerator::addEditorImages(std::vector<Image>& out)
{
    const int side = 64;
    const int border = 3;
    Image image;
    image.name = "EditorOutline";
    image.width = side;
    image.height = side;
    image.components = 4;
    image.pixels.assign(size_t(side) * size_t(side) * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool edge = x < border || y < border || x >= side - border || y >= side - border;
            unsigned char* p = &image.pixels[(size_t(y) * size_t(side) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = edge ? 255 : 0;
        }
    out.push_back(image);
}
