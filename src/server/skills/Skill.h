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
// healing), SkillProjectiles.cpp, SkillTeleport.cpp, SkillSummon.cpp
// (summoning and raising the dead) and SkillBoarding.cpp. Main thread only.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "shared/skills/SkillBase.h"

class Actor;
class Damage;
class DatabaseEntry;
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

    // ---- Projectiles (SkillProjectiles.cpp) ----
    // Fires one projectile of the skill toward position, or toward the
    // target when position is no position; null when nothing was fired.
    Projectile* fireProjectile(Entity* user, Entity* target, const Position& position, bool extra);
    Projectile* getLastProjectile() const;
    void detonateLastProjectile();
    // A random enemy projectile in range that the skill may aim at.
    Projectile* findTargetProjectile(Sentient* sentient, bool enemiesOnly);
    // True when at least one projectile was turned.
    bool reverseProjectiles(Entity* user);
    void addProjectileDamage(const Sentient* user, Damage& damage) const;
    void addRadiusDamage(const Sentient* user, Damage& damage) const;

    // ---- Teleports (SkillTeleport.cpp) ----
    // False when moved cannot be moved this way.
    bool teleport(Entity* moved, Entity* user);

    // ---- Summoning and raising the dead (SkillSummon.cpp) ----
    // target is what the monsters attack, place where they appear (or null).
    bool summonMonsters(Sentient* user, Entity* target, Entity* place);
    bool raiseDead(Sentient* user, Entity* target);
    void spawnObject(Sentient* user, Entity* target);
    int getMaxSummons(int level, Sentient* user) const;
    // Followers whose archetype or monster type is entry.
    int countSummons(Sentient* user, const DatabaseEntry* entry, bool includeDead) const;
    void removeWeakestSummon(Sentient* user, const DatabaseEntry* type);
    void despawnReplacedTypes(Sentient* user);
    void findRaisedServants(Sentient* user, const String& effectName, bool includeDead, Array<Actor*>& list) const;
    void setupSummonedMonster(Actor* monster, Entity* user);
    void raiseCorpse(Entity* corpse, Sentient* user);
    void spawnItemFromCorpse(Entity* corpse, int level) const;

    // ---- Boarding (SkillBoarding.cpp) ----
    void startBoarding(Sentient* ship, Entity* boarder, ItemBase* boardingItem);
    // False when the party stays aboard (or there was none).
    bool endBoarding(Entity* user, bool forced);
    void updateBoarding(Item* boardingItem);

    Sentient* getOwnerSentient() const { return ownerSentient; }
    Player* getOwnerPlayer() const { return ownerPlayer; }
    float getAiPriority() const { return aiPriority; }
    void setAiPriority(float value) { aiPriority = value; }
    Sentient* getBoardedShip() const;
    int getBoardingId() const { return boardingId; }

    // ---- Computer-run choice (SkillChoice.cpp) ----
    // Rates the skill for its user against the situation; 0 when unusable.
    void computePriority(Sentient* user);
    // The target the behaviour hands to tryToUse.
    Entity* getAiTarget(Sentient* user) const;
    Sentient* findMostWoundedAlly(Sentient* user) const;
    Sentient* findBuffTarget(Sentient* user) const;

    // ---- What the skill adds to its owner's numbers (SkillModifiers.cpp) ----
    // Each answers 0 / nothing unless the owner has the skill and meets its
    // equipment test.
    bool isActiveFor(const EntityBase* owner) const;
    void addStatChange(const EntityBase* owner, int stat, int phase, int& value) const;
    float getStatMult(const EntityBase* owner, int stat) const;
    void addStatDamage(const EntityBase* owner, int phase, Damage& list) const;
    float getStatMultMaxDamage(const EntityBase* owner, bool skip) const;
    void addDefendingDynamicStatChange(const EntityBase* owner, int phase, int stat, float& value) const;
    float getDefendingDynamicStatMult(const EntityBase* owner, int stat) const;
    using SkillBase::hasItemRequirement;
    bool hasItemRequirement(const EntityBase* owner, int requirement) const;
    // activeOnly: the form applied to the skill being used (never a passive
    // one); otherwise the passive skills' standing contribution.
    float getDynamicStatMult(bool activeOnly, const Sentient* owner, const Skill* usedSkill,
                             const DatabaseEntry* effect, int stat) const;
    void addDynamicStatChange(bool activeOnly, const Sentient* owner, const Skill* usedSkill,
                              const DatabaseEntry* effect, int phase, int stat, float& value) const;

    // ---- What a trap asks of the skill it fires (SkillModifiers.cpp) ----
    bool summonsMonsters() const;
    bool makesWind() const;
    bool shutsDoors() const;
    void applyWindAt(const Position& position) const;
    // Open plain doors within ShutDoorDistance close; doors within
    // LockDoorDistance lock.
    void shutDoorsAt(const Position& position) const;
    void spawnAreaEffectAt(const Position& position) const;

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
    // refused: the entity cannot be moved; else an invalid position moves
    // nothing.
    Position findTeleportDestination(Entity* moved, Entity* user, bool& refused) const;
    bool countsOnlyThisLevel(const Actor& monster) const;
    Actor* createSummon(const Position& at, int monsterLevel) const;
    void takeShip(Sentient* ship, Sentient* owner, Item* boardingItem);
    // A refusal text of type 2 to the user when it is a player.
    static void sendKeyToPlayer(Entity* user, const char* key);

    float aiPriority = 0.0f;
    Timer useCheckTimer;
    bool readyToUse = true;
    Sentient* ownerSentient = nullptr;
    Player* ownerPlayer = nullptr;
    SafePtr<Projectile> lastProjectile;
    bool boarding = false;
    SafePtr<Sentient> boardedShip;
    // Who sent the party: the owner, or the holder of the skill's item.
    SafePtr<Sentient> boarder;
    int boardingId = 0;
};
