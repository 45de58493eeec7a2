#pragma once
// One status effect on a creature: its definition (a StatusEffect or
// MonsterEnhancement entry), its level, who gave it and who holds it.
//
// Stand-in until the skills subsystem, which replaces it with the real
// StatusEffect: it keeps what the creature's stacking, removal, update,
// questions and statistics read of an effect (the stacking kind and group,
// the lifetime, the flat and percentage statistic changes, the dynamic
// statistic terms and the flags by key). Ticks do nothing but the basic
// regeneration; combining keeps the longer lifetime; an effect without a
// lifetime in its data lasts until it is removed.
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"

class DatabaseEntry;
class Entity;

class StatusEffect {
  public:
    StatusEffect(DatabaseEntry* definition, Entity* inflicter, int level);

    DatabaseEntry* getDefinition() const { return definition; }
    Entity* getSource() const { return inflicter.get(); }
    Entity* getInflicter() const { return inflicter.get(); }
    void setInflicter(Entity* entity) { inflicter = entity; }
    Entity* getHolder() const { return holder.get(); }
    int getLevel() const { return level; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
    // The definition's "Save": the creature's save keeps the effect.
    bool isSaved() const;
    // A flag key of the definition ("CantAttack", "Public"...).
    bool hasFlag(const char* key) const;
    String getName() const;

    StatusEffectType getEffectType() const { return effectType; }
    int getMaxCount() const { return maxCount; }
    const String& getGroupName() const { return groupName; }
    StatusType getStatusType() const { return statusType; }
    // Both active, of one stacking kind, and of one definition (OnlyOneExact)
    // or one group (the others); one per inflicter keeps inflicters apart.
    bool matches(const StatusEffect& existing, const Entity* newInflicter) const;

    // The holder is set and the lifetime and tick timers start.
    void start(Entity* newHolder);
    void restartLifetime() { startLifetime(); }
    // Absorbs other: the longer of the two lifetimes is kept.
    void combine(const StatusEffect& other);
    // Counts both timers down and ticks; true once the lifetime is over.
    bool update(float dt);
    float getTimeLeft() const { return lifetime.getTimeLeft(); }

    // Flat change of a statistic, read at the level.
    int getStatChange(int stat) const { return statChanges.get(stat); }
    // Percentage of a statistic as a fraction (+0.25 is +25 %).
    float getStatPercent(int stat) const { return static_cast<float>(statMults.get(stat)) / 1000.0f; }
    float getDynamicStatChange(int stat) const;
    float getDynamicStatMult(int stat) const;
    bool hasStatChanges() const { return anyStatChange; }
    unsigned int getEntityStateMask() const { return entityStateMask; }
    float getHealthChange() const { return healthChange; }
    // A cure: a health loss per tick shrinks by amount and the level follows
    // it (rounded up by the loss of one level); a loss that reaches 0 ends
    // the effect. Nothing for an effect that heals or does nothing.
    void reduceHealthLoss(float amount);
    int getDamageType() const { return damageType; }
    // Weakening: the strength left drops to the full strength less amount
    // (so the same amount twice weakens once); an effect weakened to
    // nothing is marked removed. Answers how far the strength left fell.
    int reduceStrength(int amount);
    int getStrengthLeft() const { return currentStrength; }

  private:
    void startLifetime();
    // A numeric key with its per-level part.
    float readLevelled(const String& key) const;

    DatabaseEntry* definition = nullptr;
    DatabaseEntry* perLevel = nullptr;
    SafePtr<Entity> inflicter;
    SafePtr<Entity> holder;
    int level = 0;
    int tag = 0;
    bool removed = false;
    StatusEffectType effectType = StatusEffectTypeNormal;
    int maxCount = 0;
    String groupName;
    StatusType statusType = StatusTypeNormal;
    float totalTime = 0.0f;
    float tickTime = 0.0f;
    bool forever = false;
    bool basicRegen = false;
    float healthChange = 0.0f;
    int damageType = 0;
    int strength = 0;
    int currentStrength = 0;
    Timer lifetime;
    Timer tick;
    Stats statChanges;
    Stats statMults; // thousandths
    bool anyStatChange = false;
    float dynamicChanges[DynamicCharacterStatCount] = {};
    float dynamicMults[DynamicCharacterStatCount] = {};
    unsigned int entityStateMask = 0;
};
