/*
 * Translates the words of shader scripts into the values drawing uses and works out two derived
 * numbers, the colour mode and the blend group key. Words for graphics constants go through small
 * tables and one shared search, which logs an unknown word and returns a usable default, so a
 * misspelt script still loads. Words for the program's own enumerations go through name tables
 * built on first use, where a word's position is its value.
 */
#include "render/shader/ShaderTypes.h"

#include <initializer_list>

#include "core/LogSystem.h"

namespace {

struct GLWord {
    const char* name;
    int value;
};

// Compares without regard to case and returns the first match. The message is a format with a
// single %s, which receives the unknown word.
template <size_t N>
int lookUp(const GLWord (&table)[N], const String& word, const char* message, int fallback)
{
    for (const GLWord& row : table)
        if (word.compareNoCase(row.name) == 0)
            return row.value;
    // The scripts' own line has no line end.
    logDeveloper(formatString(message, word.c_str()));
    return fallback;
}

// Source and destination have separate tables because their words differ: DstColor and
// SrcAlphaSaturate are source words only, SrcColor a destination word only. "blendFunc SrcColor
// Zero" therefore logs its first word and uses One for it.
const GLWord sourceBlends[] = {
    {"Zero", ShaderGL::Zero},
    {"One", ShaderGL::One},
    {"SrcAlpha", ShaderGL::SrcAlpha},
    {"OneMinusSrcAlpha", ShaderGL::OneMinusSrcAlpha},
    {"DstAlpha", ShaderGL::DstAlpha},
    {"OneMinusDstAlpha", ShaderGL::OneMinusDstAlpha},
    {"DstColor", ShaderGL::DstColor},
    {"OneMinusDstColor", ShaderGL::OneMinusDstColor},
    {"SrcAlphaSaturate", ShaderGL::SrcAlphaSaturate},
};

const GLWord destBlends[] = {
    {"Zero", ShaderGL::Zero},
    {"One", ShaderGL::One},
    {"SrcColor", ShaderGL::SrcColor},
    {"OneMinusSrcColor", ShaderGL::OneMinusSrcColor},
    {"SrcAlpha", ShaderGL::SrcAlpha},
    {"OneMinusSrcAlpha", ShaderGL::OneMinusSrcAlpha},
    {"DstAlpha", ShaderGL::DstAlpha},
    {"OneMinusDstAlpha", ShaderGL::OneMinusDstAlpha},
};

const GLWord comparisons[] = {
    {"Never", ShaderGL::Never},     {"Less", ShaderGL::Less},         {"Equal", ShaderGL::Equal},
    {"LEqual", ShaderGL::LEqual},   {"Greater", ShaderGL::Greater},   {"NotEqual", ShaderGL::NotEqual},
    {"GEqual", ShaderGL::GEqual},   {"Always", ShaderGL::Always},
};

const GLWord stencilActions[] = {
    {"Keep", ShaderGL::Keep}, {"Zero", ShaderGL::Zero},     {"Replace", ShaderGL::Replace},
    {"Incr", ShaderGL::Incr}, {"Decr", ShaderGL::Decr},     {"Invert", ShaderGL::Invert},
};

const GLWord clampModes[] = {
    {"Clamp", ShaderGL::Clamp},
    {"Repeat", ShaderGL::Repeat},
    {"ClampToEdge", ShaderGL::ClampToEdge},
};

// Values are given by position, counting from 0, so each list has to keep the order of its
// enumeration. In the UVMod list "Scale" is third and gets 2; a word put in the middle would shift
// all those after it.
template <class T>
EnumNames<T> fromWords(const char* typeName, T defaultValue, std::initializer_list<const char*> words)
{
    EnumNames<T> names;
    names.setup(typeName, static_cast<int>(words.size()), defaultValue);
    int value = 0;
    for (const char* word : words)
        names.set(static_cast<T>(value++), word);
    return names;
}

} // namespace

const EnumNames<ColorGen>& getColorGenNames()
{
    // A function-local static is built once, on the first call, even if threads call together, and
    // lives until the program ends, so the returned reference may be kept.
    static const EnumNames<ColorGen> names =
        fromWords("ColorGen", ColorGen::Identity,
                  {"Identity", "Vertex", "VertexAndConstant", "Constant", "Origin", "OriginAndConstant",
                   "Wave", "WaveAndLineOfSight", "CodeGenerated", "SameAsPreviousStage", "EntityLight",
                   "Saved", "SavedAndConstant", "Sphere", "SphereAndConstant", "SphereAndEntityLight",
                   "VertexAndNormal", "Planet", "PlanetAndConstant"});
    return names;
}

const EnumNames<AlphaGen>& getAlphaGenNames()
{
    static const EnumNames<AlphaGen> names =
        fromWords("AlphaGen", AlphaGen::Identity,
                  {"Identity", "Constant", "Wave", "CodeGenerated", "StageGenerated", "Specular"});
    return names;
}

const EnumNames<UVMod>& getUVModNames()
{
    static const EnumNames<UVMod> names =
        fromWords("UVMod", UVMod::None, {"None", "Scroll", "Scale", "Offset", "Rotate", "Flip"});
    return names;
}

const EnumNames<DeformVertsType>& getDeformVertsTypeNames()
{
    static const EnumNames<DeformVertsType> names =
        fromWords("DeformVertsType", DeformVertsType::None, {"None", "Offset", "Wave", "Wind", "MinZ"});
    return names;
}

const EnumNames<SortType>& getSortTypeNames()
{
    static const EnumNames<SortType> names = fromWords(
        "SortType", SortType::Opaque,
        {"First", "OpaqueBackground", "TransparentBackground", "OpaqueBackground2", "TransparentBackground2",
         "Opaque", "ShadowSetup", "Shadow", "Transparent", "AdvancedTransparent", "Additive"});
    return names;
}

int sourceBlendFromName(const String& word)
{
    return lookUp(sourceBlends, word, "Unknown source blend %s", ShaderGL::One);
}

int destBlendFromName(const String& word)
{
    return lookUp(destBlends, word, "Unknown dest blend %s", ShaderGL::One);
}

int comparisonFromName(const String& word)
{
    return lookUp(comparisons, word, "Unknown comparison func %s", ShaderGL::LEqual);
}

int stencilActionFromName(const String& word)
{
    return lookUp(stencilActions, word, "Unknown stencil action %s", ShaderGL::Keep);
}

int clampModeFromName(const String& word)
{
    return lookUp(clampModes, word, "Unknown Clamp Mode %s", ShaderGL::Clamp);
}

// Packs two answers into one number. Per-vertex colours give 0 without alpha and 1 with it; one
// colour for the whole stage gives 2 without alpha and 3 with it. Vertex with Identity alpha is 0,
// and Identity with Constant alpha is 3.
int computeColorMode(ColorGen colorGen, AlphaGen alphaGen, bool forceAlpha, bool betterLighting)
{
    bool perVertex = false;
    switch (colorGen) {
    case ColorGen::Vertex:
    case ColorGen::VertexAndConstant:
    case ColorGen::CodeGenerated:
    case ColorGen::Saved:
    case ColorGen::SavedAndConstant:
    case ColorGen::VertexAndNormal:
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
        perVertex = true;
        break;
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
        // Sphere lighting is worked out per vertex only with better lighting: Sphere with Wave
        // alpha gives 1 when it is on and 3 when it is off.
        perVertex = betterLighting;
        break;
    default:
        break;
    }
    bool alpha = false;
    switch (alphaGen) {
    case AlphaGen::Constant:
    case AlphaGen::Wave:
        alpha = true;
        break;
    case AlphaGen::CodeGenerated:
    case AlphaGen::StageGenerated:
    case AlphaGen::Specular:
        alpha = true;
        // These alphas differ from vertex to vertex, so they force per-vertex colours even when
        // the colour is uniform: Identity with Specular gives 1.
        perVertex = true;
        break;
    default:
        break;
    }
    // forceAlpha adds alpha without making the colours per vertex: Identity with Identity goes
    // from 2 to 3.
    if (alpha || forceAlpha)
        return perVertex ? 1 : 3;
    return perVertex ? 0 : 2;
}

// Adds up the characters, so an empty group gives 0 and "ab" gives 97 + 98 = 195. "ba" gives 195
// too: equal keys do not prove equal names, though different keys prove different ones. Upper and
// lower case count differently.
int blendGroupKeyOf(const String& blendGroup)
{
    int key = 0;
    // The cast makes bytes above 127 count as negative on every platform, whether or not plain
    // char is signed there.
    for (char c : blendGroup)
        key += static_cast<signed char>(c);
    return key;
}
