#pragma once
// One status effect on a creature: the shared effect (its entry read at its
// level, StatusEffectBase) with who gave it, who holds it and its tag, and
// the server's running of it.
//
// What runs here so far: the lifetime and tick timers, the basic
// regeneration of a tick, and combining (the longer lifetime is kept). An
// effect without a lifetime in its data lasts until it is removed. The rest
// of the server's per-tick work, events and auras is still to come.
#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "shared/skills/StatusEffectBase.h"

class DatabaseEntry;
class Entity;

class StatusEffect : public StatusEffectBase {
  public:
    StatusEffect(DatabaseEntry* definition, Entity* inflicter, int level);

    void processDatabaseEntry(DatabaseEntry* entry) override;

    DatabaseEntry* getDefinition() const { return getDatabaseEntry(); }
    Entity* getSource() const { return inflicter.get(); }
    Entity* getInflicter() const { return inflicter.get(); }
    void setInflicter(Entity* entity) { inflicter = entity; }
    Entity* getHolder() const { return holder.get(); }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    // The definition's "Save": the creature's save keeps the effect.
    bool isSaved() const { return save; }
    // A flag key of the definition ("CantAttack", "Public"...).
    bool hasFlag(const char* key) const;

    int getMaxCount() const { return maxCount; }
    StatusType getStatusType() const { return statusType; }
    // The stacking match (isSameKind); one per inflicter also keeps
    // inflicters apart.
    bool matches(const StatusEffect& existing, const Entity* newInflicter) const;

    // The holder is set and the lifetime and tick timers start.
    void start(Entity* newHolder);
    void restartLifetime() { startLifetime(); }
    // Absorbs other: the longer of the two lifetimes is kept.
    void combine(const StatusEffect& other);
    // Counts both timers down and ticks; true once the lifetime is over.
    bool update(float dt);

    // Flat change of a statistic, read at the level.
    int getStatChange(int stat) const { return statChange.get(stat); }
    // Percentage of a statistic as a fraction (+0.25 is +25 %).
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
    void startLifetime();

    SafePtr<Entity> inflicter;
    SafePtr<Entity> holder;
    int tag = 0;
    // Any statistic change or multiplier: most effects have none, and the
    // statistics recalculation asks per statistic.
    bool anyStatChange = false;
};
