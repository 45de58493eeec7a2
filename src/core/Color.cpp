/*
 * Does colour arithmetic and converts colours between floats, palette numbers, names and packed
 * formats. The constant table holds the names and channels, and createPalette copies the channels
 * into the shared array in gCoreSystems, from which colours are fetched by number. Names are
 * searched in the constant table, so a name yields its number even without the array, but the
 * colour itself needs createPalette to have run. Text that names no palette entry is parsed as
 * three numbers.
 */
#include "core/Color.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "core/DebugSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"

namespace {

// The position of an entry is its colour number, and PaletteBlack (10) and PaletteNone (146) in
// the header are such positions, so inserting or moving entries shifts them too. The table must
// stay full: a missing entry would have a null name, which the name search cannot compare.
struct PaletteEntry {
    const char* name;
    float r, g, b;
};

// Index order is the colour numbers used in text markup and data files.
const PaletteEntry paletteTable[PaletteSize] = {
    {"White", 1.0f, 1.0f, 1.0f},
    {"Red", 1.0f, 0.0f, 0.0f},
    {"Green", 0.0f, 1.0f, 0.0f},
    {"Blue", 0.0f, 0.0f, 1.0f},
    {"Grey", 0.502f, 0.502f, 0.502f},
    {"Yellow", 1.0f, 1.0f, 0.0f},
    {"Orange", 1.0f, 0.647f, 0.0f},
    {"Purple", 0.502f, 0.0f, 0.502f},
    {"Cyan", 0.0f, 1.0f, 1.0f},
    {"Pink", 1.0f, 0.784f, 0.796f},
    {"Black", 0.0f, 0.0f, 0.0f},
    {"AliceBlue", 0.941f, 0.973f, 1.0f},
    {"AntiqueWhite", 0.98f, 0.922f, 0.843f},
    {"Aqua", 0.0f, 1.0f, 1.0f},
    {"Aquamarine", 0.502f, 1.0f, 0.831f},
    {"Azure", 0.941f, 1.0f, 1.0f},
    {"Beige", 0.961f, 0.961f, 0.863f},
    {"Bisque", 1.0f, 0.894f, 0.769f},
    {"BlancheDalmond", 1.0f, 0.922f, 0.804f},
    {"BlueViolet", 0.541f, 0.169f, 0.886f},
    {"Bronze", 0.72f, 0.53f, 0.04f},
    {"Brown", 0.647f, 0.165f, 0.165f},
    {"Burlywood", 0.871f, 0.722f, 0.529f},
    {"CadetBlue", 0.373f, 0.62f, 0.627f},
    {"Chartreuse", 0.502f, 1.0f, 0.0f},
    {"Chocolate", 0.824f, 0.412f, 0.118f},
    {"Copper", 0.72f, 0.53f, 0.04f},
    {"Coral", 1.0f, 0.502f, 0.314f},
    {"CornflowerBlue", 0.392f, 0.584f, 0.929f},
    {"Cornsilk", 1.0f, 0.973f, 0.863f},
    {"Crimson", 0.863f, 0.078f, 0.235f},
    {"DarkBlue", 0.0f, 0.0f, 0.545f},
    {"DarkCyan", 0.0f, 0.545f, 0.545f},
    {"DarkGoldenrod", 0.722f, 0.525f, 0.043f},
    {"DarkGreen", 0.0f, 0.392f, 0.0f},
    {"DarkGrey", 0.663f, 0.663f, 0.663f},
    {"DarkKhaki", 0.741f, 0.718f, 0.42f},
    {"DarkMagenta", 0.545f, 0.0f, 0.545f},
    {"DarkOliveGreen", 0.333f, 0.42f, 0.184f},
    {"DarkOrange", 1.0f, 0.549f, 0.0f},
    {"DarkOrchid", 0.6f, 0.196f, 0.8f},
    {"DarkRed", 0.545f, 0.0f, 0.0f},
    {"DarkPink", 0.5f, 0.0f, 0.25f},
    {"DarkPurple", 0.5f, 0.0f, 0.5f},
    {"DarkSalmon", 0.914f, 0.588f, 0.478f},
    {"DarkSeaGreen", 0.553f, 0.737f, 0.561f},
    {"DarkSlateBlue", 0.282f, 0.239f, 0.545f},
    {"DarkSlateGrey", 0.184f, 0.31f, 0.31f},
    {"DarkTurquoise", 0.0f, 0.871f, 0.82f},
    {"DarkViolet", 0.58f, 0.0f, 0.827f},
    {"DarkYellow", 0.5f, 0.5f, 0.0f},
    {"DeepPink", 1.0f, 0.078f, 0.576f},
    {"DeepSkyBlue", 0.0f, 0.749f, 1.0f},
    {"DimGrey", 0.412f, 0.412f, 0.412f},
    {"DodgerBlue", 0.118f, 0.565f, 1.0f},
    {"FireBrick", 0.698f, 0.133f, 0.133f},
    {"FloralWhite", 1.0f, 0.98f, 0.941f},
    {"ForestGreen", 0.133f, 0.545f, 0.133f},
    {"Fuchsia", 1.0f, 0.0f, 1.0f},
    {"Gainsboro", 0.863f, 0.863f, 0.863f},
    {"GhostWhite", 0.973f, 0.973f, 1.0f},
    {"Gold", 1.0f, 0.843f, 0.0f},
    {"Goldenrod", 0.855f, 0.647f, 0.125f},
    {"GreenYellow", 0.678f, 1.0f, 0.184f},
    {"Honeydew", 0.941f, 1.0f, 0.941f},
    {"HotPink", 1.0f, 0.412f, 0.706f},
    {"IndianRed", 0.804f, 0.361f, 0.361f},
    {"Indigo", 0.294f, 0.0f, 0.51f},
    {"Ivory", 1.0f, 1.0f, 0.941f},
    {"Khaki", 0.941f, 0.902f, 0.549f},
    {"Lavender", 0.902f, 0.902f, 0.98f},
    {"LavenderBlush", 1.0f, 0.941f, 0.961f},
    {"Lawngreen", 0.486f, 0.988f, 0.0f},
    {"LemonChiffon", 1.0f, 0.98f, 0.804f},
    {"LightBlue", 0.678f, 0.847f, 0.902f},
    {"LightCoral", 0.941f, 0.502f, 0.502f},
    {"LightCyan", 0.878f, 1.0f, 1.0f},
    {"LightGoldenrod", 0.98f, 0.98f, 0.824f},
    {"LightGreen", 0.565f, 0.933f, 0.565f},
    {"LightGrey", 0.827f, 0.827f, 0.827f},
    {"LightPink", 1.0f, 0.714f, 0.757f},
    {"LightSalmon", 1.0f, 0.627f, 0.478f},
    {"LightSeaGreen", 0.125f, 0.698f, 0.667f},
    {"LightSkyBlue", 0.529f, 0.808f, 0.98f},
    {"LightSlateGrey", 0.467f, 0.533f, 0.6f},
    {"LightSteelBlue", 0.69f, 0.769f, 0.871f},
    {"LightYellow", 1.0f, 1.0f, 0.878f},
    {"Lime", 0.0f, 1.0f, 0.0f},
    {"LimeGreen", 0.196f, 0.804f, 0.196f},
    {"Linen", 0.98f, 0.941f, 0.902f},
    {"Magenta", 1.0f, 0.0f, 1.0f},
    {"Maroon", 0.502f, 0.0f, 0.0f},
    {"MediumAquamarine", 0.4f, 0.804f, 0.667f},
    {"MediumBlue", 0.0f, 0.0f, 0.804f},
    {"MediumOrchid", 0.729f, 0.333f, 0.827f},
    {"MediumPurple", 0.576f, 0.439f, 0.859f},
    {"MediumSeaGreen", 0.235f, 0.702f, 0.443f},
    {"MediumSlateBlue", 0.482f, 0.408f, 0.933f},
    {"MediumSpringGreen", 0.0f, 0.98f, 0.604f},
    {"MediumTurquoise", 0.282f, 0.82f, 0.8f},
    {"MediumVioletRed", 0.78f, 0.082f, 0.522f},
    {"MidnightBlue", 0.098f, 0.098f, 0.439f},
    {"MintCream", 0.961f, 1.0f, 0.98f},
    {"MistyRose", 1.0f, 0.894f, 0.882f},
    {"Moccasin", 1.0f, 0.894f, 0.71f},
    {"NavajoWhite", 1.0f, 0.871f, 0.678f},
    {"Navy", 0.0f, 0.0f, 0.502f},
    {"OldLace", 0.992f, 0.961f, 0.902f},
    {"OliveDrab", 0.42f, 0.557f, 0.137f},
    {"OrangeRed", 1.0f, 0.271f, 0.0f},
    {"Orchid", 0.855f, 0.439f, 0.839f},
    {"PaleGoldenrod", 0.933f, 0.91f, 0.667f},
    {"PaleGreen", 0.596f, 0.984f, 0.596f},
    {"PaleTurquoise", 0.686f, 0.933f, 0.933f},
    {"PaleVioletRed", 0.859f, 0.439f, 0.576f},
    {"PapayaWhip", 1.0f, 0.937f, 0.835f},
    {"PeachPuff", 1.0f, 0.855f, 0.725f},
    {"Peru", 0.804f, 0.522f, 0.247f},
    {"Plum", 0.867f, 0.627f, 0.867f},
    {"PowderBlue", 0.69f, 0.878f, 0.902f},
    {"RosyBrown", 0.737f, 0.561f, 0.561f},
    {"RoyalBlue", 0.255f, 0.412f, 0.882f},
    {"SaddleBrown", 0.545f, 0.271f, 0.075f},
    {"Salmon", 0.98f, 0.502f, 0.447f},
    {"SandyBrown", 0.957f, 0.643f, 0.376f},
    {"SeaGreen", 0.18f, 0.545f, 0.341f},
    {"SeaShell", 1.0f, 0.961f, 0.933f},
    {"Sienna", 0.627f, 0.322f, 0.176f},
    {"Silver", 0.753f, 0.753f, 0.753f},
    {"SkyBlue", 0.529f, 0.808f, 0.922f},
    {"SlateBlue", 0.416f, 0.353f, 0.804f},
    {"Snow", 1.0f, 0.98f, 0.98f},
    {"SpringGreen", 0.0f, 1.0f, 0.502f},
    {"SteelBlue", 0.275f, 0.51f, 0.706f},
    {"Tan", 0.824f, 0.706f, 0.549f},
    {"Teal", 0.0f, 0.502f, 0.502f},
    {"Thistle", 0.847f, 0.749f, 0.847f},
    {"Tomato", 1.0f, 0.388f, 0.278f},
    {"Turquoise", 0.251f, 0.878f, 0.816f},
    {"Violet", 0.933f, 0.51f, 0.933f},
    {"Wheat", 0.961f, 0.871f, 0.702f},
    {"Whitesmoke", 0.961f, 0.961f, 0.961f},
    {"YellowGreen", 0.604f, 0.804f, 0.196f},
    {"GreenRelationLike", 0.25f, 0.75f, 0.0f},
    {"OrangeRelationDislike", 0.75f, 0.25f, 0.0f},
    {"Pop", 0.0f, 0.0f, 0.0f},
    {"None", 1.0f, 1.0f, 1.0f},
    {"LightPurple", 1.0f, 0.0f, 1.0f},
    {"LightRed", 0.75f, 0.0f, 0.0f},
    {"BruntRed", 0.914f, 0.302f, 0.302f},
    {"DrakkMaroon", 0.51f, 0.082f, 0.122f},
    {"FringeBlue", 0.678f, 0.871f, 0.906f},
    {"LightIndigo", 0.515f, 0.0f, 0.893f},
    {"DarkerOrange", 1.0f, 0.45f, 0.0f},
    {"DarkLimeGreen", 0.098f, 0.402f, 0.098f},
};

// Keeps array accesses in bounds: 154 stays 154, while -1 and 155 both become 0.
int paletteIndex(int index)
{
    return index < 0 || index >= PaletteSize ? 0 : index;
}

int toByte(float channel)
{
    // Truncated; negative channels pack as 0.
    int value = static_cast<int>(channel * 255.0f);
    // Caps bright channels as well: 1.5 gives 382 and then 255, while 0.5 gives 127.
    return std::max(0, std::min(value, 255));
}

// Only floors and limits; the rounding comes from the 0.5 that callers add first. The value is
// already on the 0..255 scale, unlike the argument of toByte.
int roundToByte(float value)
{
    return std::max(0, std::min(static_cast<int>(std::floor(value)), 255));
}

} // namespace

// ---- Color ----

Color::Color(int index)
{
    // Without a palette the member initialisers have already left the colour black.
    if (gCoreSystems.palette)
        *this = gCoreSystems.palette[paletteIndex(index)];
}

void Color::set(float red, float green, float blue)
{
    r = red;
    g = green;
    b = blue;
}

void Color::setFromPalette(int index)
{
    if (gCoreSystems.palette)
        *this = gCoreSystems.palette[paletteIndex(index)];
}

void Color::setByName(const String& text)
{
    // Checked before the lookup because getColorByName would return black for a known name without
    // a palette and so overwrite the present colour. Text made of numbers is refused here too,
    // although it needs no palette.
    if (!gCoreSystems.palette) {
        if (gDebugSystem)
            gDebugSystem->printError("Color system not available yet!");
        return;
    }
    *this = getColorByName(text);
}

// The arithmetic operators do not limit their results: 0.75 + 0.5 leaves a channel at 1.25. Call
// clamp or limitBrightness where the range matters.
Color& Color::operator+=(const Color& other)
{
    r += other.r;
    g += other.g;
    b += other.b;
    return *this;
}

Color& Color::operator-=(const Color& other)
{
    r -= other.r;
    g -= other.g;
    b -= other.b;
    return *this;
}

Color& Color::operator*=(float factor)
{
    r *= factor;
    g *= factor;
    b *= factor;
    return *this;
}

// Multiplies channel by channel, so a factor colour of (1, 0.5, 0) keeps red, halves green and
// removes blue.
Color& Color::operator*=(const Color& other)
{
    r *= other.r;
    g *= other.g;
    b *= other.b;
    return *this;
}

void Color::clamp(bool low, bool high)
{
    for (int i = 0; i < 3; ++i) {
        // A reference, so the limits below change the colour itself.
        float& channel = (*this)[i];
        if (low && channel < 0.0f)
            channel = 0.0f;
        if (high && channel > 1.0f)
            channel = 1.0f;
    }
}

void Color::limitBrightness()
{
    // For (2, 1, 0.5) the largest is 2 and the factor 0.5, giving (1, 0.5, 0.25). clamp would give
    // (1, 1, 0.5) and so change the hue. Dividing only when the largest is at least 1 also rules
    // out a division by zero for black.
    float largest = std::max(r, std::max(g, b));
    if (largest >= 1.0f)
        *this *= 1.0f / largest;
}

uint32_t Color::packRGBA(float alpha) const
{
    // Each byte is widened to unsigned before its shift, since 255 << 24 does not fit a signed
    // 32-bit int. With alpha 1, (1, 0.5, 0) packs as 0xFF007FFF.
    return static_cast<uint32_t>(toByte(r)) | (static_cast<uint32_t>(toByte(g)) << 8) |
           (static_cast<uint32_t>(toByte(b)) << 16) | (static_cast<uint32_t>(toByte(alpha)) << 24);
}

String Color::toHexString() const
{
    // Rounds to the nearest byte where packRGBA truncates, so the two can differ by one: (1, 0.5,
    // 0) gives "#ff8000", with green 128 instead of 127.
    return formatString("#%02x%02x%02x", roundToByte(r * 255.0f + 0.5f), roundToByte(g * 255.0f + 0.5f),
                        roundToByte(b * 255.0f + 0.5f));
}

void Color::setFromRGB565(uint16_t value)
{
    // The dropped low bits come back as zeros, so 0xFFFF becomes (248, 252, 248), not 255
    // throughout. The result is far above the 0..1 range that packRGBA and toHexString expect.
    r = static_cast<float>((value >> 11) * 8);
    g = static_cast<float>(((value >> 5) & 63) * 4);
    b = static_cast<float>((value & 31) * 8);
}

uint16_t Color::toRGB565() const
{
    // Adds half a step before the low bits are cut: a step is 8 for red and blue, 4 for green. Red
    // 100 becomes 104 and is stored as 13; blue 252 becomes 256, is capped at 255 and is stored as
    // 31. Without the cap it would reach 32 and spill into the green bits. Colours from
    // setFromRGB565 convert back to the same value.
    int red = roundToByte(r + 4.0f + 0.5f);
    int green = roundToByte(g + 2.0f + 0.5f);
    int blue = roundToByte(b + 4.0f + 0.5f);
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

Color operator+(const Color& a, const Color& b)
{
    // The operators work on a copy, so neither operand changes.
    return Color(a) += b;
}
Color operator-(const Color& a, const Color& b)
{
    return Color(a) -= b;
}
Color operator*(const Color& color, float factor)
{
    return Color(color) *= factor;
}
Color operator*(float factor, const Color& color)
{
    return Color(color) *= factor;
}
Color operator*(const Color& a, const Color& b)
{
    return Color(a) *= b;
}

void PackedRGBAColor::set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    r = red;
    g = green;
    b = blue;
    a = alpha;
}

void unpackRGB565(uint16_t value, uint8_t out[4])
{
    out[0] = static_cast<uint8_t>((value >> 11) * 8);
    // The shift leaves the red bits above the green ones, and the mask removes them after the
    // multiplication: 0xFFFF gives 2047 * 4 = 8188, and its low byte is 252. Blue below is cut out
    // the same way.
    out[1] = static_cast<uint8_t>(((value >> 5) * 4) & 255);
    out[2] = static_cast<uint8_t>((value * 8) & 255);
    out[3] = 255;
}

// ---- Palette ----

void createPalette()
{
    // Keeps the existing array, so pointers into it stay valid and it is not leaked.
    if (gCoreSystems.palette)
        return;
    gCoreSystems.palette = new Color[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        gCoreSystems.palette[i].set(paletteTable[i].r, paletteTable[i].g, paletteTable[i].b);
}

void destroyPalette()
{
    delete[] gCoreSystems.palette;
    // Back to null, so that paletteExists reports false and createPalette can build the array
    // again.
    gCoreSystems.palette = nullptr;
}

void initColorSystem() {}

bool paletteExists()
{
    return gCoreSystems.palette != nullptr;
}

Color getPaletteColor(int index)
{
    return gCoreSystems.palette ? gCoreSystems.palette[paletteIndex(index)] : Color();
}

String getPaletteColorName(int index)
{
    // Reads the constant table, so it works without the palette. An index outside it gives no
    // name, whereas the colour lookups would fall back to entry 0.
    if (index < 0 || index >= PaletteSize)
        return String();
    return String(paletteTable[index].name);
}

int colorTypeNameToNum(const String& name)
{
    for (int i = 0; i < PaletteSize; ++i)
        if (strcasecmp(paletteTable[i].name, name.c_str()) == 0)
            return i;
    // The same number as the entry "None", so a caller cannot tell that name from an unknown one.
    return PaletteNone;
}

String getColorCode(int index)
{
    // Limited first, so the code always carries a real palette number: 200 gives the code of entry
    // 0.
    return makeTextCode('c', paletteIndex(index));
}

String getColorCodeByName(const String& name)
{
    // An unknown name gives the code of entry 146, whose colour in the table is white.
    return getColorCode(colorTypeNameToNum(name));
}

Color getColorByName(const String& text)
{
    if (text.empty())
        return getPaletteColor(PaletteBlack);
    int index = colorTypeNameToNum(text);
    // The name "None" goes on to the number parsing like an unknown name, because both give
    // PaletteNone.
    if (index != PaletteNone)
        return getPaletteColor(index);
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    // Read in separate statements because the order in which constructor arguments are evaluated
    // is not fixed; inside the call the channels could be swapped. The text "1 0.5 0" gives (1,
    // 0.5, 0).
    float red = tokenizer.readFloat(true);
    float green = tokenizer.readFloat(false);
    float blue = tokenizer.readFloat(false);
    return Color(red, green, blue);
}
