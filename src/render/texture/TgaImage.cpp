/*
 * Reads an uncompressed true-colour image into header fields and a pixel pointer, and turns such
 * an image into a mip chain file. A load first empties the object, then copies the whole file,
 * decodes the header and checks it. The pixel pointer is set only after the last check, so a
 * refused image leaves the object empty. The conversion loads, builds the chain and encodes it
 * before it touches the target directory.
 */
#include "render/texture/TgaImage.h"

#include <cstdio>

#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "render/texture/TextureRtx.h"

namespace {

// Puts the low byte first whatever the host's byte order, and needs no alignment: bytes 0x34 0x12
// give 0x1234.
uint16_t readLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

void TgaImage::free()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(bytes);
    pixels = nullptr;
    idLength = colorMapType = imageType = colorMapEntrySize = bitsPerPixel = imageDescriptor = 0;
    colorMapFirstEntry = colorMapLength = xOrigin = yOrigin = width = height = 0;
}

bool TgaImage::load(const String& path, bool report)
{
    free();
    const String fullPath = FileSystem::ensureExtension("tga", path);
    unsigned char* buffer = nullptr;
    int length = 0;
    if (!readRawFile(fullPath, buffer, length) || !buffer)
        return false;
    bytes.assign(buffer, buffer + length);
    delete[] buffer;
    // Must come before the header is decoded, which reads up to byte 17.
    if (bytes.size() < size_t(HeaderBytes)) {
        logPrint(formatString("Couldn't load tga %s, file shorter than its header\n", path.c_str()));
        free();
        return false;
    }
    const unsigned char* h = bytes.data();
    idLength = h[0];
    colorMapType = h[1];
    imageType = h[2];
    colorMapFirstEntry = readLe16(h + 3);
    colorMapLength = readLe16(h + 5);
    colorMapEntrySize = h[7];
    xOrigin = readLe16(h + 8);
    yOrigin = readLe16(h + 10);
    width = readLe16(h + 12);
    height = readLe16(h + 14);
    bitsPerPixel = h[16];
    imageDescriptor = h[17];

    String why;
    if (imageType != 2)
        why = formatString("Couldn't load tga %s, incorrect image type %d\n", path.c_str(), int(imageType));
    else if (colorMapType != 0)
        why = formatString("Couldn't load tga %s, incorrect color map type %d\n", path.c_str(), int(colorMapType));
    else if (bitsPerPixel != 32 && bitsPerPixel != 24)
        why = formatString("Couldn't load tga %s, incorrect pixel size %d\n", path.c_str(), int(bitsPerPixel));
    if (!why.empty()) {
        if (report)
            logPrint(why);
        free();
        return false;
    }
    // Widened to size_t before multiplying, since two 16-bit sides can overflow an int product. A
    // 2 x 2 image at 24 bits with no id field needs 18 + 0 + 12 = 30 bytes.
    const size_t needed =
        size_t(HeaderBytes) + idLength + size_t(width) * size_t(height) * size_t(bitsPerPixel / 8);
    if (width < 1 || height < 1 || width > MaxTgaSide || height > MaxTgaSide || bytes.size() < needed) {
        // Cut short or impossible: refused whatever report says, so a
        // damaged source never passes unnoticed.
        logPrint(formatString("Couldn't load tga %s, %d x %d pixels do not fit its %d bytes\n", path.c_str(),
                              int(width), int(height), int(bytes.size())));
        free();
        return false;
    }
    // Points into bytes, so it holds only until the next load or free.
    pixels = bytes.data() + HeaderBytes + idLength;
    return true;
}

bool convertTgaToRtx(const String& sourceBase, const String& targetBase)
{
    TgaImage image;
    // The converter stops silently on an image it does not take.
    if (!image.load(sourceBase + ".tga", false))
        return false;
    TextureRtx chain;
    // The file's BGR(A) turned to RGB(A) in place, then the chain.
    chain.setImage(image.getPixels(), image.getWidth(), image.getHeight(), image.getComponents(), true);
    if (chain.getLevelCount() == 0)
        return false;
    const std::vector<unsigned char> bytes = chain.encode();

    const String target = targetBase + ".rtx";
    const String partial = target + ".tmp";
    makeDirectory(FileSystem::getDirectoryPart(target), true);
    FILE* file = openFileHandle(partial, "wb");
    if (!file)
        return false;
    const bool written = writeFileHandle(file, bytes.data(), int(bytes.size()));
    // Closed before the rename, and its result counts too: buffered data may fail to reach the
    // disk only at this point.
    const bool closed = closeFileHandle(file);
    if (!written || !closed || !renameFileHandle(partial, target)) {
        removeFile(partial);
        return false;
    }
    return true;
}
