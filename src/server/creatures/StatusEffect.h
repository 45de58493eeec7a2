#pragma once
// One status effect on a creature: its definition (a StatusEffect or
// MonsterEnhancement entry), its level and who gave it.
//
// The least form a creature stands on until the skills subsystem: it keeps
// what the creature saves and reports; its statistics, timing and ticking
// come with that issue, which replaces it with the real StatusEffect.
#include "core/SafePtr.h"

class DatabaseEntry;
class Entity;

class StatusEffect {
  public:
    StatusEffect(DatabaseEntry* definition, Entity* source, int level);

    DatabaseEntry* getDefinition() const { return definition; }
    Entity* getSource() const { return source.get(); }
    int getLevel() const { return level; }
    // The definition's "Save": the creature's save keeps the effect.
    bool isSaved() const;

  private:
    DatabaseEntry* definition = nullptr;
    SafePtr<Entity> source;
    int level = 0;
};
