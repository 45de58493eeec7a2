/*
 * Turns the text of a beam file into a BeamDefinition. load wraps the bytes in a tokenizer and
 * parse looks up each token in a key table, whose reader takes the key's values and stores them in
 * the definition. What depends on several keys, the end widths and the texture's blending, is
 * settled after the last token, so the order of keys in a file does not matter.
 */
#include "render/effects/BeamDefinition.h"

#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderManager.h"

namespace beam_definition {

using Reader = void (*)(BeamDefinition& d, Tokenizer& t);

// Pairs a key's spelling with the function that consumes its values. A flag such as linked
// consumes none: its presence is the value.
struct Key {
    const char* name;
    Reader read;
};

float readFloat(Tokenizer& t)
{
    return t.readFloat(false);
}

// Every key of a beam file, matched ignoring case; a key read again keeps
// its last values.
const Key keys[] = {
    {"texture", [](BeamDefinition& d, Tokenizer& t) { d.texture = t.readString(false); }},
    {"linked", [](BeamDefinition& d, Tokenizer&) { d.linked = true; }},
    {"additive", [](BeamDefinition& d, Tokenizer&) { d.additive = true; }},
    {"fade", [](BeamDefinition& d, Tokenizer&) { d.fade = true; }},
    {"size", [](BeamDefinition& d, Tokenizer& t) { d.size = readFloat(t); }},
    {"maxAge", [](BeamDefinition& d, Tokenizer& t) { d.maxAge = readFloat(t); }},
    {"alpha", [](BeamDefinition& d, Tokenizer& t) { d.alpha = readFloat(t); }},
    {"color",
     [](BeamDefinition& d, Tokenizer& t) {
         // Separate statements fix the order red, green, blue. As function arguments the three
         // reads could run in another order.
         d.color.r = readFloat(t);
         d.color.g = readFloat(t);
         d.color.b = readFloat(t);
     }},
    {"length", [](BeamDefinition& d, Tokenizer& t) { d.length = readFloat(t); }},
    {"numSegments", [](BeamDefinition& d, Tokenizer& t) { d.numSegments = t.readInt(false); }},
    {"segmentLength", [](BeamDefinition& d, Tokenizer& t) { d.segmentLength = readFloat(t); }},
    {"minOffset", [](BeamDefinition& d, Tokenizer& t) { d.minOffset = readFloat(t); }},
    {"maxOffset", [](BeamDefinition& d, Tokenizer& t) { d.maxOffset = readFloat(t); }},
    {"startSize", [](BeamDefinition& d, Tokenizer& t) { d.startSize = readFloat(t); }},
    {"endSize", [](BeamDefinition& d, Tokenizer& t) { d.endSize = readFloat(t); }},
    {"changeTime", [](BeamDefinition& d, Tokenizer& t) { d.changeTime = readFloat(t); }},
    {"endPointsFromEntity", [](BeamDefinition& d, Tokenizer& t) { d.endPointsFromEntity = t.readBool(false); }},
    {"randomEndPoint", [](BeamDefinition& d, Tokenizer& t) { d.randomEndPoint = readFloat(t); }},
};

} // namespace beam_definition

void loadEffectTexture(String& texture, bool additive, ResourceHandle& shader)
{
    if (texture.empty())
        return;
    texture = FileSystem::prependDirectory("Textures", texture);
    if (gShaderManager)
        gShaderManager->loadShader(
            texture, shader,
            static_cast<int>(additive ? TextureUsage::AdditiveEffect : TextureUsage::TransparentEffect));
}

// The caller receives a new object. Null data or a length of zero or less becomes an empty buffer,
// so the definition keeps its defaults, with both end widths equal to the default size of 1.
BeamDefinition* BeamDefinition::load(const String& name, const unsigned char* data, int length)
{
    auto* definition = new BeamDefinition();
    definition->setKeepsFileData(false);
    Tokenizer tokenizer;
    tokenizer.setBuffer(data, data && length > 0 ? length : 0, false);
    definition->parse(tokenizer, name);
    return definition;
}

void BeamDefinition::parse(Tokenizer& tokenizer, const String& name)
{
    String token;
    while (tokenizer.readToken(token, true)) {
        const beam_definition::Key* found = nullptr;
        for (const beam_definition::Key& key : beam_definition::keys)
            if (token.compareNoCase(key.name) == 0) {
                found = &key;
                break;
            }
        // An unknown key is logged and reading goes on, so whatever follows it is looked up as a
        // key in its turn.
        if (found)
            found->read(*this, tokenizer);
        else
            logError(formatString("Unknown beam parm %s in %s\n", token.c_str(), name.c_str()));
    }
    // Done after the loop because size may come after startSize: "startSize 2 size 5" gives 2 at
    // the start and 5 at the end.
    if (startSize == -1.0f)
        startSize = size;
    if (endSize == -1.0f)
        endSize = size;
    loadEffectTexture(texture, additive, shader);
}
