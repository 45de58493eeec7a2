#pragma once
// A personality a creature can be given: its spawn weight and the
// personalities it cannot be combined with. Built by the tuning reader from
// every Personality entry, in database order, and owned by the game rules.
// Its chat lines and activity bonuses belong to the town-life subsystem.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class Personality : public SimpleData {
  public:
    Personality() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // False when either is null; true when one names the other among its
    // incompatible personalities.
    static bool areIncompatible(const Personality* a, const Personality* b);

    float spawnChance = 0.0f;                   // "SpawnChance"
    Array<String> incompatiblePersonality;      // "IncompatiblePersonality", entry names
};
