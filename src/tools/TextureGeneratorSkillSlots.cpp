// The outlines the skill slots draw over a learnt skill (white square
// frames the slots tint: a thin one for the recruit's skills, "outline", a
// wider one with a soft inner glow, "outline2"), and the skill icons.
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

namespace {

// Skill icons: a tinted disc with a glyph, one colour per skill tree and
// one glyph per place in the tree.
TextureGenerator::Image skillIcon(int colour, int glyph)
{
    static const int colours[][3] = {{220, 90, 60},  {230, 160, 50}, {220, 210, 70}, {90, 200, 90}, {70, 200, 210},
                                     {80, 120, 230}, {170, 90, 220}, {220, 110, 170}, {170, 170, 180}};
    const int size = 32;
    Image image;
    image.name = "Skills/Icon" + String(1, char('A' + colour)) + String(1, char('1' + glyph));
    image.width = size;
    image.height = size;
    image.components = 4;
    image.pixels.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = 2 * x - size + 1;
            const int dy = 2 * y - size + 1;
            const int r2 = dx * dx + dy * dy;
            bool mark = false;
            switch (glyph) {
            case 0: mark = std::abs(dx) < 5 || std::abs(dy) < 5; break;             // cross
            case 1: mark = r2 < 150; break;                                          // dot
            case 2: mark = std::abs(dx) + std::abs(dy) < 22 && std::abs(dx) + std::abs(dy) > 12; break; // diamond
            case 3: mark = dy > -18 && dy < 14 && std::abs(dx) * 2 < dy + 20; break; // triangle
            case 4: mark = std::abs(dx - dy) < 6 || std::abs(dx + dy) < 6; break;    // saltire
            default: mark = r2 < 480 && r2 > 260; break;                             // ring
            }
            const bool inside = r2 < 30 * 30;
            const int* c = colours[colour];
            unsigned char* p = &image.pixels[(size_t(y) * size + x) * 4];
            const int shade = inside ? (mark ? 255 : 120 - r2 / 20) : 0;
            p[0] = static_cast<unsigned char>(std::min(255, c[0] * std::max(shade, 0) / 255 + (mark ? 40 : 0)));
            p[1] = static_cast<unsigned char>(std::min(255, c[1] * std::max(shade, 0) / 255 + (mark ? 40 : 0)));
            p[2] = static_cast<unsigned char>(std::min(255, c[2] * std::max(shade, 0) / 255 + (mark ? 40 : 0)));
            p[3] = static_cast<unsigned char>(inside ? 255 : 0);
        }
    return image;
}

} // namespace

void TextureGenerator::addSkillIconImages(std::vector<Image>& out)
{
    for (int colour = 0; colour < 9; ++colour)
        for (int glyph = 0; glyph < 6; ++glyph)
            out.push_back(skillIcon(colour, glyph));
}
