#pragma once
// Stand-in for the skill work that comes with a later issue: projectiles
// fired, sought and turned by skills, teleporting skills, summoning and
// raising the dead, ship boarding, and a covenant's relation change with
// its cause. Until that issue the default answers "nothing happened":
// no projectile, no move, no monster, no boarding, no relation change. A
// raise-dead use counts as done on a corpse, so that such skills still
// pay and time out as their use says. Tests put a recording one in place
// with setSkillSeams; null restores the default. Main thread only.
#include "core/Position.h"

class Covenant;
class Entity;
class Item;
class ItemBase;
class Projectile;
class Sentient;
class Skill;

class SkillSeams {
  public:
    virtual ~SkillSeams() = default;

    // ---- Projectiles ----
    virtual Projectile* fireProjectile(Skill&, Entity* /*user*/, Entity* /*target*/,
                                       const Position& /*toward*/, bool /*extra*/)
    {
        return nullptr;
    }
    virtual Entity* findTargetProjectile(Skill&, Sentient*, bool /*enemiesOnly*/) { return nullptr; }
    virtual bool reverseProjectiles(Skill&, Entity* /*user*/) { return false; }
    virtual void detonate(Projectile*) {}

    // ---- Teleports ----
    virtual bool teleport(Skill&, Entity* /*moved*/, Entity* /*user*/) { return false; }

    // ---- Summoning and raising the dead ----
    virtual bool summonMonsters(Skill&, Sentient* /*user*/, Entity* /*target*/, Entity* /*place*/)
    {
        return false;
    }
    virtual bool raiseDead(Skill&, Sentient* user, Entity* target);
    virtual void spawnObject(Skill&, Sentient* /*user*/, Entity* /*target*/) {}

    // ---- Boarding ----
    virtual void startBoarding(Skill&, Sentient* /*ship*/, Entity* /*user*/, ItemBase*) {}
    virtual void endBoarding(Skill&, Entity* /*user*/, bool /*forced*/) {}
    virtual void updateBoarding(Skill&, float /*seconds*/, Item*) {}

    // ---- Covenants ----
    virtual void changeRelationWithCause(Covenant& /*changing*/, int /*towardCovenant*/, float /*amount*/,
                                         bool /*positive*/, Entity* /*source*/, int /*cause*/)
    {
    }
};

SkillSeams& skillSeams();
// Not owned; null restores the default.
void setSkillSeams(SkillSeams* seams);
