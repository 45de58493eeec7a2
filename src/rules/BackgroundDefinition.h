#pragma once
// A space background picture that levels scatter behind the play area:
// texture, size and distance ranges, how many one level may use, its weight
// when drawn, its rotation and a random offset. Built by the tuning reader
// from every Background entry, in database order, and owned by the game
// rules. A level's Background elements are made from these by createInstance.
#include "assets/Resource.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "core/Vector2.h"

class BackgroundDefinition;

// One background element of a level, owned by the level.
struct Background {
    const BackgroundDefinition* definition = nullptr;
    ResourceHandle texture; // empty (-1) when none
    float size = 0.0f;
    float distance = 0.0f;
    float rotation = 0.0f; // degrees
    float x = 0.0f;
    float y = 0.0f;
    bool base = false; // part of the level's base grid
};

class BackgroundDefinition : public SimpleData {
  public:
    // Texture usage kind of screen layers, passed to the shader loader.
    static constexpr int textureUsageKind = 5;

    BackgroundDefinition() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Fills instance from this definition with draws on stream 2: size,
    // distance, rotation, then a position around the level (divided by the
    // distance when that is above 0) plus the random offset.
    void createInstance(Background& instance) const;
    // x in [-maxOffset.x, maxOffset.x), then y likewise; stream 2.
    Vector2 getRandomOffset() const;

    String texture;              // "Texture"
    float minSize = 0.0f;        // "MinSize"
    float maxSize = 0.0f;        // "MaxSize"
    int maxUses = 0;             // "MaxUses": per level; 0 is no limit
    float weight = 0.0f;         // "Weight"
    float minDist = 0.0f;        // "MinDist"
    float maxDist = 0.0f;        // "MaxDist"
    bool rotationRandom = false; // "RotationRandom"
    float rotation = 0.0f;       // "Rotation": degrees, when not random
    Vector2 maxOffset;           // "MaxOffset": two numbers
    float zoomFactor = 0.0f;     // "ZoomFactor"
};
