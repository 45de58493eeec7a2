#pragma once
// What starts an adventure, as one value: whoever starts one (the shell from
// the menus' choices, the newWorld command, the galaxy simulation, a test)
// fills it in, and it travels unchanged through the server and the world
// object to the world's generation. Nothing on the way reads a setting of its
// own or changes a random stream behind the caller's back.
#include <cstdint>
#include <optional>

#include "core/Containers.h"
#include "core/String.h"

// A generated world's identity: its seed and the second number drawn with
// it. A saved world and the client's copy of the server's world carry both.
struct WorldSeeds {
    uint32_t seed = 0;
    uint32_t instanceNumber = 0;
};

struct AdventureSettings {
    // ---- The start ----
    // Every random stream is seeded from this before anything is drawn, so
    // the start does not depend on what ran before it. Without one the
    // streams go on from where they are.
    std::optional<uint32_t> seed;
    // A saved world goes on, instead of a new one being made.
    bool loadSaved = false;
    // The host's name: the saved world to load, and whose world it is.
    String playerName;
    bool multiplayer = false;
    // A background game behind the menus: never saved, no quests.
    bool openingScreen = false;
    // The world's periodic timers start afresh rather than keep the phase
    // an earlier world left them in.
    bool restartTimers = false;

    // ---- The world ----
    // Empty, or a name the database lacks: the default "World".
    String worldName;
    // Without seeds the world draws them on the play stream (or takes the
    // entry's fixed "Seed"); with them the same galaxy is made again.
    std::optional<WorldSeeds> worldSeeds;
    // The new-world screen's size, 1 to 5 (Tiny to Huge); anything else
    // draws one of the first four. A preset name, when given, wins.
    int worldSize = 0;
    String worldSizeName;
    // The preset by its database id, -1 none: a rebuilt world's own.
    int worldSizeEntryId = -1;
    bool oneSystem = false;
    int worldDifficulty = 0;
    // The monsters' starting level of a new world; the world itself is made
    // with the offset within its difficulty tier that this gives.
    int monsterStartingLevel = 0;
    int monsterLevelOffset = 0;
    int mapRequirementMask = 0;
    // The persistent galaxy to join, when the server keeps one.
    String persistentWorldName;

    // ---- The covenants ----
    int numCovenants = 0;
    int covenantStartingLevel = 0;
    int covenantDifficulty = 0;
    // The leaders' involvement by name ("Minimal" to "Heavy", or "Random").
    String involvement = "Minimal";
    // How settled the galaxy is, 1 to 3; anything else draws one.
    int worldTime = 0;

    // ---- Pace and modifiers ----
    int worldPace = 0;
    int npcPace = 0;
    bool dangerousMonsters = false;
    // World modifiers switched on by hand, by entry name.
    Array<String> extraModifiers;

    // The new-world screen's choices, which the menus keep in user
    // variables: size, pace, how settled, the leaders' involvement,
    // dangerous monsters, the persistent galaxy and hand-picked modifiers.
    void readMenuChoices();
};
