// What a projectile does when it arrives: damage, status effects, area
// damage, explosions and what they leave behind; the destruction sequence
// of a projectile that was shot down; child projectiles; beams and their
// chains; and the searches for touched victims and random enemies.
#include <cmath>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "server/combat/CombatSystem.h"
#include "server/entities/Projectile.h"
#include "server/entities/EntityWorld.h"

namespace {

const float explosionLifetime = 2.0f;
const int networkObjectTypeTorch = 12;

// Accepts null, which is no torch, so hit can ask before it knows whether there is a victim.
bool isTorch(const Entity* entity)
{
    return entity && entity->getNetworkObjectType() == networkObjectTypeTorch;
}

// The entity must not be null; a missing database entry counts as no effect.
bool hasDeathEffect(const Entity* entity)
{
    const DatabaseEntry* entry = entity->getDatabaseEntry();
    return entry && !entry->getString("DeathEffect").empty();
}

// Definitions whose children were refused for their generation, each named
// in the log once.
bool firstGenerationReport(const String& name)
{
    return logFirstTime("Projectile generations " + name);
}

} // namespace

// ---- Hits ----

void Projectile::hit(Entity* victim)
{
    if (!gEntityWorld)
        return;
    // The skill is used only while its owner still exists. Clearing it here keeps the combat calls
    // below from receiving a skill whose owner is gone.
    if (skill && !skillOwner.get())
        skill = nullptr;
    const bool torch = isTorch(victim);
    // Leaves before damage, explosion and continueAfterHit, so such a torch does not use up the
    // projectile.
    if (torch && !canHitTorches)
        return;
    Entity* from = attacker.get();
    // Without an attacker there is no side to compare, so any victim may be damaged. With one, the
    // victim must be an enemy or a torch, unless alwaysHit or hitsEverything overrides that.
    if (victim && !noDamage && (!from || from->isEnemy(victim) || torch || alwaysHit || hitsEverything))
        applyHitDamage(victim);
    // Asked again because the damage just dealt may have removed the attacker.
    from = attacker.get();
    if (victim && statusEffect && (!from || from->canAttack(victim) || hitsEverything))
        giveStatusEffect(victim);
    const bool ring = type == ProjectileRing || type == ProjectileMovingRing;
    // A ring's position is its centre, which can lie far from the victim it reaches, so the area
    // damage and the effect are placed at the victim instead.
    const Position hitPoint = victim && ring ? victim->getPosition() : position;
    // Needs no victim: a projectile that strikes a wall or arrives at an empty spot still damages
    // the area.
    if (areaRadius > 0.0f && areaDamage.size() > 0 && !noDamage && gCombatSystem)
        totalDamage +=
            gCombatSystem->damageArea(attacker.get(), hitPoint, areaRadius, areaDamage, hitsEverything);
    // Shown when nothing was struck. With a victim it is left out if that victim cannot be
    // damaged, or if it is dead and its entry names a death effect of its own.
    if (!explosion.empty() && (!victim || (!(victim->getFlags() & EntityFlagNoDamage) &&
                                           (!victim->isDead() || !hasDeathEffect(victim)))))
        gEntityWorld->spawnEffect(explosion, hitPoint, explosionLifetime);
    // With explodeAtEndOfLife set, endLife makes the children and the spawned object instead, so a
    // hit leaves them out.
    if (!explodeAtEndOfLife) {
        spawnExplosionProjectiles();
        if (!explosionSpawn.empty())
            spawnTimed(explosionSpawn, position, false, explosionSpawnTime);
    }
    if (!hazardExplosionObject.empty() && hazardChance > 0.0f && randomFloat(1.0f, 0) < hazardChance)
        spawnTimed(hazardExplosionObject, position, true, hazardLifeTime);
    if (Entity* credited = attacker.get())
        credited->addDamageDealt(totalDamage);
    continueAfterHit(victim);
}

// Scales a growing ring's damage by distance; other kinds get 1. Damage is full up to
// fullDamageRange and falls in a straight line to maxRangeDamageMult at the farthest radius, speed
// times total life.
float Projectile::getRangeFactor(const Entity* victim) const
{
    const float totalLife = lifeTimer.getTotalTime();
    if (type != ProjectileRing || !(maxRangeDamageMult < 1.0f) || !(totalLife > 0.0f))
        return 1.0f;
    const float reach = speed * totalLife;
    // Also keeps the divisor below above zero.
    if (!(reach > fullDamageRange))
        return 1.0f;
    const float d = victim->getDistanceTo(this, true);
    // With speed 15, life 2, full range 10 and multiplier 0.5, the reach is 30. A victim at 20
    // gets 1 - 0.5 * 10 / 20 = 0.75. One at 5 would get 1.125, which the clamp brings back to 1.
    const float f = 1.0f - (1.0f - maxRangeDamageMult) * (d - fullDamageRange) / (reach - fullDamageRange);
    return std::min(std::max(f, 0.0f), 1.0f);
}

// Chooses one source of damage, in this order: a beam, an attack with the weapon, the weapon's
// damage, then the projectile's own list. With none of them set, nothing is dealt here.
void Projectile::applyHitDamage(Entity* victim)
{
    const float factor = getRangeFactor(victim);
    // The beam takes over the damage and the weapon flags, so this projectile deals nothing itself
    // and the range factor is not used.
    if (beamAttack) {
        spawnBeam(*this, *this, victim, false);
        return;
    }
    if (!gCombatSystem)
        return;
    Entity* from = attacker.get();
    if (weaponAttack) {
        totalDamage += gCombatSystem->attackWithSkill(from, victim, skill, true, factor * damageMultiplier);
    } else if (weaponDamage) {
        totalDamage += gCombatSystem->applySkillDamage(from, victim, skill, false, factor * damageMultiplier,
                                                       damageOption);
    } else if (damage.size() > 0) {
        // Scales a copy, since a ring applies the same list to further victims at other distances.
        Damage dealt = damage;
        dealt.scale(factor);
        totalDamage += attackRoll ? gCombatSystem->attack(from, victim, skill, true, dealt)
                                  : gCombatSystem->applyDamageList(from, victim, dealt, constantDamage, false,
                                                                   skill, damageOption);
    }
}

// A negative statusEffectLevel means the projectile's own level is used.
void Projectile::giveStatusEffect(Entity* victim)
{
    if (victim && statusEffect && gCombatSystem)
        gCombatSystem->addStatusEffect(statusEffect, victim, attacker.get(),
                                       statusEffectLevel < 0 ? level : statusEffectLevel, 0);
}

// Decides whether the projectile outlives its hit. Rings and beams do, and end through their life
// timer; the others are removed unless a flag says otherwise.
void Projectile::continueAfterHit(Entity* victim)
{
    if (type == ProjectileRing || type == ProjectileMovingRing) {
        // isInHitList finds the victim here, which stops damageStep from hitting it again in the
        // next frame.
        if (victim)
            hitList.push_back(SafePtr<Entity>(victim));
        return;
    }
    if (type == ProjectileBeam)
        return;
    if (earthquake != 0.0f)
        gEntityWorld->shakeScreen(position, earthquake);
    // A kill lets the projectile fly on, while a victim that survives stops it.
    if (continueIfVictimDestroyed && victim && victim->isDead())
        return;
    if (destroyIfVictimNotDestroyed) {
        // Straight to the destruction sequence: a projectile without health
        // would otherwise never pass the dead test and hit again and again.
        health = 0;
        destroy();
        return;
    }
    gEntityWorld->removeEntity(this, false);
}

// ---- Destruction ----

void Projectile::handleBeingAttacked(Entity*)
{
    // A maxHealth of 0 marks a projectile that cannot be shot down, whatever its health reads.
    if (maxHealth > 0 && health <= 0)
        destroy();
}

void Projectile::destroy()
{
    // Shot down twice in one frame, it still breaks apart only once.
    if (destroyed || !gEntityWorld)
        return;
    destroyed = true;
    if (!explosion.empty())
        gEntityWorld->spawnEffect(explosion, position, explosionLifetime);
    spawnDeathProjectiles();
    gEntityWorld->dropItemsOfProjectile(*this, itemChance);
    gEntityWorld->removeEntity(this, false);
}

void Projectile::spawnDeathProjectiles()
{
    if (onDeathSpawnProj.empty())
        return;
    // A maximum not above the minimum gives exactly the minimum, so the random range is never
    // asked with its ends reversed.
    const int count = onDeathSpawnMaxCount > onDeathSpawnMinCount
                          ? randomIntRange(onDeathSpawnMinCount, onDeathSpawnMaxCount, 0)
                          : onDeathSpawnMinCount;
    // The old target point sets both the middle of the fan and the distance at which each child
    // aims.
    Vector2 ahead = targetPosition - position;
    const float reach = ahead.length();
    ahead.normalize();
    for (int i = 0; i < count; ++i) {
        float angle = 0.0f;
        // Three children leave at -45, 0 and 45 degrees, two at -30 and 0. Any other number goes
        // straight ahead.
        if (count == 3)
            angle = -45.0f + 45.0f * static_cast<float>(i);
        else if (count == 2)
            angle = i == 0 ? -30.0f : 0.0f;
        Vector2 heading = ahead;
        heading.rotate(angle);
        Projectile* child =
            fireChild(onDeathSpawnProj, damage, false, nullptr, position + heading * reach, false);
        if (!child)
            break;
        // Moves the child off the centre along its own heading, after it was aimed from there.
        child->setPosition(position + heading * touchDistance);
    }
}

// ---- Children ----

void Projectile::spawnExplosionProjectiles()
{
    if (explosionProjectile.empty())
        return;
    // Without damage of their own the children use the attacker's weapon.
    const bool useWeapon = damage.size() == 0 && areaDamage.size() == 0;
    // A null child usually means the generation limit, which would refuse the rest too, so the
    // loop stops at the first one.
    for (int i = 0; i < numExplosionProjectiles; ++i)
        if (!fireChild(explosionProjectile, damage, useWeapon, target.get(), position, true))
            break;
}

// Makes one child a generation deeper, or returns null. With effects it inherits the skill, status
// effect, area damage and target; without them it gets only the damage, attacker and level, and
// the weapon flag and target passed in are ignored.
Projectile* Projectile::fireChild(const String& definition, const Damage& childDamage, bool weaponDamageFlag,
                                  Entity* childTarget, const Position& aim, bool withEffects)
{
    // Stops definitions that name each other, or themselves, from spawning without end. With a
    // limit of 3, a projectile of generation 2 may still make children and one of generation 3 may
    // not.
    if (generation >= maxGeneration) {
        if (firstGenerationReport(definition))
            logError(formatString(
                "Projectile %s spawns projectiles more than %d generations deep; the deeper ones "
                "are not made\n",
                definition.c_str(), maxGeneration));
        return nullptr;
    }
    Entity* from = attacker.get();
    Projectile* child =
        withEffects
            ? fireProjectile(definition, childDamage, false, weaponDamageFlag, from, childTarget, aim,
                             statusEffect, level, areaRadius, areaDamage, skill, skillOwner.get(), 0.0f,
                             false, damageOption, this, 1.0f)
            : fireProjectile(definition, childDamage, false, false, from, nullptr, aim, nullptr, level, 0.0f,
                             Damage(), nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);
    // Without this step each child would count as a first generation and the limit could not work.
    if (child)
        child->setGeneration(generation + 1);
    return child;
}

// ---- Beams and chains ----

bool Projectile::isInHitList(const Entity* entity) const
{
    for (const SafePtr<Entity>& hit : hitList)
        if (hit.get() == entity)
            return true;
    return false;
}

// Asked of the chain's root, whose hit list holds the victims of the whole chain.
bool Projectile::canChainTo(const Entity* entity) const
{
    return (!isTorch(entity) || canHitTorches) && !isInHitList(entity);
}

void Projectile::tryChain()
{
    Projectile* root = chainRoot.get();
    Entity* from = attacker.get();
    // With maxChains 3 the beams at index 0 and 1 may chain on and the one at index 2 may not.
    // Each beam makes at most one successor, and the chain ends when its root or attacker is gone.
    if (!root || chainIndex >= root->maxChains - 1 || !from || chained)
        return;
    Array<Entity*> found;
    gEntityWorld->findEntities(from, chainDistance, EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving, position,
                        true, found);
    // Takes the first target that fits in the order found. If none fits, chained stays unset and
    // think tries again next frame.
    for (Entity* entity : found) {
        if (entity != this && root->canChainTo(entity)) {
            spawnBeam(*root, *this, entity, true);
            chained = 1;
            return;
        }
    }
}

// Lays a beam on the target using the values of origin. For a first beam, origin and from are both
// the firing projectile; in a chain, origin is the root and from is the beam before.
void Projectile::spawnBeam(Projectile& origin, Projectile& from, Entity* to, bool chained)
{
    DatabaseEntry* definition = chained ? origin.getDatabaseEntry() : origin.beamDefinition;
    if (!definition || !to || !gEntityWorld)
        return;
    auto* beam = new Projectile;
    beam->setLevel(origin.level);
    beam->setDatabaseEntry(definition);
    beam->setAttacker(origin.attacker.get());
    beam->setSkill(origin.skill, origin.skillOwner.get());
    // A chained beam starts at the victim of the beam before it, a first beam at the projectile.
    beam->setBeamSource(chained ? from.target.get() : &from);
    beam->setTarget(to);
    beam->damage = origin.damage;
    // The beam stands at its victim, so tryChain later searches around that victim.
    beam->setPosition(to->getPosition());
    beam->setPreviousPosition(to->getPosition());
    beam->setDamageFlags(origin.weaponAttack, origin.weaponDamage, false);
    beam->statusEffect = origin.statusEffect;
    beam->statusEffectLevel = origin.statusEffectLevel;
    beam->setAreaDamage(origin.areaRadius, origin.areaDamage);
    // A beam keeps the generation of its origin; the length of a chain is held by chainIndex
    // instead.
    beam->generation = origin.generation;
    if (chained) {
        beam->chainRoot = &origin;
        beam->chainIndex = from.chainIndex + 1;
    }
    beam->launch();
    // A refused beam does not belong to the world, so it is deleted here and its target stays free
    // for another try.
    if (gEntityWorld->addEntity(beam) == -1) {
        delete beam;
        return;
    }
    origin.hitList.push_back(SafePtr<Entity>(to));
}

// ---- Searches ----

bool Projectile::findTouchVictim(const Position& from, const Position& to, Entity*& victim)
{
    victim = nullptr;
    if (dontFindVictims)
        return false;
    Entity* blocker = nullptr;
    // Blockers on the way come before targets near the end point. If no blocking entity is named,
    // the result is still true with a null victim, which hit treats as striking no one.
    if (gEntityWorld->isLineBlocked(from, to, collisionMask, this, attacker.get(), &blocker)) {
        victim = blocker;
        return true;
    }
    if (!(touchDistance > 0.0f))
        return false;
    Array<Entity*> near;
    const int mask = hitsEverything ? EntitySearchFlags::SearchAll | EntitySearchFlags::SearchOnlyLiving
                                    : EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving;
    gEntityWorld->findEntities(attacker.get(), touchDistance, mask, to, false, near);
    float best = 0.0f;
    for (Entity* entity : near) {
        if (entity == this)
            continue;
        // Of several targets in reach, the one nearest to the end of the step wins.
        const float d = entity->getPosition().getDistanceTo(to);
        if (!victim || d < best) {
            victim = entity;
            best = d;
        }
    }
    return victim != nullptr;
}

Entity* Projectile::findRandomEnemy()
{
    if (!gEntityWorld)
        return nullptr;
    Array<Entity*> found;
    gEntityWorld->findEntities(attacker.get(), chainDistance,
                        EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving | EntitySearchFlags::SearchOnlyInSight,
                        position, true, found);
    // An empty list has no index to draw, so it must be caught before randomInt.
    if (found.empty())
        return nullptr;
    return found[randomInt(static_cast<int>(found.size()), 0)];
}

Entity* Projectile::spawnTimed(const String& name, const Position& where, bool openSpot, float lifetime)
{
    Entity* spawned = gEntityWorld->spawnObjectByName(name, where, openSpot);
    // A lifetime of 0 or less queues no deletion, and the object stays until something else
    // removes it.
    if (spawned && lifetime > 0.0f && gEventSystem)
        if (Event* type = gEventSystem->findEvent("delete"))
            spawned->queueEvent(gEventSystem->createEvent(type), lifetime);
    return spawned;
}
