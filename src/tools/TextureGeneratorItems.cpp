// The item icons, one per item family (a glyph on a tinted tile, 32 pixels
// square), and the item slot's pictures: the empty place, the drop
// highlights, the outline and the status overlays.
#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Image = TextureGenerator::Image;
using painting::clampByte;
using painting::Rgba;

// A square painted image.
template <class Pixel> Image painted(const String& name, int size, Pixel pixel)
{
    return painting::paintedImage(name, size, size, pixel);
}

// These name shapes rather than items, so several families can share one: Dagger and Sword are
// both Blade and differ by tint. A new shape needs its own case in onGlyph; without one it falls
// through to false and the icon is a bare tile.
enum Glyph { Blade, Head, Rod, Arc, Ray, Vest, Disc, Gem, Box, Flask, Ring, Cross, Chevron, Star };

// Whether (x, y) of a 32-pixel tile lies on the glyph; coordinates doubled
// and centred so the tests stay in integers.
bool onGlyph(Glyph glyph, int x, int y)
{
    // For x from 0 to 31, u takes the odd values from -31 to 31 and is never 0, so shapes come out
    // symmetric about the middle of an even-sized tile. Limits are in half pixels: au <= 3 keeps u
    // = -3, -1, 1 and 3, which is the four columns 14 to 17.
    const int u = 2 * x - 31;
    const int v = 2 * y - 31;
    const int au = std::abs(u);
    const int av = std::abs(v);
    const int r2 = u * u + v * v;
    switch (glyph) {
    case Blade: // a diagonal blade with a cross guard
        // u + v is constant along the blade, which rises from lower left to upper right; u - v
        // measures the position along it. The guard is centred where u - v = -22, nearer the
        // lower-left end.
        return (std::abs(u + v) <= 5 && u - v > -40 && u - v < 36) ||
               (std::abs(u - v + 22) <= 4 && std::abs(u + v) <= 18);
    case Head: // a heavy head on a short haft
        // The head narrows downwards: half-width 16 at v = -21, 11 at v = -5. The haft starts at v
        // = -3, the very next row, so no gap shows.
        return (au <= 3 && v > -4) || (v >= -22 && v <= -4 && au <= 16 - (v + 22) / 3);
    case Rod: // a vertical staff with a knob
        return (au <= 3 && av <= 24) || (u * u + (v + 20) * (v + 20) <= 64);
    case Arc: // a bow: an arc and its string
        // Squared radii avoid a root: 400 and 576 bound a ring from 20 to 24 half pixels, and u <
        // 0 keeps its left half.
        return (r2 >= 400 && r2 <= 576 && u < 0) || (au <= 1 && av <= 22);
    case Ray: // a beam: a bright horizontal bar with a dot
        return (av <= 4 && au <= 26) || r2 <= 64;
    case Vest: // a torso
        return av <= 22 && au <= 18 && !(v < -12 && au < 6);
    case Disc:
        return r2 <= 484;
    case Gem:
        return au + av <= 22;
    case Box:
        return au <= 18 && av <= 18 && !(au <= 12 && av <= 12 && v > 0);
    case Flask:
        // The round body begins at v = -5 and the neck ends at v = -7, which are adjacent rows.
        return (r2 <= 324 && v > -6) || (au <= 5 && v <= -6 && v >= -24);
    case Ring:
        return r2 >= 196 && r2 <= 484;
    case Cross:
        return (au <= 5 && av <= 22) || (av <= 5 && au <= 22);
    case Chevron:
        // The band follows v = 8 - au, so it is lowest at the centre and its arms rise outwards.
        return std::abs(v + au - 8) <= 6 && au <= 22;
    case Star:
        // The product limit pinches the shape along the diagonals and leaves four points on the
        // axes; the sum limit cuts the points short of the tile's edge.
        return au * av <= 40 && au + av <= 30;
    }
    return false;
}

Image itemIcon(const String& name, Glyph glyph, Rgba tint)
{
    return painted("Items/" + name, 32, [glyph, tint](int x, int y) {
        const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        // The glyph is tested before the rim, so the haft of Head, which reaches row 31, is drawn
        // over the bottom border.
        if (onGlyph(glyph, x, y))
            return Rgba{std::min(255, tint.r + 120), std::min(255, tint.g + 120), std::min(255, tint.b + 120), 255};
        // Lightens the top and darkens the bottom: +23 on row 1, -6 on row 30. The darkest tint
        // channel in the table is 40, giving 40 / 3 - 6 = 7; a channel below 18 would go negative
        // there.
        const int shade = 24 - y;
        if (edge == 0)
            return Rgba{tint.r / 2, tint.g / 2, tint.b / 2, 255};
        return Rgba{tint.r / 3 + shade, tint.g / 3 + shade, tint.b / 3 + shade, 255};
    });
}

// A 32-pixel frame of the given width in one colour, clear inside.
Image frame(const String& name, int width, Rgba colour)
{
    return painted(name, 32, [width, colour](int x, int y) {
        const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        // edge is 0 on the outermost pixels, so a width of 3 colours the distances 0, 1 and 2.
        return edge < width ? colour : Rgba{0, 0, 0, 0};
    });
}

// A mark in one corner (0 top-left, 1 top-right, 2 bottom-left).
Image cornerMark(const String& name, int corner, Rgba colour)
{
    return painted(name, 32, [corner, colour](int x, int y) {
        // Mirroring the coordinate lets one test serve each corner. The mark is a right triangle
        // whose legs are 9 pixels long.
        const int cx = corner == 1 ? 31 - x : x;
        const int cy = corner == 2 ? 31 - y : y;
        return cx + cy < 9 ? colour : Rgba{0, 0, 0, 0};
    });
}

} // namespace

void TextureGenerator::addItemImages(std::vector<Image>& out)
{
    // The tint's alpha is not used, since itemIcon writes 255 for every pixel. The name gains the
    // prefix "Items/" there.
    const struct {
        const char* name;
        Glyph glyph;
        Rgba tint;
    } families[] = {
        {"Dagger", Blade, {150, 150, 160, 255}},    {"Axe", Head, {150, 120, 100, 255}},
        {"Sword", Blade, {120, 140, 190, 255}},     {"Mace", Head, {140, 140, 140, 255}},
        {"Staff", Rod, {150, 110, 70, 255}},        {"Bow", Arc, {130, 100, 60, 255}},
        {"Beam", Ray, {80, 180, 200, 255}},         {"ArmorCloth", Vest, {160, 140, 110, 255}},
        {"ArmorLeather", Vest, {140, 100, 60, 255}}, {"ArmorMail", Vest, {150, 150, 160, 255}},
        {"ArmorPlate", Vest, {110, 130, 170, 255}}, {"Shield", Disc, {90, 110, 160, 255}},
        {"Cape", Chevron, {150, 60, 70, 255}},      {"ComponentHeavy", Box, {200, 80, 50, 255}},
        {"ComponentMedium", Box, {200, 190, 40, 255}}, {"ComponentLight", Box, {40, 190, 70, 255}},
        {"Ballistics", Ray, {170, 130, 80, 255}},   {"Missile", Chevron, {190, 90, 60, 255}},
        {"Engine", Chevron, {60, 140, 200, 255}},   {"PowerPlant", Ring, {200, 160, 40, 255}},
        {"Armor", Vest, {120, 120, 140, 255}},      {"Computer", Box, {60, 160, 150, 255}},
        {"Structure", Cross, {130, 130, 120, 255}}, {"Jammer", Star, {150, 80, 170, 255}},
        {"Bag", Box, {130, 100, 70, 255}},          {"PotionHealth", Flask, {190, 50, 60, 255}},
        {"PotionMana", Flask, {60, 80, 200, 255}},  {"Food", Disc, {170, 130, 60, 255}},
        {"Drink", Flask, {80, 160, 180, 255}},      {"BoostHealth", Cross, {190, 60, 60, 255}},
        {"BoostThrust", Chevron, {200, 140, 40, 255}}, {"BoostShield", Ring, {70, 130, 210, 255}},
        {"BoostEnergy", Star, {200, 200, 60, 255}}, {"Crew", Disc, {110, 150, 110, 255}},
        {"Chip", Gem, {60, 190, 170, 255}},         {"Tome", Box, {100, 70, 140, 255}},
        {"Key", Ring, {190, 170, 80, 255}},         {"Technology", Gem, {120, 120, 210, 255}},
        {"Goods", Box, {120, 140, 90, 255}},        {"EscapePod", Disc, {200, 120, 60, 255}},
        {"Item", Gem, {120, 120, 120, 255}},        {"Colony", Star, {90, 170, 90, 255}},
        {"Money", Ring, {210, 180, 60, 255}},
    };
    for (const auto& family : families)
        out.push_back(itemIcon(family.name, family.glyph, family.tint));

    // The empty place: a dark well with a lighter rim.
    out.push_back(painted("UI/ItemSlot", 32, [](int x, int y) {
        const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        return edge < 1 ? Rgba{110, 120, 140, 255} : Rgba{18, 22, 32, 220};
    }));
    out.push_back(frame("UI/ItemSlotHighlight", 3, {60, 220, 90, 255}));
    out.push_back(frame("UI/ItemSlotHighlightBad", 3, {230, 60, 50, 255}));
    out.push_back(frame("UI/ItemOutline", 2, {255, 255, 255, 255}));
    // A question mark.
    out.push_back(painted("UI/ItemUnidentified", 32, [](int x, int y) {
        const int u = 2 * x - 31;
        const int v = 2 * y - 23;
        const int r2 = u * u + v * v;
        // A ring from 8 to 14 half pixels around row 11.5, with its lower-left quarter removed to
        // leave the hook.
        const bool hook = r2 >= 64 && r2 <= 196 && !(u < 0 && v > 0);
        // Rows 18 to 21; the first touches the bottom of the ring, so hook and stem join. Rows 22
        // to 25 stay empty above the dot.
        const bool stem = std::abs(u) <= 3 && v >= 12 && v <= 20;
        const bool dot = std::abs(u) <= 3 && y >= 26 && y <= 28;
        return hook || stem || dot ? Rgba{255, 230, 120, 255} : Rgba{0, 0, 0, 90};
    }));
    // A flat translucent wash, so the picture under it still shows; the broken one is more opaque,
    // 150 against 110.
    out.push_back(painted("UI/ItemAlmostBroken", 32, [](int, int) { return Rgba{230, 150, 30, 110}; }));
    out.push_back(painted("UI/ItemBroken", 32, [](int, int) { return Rgba{220, 30, 30, 150}; }));
    // Both crew marks cover the same opaque pixels and differ only in colour, so only one can be
    // seen at a time.
    out.push_back(cornerMark("UI/ItemCrewUnhappy", 0, {230, 200, 40, 255}));
    out.push_back(cornerMark("UI/ItemCrewLeft", 0, {230, 50, 40, 255}));
    out.push_back(painted("UI/ItemBoarding", 32, [](int x, int y) {
        // Diagonal stripes, two pixels coloured and six clear along each row.
        return (x + y) % 8 < 2 ? Rgba{240, 90, 40, 200} : Rgba{0, 0, 0, 0};
    }));
    out.push_back(painted("UI/ItemSocket", 32, [](int x, int y) {
        const int u = x - 26;
        const int v = y - 5;
        const int r2 = u * u + v * v;
        // A small ring around (26, 5): an offset of (2, 2) gives 8 and is painted, (1, 2) gives 5
        // and stays clear as the hole. It shares pixels such as (28, 3) with the top-right corner
        // marks, so the drawing order decides which shows.
        return r2 <= 16 && r2 >= 6 ? Rgba{200, 230, 255, 255} : Rgba{0, 0, 0, 0};
    }));
    out.push_back(cornerMark("UI/ItemSlotHeavy", 1, {237, 86, 48, 255}));
    out.push_back(cornerMark("UI/ItemSlotMedium", 1, {247, 233, 0, 255}));
    out.push_back(cornerMark("UI/ItemSlotLight", 1, {0, 247, 56, 255}));
}
