#pragma once
// WorldRules: the world's rule values: how long identifying, opening and
// scanning take, the difficulty factors, the numbers the world modifiers
// change, and the classifications of entities that several systems share
// (player-controlled, notable, monster, a creature's base type). It reads the
// world's settings, its modifiers and the rules' tables; the Game owns one.
#include "rules/GameEnums.h"
#include "rules/WorldModifier.h"

class DatabaseEntry;
class Entity;
class MonsterType;
class Player;
class String;
class WorldModifiers;
struct GameSettings;

struct WorldRulesLinks {
    const GameSettings& settings;
    WorldModifiers& modifiers;
};

class WorldRules {
  public:
    explicit WorldRules(WorldRulesLinks links) : links(links) {}
    WorldRules(const WorldRules&) = delete;
    WorldRules& operator=(const WorldRules&) = delete;

    // ---- Durations ----
    float getIdentifyTime(int characterLevel, int itemLevel) const;
    float getChestOpenTime(int characterLevel, int chestLevel) const;
    // The planet level is capped at the rules' level cap first; 0 or less
    // means the scan is done at once.
    float getPlanetScanTime(int characterLevel, int planetLevel) const;

    // ---- Difficulty ----
    // The rules' table value when the actor is subject to difficulty; 1 for
    // a null actor or a level outside the tables (saves and settings carry
    // the level).
    float getDifficultyArmorMult(const Entity* actor, int difficulty) const;
    float getDifficultyDefenseMult(const Entity* actor, int difficulty) const;
    float getDifficultyAttackMult(const Entity* actor, int difficulty) const;
    float getDifficultyHealthMult(const Entity* actor, int difficulty) const;
    float getDifficultyDamageMult(const Entity* actor, int difficulty) const;
    float getDifficultyResistanceMult(const Entity* actor, int difficulty) const;
    bool isSubjectToDifficulty(const Entity* actor) const;

    // ---- What the world modifiers change ----
    float getModifiedValue(ModifiedNumberType kind, int levelIndex, float value) const;
    float getBanishReputation() const;
    float getActivityChance(const DatabaseEntry* activity, const Entity* actor, int levelIndex,
                            float chance) const;
    bool allowsHighStressQuests() const;
    bool isNpcTypeDisallowedOnStart(NpcType type) const;
    void activateWorldModifiers();
    bool canAddWorldModifier(const String& name) const;

    // ---- Classifications ----
    bool isPlayerControlled(const Entity* entity) const;
    bool isNotable(const Entity* entity) const;
    bool isMonster(const Entity* entity) const;
    // A unique, legend or boss creature's base type; another creature's own
    // type; null for anything else.
    MonsterType* getBaseMonsterType(const Entity* entity) const;

    // ---- Rule reactions ----
    bool endFactionFeud(const MonsterType* a, const MonsterType* b);
    void onDungeonDepthReached(Player* player);
    void bringNear(Entity* sentient, Entity* entity, int tries);

  private:
    WorldRulesLinks links;
};

// The running world's rules; null while no server world runs.
WorldRules* worldRules();
