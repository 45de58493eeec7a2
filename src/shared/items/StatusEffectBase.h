#pragma once
// StatusEffectBase: the shared half of a status effect, as far as items make
// them: the effect's definition entry, its level and the per-level entry its
// definition names ("PerLevel").
//
// Stand-in until the skills and status effects subsystem, which replaces it
// with the real class; items create, copy and delete these and compare them
// by definition, nothing more.
#include <memory>

#include "core/SimpleData.h"

class StatusEffectBase : public SimpleData {
  public:
    StatusEffectBase() = default;
    ~StatusEffectBase() override = default;

    // Stores the level and attaches the definition, which loads the effect.
    virtual void setUp(DatabaseEntry* definition, int level);
    void processDatabaseEntry(DatabaseEntry* entry) override;

    int getLevel() const { return level; }
    // The entry named by the definition's "PerLevel"; null when none.
    DatabaseEntry* getPerLevelEntry() const { return perLevel; }

  private:
    int level = 0;
    DatabaseEntry* perLevel = nullptr;
};

// An owned status effect that copies with its owner: an item copied keeps
// effects of its own, so neither copy deletes the other's.
class OwnedStatusEffect {
  public:
    OwnedStatusEffect() = default;
    OwnedStatusEffect(const OwnedStatusEffect& other) { copy(other); }
    OwnedStatusEffect& operator=(const OwnedStatusEffect& other)
    {
        if (this != &other)
            copy(other);
        return *this;
    }
    OwnedStatusEffect(OwnedStatusEffect&&) = default;
    OwnedStatusEffect& operator=(OwnedStatusEffect&&) = default;

    StatusEffectBase* get() const { return effect.get(); }
    StatusEffectBase* operator->() const { return effect.get(); }
    explicit operator bool() const { return effect != nullptr; }
    void reset(StatusEffectBase* value = nullptr) { effect.reset(value); }

  private:
    void copy(const OwnedStatusEffect& other)
    {
        effect = other.effect ? std::make_unique<StatusEffectBase>(*other.effect) : nullptr;
    }
    std::unique_ptr<StatusEffectBase> effect;
};
