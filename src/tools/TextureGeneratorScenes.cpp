// The images of the shipped scenes: the ground of the four areas (with the
// overlays their shaders scroll or animate) and the space backgrounds and
// screen layer the levels scatter behind and above the play area. Ground
// images tile: every pattern and noise lattice repeats with the image.
#include <algorithm>
#include <cmath>

#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;

// Channels are plain ints, so the arithmetic in scale and mix can leave 0..255 without wrapping;
// put clamps them only when a pixel is stored.
struct Rgb {
    int r;
    int g;
    int b;
};

Image blank(const String& name, int side, int components)
{
    Image image;
    image.name = name;
    image.width = side;
    image.height = side;
    image.components = components;
    // The zero fill is black for three components and fully transparent for four. asteroids relies
    // on this, because it writes only the pixels that a rock covers.
    image.pixels.assign(size_t(side) * side * components, 0);
    return image;
}

// The clamp must come before the cast, since a bare cast would wrap 256 round to 0 and turn an
// overbright channel black.
unsigned char byteOf(int value) { return static_cast<unsigned char>(std::min(std::max(value, 0), 255)); }

// Pixels are packed row by row without padding. The position is not checked, so x and y must lie
// inside the image, and alpha is dropped for three-component images.
void put(Image& image, int x, int y, Rgb c, int alpha = 255)
{
    unsigned char* p = &image.pixels[(size_t(y) * image.width + x) * image.components];
    p[0] = byteOf(c.r);
    p[1] = byteOf(c.g);
    p[2] = byteOf(c.b);
    if (image.components == 4)
        p[3] = byteOf(alpha);
}

unsigned hash(int x, int y, unsigned seed)
{
    // Unsigned arithmetic wraps by definition, so the large products are well defined and the same
    // x, y and seed give the same value on each run.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise 0..255 over a lattice of cell pixels that repeats every
// period pixels (a multiple of cell), so the image tiles.
int tiledNoise(int x, int y, int cell, int period, unsigned seed)
{
    // The cell count is what makes the noise tile: at takes its indices modulo cells. With cell 8
    // and period 64, x = 63 lies in cell 7 and blends towards index 8 % 8 = 0, the value found at
    // x = 0. Coordinates must not be negative and cell must not exceed period.
    const int cells = period / cell;
    const int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
    auto at = [&](int i, int j) { return int(hash(i % cells, j % cells, seed) & 255); };
    const int top = at(cx, cy) * (cell - fx) + at(cx + 1, cy) * fx;
    const int bottom = at(cx, cy + 1) * (cell - fx) + at(cx + 1, cy + 1) * fx;
    // Each row blend carries a factor of cell and the column blend adds another, so dividing once
    // by cell * cell restores 0..255. With cell 8 and fx 2, corners of 100 and 200 give top = 100
    // * 6 + 200 * 2 = 1000, which is 125 * 8.
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// Two octaves, 0..255.
int clouds(int x, int y, int period, unsigned seed)
{
    // The coarse octave weighs three times the fine one, and the weights sum to the divisor, which
    // keeps the range. The period must be a multiple of 16: 64 gives cells of 16 and 4 pixels, 128
    // gives 32 and 8. The shifted seed gives the octaves different lattices.
    return (tiledNoise(x, y, period / 4, period, seed) * 3 + tiledNoise(x, y, period / 16, period, seed + 7)) / 4;
}

// Percentages above 100 brighten and the division truncates: 135 at 45 percent becomes 60.
Rgb scale(Rgb c, int percent) { return {c.r * percent / 100, c.g * percent / 100, c.b * percent / 100}; }
Rgb mix(Rgb a, Rgb b, int t) // t 0..255
{
    // t = 0 returns a exactly and t = 255 returns b. Values outside that range would extrapolate
    // past the two colours, so callers keep t within it.
    return {(a.r * (255 - t) + b.r * t) / 255, (a.g * (255 - t) + b.g * t) / 255, (a.b * (255 - t) + b.b * t) / 255};
}

// Distance in pixels from (x, y) to (cx, cy), measured on the repeating
// image when wrap is set.
int distanceTo(int x, int y, int cx, int cy, int side, bool wrap)
{
    int dx = std::abs(x - cx), dy = std::abs(y - cy);
    if (wrap) {
        // The shorter way round wins: on a side of 64, x = 2 and cx = 60 are 58 apart directly but
        // 6 apart across the edge.
        dx = std::min(dx, side - dx);
        dy = std::min(dy, side - dy);
    }
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

// ---- Ground ----

const int groundSide = 64;

// Metal panels of panel pixels with dark seams and a rivet near each corner.
Image plating(const String& name, Rgb base, int panel, unsigned seed, int rust)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Only the first row and column of a panel form its seam, so neighbouring panels share
            // one line, also across the image edge. This needs panel to divide groundSide. Rivets
            // at 3 and panel - 3 sit equally far from the seams on both sides.
            const int px = x % panel, py = y % panel;
            Rgb c = scale(base, 88 + tiledNoise(x, y, 8, groundSide, seed) / 12);
            if (px == 0 || py == 0)
                c = scale(base, 45);
            else if ((px == 3 || px == panel - 3) && (py == 3 || py == panel - 3))
                c = scale(base, 140);
            // Rust comes last so that it also covers seams and rivets. A rust of 70 stains pixels
            // whose cloud value exceeds 185, and the blend of 170 leaves a third of the metal
            // showing through.
            if (rust > 0 && clouds(x, y, groundSide, seed + 3) > 255 - rust)
                c = mix(c, {120, 70, 40}, 170);
            put(image, x, y, c);
        }
    return image;
}

Image hazardStripes(const String& name, Rgb light, Rgb dark)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // A light and a dark band together span 16 steps of x + y, which divides 64, so the
            // diagonals meet at the image edges.
            const bool band = ((x + y) / 8) % 2 == 0;
            put(image, x, y, scale(band ? light : dark, 85 + tiledNoise(x, y, 8, groundSide, 11) / 16));
        }
    return image;
}

Image checkerTiles(const String& name, Rgb a, Rgb b)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            const bool odd = ((x / 16) + (y / 16)) % 2 == 1;
            Rgb c = scale(odd ? a : b, 90 + tiledNoise(x, y, 4, groundSide, 21) / 25);
            // The joint darkens the already grained tile colour, so it keeps the tint of the tile
            // it belongs to.
            if (x % 16 == 0 || y % 16 == 0)
                c = scale(c, 70);
            put(image, x, y, c);
        }
    return image;
}

// A dark road along v with a dashed centre line.
Image street(const String& name)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            Rgb c = scale({60, 62, 70}, 80 + tiledNoise(x, y, 4, groundSide, 31) / 12);
            // The dashes cover columns 31 and 32, the middle pair, for eight rows on and eight
            // off, so four whole dashes fit the height and the line continues into the next
            // repeat.
            if ((x == 31 || x == 32) && (y / 8) % 2 == 0)
                c = {210, 190, 90};
            put(image, x, y, c);
        }
    return image;
}

// Bright points on black, for an additive stage.
Image lights(const String& name, Rgb color, int spacing)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // The remainders place one light in the middle of each spacing cell. Brightness drops
            // 30 percent per pixel, through 100, 70, 40 and 10 to black at distance 4, so at a
            // spacing of 16 no light reaches its cell border and wrapping is unnecessary.
            const int d = distanceTo(x % spacing, y % spacing, spacing / 2, spacing / 2, spacing, false);
            put(image, x, y, scale(color, std::max(0, 100 - d * 30)));
        }
    return image;
}

// Space: a dark floor with clouds of tint and stars of density (per 1024).
Image spaceField(const String& name, Rgb dark, Rgb tint, int cloud, int stars, unsigned seed)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // cloud is the strongest share of tint in percent: 30 limits t to 255 * 30 / 100 = 76.
            Rgb c = mix(dark, tint, clouds(x, y, groundSide, seed) * cloud / 100);
            const unsigned h = hash(x, y, seed + 99);
            // The low ten bits decide whether a pixel is a star and the next seven how bright it
            // is, so the two choices do not share bits. A density of 12 gives about 48 stars among
            // 4096 pixels, each at least half white.
            if (int(h % 1024) < stars)
                c = mix(c, {255, 255, 255}, int((h >> 10) & 127) + 128);
            put(image, x, y, c);
        }
    return image;
}

// A soft round glow in the middle of each repeat.
Image glow(const String& name, Rgb dark, Rgb light, int radius)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            const int d = distanceTo(x, y, 32, 32, groundSide, true);
            // The glow falls linearly to nothing at radius, which must not be zero: with radius
            // 30, distance 15 gives 255 - 127 = 128.
            const int t = std::max(0, 255 - d * 255 / radius);
            // The clouds vary the strength between 200 and 251 out of 255, so the glow looks
            // uneven and its middle stops just short of the full light colour.
            put(image, x, y, mix(dark, light, t * (200 + clouds(x, y, groundSide, 41) / 5) / 255));
        }
    return image;
}

// Two glowing rails along v.
Image lane(const String& name, Rgb dark, Rgb rail)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Columns 12 and 51 mirror each other, each 12 pixels from its border. The glow goes
            // 255, 195, 135, 75, 15 and is gone at five pixels from a rail.
            const int d = std::min(std::abs(x - 12), std::abs(x - 51));
            Rgb c = mix(dark, rail, std::max(0, 255 - d * 60));
            put(image, x, y, scale(c, 90 + tiledNoise(x, y, 8, groundSide, 51) / 25));
        }
    return image;
}

// A grid of lines every step pixels over a dark floor: rims and edges.
Image grid(const String& name, Rgb dark, Rgb line, int step)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Lines lie on the first row and column of each step, so a step that divides 64 gives
            // a single line where two repeats meet.
            const bool on = x % step == 0 || y % step == 0;
            put(image, x, y, on ? line : scale(dark, 80 + tiledNoise(x, y, 8, groundSide, 61) / 12));
        }
    return image;
}

// Streaks along v whose alpha follows stretched noise: flowing light.
Image streaks(const String& name, Rgb color, unsigned seed)
{
    Image image = blank(name, groundSide, 4);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Multiplying x by 4 moves a whole noise cell per pixel, so adjacent columns are
            // unrelated, while dividing y by 4 stretches a cell over 16 rows. That difference
            // turns the noise into streaks.
            const int n = tiledNoise(x * 4 % groundSide, y / 4, 4, groundSide, seed);
            // Noise up to 120 is fully transparent, which leaves gaps between streaks. The top
            // value gives (255 - 120) * 2 = 270, which put clamps to 255.
            put(image, x, y, color, std::max(0, (n - 120) * 2));
        }
    return image;
}

// Haze: the colour everywhere, its alpha cloudy.
Image haze(const String& name, int side, Rgb color, unsigned seed)
{
    // side is also the noise period here, so it has to be a multiple of 16 for clouds.
    Image image = blank(name, side, 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            put(image, x, y, color, clouds(x, y, side, seed));
    return image;
}

// Deck plate with a raised diamond tread.
Image tread(const String& name)
{
    Image image = blank(name, groundSide, 3);
    const Rgb steel = {120, 124, 130};
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Adding groundSide keeps x - y positive, because a negative remainder would break the
            // pattern below the diagonal. As 64 is a multiple of 8, the addition does not shift
            // the pattern.
            const int u = (x + y) % 8, v = (x - y + groundSide) % 8;
            // u and v pick the two diagonal directions, and the tests on y / 4 and x / 4 cut those
            // lines into short separate strokes.
            const bool ridge = (u == 0 && (y / 4) % 2 == 0) || (v == 0 && (x / 4) % 2 == 1);
            put(image, x, y, scale(steel, (ridge ? 125 : 90) + tiledNoise(x, y, 8, groundSide, 71) / 20));
        }
    return image;
}

// Holes every 8 pixels over a dark pit.
Image grate(const String& name)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            // Each hole covers pixels 2 to 5 of its cell, leaving bars four pixels wide that run
            // on across the image edge.
            const bool hole = x % 8 >= 2 && x % 8 <= 5 && y % 8 >= 2 && y % 8 <= 5;
            put(image, x, y, hole ? Rgb{20, 22, 26} : scale({100, 104, 110}, 85 + tiledNoise(x, y, 8, groundSide, 81) / 16));
        }
    return image;
}

// Horizontal ribs: a wall seen from above.
Image ribs(const String& name)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            const int r = y % 16;
            // Each 16-row rib is two rows of shadow, two of highlight and twelve of plain wall, as
            // percentages of the base colour.
            const int shade = r < 2 ? 40 : r < 4 ? 130 : 75;
            put(image, x, y, scale({90, 92, 100}, shade + tiledNoise(x, y, 8, groundSide, 91) / 20));
        }
    return image;
}

// The reactor's grille: a ring of bars over an orange pit.
Image reactor(const String& name)
{
    Image image = blank(name, groundSide, 3);
    for (int y = 0; y < groundSide; ++y)
        for (int x = 0; x < groundSide; ++x) {
            const int d = distanceTo(x, y, 32, 32, groundSide, false);
            Rgb c = d < 24 ? mix({60, 20, 5}, {230, 120, 30}, std::max(0, 255 - d * 10)) : Rgb{70, 72, 78};
            // The bars are columns at multiples of 8 and the rings lie at distances 0, 8 and 16.
            // The test on d keeps both inside the pit.
            if (d < 24 && (x % 8 == 0 || d % 8 == 0))
                c = {50, 52, 58};
            put(image, x, y, c);
        }
    return image;
}

// One frame of the reactor's pulse: a glow whose radius grows with frame.
Image pulse(const String& name, int frame)
{
    const int side = 32;
    Image image = blank(name, side, 4);
    // The radii for frames 0 to 3 are 6, 9, 12 and 15, which all fade out before the border of the
    // 32-pixel image. A frame 4 would reach 18 and be cut off there.
    const int radius = 6 + frame * 3;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int d = distanceTo(x, y, 16, 16, side, false);
            put(image, x, y, {255, 170, 60}, std::max(0, 255 - d * 255 / radius));
        }
    return image;
}

// ---- Sky ----

const int skySide = 128;

// Stars of three sizes over black: the base background, opaque.
Image starfield()
{
    Image image = blank("Backgrounds/Starfield", skySide, 3);
    for (int y = 0; y < skySide; ++y)
        for (int x = 0; x < skySide; ++x) {
            Rgb c = scale({6, 8, 20}, 60 + clouds(x, y, skySide, 101) / 3);
            const unsigned h = hash(x, y, 103);
            // About 98 of the 16384 pixels become stars, each one pixel in size. Bits 12 to 18 of
            // the hash set how strongly it covers the background.
            if (h % 1000 < 6)
                c = mix(c, {255, 250, 235}, int((h >> 12) & 127) + 128);
            put(image, x, y, c);
        }
    return image;
}

// A shaded disc with a ring drawn across it; transparent elsewhere.
Image ringedPlanet()
{
    Image image = blank("Backgrounds/RingedPlanet", skySide, 4);
    for (int y = 0; y < skySide; ++y)
        for (int x = 0; x < skySide; ++x) {
            const int dx = x - 64, dy = y - 64;
            const int d = int(std::sqrt(double(dx * dx + dy * dy)));
            // The ring: an ellipse four times wider than tall.
            const int ring = int(std::sqrt(double(dx * dx + 16 * dy * dy)));
            Rgb c{0, 0, 0};
            int alpha = 0;
            if (d < 34) {
                // Light comes from the upper left: dx = dy = -24 gives 100 - 8 = 92 percent, while
                // dx = dy = 24 gives 100 - 51 = 49.
                const int light = std::max(20, 100 - (dx + dy + 68) * 60 / 136);
                const int band = (y / 6) % 2 ? 100 : 85;
                c = scale(scale({200, 150, 100}, light), band);
                alpha = 255;
            }
            // The ring spans 45 to 57 pixels sideways but only 12 to 14 up and down. Its lower
            // half is drawn over the disc and its upper half only outside it, so the ring seems to
            // pass behind the planet.
            const bool ringFront = ring > 44 && ring < 58 && (dy > 0 || d >= 34);
            if (ringFront) {
                c = mix(c, {210, 200, 180}, 200);
                // Taking the larger alpha keeps the disc opaque where the ring crosses it, while
                // the ring alone stays slightly transparent at 200.
                alpha = std::max(alpha, 200);
            }
            put(image, x, y, c, alpha);
        }
    return image;
}

// A cloud of colour fading out towards the edge.
Image nebula(const String& name, Rgb inner, Rgb outer, unsigned seed)
{
    Image image = blank(name, skySide, 4);
    for (int y = 0; y < skySide; ++y)
        for (int x = 0; x < skySide; ++x) {
            const int d = distanceTo(x, y, 64, 64, skySide, false);
            const int n = clouds(x, y, skySide, seed);
            const int fade = std::max(0, 255 - d * 255 / 64);
            // The same noise drives colour and opacity, so dense parts are both closest to inner
            // and most solid, and the fade hides the square outline.
            put(image, x, y, mix(outer, inner, n), n * fade / 255);
        }
    return image;
}

// A bright core in a flattened disc of specks.
Image galaxy()
{
    Image image = blank("Backgrounds/Galaxy", skySide, 4);
    for (int y = 0; y < skySide; ++y)
        for (int x = 0; x < skySide; ++x) {
            const int dx = x - 64, dy = y - 64;
            // Weighting dy by 9 makes vertical distance count three times, so the disc fades out
            // at 60 pixels sideways but 20 up and down.
            const int d = int(std::sqrt(double(dx * dx + 9 * dy * dy)));
            const int core = std::max(0, 255 - d * 255 / 60);
            // Specks grow more frequent towards the middle. At a core of 100 a speck gets alpha
            // 100, while the pixels around it get 100 * 100 / 255 = 39.
            const int specks = int(hash(x, y, 121) % 256) < core ? 255 : core;
            put(image, x, y, mix({120, 140, 255}, {255, 240, 210}, core), specks * core / 255);
        }
    return image;
}

// A few lumpy grey rocks.
Image asteroids()
{
    Image image = blank("Backgrounds/Asteroids", skySide, 4);
    // Each entry holds the centre x, centre y and radius in pixels.
    const int rocks[][3] = {{30, 40, 14}, {80, 30, 9}, {92, 84, 18}, {40, 96, 7}, {64, 62, 5}};
    for (int y = 0; y < skySide; ++y)
        for (int x = 0; x < skySide; ++x) {
            for (const auto& rock : rocks) {
                const int d = distanceTo(x, y, rock[0], rock[1], skySide, false);
                // The noise term adds 0 to 3 before the 2 is taken off, so the outline wanders
                // from two pixels inside the radius to one outside it.
                const int edge = rock[2] + tiledNoise(x, y, 8, skySide, 131) / 64 - 2;
                if (d < edge) {
                    // Dividing by the radius gives large and small rocks the same shading: for
                    // radius 14, an offset of -7, -7 gives 150 percent and 7, 7 gives 70.
                    const int light = 110 - (x - rock[0] + y - rock[1]) * 40 / rock[2];
                    put(image, x, y, scale({120, 112, 104}, std::max(30, light)), 255);
                    // The first rock in the table that covers a pixel owns it, so table order
                    // would decide any overlap.
                    break;
                }
            }
        }
    return image;
}

} // namespace

// Images are appended and whatever out already holds stays in place.
void TextureGenerator::addSceneImages(std::vector<Image>& out)
{
    const Rgb townSteel = {110, 120, 135};
    // Passing the same dark colour to the fields, rims, glow and lane of an area gives their
    // floors a common base, so they match side by side.
    const Rgb deepSpace = {4, 6, 14};
    const Rgb nebulaDark = {28, 10, 36};
    out.push_back(plating("Ground/townPlating", townSteel, 32, 1, 0));
    // The seed and panel size equal those of the clean plating, so both have identical grain,
    // seams and rivets and differ only by the rust.
    out.push_back(plating("Ground/townPlatingWorn", townSteel, 32, 1, 70));
    out.push_back(hazardStripes("Ground/townRim", {220, 180, 40}, {40, 40, 44}));
    out.push_back(checkerTiles("Ground/townPlaza", {190, 185, 170}, {150, 150, 145}));
    out.push_back(street("Ground/townStreet"));
    out.push_back(lights("Ground/streetLights", {255, 220, 140}, 16));
    out.push_back(spaceField("Ground/spaceDeep", deepSpace, {20, 30, 70}, 30, 12, 201));
    out.push_back(spaceField("Ground/spaceDust", deepSpace, {90, 70, 50}, 60, 6, 203));
    out.push_back(grid("Ground/spaceRim", deepSpace, {60, 110, 170}, 16));
    out.push_back(glow("Ground/spaceGlow", deepSpace, {90, 140, 255}, 30));
    out.push_back(lane("Ground/spaceLane", deepSpace, {60, 230, 255}));
    out.push_back(streaks("Ground/laneFlow", {160, 250, 255}, 211));
    out.push_back(spaceField("Ground/nebulaHaze", nebulaDark, {120, 50, 140}, 70, 4, 221));
    out.push_back(haze("Ground/hazeDrift", groundSide, {230, 140, 220}, 223));
    out.push_back(spaceField("Ground/nebulaCloud", nebulaDark, {220, 110, 180}, 90, 2, 225));
    out.push_back(grid("Ground/nebulaRim", nebulaDark, {170, 80, 190}, 16));
    out.push_back(glow("Ground/nebulaCore", nebulaDark, {255, 200, 150}, 34));
    out.push_back(lane("Ground/nebulaLane", nebulaDark, {80, 230, 190}));
    out.push_back(spaceField("Ground/deckVoid", {2, 2, 6}, {10, 12, 30}, 20, 5, 241));
    out.push_back(ribs("Ground/deckBulkhead"));
    out.push_back(tread("Ground/deckPlate"));
    out.push_back(grate("Ground/deckGrate"));
    out.push_back(reactor("Ground/deckReactor"));
    // The frame number goes into both the image name and the radius, so the names reactorPulse0 to
    // reactorPulse3 follow the growing glow.
    for (int frame = 0; frame < 4; ++frame)
        out.push_back(pulse(formatString("Ground/reactorPulse%d", frame), frame));

    out.push_back(starfield());
    out.push_back(ringedPlanet());
    out.push_back(nebula("Backgrounds/NebulaRed", {255, 120, 90}, {120, 20, 40}, 301));
    out.push_back(nebula("Backgrounds/NebulaBlue", {140, 200, 255}, {20, 40, 120}, 303));
    out.push_back(galaxy());
    out.push_back(asteroids());
    out.push_back(haze("ScreenLayers/NebulaDust", skySide, {200, 170, 230}, 311));
}
