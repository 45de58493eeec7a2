#pragma once
// A bitmap font: for each byte of the code page the glyph record it draws
// with, and per record the glyph's rectangle on the page image and its cell
// size in interface units. Fonts are resources ("Fonts/<name>.fnt"); the
// page image is "Textures/Fonts/<name>.tga", loaded with the font.
//
// The file holds, in this order and with case-sensitive keywords:
//   size <int>
//   charIndexes { 256 ints }
//   charData { 256 records: left top right bottom width height }
// The records' top and bottom are measured from the top of the page.
#include "assets/Resource.h"
#include "core/String.h"

class TextureResource;

struct FontCharData {
    float left = -1.0f;
    float top = -1.0f;
    float right = -1.0f;
    float bottom = -1.0f;
    int width = -1;
    int height = -1;
};

class FontResource : public Resource {
  public:
    static constexpr int GlyphCount = 256;

    FontResource();
    ~FontResource() override;

    // Reads a font file. Every byte is checked: a character index outside
    // -1..255 (the file is a file) reads as -1, with one log line for the
    // file. Never null.
    static FontResource* read(const String& fileName, const unsigned char* data, int length);
    // The font of a file that could not be found: every byte its own
    // record, each a 6 x 12 cell showing the whole page.
    static FontResource* createFallback(const String& fileName);

    // The record for a code-page byte; -1 for none (also outside 0..255).
    int getCharIndex(int byte) const
    {
        return byte < 0 || byte >= GlyphCount ? -1 : charIndexes[byte];
    }
    // Null outside 0..255.
    const FontCharData* getCharData(int index) const
    {
        return index < 0 || index >= GlyphCount ? nullptr : &charData[index];
    }
    int getHeight(int index) const
    {
        const FontCharData* data = getCharData(index);
        return data ? data->height : 0;
    }
    int getWidth(int index) const
    {
        const FontCharData* data = getCharData(index);
        return data ? data->width : 0;
    }

    // The page image's texture once loaded; null when there is none.
    TextureResource* getPageTexture() const;

    String name;
    int size = 12;
    int charIndexes[GlyphCount];
    FontCharData charData[GlyphCount];
    ResourceHandle page;

  private:
    void requestPage();
};

// The "fnt" processor of the resource manager; start-up, once the resource
// manager exists.
void registerFontProcessor();
