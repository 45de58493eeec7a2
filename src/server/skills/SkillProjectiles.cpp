// The projectiles of a skill: the two damage lists a fired one carries, its
// carried status effect, the enemy projectile a point-defence skill aims
// at, and the projectiles a skill turns back or draws onto a decoy.
#include "core/RandomGenerator.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Projectile.h"
#include "server/game/EntityTable.h"
#include "server/skills/Skill.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

// The user's SkillDamage statistic as a factor on 1.
float skillDamageFactor(const Sentient* user, const Skill* skill)
{
    // Starts at 1 and is handed over by reference, so with no user the factor is a plain 1 and the
    // callers skip the scaling.
    float mult = 1.0f;
    if (user)
        user->applyDynamicStatFloat(DynamicCharacterStatSkillDamage, skill, nullptr, mult);
    return mult;
}

// The user's own attack damage for the skill, its Physical part retyped.
void addUserDamage(const Sentient* user, const Skill* skill, Entity* target, int type, Damage& damage)
{
    // Retyping has to follow getDamage, which fills the list it works on.
    user->getDamage(skill, target, damage);
    damage.changeType(DamageTypePhysical, static_cast<DamageType>(type));
}

} // namespace

void Skill::addProjectileDamage(const Sentient* user, Damage& damage) const
{
    definition->addProjectileDamage(getSkillLevel(), &damage, item);
    const float mult = skillDamageFactor(user, this);
    if (mult != 1.0f)
        damage.scale(mult);
}

void Skill::addRadiusDamage(const Sentient* user, Damage& damage) const
{
    definition->addRadiusDamage(getSkillLevel(), &damage, item);
    if (!user)
        return;
    const float mult = skillDamageFactor(user, this);
    if (mult != 1.0f)
        damage.scale(mult);
    // The critical roll belongs to the radius list; addProjectileDamage makes none. The statistic
    // is read as a percentage: at 15, a roll below 15 out of 100 doubles damage that the factor
    // above has already scaled.
    if (randomFloat(100.0f, 0) < user->getDynamicStat(DynamicCharacterStatCriticalHit, this, nullptr))
        damage.scale(2.0f);
}

Projectile* Skill::fireProjectile(Entity* user, Entity* target, const Position& position, bool extra)
{
    // Cleared before the early return, so after a refused shot getLastProjectile does not answer
    // with an older one.
    lastProjectile = nullptr;
    // A target is flown at; without one only a checked aim gives the way.
    Position toward = position;
    if (toward.level < 0 && target)
        toward = target->getPosition();
    if (!user || toward.level < 0)
        return nullptr;
    // A user that is no Sentient can still fire; it then brings only the definition's own damage,
    // as both fallbacks below need a Sentient.
    auto* sentient = dynamic_cast<Sentient*>(user);
    const int level = getSkillLevel();

    Damage hit;
    // The definition's own damage goes before the user's attack damage. addProjectileDamage scales
    // by SkillDamage itself, so only the second branch does it here; doing it after both would
    // scale the first twice.
    if (definition->getProjMaxDamage(level, item) > 0) {
        addProjectileDamage(sentient, hit);
    } else if (sentient && definition->projectileDamage) {
        addUserDamage(sentient, this, target, definition->projDamageType, hit);
        const float mult = skillDamageFactor(sentient, this);
        if (mult != 1.0f)
            hit.scale(mult);
    }
    Damage radius;
    if (definition->getRadiusMaxDamage(level, item) > 0)
        addRadiusDamage(sentient, radius);
    else if (sentient && definition->radiusDamage)
        addUserDamage(sentient, this, target, definition->projDamageType, radius);

    DatabaseEntry* carried = nullptr;
    if (definition->projStatusEffect && definition->statusEffect) {
        carried = definition->statusEffect->getDatabaseEntry();
        // A chance of 0 or below means no roll, and the effect is carried. At 0.25 a roll of 0.1
        // keeps it and a roll of 0.6 drops it.
        if (definition->projStatusEffectChance > 0.0f &&
            !(randomFloat(1.0f, 0) < definition->projStatusEffectChance))
            carried = nullptr;
    }
    const String& entry =
        extra && !definition->projectileExtra.empty() ? definition->projectileExtra : definition->projectile;
    Projectile* fired = user->fireProjectile(
        entry, hit, definition->projNormalAttack, definition->projMagicAttack, user, target, toward, carried, level,
        definition->getProjRadius(level), radius, definition, user, definition->projEarthquake,
        definition->projPhysicalAttack, definition->canMiss, nullptr, definition->getProjSpeedMult(item));
    lastProjectile = fired;
    return fired;
}

Projectile* Skill::getLastProjectile() const
{
    return lastProjectile.get();
}

void Skill::detonateLastProjectile()
{
    // The field is emptied before detonate runs, so a second call, even one made during the
    // detonation, finds nothing to set off.
    Projectile* projectile = lastProjectile.get();
    lastProjectile = nullptr;
    if (projectile)
        projectile->detonate();
}

Projectile* Skill::findTargetProjectile(Sentient* sentient, bool enemiesOnly)
{
    if (!sentient || !gGame)
        return nullptr;
    Array<Entity*> found;
    entityTable()->findEntities(sentient, definition->maxRange,
                                EntityTable::SearchOnlyLiving | EntityTable::SearchProjectiles,
                                sentient->getPosition(), false, found);
    Array<Projectile*> kept;
    for (Entity* entity : found) {
        auto* projectile = dynamic_cast<Projectile*>(entity);
        if (!projectile)
            continue;
        Entity* shooter = projectile->getAttacker();
        // Both parts count: a speed of 300 with a multiplier of 1.5 makes 450, which a limit of
        // 400 rules out.
        const float speed = projectile->getSpeed() * projectile->getSpeedMultiplier();
        if (speed > definition->targetProjectileMaxSpeed || projectile->getMaxHealth() <= 0 || !shooter ||
            !sentient->isEnemy(shooter))
            continue;
        // enemiesOnly is a second, stricter test on top of isEnemy: a shooter rated above Dislike
        // is left alone. Without a faction system it is not made.
        if (enemiesOnly && gFactionSystem &&
            gFactionSystem->getRelationLevel(sentient->getFactionEntity(), shooter) > FactionSystem::Dislike)
            continue;
        kept.push_back(projectile);
    }
    if (kept.empty())
        return nullptr;
    return kept[randomInt(static_cast<int>(kept.size()), 0)];
}

bool Skill::reverseProjectiles(Entity* user)
{
    if (!user || !gGame)
        return false;
    Array<Entity*> found;
    entityTable()->findEntitiesNear(user, definition->maxRange, EntityTable::SearchProjectiles, false, found);
    const int level = getSkillLevel();
    // The search is centred on user, but the aim is compared with parent, which in the decoy form
    // must be a Sentient with a leader.
    auto* decoy = dynamic_cast<Sentient*>(parent);
    bool turned = false;
    for (Entity* entity : found) {
        auto* projectile = dynamic_cast<Projectile*>(entity);
        if (!projectile)
            continue;
        // Hit strength at 0 or below skips this roll. Otherwise the projectile's level goes into
        // the chance, and a chance of 0.3 lets it be turned when the roll is under 0.3.
        if (definition->hitStrength > 0.0f) {
            const float chance =
                definition->getHitStrengthChance(level, static_cast<float>(projectile->getLevel()));
            if (!(chance > 0.0f && chance > randomFloat(1.0f, 0)))
                continue;
        }
        Entity* aimedAt = projectile->getTarget();
        // The decoy form is tried first and draws off shots aimed at the decoy's leader; the other
        // form takes only shots aimed at the parent itself.
        if (definition->reverseProjectileDecoy) {
            if (!decoy || !aimedAt || aimedAt != decoy->getLeader(false))
                continue;
            projectile->setTarget(decoy);
        } else if (definition->reverseProjectile) {
            if (!aimedAt || aimedAt != parent)
                continue;
            projectile->hack();
        } else {
            continue;
        }
        projectile->addDamageMultiplier(definition->getDamageMultAll(level));
        turned = true;
    }
    return turned;
}
