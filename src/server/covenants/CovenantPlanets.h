#pragma once
// CovenantPlanets: the covenants' territory. The stars, planets and nebulae
// of a new world, the planet at a place, colonising and handing planets
// over, the level covenant masks, the ways a covenant's territory breaks
// apart (a planet defecting, a new race, a race split, a subrace), a
// covenant's set-up and first relations, the home positions, and what the
// owners of a system's jump gate charge.
//
// The Game owns the one part of its world and hands it the parts it reads
// and changes. Code that colonises, hands over or looks up planets includes
// this header and reaches the part through covenantPlanets().
#include <functional>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "server/game/GameHooks.h"

class Actor;
class Covenant;
class CovenantDefinition;
class CovenantRegistry;
class CovenantRelations;
class Entity;
class EntityTable;
class EntityWorld;
class LevelState;
class PersistentGalaxy;
class Player;
class PlayerRoster;
class Quest;
class QuestBoard;
class WorldNews;
struct GameSettings;
struct WorldState;

class CovenantPlanets {
  public:
    // The world's parts the territory reads and changes.
    struct Parts {
        CovenantRegistry& covenants;
        CovenantRelations& relations;
        EntityTable& entities;
        QuestBoard& quests;
        PlayerRoster& players;
        LevelState& levels;
        WorldNews& news;
        WorldState& state;
        const GameSettings& settings;
        // The world's levels and their monster levels.
        EntityWorld& world;
        // The world's covenant difficulty, as the adventure set it.
        const int& covenantDifficulty;
        PersistentGalaxy* const& galaxy;
    };
    explicit CovenantPlanets(const Parts& parts) : p(parts) {}
    CovenantPlanets(const CovenantPlanets&) = delete;
    CovenantPlanets& operator=(const CovenantPlanets&) = delete;

    // ---- Look-ups ----
    Actor* getPlanetAt(const Position& position);
    bool isPlanetReservedByQuest(const Position& position, const Covenant* covenant);
    void getPlanetsOnLevel(int level, bool ownedOnly, Array<Actor*>& out);
    Actor* getRandomOwnedPlanetOnLevel(int level);
    // A planet of the entity's covenant; else the entity itself when
    // fallBackToSelf, else null. Null when the entity has no covenant.
    Entity* getRandomCovenantPlanet(Entity* entity, bool excludeSelf, bool fallBackToSelf);
    // A dormant covenant (destroyed, computer-run) for a new race: one the
    // players' covenant never met, else the first; null when none.
    Covenant* findDormantCovenant(bool preferUnmet) const;
    // A computer-run covenant's beacon that fired goes.
    void removeTriggeredBeacon(Entity* entity);

    // ---- Colonising and handing over ----
    void updateLevelCovenantMask(int level);
    void transferPlanet(Actor* planet, Covenant* covenant);
    bool colonizePlanet(Actor* planet, Covenant* covenant, bool home);
    void planetLeavesCovenant(Actor* planet);
    // The planet takes its starting people (home or not) and joins the
    // covenant's planets; a home planet becomes the covenant's home.
    void onPlanetColonized(Actor& planet, Covenant* covenant, bool home);

    // ---- New races, splits and subraces ----
    Covenant* createNewRace(Actor* planet, const String& definitionName, float relationBoost,
                            Covenant* parent);
    bool splitRace(Covenant* covenant);
    bool splitSubrace(Actor* planet, const String& subraceName, Quest* quest, float joinChance,
                      float relationBoost);
    void takePlanetForSubrace(Actor* planet, Covenant* formerCovenant, Entity* killer);
    // Helpers of the race operations. A failed quest is reported to the
    // players and dropped when nobody accepted it.
    void failQuest(Quest* quest, int reason);
    // Hands every quest of the list to tell, in list order; the size is
    // re-read each step since a quest that reacts may add to the list.
    void tellEveryQuest(const std::function<void(Quest&)>& tell);
    // The loser hears who took its planets (the taker becomes its main
    // enemy); a computer-run covenant left without planets is destroyed.
    void reportPlanetTaken(Covenant* loser, Covenant* taker);
    // A dormant covenant given the definition, woken and set up at the
    // parent's level at position without a home start; null when none.
    Covenant* awakenDormantCovenant(const CovenantDefinition* definition, bool preferUnmet,
                                    const Covenant* parent, const Position& position);
    // First relations both ways and Peace with everyone the parent knew.
    void inheritContacts(Covenant& newcomer, const Covenant& parent);
    static void copyKnowledge(Covenant& to, const Covenant& from);
    // Never more than from holds.
    static void moveMoney(Covenant& from, Covenant& to, int amount);
    void raiseRelationTowardPlayers(Covenant& covenant, float boost);

    // ---- A covenant's set-up ----
    // A computer-run covenant sets itself up in the world (setupInWorld);
    // any other gets the level, the start at position (with homeStart the
    // planet there is colonised as home) and the persistent galaxy's
    // record; a covenant without a valid start position is destroyed at
    // once.
    static void setCovenantDefinition(Covenant& covenant, const CovenantDefinition* definition);
    void setUpCovenant(Covenant& covenant, int level, const Position& position, bool homeStart);
    // Its relation toward every other covenant (and the other way when both).
    void giveFirstRelations(Covenant& covenant, bool bothWays);

    // ---- Generation and home positions ----
    void generatePlanets();
    // An invalid position when there is nothing to draw from.
    Position chooseHomePosition(bool notFirst, Covenant* covenant);
    // The planet (an actor once they exist); null until planets exist.
    Entity* findBestHomePlanet(const Vector2& galaxyPosition, Covenant* covenant);

    // ---- Jump gate owners' fees (who owns which: LevelState) ----
    bool canUseGate(const Player* player, int gateLevel) const;
    // Rounded up; 0 for a null payer or a level outside the world.
    int getJumpGatePrice(const Covenant* payer, int level, const Covenant* singleOwner);
    // 0 for a null player or the player's bound gate level.
    int getJumpGatePriceFor(const Player* player, int level);
    // False when nobody owns the level; each live owner gets amount / owners.
    bool payJumpGateOwners(int amount, int level);

  private:
    Parts p;
};

// The running world's covenant territory; null while no server world runs.
CovenantPlanets* covenantPlanets();
