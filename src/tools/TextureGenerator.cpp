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
    image.pixels.assign(size_t(width) * height * components, 0);
    return image;
}

unsigned char* pixelAt(Image& image, int x, int y)
{
    return &image.pixels[(size_t(y) * image.width + x) * image.components];
}

unsigned char clampByte(int value) { return static_cast<unsigned char>(std::min(std::max(value, 0), 255)); }

// A repeatable lattice value in 0..255 from an integer hash.
int latticeValue(int x, int y, unsigned seed)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return int(h & 255);
}

// Value noise over a lattice of the given cell size, blended linearly in
// integers.
int valueNoise(int x, int y, int cell, unsigned seed)
{
    int cx = x / cell, cy = y / cell;
    int fx = x % cell, fy = y % cell;
    int top = latticeValue(cx, cy, seed) * (cell - fx) + latticeValue(cx + 1, cy, seed) * fx;
    int bottom = latticeValue(cx, cy + 1, seed) * (cell - fx) + latticeValue(cx + 1, cy + 1, seed) * fx;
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
            int dx = 2 * x - 63, dy = 2 * y - 63;
            // Half-pixel units from the centre; sqrt is exact to the last bit everywhere.
            int distance = int(std::sqrt(double(dx * dx + dy * dy)));
            int band = (distance / 12) % 2;
            unsigned char* p = pixelAt(image, x, y);
            p[0] = clampByte(band ? 255 : 40 + distance * 2);
            p[1] = clampByte(band ? 200 - distance : 90);
            p[2] = clampByte(band ? 60 : 255 - distance);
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
    addSceneImages(images);
    return images;
}

std::vector<unsigned char> TextureGenerator::encodeTga(const Image& image)
{
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = static_cast<unsigned char>(image.width & 255);
    bytes[13] = static_cast<unsigned char>(image.width >> 8);
    bytes[14] = static_cast<unsigned char>(image.height & 255);
    bytes[15] = static_cast<unsigned char>(image.height >> 8);
    bytes[16] = static_cast<unsigned char>(image.components * 8);
    bytes.reserve(18 + image.pixels.size());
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
        const std::filesystem::path file = folder / (image.name + ".tga").c_str();
        std::filesystem::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out)
            return false;
    }
    return true;
}
