#pragma once
// A shot an entity fires at a target or a place.
//
// Stand-in until the projectiles issue: it is made from its Projectile
// entry and keeps who fired it, at what and with which damage; it enters
// the world at the attacker's position but does not fly, hit or expire.
// That issue replaces it.
#include "core/SafePtr.h"
#include "server/entities/Entity.h"

class Projectile : public Entity {
  public:
    SafePtr<Entity> attacker;
    SafePtr<Entity> target;
    Position targetPosition;
    int damage = 0;
};
