/*
 * Loads the description of a background picture and stamps out placed elements from it. The random
 * values come from one stream in a fixed order, so adding, removing or moving a draw changes the
 * later results for the same seed.
 */
#include "rules/BackgroundDefinition.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/Skin.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"

namespace {

const int backgroundStream = 2;

const EntryField<BackgroundDefinition> backgroundFields[] = {
    field::text("Texture", &BackgroundDefinition::texture),
    field::real("MinSize", &BackgroundDefinition::minSize),
    field::real("MaxSize", &BackgroundDefinition::maxSize),
    field::integer("MaxUses", &BackgroundDefinition::maxUses),
    field::real("Weight", &BackgroundDefinition::weight),
    field::real("MinDist", &BackgroundDefinition::minDist),
    field::real("MaxDist", &BackgroundDefinition::maxDist),
    field::flag("RotationRandom", &BackgroundDefinition::rotationRandom),
    field::real("Rotation", &BackgroundDefinition::rotation),
    field::vector("MaxOffset", &BackgroundDefinition::maxOffset),
    field::real("ZoomFactor", &BackgroundDefinition::zoomFactor),
};

} // namespace

void BackgroundDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, backgroundFields);
}

void BackgroundDefinition::createInstance(Background& instance) const
{
    // The element keeps a plain pointer to this definition, which must therefore outlive it. The
    // base flag is not written here and keeps the caller's value.
    instance.definition = this;
    loadModelShader(texture, instance.texture, textureUsageKind);
    instance.size = randomRange(minSize, maxSize, backgroundStream);
    instance.distance = randomRange(minDist, maxDist, backgroundStream);
    instance.rotation = rotationRandom ? randomRange(0.0f, 360.0f, backgroundStream) : rotation;

    float width = gGameRules ? gGameRules->levelWidth : 0.0f;
    float height = gGameRules ? gGameRules->levelHeight : 0.0f;
    // A level 1000 wide gives x from -500 to 1500; a distance of 2 then turns that into -250 to
    // 750. The distance has to be drawn before this for the division below.
    float x = randomRange(-0.5f * width, 1.5f * width, backgroundStream);
    float y = randomRange(-0.5f * height, 1.5f * height, backgroundStream);
    // Far elements sit closer to the middle; a distance of 0 or less (an
    // unset or bad range) leaves the position as drawn.
    if (instance.distance > 0.0f) {
        x /= instance.distance;
        y /= instance.distance;
    }
    // Added after the division, so the offset keeps its full size at any distance.
    Vector2 offset = getRandomOffset();
    instance.x = x + offset.x;
    instance.y = y + offset.y;
}

Vector2 BackgroundDefinition::getRandomOffset() const
{
    float x = randomRange(-maxOffset.x, maxOffset.x, backgroundStream);
    float y = randomRange(-maxOffset.y, maxOffset.y, backgroundStream);
    return Vector2(x, y);
}
