#pragma once
// The server's one check before it acts on an entity a client names: use an
// entity, pick up, open a chest or stash, take a gate, pick a lock, work a
// door. The client's word is not trusted; everything is measured on the
// server's own state.
class Entity;

// True when target is in the world and not being removed, stands on the
// player's level, is in reach of the player's server-side position
// (isInReach) and, when it belongs to a specific player, belongs to this
// one. A refusal changes nothing and logs one developer line naming what.
bool canPlayerUse(const Entity* player, const Entity* target, const char* what);
