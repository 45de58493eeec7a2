/*
 * Builds a mip chain from an image or takes one from a file, and turns it back into file bytes.
 * setImage copies the source into ownedChain and filters each level from the one before; load
 * keeps the whole file in fileBytes and points past its header. Either way chain and chainSize
 * describe the levels, so encode and save work the same after both. Both entry points call discard
 * first, as chain may point into only one live buffer. The static size functions serve the builder
 * and the header check alike, which keeps the two in agreement.
 */
#include "render/texture/TextureRtx.h"

#include <algorithm>
#include <cstring>

#include "core/LogSystem.h"

namespace {

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t readLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void appendLe32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// The file keeps 32-bit sides; the texture's own fields are 16 bits.
int sideOf(uint32_t word) { return static_cast<int16_t>(word & 0xffff); }

} // namespace

TextureRtx::TextureRtx() = default;

TextureRtx::~TextureRtx() = default;

// Swapping with an empty vector gives the memory back, which clear() would not promise. chain is
// reset along with the buffers because it points into one of them.
void TextureRtx::discard()
{
    width = height = components = levelCount = 0;
    source = nullptr;
    chain = nullptr;
    chainSize = 0;
    std::vector<unsigned char>().swap(ownedChain);
    std::vector<unsigned char>().swap(fileBytes);
}

int TextureRtx::getChainLength(int width, int height)
{
    int count = 0;
    // Runs until both sides reach 0, so the longer side decides: 8 x 2 goes through 4 x 1, 2 x 0
    // and 1 x 0, which makes 4 levels. Two sides of 0 give 0.
    for (int w = width, h = height; w > 0 || h > 0; w /= 2, h /= 2)
        ++count;
    return count;
}

size_t TextureRtx::getChainBytes(int width, int height, int components, int levelCount)
{
    size_t bytes = 0;
    int w = width, h = height;
    for (int level = 0; level < levelCount; ++level) {
        // The shorter side may have halved to 0 and then counts as 1: four RGB levels from 8 x 2
        // hold 16 + 4 + 2 + 1 = 23 pixels, 69 bytes.
        bytes += size_t(std::max(w, 1)) * size_t(std::max(h, 1)) * size_t(components);
        w /= 2;
        h /= 2;
    }
    return bytes;
}

void TextureRtx::setImage(unsigned char* pixels, int imageWidth, int imageHeight, int imageComponents,
                          bool swapRedAndBlue)
{
    discard();
    if (!pixels || imageWidth < 1 || imageHeight < 1 || imageComponents < 1 || imageComponents > 4)
        return;
    width = imageWidth;
    height = imageHeight;
    components = imageComponents;
    source = pixels;
    // With one or two components there is no third byte to swap, so the flag is ignored. The swap
    // must come before buildMipChain, which copies the pixels.
    if (swapRedAndBlue && components >= 3) {
        size_t count = size_t(width) * size_t(height);
        for (size_t i = 0; i < count; ++i)
            std::swap(pixels[i * components], pixels[i * components + 2]);
    }
    buildMipChain();
}

void TextureRtx::buildMipChain()
{
    levelCount = getChainLength(width, height);
    chainSize = getChainBytes(width, height, components, levelCount);
    // The buffer gets its full size before chain is taken; resizing it later could move it and
    // leave chain dangling.
    ownedChain.assign(chainSize, 0);
    chain = ownedChain.data();
    std::memcpy(chain, source, size_t(width) * size_t(height) * size_t(components));

    unsigned char* current = chain;
    int w = width, h = height;
    // Each pass writes one level, with a side that has reached 1 staying there. The passes number
    // levelCount - 1, so the last write ends exactly at chainSize. Sizing and this loop must keep
    // the same halving rule.
    while (w / 2 > 0 || h / 2 > 0) {
        int n = std::max(w / 2, 1);
        int m = std::max(h / 2, 1);
        unsigned char* next = current + size_t(w) * size_t(h) * size_t(components);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < n; ++x)
                for (int c = 0; c < components; ++c)
                    next[(size_t(y) * n + x) * components + c] =
                        static_cast<unsigned char>(filterSample(current, w, h, x, y, c));
        current = next;
        w = n;
        h = m;
    }
}

// Weighs a 4 x 4 window starting one pixel before (2x, 2y) by 1, 2, 2, 1 along each axis, 36 in
// total. Dividing by the weights actually used keeps edges from darkening: at the top left corner
// of a large level they sum to 5 * 5 = 25. From 2 x 2 to 1 x 1 the four pixels weigh 4 each, a
// plain average. The division rounds down, and the result stays within 0..255.
int TextureRtx::filterSample(const unsigned char* level, int w, int h, int x, int y, int component) const
{
    static const int weights[4] = {1, 2, 2, 1};
    int sum = 0;
    int total = 0;
    for (int j = 0; j < 4; ++j) {
        int row = 2 * y - 1 + j;
        if (row < 0 || row >= h)
            continue;
        for (int i = 0; i < 4; ++i) {
            int column = 2 * x - 1 + i;
            if (column < 0 || column >= w)
                continue;
            int weight = weights[i] * weights[j];
            sum += level[(size_t(row) * w + column) * components + component] * weight;
            total += weight;
        }
    }
    // The middle sample (2x, 2y) always lies inside, so total is never 0.
    return sum / total;
}

std::vector<unsigned char> TextureRtx::encode() const
{
    std::vector<unsigned char> bytes;
    bytes.reserve(HeaderBytes + chainSize);
    appendLe32(bytes, uint32_t(width));
    appendLe32(bytes, uint32_t(height));
    appendLe32(bytes, uint32_t(components));
    appendLe32(bytes, uint32_t(levelCount));
    if (chainSize)
        bytes.insert(bytes.end(), chain, chain + chainSize);
    return bytes;
}

void TextureRtx::save(const String& path, int directoryKind)
{
    if (gFileSystem)
        gFileSystem->saveBuiltFile(path, directoryKind, encode());
}

// Fields are filled as the checks proceed, so layout is meaningful only when this returns true.
bool TextureRtx::readHeader(const unsigned char* data, size_t size, RtxLayout& layout, String& why)
{
    layout = RtxLayout();
    if (!data || size < size_t(HeaderBytes)) {
        why = "shorter than its header";
        return false;
    }
    layout.width = sideOf(readLe32(data));
    layout.height = sideOf(readLe32(data + 4));
    uint32_t components = readLe32(data + 8);
    uint32_t levels = readLe32(data + 12);
    if (layout.width < 1 || layout.height < 1) {
        why = formatString("bad size %d x %d", layout.width, layout.height);
        return false;
    }
    if (components != 3 && components != 4) {
        why = formatString("bad component count %u", components);
        return false;
    }
    layout.components = int(components);
    int chainLength = getChainLength(layout.width, layout.height);
    // Compared while still unsigned, so a word such as 0xffffffff is refused instead of becoming
    // -1. This must precede getChainBytes, which loops once per level.
    if (levels < 1 || levels > uint32_t(chainLength)) {
        why = formatString("bad level count %u", levels);
        return false;
    }
    layout.levelCount = int(levels);
    layout.chainBytes = getChainBytes(layout.width, layout.height, layout.components, layout.levelCount);
    // The header's 16 bytes are known to be present, so the subtraction cannot wrap. A 4 x 4 RGB
    // file of three levels needs 63 bytes after the header, 79 in all; extra bytes at the end are
    // allowed.
    if (layout.chainBytes > size - HeaderBytes) {
        why = formatString("%zu bytes of levels missing", layout.chainBytes - (size - HeaderBytes));
        return false;
    }
    return true;
}

bool TextureRtx::load(const String& path)
{
    discard();
    String fullPath = FileSystem::ensureExtension("rtx", path);
    unsigned char* buffer = nullptr;
    int length = 0;
    if (!readRawFile(fullPath, buffer, length) || !buffer)
        return false;
    // The raw buffer is this method's to free, so the bytes are copied and it is released before
    // any check can return.
    fileBytes.assign(buffer, buffer + length);
    delete[] buffer;

    RtxLayout layout;
    String why;
    if (!readHeader(fileBytes.data(), fileBytes.size(), layout, why)) {
        logError(formatString("Damaged texture file %s: %s\n", fullPath.c_str(), why.c_str()));
        discard();
        return false;
    }
    width = layout.width;
    height = layout.height;
    components = layout.components;
    levelCount = layout.levelCount;
    // Points into fileBytes, which must stay unchanged while chain is in use. chainSize comes from
    // the header, so bytes after the last level are not part of the chain.
    chain = fileBytes.data() + HeaderBytes;
    chainSize = layout.chainBytes;
    return true;
}
