// The relations screen's pictures: a crest and a portrait for each race and
// the players' covenant (the race's colour on a shield with its own device;
// a head and shoulders against a starry field), an icon per covenant trait
// (a disc in the trait's family colour with a mark per trait), and the
// covenant groups' marks: a handed-in quest, a wanted item, a diplomacy
// request, a covenant not met yet.
#include <cstdlib>

#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;
using painting::paintedImage;
using painting::Rgba;

struct Race {
    const char* name;
    int r, g, b;
    int device; // which mark the shield carries
};

// The colours the races' entries name, near enough.
const Race races[] = {
    {"RacePlayer", 135, 206, 235, 0}, {"RaceMeravin", 255, 200, 40, 1},  {"RaceHraskeld", 220, 30, 60, 2},
    {"RaceOphiran", 153, 50, 204, 3}, {"RaceAltheme", 100, 149, 237, 4}, {"RaceBrundak", 184, 134, 11, 5},
    {"RaceSkarrith", 127, 255, 0, 6},
};

// Inside a shield 64 units square: flat top, sides curving to a point.
bool inShield(int x, int y)
{
    if (y < 4 || y > 60 || x < 6 || x > 57)
        return false;
    if (y < 36)
        return true;
    // Below, the half-width shrinks to the point at y 60.
    const int half = (60 - y) * 26 / 24;
    return std::abs(2 * x - 63) <= 2 * half;
}

// The device on a shield, on the same grid.
bool onDevice(int device, int x, int y)
{
    const int dx = x - 32;
    const int dy = y - 28;
    switch (device) {
    case 0: // a star of two crossed bars
        return (std::abs(dx) <= 2 && std::abs(dy) <= 16) || (std::abs(dy) <= 2 && std::abs(dx) <= 16);
    case 1: // a coin
        return dx * dx + dy * dy <= 12 * 12 && dx * dx + dy * dy >= 8 * 8;
    case 2: // a blade, point up
        return std::abs(dx) <= (dy + 18) / 6 && dy >= -18 && dy <= 16;
    case 3: // an eye
        return std::abs(dy) * 3 <= 14 - std::abs(dx) && dx * dx + dy * dy >= 16;
    case 4: // a wave of three bands
        return (y / 4) % 3 == 0 && std::abs(dx) <= 16 && std::abs(dy) <= 14;
    case 5: // a hammer
        return (std::abs(dx) <= 2 && dy >= -6 && dy <= 16) || (std::abs(dx) <= 12 && dy >= -14 && dy <= -6);
    default: // a chevron
        return std::abs(std::abs(dx) - (dy + 14)) <= 3 && std::abs(dx) <= 16;
    }
}

Image crest(const Race& race)
{
    return paintedImage(String("Crests/") + race.name, 64, 64, [&race](int x, int y) {
        if (!inShield(x, y))
            return Rgba{0, 0, 0, 0};
        const bool rim = !inShield(x - 3, y) || !inShield(x + 3, y) || !inShield(x, y - 3) || !inShield(x, y + 3);
        if (rim)
            return Rgba{230, 230, 230, 255};
        if (onDevice(race.device, x, y))
            return Rgba{250, 245, 230, 255};
        const int shade = (y - 32) / 2;
        return Rgba{race.r - shade, race.g - shade, race.b - shade, 255};
    });
}

Image portrait(const Race& race)
{
    return paintedImage(String("Portraits/") + race.name, 64, 64, [&race](int x, int y) {
        const int hx = x - 32;
        const int hy = y - 24;
        const bool head = hx * hx * 4 / 3 + hy * hy <= 13 * 13;
        // Shoulders: an arc from y 42 down.
        const int sx = x - 32;
        const int sy = y - 66;
        const bool shoulders = sx * sx + sy * sy * 3 <= 30 * 30 && y >= 40;
        if (x < 2 || y < 2 || x > 61 || y > 61)
            return Rgba{200, 200, 210, 255};
        if (head || shoulders) {
            const int light = (32 - x) / 2;
            return Rgba{race.r * 3 / 4 + light, race.g * 3 / 4 + light, race.b * 3 / 4 + light, 255};
        }
        // Stars on a dark field: a sparse fixed pattern.
        const bool star = (x * 7 + y * 13) % 53 == 0;
        return star ? Rgba{230, 230, 255, 255} : Rgba{12, 14, 30 + y / 4, 255};
    });
}

struct Trait {
    const char* name;
    Rgba colour;
};

const Trait traits[] = {
    {"TraitShrewdHagglers", {240, 200, 60, 255}}, {"TraitOpenHanded", {120, 220, 120, 255}},
    {"TraitGrasping", {200, 90, 60, 255}},        {"TraitBloodSworn", {210, 40, 40, 255}},
    {"TraitStillWater", {80, 150, 230, 255}},     {"TraitOathKeepers", {230, 230, 230, 255}},
    {"TraitWhisperNet", {150, 80, 200, 255}},     {"TraitWatchfulEyes", {90, 200, 210, 255}},
    {"TraitCoreDelvers", {170, 120, 60, 255}},    {"TraitTeeming", {130, 230, 60, 255}},
    {"TraitLeanLiving", {180, 180, 120, 255}},    {"TraitStarGazers", {110, 110, 240, 255}},
    {"TraitFarRoamers", {60, 190, 150, 255}},     {"TraitStoneWardens", {140, 140, 150, 255}},
    {"TraitBannerCallers", {230, 120, 40, 255}},  {"TraitVaultKeepers", {200, 170, 90, 255}},
};

// A 16-unit disc with a mark that tells the traits apart: the index's bits
// as four dots.
Image traitIcon(const Trait& trait, int index)
{
    return paintedImage(String("Icons/Traits/") + trait.name, 16, 16, [&trait, index](int x, int y) {
        const int dx = 2 * x - 15;
        const int dy = 2 * y - 15;
        const int distance = dx * dx + dy * dy;
        if (distance > 15 * 15)
            return Rgba{0, 0, 0, 0};
        if (distance > 12 * 12)
            return Rgba{30, 30, 30, 255};
        for (int bit = 0; bit < 4; ++bit) {
            const int cx = bit % 2 == 0 ? 5 : 10;
            const int cy = bit < 2 ? 5 : 10;
            if ((index >> bit) & 1 && std::abs(x - cx) <= 1 && std::abs(y - cy) <= 1)
                return Rgba{20, 20, 20, 255};
        }
        return trait.colour;
    });
}

// A 32-unit round mark with a glyph.
template <class Glyph> Image mark(const char* name, Rgba fill, Glyph glyph)
{
    return paintedImage(String("Icons/") + name, 32, 32, [fill, glyph](int x, int y) {
        const int dx = 2 * x - 31;
        const int dy = 2 * y - 31;
        const int distance = dx * dx + dy * dy;
        if (distance > 30 * 30)
            return Rgba{0, 0, 0, 0};
        if (distance > 26 * 26)
            return Rgba{fill.r / 3, fill.g / 3, fill.b / 3, 255};
        if (glyph(x, y))
            return Rgba{250, 250, 250, 255};
        return fill;
    });
}

} // namespace

void TextureGenerator::addRelationsImages(std::vector<Image>& out)
{
    for (const Race& race : races) {
        out.push_back(crest(race));
        out.push_back(portrait(race));
    }
    int index = 0;
    for (const Trait& trait : traits)
        out.push_back(traitIcon(trait, index++));
    // A tick.
    out.push_back(mark("questCompleted", {60, 170, 60, 255}, [](int x, int y) {
        return (std::abs(y - (x + 8)) <= 2 && x >= 8 && x <= 14) || (std::abs(y - (36 - x)) <= 2 && x >= 14 && x <= 24);
    }));
    // An upward arrow: a better item than the one held.
    out.push_back(mark("betterItem", {50, 120, 200, 255}, [](int x, int y) {
        return (std::abs(x - 16) <= 2 && y >= 10 && y <= 24) || (y >= 8 && y <= 16 && std::abs(x - 16) <= y - 8);
    }));
    // A speech bubble: the covenant asks something.
    out.push_back(mark("diplomacyRequest", {220, 150, 40, 255}, [](int x, int y) {
        const bool bubble = x >= 8 && x <= 23 && y >= 9 && y <= 19;
        const bool tail = y > 19 && y <= 24 && x >= 10 && x <= 10 + (24 - y);
        return bubble || tail;
    }));
    // A question mark's dot and a cross: not met yet.
    out.push_back(mark("notMetYet", {110, 110, 120, 255}, [](int x, int y) {
        return x >= 9 && x <= 22 && y >= 9 && y <= 22 && (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1);
    }));
}
