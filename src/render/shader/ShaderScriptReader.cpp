// The shader script grammar: a table of keys for the definition level and
// one for the stage level. A key's arguments are read from its own line; a
// token that is no key is passed over without a word.
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/shader/ShaderDefinition.h"

namespace {

// The false in these three readers keeps them on the key's own line, so a missing argument does
// not swallow the key on the next line.
String word(Tokenizer& tokenizer) { return tokenizer.readString(false); }
float number(Tokenizer& tokenizer) { return tokenizer.readFloat(false); }
bool flag(Tokenizer& tokenizer) { return tokenizer.readInt(false) != 0; }

// ---- Definition keys ----

using DefinitionReader = void (*)(Tokenizer&, ShaderDefinition&);

// The reader is a plain function pointer, so the lambdas in the table cannot capture anything; all
// they work on comes in through the two arguments.
struct DefinitionKey {
    const char* key;
    DefinitionReader read;
};

// Back and Front choose the face but leave cullEnabled alone, and None clears only the flag. An
// unknown word changes neither and is logged.
void readCull(Tokenizer& t, ShaderDefinition& d)
{
    const String type = word(t);
    if (type.compareNoCase("None") == 0)
        d.cullEnabled = false;
    else if (type.compareNoCase("Back") == 0)
        d.cullFace = ShaderGL::Back;
    else if (type.compareNoCase("Front") == 0)
        d.cullFace = ShaderGL::Front;
    else
        logDeveloper(formatString("Unknown cull type %s", type.c_str()));
}

// The type is read first because it decides which arguments follow. Each line adds one
// deformation, so several are kept in script order. A type without a case here, such as None,
// takes no arguments but is still added and still asks for normals.
void readDeformVerts(Tokenizer& t, ShaderDefinition& d)
{
    DeformVertsData deform;
    deform.type = getDeformVertsTypeNames().nameToNum(word(t));
    switch (deform.type) {
    case DeformVertsType::Offset:
        deform.amount = number(t);
        break;
    case DeformVertsType::Wave:
    case DeformVertsType::Wind:
        deform.spatialFrequency = number(t);
        deform.wave.read(t);
        break;
    case DeformVertsType::MinZ:
        deform.lowestHeight = number(t);
        break;
    default:
        break;
    }
    d.deformVerts.push_back(deform);
    d.requiresNormals = true;
}

// Giving a comparison also turns the stencil test on; stencilOp alone does not.
void readStencilFunc(Tokenizer& t, ShaderDefinition& d)
{
    d.stencilTest = true;
    d.stencilFunc = comparisonFromName(word(t));
    d.stencilRef = t.readInt(false);
}

// The three words stand in the order of glStencilOp: stencil fails, depth fails, both pass. A word
// that is not known becomes Keep.
void readStencilOp(Tokenizer& t, ShaderDefinition& d)
{
    d.stencilFail = stencilActionFromName(word(t));
    d.stencilDepthFail = stencilActionFromName(word(t));
    d.stencilDepthPass = stencilActionFromName(word(t));
}

// The keys are matched without regard to case. dontBlend, BlocksCollision and BlocksSight take no
// argument: naming them is enough, and no key takes them back.
const DefinitionKey definitionKeys[] = {
    {"cull", readCull},
    {"deformVerts", readDeformVerts},
    {"sort", [](Tokenizer& t, ShaderDefinition& d) { d.sort = getSortTypeNames().nameToNum(word(t)); }},
    {"testDepth", [](Tokenizer& t, ShaderDefinition& d) { d.depthTest = flag(t); }},
    {"writeDepth", [](Tokenizer& t, ShaderDefinition& d) { d.depthWrite = flag(t); }},
    {"depthFunc", [](Tokenizer& t, ShaderDefinition& d) { d.depthFunc = comparisonFromName(word(t)); }},
    {"depthRange",
     [](Tokenizer& t, ShaderDefinition& d) {
         // Separate statements fix the order of the reads, near before far; as arguments of one
         // call they could be read in either order.
         d.depthRangeNear = number(t);
         d.depthRangeFar = number(t);
     }},
    {"writeColor", [](Tokenizer& t, ShaderDefinition& d) { d.colorWrite = flag(t); }},
    {"blendGroup", [](Tokenizer& t, ShaderDefinition& d) { d.blendGroup = word(t); }},
    {"dontBlend", [](Tokenizer&, ShaderDefinition& d) { d.tileBlendingAllowed = false; }},
    {"stencilFunc", readStencilFunc},
    {"stencilOp", readStencilOp},
    {"useMipMaps", [](Tokenizer& t, ShaderDefinition& d) { d.useMipMaps = flag(t); }},
    {"useFiltering", [](Tokenizer& t, ShaderDefinition& d) { d.useFiltering = flag(t); }},
    {"BlocksCollision", [](Tokenizer&, ShaderDefinition& d) { d.blocksCollision = true; }},
    {"BlocksSight", [](Tokenizer&, ShaderDefinition& d) { d.blocksSight = true; }},
    {"useShaderTime", [](Tokenizer& t, ShaderDefinition& d) { d.useShaderTime = flag(t); }},
    {"highlightsSurface", [](Tokenizer& t, ShaderDefinition& d) { d.highlightsSurface = flag(t); }},
};

// ---- Stage keys ----

using StageReader = void (*)(Tokenizer&, ShaderDefinitionStage&);

struct StageKey {
    const char* key;
    StageReader read;
};

// The rate comes first, then frames up to the end of the line: "anim 10 a.tga b.tga" shows two
// frames at 10 per second, a cycle of 0.2 seconds. A second anim line replaces the rate but adds
// its frames to the earlier ones.
void readAnim(Tokenizer& t, ShaderDefinitionStage& s)
{
    s.animRate = number(t);
    String frame;
    while (t.readToken(frame, false))
        s.animFrames.push_back(frame);
}

// The first switch reads the arguments of the generator and the second records what it needs from
// the mesh. They are apart because SphereAndConstant and PlanetAndConstant belong to a group in
// both.
void readColorGen(Tokenizer& t, ShaderDefinitionStage& s)
{
    s.colorGen = getColorGenNames().nameToNum(word(t));
    switch (s.colorGen) {
    case ColorGen::Constant:
    case ColorGen::OriginAndConstant:
    case ColorGen::VertexAndConstant:
    case ColorGen::SavedAndConstant:
    case ColorGen::SphereAndConstant:
    case ColorGen::PlanetAndConstant:
        s.colorGenData.color = getColorByName(word(t));
        break;
    case ColorGen::Wave:
    case ColorGen::WaveAndLineOfSight:
        s.colorGenData.wave.read(t);
        break;
    default:
        break;
    }
    switch (s.colorGen) {
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
        // Kept apart from requiresNormals because sphere lighting needs normals only with better
        // lighting, which Shader::needsNormals decides later.
        s.sphereLit = true;
        break;
    case ColorGen::VertexAndNormal:
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
        s.requiresNormals = true;
        break;
    default:
        break;
    }
}

// Constant takes one number, Wave a wave and Specular an intensity; the other generators take
// nothing. Specular needs normals whatever the lighting setting.
void readAlphaGen(Tokenizer& t, ShaderDefinitionStage& s)
{
    s.alphaGen = getAlphaGenNames().nameToNum(word(t));
    switch (s.alphaGen) {
    case AlphaGen::Constant:
        s.alphaConstant = number(t);
        break;
    case AlphaGen::Wave:
        s.alphaWave.read(t);
        break;
    case AlphaGen::Specular:
        s.specularIntensity = number(t);
        s.requiresNormals = true;
        break;
    default:
        break;
    }
}

// Each line adds one modifier, kept in script order. Only the fields of its own type are filled
// and the rest keep their defaults, so a reader of the list has to go by type.
void readUVMod(Tokenizer& t, ShaderDefinitionStage& s)
{
    UVModData mod;
    mod.type = getUVModNames().nameToNum(word(t));
    switch (mod.type) {
    case UVMod::Scroll:
        mod.scrollU = number(t);
        mod.scrollV = number(t);
        break;
    case UVMod::Scale:
        mod.scaleU = number(t);
        mod.scaleV = number(t);
        break;
    case UVMod::Offset:
        mod.offsetU = number(t);
        mod.offsetV = number(t);
        break;
    case UVMod::Rotate:
        mod.rotation = number(t);
        break;
    case UVMod::Flip:
        mod.flipU = flag(t);
        mod.flipV = flag(t);
        break;
    default:
        break;
    }
    s.uvMods.push_back(mod);
}

const StageKey stageKeys[] = {
    {"texture", [](Tokenizer& t, ShaderDefinitionStage& s) { s.texture = word(t); }},
    {"anim", readAnim},
    {"clamp",
     [](Tokenizer& t, ShaderDefinitionStage& s) {
         // One word sets both directions, and later lines win: "clamp Repeat" followed by "clampV
         // Clamp" repeats in U and clamps in V.
         s.clampU = clampModeFromName(word(t));
         s.clampV = s.clampU;
     }},
    {"clampU", [](Tokenizer& t, ShaderDefinitionStage& s) { s.clampU = clampModeFromName(word(t)); }},
    {"clampV", [](Tokenizer& t, ShaderDefinitionStage& s) { s.clampV = clampModeFromName(word(t)); }},
    {"blendFunc",
     [](Tokenizer& t, ShaderDefinitionStage& s) {
         // Blending is turned on by the key itself, even when a word is unknown and falls back to
         // One. The source word comes first, and each side has its own list of allowed words.
         s.blendEnabled = true;
         s.srcBlend = sourceBlendFromName(word(t));
         s.destBlend = destBlendFromName(word(t));
     }},
    {"colorGen", readColorGen},
    {"alphaGen", readAlphaGen},
    {"uvMod", readUVMod},
    {"alphaTest",
     [](Tokenizer& t, ShaderDefinitionStage& s) {
         s.alphaTestEnabled = true;
         s.alphaTestFunc = comparisonFromName(word(t));
         s.alphaTestRef = number(t);
     }},
};

// The row count is deduced from the array, so a new row is found without changing anything here.
// Null means the token is no key.
template <class Row, size_t N> const Row* findKey(const Row (&table)[N], const String& token)
{
    for (const Row& row : table)
        if (token.compareNoCase(row.key) == 0)
            return &row;
    return nullptr;
}

// ---- Blocks ----

// True when the stage's closing brace was read.
bool readStage(Tokenizer& tokenizer, ShaderDefinitionStage& stage)
{
    String token;
    // Words left over on a key's line come back here as tokens and may be keys themselves: in
    // "blendFunc One Zero Clamp" the last word is taken as the clamp key.
    while (tokenizer.readToken(token, true)) {
        if (token == "}")
            return true;
        if (const StageKey* key = findKey(stageKeys, token))
            key->read(tokenizer, stage);
    }
    return false;
}

// Runs only once the closing brace is read, so a definition cut off by the end of the buffer gets
// neither the default blend group nor its key.
void finishDefinition(ShaderDefinition& definition)
{
    // A shader with stages and no group of its own forms one under its name: "tiles/stone" gets
    // "tiles/stone.sdr". Without stages the group stays empty and its key is 0.
    if (definition.blendGroup.empty() && !definition.stages.empty())
        definition.blendGroup = definition.name + ".sdr";
    definition.blendGroupKey = blendGroupKeyOf(definition.blendGroup);
    // A stage that draws its colour as the one before it needs no colour of its own.
    ColorGen previous = ColorGen::SameAsPreviousStage;
    // Stages of Vertex, Vertex, Identity become Vertex, SameAsPreviousStage, Identity. A stage
    // already marked leaves previous as it was, so the stage after it is still compared with the
    // last real generator.
    for (size_t i = 0; i < definition.stages.size(); ++i) {
        ShaderDefinitionStage& stage = *definition.stages[i];
        if (stage.colorGen == ColorGen::SameAsPreviousStage)
            continue;
        if (i > 0 && stage.colorGen == previous)
            stage.colorGen = ColorGen::SameAsPreviousStage;
        else
            previous = stage.colorGen;
    }
}

// False when the buffer ended inside the definition.
bool readDefinition(Tokenizer& tokenizer, ShaderDefinition& definition, bool betterLighting)
{
    String token;
    // Whatever follows the name stands for the opening brace.
    if (!tokenizer.readToken(token, true))
        return false;
    bool warnedOfStages = false;
    while (tokenizer.readToken(token, true)) {
        if (token == "}") {
            finishDefinition(definition);
            return true;
        }
        if (token == "{") {
            ShaderDefinitionStage* stage = nullptr;
            ShaderDefinitionStage extra;
            if (definition.stages.size() < static_cast<size_t>(MaxShaderStages)) {
                // Added before it is read, so a stage cut off by the end of the buffer is kept as
                // far as it goes.
                definition.stages.push_back(std::make_unique<ShaderDefinitionStage>());
                stage = definition.stages.back().get();
            } else {
                // Drawing has stage alphas for nine stages: the rest is read and left out.
                if (!warnedOfStages)
                    logWarning(formatString("Shader %s has more than %d stages; the others are left out\n",
                                            definition.name.c_str(), MaxShaderStages));
                warnedOfStages = true;
                // A surplus stage still has to be parsed, or its closing brace would be taken for
                // the end of the definition.
                stage = &extra;
            }
            if (!readStage(tokenizer, *stage))
                return false;
            // Worked out while colorGen is still what the script gave. finishDefinition may turn
            // it into SameAsPreviousStage, which computeColorMode would count as not per vertex.
            stage->colorMode = computeColorMode(stage->colorGen, stage->alphaGen, false, betterLighting);
            if (stage != &extra) {
                // Joined with or, because a deformVerts key may already have asked for normals.
                // Stages left out do not count, since they are not drawn.
                definition.requiresNormals = definition.requiresNormals || stage->requiresNormals;
                definition.sphereLit = definition.sphereLit || stage->sphereLit;
            }
            continue;
        }
        if (const DefinitionKey* key = findKey(definitionKeys, token))
            key->read(tokenizer, definition);
    }
    return false;
}

} // namespace

// Each pass takes one token as a name and the block after it as its definition. nextId is the
// caller's counter, so ids run on from one script to the next: starting at 5, two definitions get
// 5 and 6 and leave 7.
void readShaderScript(Tokenizer& tokenizer, Array<std::unique_ptr<ShaderDefinition>>& out, int& nextId,
                      bool betterLighting)
{
    String name;
    while (tokenizer.readToken(name, true)) {
        out.push_back(std::make_unique<ShaderDefinition>());
        ShaderDefinition& definition = *out.back();
        definition.id = nextId++;
        definition.name = name;
        if (!readDefinition(tokenizer, definition, betterLighting))
            return;
    }
}
