#pragma once
// The raw texture file (".rtx"): a full mip chain ready for upload, level 0
// first, down to 1 x 1. TextureRtx builds the chain from an image with its
// own 4 x 4 filter, writes it, and reads it back.
//
// Layout (little-endian): int32 width, height, components (3 or 4), level
// count, then the levels one after the other; level i has
// max(width >> i, 1) x max(height >> i, 1) pixels of `components` bytes.
//
// Files are outside input: a header that does not describe the bytes that
// follow it is refused (readHeader), never read past.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FileSystem.h"
#include "core/String.h"
#include "render/texture/TextureBase.h"

// What an ".rtx" header says, once checked against the file's size.
struct RtxLayout {
    int width = 0;
    int height = 0;
    int components = 0;
    int levelCount = 0;
    size_t chainBytes = 0; // bytes of the levels, from byte 16
};

class TextureRtx : public TextureBase {
  public:
    static constexpr int HeaderBytes = 16;

    TextureRtx();
    ~TextureRtx() override;

    // Builds the chain of an image of width x height pixels (RGB or RGBA,
    // rows in the source's order). The pixels are borrowed, and changed in
    // place when swapRedAndBlue is set. Sides below 1 or components outside
    // 1..4 leave the object empty.
    void setImage(unsigned char* pixels, int width, int height, int components, bool swapRedAndBlue);
    // Writes the header and the chain into the folder of directoryKind;
    // nothing happens when the file cannot be written.
    void save(const String& path, int directoryKind);
    // Reads a file by its full path (".rtx" appended when it has another
    // extension). False for a missing file, and, with a log line, for one
    // whose header does not match its bytes.
    bool load(const String& path);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getComponents() const { return components; }
    int getLevelCount() const { return levelCount; }
    const unsigned char* getChain() const { return chain; }
    size_t getChainSize() const { return chainSize; }

    // The file's bytes: header, then the chain.
    std::vector<unsigned char> encode() const;

    // The number of levels of a chain down to 1 x 1.
    static int getChainLength(int width, int height);
    // Bytes of levels [0, levelCount) of a chain.
    static size_t getChainBytes(int width, int height, int components, int levelCount);
    // Checks a whole ".rtx" file: sides of 1 or more, 3 or 4 components, a
    // level count from 1 to the chain length, and all the levels present.
    // On failure why says what is wrong.
    static bool readHeader(const unsigned char* data, size_t size, RtxLayout& layout, String& why);

  private:
    void discard();
    void buildMipChain();
    // One component of destination pixel (x, y) from the level of w x h;
    // samples outside the level are left out with their weights.
    int filterSample(const unsigned char* level, int w, int h, int x, int y, int component) const;

    int width = 0;
    int height = 0;
    int components = 0;
    unsigned char* source = nullptr; // borrowed level 0
    unsigned char* chain = nullptr;  // into ownedChain or fileBytes
    size_t chainSize = 0;
    int levelCount = 0;
    std::vector<unsigned char> ownedChain;
    std::vector<unsigned char> fileBytes;
};
