#pragma once
// AdventureStart: how a new world is made. The galaxy is laid out from the
// new-world screen's settings (size, pace, modifiers, how settled it is),
// then the covenants that start in it get their homes, first relations,
// extra planets and ships, and the win bonuses their targets. The Game owns
// one; its adventure start (Game::startAdventure) calls it.
#include "core/Containers.h"
#include "core/String.h"

struct AdventureSettings;
class Covenant;
class CovenantRegistry;
class CovenantRelations;
class Entity;
class EntityTable;
class EntityWorld;
class Game;
class GameClock;
class LevelState;
class PersistentGalaxy;
class QuestBoard;
class Town;
class VictoryState;
class WorldModifiers;
struct GameHooks;
struct WorldState;

// ---- The world settings of the new-world screen; each draw is on stream 0 ----
String chooseWorldSizeName(int setting, bool oneSystem);
String getWorldPaceModifierName(int setting);
String getNpcPaceModifierName(int setting);
// An unknown or empty involvement is logged and counts as Minimal.
String getLeadershipModifierName(const String& involvement);
// Starting planets per covenant for the "WorldTime" setting (1 to 3).
int getStartingPlanetsPerCovenant(int worldTime, int numberOfCovenants);
// The covenant count setupCovenants draws or keeps (before the candidates
// cut it).
int chooseCovenantCount(int asked, int least, int most);
// What the world's own creation lays out: the named entry, or the default
// world for a name the database lacks, with at least one of its sections.
bool namesLayableWorld(const String& worldEntryName);
// A planet's worth to a covenant (GameHooks::planetValueOf as shipped).
float covenantPlanetValue(const Covenant& covenant, const Entity& planet, const Entity* home);

struct AdventureStartLinks {
    WorldState& state;
    LevelState& levels;
    EntityTable& entities;
    CovenantRegistry& covenants;
    CovenantRelations& relations;
    VictoryState& victory;
    QuestBoard& quests;
    WorldModifiers& modifiers;
    Town& town;
    GameClock& clock;
    GameHooks& hooks;
    EntityWorld& services;
    // Set by the program after the world object exists; null for none.
    PersistentGalaxy* const& persistentGalaxy;
    // What the world itself still sets up: its planets and level records,
    // a covenant's entry in its list and its home, and the values the
    // snapshot sends.
    Game& world;
};

class AdventureStart {
  public:
    explicit AdventureStart(const AdventureStartLinks& links) : links(links) {}
    AdventureStart(const AdventureStart&) = delete;
    AdventureStart& operator=(const AdventureStart&) = delete;

    // Nothing, and false, while the world is ready; false too when the entry
    // lays out no levels (it names no world).
    bool generateWorld(const AdventureSettings& settings);
    void setupCovenants(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                        int numberOfCovenants, int startingPlanets);
    // Extra planets by rounds, each with its free ships: a covenant with n
    // starting planets (fixed per covenant, else the same for all) takes
    // n - 1 more, the planet it values most each round.
    void giveStartingPlanets(const Array<Covenant*>& placed, const Array<int>& fixedPlanets,
                             int startingPlanets);
    void chooseWinBonusCovenants();

  private:
    AdventureStartLinks links;
};

// The running world's; null while no server world runs.
AdventureStart* adventureStart();
