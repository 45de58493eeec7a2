#pragma once
// The ".tga" images the texture builds start from: TgaImage reads one for
// the compressed build, TgaToRtxConverter turns one straight into a raw
// chain file.
//
// Both take only uncompressed true-colour images (image type 2, no colour
// map, 24 or 32 bits) and refuse a file shorter than its header says, or
// with sides of 0 or beyond MaxTgaSide, before anything is built from it.
#include <cstdint>
#include <vector>

#include "core/String.h"

constexpr int MaxTgaSide = 16384;

class TgaImage {
  public:
    static constexpr int HeaderBytes = 18;

    TgaImage() = default;

    // Frees the earlier bytes and reads path (".tga" appended when its
    // extension differs) by its full path. False for a missing file, and
    // for one that fails a check; with report set the check's line is
    // logged (a short file is logged whatever report says).
    bool load(const String& path, bool report);
    void free();

    // The pixels inside the file's bytes, as stored (BGR(A), rows in the
    // file's order); null until a load succeeds.
    unsigned char* getPixels() const { return pixels; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBitsPerPixel() const { return bitsPerPixel; }
    int getComponents() const { return bitsPerPixel / 8; }

    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirstEntry = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t imageDescriptor = 0;

  private:
    std::vector<unsigned char> bytes;
    unsigned char* pixels = nullptr;
};

// Reads sourceBase + ".tga", builds the raw mip chain as TextureRtx does and
// writes targetBase + ".rtx" (a full path; written beside it first and
// renamed, so a crash never leaves half a file under the name). False with
// nothing written when the image is missing or refused, or the file cannot
// be written.
bool convertTgaToRtx(const String& sourceBase, const String& targetBase);
// The converter on one base path: the image and the chain side by side.
inline bool convertTgaToRtx(const String& basePath) { return convertTgaToRtx(basePath, basePath); }
