#pragma once
// Every process-wide pointer of the rules library, in one place: the rules
// themselves, and the hook slots the layers above install.
#include "core/String.h"

class CovenantBase;
class Damage;
class DatabaseEntry;
class EntityBase;
class GameRules;
class ItemBase;
class SimpleData;
class Vector2;
class WorldDifficultySource;
enum DamageType : int;            // GameEnums.h
enum class SkillItemFactor : int; // SkillDefinition.h

// ---- Hook structs ----
// Each lives in gRulesSystems below; the header named beside its slot says
// who reads it.
// What a class needs of creatures and items, which live in layers above the
// rules; those layers install the hooks at start-up. An unset hook gives the
// neutral answer noted beside it.
struct CharacterClassHooks {
    // The creature's value of a CharacterStat (0 when unset).
    int (*getEntityStat)(const EntityBase* creature, int stat) = nullptr;
    // Whether the class of classEntry may use the item (true when unset).
    bool (*isItemUsableByClass)(const ItemBase* item, const DatabaseEntry* classEntry) = nullptr;
    // The item's database entry (null when unset).
    DatabaseEntry* (*getItemEntry)(const ItemBase* item) = nullptr;
};

// What the coloured covenant names need of a running covenant, which lives
// in the covenant layer above the rules; that layer installs the hooks. An
// unset hook reads as colour 0 and the empty name.
struct CovenantTextHooks {
    // Its definition's "Color" (a palette index); 0 without a definition.
    int (*getColor)(const CovenantBase* covenant) = nullptr;
    // Its own name, else its definition's.
    String (*getName)(const CovenantBase* covenant) = nullptr;
    // Its definition's "ShortName" when not empty, else getName.
    String (*getShortName)(const CovenantBase* covenant) = nullptr;
};

struct SkillDefinitionHooks {
    // A status effect of entry at level, with no source; the caller owns it.
    // Unset: a bare record that only knows its entry.
    SimpleData* (*makeStatusEffect)(DatabaseEntry* entry, int level) = nullptr;
    // The creature's value of a CharacterStat (0).
    int (*getEntityStat)(const EntityBase* entity, int stat) = nullptr;
    int (*getMaxHealth)(const EntityBase* entity) = nullptr;                      // 0
    bool (*hasInfinitePower)(const EntityBase* entity) = nullptr;                 // false
    bool (*isEnemy)(const EntityBase* entity, const EntityBase* other) = nullptr; // false
    bool (*isDead)(const EntityBase* entity) = nullptr;                           // false
    bool (*isAlive)(const EntityBase* entity) = nullptr;                          // false
    bool (*isCorpse)(const EntityBase* entity) = nullptr;                         // false
    bool (*isLockable)(const EntityBase* entity) = nullptr;                       // false
    // Clears one EntityState of the creature (nothing).
    void (*clearEntityState)(EntityBase* entity, int state) = nullptr;
    // Edge-to-edge distance (1e10).
    float (*getDistanceTo)(const EntityBase* entity, const EntityBase* other) = nullptr;
    Vector2 (*getPosition)(const EntityBase* entity) = nullptr;     // (0, 0)
    Vector2 (*getFacingVector)(const EntityBase* entity) = nullptr; // (0, 0)
    // An item's magic-modifier total (0).
    float (*getItemFactor)(const ItemBase* item, SkillItemFactor factor) = nullptr;
    // Adds one damage component to a damage record (nothing).
    void (*addDamage)(Damage* record, int minDamage, int maxDamage, DamageType type) = nullptr;
};

// All of them live in one object, gRulesSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct RulesSystems {
    // ---- Systems ----
    // Null before GameRules::create and after GameRules::destroy.
    GameRules* gameRules = nullptr;

    // ---- Hook slots ----
    // The world's difficulty, for monster levels (MonsterType.h, RulesHooks.h).
    WorldDifficultySource* worldDifficultySource = nullptr;
    // What classes need of creatures and items (CharacterClass.h).
    CharacterClassHooks characterClassHooks;
    // What coloured covenant names need of a running covenant (GameRulesLookups.h).
    CovenantTextHooks covenantTextHooks;
    // What skill definitions need of the layers above (SkillDefinition.h).
    SkillDefinitionHooks skillDefinitionHooks;
};
extern RulesSystems gRulesSystems;

inline GameRules*& gGameRules = gRulesSystems.gameRules;
inline WorldDifficultySource*& gWorldDifficultySource = gRulesSystems.worldDifficultySource;
inline CharacterClassHooks& gCharacterClassHooks = gRulesSystems.characterClassHooks;
inline CovenantTextHooks& gCovenantTextHooks = gRulesSystems.covenantTextHooks;
inline SkillDefinitionHooks& gSkillDefinitionHooks = gRulesSystems.skillDefinitionHooks;
