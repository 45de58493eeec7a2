#pragma once
// GameHooks: the places where the world hands a step to another part or to
// a test: the spawn system, the quests, the town, the covenants' ships and
// the connection. The Game owns one set; the composition root installs the
// shipped ones with the world (src/app) and a test may put its own in their
// place. Each caller does nothing (or its own default) while a hook is unset.
#include <functional>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"

class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;

// What the planet status reply reads of a planet for a population: its
// productions with its covenant's bonuses and its growth rate.
struct PlanetOutput {
    float food = 0.0f;
    float minerals = 0.0f;
    float technology = 0.0f;
    float money = 0.0f;
    float growth = 0.0f;
};

struct GameHooks {
    // Gate type of an entity, -1 when it is no gate; the first gate made
    // installs it (onGateCreated), so a world without gates has no main gate.
    std::function<int(const Entity&)> gateTypeOf;
    // Makes the entity for an entry, or null to leave it to the spawn by name.
    std::function<Entity*(DatabaseEntry*)> objectKindOf;
    // The town objects make the gate pair to a secret level a chest found.
    std::function<void(const Position& from, const Position& to, int gateType)> placeConnectionGates;
    // A test's own travel check in place of the quests' (unset: the quests
    // decide through isGatePassageAllowed, with the refusal text of the
    // quest that forbids the journey).
    std::function<bool(const Position& from, const Position& to, String& refusal)> canTravel;
    // The spawn system drops items where a destroyed projectile was (with
    // the chance) and places a random ground trap of the level (null when
    // none); the quests hear of a fired trigger; the connection sends an
    // entity along with one that needs it (a beam's ends).
    std::function<void(Entity& projectile, float chance)> dropProjectileItems;
    std::function<Entity*(int level, const Position& position)> placeRandomGroundTrap;
    std::function<void(Entity* activator, Entity* source, const String& name)> tellQuestsOfTrigger;
    std::function<void(Entity& entity)> addEntityToSend;
    // Quests hear that a level became active.
    std::function<void(int level)> tellQuestsOfLevelActivated;
    // The planet status reply's figures (getPlanetOutput unless a test
    // installs another).
    std::function<PlanetOutput(const Actor& planet, float population)> planetOutputOf;
    // The shipped planetOutputOf: the planet's own productions and growth.
    static PlanetOutput getPlanetOutput(const Actor& planet, float population);
    // A traded item the receiver has no room for is dropped near it and
    // reserved for it (false: not dropped, the giver keeps it).
    std::function<bool(ItemBase* item, Entity* receiver)> dropItemForReceiver;
    // The new world's town: its starting NPCs, then the roommate pairs.
    std::function<void()> placeStartingTownNpcs;
    // A free ship a covenant gets at one of its planets.
    std::function<void(Covenant& covenant, Entity& planet, int shipKind)> buildFreeShip;
    // What a planet is worth to a covenant when the galaxy is set up: the
    // covenant's own valuation from its home planet, at the population the
    // planet could reach.
    std::function<float(const Covenant& covenant, const Entity& planet, const Entity* home)> planetValueOf;
    // A discovery's find: the loot of the chest entry, made for receiver
    // near a place at a monster level.
    std::function<void(Entity& receiver, DatabaseEntry& chest, const Position& near, int monsterLevel)>
        giveChestNear;
};

// The running world's hooks; null while no server world runs.
GameHooks* gameHooks();
