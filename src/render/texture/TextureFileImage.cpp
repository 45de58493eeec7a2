/*
 * Parses TGA, ".rtx" and ".ctx" bytes already in memory into a TextureFileImage, without decoding
 * or moving the main levels. Each reader resets the image, checks the header against the size, and
 * only then sets the level pointer, format and level count, so a refused file leaves a null
 * pointer and a count of 0. The pointer leads into the caller's buffer, which must outlive its
 * use; the small levels are copies the image owns. The byte counts follow the same format values
 * the readers set.
 */
#include "render/texture/TextureFileImage.h"

#include <algorithm>
#include <utility>

#include "core/LogSystem.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"

namespace {

// Builds the value from single bytes, so neither the alignment of p nor the host's byte order
// matters. The result is signed: the bytes 00 80 give -32768, which readTga then refuses as a
// side.
int16_t readLe16(const unsigned char* p)
{
    return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

// One square level as RGBA; 3-component pixels get alpha 255.
void copySmallLevel(const unsigned char* pixels, int side, int components, std::vector<unsigned char>& out)
{
    const int count = side * side;
    out.resize(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        const unsigned char* in = pixels + size_t(i) * components;
        unsigned char* to = &out[size_t(i) * 4];
        to[0] = in[0];
        to[1] = in[1];
        to[2] = in[2];
        to[3] = components == 4 ? in[3] : 255;
    }
}

// The null for other sides is part of the contract: readRtx uses it to pass over the larger
// levels, while readCtx dereferences the result and so may ask only for 4, 2 or 1.
std::vector<unsigned char>* smallLevelOfSide(TextureFileImage& image, int side)
{
    switch (side) {
    case 4:
        return &image.level4x4;
    case 2:
        return &image.level2x2;
    case 1:
        return &image.level1x1;
    default:
        return nullptr;
    }
}

void refuse(const String& fileName, const String& why)
{
    logError(formatString("Damaged texture file %s: %s\n", fileName.c_str(), why.c_str()));
}

} // namespace

size_t TextureFileImage::getLevelBytes(TextureLevelFormat format, int w, int h)
{
    const size_t pixels = size_t(std::max(w, 1)) * size_t(std::max(h, 1));
    switch (format) {
    case TextureLevelFormat::Rgb:
        return pixels * 3;
    case TextureLevelFormat::Rgba:
        return pixels * 4;
    // DXT1 takes 8 bytes per 4 x 4 block, half a byte per pixel; the other two take 16, one byte
    // per pixel. Raising a side to 4 gives whole blocks for power-of-two sides: an 8 x 2 level
    // counts as 8 x 4, so 16 bytes in DXT1 and 32 in DXT5.
    case TextureLevelFormat::Dxt1:
        return size_t(std::max(w, 4)) * size_t(std::max(h, 4)) / 2;
    default:
        return size_t(std::max(w, 4)) * size_t(std::max(h, 4));
    }
}

size_t TextureFileImage::getChainBytes(TextureLevelFormat format, int width, int height, int levelCount)
{
    size_t total = 0;
    // The small levels do not shrink below one block: 8 x 8 in DXT1 with four levels is 32 + 8 + 8
    // + 8 = 56 bytes.
    for (int level = 0; level < levelCount; ++level)
        total += getLevelBytes(format, std::max(width >> level, 1), std::max(height >> level, 1));
    return total;
}

bool TextureFileImage::readTga(const String& fileName, unsigned char* data, int size, TextureFileImage& image)
{
    image = TextureFileImage();
    // A file too short to hold its header has nothing to check.
    if (!data || size < TgaHeaderBytes) {
        logError(formatString("Incomplete header in file %s\n", fileName.c_str()));
        return false;
    }
    TextureHeader& h = image.header;
    h.idLength = data[0];
    h.colorMapType = data[1];
    h.imageType = data[2];
    h.colorMapFirstEntry = readLe16(data + 3);
    h.colorMapLength = readLe16(data + 5);
    h.colorMapEntrySize = data[7];
    h.xOrigin = readLe16(data + 8);
    h.yOrigin = readLe16(data + 10);
    h.width = readLe16(data + 12);
    h.height = readLe16(data + 14);
    h.bitsPerPixel = data[16];
    h.imageDescriptor = data[17];

    // Failures are collected instead of returned at once, so one bad file logs each thing wrong
    // with it.
    bool failed = false;
    if (h.imageType != 2) {
        logError(formatString("Incorrect image type in file %s\n", fileName.c_str()));
        failed = true;
    }
    if (h.colorMapType != 0) {
        logError(formatString("Incorrect color map type in file %s\n", fileName.c_str()));
        failed = true;
    }
    const bool knownPixelSize = h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
    if (!knownPixelSize) {
        logError(formatString("Incorrect pixel size in file %s\n", fileName.c_str()));
        failed = true;
    }
    // The sides are signed in the file; a side of 0 or less describes no image.
    if (h.width <= 0 || h.height <= 0) {
        logError(formatString("Incorrect image size in file %s\n", fileName.c_str()));
        failed = true;
    } else if (knownPixelSize) {
        // The pixel count needs a known pixel size, hence the branch. The product is taken in
        // size_t because sides of 32767 with 4 bytes per pixel exceed a 32-bit int. A 2 x 2 image
        // of 24 bits with no id field needs 18 + 0 + 12 = 30 bytes; bytes beyond that are
        // accepted.
        const size_t needed = size_t(TgaHeaderBytes) + h.idLength +
                              size_t(h.width) * size_t(h.height) * size_t(h.bitsPerPixel / 8);
        if (size_t(size) < needed) {
            logError(formatString("Not enough pixel data in file %s\n", fileName.c_str()));
            failed = true;
        }
    }
    if (failed)
        return false;

    // The id field, idLength bytes long, lies between the header and the pixels. A colour map
    // would lie there too, but files with one have been refused above.
    unsigned char* pixels = data + TgaHeaderBytes + h.idLength;
    const int components = h.bitsPerPixel / 8;
    const size_t count = size_t(h.width) * size_t(h.height);
    // This changes the caller's buffer, so reading the same buffer a second time would swap red
    // and blue back. It runs only after the size check, which keeps index i * components + 2
    // inside the data.
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[i * components], pixels[i * components + 2]);
    image.levels = pixels;
    image.format = components == 4 ? TextureLevelFormat::Rgba : TextureLevelFormat::Rgb;
    image.levelCount = 1;
    return true;
}

bool TextureFileImage::readRtx(const String& fileName, const unsigned char* data, int size,
                               TextureFileImage& image)
{
    image = TextureFileImage();
    RtxLayout layout;
    String why;
    // A negative size becomes 0 before the cast; cast directly it would turn into a huge size_t
    // and pass for a long file.
    if (!TextureRtx::readHeader(data, size_t(std::max(size, 0)), layout, why)) {
        refuse(fileName, why);
        return false;
    }
    image.header.width = static_cast<int16_t>(layout.width);
    image.header.height = static_cast<int16_t>(layout.height);
    image.header.bitsPerPixel = layout.components == 4 ? 32 : 24;
    image.levels = data + TextureRtx::HeaderBytes;
    image.format = layout.components == 4 ? TextureLevelFormat::Rgba : TextureLevelFormat::Rgb;
    image.levelCount = layout.levelCount;

    // Walks the chain by adding each level's bytes. For 8 x 8 RGB the levels of side 8, 4, 2 and 1
    // start at 0, 192, 240 and 252. A chain that stops early leaves the small levels it lacks
    // empty.
    if (layout.width == layout.height) {
        const unsigned char* level = image.levels;
        int side = layout.width;
        for (int i = 0; i < layout.levelCount; ++i) {
            if (std::vector<unsigned char>* small = smallLevelOfSide(image, side))
                copySmallLevel(level, side, layout.components, *small);
            level += size_t(side) * size_t(side) * size_t(layout.components);
            side = std::max(side / 2, 1);
        }
    }
    return true;
}

bool TextureFileImage::readCtx(const String& fileName, const unsigned char* data, int size,
                               TextureFileImage& image)
{
    image = TextureFileImage();
    CtxLayout layout;
    String why;
    if (!TextureCtx::readHeader(data, size_t(std::max(size, 0)), layout, why)) {
        refuse(fileName, why);
        return false;
    }
    image.header.width = static_cast<int16_t>(layout.width);
    image.header.height = static_cast<int16_t>(layout.height);
    // Set to 32 for RGB sources as well, so this field does not tell how many components the raw
    // tail has; layout.components does.
    image.header.bitsPerPixel = 32;
    image.levels = data + TextureCtx::HeaderBytes;
    switch (layout.variant) {
    case TextureCtx::VariantDxt1:
        image.format = TextureLevelFormat::Dxt1;
        break;
    case TextureCtx::VariantDxt3:
        image.format = TextureLevelFormat::Dxt3;
        break;
    default:
        image.format = TextureLevelFormat::Dxt5;
        break;
    }
    image.levelCount = layout.levelCount;

    if (layout.width == layout.height) {
        // The raw tail: the last one, two or three levels, the smallest last.
        const unsigned char* tail = image.levels + layout.blockBytes;
        // The tail's length follows from the level count: 1 pixel, 4 + 1 = 5, or 16 + 4 + 1 = 21.
        // With three or more RGB levels the copies start at tail bytes 0, 48 and 60 and end at 63.
        // The loop stops after side 1, since 1 / 2 is 0.
        const int firstSide = layout.levelCount == 1 ? 1 : layout.levelCount == 2 ? 2 : 4;
        for (int side = firstSide; side >= 1; side /= 2) {
            copySmallLevel(tail, side, layout.components, *smallLevelOfSide(image, side));
            tail += size_t(side) * size_t(side) * size_t(layout.components);
        }
    }
    return true;
}
