/*
 * Lays out, measures and draws marked-up bitmap text, and draws the textured quads that go with
 * it. Measuring and drawing each walk the prepared text from the start with a Walk of their own,
 * which carries fonts, colour, pen and lock; handleCode finds a code's table row, and that row
 * changes the Walk. Heights come from the nominal font, texture cells from the drawn one, scaled
 * to fit. Glyphs and quads share one vertex batch, so each must begin, fill and draw it before the
 * next starts.
 */
#include "render/TextDrawing.h"

#include <algorithm>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "assets/ResourceManager.h"
#include "platform/GraphicsSystem.h"
#include "render/BatchDrawing.h"
#include "render/FontResource.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/RenderHooks.h"
#include "render/RenderSettings.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "render/VertexBatch.h"
#include "rules/GameRules.h"

FontResource* getFontResource(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<FontResource*>(gResourceSystem->getResource(handle));
}

// The state of one pass over a text, measuring or drawing.
struct TextDrawing::Walk {
    TextDrawing& owner;
    bool drawing = false;
    FontResource* nominal = nullptr;
    // Supplies the texture cells. Its records are looked up by an index found in nominal, so both
    // fonts must number their characters alike.
    FontResource* drawn = nullptr;
    // Fonts that f codes asked for, released when the pass ends.
    std::vector<ResourceHandle> requested;
    bool locked = false;
    // Set when a new font has no page. drawTextWide must test it after each code, since no new
    // batch has been begun by then.
    bool stopped = false;
    Color callerColor;
    Color color;
    std::vector<Color> colorStack;
    // The offsets move glyphs only; the pen, and so the advance and the measured size, ignores
    // them.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    TextureResource* page = nullptr;
    struct Splitter {
        float x;
        float y;
        int value;
    };
    // Held back until the glyphs are drawn, because drawQuad would begin the shared batch again in
    // the middle of the text.
    std::vector<Splitter> splitters;

    explicit Walk(TextDrawing& owner) : owner(owner) {}

    // An f code's font becomes the nominal one; a drawing pass draws what
    // it has and goes on with the new page, or stops when there is none.
    void switchFont(const ResourceHandle& handle, FontResource* font)
    {
        requested.push_back(handle);
        nominal = font;
        drawn = owner.drawnFontFor(handle, font);
        if (!drawing)
            return;
        // The glyphs already queued use the old page, so they must be drawn before page changes.
        owner.drawBatch(page);
        page = drawn->getPageTexture();
        if (!page) {
            stopped = true;
            return;
        }
        owner.batch.beginBatch(1);
    }
};

namespace {

using Walk = TextDrawing::Walk;

// Each of the three characters counts by its code, digit or not.
int readCodeValue(const UCString& text, size_t at)
{
    // "^c012" runs through 0, 1 and 12. A letter counts too: 'A' is 65 - 48 = 17, so "^cA00" gives
    // 1700.
    long long value = 0;
    for (size_t k = 2; k < 5; ++k)
        value = value * 10 + (static_cast<long long>(text[at + k]) - '0');
    // Large character codes need the 64-bit sum; the clamp then leaves room for offsetOf to
    // subtract 100 and negate within an int.
    return static_cast<int>(std::max<long long>(std::min<long long>(value, 1 << 30), -(1 << 30)));
}

// Values above 99 shift the other way: 101 is -1.
float offsetOf(int value) { return static_cast<float>(value > 99 ? -(value - 100) : value); }

const int colorPop = 145;

// Setting a colour pushes the one in force, so pops undo in reverse: after "^c001^c002", one
// "^c145" brings back the colour of "^c001" and a second the caller's. Further pops stay at the
// caller's colour.
void applyColor(Walk& walk, int value)
{
    if (value == colorPop) {
        if (walk.colorStack.empty()) {
            walk.color = walk.callerColor;
        } else {
            walk.color = walk.colorStack.back();
            walk.colorStack.pop_back();
        }
        return;
    }
    walk.colorStack.push_back(walk.color);
    // Player and network text reach here: only palette entries are read.
    walk.color = getPaletteColor(value >= 0 && value < PaletteSize ? value : 0);
}

// The game rules turn the number into a resource name. Without rules, a name or a usable font, the
// code is still consumed and the current font stays.
void applyFont(Walk& walk, int value)
{
    const String name = gGameRules ? gGameRules->getFontName(value) : String();
    if (name.empty() || !gResourceSystem)
        return;
    ResourceHandle handle;
    gResourceSystem->requestResource(name, handle);
    FontResource* font = getFontResource(handle);
    if (font)
        walk.switchFont(handle, font);
}

void applyLock(Walk& walk, int) { walk.locked = true; }
void applyHorizontal(Walk& walk, int value) { walk.offsetX = offsetOf(value); }
void applyVertical(Walk& walk, int value) { walk.offsetY = offsetOf(value); }
void applySplitter(Walk& walk, int value) { walk.splitters.push_back({walk.penX, walk.penY, value}); }

int readNoValue(const UCString&, size_t) { return 0; }

struct MarkupCode {
    char32_t letter;
    // Characters the code takes, "^" and the letter included.
    size_t length;
    // Called only after findCode has checked that length characters are there, so it indexes the
    // text without a test.
    int (*read)(const UCString& text, size_t at);
    // The code changes the measured size too.
    bool measured;
    void (*apply)(Walk& walk, int value);
};

// The lock takes no value: "^l^c001x" locks, then skips the colour code.
const MarkupCode markupCodes[] = {
    {U'c', 5, readCodeValue, false, applyColor},
    {U'f', 5, readCodeValue, true, applyFont},
    {U'l', 2, readNoValue, true, applyLock},
    {U'h', 5, readCodeValue, false, applyHorizontal},
    {U'v', 5, readCodeValue, false, applyVertical},
    {U'g', 5, readCodeValue, false, applySplitter},
};

// The code starting at text[at], null when the characters there are none.
const MarkupCode* findCode(const UCString& text, size_t at)
{
    if (text[at] != U'^' || at + 1 >= text.size())
        return nullptr;
    // A known code cut short by the end of the text is no code: in "^c12" the "^" is laid out like
    // other characters.
    for (const MarkupCode& code : markupCodes)
        if (code.letter == text[at + 1])
            return at + code.length <= text.size() ? &code : nullptr;
    return nullptr;
}

// Handles the code at text[at] when there is one: its length, else 0.
size_t handleCode(Walk& walk, const UCString& text, size_t at)
{
    const MarkupCode* code = findCode(text, at);
    if (!code)
        return 0;
    // Measuring applies only the codes marked measured. A code that is locked or not applied still
    // returns its length, so its characters stay hidden and both passes step over the same text.
    if (!walk.locked && (walk.drawing || code->measured))
        code->apply(walk, code->read(text, at));
    return code->length;
}

const int spaceRecord = 32;
const float splitterInset = 3.0f;
const float splitterHeight = 4.0f;

} // namespace

TextDrawing::TextDrawing(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureNames& textures,
                         VertexBatch& batch, BatchDrawing& drawing, StandardResources& resources,
                         RenderSettings& settings)
    : window(window), gl(gl), cache(cache), textures(textures), batch(batch), drawing(drawing),
      resources(resources), settings(settings)
{
}

void TextDrawing::bindUserVars() { higherResFonts.setup("r_higherResFonts", "1"); }

UCString TextDrawing::prepare(const UCString& text)
{
    // Translation comes first, so that escaped line breaks inside a translated string become real
    // ones too.
    UCString out = gLocalizationSystem ? gLocalizationSystem->translate(text) : text;
    out.unescapeNewlines();
    return out;
}

// Scales the nominal size by screen height over 480 and takes the largest ladder step that fits:
// Default at height 1080 gives 16 * 1080 / 480 = 36, so VeryLargeDefault2 (32) is chosen. The
// result can be a reference to the argument itself, so it must not outlive the caller's handle.
const ResourceHandle& TextDrawing::getScaledFont(const ResourceHandle& font) const
{
    struct Scaled {
        StandardResources::Handle handle;
        int size;
    };
    static const Scaled scaledFonts[] = {
        {StandardResources::SmallDefault, 12},
        {StandardResources::Default, 16},
        {StandardResources::LargeDefault, 20},
        {StandardResources::VeryLargeDefault, 24},
    };
    // From the largest down: the first whose nominal height the scaled size reaches.
    static const Scaled ladder[] = {
        {StandardResources::VeryLargeDefault4, 48}, {StandardResources::VeryLargeDefault3, 40},
        {StandardResources::VeryLargeDefault2, 32}, {StandardResources::VeryLargeDefault, 24},
        {StandardResources::LargeDefault, 20},      {StandardResources::Default, 16},
    };
    if (font.isEmpty())
        return font;
    for (const Scaled& scaled : scaledFonts) {
        if (font != resources.get(scaled.handle))
            continue;
        const float c = static_cast<float>(window.height) * static_cast<float>(scaled.size) / 480.0f;
        for (const Scaled& step : ladder)
            if (c >= static_cast<float>(step.size))
                return resources.get(step.handle);
        return resources.get(StandardResources::SmallDefault);
    }
    return font;
}

// Fonts are looked up by one code-page byte, so a character that maps outside 0 to 255 gives -1,
// and both passes skip it without an advance.
int TextDrawing::getGlyphIndex(const FontResource& font, int character)
{
    const int byte = gLocalizationSystem ? gLocalizationSystem->toCodePage(character) : character;
    if (byte < 0 || byte > 255)
        return -1;
    return font.getCharIndex(byte);
}

// Keeps the drawn glyph's proportions: nominal height 16, drawn height 32 and drawn width 18 give
// 16 / 32 * 18 = 9. A drawn record of height 0 gives 0 instead of a division by zero.
float TextDrawing::getGlyphWidth(const FontResource& nominal, const FontResource& drawn, int index)
{
    const int drawnHeight = drawn.getHeight(index);
    if (drawnHeight == 0)
        return 0.0f;
    return static_cast<float>(nominal.getHeight(index)) / static_cast<float>(drawnHeight) *
           static_cast<float>(drawn.getWidth(index));
}

// Each fallback is the nominal font, so a sharper font that cannot be had costs sharpness and not
// the text.
FontResource* TextDrawing::drawnFontFor(const ResourceHandle& nominal, FontResource* nominalFont) const
{
    if (!higherResFonts.isValid(false) || !higherResFonts.getBool())
        return nominalFont;
    const ResourceHandle& scaled = getScaledFont(nominal);
    if (scaled == nominal)
        return nominalFont;
    FontResource* font = getFontResource(scaled);
    return font ? font : nominalFont;
}

// ---- Measuring ----

void TextDrawing::getTextSizeWide(const ResourceHandle& font, const UCString& text, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (text.empty() || font.isEmpty())
        return;
    FontResource* nominal = getFontResource(font);
    if (!nominal)
        return;
    measure(nominal, font, prepare(text), width, height);
}

void TextDrawing::getTextSize(const ResourceHandle& font, const String& text, float& width, float& height)
{
    UCString wide;
    wide.setFromString(text);
    getTextSizeWide(font, wide, width, height);
}

// Expects text that has been through prepare already, and the font the text starts with: the f
// codes are replayed from the beginning, so a font reached halfway through drawing would give the
// wrong size.
void TextDrawing::measure(FontResource* nominal, const ResourceHandle& nominalHandle, const UCString& text,
                          float& width, float& height)
{
    const float lineSpace = settings.hooks().getSpaceBetweenTextLines();
    Walk walk(*this);
    walk.nominal = nominal;
    walk.drawn = drawnFontFor(nominalHandle, nominal);
    float x = 0.0f;
    float lineHeight = 0.0f;
    bool lineEmpty = true;
    width = 0.0f;
    height = 0.0f;
    for (size_t at = 0; at < text.size(); ++at) {
        if (const size_t length = handleCode(walk, text, at)) {
            at += length - 1;
            continue;
        }
        const char32_t c = text[at];
        if (c == U'\n') {
            // A line without glyphs takes the height of record 0, so blank lines still take up
            // space.
            if (lineHeight == 0.0f)
                lineHeight = static_cast<float>(walk.nominal->getHeight(0));
            height += lineHeight + lineSpace;
            x = 0.0f;
            lineHeight = 0.0f;
            lineEmpty = true;
            continue;
        }
        if (c == U'\t') {
            // A tab is a fixed advance of five spaces plus 1, not a stop at a column. It widens
            // the line but gives it no height.
            x += 5.0f * getGlyphWidth(*walk.nominal, *walk.drawn, spaceRecord) + 1.0f;
        } else {
            const int index = getGlyphIndex(*walk.nominal, static_cast<int>(c));
            if (index == -1)
                continue;
            x += getGlyphWidth(*walk.nominal, *walk.drawn, index) + 1.0f;
            lineHeight = std::max(lineHeight, static_cast<float>(walk.nominal->getHeight(index)));
            lineEmpty = false;
        }
        width = std::max(width, x);
    }
    // The last line counts only when it holds a glyph: with 16-high glyphs and a line space of 2,
    // "a" and "a\n" both measure 18, and "a\nb" measures 36.
    if (!lineEmpty)
        height += lineHeight + lineSpace;
}

// ---- Drawing ----

void TextDrawing::drawText(const ResourceHandle& font, const String& text, float x, float y, const Color& color,
                           bool shadow, float alpha, float backgroundAlpha)
{
    UCString wide;
    wide.setFromString(text);
    drawTextWide(font, wide, x, y, color, shadow, alpha, backgroundAlpha);
}

void TextDrawing::drawTextWide(const ResourceHandle& font, const UCString& text, float x, float y,
                               const Color& color, bool shadow, float alpha, float backgroundAlpha)
{
    FontResource* nominal = getFontResource(font);
    if (!nominal)
        return;
    Walk walk(*this);
    walk.drawing = true;
    walk.nominal = nominal;
    walk.drawn = drawnFontFor(font, nominal);
    walk.page = walk.drawn->getPageTexture();
    if (!walk.page)
        return;

    const UCString prepared = prepare(text);
    float width = 0.0f;
    float height = 0.0f;
    bool measured = false;
    // The background comes first so that the text lies over it, and ahead of beginBatch below
    // because drawQuad uses the same batch.
    if (backgroundAlpha > 0.0f) {
        measure(nominal, font, prepared, width, height);
        measured = true;
        drawQuad(resources.get(StandardResources::UIBlack), x, y, x + width, y + height, Color(1.0f, 1.0f, 1.0f),
                 backgroundAlpha, false);
    }

    const float lineSpace = settings.hooks().getSpaceBetweenTextLines();
    const Color shadowColor = getPaletteColor(PaletteBlack);
    batch.beginBatch(1);
    walk.callerColor = color;
    walk.color = color;
    walk.penX = x;
    walk.penY = y;
    float lineHeight = 0.0f;
    for (size_t at = 0; at < prepared.size(); ++at) {
        if (const size_t length = handleCode(walk, prepared, at)) {
            // switchFont has drawn the earlier glyphs already, so nothing is left to finish;
            // splitters are not drawn on this path.
            if (walk.stopped)
                return;
            at += length - 1;
            continue;
        }
        const char32_t c = prepared[at];
        if (c == U'\n') {
            if (lineHeight == 0.0f)
                lineHeight = static_cast<float>(walk.nominal->getHeight(0));
            // Only the pen returns to the left edge; the h and v offsets carry over to the next
            // line.
            walk.penX = x;
            walk.penY += lineHeight + lineSpace;
            lineHeight = 0.0f;
            continue;
        }
        if (c == U'\t') {
            walk.penX += 5.0f * getGlyphWidth(*walk.nominal, *walk.drawn, spaceRecord) + 1.0f;
            continue;
        }
        const int index = getGlyphIndex(*walk.nominal, static_cast<int>(c));
        if (index == -1)
            continue;
        const float glyphWidth = getGlyphWidth(*walk.nominal, *walk.drawn, index);
        const float glyphHeight = static_cast<float>(walk.nominal->getHeight(index));
        const FontCharData& cell = walk.drawn->charData[index];
        const float left = walk.penX + walk.offsetX;
        const float top = walk.penY + walk.offsetY;
        // The shadow is the same cell one unit right and down, added before its glyph so that the
        // glyph covers it.
        if (shadow)
            batch.add2DTexturedRect(left + 1.0f, top + 1.0f, left + glyphWidth + 1.0f, top + glyphHeight + 1.0f,
                                    shadowColor, alpha, cell.left, 1.0f - cell.bottom, cell.right, 1.0f - cell.top);
        // The cell's rows are turned over for v: top 0.25 and bottom 0.5 are passed as 0.5 and
        // 0.75.
        batch.add2DTexturedRect(left, top, left + glyphWidth, top + glyphHeight, walk.color, alpha, cell.left,
                                1.0f - cell.bottom, cell.right, 1.0f - cell.top);
        walk.penX += glyphWidth + 1.0f;
        lineHeight = std::max(lineHeight, glyphHeight);
    }
    drawBatch(walk.page);

    bool anySplitter = false;
    for (const Walk::Splitter& splitter : walk.splitters)
        anySplitter = anySplitter || splitter.value == 0;
    if (!anySplitter)
        return;
    // A splitter spans the widest line of the whole text, which the drawing pass does not track.
    if (!measured)
        measure(nominal, font, prepared, width, height);
    // Drawn after the glyph batch is done. With a width of 100, a splitter recorded at x = 10 runs
    // from 7 to 113.
    for (const Walk::Splitter& splitter : walk.splitters)
        if (splitter.value == 0)
            drawQuad(resources.get(StandardResources::OutlineHorizontalSplitter), splitter.x - splitterInset,
                     splitter.y, splitter.x + width + splitterInset, splitter.y + splitterHeight,
                     Color(0.35f, 0.5f, 0.65f), 1.0f, true);
}

void TextDrawing::drawQuad(const ResourceHandle& texture, float x0, float y0, float x1, float y1,
                           const Color& color, float alpha, bool repeat)
{
    TextureResource* image = getShaderTexture(texture);
    if (!image)
        return;
    float u = 1.0f;
    float v = 1.0f;
    // Coordinates above 1 repeat the image: a quad 106 wide over an image 53 wide gets u = 2. An
    // image without a size is stretched once, which also avoids dividing by zero.
    if (repeat && image->getWidth() > 0 && image->getHeight() > 0) {
        u = (x1 - x0) / static_cast<float>(image->getWidth());
        v = (y1 - y0) / static_cast<float>(image->getHeight());
    }
    batch.beginBatch(1);
    batch.add2DTexturedRect(x0, y0, x1, y1, color, alpha, 0.0f, 0.0f, u, v);
    drawBatch(image);
}

void TextDrawing::drawBatch(TextureResource* page)
{
    if (page)
        drawing.drawTextureBatch(page);
}
