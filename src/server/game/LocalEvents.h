#pragma once
// LocalEvents: the world's local events, the earthquake a heavy impact sets
// off: screens near it shake and, on a dungeon level, the ground around it
// weakens into hazards. The Game owns it; it reaches the world through the
// entities' interface (searches, spawns, lines to a player) and the roster.
#include <functional>

class Entity;
class EntityWorld;
class PlayerRoster;
struct Position;

class LocalEvents {
  public:
    LocalEvents(EntityWorld& world, const PlayerRoster& roster) : world(world), roster(roster) {}
    LocalEvents(const LocalEvents&) = delete;
    LocalEvents& operator=(const LocalEvents&) = delete;

    // An earthquake: screens near position shake and, on a dungeon level,
    // the ground around it weakens.
    void shakeScreen(const Position& position, float strength);
    // Weakened ground near point grows a hazard of the next weakness;
    // entity, when given, is the weak ground there already and fades out
    // for it.
    void weakenGround(Entity* entity, const Position& point, const Position& centre, float strength);
    // The ground weakness an entity carries (the highest level among its
    // hazards). Unset: the level the rules' earthquake lists give the
    // entity's entry, 0 for any other entity.
    std::function<int(const Entity&)> groundWeaknessOf;
    int getGroundWeakness(const Entity& entity) const;

  private:
    EntityWorld& world;
    const PlayerRoster& roster;
};
