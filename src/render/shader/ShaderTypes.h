#pragma once
// The vocabulary of shader scripts and shader resources: the five enumerations
// with their name tables, the fixed tables of GL words (blend factors,
// comparisons, stencil actions, clamp modes), the per-stage generator and
// modifier records, and the colour mode rule the parser and the drawing share.
//
// The enum name tables are filled once, when the shader manager is created,
// and only read afterwards (from the main thread and the loader thread).
#include "core/Color.h"
#include "core/Containers.h"
#include "core/EnumNames.h"
#include "core/String.h"
#include "render/Wave.h"

enum class ColorGen : int {
    Identity = 0,
    Vertex = 1,
    VertexAndConstant = 2,
    Constant = 3,
    Origin = 4,
    OriginAndConstant = 5,
    Wave = 6,
    WaveAndLineOfSight = 7,
    CodeGenerated = 8,
    SameAsPreviousStage = 9,
    EntityLight = 10,
    Saved = 11,
    SavedAndConstant = 12,
    Sphere = 13,
    SphereAndConstant = 14,
    SphereAndEntityLight = 15,
    VertexAndNormal = 16,
    Planet = 17,
    PlanetAndConstant = 18,
    Count = 19
};

enum class AlphaGen : int {
    Identity = 0,
    Constant = 1,
    Wave = 2,
    CodeGenerated = 3,
    StageGenerated = 4,
    Specular = 5,
    Count = 6
};

enum class UVMod : int { None = 0, Scroll = 1, Scale = 2, Offset = 3, Rotate = 4, Flip = 5, Count = 6 };

enum class DeformVertsType : int { None = 0, Offset = 1, Wave = 2, Wind = 3, MinZ = 4, Count = 5 };

// The render queue sorts by these numbers.
enum class SortType : int {
    First = 0,
    OpaqueBackground = 1,
    TransparentBackground = 2,
    OpaqueBackground2 = 3,
    TransparentBackground2 = 4,
    Opaque = 5,
    ShadowSetup = 6,
    Shadow = 7,
    Transparent = 8,
    AdvancedTransparent = 9,
    Additive = 10,
    Count = 11
};

// The five tables, made on first use.
const EnumNames<ColorGen>& getColorGenNames();
const EnumNames<AlphaGen>& getAlphaGenNames();
const EnumNames<UVMod>& getUVModNames();
const EnumNames<DeformVertsType>& getDeformVertsTypeNames();
const EnumNames<SortType>& getSortTypeNames();

// GL constants the scripts name.
namespace ShaderGL {
const int Zero = 0;
const int One = 1;
const int SrcColor = 768;
const int OneMinusSrcColor = 769;
const int SrcAlpha = 770;
const int OneMinusSrcAlpha = 771;
const int DstAlpha = 772;
const int OneMinusDstAlpha = 773;
const int DstColor = 774;
const int OneMinusDstColor = 775;
const int SrcAlphaSaturate = 776;
const int Never = 512;
const int Less = 513;
const int Equal = 514;
const int LEqual = 515;
const int Greater = 516;
const int NotEqual = 517;
const int GEqual = 518;
const int Always = 519;
const int Keep = 7680;
const int Replace = 7681;
const int Incr = 7682;
const int Decr = 7683;
const int Invert = 5386;
const int Clamp = 10496;
const int Repeat = 10497;
const int ClampToEdge = 33071;
const int Front = 1028;
const int Back = 1029;
} // namespace ShaderGL

// The fixed word tables: the GL constant of a word (ignoring case); another
// word writes the table's developer line and gives its fallback.
int sourceBlendFromName(const String& word);
int destBlendFromName(const String& word);
int comparisonFromName(const String& word);
int stencilActionFromName(const String& word);
int clampModeFromName(const String& word);

struct ColorGenData {
    Color color;
    Wave wave;
};

struct UVModData {
    UVMod type = UVMod::None;
    float scrollU = 0.0f;
    float scrollV = 0.0f;
    float scaleU = 0.0f;
    float scaleV = 0.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float rotation = 0.0f; // degrees
    bool flipU = false;
    bool flipV = false;
};

struct DeformVertsData {
    DeformVertsType type = DeformVertsType::None;
    float amount = 0.0f;           // Offset
    float spatialFrequency = 0.0f; // Wave and Wind
    Wave wave;                     // Wave and Wind
    float lowestHeight = 0.0f;     // MinZ
};

// Where a stage's vertex colour comes from: 0 per-vertex colours, 1 per-vertex
// colours with alpha, 2 one colour, 3 one colour with alpha. Sphere lighting
// is per vertex only with betterLighting.
int computeColorMode(ColorGen colorGen, AlphaGen alphaGen, bool forceAlpha, bool betterLighting);

// The batch holds per-vertex stage alphas for this many stages.
const int MaxShaderStages = 9;

// What a script stage and a run-time stage both carry, in the script's order.
struct ShaderStageSettings {
    bool blendEnabled = false;
    int srcBlend = ShaderGL::One;
    int destBlend = ShaderGL::Zero;
    int clampU = ShaderGL::Clamp;
    int clampV = ShaderGL::Clamp;
    ColorGen colorGen = ColorGen::Identity;
    ColorGenData colorGenData;
    AlphaGen alphaGen = AlphaGen::Identity;
    float alphaConstant = 0.0f;
    float specularIntensity = 0.0f;
    Wave alphaWave;
    Array<UVModData> uvMods;
    int colorMode = 2;
    bool alphaTestEnabled = false;
    int alphaTestFunc = 0;
    float alphaTestRef = 0.0f;
};

// What a script definition and a shader resource both carry; a shader made
// from a definition copies all of it.
struct ShaderSettings {
    bool cullEnabled = true;
    int cullFace = ShaderGL::Back;
    bool depthTest = true;
    bool depthWrite = true;
    int depthFunc = ShaderGL::LEqual;
    float depthRangeNear = 0.0f;
    float depthRangeFar = 1.0f;
    bool colorWrite = true;
    bool requiresNormals = false;
    bool sphereLit = false;
    SortType sort = SortType::Opaque;
    int id = -1;
    String blendGroup;
    int blendGroupKey = 0;
    bool tileBlendingAllowed = true;
    Array<DeformVertsData> deformVerts;
    bool stencilTest = false;
    int stencilFunc = ShaderGL::Always;
    int stencilRef = 0;
    int stencilFail = ShaderGL::Keep;
    int stencilDepthFail = ShaderGL::Keep;
    int stencilDepthPass = ShaderGL::Keep;
    bool useMipMaps = true;
    bool useFiltering = true;
    bool blocksCollision = false;
    bool blocksSight = false;
    bool useShaderTime = false;
    bool highlightsSurface = false;
};

// The sum of the text's bytes taken as signed 8-bit values.
int blendGroupKeyOf(const String& blendGroup);
