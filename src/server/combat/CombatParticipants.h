#pragma once
// What the combat rules ask of creatures, planets, covenants and recruits
// beyond the server entity: a creature's dynamic statistics and skill
// modifiers, its reactions to dealing damage, killing and dying, its
// experience values and group, a planet's guards, a covenant's lifestone,
// health, main entity and attack notice, a recruit's level and streak.
//
// A creature (a Sentient, an Actor, a Player) answers for itself; any other
// entity gets the neutral answer: the rules' base statistic, no reaction, no
// killer, experience values and share of 1 and no score for a kill. A skill
// is named by its definition; the creature's own learned copy of it carries
// its modifiers, and a skill the creature never learned counts as none.
//
// A covenant answers through its lifestone, leader and attack notice, a
// recruit through its record and creature. An equipment slot is worth
// its item's value with the stack.
#include "core/Containers.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"

class Covenant;
class Entity;
class Inventory;
class Recruit;
class SkillDefinition;

class CombatParticipants {
  public:
    virtual ~CombatParticipants() = default;

    // ---- Creatures ----
    // The creature's dynamic statistic for the skill (may be null).
    virtual float getDynamicStat(const Entity& creature, DynamicCharacterStat stat,
                                 const SkillDefinition* skill) const;
    // A creature target's say on a special-hit chance against it.
    virtual void adjustSpecialHitChance(const Entity& target, DynamicCharacterStat kind, float& chance) const;
    // The skill's and status effects' modifiers of one statistic.
    virtual void applySkillStatModifier(const Entity& creature, CharacterStat stat,
                                        const SkillDefinition* skill, int& value) const;
    // The damage-dealt hook.
    virtual void onHitTarget(Entity& creature, int total, Entity* target, bool hit, bool critical,
                             bool crushing, bool deepWound, bool damageOverTime);
    // The killed-enemy hook.
    virtual void onKilledEnemy(Entity& creature, Entity* victim, bool killCredit,
                               const SkillDefinition* skill);
    // The death hook.
    virtual void onDeath(Entity& creature, Entity* killer, Entity* attacker, bool killCredit,
                         const SkillDefinition* skill);
    // The "SuccessfulKill" event a player receives for another's kill.
    virtual void sendSuccessfulKill(Entity& player, Entity* attacker, Entity* victim, bool killCredit,
                                    int skillIndex);
    // The skill's index in its list, -1 for none.
    virtual int getSkillIndex(const SkillDefinition* skill) const;
    // The killer the creature recorded itself; null for none.
    virtual Entity* getKiller(const Entity& creature) const;
    virtual float getXpValueMult(const Entity& victim) const;
    virtual float getXpGainMult(const Entity& member) const;
    virtual float getExperienceShare(const Entity& member) const;
    virtual bool canGainExperience(const Entity& member) const;
    virtual int getScoreForKill(const Entity& victim) const;
    // The top of the creature's chain of leaders, then its followers.
    virtual void collectGroup(Entity& creature, Array<Entity*>& out) const;
    // The creature's leader, itself when it has none.
    virtual Entity* getLeaderOrSelf(Entity& creature) const;

    // ---- Planets ----
    virtual bool isGuarded(const Entity& planet) const;

    // ---- Covenants ----
    virtual bool isLifestone(const Covenant& covenant, const Entity& entity) const;
    virtual void onMemberAttacked(Covenant& covenant, Entity* target, Entity* attacker, int amount,
                                  bool damageOverTime);
    virtual void getHealth(const Covenant& covenant, int& health, int& maxHealth) const;
    virtual Entity* getMainEntity(const Covenant& covenant) const;
    // The value of the item in an equipment slot of the inventory.
    virtual int getEquippedItemValue(const Inventory& inventory, int slot) const;

    // ---- Recruits ----
    virtual int getRecruitLevel(const Recruit& recruit) const;
    virtual void recordRecruitFight(Recruit& recruit, bool won);
    virtual Entity* getRecruitCreature(const Recruit& recruit) const;
};
