/*
 * Paints small images from formulas and writes them as TGA files. generateAll collects them in one
 * list: the test pictures, the standard images, the menu panel and the sets the add functions
 * append; writeAll encodes each one and names its file after the image. Painters here either fill
 * a makeImage buffer through pixelAt or give shaped a colour and an alpha formula, often built
 * from disk, ring and box. Channels stay in RGB or RGBA order until encodeTga swaps them.
 */
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using Image = TextureGenerator::Image;

Image makeImage(const String& name, int width, int height, int components)
{
    Image image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.components = components;
    // A pixel the painter skips stays black and, with four components, clear. size_t comes first
    // so the product is taken in the wider type.
    image.pixels.assign(size_t(width) * height * components, 0);
    return image;
}

// There is no range check: x and y must lie inside the image. The pointer holds until pixels is
// resized.
unsigned char* pixelAt(Image& image, int x, int y)
{
    return &image.pixels[(size_t(y) * image.width + x) * image.components];
}

unsigned char clampByte(int value) { return static_cast<unsigned char>(std::min(std::max(value, 0), 255)); }

// A repeatable lattice value in 0..255 from an integer hash.
int latticeValue(int x, int y, unsigned seed)
{
    // Unsigned arithmetic wraps by rule, so the values repeat on every platform; signed products
    // this large would overflow.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return int(h & 255);
}

// Value noise over a lattice of the given cell size, blended linearly in
// integers.
int valueNoise(int x, int y, int cell, unsigned seed)
{
    // x and y must be zero or more: a negative remainder would give weights outside the cell.
    int cx = x / cell, cy = y / cell;
    int fx = x % cell, fy = y % cell;
    // Each corner weighs by nearness: with cell 4 and x = 5, fx is 1, so column 1 counts 3 and
    // column 2 counts 1.
    int top = latticeValue(cx, cy, seed) * (cell - fx) + latticeValue(cx + 1, cy, seed) * fx;
    int bottom = latticeValue(cx, cy + 1, seed) * (cell - fx) + latticeValue(cx + 1, cy + 1, seed) * fx;
    // The weights add up to cell x cell, so a single division at the end brings the result back to
    // 0..255.
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

} // namespace

Image TextureGenerator::solid(const String& name, int side, unsigned char value)
{
    Image image = makeImage(name, side, side, 3);
    std::fill(image.pixels.begin(), image.pixels.end(), value);
    return image;
}

Image TextureGenerator::gradient()
{
    Image image = makeImage("TestGradient", 64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = pixelAt(image, x, y);
            // 63 is the last index and 126 the largest x + y, so each ramp reaches both 0 and 255.
            // Pixel (0, 0) is pure blue, (63, 63) yellow.
            p[0] = clampByte(x * 255 / 63);
            p[1] = clampByte(y * 255 / 63);
            p[2] = clampByte(255 - (x + y) * 255 / 126);
        }
    return image;
}

Image TextureGenerator::rings()
{
    Image image = makeImage("TestRings", 64, 64, 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre of an even-sided image lies between pixels, so the offsets are the odd
            // numbers from -63 to 63.
            int dx = 2 * x - 63, dy = 2 * y - 63;
            // Half-pixel units from the centre; sqrt is exact to the last bit everywhere.
            int distance = int(std::sqrt(double(dx * dx + dy * dy)));
            // Bands are 12 units, or 6 pixels, wide: distances 0 to 11 give 0, 12 to 23 give 1,
            // and so on.
            int band = (distance / 12) % 2;
            unsigned char* p = pixelAt(image, x, y);
            p[0] = clampByte(band ? 255 : 40 + distance * 2);
            p[1] = clampByte(band ? 200 - distance : 90);
            p[2] = clampByte(band ? 60 : 255 - distance);
            // Reaches zero at distance 64, where 255 - 256 is clamped, so the corners, up to 89
            // away, are clear.
            p[3] = clampByte(255 - distance * 4);
        }
    return image;
}

Image TextureGenerator::noise()
{
    Image image = makeImage("TestNoise", 128, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            int coarse = valueNoise(x, y, 16, 1);
            int fine = valueNoise(x, y, 4, 2);
            // A weighted mean, so it stays in 0..255. The two layers have different seeds, so the
            // grain does not repeat the coarse pattern.
            int value = (coarse * 3 + fine) / 4;
            unsigned char* p = pixelAt(image, x, y);
            p[0] = clampByte(value / 2 + 20);
            p[1] = clampByte(value * 3 / 4 + 30);
            p[2] = clampByte(value);
        }
    return image;
}

Image TextureGenerator::checker()
{
    Image image = makeImage("TestChecker", 32, 32, 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool dark = ((x / 8) + (y / 8)) % 2 == 1;
            unsigned char* p = pixelAt(image, x, y);
            p[0] = dark ? 30 : 230;
            p[1] = dark ? 60 : 40;
            p[2] = dark ? 220 : 50;
            // Left half opaque, right half see-through, so both alpha ends occur.
            p[3] = x < 16 ? 255 : 64;
        }
    return image;
}

std::vector<Image> TextureGenerator::generateAll() const
{
    std::vector<Image> images = {solid("White", 8, 255), solid("UIBlack", 8, 0), gradient(), rings(), noise(),
                                 checker()};
    // The add functions append to the same list. Two images of one name would share a file, the
    // later overwriting the earlier.
    addSceneImages(images);
    addModelImages(images);
    addWidgetImages(images);
    addParticleImages(images);
    // The returned list is a temporary that lives as long as the loop, so its images can be moved
    // out instead of copied.
    for (Image& image : standardImages())
        images.push_back(std::move(image));
    images.push_back(menuPanel());
    addInterfaceImages(images);
    addHelpTopicImages(images);
    addBeamImages(images);
    addItemImages(images);
    addSkillSlotImages(images);
    addSkillIconImages(images);
    addMapImages(images);
    addStatisticImages(images);
    addFormControlImages(images);
    addEditorImages(images);
    addRelationsImages(images);
    return images;
}

// A menu's backing: a dark blue square inside a light two-pixel frame.
Image TextureGenerator::menuPanel()
{
    Image image = makeImage("UI/MenuPanel", 64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = pixelAt(image, x, y);
            // On 64 pixels the indices 0, 1, 62 and 63 are frame.
            const bool frame = x < 2 || y < 2 || x > 61 || y > 61;
            p[0] = frame ? 200 : 30;
            p[1] = frame ? 200 : 40;
            p[2] = frame ? 220 : 70;
        }
    return image;
}

namespace {

struct Rgb {
    int r, g, b;
};

// An RGBA image of one colour whose alpha a formula gives from the offset
// to the centre in half-pixel units (dx, dy in -side+1 .. side-1).
template <class Alpha> Image shaped(const String& name, int side, Rgb color, Alpha alpha)
{
    Image image = makeImage(name, side, side, 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = pixelAt(image, x, y);
            // The colour is written even where alpha is 0, so filtering across an edge mixes in no
            // other colour.
            p[0] = clampByte(color.r);
            p[1] = clampByte(color.g);
            p[2] = clampByte(color.b);
            // Formulas may return values outside 0..255, since they are clamped here. For side 32
            // the offsets are the odd numbers from -31 to 31.
            p[3] = clampByte(alpha(2 * x - (side - 1), 2 * y - (side - 1)));
        }
    return image;
}

int distanceOf(int dx, int dy) { return int(std::sqrt(double(dx * dx + dy * dy))); }

// Full inside radius, fading to nothing over the edge width (half pixels).
int disk(int dx, int dy, int radius, int edge)
{
    // The fade lies inside the radius: with radius 28 and edge 4, alpha is full up to 24, 127 at
    // 26 and zero from 28 on. edge must not be zero.
    return std::max(0, std::min(255, (radius - distanceOf(dx, dy)) * 255 / edge));
}

int ring(int dx, int dy, int radius, int width)
{
    // Strongest on the radius and falling to both sides: with radius 26 and width 5, distance 24
    // gives 153, while 21 and 31 give 0.
    const int away = std::abs(distanceOf(dx, dy) - radius);
    return std::max(0, 255 - away * 255 / width);
}

int box(int dx, int dy, int half, int width)
{
    // The larger offset serves as the distance, which makes a square frame. On an even side the
    // offsets are odd and never equal an even half, so a box of 28 and 4 peaks at 192, not 255.
    const int away = std::abs(std::max(std::abs(dx), std::abs(dy)) - half);
    return std::max(0, 255 - away * 255 / width);
}

// Colours and names pair up by position, and standardImages picks orange and red by index, so
// change both arrays together.
const Rgb outlineColors[] = {{60, 230, 240}, {70, 230, 70}, {240, 240, 240}, {250, 150, 40}, {70, 110, 250},
                             {240, 50, 50}};
const char* const outlineNames[] = {"Cyan", "Green", "White", "Orange", "Blue", "Red"};

} // namespace

std::vector<Image> TextureGenerator::standardImages()
{
    std::vector<Image> images;
    images.push_back(shaped("Circle", 32, {255, 255, 255}, [](int dx, int dy) { return disk(dx, dy, 28, 4); }));
    images.push_back(shaped("X", 32, {230, 60, 50}, [](int dx, int dy) {
        // One term per diagonal. dx - dy and dx + dy are even here, so a line is 255 on the
        // diagonal, 127 one pixel beside it and nothing further out. The comparison multiplies by
        // 0 or 1 to cut the ends off.
        return std::max(255 - std::abs(dx - dy) * 64, 255 - std::abs(dx + dy) * 64) * (std::abs(dx) < 26);
    }));
    images.push_back(shaped("Plus", 32, {80, 220, 80}, [](int dx, int dy) {
        // The offsets under 6 are 1, 3 and 5 on either side, so each bar is 6 pixels thick, and by
        // the same count 26 long.
        return (std::abs(dx) < 6 && std::abs(dy) < 26) || (std::abs(dy) < 6 && std::abs(dx) < 26) ? 255 : 0;
    }));
    images.push_back(shaped("Minus", 32, {220, 80, 80},
                            [](int dx, int dy) { return std::abs(dy) < 6 && std::abs(dx) < 26 ? 255 : 0; }));
    Image missing = makeImage("MissingTile", 32, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 1;
            unsigned char* p = pixelAt(missing, x, y);
            p[0] = dark ? 20 : 250;
            p[1] = dark ? 20 : 0;
            p[2] = dark ? 20 : 250;
        }
    images.push_back(missing);
    Image empty = makeImage("EmptyTile", 32, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The noise adds 0 to 15, a faint grain between 18 and 33.
            const int value = 18 + valueNoise(x, y, 8, 5) / 16;
            unsigned char* p = pixelAt(empty, x, y);
            p[0] = clampByte(value);
            p[1] = clampByte(value);
            p[2] = clampByte(value + 6);
        }
    images.push_back(empty);
    images.push_back(shaped("GradiantWhite", 32, {255, 255, 255}, [](int dx, int) { return (dx + 31) * 255 / 62; }));
    images.push_back(shaped("QuestAvailable", 32, {250, 210, 40}, [](int dx, int dy) {
        const bool bar = std::abs(dx) < 5 && dy > -26 && dy < 8;
        const bool dot = distanceOf(dx, dy - 19) < 6;
        return bar || dot ? 255 : 0;
    }));
    images.push_back(shaped("QuestCompleted", 32, {250, 210, 40}, [](int dx, int dy) {
        // A ring centred on dy = -10, with the part where dx is negative and dy above -6 cut away
        // to leave a hook.
        const bool hook = ring(dx, dy + 10, 12, 5) > 0 && (dy < -6 || dx > 0);
        const bool stem = std::abs(dx) < 5 && dy >= 0 && dy < 10;
        const bool dot = distanceOf(dx, dy - 21) < 6;
        // The hook keeps the ring's soft edge and wins where it meets the hard-edged stem.
        return hook ? ring(dx, dy + 10, 12, 5) : (stem || dot ? 255 : 0);
    }));
    images.push_back(shaped("BetterItem", 32, {60, 230, 60}, [](int dx, int dy) {
        // An arrow pointing up: a triangle over a shaft.
        const bool head = dy < 0 && dy > -28 && std::abs(dx) < dy + 28;
        // The head narrows from 26 pixels at dy = -1 to 2 at dy = -25; the shaft is 8 wide.
        const bool shaft = dy >= 0 && dy < 26 && std::abs(dx) < 8;
        return head || shaft ? 255 : 0;
    }));
    images.push_back(shaped("BagOpen", 32, {200, 150, 80}, [](int dx, int dy) {
        // Disk on one side of dy = -8, frame on the other. dy is odd, so no row falls on -8 itself
        // and is lost.
        return std::max(disk(dx, dy, 24, 4) * (dy > -8), box(dx, dy, 20, 3) * (dy < -8));
    }));
    // The floor of 110 tints the whole square, and the frame raises its border to at most 206.
    images.push_back(
        shaped("DontMeetRequirements", 32, {230, 40, 40}, [](int dx, int dy) { return 110 + box(dx, dy, 28, 4) / 2; }));
    Image splitter = makeImage("OutlineHorizontalSplitter", 32, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = pixelAt(splitter, x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = y == 1 || y == 2 ? 255 : 90;
        }
    images.push_back(splitter);
    const struct {
        const char* name;
        Rgb color;
    } overlays[] = {{"ItemOverlayCommon", {200, 200, 200}},
                    {"ItemOverlayRare", {80, 130, 250}},
                    {"ItemOverlayUnique", {240, 200, 60}},
                    {"ItemOverlayArtifact", {250, 130, 40}},
                    {"ItemOverlayLegendary", {190, 80, 240}}};
    for (const auto& overlay : overlays)
        images.push_back(shaped(overlay.name, 32, overlay.color, [](int dx, int dy) { return box(dx, dy, 28, 4); }));
    // The ring under the player's target: white, tinted by the target's
    // map colour where it is drawn.
    images.push_back(shaped("SelectedTarget", 64, {255, 255, 255}, [](int dx, int dy) {
        // The inner ring is at most half as strong. It fades out at 47, just where the outer one
        // begins, so the two do not overlap.
        return std::max(ring(dx, dy, 54, 7), ring(dx, dy, 44, 3) / 2);
    }));
    // Full only within 6 of the centre, then a long fade to 30, scaled to at most 191. The
    // projected one below has a wider core, up to 18, but reaches only 127.
    images.push_back(shaped("Shadow", 32, {0, 0, 0}, [](int dx, int dy) { return disk(dx, dy, 30, 24) * 3 / 4; }));
    images.push_back(shaped("ProjectedShadow", 32, {0, 0, 0}, [](int dx, int dy) { return disk(dx, dy, 30, 12) / 2; }));
    // The count here and in the next loop must match the length of the outline arrays.
    for (int i = 0; i < 6; ++i)
        images.push_back(shaped(String("Outline") + outlineNames[i], 32, outlineColors[i],
                                [](int dx, int dy) { return ring(dx, dy, 26, 5); }));
    for (int i = 0; i < 6; ++i)
        images.push_back(shaped(String("PlanetOutline") + outlineNames[i], 64, outlineColors[i],
                                [](int dx, int dy) { return ring(dx, dy, 56, 6); }));
    const int orange = 3;
    const int red = 5;
    for (int i : {orange, red})
        images.push_back(shaped(String("StarbaseOutline") + outlineNames[i], 32, outlineColors[i],
                                [](int dx, int dy) { return box(dx, dy, 26, 5); }));
    const struct {
        const char* name;
        Rgb color;
    } glows[] = {{"EffectGlowSet", {80, 240, 80}},
                 {"EffectGlowUnique", {240, 200, 60}},
                 {"EffectGlowArtifact", {250, 130, 40}},
                 {"EffectGlowLegendary", {190, 80, 240}}};
    // An edge as wide as the radius leaves no flat core: alpha falls all the way from the centre
    // and is 127 at distance 15.
    for (const auto& glow : glows)
        images.push_back(shaped(glow.name, 32, glow.color, [](int dx, int dy) { return disk(dx, dy, 30, 30); }));
    Image loading = makeImage("LoadingScreen", 128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            unsigned char* p = pixelAt(loading, x, y);
            // Adds 0 to 42, in full to blue but less to red and green, so the haze looks blue.
            const int haze = valueNoise(x, y, 32, 7) / 6;
            // Only 253, 254 and 255 pass, about one pixel in 85. The seed differs from the haze's,
            // so stars do not follow it.
            const bool star = latticeValue(x, y, 11) > 252;
            p[0] = clampByte(star ? 240 : 6 + haze / 2);
            p[1] = clampByte(star ? 240 : 8 + haze / 3);
            p[2] = clampByte(star ? 255 : 20 + haze);
        }
    images.push_back(loading);
    return images;
}

std::vector<unsigned char> TextureGenerator::encodeTga(const Image& image)
{
    // Header bytes left at zero mean no picture id, no colour map and a bottom-left origin, so the
    // first stored row is the bottom one.
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    // Sizes go low byte first, and two bytes hold at most 65535.
    bytes[12] = static_cast<unsigned char>(image.width & 255);
    bytes[13] = static_cast<unsigned char>(image.width >> 8);
    bytes[14] = static_cast<unsigned char>(image.height & 255);
    bytes[15] = static_cast<unsigned char>(image.height >> 8);
    bytes[16] = static_cast<unsigned char>(image.components * 8);
    bytes.reserve(18 + image.pixels.size());
    // TGA keeps blue before green before red, so the first three channels are written in reverse.
    // The image needs at least three components, or i + 2 would reach into the next pixel.
    for (size_t i = 0; i + image.components <= image.pixels.size(); i += image.components) {
        bytes.push_back(image.pixels[i + 2]);
        bytes.push_back(image.pixels[i + 1]);
        bytes.push_back(image.pixels[i]);
        if (image.components == 4)
            bytes.push_back(image.pixels[i + 3]);
    }
    return bytes;
}

bool TextureGenerator::writeAll(const String& dataFolder) const
{
    std::filesystem::path folder = std::filesystem::path(dataFolder.c_str()) / "Textures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Image& image : generateAll()) {
        std::vector<unsigned char> bytes = encodeTga(image);
        // A name may hold a folder, as "UI/MenuPanel" does, so the parent is created for each
        // image and not just once.
        const std::filesystem::path file = folder / (image.name + ".tga").c_str();
        std::filesystem::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes what is still buffered, so the test below also catches a write that
        // fails late, as well as a file that never opened.
        out.close();
        if (!out)
            return false;
    }
    return true;
}
