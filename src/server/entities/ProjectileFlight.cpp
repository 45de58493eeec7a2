// The projectile's frame: the stack limit, arming and life, the movement of
// each kind and the damage steps of rings.
#include <cmath>

#include "core/Angles.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/entities/Projectile.h"
#include "server/entities/EntityWorld.h"

namespace {

const float stackRadius = 5.0f;
const float explosionLifetime = 2.0f;
const float fadeOutTime = 1.0f;
// Longer than the fade, so the life cannot end again before the deletion.
const float fadeOutLifeTime = 1.1f;
const float inViewExtension = 1.0f;

} // namespace

// The order of the checks matters. The stack limit and the lost target come first and remove the
// projectile without an explosion, a beam follows its target and chains even while arming, and
// movement comes last, only for a projectile whose life is not over.
void Projectile::think(float dt)
{
    Entity::think(dt);
    if (!gEntityWorld || removedByStackLimit())
        return;
    // This kind needs a living reference to its target. Once that is gone it vanishes at once,
    // skipping endLife and so its explosion and fade.
    if (type == ProjectileNormal && !target.get()) {
        gEntityWorld->removeEntity(this, false);
        return;
    }
    // A beam has no case in the switch below, so its work is done here. tryChain runs again each
    // frame after the timer ends, until one chain succeeds.
    if (type == ProjectileBeam) {
        if (chainTimer.isDone())
            tryChain();
        if (Entity* aimed = target.get())
            targetPosition = aimed->getPosition();
    }
    // While arming, the projectile neither moves nor hits, and its life is not checked either.
    if (armTimer.isActive() && !armTimer.isDone())
        return;
    if (isLifeOver()) {
        endLife();
        return;
    }
    switch (type) {
    case ProjectileStraight:
        moveStraight(dt);
        break;
    case ProjectileMovingRing:
        moveStraight(dt);
        updateRing(dt);
        break;
    case ProjectileNormal:
    case ProjectileLob:
    case ProjectileStraightLob:
        moveToAimPoint(dt);
        break;
    case ProjectileRing:
        updateRing(dt);
        break;
    default:
        break;
    }
}

// Runs its count only once for a projectile that stays, because maxStack is set to 0 at the end
// and a limit of 0 or less means no limit. With maxStack 3, a count of 4 removes this projectile
// and a count of 3 keeps it.
bool Projectile::removedByStackLimit()
{
    if (maxStack <= 0)
        return false;
    int count = 0;
    if (!hasDeleteQueued()) {
        Array<Entity*> near;
        gEntityWorld->findEntitiesNear(this, stackRadius, EntitySearchFlags::SearchProjectiles, false, near);
        for (Entity* other : near)
            if (other->getDatabaseEntry() == getDatabaseEntry())
                ++count;
    }
    if (count > maxStack) {
        gEntityWorld->removeEntity(this, false);
        return true;
    }
    maxStack = 0;
    return false;
}

bool Projectile::isLifeOver()
{
    // The timer is restarted before the test below, so a projectile near a player lives on in
    // steps of one second until no player is near.
    if (dontExpireInView && lifeTimer.isDone() && gEntityWorld->isNearPlayer(position))
        lifeTimer.start(inViewExtension);
    if (lifeTimer.isDone())
        return true;
    Entity* aimed = target.get();
    // A missing or dead target ends the life early, whatever the timer says.
    return removeIfNoEnemy && (!aimed || aimed->isDead());
}

void Projectile::endLife()
{
    if (explodeAtEndOfLife) {
        spawnExplosionProjectiles();
        if (!explosion.empty())
            gEntityWorld->spawnEffect(explosion, position, explosionLifetime);
        if (!explosionSpawn.empty())
            gEntityWorld->spawnObjectByName(explosionSpawn, position, false);
    }
    // A fading projectile still thinks. If its timer stayed expired, the next frame would call
    // endLife again and repeat the explosion.
    if (fadeOut) {
        fadeRemove(fadeOutTime);
        lifeTimer.start(fadeOutLifeTime);
    } else {
        gEntityWorld->removeEntity(this, false);
    }
}

void Projectile::moveStraight(float dt)
{
    const float step = speed * speedMultiplier * dt;
    Vector2 heading;
    // With original positions the course is the fixed line from start to target, so turning the
    // projectile does not bend its path.
    if (useOriginalPositions) {
        heading = targetPosition - originalPosition;
    } else {
        // The chance is rolled once per call, and a turn goes 45 degrees to either side with equal
        // odds.
        if (directionChangeChance > 0.0f && randomFloat(1.0f, 0) < directionChangeChance)
            setDirection(direction + (randomFloat(1.0f, 0) >= 0.5f ? 45.0f : -45.0f), false);
        heading = getFacingVector();
    }
    heading.normalize();
    const Position next = position + heading * step;
    Entity* victim = nullptr;
    // The whole step is tested before moving. On a touch the position stays at the start of the
    // step, and hit works from there.
    if (!findTouchVictim(position, next, victim)) {
        setPosition(next);
        return;
    }
    hit(victim);
    Entity* from = attacker.get();
    // hit gives the effect to the victim alone; an area radius spreads it to the living hostile
    // targets around as well.
    if (statusEffect && areaRadius > 0.0f && (!from || from->canAttack(victim))) {
        Array<Entity*> around;
        gEntityWorld->findEntities(from, areaRadius, EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving, position,
                            true, around);
        for (Entity* entity : around)
            giveStatusEffect(entity);
    }
    // A moving ring survives its hits, so it bounces off in a random direction.
    if (type == ProjectileMovingRing && directionChangeChance > 0.0f)
        setDirection(getDirectionAngle(randomDirectionIndex(0)), false);
}

void Projectile::moveToAimPoint(float dt)
{
    const float step = dt * speed * speedMultiplier;
    Vector2 heading = getAimPoint() - position;
    const float distance = heading.length();
    // With a turn speed the heading starts from the present direction and swings toward the aim
    // point by a limited angle, which makes the path a curve.
    if (turnSpeed > 0.0f)
        heading.setFromAngle(turnToward(direction, heading.getAngle(), turnSpeed * dt));
    // The hit comes when the step would pass the aim point. At speed 20 and dt 0.05 the step is 1,
    // so at distance 0.8 it hits from where it stands.
    if (step > distance) {
        hit(target.get());
        return;
    }
    heading.normalize();
    setPosition(position + heading * step);
    setDirection(heading.getAngle(), false);
    if (type == ProjectileLob) {
        // Rises while more than halfDistance is left and sinks after that.
        height += (distance > halfDistance ? dt : -dt) * lobSpeed;
    } else if (type == ProjectileStraightLob) {
        height += verticalSpeed;
        verticalSpeed -= dt * lobVerticalAccel;
    }
}

void Projectile::updateRing(float dt)
{
    if (type == ProjectileRing)
        ringRadius += speed * speedMultiplier * dt;
    // Without constant damage the step runs every frame and the hit list prevents repeats. With
    // it, the step runs once per damageTime. The first call finds the timer inactive: damagePause
    // then delays the first damage by one interval, otherwise it falls at once.
    if (constantDamage) {
        const bool ticking = damageTimer.isActive();
        if (ticking && !damageTimer.isDone())
            return;
        damageTimer.start(damageTime);
        if (damagePause && !ticking)
            return;
    }
    damageStep();
}

void Projectile::dropHazard()
{
    if (hazardObject.empty() || !(hazardChance > 0.0f) || !(randomFloat(1.0f, 0) < hazardChance))
        return;
    // A ring with speed drops the hazard on its edge, a standing one at a random distance inside
    // its radius.
    const float reach = speed > 0.0f ? ringRadius : randomFloat(ringRadius, 0);
    spawnTimed(hazardObject, position + randomUnitVector2(0) * reach, true, hazardLifeTime);
}

void Projectile::damageStep()
{
    dropHazard();
    // Numbers beside the pointers: a victim removed by an earlier hit is
    // recognised by its slot without reading it.
    Array<Entity*> victims;
    Array<int> numbers;
    // Without an attacker no victims are gathered, though the hazard and the effect below still
    // happen.
    if (Entity* from = attacker.get()) {
        const int mask = hitsEverything ? EntitySearchFlags::SearchAll | EntitySearchFlags::SearchOnlyLiving
                         : canHitTorches
                             ? EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving | EntitySearchFlags::SearchTorches
                             : EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving;
        gEntityWorld->findEntities(from, ringRadius, mask, position, true, victims);
        for (Entity* victim : victims)
            numbers.push_back(victim->getEntityNumber());
    }
    if (constantDamage) {
        // Forgets the victims of the last interval; otherwise constant damage would reach each of
        // them only once.
        hitList.clear();
        if (!constantDamageExplosion.empty())
            gEntityWorld->spawnEffect(constantDamageExplosion, position, explosionLifetime);
    }
    for (size_t i = 0; i < victims.size(); ++i) {
        Entity* victim = victims[i];
        if (victim == this || gEntityWorld->getEntity(numbers[i]) != victim)
            continue;
        if (!isInCone(victim) || isInHitList(victim))
            continue;
        if (gEntityWorld->isLineBlocked(position, victim->getPosition(), CollisionMaskSight, this, victim,
                                 nullptr)) {
            // A victim behind an obstacle is listed as if hit. A ring without constant damage
            // therefore passes it for good, even if the way clears later.
            hitList.push_back(SafePtr<Entity>(victim));
            continue;
        }
        hit(victim);
        Entity* from = attacker.get();
        if (type == ProjectileRing && statusEffect && (!from || from->canAttack(victim)))
            giveStatusEffect(victim);
    }
}
