#pragma once
// A personality a creature can be given: the chat lines it adds, the
// personalities it cannot be combined with, its spawn weight and how it
// makes some activities more or less likely. Built by the tuning reader from
// every Personality entry, in database order, and owned by the game rules;
// the NPC chat groups it names must be loaded before it.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class DatabaseEntry;
class NpcChat;

class Personality : public SimpleData {
  public:
    Personality() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // False when either is null; true when one names the other among its
    // incompatible personalities (ignoring letter case).
    static bool areIncompatible(const Personality* a, const Personality* b);

    // Multiplies chance by the bonus factor of every listed activity that is
    // activity or derives from it.
    void modifyActivityChance(const DatabaseEntry* activity, float& chance) const;

    Array<NpcChat*> chats;                 // "NpcChat"; names without a chat group are left out
    Array<String> incompatiblePersonality; // "IncompatiblePersonality", entry names
    Array<DatabaseEntry*> activities;      // "ModifiedActivityName": Activity entries, null when unmatched
    Array<float> activityChanceBonuses;    // "ModifiedActivityChanceMult", one per activity
    float spawnChance = 0.0f;              // "SpawnChance"
};
