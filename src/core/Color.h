#pragma once
// The colour value of the whole program (three floats, nominally 0..1) and
// the fixed palette of 155 named colours behind the "^c" text markup code,
// the colour names of data files and every colour picked by number.
//
// The palette is created once at start-up and only read afterwards. Palette
// indexes outside 0..154 stand for entry 0 ("White").
#include <cstdint>

#include "core/String.h"

const int PaletteSize = 155;
const int PaletteBlack = 10;
// "None": also what a name lookup gives for a name not in the palette.
const int PaletteNone = 146;

class Color {
  public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    Color() = default;
    Color(float r, float g, float b) : r(r), g(g), b(b) {}
    // The palette entry; (0, 0, 0) while the palette does not exist.
    explicit Color(int index);

    void set(float red, float green, float blue);
    // Leaves the colour unchanged while the palette does not exist.
    void setFromPalette(int index);
    // A palette name or three numbers "r g b"; see getColorByName. Before the
    // palette exists the colour stays as it was and an error is printed.
    void setByName(const String& text);

    float& operator[](int i) { return i == 0 ? r : i == 1 ? g : b; }
    float operator[](int i) const { return i == 0 ? r : i == 1 ? g : b; }

    Color& operator+=(const Color& other);
    Color& operator-=(const Color& other);
    Color& operator*=(float factor);
    Color& operator*=(const Color& other);
    bool operator==(const Color& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Color& other) const { return !(*this == other); }

    bool isBlack() const { return r == 0.0f && g == 0.0f && b == 0.0f; }
    // low: negative channels become 0; high: channels above 1 become 1.
    void clamp(bool low, bool high);
    // Scales the colour down so its largest channel is at most 1, keeping
    // the ratios of the channels.
    void limitBrightness();

    // r in bits 0-7, g 8-15, b 16-23, alpha 24-31; channels in 0..1.
    uint32_t packRGBA(float alpha) const;
    // "#rrggbb", lower-case.
    String toHexString() const;
    // 5-6-5 conversions work on the 0..255 scale.
    void setFromRGB565(uint16_t value);
    uint16_t toRGB565() const;
};

Color operator+(const Color& a, const Color& b);
Color operator-(const Color& a, const Color& b);
Color operator*(const Color& color, float factor);
Color operator*(float factor, const Color& color);
Color operator*(const Color& a, const Color& b);

struct PackedRGBAColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    void set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
};

// Bytes of a 5-6-5 colour on the 0..255 scale, and 255 for alpha.
void unpackRGB565(uint16_t value, uint8_t out[4]);

// ---- Palette ----
void createPalette(); // once; later calls do nothing
void destroyPalette();
void initColorSystem();
bool paletteExists();
// (0, 0, 0) while the palette does not exist.
Color getPaletteColor(int index);
// The palette's name of an index ("" outside the palette); the colour-name
// table of the game rules is filled from these.
String getPaletteColorName(int index);
// The index of a palette name, ignoring case; PaletteNone when no colour has
// that name. Prints nothing.
int colorTypeNameToNum(const String& name);
// "^c" and the index as three digits.
String getColorCode(int index);
String getColorCodeByName(const String& name);
// The empty text gives black; a palette name gives that entry; any other
// text (including "None") is read as three numbers r g b, missing ones 0.
Color getColorByName(const String& text);
