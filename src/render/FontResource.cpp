/*
 * Builds bitmap fonts from .fnt files and registers the reader with the resource manager. Reading
 * goes through size, character indexes and glyph records in file order; the first failure stops
 * the later stages, but what was read so far stays and a font is still returned. The page image is
 * requested last, since its path is built from the name taken from the file name.
 */
#include "render/FontResource.h"

#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/Tokenizer.h"
#include "render/ShaderLoading.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"

namespace {

String fontNameOf(const String& fileName)
{
    return FileSystem::removeExtension(FileSystem::stripDirectory(fileName));
}

// Reads the keyword that must come next; false (with a line naming the
// file) when the file says something else.
bool expectKeyword(Tokenizer& tokens, const char* keyword, const String& fileName)
{
    String token;
    if (tokens.readToken(token, true) && token == keyword)
        return true;
    logError(formatString("Font file %s: \"%s\" expected, \"%s\" found\n", fileName.c_str(), keyword,
                          token.c_str()));
    return false;
}

} // namespace

// charIndexes has no initial values of its own, so it is filled with "no glyph" here. Bytes that a
// broken file never reaches then have no record.
FontResource::FontResource()
{
    for (int& index : charIndexes)
        index = -1;
}

FontResource::~FontResource() = default;

// ---- The page ----

void FontResource::requestPage()
{
    // The name must be set before this: "Fonts/small.fnt" gives the name "small" and the page
    // "Textures/Fonts/small.tga".
    loadShaderResource("Textures/Fonts/" + name + ".tga", int(TextureUsage::Interface), page);
}

TextureResource* FontResource::getPageTexture() const { return getShaderTexture(page); }

// ---- Reading ----

FontResource* FontResource::read(const String& fileName, const unsigned char* data, int length)
{
    auto* font = new FontResource();
    font->setKeepsFileData(false);
    font->name = fontNameOf(fileName);

    Tokenizer tokens;
    // A null buffer is read as an empty one, whatever length says.
    tokens.setBuffer(data, data ? length : 0, false);
    bool whole = expectKeyword(tokens, "size", fileName);
    if (whole)
        tokens.readInt(font->size, false);

    whole = whole && expectKeyword(tokens, "charIndexes", fileName) && expectKeyword(tokens, "{", fileName);
    bool badIndex = false;
    for (int b = 0; whole && b < GlyphCount; ++b) {
        int index = -1;
        if (!tokens.readInt(index, true)) {
            whole = false;
            break;
        }
        // Each index picks one of the 256 records: anything else is no glyph.
        if (index < -1 || index >= GlyphCount) {
            // -1 is a legal entry and raises no flag, while -2 or 256 is stored as -1. The flag
            // lets one log line after the loop cover the whole file.
            badIndex = true;
            index = -1;
        }
        font->charIndexes[b] = index;
    }
    if (badIndex)
        logError(formatString("Font file %s: character indexes outside -1..255 are read as no glyph\n",
                              fileName.c_str()));
    whole = whole && expectKeyword(tokens, "}", fileName);

    whole = whole && expectKeyword(tokens, "charData", fileName) && expectKeyword(tokens, "{", fileName);
    for (int i = 0; whole && i < GlyphCount; ++i) {
        // Filled locally and stored after its six numbers were asked for; a failed read of left
        // ends the loop, so later records keep their -1 defaults.
        FontCharData record;
        if (!tokens.readFloat(record.left, true)) {
            whole = false;
            break;
        }
        tokens.readFloat(record.top, false);
        tokens.readFloat(record.right, false);
        tokens.readFloat(record.bottom, false);
        tokens.readInt(record.width, false);
        tokens.readInt(record.height, false);
        font->charData[i] = record;
    }
    // The result is not needed: the records are stored by now, so a missing brace only costs a log
    // line.
    if (whole)
        expectKeyword(tokens, "}", fileName);

    font->requestPage();
    return font;
}

FontResource* FontResource::createFallback(const String& fileName)
{
    auto* font = new FontResource();
    font->setKeepsFileData(false);
    font->name = fontNameOf(fileName);
    font->size = 12;
    for (int b = 0; b < GlyphCount; ++b) {
        font->charIndexes[b] = b;
        // Texture coordinates from 0 to 1 cover the whole page, and the cell matches the size of
        // 12 set above.
        font->charData[b] = FontCharData{0.0f, 0.0f, 1.0f, 1.0f, 6, 12};
    }
    font->requestPage();
    return font;
}

void registerFontProcessor()
{
    if (!gResourceSystem)
        return;
    gResourceSystem->registerFileProcessor(
        "fnt",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return FontResource::read(name, data, length);
        },
        [](const String& name) -> Resource* { return FontResource::createFallback(name); }, MemoryGraphics,
        true);
}
