// The outlines the skill slots draw over a learnt skill: white square
// frames that the slots tint, a thin one for the recruit's skills
// ("outline") and a wider one with a soft inner glow ("outline2").
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Image = TextureGenerator::Image;

// A white 32 x 32 frame: opaque for `solid` pixels from the edge, then
// fading over `fade` pixels inwards.
Image frame(const char* name, int solid, int fade)
{
    const int size = 32;
    Image image;
    image.name = name;
    image.width = size;
    image.height = size;
    image.components = 4;
    image.pixels.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int fromEdge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            int alpha = 0;
            if (fromEdge < solid)
                alpha = 255;
            else if (fromEdge < solid + fade)
                alpha = 160 - (fromEdge - solid) * 160 / fade;
            unsigned char* p = &image.pixels[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(alpha);
        }
    return image;
}

} // namespace

void TextureGenerator::addSkillSlotImages(std::vector<Image>& out)
{
    out.push_back(frame("outline", 1, 2));
    out.push_back(frame("outline2", 2, 5));
}
