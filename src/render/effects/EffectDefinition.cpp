#include "render/effects/EffectDefinition.h"

#include "assets/ResourceManager.h"
#include "client/ClientSoundHooks.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderManager.h"

namespace {

using Reader = void (*)(EffectDefinition& d, Tokenizer& t);

// One table row. The reader must take exactly the values that belong to its key, since parse
// treats the next token as a new key.
struct Key {
    const char* name;
    Reader read;
};

// Gives the plain float keys one common way of reading, with the same flag passed each time.
float readFloat(Tokenizer& t)
{
    return t.readFloat(false);
}
bool readBool(Tokenizer& t)
{
    return t.readBool(false);
}
// Reads three random values in array order. Each element parses itself, so one component may use
// more tokens than another, as in the default effect's "crand 15.0 crand 15.0 75.0".
void readTriple(Tokenizer& t, RandomValue (&values)[3])
{
    for (RandomValue& value : values)
        value.parse(t);
}
// The optional second value of sphere and circle: 0 spawns inside.
void readSurface(EffectDefinition& d, Tokenizer& t)
{
    // The flag is set back to true when no value can be read, because an earlier sphere or circle
    // may have cleared it. "sphere 20 0" followed by "circle 5" therefore ends with surface true.
    if (!t.readBool(d.surface, false))
        d.surface = true;
}

// Every key of an effect file, matched ignoring case. A key read again
// keeps its last values.
const Key keys[] = {
    {"spawnRate",
     [](EffectDefinition& d, Tokenizer& t) {
         // The file gives particles per second and the definition keeps seconds between them: 10
         // becomes 0.1. Zero or a negative rate is stored as 0, which means no continuous spawning
         // and also avoids the division.
         const float rate = readFloat(t);
         d.spawnInterval = rate > 0.0f ? 1.0f / rate : 0.0f;
     }},
    {"spawnCount", [](EffectDefinition& d, Tokenizer& t) { d.spawnCount = t.readInt(false); }},
    {"spawnChancePerSec", [](EffectDefinition& d, Tokenizer& t) { d.spawnChancePerSec = readFloat(t); }},
    {"texture", [](EffectDefinition& d, Tokenizer& t) { d.textureName = t.readString(false); }},
    {"model", [](EffectDefinition& d, Tokenizer& t) { d.modelName = t.readString(false); }},
    {"linked", [](EffectDefinition& d, Tokenizer&) { d.linked = true; }},
    {"additive", [](EffectDefinition& d, Tokenizer&) { d.additive = true; }},
    {"fadeIn", [](EffectDefinition& d, Tokenizer&) { d.fadeIn = true; }},
    {"fadeOut", [](EffectDefinition& d, Tokenizer&) { d.fadeOut = true; }},
    {"fade", [](EffectDefinition& d, Tokenizer&) { d.fadeIn = d.fadeOut = true; }},
    {"fadeTime", [](EffectDefinition& d, Tokenizer& t) { d.fadeTime = readFloat(t); }},
    {"flicker", [](EffectDefinition& d, Tokenizer&) { d.flicker = true; }},
    {"dieTouch", [](EffectDefinition& d, Tokenizer&) { d.dieTouch = true; }},
    {"tagOriented", [](EffectDefinition& d, Tokenizer&) { d.tagOriented = true; }},
    {"bounce", [](EffectDefinition& d, Tokenizer&) { d.bounce = true; }},
    {"bounceHeight", [](EffectDefinition& d, Tokenizer& t) { d.bounceHeight = readFloat(t); }},
    {"bounceFactor", [](EffectDefinition& d, Tokenizer& t) { d.bounceFactor = readFloat(t); }},
    {"maxBounces", [](EffectDefinition& d, Tokenizer& t) { d.maxBounces = t.readInt(false); }},
    {"bounceSound",
     [](EffectDefinition& d, Tokenizer& t) {
         // The sound is requested here and not in finish, as its path depends on no other key. The
         // handle is cleared first so that a repeated key with an empty name does not leave the
         // earlier sound in place.
         d.bounceSoundName = t.readString(false);
         d.bounceSound.clear();
         if (!d.bounceSoundName.empty())
             getClientSoundHooks().loadSound(FileSystem::prependDirectory("Sounds", d.bounceSoundName),
                                             d.bounceSound);
     }},
    {"size", [](EffectDefinition& d, Tokenizer& t) { d.size = readFloat(t); }},
    {"sizeX", [](EffectDefinition& d, Tokenizer& t) { d.sizeX = readFloat(t); }},
    {"sizeY", [](EffectDefinition& d, Tokenizer& t) { d.sizeY = readFloat(t); }},
    {"maxAge", [](EffectDefinition& d, Tokenizer& t) { d.maxAge = readFloat(t); }},
    {"scaleRate", [](EffectDefinition& d, Tokenizer& t) { d.scaleRate = readFloat(t); }},
    {"scale", [](EffectDefinition& d, Tokenizer& t) { d.scale.parse(t); }},
    {"velocity", [](EffectDefinition& d, Tokenizer& t) { readTriple(t, d.velocity); }},
    {"velocityChangeChance", [](EffectDefinition& d, Tokenizer& t) { d.velocityChangeChance = readFloat(t); }},
    {"velocityChange", [](EffectDefinition& d, Tokenizer& t) { readTriple(t, d.velocityChange); }},
    {"avelocity", [](EffectDefinition& d, Tokenizer& t) { readTriple(t, d.avelocity); }},
    {"speed", [](EffectDefinition& d, Tokenizer& t) { d.speed.parse(t); }},
    {"direction",
     [](EffectDefinition& d, Tokenizer& t) {
         // The flag records that a direction was given at all, which the three values alone could
         // not tell from their defaults.
         readTriple(t, d.direction);
         d.useDirection = true;
     }},
    {"alpha", [](EffectDefinition& d, Tokenizer& t) { d.alpha = readFloat(t); }},
    {"color",
     [](EffectDefinition& d, Tokenizer& t) {
         // Read one statement at a time, so the file's order is red, green, blue.
         d.color.r = readFloat(t);
         d.color.g = readFloat(t);
         d.color.b = readFloat(t);
     }},
    {"offset", [](EffectDefinition& d, Tokenizer& t) { readTriple(t, d.offset); }},
    {"offsetJitter", [](EffectDefinition& d, Tokenizer& t) { d.offsetJitter = readFloat(t); }},
    {"accel",
     [](EffectDefinition& d, Tokenizer& t) {
         // The file's order is x, y, z, kept by reading in separate statements.
         d.accel.x = readFloat(t);
         d.accel.y = readFloat(t);
         d.accel.z = readFloat(t);
     }},
    {"sphere",
     [](EffectDefinition& d, Tokenizer& t) {
         // The radius comes first and must be consumed before readSurface looks for the optional
         // second value.
         d.sphere = readFloat(t);
         readSurface(d, t);
     }},
    {"circle",
     [](EffectDefinition& d, Tokenizer& t) {
         // Shares the surface flag with sphere, so when a file has both keys the later one decides
         // it.
         d.circle = readFloat(t);
         readSurface(d, t);
     }},
    {"spin", [](EffectDefinition& d, Tokenizer& t) { d.spin = readFloat(t) * 360.0f; }},
    {"spinYaw", [](EffectDefinition& d, Tokenizer& t) { d.spinYaw = readFloat(t) * 360.0f; }},
    {"spinPitch", [](EffectDefinition& d, Tokenizer& t) { d.spinPitch = readFloat(t) * 360.0f; }},
    {"spinRoll", [](EffectDefinition& d, Tokenizer& t) { d.spinRoll = readFloat(t) * 360.0f; }},
    {"swipe", [](EffectDefinition& d, Tokenizer& t) { d.swipe = t.readString(false); }},
    {"spawnRateMultWeather", [](EffectDefinition& d, Tokenizer& t) { d.spawnRateMultWeather = readBool(t); }},
    {"onlyInNonFreezingWeather",
     [](EffectDefinition& d, Tokenizer& t) { d.onlyInNonFreezingWeather = readBool(t); }},
    {"onlyInFreezingWeather", [](EffectDefinition& d, Tokenizer& t) { d.onlyInFreezingWeather = readBool(t); }},
    {"velocityAddWind", [](EffectDefinition& d, Tokenizer& t) { d.velocityAddWind = readFloat(t); }},
    {"colorFromItemType", [](EffectDefinition& d, Tokenizer& t) { d.colorFromItemType = readBool(t); }},
    {"colorFromCovenant", [](EffectDefinition& d, Tokenizer& t) { d.colorFromCovenant = readBool(t); }},
    {"hideWhenParentDead", [](EffectDefinition& d, Tokenizer& t) { d.hideWhenParentDead = readBool(t); }},
    {"hideWhenParentHidden", [](EffectDefinition& d, Tokenizer& t) { d.hideWhenParentHidden = readBool(t); }},
    {"onlyOnImportantItems", [](EffectDefinition& d, Tokenizer& t) { d.onlyOnImportantItems = readBool(t); }},
    {"matchRotationToInitialVelocity",
     [](EffectDefinition& d, Tokenizer& t) { d.matchRotationToInitialVelocity = readBool(t); }},
    {"randomInitialRotation", [](EffectDefinition& d, Tokenizer& t) { d.randomInitialRotation = readBool(t); }},
    {"line",
     [](EffectDefinition& d, Tokenizer& t) {
         // useLine is set whatever the tag name turns out to be, so test the flag and not the name
         // to learn whether the key was present.
         d.lineTag = t.readString(false);
         d.useLine = true;
     }},
    {"decal", [](EffectDefinition& d, Tokenizer&) { d.decalMode = EffectDefinition::Flat; }},
    {"tagDecal", [](EffectDefinition& d, Tokenizer&) { d.decalMode = EffectDefinition::TagOriented; }},
    {"useWeaponLength", [](EffectDefinition& d, Tokenizer&) { d.useWeaponLength = true; }},
    {"useWeaponLengthForVelocity", [](EffectDefinition& d, Tokenizer&) { d.useWeaponLengthForVelocity = true; }},
    {"chanceToHidePerSec", [](EffectDefinition& d, Tokenizer& t) { d.chanceToHidePerSec = readFloat(t); }},
    {"chanceToUnhidePerSec", [](EffectDefinition& d, Tokenizer& t) { d.chanceToUnhidePerSec = readFloat(t); }},
    {"velocityFromEmitter", [](EffectDefinition& d, Tokenizer&) { d.velocityFromEmitter = true; }},
    {"changeVelocityOnUnhide", [](EffectDefinition& d, Tokenizer&) { d.changeVelocityOnUnhide = true; }},
    {"offsetFromEmitter", [](EffectDefinition& d, Tokenizer&) { d.offsetFromEmitter = true; }},
    {"changeOffsetOnUnhide", [](EffectDefinition& d, Tokenizer&) { d.changeOffsetOnUnhide = true; }},
    {"directionFromOffset", [](EffectDefinition& d, Tokenizer&) { d.directionFromOffset = true; }},
    {"randomInitialRotationFromEmitter",
     [](EffectDefinition& d, Tokenizer&) { d.randomInitialRotationFromEmitter = true; }},
};

// Written in the effect file's own syntax, so it must use keys from the table above. The rate
// gives an interval of 0.1 seconds, and since sizeX and sizeY are left out, finish sets both to
// 10.
const char* const defaultEffectText = "spawnRate 10.0\n"
                                      "texture Textures/white.tga\n"
                                      "size 10.0\n"
                                      "maxAge 1.0\n"
                                      "velocity crand 15.0 crand 15.0 75.0\n";

} // namespace

// Returns a new object to the caller. Null data is read as an empty buffer, which leaves the
// defaults apart from what finish derives from them. The tokenizer is local, so the bytes are read
// only during this call.
EffectDefinition* EffectDefinition::load(const String& name, const unsigned char* data, int length)
{
    auto* definition = new EffectDefinition();
    definition->setKeepsFileData(false);
    Tokenizer tokenizer;
    tokenizer.setBuffer(data, data ? length : 0, false);
    definition->parse(tokenizer, name);
    return definition;
}

// The local string has to outlive the parsing, which it does because load has finished reading
// before it returns.
EffectDefinition* EffectDefinition::createDefault(const String& name)
{
    const String text = defaultEffectText;
    return load(name, reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
}

// Searches the table from the top for each token and stops at the first match. The reader advances
// the same tokenizer, so the loop continues behind the key's values.
void EffectDefinition::parse(Tokenizer& tokenizer, const String& name)
{
    String token;
    while (tokenizer.readToken(token, true)) {
        const Key* found = nullptr;
        for (const Key& key : keys)
            if (token.compareNoCase(key.name) == 0) {
                found = &key;
                break;
            }
        // A word not in the table is reported with the file's name and skipped. Its values are not
        // skipped with it, so they are looked up as keys next and may be logged as well.
        if (found)
            found->read(*this, tokenizer);
        else
            logError(formatString("Unknown effects parm %s in %s\n", token.c_str(), name.c_str()));
    }
    // Must wait for the last key: additive chooses the texture's usage and size fills the two side
    // lengths, and either may stand at the end of the file.
    finish();
}

// Makes the parsed names and sizes ready for use. A model takes precedence: when a file names
// both, the texture is not loaded and its name stays as written.
void EffectDefinition::finish()
{
    if (!modelName.empty()) {
        modelName = FileSystem::ensureExtension("mdl", FileSystem::prependDirectory("Models", modelName));
        // Without a resource system the name is still completed but nothing is requested.
        if (gResourceSystem)
            gResourceSystem->requestResource(modelName, model);
    } else if (!textureName.empty()) {
        textureName = FileSystem::prependDirectory("Textures", textureName);
        // additive is final by now, so the shader is loaded once with the right usage.
        if (gShaderManager)
            gShaderManager->loadShader(
                textureName, shader,
                static_cast<int>(additive ? TextureUsage::AdditiveEffect : TextureUsage::TransparentEffect));
    }
    // Zero stands for "not given", so each side falls back on its own: size 10 with sizeX 4 gives
    // 4 by 10. Writing 0 in the file has the same effect as leaving the key out.
    if (sizeX == 0.0f)
        sizeX = size;
    if (sizeY == 0.0f)
        sizeY = size;
}
