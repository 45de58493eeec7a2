#pragma once
// The block-compressed texture file (".ctx"): a mip chain in S3TC blocks
// (DXT1 for RGB images, DXT5 for RGBA; DXT3 is read too), followed for
// square textures by a raw copy of the three smallest levels, which the
// world map and the average colour read without decoding. TextureCtx holds
// the program's own block encoder and the three block decoders.
//
// Layout (little-endian): uint32 height, width, components of the source,
// level count, the FourCC ("DXT1", "DXT3" or "DXT5" in file order); then
// each level's blocks, rows of blocks from the first image row; then, only
// when width equals height, the raw pixels of the last levels: 1 pixel for
// one level, 5 for two, else the 21 pixels from level n - 3 on.
//
// Sides are powers of two. Files are outside input: readHeader checks a
// header against the file's size before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FileSystem.h"
#include "core/String.h"
#include "render/texture/TextureBase.h"

// What a ".ctx" header says, once checked against the file's size.
struct CtxLayout {
    int width = 0;
    int height = 0;
    int components = 0;
    int levelCount = 0;
    int variant = 0;       // TextureCtx::BlockVariant
    size_t blockBytes = 0; // bytes of the levels' blocks, from byte 20
    size_t tailBytes = 0;  // raw pixels after the blocks (square files only)
};

class TextureCtx : public TextureBase {
  public:
    enum BlockVariant { VariantDxt1 = 0, VariantDxt3 = 1, VariantDxt5 = 2 };
    static constexpr int HeaderBytes = 20;

    TextureCtx();
    ~TextureCtx() override;

    // Compresses levels [0, levelCount) of a chain laid out as an ".rtx"
    // level list (only read) and writes the file into the folder of
    // directoryKind. False, with nothing written, for sides that are not
    // powers of two, components other than 3 or 4, a level count outside
    // 1..the chain length, or a file that cannot be written.
    bool save(const unsigned char* chain, int width, int height, int components, int levelCount,
              const String& path, int directoryKind);
    // The same file as bytes.
    bool encode(const unsigned char* chain, int width, int height, int components, int levelCount,
                std::vector<unsigned char>& out);

    // Appends the blocks of one level of w x h pixels of 3 or 4 components:
    // DXT1 blocks for VariantDxt1 (three-colour blocks where a pixel's
    // alpha is below 128), DXT5 blocks otherwise.
    void encodeLevel(const unsigned char* pixels, int w, int h, int pixelComponents, int blockVariant,
                     std::vector<unsigned char>& out) const;

    // Reads a file through the file system and decodes every level. False
    // for a missing file, and, with a log line, for a damaged one.
    bool load(const String& path, int directoryKind = DirAsset);
    // Decodes a whole file held in memory; on failure why says what is wrong.
    bool decode(const unsigned char* data, size_t size, String& why);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getComponents() const { return components; }
    int getLevelCount() const { return levelCount; }
    uint32_t getFourCC() const { return fourCC; }
    int getBlockVariant() const { return variant; }
    // Every decoded level one after the other, level 0 first, each of
    // w x h pixels of getComponents() bytes.
    const std::vector<unsigned char>& getPixels() const { return decoded; }

    // The effort of the endpoint search: 0 or less takes the two most
    // distant colours, 1 the best pair of block colours, 2 or more refines
    // that pair.
    void setCompressionQualityLevel(int level) { qualityLevel = level; }
    int getCompressionQualityLevel() const { return qualityLevel; }

    // Checks a whole ".ctx" file: power-of-two sides, 3 or 4 components, a
    // level count from 1 to the chain length, and every block and tail byte
    // present. A FourCC other than "DXT1" or "DXT3" reads as DXT5.
    static bool readHeader(const unsigned char* data, size_t size, CtxLayout& layout, String& why);
    // Block bytes of one level of w x h pixels.
    static size_t getLevelBlockBytes(int w, int h, int variant);
    // Raw pixels after the blocks of a square file of levelCount levels.
    static int getTailPixelCount(int levelCount);

    // The compiled single-colour tables: the endpoint pair (low, high) of an
    // 8-bit value for 5-bit (bits 5) or 6-bit (bits 6) endpoints.
    static void getSingleColorPair(int value, int bits, int& low, int& high);
    // The rule those tables follow, for endpoints of levels steps (32 or 64).
    static void findSingleColorPair(int value, int levels, int& low, int& high);
    // Logs both tables as the rule gives them.
    static void printSingleColorTables();

  private:
    // The pixels of one 4 x 4 block that lie inside the level, in position
    // order; lanes past count are zero.
    struct Block {
        int count = 0;
        int position[16];
        unsigned char rgb[16][3];
        int alpha[16];
        uint16_t color[16]; // RGB565
        float red[16];
        float green[16];
        float blue[16];
    };

    void discard();
    // How many bands of block rows a level is encoded in at once.
    static int encodeBandCount(int blockRows, int blocksPerRow);
    // Appends the blocks of block rows [firstRow, endRow) of a level.
    void encodeBlockRows(const unsigned char* pixels, int w, int h, int c, int blockVariant, int firstRow,
                         int endRow, std::vector<unsigned char>& out) const;
    void encodeDxt1Block(const Block& block, std::vector<unsigned char>& out) const;
    void encodeDxt5Block(const Block& block, std::vector<unsigned char>& out) const;
    void chooseEndpoints(const Block& block, uint16_t& c0, uint16_t& c1) const;
    static void refineEndpoints(const Block& block, int step, uint16_t& c0, uint16_t& c1, float& best);
    static float blockError(const Block& block, uint16_t c0, uint16_t c1);
    static uint32_t computeColorIndices(const Block& block, uint16_t c0, uint16_t c1, bool threeColor,
                                        bool useAlpha);
    void decodeLevel(const unsigned char* blocks, int w, int h, unsigned char* out) const;

    std::vector<unsigned char> fileBytes;
    int height = 0;
    int width = 0;
    int components = 0;
    int levelCount = 0;
    uint32_t fourCC = 0;
    int variant = VariantDxt5;
    std::vector<unsigned char> decoded;
    int qualityLevel = 1;
};
