#pragma once
// The server's skill: the shared skill record plus one use of it from the
// request to the bill. A use is asked through tryToUse; the checks
// (canUse) may refuse it with a SkillUseResult, perform turns it into up to
// three timed steps (cast, animation marker, execute) and, at the execute
// step, runs the effects in their fixed order (applyEffects) before the
// power and stamina are paid. The user hears of it through "usedSkill" /
// "usedItem" and a refusal text.
//
// The source is split by topic: SkillUse.cpp (checks, steps, costs,
// readiness roll, upkeep), SkillEffects.cpp (the effect sequence and the
// effects on the user and its surroundings), SkillAttack.cpp (attack
// targets, skill damage, hate) and SkillSupport.cpp (support targets,
// healing). Projectiles, teleports, summoning and boarding go through
// SkillSeams.h. Main thread only.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "shared/skills/SkillBase.h"

class Damage;
class Entity;
class Item;
class Player;
class Projectile;
class Sentient;

class Skill : public SkillBase {
  public:
    Skill();
    ~Skill() override;

    // ---- Overrides of SkillBase ----
    void think(float seconds) override;
    void setParent(EntityBase* owner) override;
    void levelRaised(int newLevel) override;
    bool isBoarding() const override { return boarding; }
    // Unless keep, the owner loses the passive effect this skill gave it.
    virtual void removePassiveEffect(bool keep);

    // The name its callers on the server know; 1 for a basic skill.
    int getMaxLevel() const { return getMaxSkillLevel(); }

    // ---- One use ----
    // Step 0 is a fresh request, 1 continues after the cast, 2 executes at
    // once. True when the use was carried out now.
    bool tryToUse(EntityBase* user, Entity* target, int step, bool skipOwnership, ItemBase* useItem);
    SkillUseResult canUse(EntityBase* user, Entity* target, int step, bool skipOwnership,
                          const ItemBase* useItem);
    // 0 not carried out, 1 carried out, 2 a timed step was queued, 3 the
    // timed step was refused.
    int perform(Sentient* user, Entity* target, int step, bool skipOwnership, ItemBase* useItem);
    void reportUseFailure(EntityBase* user, SkillUseResult code) const;
    void notifyUse(EntityBase* user, const ItemBase* useItem, bool used) const;
    // The step after the requested one: 1 cast, 2 wait for the marker, 3
    // execute now.
    int nextUseStep(Sentient* user, int step) const;

    float getTotalTime(const Sentient* user) const;
    float getCastTime(const Sentient* user) const;
    float getAnimationTime(const Sentient* user) const;
    String getAnimationName(const Sentient* user) const;
    int getPowerCost(const EntityBase* user) const;

    // ---- Readiness of computer-run users and the per-frame work ----
    void restartUseCheck();
    void updateUseCheck(float seconds);
    bool isReadyToUse() const { return readyToUse; }
    void update(float seconds, Item* fromItem);

    // ---- The effect sequence (SkillEffects.cpp) ----
    // 0 when the use ends without cost, else 1.
    int applyEffects(Sentient* user, Entity* givenTarget, Entity* effectTarget, ItemBase* useItem);
    void alertFaction(Sentient* user);
    void changeMorale(Sentient* user);
    void rerollPowerups(Sentient* user, int tries);
    void consumeRequiredStates(Sentient* user, Entity* target);

    // ---- Targets, attacks and support (SkillAttack.cpp, SkillSupport.cpp) ----
    // Whether target suits this skill used by its owner.
    bool isValidTarget(const Entity* target) const;
    void gatherAttackTargets(Entity* user, Entity* givenTarget, Array<Entity*>& list) const;
    void gatherSupportTargets(Entity* user, Entity* givenTarget, Array<Entity*>& list) const;
    bool isValidEffectTarget(Entity* user, Entity* entity) const;
    // user may be null (a trap's victim as the given target). True when
    // the target list was not empty.
    bool attackTargets(Entity* user, Entity* givenTarget, ItemBase* useItem, bool& anyEffect);
    bool supportTargets(Entity* user, Entity* givenTarget);
    void buildSkillDamage(Entity* user, Entity* target, Damage& damage) const;
    int getHealAmount(Entity* user, Entity* target) const;
    float getHateChange(Entity* user) const;
    float getSilentHateChange(Entity* user) const;
    float getReduceAllHate(Entity* user) const;

    // ---- Projectiles ----
    // Fires one projectile of the skill toward position (SkillSeams.h).
    Projectile* fireProjectile(Entity* user, Entity* target, const Position& position, bool extra);
    Projectile* getLastProjectile() const;

    Sentient* getOwnerSentient() const { return ownerSentient; }
    Player* getOwnerPlayer() const { return ownerPlayer; }
    float getAiPriority() const { return aiPriority; }
    void setAiPriority(float value) { aiPriority = value; }
    // The boarding state, kept for the boarding skills.
    void setBoarding(bool value, Sentient* ship, int id);
    Sentient* getBoardedShip() const;
    int getBoardingId() const { return boardingId; }

  private:
    // The user's statistic after its dynamic modifiers for this skill.
    float applyDynamic(const EntityBase* user, int dynamicStat, float value) const;
    bool isBlockedByEffects(const Sentient* user, SkillUseResult& code) const;
    bool isTimedStepBusy(const Sentient* user) const;
    void updatePassiveEffect();
    void tryAutomaticUse(Item* fromItem);
    // The aim of the user: its own answer, or no aim (level -1).
    Position getAim(const Entity* user) const;
    void fireAtAim(Entity* user, Entity* target);
    void turnAndFire(Entity* user, Entity* target, int steps);
    // Per-target steps of the attack after the hit-strength test.
    void attackAfterHitStrength(Sentient* user, Entity* target, int dealt, bool& anyEffect);
    void giveAttackEffect(Entity* user, Entity* target, bool positiveDamage, int dealt);
    void addAttackHate(Entity* user, Entity* target);
    void supportOne(Entity* user, Entity* target);
    void dispel(Entity* target) const;
    void runRoomEffects(Sentient* user);
    void runDelayedSkills(Sentient* user, Entity* givenTarget);
    void changeRelations(Sentient* user);

    float aiPriority = 0.0f;
    Timer useCheckTimer;
    bool readyToUse = true;
    Sentient* ownerSentient = nullptr;
    Player* ownerPlayer = nullptr;
    SafePtr<Projectile> lastProjectile;
    bool boarding = false;
    SafePtr<Sentient> boardedShip;
    int boardingId = -1;
};
