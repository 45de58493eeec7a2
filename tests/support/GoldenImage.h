#pragma once
// Stored ("golden") pictures a display test compares its pixels with: small
// RGB crops (64 x 64) as PNG files under tests/fixtures/golden/<name>.png,
// compared per channel with a tolerance, since software GL may round a
// little differently from one version to the next. Run a test program with
//     VOIDWAKE_REGENERATE_GOLDEN=1
// to write the crops from what the code now draws instead of comparing; a
// person looks at each new picture before it is committed.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace goldenimage {

// RGB bytes, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

inline std::string path(const std::string& name)
{
    return std::string(VOIDWAKE_FIXTURES) + "/golden/" + name + ".png";
}

inline bool regenerating()
{
    const char* flag = std::getenv("VOIDWAKE_REGENERATE_GOLDEN");
    return flag && std::string(flag) == "1";
}

inline bool writePng(const std::string& file, const Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, file.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

// False (and an empty image) when the file is missing or not a PNG.
inline bool readPng(const std::string& file, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    image = Image();
    if (!png_image_begin_read_from_file(&png, file.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(pixels);
    return true;
}

// Compares the crop with the stored picture channel by channel (a missing
// picture fails), or stores it while regenerating.
inline void expectMatches(const std::string& name, const Image& crop, int tolerance = 8)
{
    const std::string at = path(name);
    if (regenerating()) {
        EXPECT_TRUE(writePng(at, crop)) << "could not write " << at;
        return;
    }
    Image stored;
    ASSERT_TRUE(readPng(at, stored)) << "no golden picture at " << at
                                     << "; see tests/support/GoldenImage.h to make it";
    ASSERT_EQ(stored.width, crop.width) << name;
    ASSERT_EQ(stored.height, crop.height) << name;
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < crop.rgb.size(); ++i) {
        const int difference = std::abs(static_cast<int>(crop.rgb[i]) - static_cast<int>(stored.rgb[i]));
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    const size_t pixel = worstAt / 3;
    EXPECT_LE(worst, tolerance) << name << ": channel " << worstAt % 3 << " of pixel ("
                                << pixel % static_cast<size_t>(crop.width) << ", "
                                << pixel / static_cast<size_t>(crop.width) << ") differs by " << worst;
}

} // namespace goldenimage
