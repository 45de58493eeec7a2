/*
 * Turns mip chains of 8-bit RGB or RGBA pixels into block-compressed texture files and back. A
 * file holds five little-endian header words, the blocks of each level from the largest down and,
 * for square images, a short run of raw pixels. Writing goes from encode through encodeLevel,
 * which may split a level among threads, to one block encoder per 4 x 4 block; that picks two
 * endpoint colours and then an index per pixel. Reading needs readHeader to accept the sizes
 * first, because decodeLevel checks no bounds. The object holds one decoded image, and load,
 * decode and encode each empty it before they work.
 */
#include "render/texture/TextureCtx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/LogSystem.h"
#include "render/texture/TextureRtx.h"

namespace {

// Single-colour endpoint pairs (low, high) by 8-bit value: the point
// low * s + (high - low) * s / 3 lies as close to the value as any pair can
// (s = 8 for 5-bit, 4 for 6-bit endpoints). printSingleColorTables prints
// the rule that made them.
const unsigned char singleColor5[256][2] = {
    {0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {1, 1},
    {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 3}, {1, 3}, {2, 2},
    {2, 2}, {2, 2}, {2, 3}, {1, 5}, {1, 5}, {2, 4}, {2, 4}, {3, 3},
    {3, 3}, {3, 3}, {3, 4}, {2, 6}, {2, 6}, {3, 5}, {3, 5}, {4, 4},
    {4, 4}, {4, 4}, {4, 5}, {4, 5}, {4, 5}, {4, 6}, {3, 8}, {5, 5},
    {5, 5}, {5, 5}, {5, 6}, {5, 6}, {5, 6}, {5, 7}, {4, 9}, {6, 6},
    {6, 6}, {6, 6}, {6, 7}, {6, 7}, {6, 7}, {6, 8}, {5, 10}, {7, 7},
    {7, 7}, {7, 7}, {7, 8}, {7, 8}, {7, 8}, {7, 9}, {6, 11}, {8, 8},
    {8, 8}, {8, 8}, {8, 9}, {6, 13}, {6, 13}, {8, 10}, {8, 10}, {9, 9},
    {9, 9}, {9, 9}, {9, 10}, {7, 14}, {7, 14}, {9, 11}, {9, 11}, {10, 10},
    {10, 10}, {10, 10}, {10, 11}, {8, 15}, {8, 15}, {10, 12}, {10, 12}, {11, 11},
    {11, 11}, {11, 11}, {11, 12}, {9, 16}, {9, 16}, {11, 13}, {11, 13}, {12, 12},
    {12, 12}, {12, 12}, {12, 13}, {10, 17}, {10, 17}, {12, 14}, {12, 14}, {13, 13},
    {13, 13}, {13, 13}, {13, 14}, {11, 18}, {11, 18}, {13, 15}, {13, 15}, {14, 14},
    {14, 14}, {14, 14}, {14, 15}, {12, 19}, {12, 19}, {14, 16}, {14, 16}, {15, 15},
    {15, 15}, {15, 15}, {15, 16}, {13, 20}, {13, 20}, {15, 17}, {15, 17}, {16, 16},
    {16, 16}, {16, 16}, {16, 17}, {16, 17}, {16, 17}, {16, 18}, {12, 26}, {17, 17},
    {17, 17}, {17, 17}, {17, 18}, {17, 18}, {17, 18}, {17, 19}, {13, 27}, {18, 18},
    {18, 18}, {18, 18}, {18, 19}, {18, 19}, {18, 19}, {18, 20}, {14, 28}, {19, 19},
    {19, 19}, {19, 19}, {19, 20}, {19, 20}, {19, 20}, {19, 21}, {15, 29}, {20, 20},
    {20, 20}, {20, 20}, {20, 21}, {20, 21}, {20, 21}, {20, 22}, {16, 30}, {21, 21},
    {21, 21}, {21, 21}, {21, 22}, {21, 22}, {21, 22}, {21, 23}, {17, 31}, {22, 22},
    {22, 22}, {22, 22}, {22, 23}, {22, 23}, {22, 23}, {22, 24}, {22, 24}, {23, 23},
    {23, 23}, {23, 23}, {23, 24}, {23, 24}, {23, 24}, {23, 25}, {23, 25}, {24, 24},
    {24, 24}, {24, 24}, {24, 25}, {24, 25}, {24, 25}, {24, 26}, {24, 26}, {25, 25},
    {25, 25}, {25, 25}, {25, 26}, {25, 26}, {25, 26}, {25, 27}, {25, 27}, {26, 26},
    {26, 26}, {26, 26}, {26, 27}, {26, 27}, {26, 27}, {26, 28}, {26, 28}, {27, 27},
    {27, 27}, {27, 27}, {27, 28}, {27, 28}, {27, 28}, {27, 29}, {27, 29}, {28, 28},
    {28, 28}, {28, 28}, {28, 29}, {28, 29}, {28, 29}, {28, 30}, {28, 30}, {29, 29},
    {29, 29}, {29, 29}, {29, 30}, {29, 30}, {29, 30}, {29, 31}, {29, 31}, {30, 30},
    {30, 30}, {30, 30}, {30, 31}, {30, 31}, {30, 31}, {30, 31}, {31, 31}, {31, 31},
    {31, 31}, {31, 31}, {31, 31}, {31, 31}, {31, 31}, {31, 31}, {31, 31}, {31, 31},
};

// The same rule with 4 between neighbouring endpoints. Value 99 has {20, 34}: 80 + 56 / 3 = 98.67,
// closer than the 97.33 that the tighter pair {24, 25} would reach.
const unsigned char singleColor6[256][2] = {
    {0, 0}, {0, 1}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 2}, {1, 3},
    {2, 2}, {2, 3}, {1, 5}, {2, 4}, {3, 3}, {3, 4}, {2, 6}, {3, 5},
    {4, 4}, {4, 5}, {4, 5}, {3, 8}, {5, 5}, {5, 6}, {5, 6}, {4, 9},
    {6, 6}, {6, 7}, {6, 7}, {5, 10}, {7, 7}, {7, 8}, {7, 8}, {6, 11},
    {8, 8}, {8, 9}, {6, 13}, {8, 10}, {9, 9}, {9, 10}, {7, 14}, {9, 11},
    {10, 10}, {10, 11}, {8, 15}, {10, 12}, {11, 11}, {11, 12}, {9, 16}, {11, 13},
    {12, 12}, {12, 13}, {10, 17}, {12, 14}, {13, 13}, {13, 14}, {11, 18}, {13, 15},
    {14, 14}, {14, 15}, {12, 19}, {14, 16}, {15, 15}, {15, 16}, {13, 20}, {15, 17},
    {16, 16}, {16, 17}, {16, 17}, {12, 26}, {17, 17}, {17, 18}, {17, 18}, {13, 27},
    {18, 18}, {18, 19}, {18, 19}, {14, 28}, {19, 19}, {19, 20}, {19, 20}, {15, 29},
    {20, 20}, {20, 21}, {20, 21}, {16, 30}, {21, 21}, {21, 22}, {21, 22}, {17, 31},
    {22, 22}, {22, 23}, {22, 23}, {18, 32}, {23, 23}, {23, 24}, {23, 24}, {19, 33},
    {24, 24}, {24, 25}, {24, 25}, {20, 34}, {25, 25}, {25, 26}, {25, 26}, {21, 35},
    {26, 26}, {26, 27}, {26, 27}, {22, 36}, {27, 27}, {27, 28}, {27, 28}, {23, 37},
    {28, 28}, {28, 29}, {28, 29}, {24, 38}, {29, 29}, {29, 30}, {29, 30}, {25, 39},
    {30, 30}, {30, 31}, {30, 31}, {26, 40}, {31, 31}, {31, 32}, {31, 32}, {27, 41},
    {32, 32}, {32, 33}, {24, 49}, {32, 34}, {33, 33}, {33, 34}, {25, 50}, {33, 35},
    {34, 34}, {34, 35}, {26, 51}, {34, 36}, {35, 35}, {35, 36}, {27, 52}, {35, 37},
    {36, 36}, {36, 37}, {28, 53}, {36, 38}, {37, 37}, {37, 38}, {29, 54}, {37, 39},
    {38, 38}, {38, 39}, {30, 55}, {38, 40}, {39, 39}, {39, 40}, {31, 56}, {39, 41},
    {40, 40}, {40, 41}, {32, 57}, {40, 42}, {41, 41}, {41, 42}, {33, 58}, {41, 43},
    {42, 42}, {42, 43}, {34, 59}, {42, 44}, {43, 43}, {43, 44}, {35, 60}, {43, 45},
    {44, 44}, {44, 45}, {36, 61}, {44, 46}, {45, 45}, {45, 46}, {37, 62}, {45, 47},
    {46, 46}, {46, 47}, {38, 63}, {46, 48}, {47, 47}, {47, 48}, {47, 48}, {47, 49},
    {48, 48}, {48, 49}, {48, 49}, {48, 50}, {49, 49}, {49, 50}, {49, 50}, {49, 51},
    {50, 50}, {50, 51}, {50, 51}, {50, 52}, {51, 51}, {51, 52}, {51, 52}, {51, 53},
    {52, 52}, {52, 53}, {52, 53}, {52, 54}, {53, 53}, {53, 54}, {53, 54}, {53, 55},
    {54, 54}, {54, 55}, {54, 55}, {54, 56}, {55, 55}, {55, 56}, {55, 56}, {55, 57},
    {56, 56}, {56, 57}, {56, 57}, {56, 58}, {57, 57}, {57, 58}, {57, 58}, {57, 59},
    {58, 58}, {58, 59}, {58, 59}, {58, 60}, {59, 59}, {59, 60}, {59, 60}, {59, 61},
    {60, 60}, {60, 61}, {60, 61}, {60, 62}, {61, 61}, {61, 62}, {61, 62}, {61, 63},
    {62, 62}, {62, 63}, {62, 63}, {63, 63}, {63, 63}, {63, 63}, {63, 63}, {63, 63},
};
// Shared by the scoring, the index choice and the table search, so that all three place the inner
// palette colours at the same points.
const float OneThird = 0.33333334f;

uint32_t readLe32(const unsigned char* p)
{
    // The casts come before the shifts: a byte of 128 or more shifted by 24 as a plain int would
    // not fit its positive range.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readLe16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

void appendLe32(std::vector<unsigned char>& out, uint32_t value)
{
    // Low byte first, the order readLe32 expects, whatever the byte order of the machine.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendLe16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

uint32_t makeFourCC(const char* text)
{
    // The first letter lands in the lowest byte, so appendLe32 writes the four letters to the file
    // in reading order.
    return readLe32(reinterpret_cast<const unsigned char*>(text));
}

// Just the low 16 bits count, taken as signed: 0x00010100 gives 256, while 0x8000 gives -32768 and
// then fails the power of two test. The largest side that passes is 16384.
int sideOf(uint32_t word) { return static_cast<int16_t>(word & 0xffff); }

// A power of two shares no bit with the number below it: 64 & 63 is 0, 96 & 95 is 64. Zero and
// negative values are turned away by the first test.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// An 8-bit component to 5 or 6 bits, rounded as the encoder does.
int to5(int c) { return std::min(std::max(c + 4, 0), 255) >> 3; }
// Half a step is added before the shift, 2 of 4 here and 4 of 8 for five bits. The clamp matters
// at both ends: 255 + 2 would otherwise shift to 64 and spill into the next field, and
// refineEndpoints passes values below 0 and above 255.
int to6(int c) { return std::min(std::max(c + 2, 0), 255) >> 2; }

// Red takes the top five bits, green the middle six and blue the low five. Components may lie
// outside 0 to 255, since to5 and to6 clamp them.
uint16_t pack565(int r, int g, int b) { return uint16_t(to5(r) << 11 | to6(g) << 5 | to5(b)); }

// RGB565 back to 8 bits without replicating the high bits, as the encoder
// scores colours and the decoder expands them.
int red565(uint16_t c) { return (c >> 11) << 3; }
// The largest field, 63, becomes 252, so pure white reads back as 248, 252, 248.
int green565(uint16_t c) { return ((c >> 5) & 63) << 2; }
int blue565(uint16_t c) { return (c & 31) << 3; }

} // namespace

TextureCtx::TextureCtx() = default;

TextureCtx::~TextureCtx() = default;

// Runs at the start of each load, decode and encode, so a call that fails leaves no pixels or
// sizes of an earlier image behind.
void TextureCtx::discard()
{
    // Buffers keep their room: one object decodes many files in turn.
    fileBytes.clear();
    decoded.clear();
    height = width = components = levelCount = 0;
    fourCC = 0;
    variant = VariantDxt5;
}

// ---- Sizes and the header check ----

size_t TextureCtx::getLevelBlockBytes(int w, int h, int blockVariant)
{
    // Part blocks count as whole ones: a 2 x 1 level still takes one block, and an 8 x 8 level
    // takes four.
    size_t blocks = size_t((w + 3) / 4) * size_t((h + 3) / 4);
    // The 16-byte kinds put 8 bytes of alpha in front of the same 8 bytes of colour.
    return blocks * (blockVariant == VariantDxt1 ? 8 : 16);
}

int TextureCtx::getTailPixelCount(int count)
{
    // A full chain of a square image ends in levels of 4 x 4, 2 x 2 and 1 x 1 pixels, which gives
    // 16 + 4 + 1 = 21. Two levels give 4 + 1 = 5. encode and readHeader both size the tail with
    // this, so they must keep agreeing.
    if (count <= 0)
        return 0;
    if (count == 1)
        return 1;
    if (count == 2)
        return 5;
    return 21;
}

bool TextureCtx::readHeader(const unsigned char* data, size_t size, CtxLayout& layout, String& why)
{
    // The layout is filled as the checks go on, so after a false return it may be half set and
    // only the reason in why is of use.
    layout = CtxLayout();
    if (!data || size < size_t(HeaderBytes)) {
        why = "shorter than its header";
        return false;
    }
    // The height is stored before the width, as encode writes them.
    layout.height = sideOf(readLe32(data));
    layout.width = sideOf(readLe32(data + 4));
    uint32_t comps = readLe32(data + 8);
    uint32_t levels = readLe32(data + 12);
    uint32_t code = readLe32(data + 16);
    if (!isPowerOfTwo(layout.width) || !isPowerOfTwo(layout.height)) {
        why = formatString("bad size %d x %d", layout.width, layout.height);
        return false;
    }
    if (comps == 0)
        comps = 1;
    if (comps != 3 && comps != 4) {
        why = formatString("bad component count %u", comps);
        return false;
    }
    layout.components = int(comps);
    // Compared while still unsigned: a count such as 0xFFFFFFFF fails here instead of turning into
    // a negative int below.
    if (levels < 1 || levels > uint32_t(TextureRtx::getChainLength(layout.width, layout.height))) {
        why = formatString("bad level count %u", levels);
        return false;
    }
    layout.levelCount = int(levels);
    // A code that is neither DXT1 nor DXT3 is not an error; its blocks are read as DXT5.
    if (code == makeFourCC("DXT1"))
        layout.variant = VariantDxt1;
    else if (code == makeFourCC("DXT3"))
        layout.variant = VariantDxt3;
    else
        layout.variant = VariantDxt5;
    // Sides halve down to 1 and stay there, as in encode and decode. An 8 x 8 DXT1 image with four
    // levels has 4 + 1 + 1 + 1 = 7 blocks, 56 bytes.
    int w = layout.width, h = layout.height;
    for (int level = 0; level < layout.levelCount; ++level) {
        layout.blockBytes += getLevelBlockBytes(w, h, layout.variant);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Images that are not square carry no tail, so none may be asked for here.
    if (layout.width == layout.height)
        layout.tailBytes = size_t(getTailPixelCount(layout.levelCount)) * size_t(layout.components);
    size_t needed = layout.blockBytes + layout.tailBytes;
    // The subtraction cannot wrap, because the first check made sure size covers the header. Extra
    // bytes after the needed ones are accepted.
    if (needed > size - HeaderBytes) {
        why = formatString("%zu bytes missing", needed - (size - HeaderBytes));
        return false;
    }
    return true;
}

// ---- Writing ----

bool TextureCtx::encode(const unsigned char* chain, int imageWidth, int imageHeight, int imageComponents,
                        int count, std::vector<unsigned char>& out)
{
    // The chain must hold count levels without gaps, largest first, with imageComponents bytes per
    // pixel. Its length is not passed, so the caller answers for it. On a false return out is
    // empty.
    discard();
    out.clear();
    if (!chain || !isPowerOfTwo(imageWidth) || !isPowerOfTwo(imageHeight))
        return false;
    // Anything else would read the chain with the wrong stride or past its end.
    if ((imageComponents != 3 && imageComponents != 4) || count < 1 ||
        count > TextureRtx::getChainLength(imageWidth, imageHeight))
        return false;

    // The component count alone picks the format. Three-component pixels get an alpha of 255
    // later, so their DXT1 blocks stay opaque.
    variant = imageComponents == 3 ? VariantDxt1 : VariantDxt5;
    appendLe32(out, uint32_t(imageHeight));
    appendLe32(out, uint32_t(imageWidth));
    appendLe32(out, uint32_t(imageComponents));
    appendLe32(out, uint32_t(count));
    appendLe32(out, makeFourCC(variant == VariantDxt1 ? "DXT1" : "DXT5"));

    size_t offset = 0;
    size_t tailOffset = 0;
    // The tail starts where the last three levels start, or at the first level if there are fewer.
    // With four levels of an 8 x 8 RGB image that is level 1, at byte 8 * 8 * 3 = 192.
    int tailLevel = std::max(count - 3, 0);
    int w = imageWidth, h = imageHeight;
    for (int level = 0; level < count; ++level) {
        if (level == tailLevel)
            tailOffset = offset;
        encodeLevel(chain + offset, w, h, imageComponents, variant, out);
        offset += size_t(w) * size_t(h) * size_t(imageComponents);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // These pixels are copied uncompressed. readHeader counts them as part of a square file, so a
    // file without them would be refused.
    if (imageWidth == imageHeight) {
        const unsigned char* tail = chain + tailOffset;
        out.insert(out.end(), tail, tail + size_t(getTailPixelCount(count)) * size_t(imageComponents));
    }
    return true;
}

bool TextureCtx::save(const unsigned char* chain, int imageWidth, int imageHeight, int imageComponents, int count,
                      const String& path, int directoryKind)
{
    // The whole file is built in memory first; an image that encode refuses never reaches the file
    // system.
    std::vector<unsigned char> bytes;
    if (!encode(chain, imageWidth, imageHeight, imageComponents, count, bytes))
        return false;
    return gFileSystem && gFileSystem->saveBuiltFile(path, directoryKind, bytes);
}

void TextureCtx::encodeLevel(const unsigned char* pixels, int w, int h, int pixelComponents, int blockVariant,
                             std::vector<unsigned char>& out) const
{
    // Only 3 and 4 occur as strides here, and encode has already checked for them.
    const int c = pixelComponents == 4 ? 4 : 3;
    const int blockRows = (h + 3) / 4;
    const int blocksPerRow = (w + 3) / 4;
    const size_t blockBytes = blockVariant == VariantDxt1 ? 8 : 16;
    // Every block stands alone, so bands of block rows are encoded side by
    // side and joined in order: the bytes are those of one pass. The first
    // start builds every texture of the pack, which one core makes slow.
    const int bandCount = encodeBandCount(blockRows, blocksPerRow);
    // A single band appends straight to out and needs neither a thread nor a second buffer.
    if (bandCount <= 1) {
        encodeBlockRows(pixels, w, h, c, blockVariant, 0, blockRows, out);
        return;
    }
    // Sized in full before a thread starts, so the vector never moves, and each band writes to its
    // own element without a lock.
    std::vector<std::vector<unsigned char>> bands(static_cast<size_t>(bandCount));
    std::vector<std::thread> workers;
    workers.reserve(size_t(bandCount - 1));
    // A band ends on the row where the next begins, which leaves no gap and no overlap: ten rows
    // in four bands split at 0, 2, 5, 7 and 10. The product is taken in 64 bits.
    auto bandRows = [&](int band, int& first, int& last) {
        first = int(int64_t(blockRows) * band / bandCount);
        last = int(int64_t(blockRows) * (band + 1) / bandCount);
    };
    // The band number is captured by value because the loop changes it while the threads run. The
    // rest is captured by reference and lives until the joins below.
    for (int band = 1; band < bandCount; ++band)
        workers.emplace_back([&, band] {
            int first, last;
            bandRows(band, first, last);
            encodeBlockRows(pixels, w, h, c, blockVariant, first, last, bands[size_t(band)]);
        });
    // Band 0 is done on the calling thread, so bandCount bands need one thread fewer.
    int first, last;
    bandRows(0, first, last);
    encodeBlockRows(pixels, w, h, c, blockVariant, first, last, bands[0]);
    // The bands may be read only after these joins, and joining in band order does not hold up the
    // work.
    for (std::thread& worker : workers)
        worker.join();
    out.reserve(out.size() + size_t(blockRows) * size_t(blocksPerRow) * blockBytes);
    for (const std::vector<unsigned char>& band : bands)
        out.insert(out.end(), band.begin(), band.end());
}

int TextureCtx::encodeBandCount(int blockRows, int blocksPerRow)
{
    // Small levels are not worth a thread's start.
    constexpr int BlocksPerBand = 512;
    // A 256 x 256 level has 64 * 64 = 4096 blocks and so asks for 8 bands, while a 64 x 64 level
    // has 256, which divides to 0 and is raised to 1 at the end.
    const int64_t blocks = int64_t(blockRows) * blocksPerRow;
    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most eight bands, and no more than there are block rows, because a band is made of whole
    // rows.
    const int64_t bands = std::min<int64_t>({blocks / BlocksPerBand, int64_t(std::min(cores, 8u)), blockRows});
    return int(std::max<int64_t>(bands, 1));
}

void TextureCtx::encodeBlockRows(const unsigned char* pixels, int w, int h, int c, int blockVariant, int firstRow,
                                 int endRow, std::vector<unsigned char>& out) const
{
    Block block;
    for (int y = firstRow * 4; y < h && y < endRow * 4; y += 4) {
        for (int x = 0; x < w; x += 4) {
            block.count = 0;
            // p is the place in the full 4 x 4 block, counted row by row; k counts the pixels that
            // exist. In a 2 x 2 level p takes 0, 1, 4 and 5 while k runs from 0 to 3, and position
            // keeps the link for the index bits.
            for (int p = 0; p < 16; ++p) {
                int column = x + (p & 3);
                int row = y + (p >> 2);
                if (column >= w || row >= h)
                    continue;
                size_t index = size_t(row) * w + column;
                const unsigned char* source = pixels + index * c;
                int k = block.count++;
                block.position[k] = p;
                block.rgb[k][0] = source[0];
                block.rgb[k][1] = source[1];
                block.rgb[k][2] = source[2];
                block.alpha[k] = c == 4 ? source[3] : 255;
                // The rounded colour serves as an endpoint candidate, while the exact components
                // beside it are what the errors are measured against.
                block.color[k] = pack565(source[0], source[1], source[2]);
                block.red[k] = source[0];
                block.green[k] = source[1];
                block.blue[k] = source[2];
            }
            // blockError computes all sixteen lanes, so the unused ones need a defined value. They
            // do not enter its sum.
            for (int k = block.count; k < 16; ++k) {
                block.red[k] = block.green[k] = block.blue[k] = 0.0f;
                block.alpha[k] = 255;
            }
            if (blockVariant == VariantDxt1)
                encodeDxt1Block(block, out);
            else
                encodeDxt5Block(block, out);
        }
    }
}

void TextureCtx::encodeDxt1Block(const Block& block, std::vector<unsigned char>& out) const
{
    bool transparent = false;
    bool oneColor = true;
    // One pixel with alpha under 128 switches the whole block to the palette with transparent
    // black. computeColorIndices uses the same limit and has to keep it.
    for (int k = 0; k < block.count; ++k) {
        if (block.alpha[k] < 128)
            transparent = true;
        if (std::memcmp(block.rgb[k], block.rgb[0], 3) != 0)
            oneColor = false;
    }
    uint16_t c0, c1;
    // In the four-colour palette the table pair hits the colour at one third of the way instead of
    // at an endpoint. Red 99 gets 10 and 17, and (2 * 80 + 136) / 3 = 98.67. Swapping the pair
    // below keeps that colour and moves it from entry 2 to entry 3.
    if (oneColor) {
        int low[3], high[3];
        getSingleColorPair(block.rgb[0][0], 5, low[0], high[0]);
        getSingleColorPair(block.rgb[0][1], 6, low[1], high[1]);
        getSingleColorPair(block.rgb[0][2], 5, low[2], high[2]);
        c0 = uint16_t(low[0] << 11 | low[1] << 5 | low[2]);
        c1 = uint16_t(high[0] << 11 | high[1] << 5 | high[2]);
    } else {
        chooseEndpoints(block, c0, c1);
    }
    // The order of the endpoints picks the palette: c0 <= c1 has three
    // colours and transparent black.
    if ((transparent && c0 > c1) || (!transparent && c0 < c1))
        std::swap(c0, c1);
    appendLe16(out, c0);
    appendLe16(out, c1);
    // Worked out after the swap, because an index names a palette entry by the order of the
    // endpoints.
    appendLe32(out, computeColorIndices(block, c0, c1, transparent, transparent));
}

void TextureCtx::encodeDxt5Block(const Block& block, std::vector<unsigned char>& out) const
{
    // Both start at the far end, so the first pixel sets them. A block has at least one pixel,
    // which makes a0 <= a1 certain after the loop.
    int a0 = 255, a1 = 0;
    for (int k = 0; k < block.count; ++k) {
        a0 = std::min(a0, block.alpha[k]);
        a1 = std::max(a1, block.alpha[k]);
    }
    // a0 <= a1: the six-value palette with 0 and 255 at its end.
    const int palette[8] = {a0,
                            a1,
                            (4 * a0 + a1 + 2) / 5,
                            (3 * a0 + 2 * a1 + 2) / 5,
                            (2 * a0 + 3 * a1 + 2) / 5,
                            (a0 + 4 * a1 + 2) / 5,
                            0,
                            255};
    uint64_t bits = 0;
    // The nearest entry wins and a tie keeps the lower index. Alphas equal to the smallest or
    // largest of the block are met exactly.
    for (int k = 0; k < block.count; ++k) {
        int best = 0;
        int bestDistance = std::abs(palette[0] - block.alpha[k]);
        for (int e = 1; e < 8; ++e) {
            int distance = std::abs(palette[e] - block.alpha[k]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = e;
            }
        }
        // Three bits per pixel, placed by position, make 48 bits. Places outside the level keep
        // index 0.
        bits |= uint64_t(best) << (3 * block.position[k]);
    }
    out.push_back(static_cast<unsigned char>(a0));
    out.push_back(static_cast<unsigned char>(a1));
    // Six bytes, lowest first, follow the two alpha endpoints; the colour part then fills the
    // block to 16 bytes.
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));

    uint16_t c0, c1;
    chooseEndpoints(block, c0, c1);
    // decodeLevel reads four colours from a DXT5 block in either order. What matters here is that
    // the swap comes before the indices are computed.
    if (c0 < c1)
        std::swap(c0, c1);
    appendLe16(out, c0);
    appendLe16(out, c1);
    appendLe32(out, computeColorIndices(block, c0, c1, false, false));
}

// ---- The endpoint search ----

float TextureCtx::blockError(const Block& block, uint16_t c0, uint16_t c1)
{
    // The score is the sum, over the block's pixels, of the squared RGB distance to the nearest of
    // four palette colours. Exchanging c0 and c1 yields the same four colours, so the swaps made
    // by the block encoders do not change it.
    float pr[4], pg[4], pb[4];
    pr[0] = float(red565(c0));
    pg[0] = float(green565(c0));
    pb[0] = float(blue565(c0));
    pr[1] = float(red565(c1));
    pg[1] = float(green565(c1));
    pb[1] = float(blue565(c1));
    // Entry 2 lies a third of the way from c0 to c1 and entry 3 two thirds: 0 and 240 give 80 and
    // 160.
    pr[2] = (pr[1] + 2.0f * pr[0]) * OneThird;
    pg[2] = (pg[1] + 2.0f * pg[0]) * OneThird;
    pb[2] = (pb[1] + 2.0f * pb[0]) * OneThird;
    pr[3] = (2.0f * pr[1] + pr[0]) * OneThird;
    pg[3] = (2.0f * pg[1] + pg[0]) * OneThird;
    pb[3] = (2.0f * pb[1] + pb[0]) * OneThird;

    // All sixteen lanes at once (those past count are ignored), so the
    // compiler can keep the distances in vector registers.
    float best[16];
    for (int k = 0; k < 16; ++k) {
        float dr = block.red[k] - pr[0], dg = block.green[k] - pg[0], db = block.blue[k] - pb[0];
        best[k] = dr * dr + dg * dg + db * db;
    }
    for (int e = 1; e < 4; ++e) {
        for (int k = 0; k < 16; ++k) {
            float dr = block.red[k] - pr[e], dg = block.green[k] - pg[e], db = block.blue[k] - pb[e];
            float distance = dr * dr + dg * dg + db * db;
            best[k] = distance < best[k] ? distance : best[k];
        }
    }
    // Only lanes that stand for real pixels are added.
    float error = 0.0f;
    for (int k = 0; k < block.count; ++k)
        error += best[k];
    return error;
}

// Gives two endpoints in no fixed order; the callers sort them. Quality 0 or less takes the two
// colours farthest apart, 1 takes the pair of block colours with the least error, and higher
// values also move that pair off the block's own colours.
void TextureCtx::chooseEndpoints(const Block& block, uint16_t& c0, uint16_t& c1) const
{
    if (qualityLevel <= 0) {
        c0 = c1 = block.color[0];
        // Below any distance, so the first pair is taken even when its colours are equal.
        int bestDistance = -1;
        for (int i = 0; i < block.count; ++i) {
            for (int j = i + 1; j < block.count; ++j) {
                float dr = float(red565(block.color[i]) - red565(block.color[j]));
                float dg = float(green565(block.color[i]) - green565(block.color[j]));
                float db = float(blue565(block.color[i]) - blue565(block.color[j]));
                int distance = int(dr * dr + dg * dg + db * db);
                if (distance > bestDistance) {
                    bestDistance = distance;
                    c0 = block.color[i];
                    c1 = block.color[j];
                }
            }
        }
        return;
    }

    // Blocks repeat colours (flat plating, soft gradients): the error of a
    // pair of colours is worked out once, in the same search order.
    uint16_t distinct[16];
    int slot[16];
    int distinctCount = 0;
    // slot maps each pixel to its entry in distinct, which lets the pair loops below run over
    // pixels and still look up errors by colour.
    for (int k = 0; k < block.count; ++k) {
        int d = 0;
        while (d < distinctCount && distinct[d] != block.color[k])
            ++d;
        if (d == distinctCount)
            distinct[distinctCount++] = block.color[k];
        slot[k] = d;
    }
    // A real error is never negative, so -1 marks a pair not yet scored.
    float known[16][16];
    for (int a = 0; a < distinctCount; ++a)
        for (int b = 0; b < distinctCount; ++b)
            known[a][b] = -1.0f;

    c0 = c1 = block.color[0];
    float best = -1.0f;
    for (int i = 0; i < block.count; ++i) {
        for (int j = i + 1; j < block.count; ++j) {
            float& error = known[slot[i]][slot[j]];
            if (error < 0.0f)
                error = blockError(block, block.color[i], block.color[j]);
            // Strictly smaller, so the first of several equal pairs stays. Changing the loop order
            // could therefore change the bytes of the file.
            if (best < 0.0f || error < best) {
                best = error;
                c0 = block.color[i];
                c1 = block.color[j];
            }
        }
    }
    // A block of one pixel, as in a 1 x 1 level, has no pairs and reaches this line with its own
    // colour as both endpoints.
    if (best < 0.0f)
        best = blockError(block, c0, c1);
    // The limit is for the whole block, not per pixel: sixteen pixels may share a summed squared
    // error of 10.
    if (best <= 10.0f || qualityLevel == 1)
        return;
    // Steps of 8, 4, 2 and 1, each starting from the best pair so far. A pass scores 2 * 125
    // candidates, so a hard block costs up to 1000 calls of blockError on top of the pairs.
    for (int step = 8; step >= 1; step /= 2) {
        refineEndpoints(block, step, c0, c1, best);
        if (best <= 10.0f)
            break;
    }
}

void TextureCtx::refineEndpoints(const Block& block, int step, uint16_t& c0, uint16_t& c1, float& best)
{
    // At step 8 this is -16 to 16: up to two fields of red or blue, or four of green. At step 1
    // the rounding in pack565 swallows changes of red and blue, and just +2 on green still reaches
    // the next field.
    const int offsets[5] = {-2 * step, -step, 0, step, 2 * step};
    // One endpoint searched around where it started, the other held.
    auto refine = [&](uint16_t& moving, bool first) {
        // Candidates are built from this copy, because moving changes as soon as a better one is
        // found.
        const uint16_t start = moving;
        for (int r : offsets)
            for (int g : offsets)
                for (int b : offsets) {
                    uint16_t candidate = pack565(red565(start) + r, green565(start) + g, blue565(start) + b);
                    float error = first ? blockError(block, candidate, c1) : blockError(block, c0, candidate);
                    // best comes in as the error of the current pair and can only fall, so an
                    // endpoint is replaced just when the block improves.
                    if (error < best) {
                        best = error;
                        moving = candidate;
                    }
                }
    };
    // c0 first against the old c1, then c1 against the new c0.
    refine(c0, true);
    refine(c1, false);
}

uint32_t TextureCtx::computeColorIndices(const Block& block, uint16_t c0, uint16_t c1, bool threeColor,
                                         bool useAlpha)
{
    // threeColor has to match the endpoint order the caller settled on: a DXT1 reader takes the
    // palette from c0 > c1 alone, and no flag is stored.
    float pr[4], pg[4], pb[4];
    pr[0] = float(red565(c0));
    pg[0] = float(green565(c0));
    pb[0] = float(blue565(c0));
    pr[1] = float(red565(c1));
    pg[1] = float(green565(c1));
    pb[1] = float(blue565(c1));
    int entries;
    if (threeColor) {
        // The third colour is the midpoint. Entry 3 is left unset, and entries = 3 keeps the
        // search away from it.
        pr[2] = (pr[0] + pr[1]) * 0.5f;
        pg[2] = (pg[0] + pg[1]) * 0.5f;
        pb[2] = (pb[0] + pb[1]) * 0.5f;
        entries = 3;
    } else {
        pr[2] = (pr[1] + 2.0f * pr[0]) * OneThird;
        pg[2] = (pg[1] + 2.0f * pg[0]) * OneThird;
        pb[2] = (pb[1] + 2.0f * pb[0]) * OneThird;
        pr[3] = (2.0f * pr[1] + pr[0]) * OneThird;
        pg[3] = (2.0f * pg[1] + pg[0]) * OneThird;
        pb[3] = (2.0f * pb[1] + pb[0]) * OneThird;
        entries = 4;
    }
    uint32_t word = 0;
    for (int k = 0; k < block.count; ++k) {
        uint32_t index = 0;
        // Index 3 is transparent black in this palette, so the colour of such a pixel is dropped.
        if (useAlpha && block.alpha[k] < 128) {
            index = 3;
        } else {
            int bestDistance = 0;
            for (int e = 0; e < entries; ++e) {
                float dr = block.red[k] - pr[e], dg = block.green[k] - pg[e], db = block.blue[k] - pb[e];
                int distance = int(dr * dr + dg * dg + db * db);
                // Ties keep the lower index. With c0 equal to c1 all entries match and 0 wins,
                // which keeps an opaque DXT1 block off index 3, read back as transparent in that
                // case.
                if (e == 0 || distance < bestDistance) {
                    bestDistance = distance;
                    index = uint32_t(e);
                }
            }
        }
        // Two bits per pixel at its place in the full block; places outside the level stay 0.
        word |= index << (2 * block.position[k]);
    }
    return word;
}

// ---- Reading ----

bool TextureCtx::load(const String& path, int directoryKind)
{
    discard();
    unsigned char* buffer = nullptr;
    int length = 0;
    if (!gFileSystem || !gFileSystem->readWholeFile(path, buffer, length, directoryKind) || !buffer) {
        // The buffer belongs to this method even when the read fails, and delete[] on a null
        // pointer does nothing.
        delete[] buffer;
        return false;
    }
    // Copied into a vector so that the raw buffer can be freed before decode, ahead of the paths
    // that return.
    std::vector<unsigned char> bytes(buffer, buffer + length);
    delete[] buffer;
    String why;
    if (!decode(bytes.data(), bytes.size(), why)) {
        logError(formatString("Damaged texture file %s: %s\n", path.c_str(), why.c_str()));
        return false;
    }
    // Stored after decode has succeeded, because the discard() inside decode empties fileBytes.
    fileBytes.swap(bytes);
    return true;
}

bool TextureCtx::decode(const unsigned char* data, size_t size, String& why)
{
    // data must not point into fileBytes or decoded, since both are cleared before the header is
    // read.
    discard();
    CtxLayout layout;
    if (!readHeader(data, size, layout, why))
        return false;
    height = layout.height;
    width = layout.width;
    components = layout.components;
    levelCount = layout.levelCount;
    // The code is kept as found in the file, even if it is an unknown one that readHeader maps to
    // DXT5.
    fourCC = readLe32(data + 16);
    variant = layout.variant;

    decoded.assign(TextureRtx::getChainBytes(width, height, components, levelCount), 0);
    // From here no length is checked: readHeader has shown that the blocks of all levels are
    // present. The raw tail is demanded there too, but not read.
    const unsigned char* blocks = data + HeaderBytes;
    unsigned char* out = decoded.data();
    int w = width, h = height;
    for (int level = 0; level < levelCount; ++level) {
        decodeLevel(blocks, w, h, out);
        // The two pointers move at different rates: blocks by the compressed size of the level,
        // out by its pixels.
        blocks += getLevelBlockBytes(w, h, variant);
        out += size_t(w) * size_t(h) * size_t(components);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return true;
}

void TextureCtx::decodeLevel(const unsigned char* blocks, int w, int h, unsigned char* out) const
{
    const int c = components;
    const bool dxt1 = variant == VariantDxt1;
    unsigned char colors[4][4];
    unsigned char alphas[16];
    for (int y = 0; y < h; y += 4) {
        for (int x = 0; x < w; x += 4) {
            // In DXT3 and DXT5 the colour half follows 8 bytes of alpha.
            const unsigned char* colorBlock = dxt1 ? blocks : blocks + 8;
            uint16_t c0 = readLe16(colorBlock);
            uint16_t c1 = readLe16(colorBlock + 2);
            uint32_t indices = readLe32(colorBlock + 4);
            int r0 = red565(c0), g0 = green565(c0), b0 = blue565(c0);
            int r1 = red565(c1), g1 = green565(c1), b1 = blue565(c1);
            colors[0][0] = uint8_t(r0), colors[0][1] = uint8_t(g0), colors[0][2] = uint8_t(b0);
            colors[1][0] = uint8_t(r1), colors[1][1] = uint8_t(g1), colors[1][2] = uint8_t(b1);
            colors[0][3] = colors[1][3] = colors[2][3] = colors[3][3] = 255;
            // Endpoint order has a meaning in DXT1 only; the other two kinds use four colours in
            // either order.
            if (!dxt1 || c0 > c1) {
                // Whole-number division drops the fraction, while the encoder scores with floats:
                // (2 * 248 + 0) / 3 is 165 here and 165.33 there.
                colors[2][0] = uint8_t((2 * r0 + r1) / 3);
                colors[2][1] = uint8_t((2 * g0 + g1) / 3);
                colors[2][2] = uint8_t((2 * b0 + b1) / 3);
                colors[3][0] = uint8_t((r0 + 2 * r1) / 3);
                colors[3][1] = uint8_t((g0 + 2 * g1) / 3);
                colors[3][2] = uint8_t((b0 + 2 * b1) / 3);
            } else {
                colors[2][0] = uint8_t((r0 + r1) / 2);
                colors[2][1] = uint8_t((g0 + g1) / 2);
                colors[2][2] = uint8_t((b0 + b1) / 2);
                colors[3][0] = colors[3][1] = colors[3][2] = colors[3][3] = 0;
            }

            if (variant == VariantDxt3) {
                // Two pixels share a byte, the first in the low four bits. Times 17 stretches 0 to
                // 15 over the full range: 8 gives 136 and 15 gives 255.
                for (int p = 0; p < 16; ++p)
                    alphas[p] = uint8_t(((blocks[p / 2] >> (4 * (p & 1))) & 15) * 17);
            } else if (variant == VariantDxt5) {
                int a0 = blocks[0], a1 = blocks[1];
                int palette[8] = {a0, a1};
                // Six values between the ends, rounded to nearest: 255 and 0 give (6 * 255 + 3) /
                // 7 = 219 next to a0. encodeDxt5Block writes a0 <= a1, so its own blocks take the
                // other branch.
                if (a0 > a1) {
                    for (int i = 1; i < 7; ++i)
                        palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
                } else {
                    // The rounding matches the palette in encodeDxt5Block and has to stay so;
                    // otherwise an index would stand for another alpha than the one chosen.
                    for (int i = 1; i < 5; ++i)
                        palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
                    palette[6] = 0;
                    palette[7] = 255;
                }
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                    bits |= uint64_t(blocks[2 + i]) << (8 * i);
                for (int p = 0; p < 16; ++p)
                    alphas[p] = uint8_t(palette[(bits >> (3 * p)) & 7]);
            }

            // Levels with sides under 4 store a whole block, and the places beyond the edge are
            // skipped instead of written past the row.
            const int columns = std::min(4, w - x);
            const int rows = std::min(4, h - y);
            for (int row = 0; row < rows; ++row) {
                unsigned char* target = out + (size_t(y + row) * w + x) * c;
                for (int column = 0; column < columns; ++column, target += c) {
                    int p = row * 4 + column;
                    const unsigned char* color = colors[(indices >> (2 * p)) & 3];
                    target[0] = color[0];
                    target[1] = color[1];
                    target[2] = color[2];
                    // In DXT1 the alpha comes from the palette entry, 0 for transparent black and
                    // 255 otherwise. Images with three components drop alpha altogether.
                    if (c == 4)
                        target[3] = dxt1 ? color[3] : alphas[p];
                }
            }
            blocks += dxt1 ? 8 : 16;
        }
    }
}

// ---- The single-colour tables ----

void TextureCtx::getSingleColorPair(int value, int bits, int& low, int& high)
{
    // Any bit count other than 5 selects the six-bit table.
    const unsigned char(*table)[2] = bits == 5 ? singleColor5 : singleColor6;
    // The tables have 256 rows, so the clamp keeps the lookup inside them.
    int v = std::min(std::max(value, 0), 255);
    low = table[v][0];
    high = table[v][1];
}

void TextureCtx::findSingleColorPair(int value, int levels, int& low, int& high)
{
    // The distance between neighbouring endpoints: 256 / 32 = 8 for five bits and 256 / 64 = 4 for
    // six.
    const int s = 256 / levels;
    // Above any error a value from 0 to 255 can have, so the first pair tried is taken.
    float best = 300.0f;
    low = high = 0;
    for (int h = 0; h < levels; ++h) {
        for (int l = 0; l <= h; ++l) {
            float lowPoint = float(l * s);
            float point = lowPoint + (float(h * s) - lowPoint) * OneThird;
            float error = std::min(std::fabs(float(value) - point), 300.0f);
            // Strictly smaller, with the high endpoint in the outer loop: among equal errors the
            // pair with the lowest high value stays. For 2 in five bits, {0, 0} misses by 2 and
            // {0, 1} by 0.67, so {0, 1} is kept.
            if (error < best) {
                best = error;
                low = l;
                high = h;
            }
        }
    }
}

void TextureCtx::printSingleColorTables()
{
    // Level counts and titles go in step, five bits first.
    const int levels[2] = {32, 64};
    const char* titles[2] = {"5 bit table\n", "6 bit table\n"};
    for (int t = 0; t < 2; ++t) {
        logPrint(titles[t]);
        for (int v = 0; v < 256; ++v) {
            int low, high;
            // The search runs afresh for each value and does not look at the stored tables, so its
            // output can be compared with them.
            findSingleColorPair(v, levels[t], low, high);
            logPrint(formatString("\t%d, %d,\n", low, high));
        }
    }
}
