#pragma once
// Text in bitmap fonts, measured and drawn in the interface space. A text
// may hold markup codes: "^", a code letter and three characters whose
// codes make a value (d1 * 100 + d2 * 10 + d3, each the character's code
// minus that of '0'); a code is five characters long and never drawn. The
// codes (colour, font, lock, offsets, splitter) are the rows of one table
// in TextDrawing.cpp.
//
// Text is laid out with the nominal font it names and drawn with that font
// or, with r_higherResFonts, with the sharper standard font that suits the
// screen height. All glyphs of one page go into one batch drawn once.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/String.h"
#include "core/UserVarSystem.h"

class FontResource;
class GLStateCache;
class GraphicsSystem;
class InterfaceSpace;
class RenderSettings;
class StandardResources;
class TextureNames;
class TextureResource;
class VertexBatch;
class BatchDrawing;
struct GLApi;

class TextDrawing {
  public:
    TextDrawing(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureNames& textures,
                VertexBatch& batch, BatchDrawing& drawing, StandardResources& resources,
                RenderSettings& settings);

    // Binds r_higherResFonts; the settings' registration does it.
    void bindUserVars();

    // The size of the text as drawn; (0, 0) for an empty text or a font
    // that is not there. Only the f and l codes change it.
    void getTextSizeWide(const ResourceHandle& font, const UCString& text, float& width, float& height);
    void getTextSize(const ResourceHandle& font, const String& text, float& width, float& height);
    // (x, y) is the top-left corner. Nothing is drawn without the font or
    // its page; an f code naming a font whose page is missing ends the
    // drawing there.
    void drawTextWide(const ResourceHandle& font, const UCString& text, float x, float y, const Color& color,
                      bool shadow, float alpha, float backgroundAlpha);
    void drawText(const ResourceHandle& font, const String& text, float x, float y, const Color& color,
                  bool shadow, float alpha, float backgroundAlpha);

    // The standard font that draws font sharply at this screen height: only
    // SmallDefault, Default, LargeDefault and VeryLargeDefault are scaled;
    // any other handle comes back as it is.
    const ResourceHandle& getScaledFont(const ResourceHandle& font) const;
    // The record of a character in the font; -1 for none.
    static int getGlyphIndex(const FontResource& font, int character);
    // The width of record index of the drawn font at the nominal font's height.
    static float getGlyphWidth(const FontResource& nominal, const FontResource& drawn, int index);

    // A 2D quad with a texture, in interface units; with repeat the
    // texture repeats at its own size. Stand-in for the 2D primitives.
    void drawQuad(const ResourceHandle& texture, float x0, float y0, float x1, float y1, const Color& color,
                  float alpha, bool repeat);
    // The text as drawn: localisation tokens translated, "\n" a line break.
    static UCString prepare(const UCString& text);

    struct Walk;

  private:
    friend struct Walk;

    FontResource* drawnFontFor(const ResourceHandle& nominal, FontResource* nominalFont) const;
    void measure(FontResource* nominal, const ResourceHandle& nominalHandle, const UCString& text,
                 float& width, float& height);
    // Draws the vertex batch with the page as one interface stage.
    void drawBatch(TextureResource* page);

    GraphicsSystem& window;
    const GLApi& gl;
    GLStateCache& cache;
    TextureNames& textures;
    VertexBatch& batch;
    BatchDrawing& drawing;
    StandardResources& resources;
    RenderSettings& settings;
    UserVarRef higherResFonts;
};

// The loaded font of a handle; null when empty or not a font.
FontResource* getFontResource(const ResourceHandle& handle);
