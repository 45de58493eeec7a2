#pragma once
// A particle effect as its "eff" file describes it: how particles are
// spawned (rate, bursts, offsets, velocities), how they live (age, fading,
// spin, bounces) and how they look (texture or model, size, colour). Read by
// one key table; live emitters look the definition up through its handle
// every frame, so a reload shows on the next one.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/String.h"
#include "core/Vector3.h"
#include "render/effects/RandomValue.h"

class Tokenizer;

class EffectDefinition : public Resource {
  public:
    enum DecalMode { CameraFacing = 0, Flat = 1, TagOriented = 2 };

    EffectDefinition() = default;
    // The handles release their resources with them.
    ~EffectDefinition() override = default;

    // The "eff" processor's load: a fresh definition read from the bytes.
    static EffectDefinition* load(const String& name, const unsigned char* data, int length);
    // What a missing file shows: white particles, ten a second, 10 units
    // wide, living a second, flying up with some spread.
    static EffectDefinition* createDefault(const String& name);

    // Reads every key, then loads the model or the texture and settles the
    // sizes. name is for messages.
    void parse(Tokenizer& tokenizer, const String& name);

    bool isModelEffect() const { return !model.isEmpty(); }

    // ---- Resources ----
    ResourceHandle shader;
    ResourceHandle model;
    ResourceHandle bounceSound;
    String textureName;
    String modelName;
    String bounceSoundName;
    String swipe;
    String lineTag;

    // ---- Spawning ----
    float spawnInterval = 1.0f; // seconds between continuous spawns; 0 none
    int spawnCount = 0;
    float spawnChancePerSec = 0.0f;
    bool spawnRateMultWeather = false;
    bool onlyInNonFreezingWeather = false;
    bool onlyInFreezingWeather = false;
    bool hideWhenParentDead = false;
    bool hideWhenParentHidden = true;
    bool onlyOnImportantItems = false;
    float chanceToHidePerSec = 0.0f;
    float chanceToUnhidePerSec = 0.0f;

    // ---- Where and how fast particles start ----
    RandomValue offset[3];
    float offsetJitter = 0.0f;
    float sphere = 0.0f;
    float circle = 0.0f;
    bool surface = true; // on the sphere or circle, not inside it
    bool useLine = false;
    RandomValue velocity[3];
    RandomValue direction[3];
    bool useDirection = false;
    RandomValue speed;
    RandomValue avelocity[3];
    float velocityAddWind = 0.0f;
    bool tagOriented = false;
    bool linked = false;
    bool useWeaponLength = false;
    bool useWeaponLengthForVelocity = false;
    bool velocityFromEmitter = false;
    bool changeVelocityOnUnhide = false;
    bool offsetFromEmitter = false;
    bool changeOffsetOnUnhide = false;
    bool directionFromOffset = false;

    // ---- Life ----
    float maxAge = 1.0f;
    Vector3 accel;
    float velocityChangeChance = 0.0f;
    RandomValue velocityChange[3];
    bool dieTouch = false;
    bool bounce = false;
    float bounceHeight = 0.0f;
    float bounceFactor = 0.9f;
    int maxBounces = 0;

    // ---- Look ----
    float size = 1.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    RandomValue scale{1.0f};
    float scaleRate = 0.0f;
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f};
    bool additive = false;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeTime = 0.0f;
    bool flicker = false;
    bool colorFromItemType = false;
    bool colorFromCovenant = false;
    // Degrees per second.
    float spin = 0.0f;
    float spinYaw = 0.0f;
    float spinPitch = 0.0f;
    float spinRoll = 0.0f;
    bool matchRotationToInitialVelocity = false;
    bool randomInitialRotation = false;
    bool randomInitialRotationFromEmitter = false;
    int decalMode = CameraFacing;

  private:
    void finish();
};
