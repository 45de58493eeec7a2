/*
 * Fills a swipe definition from the text of its file. load() wraps the bytes in a tokenizer, and
 * parse() matches each keyword against a table whose readers store the values that follow it. The
 * shader is requested last, from the texture and blending that were read.
 */
#include "render/effects/SwipeDefinition.h"

#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/effects/BeamDefinition.h"

namespace swipe_definition {

using Reader = void (*)(SwipeDefinition& d, Tokenizer& t);

struct Key {
    const char* name;
    Reader read;
};

// Each reader must consume exactly the values of its key, since parse() takes the next token as a
// keyword. "additive" is a bare switch and reads nothing. A key absent from the file leaves the
// member's default.
const Key keys[] = {
    {"texture", [](SwipeDefinition& d, Tokenizer& t) { d.texture = t.readString(false); }},
    {"additive", [](SwipeDefinition& d, Tokenizer&) { d.additive = true; }},
    {"maxAge", [](SwipeDefinition& d, Tokenizer& t) { d.maxAge = t.readFloat(false); }},
    {"alpha", [](SwipeDefinition& d, Tokenizer& t) { d.alpha = t.readFloat(false); }},
    {"color",
     [](SwipeDefinition& d, Tokenizer& t) {
         d.color.r = t.readFloat(false);
         d.color.g = t.readFloat(false);
         d.color.b = t.readFloat(false);
     }},
    {"updateTime", [](SwipeDefinition& d, Tokenizer& t) { d.updateTime = t.readFloat(false); }},
};

} // namespace swipe_definition

SwipeDefinition* SwipeDefinition::load(const String& name, const unsigned char* data, int length)
{
    auto* definition = new SwipeDefinition();
    definition->setKeepsFileData(false);
    Tokenizer tokenizer;
    // Null data or a length of 0 or less parses as an empty file and leaves the defaults.
    tokenizer.setBuffer(data, data && length > 0 ? length : 0, false);
    definition->parse(tokenizer, name);
    return definition;
}

void SwipeDefinition::parse(Tokenizer& tokenizer, const String& name)
{
    String token;
    while (tokenizer.readToken(token, true)) {
        const swipe_definition::Key* found = nullptr;
        // Names match without regard to case.
        for (const swipe_definition::Key& key : swipe_definition::keys)
            if (token.compareNoCase(key.name) == 0) {
                found = &key;
                break;
            }
        if (found)
            found->read(*this, tokenizer);
        else
            // Swipe files share the beam files' message.
            logError(formatString("Unknown beam parm %s in %s\n", token.c_str(), name.c_str()));
    }
    // Must come after the loop: "additive" may follow "texture" in the file, and both decide the
    // request.
    loadEffectTexture(texture, additive, shader);
}
