#include "rules/BackgroundDefinition.h"

#include "assets/Database.h"
#include "assets/Skin.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"

namespace {

const int backgroundStream = 2;

} // namespace

void BackgroundDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    auto number = [entry](const char* key) { return entry ? entry->getFloat(key, 0.0f) : 0.0f; };
    texture = entry ? entry->getString("Texture") : String();
    minSize = number("MinSize");
    maxSize = number("MaxSize");
    maxUses = entry ? entry->getInt("MaxUses", 0) : 0;
    weight = number("Weight");
    minDist = number("MinDist");
    maxDist = number("MaxDist");
    rotationRandom = entry && entry->getBool("RotationRandom");
    rotation = number("Rotation");
    maxOffset = entry ? parseVector2(entry->getString("MaxOffset")) : Vector2();
    zoomFactor = number("ZoomFactor");
}

void BackgroundDefinition::createInstance(Background& instance) const
{
    instance.definition = this;
    loadModelShader(texture, instance.texture, textureUsageKind);
    instance.size = randomRange(minSize, maxSize, backgroundStream);
    instance.distance = randomRange(minDist, maxDist, backgroundStream);
    instance.rotation = rotationRandom ? randomRange(0.0f, 360.0f, backgroundStream) : rotation;

    float width = gGameRules ? gGameRules->levelWidth : 0.0f;
    float height = gGameRules ? gGameRules->levelHeight : 0.0f;
    float x = randomRange(-0.5f * width, 1.5f * width, backgroundStream);
    float y = randomRange(-0.5f * height, 1.5f * height, backgroundStream);
    // Far elements sit closer to the middle; a distance of 0 or less (an
    // unset or bad range) leaves the position as drawn.
    if (instance.distance > 0.0f) {
        x /= instance.distance;
        y /= instance.distance;
    }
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
