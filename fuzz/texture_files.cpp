// The raw and block-compressed texture files, as a crash may leave them cut
// short in the texture cache or a player may drop them into the asset
// folder. The first byte picks the reader (even: raw, odd: compressed); the
// rest is the file.
#include "FuzzTarget.h"

#include <vector>

#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The file in a buffer of its own size, so a read past it is a read past
    // the allocation.
    std::vector<unsigned char> file(data + 1, data + size);
    String why;
    if (data[0] % 2 == 0) {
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

void writeFuzzSeeds(FuzzSeeds& out)
{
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
