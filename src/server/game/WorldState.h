#pragma once
// WorldState: what one running world is and how far it has come: a real
// adventure or the opening screen's stand-in, begun and ready, which world of
// the series, the parts of the step held still, the covenant start points not
// yet handed out, the unlocks earned, the item searches under way and the
// supply multipliers the quests move. The Game owns one; its reset clears
// what belongs to one world.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Vector2.h"

class DatabaseEntry;
class Entity;

// One queued search for an item: vendor items below the minimum level do
// not satisfy it. Only the first search of the queue is worked on.
struct ItemSearch {
    SafePtr<Entity> searcher;           // the search is dropped when it is gone
    DatabaseEntry* itemEntry = nullptr; // compared by identity
    int minItemLevel = 0;
    int nextSlot = 0;        // entity slot where the scan continues
    bool found = false;      // some vendor offered a matching item
    Position targetPosition; // invalid when no place entity was given
};

struct WorldState {
    // Parts of the step that may be held still, all running in a shipped
    // game: a caller watching one creature keeps the world around it from
    // moving.
    struct UpdateSwitches {
        bool spawning = true;      // creatures and ambient objects around the players
        bool respawns = true;      // killed creatures coming back
        bool purge = true;         // far levels emptied when the table fills
        bool covenantTurns = true; // the covenants' turns and their upkeep
        bool questEvents = true;   // new quests and events, and the quests' own updates
        bool weather = true;       // the fronts moving over the world
        bool gameEnd = true;       // the win and loss tests
    };
    UpdateSwitches updateSwitches;
    // The world advances with player slot 0 empty too (a headless galaxy
    // run by itself); off, a world without its first player stands still.
    bool advanceWithoutPlayers = false;
    // The opening screen's world: nothing is saved, announced or rewarded.
    bool fakeGame = false;
    bool begun = false;
    bool worldReady = false;
    // The galaxy is one system (no gates between systems).
    bool oneSystemWorld = false;
    // Set when the world starts players at a covenant's home: the home
    // planet of a covenant drawn evenly among the surviving computer-run
    // ones; without one, the gate or the rules decide.
    bool covenantStart = false;
    // Which world of the series is played.
    int currentWorldNumber = 0;
    // Whether the last actor set up hid (the next may hide with it).
    bool lastMonsterHidden = false;
    // The covenant start points not yet drawn: the first remainingStartCount
    // of the copy.
    Array<Vector2> remainingStartPositions;
    int remainingStartCount = 0;
    Array<String> unlocks;
    // The unlock earned at index; "" for a negative or too large index.
    String getUnlock(int index) const
    {
        return index < 0 || index >= static_cast<int>(unlocks.size()) ? String() : unlocks[index];
    }
    Array<ItemSearch> itemSearches;
    // The world's supply multipliers that quests divide and multiply.
    float foodSupplyMult = 1.0f;
    float otherSupplyMult = 1.0f;
};

// The running world's state; null while no server world runs.
WorldState* worldState();
