#pragma once
// A texture file read for upload: the TGA-style header fields a texture
// resource keeps, where its levels lie in the file's buffer and in what form,
// and RGBA copies of the three smallest levels of square ".rtx" and ".ctx"
// textures (the world map reads the 1 x 1 one as the average colour).
//
// Files are outside input (a cache file cut short by a crash, a file dropped
// into the asset folder): each reader checks the header against the file's
// size before it touches a level, logs an error line naming the file when it
// refuses one, and never reads past the buffer. No GL here; the renderer
// uploads what a reader accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/String.h"

// The header fields of a texture, laid out as a TGA header; for ".rtx" and
// ".ctx" files only the sides and the bits per pixel are filled.
struct TextureHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapFirstEntry = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    int16_t xOrigin = 0;
    int16_t yOrigin = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t imageDescriptor = 0;
};

// How the levels of an upload are stored.
enum class TextureLevelFormat { Rgb, Rgba, Dxt1, Dxt3, Dxt5 };

struct TextureFileImage {
    static const int TgaHeaderBytes = 18;

    TextureHeader header;
    const unsigned char* levels = nullptr; // level 0 first, inside the file's buffer
    TextureLevelFormat format = TextureLevelFormat::Rgb;
    int levelCount = 0;
    // RGBA copies; empty when the file has no level of that side.
    std::vector<unsigned char> level4x4;
    std::vector<unsigned char> level2x2;
    std::vector<unsigned char> level1x1;

    bool isCompressed() const { return format >= TextureLevelFormat::Dxt1; }
    int getWidth() const { return header.width; }
    int getHeight() const { return header.height; }

    // Bytes one level of w x h pixels takes in the format: whole 4 x 4
    // blocks for the compressed ones.
    static size_t getLevelBytes(TextureLevelFormat format, int w, int h);
    // Bytes of levels [0, levelCount) from a level 0 of width x height.
    static size_t getChainBytes(TextureLevelFormat format, int width, int height, int levelCount);

    // An uncompressed true-colour TGA file: the image type, colour map and
    // pixel size are checked (each failure logged), the sides must be
    // positive and the pixels present. On success the pixels are turned
    // from BGR(A) to RGB(A) in place, bottom row first as in the file.
    static bool readTga(const String& fileName, unsigned char* data, int size, TextureFileImage& image);
    // A raw chain file (".rtx"); its square levels of side 4, 2 and 1 are
    // copied into the small levels.
    static bool readRtx(const String& fileName, const unsigned char* data, int size, TextureFileImage& image);
    // A block-compressed file (".ctx"); for a square one the raw tail after
    // the blocks gives the small levels.
    static bool readCtx(const String& fileName, const unsigned char* data, int size, TextureFileImage& image);
};
