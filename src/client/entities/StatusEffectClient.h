#pragma once
// StatusEffectClient: a status effect shown on an entity mirror. The shared
// half reads the entry at a level; this half adds the keys the entity
// drawing, its animation and the lost-effect sound read, and the seconds
// left that each snapshot sends.
//
// The victim shaders come from the shader manager (usage kind 5) and are
// released with the effect.
#include "assets/Resource.h"
#include "shared/skills/StatusEffectBase.h"

class StatusEffectClient : public StatusEffectBase {
  public:
    // The shader usage kind of a victim shader.
    static constexpr int victimShaderUsage = 5;

    StatusEffectClient() = default;
    ~StatusEffectClient() override = default;

    // The shared setup, then the keys below.
    void setup(DatabaseEntry* entry, int newLevel, EntityBase* source) override;
    float getTimeLeft() const override { return timeLeft; }

    const ResourceHandle& getVictimShader(bool planet) const
    {
        return planet ? victimShaderPlanet : victimShader;
    }
    bool hasVictimShader(bool planet) const { return !getVictimShader(planet).isEmpty(); }

    ResourceHandle victimShader;       // "VictimShader"
    ResourceHandle victimShaderPlanet; // "VictimShaderPlanet"
    // The flags of the effect's definition.
    struct Settings {
        bool victimShaderOnChild = false;
        bool victimShaderOnEquipment = false;
        bool freezeAnim = false;
        bool playLostEffectSound = false;
        bool alwaysPlayLostEffectSound = false;
        bool showHunger = false;
        bool hideIcon = false;
    };
    Settings settings;
    float timeLeft = 0.0f;
    // Set for each effect a snapshot carries; unmarked ones are purged.
    bool seen = false;
};
