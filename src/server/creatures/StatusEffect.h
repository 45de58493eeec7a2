#pragma once
// One status effect on a creature, the server's half of StatusEffectBase:
// who inflicted it, who carries it, and everything the server runs for it.
//
// The creature makes the effect, sets it up (the source's dynamic
// statistics adjust the fresh values), applies the stacking rules with
// matches/combine/restartLifetime, then attaches and starts it. From then
// on the creature's frame calls update until it answers true, and the
// creature consults the effect for statistics, damage, absorption and
// events. Ending never deletes: end runs its undoing and the creature
// deletes the object.
//
// The source is split by topic: StatusEffect.cpp (set-up, attach, start,
// stacking, end), StatusEffectUpdate.cpp (conditions, ticks, raid test,
// damage to others and the aura pulse) and StatusEffectEvents.cpp (events,
// absorption, statistic and damage contributions). Main thread only.
#include <memory>

#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "shared/skills/StatusEffectBase.h"

class Damage;
class DatabaseEntry;
class Entity;
class Event;
class Sentient;
class Skill;

class StatusEffect : public StatusEffectBase {
  public:
    StatusEffect();
    // Made and set up at once, as the creature's add operation does.
    StatusEffect(DatabaseEntry* definition, Entity* source, int level);
    ~StatusEffect() override;
    StatusEffect(const StatusEffect&) = delete;
    StatusEffect& operator=(const StatusEffect&) = delete;

    // ---- Set-up, stacking and lifetime (StatusEffect.cpp) ----
    void setup(DatabaseEntry* entry, int newLevel, EntityBase* source) override;
    void processDatabaseEntry(DatabaseEntry* entry) override;
    Sentient* getOwner() const;
    void setInflicter(Entity* entity);
    Entity* getInflicter() const { return inflicter.get(); }
    // The inflicter while it exists, else the carrier: damage and healing
    // the effect causes are credited to it.
    Entity* getInflicterOrOwner() const;
    // Whether this carried effect is the stacking match of a new one from
    // newSource.
    bool matches(const StatusEffect* newEffect, const Entity* newSource) const;
    // The Combine rule: this effect absorbs the new one.
    void combine(const StatusEffect& newEffect);
    void attachTo(Sentient* creature);
    void start();
    // Starts the lifetime again. The strength factor scales the lifetime
    // the effect was set up with, so repeated restarts do not compound it.
    void restartLifetime();
    void end();
    int getId() const { return id; }
    void setId(int value) { id = value; }
    bool hasSucceeded() const { return succeeded; }
    int getExplosionElement() const { return explosionElement; }
    Skill* getOnHitSkill() const { return eventSkills[0].get(); }

    // ---- Running (StatusEffectUpdate.cpp) ----
    // Counts both timers down, tests the conditions that end the effect and
    // ticks; true once it is over.
    virtual bool update(Sentient* carrier, float dt);
    bool isActiveForRaid() const;

    // ---- Events and contributions (StatusEffectEvents.cpp) ----
    void processSimpleEvent(SimpleEvent event, Entity* other);
    void processEvent(Event* event);
    void absorbDamage(Entity* attacker, int& damage);
    void addStatChange(CharacterStat stat, int& value, int phase) const;
    float getStatMult(CharacterStat stat) const;
    void addDamage(int pass, Damage& damage);
    // Active: not removed, working for the raid state, and with its item
    // set worn when it is a set bonus.
    bool contributes() const;

    // ---- The creature's questions ----
    DatabaseEntry* getDefinition() const { return getDatabaseEntry(); }
    Entity* getSource() const { return inflicter.get(); }
    int getTag() const { return id; }
    void setTag(int value) { id = value; }
    bool isSaved() const { return save; }
    // A flag key of the definition ("CantAttack", "Public"...).
    bool hasFlag(const char* key) const;
    int getMaxCount() const { return maxCount; }
    StatusType getStatusType() const { return statusType; }
    int getStatChange(int stat) const { return statChange.get(stat); }
    float getStatPercent(int stat) const { return static_cast<float>(statMult.get(stat)) / 1000.0f; }
    float getDynamicStatChange(int stat) const;
    using StatusEffectBase::getDynamicStatMult;
    float getDynamicStatMult(int stat) const;
    bool hasStatChanges() const { return anyStatChange; }
    unsigned int getEntityStateMask() const { return entityStates; }
    float getHealthChange() const { return healthChange; }
    // A cure of an active effect (weakenDamageOverTime).
    void reduceHealthLoss(float amount);
    int getDamageType() const { return damageType; }
    int getStrengthLeft() const { return currentStrength; }

  private:
    // StatusEffect.cpp
    void adjustBySource(Sentient* source);
    void makeEventSkills();
    void setSkillParents();
    void attachModels(bool attach);
    void startTickTimer();
    // StatusEffectUpdate.cpp
    bool conditionEnds(Sentient* carrier) const;
    void tick(Sentient* carrier);
    void changeCarrierHealth(Sentient* carrier);
    void damageOthers(Sentient* carrier);
    void pulseAura();
    // StatusEffectEvents.cpp
    void fireSkill(int which, Entity* target);
    void onSuccessfulHit(Event* event);

    SafePtr<Entity> inflicter;
    SafePtr<Sentient> owner;
    // On hit, when hit, when missed, when killed.
    std::unique_ptr<Skill> eventSkills[4];
    int explosionElement = 0;
    bool succeeded = false;
    int id = 0;
    // The lifetime as set up (after the source's adjustment); each restart
    // scales this one.
    float setUpTotalTime = 0.0f;
    // Any statistic change or multiplier: most effects have none, and the
    // statistics recalculation asks per statistic.
    bool anyStatChange = false;
};
