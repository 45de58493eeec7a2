// The raw and block-compressed texture files and TGA images, as a crash may
// leave them cut short in the texture cache or a player may drop them into
// the asset folder. The first byte picks the reader (by its value modulo 3:
// 0 the raw codec, 1 the compressed codec, 2 the texture loaders' readers);
// the rest is the file.
#include "FuzzTarget.h"

#include <vector>

#include "render/texture/TextureCtx.h"
#include "render/texture/TextureFileImage.h"
#include "render/texture/TextureRtx.h"

namespace texturefuzz {

// Reads every byte a reader vouched for, as the upload and the small-level
// copies would.
unsigned touch(const unsigned char* bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

void loadAsTexture(const std::vector<unsigned char>& original)
{
    using Reader = bool (*)(const String&, unsigned char*, int, TextureFileImage&);
    const Reader readers[] = {
        &TextureFileImage::readTga,
        [](const String& name, unsigned char* data, int size, TextureFileImage& image) {
            return TextureFileImage::readRtx(name, data, size, image);
        },
        [](const String& name, unsigned char* data, int size, TextureFileImage& image) {
            return TextureFileImage::readCtx(name, data, size, image);
        },
    };
    unsigned sum = 0;
    for (Reader read : readers) {
        // The TGA reader turns pixels around in place: each reader gets its own copy.
        std::vector<unsigned char> file(original);
        TextureFileImage image;
        if (!read("fuzz", file.data(), int(file.size()), image))
            continue;
        sum += touch(image.levels, TextureFileImage::getChainBytes(image.format, image.getWidth(),
                                                                   image.getHeight(), image.levelCount));
        sum += touch(image.level4x4.data(), image.level4x4.size());
        sum += touch(image.level2x2.data(), image.level2x2.size());
        sum += touch(image.level1x1.data(), image.level1x1.size());
    }
    volatile unsigned sink = sum;
    (void)sink;
}

} // namespace texturefuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The file in a buffer of its own size, so a read past it is a read past
    // the allocation.
    std::vector<unsigned char> file(data + 1, data + size);
    String why;
    if (data[0] % 3 == 2) {
        texturefuzz::loadAsTexture(file);
    } else if (data[0] % 3 == 0) {
        RtxLayout layout;
        if (TextureRtx::readHeader(file.data(), file.size(), layout, why)) {
            // Everything the header vouches for is read, as an upload would.
            const unsigned char* chain = file.data() + TextureRtx::HeaderBytes;
            unsigned sum = 0;
            for (size_t i = 0; i < layout.chainBytes; ++i)
                sum += chain[i];
            volatile unsigned sink = sum;
            (void)sink;
        }
    } else {
        TextureCtx ctx;
        CtxLayout layout;
        if (ctx.decode(file.data(), file.size(), why) &&
            TextureCtx::readHeader(file.data(), file.size(), layout, why)) {
            // The raw tail, as the texture loader copies the small levels.
            const unsigned char* tail = file.data() + TextureCtx::HeaderBytes + layout.blockBytes;
            unsigned sum = 0;
            for (size_t i = 0; i < layout.tailBytes; ++i)
                sum += tail[i];
            volatile unsigned sink = sum;
            (void)sink;
        }
    }
    return 0;
}

namespace {

std::vector<unsigned char> seedPicture(int width, int height, int components)
{
    std::vector<unsigned char> pixels(size_t(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 13 + i / 7);
    return pixels;
}

void addTextureSeed(FuzzSeeds& out, const std::string& name, unsigned char reader,
                    const std::vector<unsigned char>& file)
{
    std::vector<char> bytes(1, static_cast<char>(reader));
    bytes.insert(bytes.end(), file.begin(), file.end());
    addFuzzSeed(out, name, bytes.data(), bytes.size());
}

} // namespace

// An uncompressed 3 x 2 TGA image of 24 bits with a 2-byte ID field.
std::vector<unsigned char> seedTga()
{
    std::vector<unsigned char> file = {2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0, 'i', 'd'};
    std::vector<unsigned char> pixels = seedPicture(3, 2, 3);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    addTextureSeed(out, "tga-3x2-bgr", 2, seedTga());
    for (int components : {3, 4}) {
        std::vector<unsigned char> square = seedPicture(4, 4, components);
        TextureRtx chain;
        chain.setImage(square.data(), 4, 4, components, false);
        addTextureSeed(out, components == 3 ? "loader-rtx-4x4-rgb" : "loader-rtx-4x4-rgba", 2,
                       chain.encode());
        TextureCtx ctx;
        std::vector<unsigned char> file;
        if (ctx.encode(chain.getChain(), 4, 4, components, chain.getLevelCount(), file))
            addTextureSeed(out, components == 3 ? "loader-ctx-4x4-dxt1" : "loader-ctx-4x4-dxt5", 2, file);
    }

    std::vector<unsigned char> pixels = seedPicture(8, 4, 3);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 8, 4, 3, false);
    addTextureSeed(out, "rtx-8x4-rgb", 0, rtx.encode());

    for (int components : {3, 4}) {
        std::vector<unsigned char> square = seedPicture(8, 8, components);
        TextureRtx chain;
        chain.setImage(square.data(), 8, 8, components, false);
        TextureCtx ctx;
        std::vector<unsigned char> file;
        if (ctx.encode(chain.getChain(), 8, 8, components, chain.getLevelCount(), file))
            addTextureSeed(out, components == 3 ? "ctx-8x8-dxt1" : "ctx-8x8-dxt5", 1, file);
    }
}
