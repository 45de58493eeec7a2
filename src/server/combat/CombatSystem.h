#pragma once
// CombatSystem: decides every fight on the server. Whether an attack hits,
// is avoided or misses; which special hits happen; how each damage
// component is scaled by sides, resistance and armour, converted for the
// target's layers and split into direct damage and damage over time; how
// damage is dealt and shown (floating "dmg" texts, sounds, effects); who is
// credited with a kill. Creatures, projectiles, skills, status effects,
// hazards and behaviours all come here. It also answers a few covenant
// questions and resolves the fights of computer-run covenants' recruits.
//
// One exists while the server world does (gCombatSystem): the world's
// creation routine makes it after the game-event registry and its teardown
// destroys it. It holds no per-fight state. Every random draw is on stream
// 0, in a fixed order, so a fight is repeatable from a seed. Missing
// attackers or targets, dead targets and a lost world make the operations
// do nothing and answer 0. Main thread only.
//
// Skills are passed as their definitions (null for none). What creatures
// and covenants answer goes through the CombatParticipants seam.
#include <memory>

#include "core/Position.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "server/Systems.h"

class Covenant;
class Damage;
class DatabaseEntry;
class Entity;
class Inventory;
class ItemBase;
class Recruit;
class SkillDefinition;
class CombatParticipants;

// How an attack that missed was avoided; also the floating text's name.
enum AvoidanceKind : int {
    AvoidanceNone = 0,
    AvoidanceBlock = 1,
    AvoidanceParry = 2,
    AvoidanceDeflection = 3,
    AvoidanceDodge = 4,
    AvoidanceEvade = 5,
};

class CombatSystem {
  public:
    // Reads "CombatEventTime" of the "CombatSystem" entry (an error line and
    // 0 when the entry is missing) and binds "ShowCombatEffects" ("1").
    CombatSystem();
    ~CombatSystem();
    CombatSystem(const CombatSystem&) = delete;
    CombatSystem& operator=(const CombatSystem&) = delete;

    // Seconds a creature's combat event lives.
    float getCombatEventTime() const { return combatEventTime; }
    // The creature and covenant answers; null restores the system's own
    // (CombatParticipants, which asks the creatures themselves).
    // Not owned.
    void setParticipants(CombatParticipants* value);
    CombatParticipants& getParticipants() const { return *participants; }

    // ---- Attacks ----
    // A full attack: reach, special hits, hit roll, then the hit or miss
    // path. The total damage dealt. The reach is the skill's range, scaled
    // by the item the skill is used through, or the plain reach without a
    // skill.
    int attack(Entity* attacker, Entity* target, const SkillDefinition* skill, bool ignoreReach,
               Damage& damage, const ItemBase* skillItem = nullptr);
    // The attacker's own damage for the skill, scaled unless the factor is
    // exactly 1, then attack; 0 unless both exist and the target is alive.
    int attackWithSkill(Entity* attacker, Entity* target, const SkillDefinition* skill, bool ignoreReach,
                        float damageScale, const ItemBase* skillItem = nullptr);
    // Damage without reach, armour, stunning blows or deep wounds; critical
    // and crushing hits only for direct damage from a creature.
    int applyDamageList(Entity* attacker, Entity* target, const Damage& damage, bool damageOverTime,
                        bool reflected, const SkillDefinition* skill, bool rollToHit);
    int applyDamage(Entity* attacker, Entity* target, int amount, DamageType type, bool damageOverTime,
                    bool reflected, bool rollToHit);
    int applySkillDamage(Entity* attacker, Entity* target, const SkillDefinition* skill, bool damageOverTime,
                         float scale, bool rollToHit);
    // Every living entity (hitEverything) or every living enemy of the
    // attacker and every torch within radius of center, edge to edge, but
    // the attacker itself; the sum dealt.
    int damageArea(Entity* attacker, const Position& center, float radius, const Damage& damage,
                   bool hitEverything);
    int doAreaDamage(Entity* attacker, const Position& center, float radius, int amount, DamageType type,
                     bool hitEverything);

    // ---- Dealing and reporting ----
    // The target's layered damage; nothing in a lost world, for a missing or
    // dead target or for 0.
    void dealDamage(Entity* target, int amount, Entity* attacker, bool critical, bool crushing, bool stunning,
                    bool deepWound, bool damageOverTime, bool reflected, bool reachesStructure);
    // The floating text, the attack's consequences, the kill and hamstring.
    void reportDamage(Entity* target, int amount, Entity* attacker, int hitDirection, bool critical,
                      bool crushing, bool stunning, bool deepWound, bool damageOverTime, bool killCredit,
                      const SkillDefinition* skill);
    // dealDamage, then reportDamage. A target already dead is left alone, so
    // damage over time on a corpse credits no second kill.
    void applyAndReportDamage(Entity* target, int amount, Entity* attacker, int hitDirection, bool critical,
                              bool crushing, bool stunning, bool deepWound, bool damageOverTime,
                              bool reflected, bool killCredit, const SkillDefinition* skill,
                              bool reachesStructure);

    // Damage dealt and reported as is, with no hit roll, avoidance or
    // scaling; kind is the hit direction passed to the report. No kill
    // credit.
    void dealDirectDamage(Entity* target, int amount, Entity* source, int kind);

    // ---- Kills ----
    void notifyKill(Entity* victim, Entity* attacker, bool killCredit, const SkillDefinition* skill);
    // Health to 0, then the kill notification; nothing for a missing victim.
    void killEntity(Entity* victim, Entity* killer, bool killCredit, const SkillDefinition* skill);
    // Experience and score for the killer's group.
    void awardKill(Entity* killer, Entity* victim);

    // ---- Status effects ----
    void addStatusEffect(DatabaseEntry* entry, Entity* target, Entity* source, int level, int value);
    void addStatusEffectByName(const String& name, Entity* target, Entity* source, int level, int value);

    // ---- The steps of an attack ----
    // The attacker's chance to hit the target in [0, 1]; 0 when attack and
    // defence are both 0, which has no valid chance.
    float getHitChance(Entity* attacker, Entity* target, const SkillDefinition* skill) const;
    // One draw, only when the chance is above 0.
    bool rollToHit(Entity* attacker, Entity* target, const SkillDefinition* skill) const;
    // An AvoidanceKind; no draw for a target that cannot move.
    int rollAvoidance(Entity* target) const;
    // The kind a roll in [0, Defense - 1] gives against the target's Block,
    // Parry, Deflection, Dodge and Evade.
    int getAvoidanceKind(const Entity* target, int roll) const;
    // A percentage.
    float getSpecialHitChance(DynamicCharacterStat kind, Entity* attacker, Entity* target,
                              const SkillDefinition* skill, bool adjustForAttack) const;
    int scaleDamageBetweenSides(Entity* attacker, Entity* target, int amount) const;
    int reduceByResistance(Entity* attacker, Entity* target, DamageType type, int amount) const;
    int reduceByArmor(Entity* attacker, Entity* target, int amount) const;
    // Raw damage turned into points of the shields, plating and structure
    // it meets.
    int convertToLayerDamage(Entity* attacker, Entity* target, int amount, DamageType type) const;
    // The direct part; the rest becomes the type's basic status effect.
    int splitDamageOverTime(Entity* target, Entity* attacker, int amount, DamageType type) const;
    // Where the attacker stands seen from the target's facing, a
    // SimpleDirection.
    static int getHitDirection(const Entity* attacker, const Entity* target);

    // ---- Effects ----
    void spawnHitEffect(AttackSoundType kind, Entity* attacker, Entity* target);
    void spawnElementalEffect(Entity* target, DamageType type);

    // ---- Recruits and covenants ----
    // True when the recruit wins against the monster.
    bool resolveRecruitFight(Recruit* recruit, Entity* monster);
    float getCovenantHealthFraction(const Covenant* covenant) const;
    int getTradeCrystals(const Covenant* covenant, const Entity* entity) const;
    // 0 hate (War or Raid), 2 neutral, 4 its own member.
    int getRelationToEntity(const Covenant* covenant, const Entity* entity) const;
    int getEquipmentValue(const Covenant* covenant, const Inventory* inventory) const;

  private:
    struct SpecialHits {
        bool critical = false;
        bool crushing = false;
        bool stunning = false;
        bool deepWound = false;
    };

    bool isLost() const;
    bool isCreature(const Entity* entity) const;
    bool showsCombatEffects() const;
    // Steps 2.1 to 2.8 of the hit path for one component, up to the layers.
    int scaleComponent(Entity* attacker, Entity* target, const Damage& damage, int index,
                       const SpecialHits& hits, bool armour, DamageType& type) const;
    // The attack after the target's handleBeingAttacked.
    int hitPath(Entity* attacker, Entity* target, const SkillDefinition* skill, const Damage& damage,
                const SpecialHits& hits);
    // Avoidance, its text, sound and effect; always 0.
    int missPath(Entity* attacker, Entity* target, bool missTextForPlayers);
    void playHitSound(Entity* attacker, Entity* target, AttackSoundType kind);
    // The attack value after the skill's modifier and the radar bonus.
    int getEffectiveAttack(Entity* attacker, Entity* target, const SkillDefinition* skill) const;
    void noteCombatEvents(Entity* target, Entity* attacker, EntityState targetKind,
                          EntityState attackerKind) const;

    float combatEventTime = 0.0f;
    UserVarRef showCombatEffects;
    std::unique_ptr<CombatParticipants> ownAnswers;
    CombatParticipants* participants = nullptr;
};

// Makes the combat system unless one exists; destroys it.
void createCombatSystem();
void destroyCombatSystem();
