#pragma once
// What a level holds besides its map: weighted spawn tables, the monster
// types it uses, quest spawns, random places, stairs, the jump gate and its
// display name. The Level members live in LevelContents.cpp; these helpers
// are the pieces worth reaching on their own.
//
// Every draw names its random stream: the world is rebuilt from its seeds,
// so the order and stream of each draw are part of the result.
#include "core/Containers.h"

class DatabaseEntry;
struct SpawnList;

// The record at which the running sum of chances first exceeds r; null when
// none does.
DatabaseEntry* pickSpawnEntryAt(const SpawnList& list, float r);
// A draw in [0, totalChance) on stream, then the walk above; null (and no
// draw) when the list has no weight.
DatabaseEntry* pickSpawnEntry(const SpawnList& list, int stream);
// Multiplies the chance of every record of spawnEntry, keeping the total.
void scaleSpawnEntry(SpawnList& list, const DatabaseEntry* spawnEntry, float factor);

// The weighted walk shared by the candidate and spawn draws: the first index
// whose running sum exceeds r, -1 when none does.
int pickWeightedAt(const Array<float>& weights, float r);

// Monster types a level draws at most, whatever its Area asks for.
constexpr int maxMonsterTypesToUse = 1024;

// Tries of the random place searches before they give up.
constexpr int levelRandomPositionTries = 1000;
