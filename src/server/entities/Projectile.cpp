// The projectile's creation and set-up: its definition, the firing code's
// values, the launch, and what the clients see of it (the snapshot part and
// the relevance of beams).
#include "server/entities/Projectile.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Color.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "server/combat/CombatSystem.h"
#include "server/entities/EntityWorld.h"

namespace {

// Handed to addTemporaryAttachment by hack().
const float hackedMarkLifetime = 5.0f;
const float steppedOnEffectLifetime = 2.0f;
// Search radius of removeAimedAtTeleporter() around the teleported sentient; projectiles farther
// away keep flying at it.
const float teleportReach = 500.0f;
// Loops the data sizes stay within these.
const IntRange chainRange{0, 64, OutOfRange::Clamp};
// Clamped rather than refused: a definition asking for 40 children gets 12, and one asking for -3
// gets 0.
const IntRange childCountRange{0, 12, OutOfRange::Clamp};
// A 13-bit entity number field; -1 is all ones.
const int entityNumberBits = 13;

} // namespace

// The lambda runs once, when the local static is initialised, and later calls return the same
// table. The strings are matched to the enum by index, so they must stay in the order of
// ProjectileType.
const EnumNames<ProjectileType>& getProjectileTypeNames()
{
    static const EnumNames<ProjectileType> names = [] {
        static const char* const text[ProjectileTypeCount] = {"Normal",   "Ring",        "Beam",      "Lob",
                                                              "Straight", "StraightLob", "MovingRing"};
        EnumNames<ProjectileType> table;
        table.setup("ProjectileType", ProjectileTypeCount, ProjectileNormal);
        for (int i = 0; i < ProjectileTypeCount; ++i)
            table.set(static_cast<ProjectileType>(i), text[i]);
        return table;
    }();
    return names;
}

// Reads into a local copy and assigns it only once the whole part has arrived, so a stream that
// ends early leaves the caller's old values untouched. The order and bit widths (1, 13, 32, 13,
// 32, then the position and the float) must match writeUpdateData().
bool ProjectileUpdate::read(PackedData& data)
{
    ProjectileUpdate read;
    read.beam = data.readBool();
    read.startEntity = data.readInt(entityNumberBits);
    read.startTag = data.readInt(32);
    read.targetEntity = data.readInt(entityNumberBits);
    read.targetTag = data.readInt(32);
    read.aimPoint = readPosition(data);
    read.height = data.readFloat();
    if (data.hasFailed())
        return false;
    *this = read;
    return true;
}

// ---- The definition ----

struct ProjectileDefinitionReader {
    static void typeRow(Projectile& p, const DatabaseEntry* entry, const char* key)
    {
        p.type = entry ? getProjectileTypeNames().nameToNum(entry->getString(key)) : ProjectileNormal;
    }
    static void statusRow(Projectile& p, const DatabaseEntry* entry, const char* key)
    {
        p.statusEffect = entry ? readEntryLink(entry, key) : nullptr;
    }
    // Resolves the beam's name to its definition while the entry is read. The old pointer is
    // cleared first, so an empty name or a failed lookup cannot leave the beam of an earlier entry
    // in place. A result that is not a projectile entry is dropped and logged like a missing one.
    static void beamRow(Projectile& p, const DatabaseEntry* entry, const char* key)
    {
        p.beamName = entry ? entry->getString(key) : String();
        p.beamDefinition = nullptr;
        if (p.beamName.empty() || !gDatabase)
            return;
        p.beamDefinition = gDatabase->findEntry(p.beamName, String(), DbTypeProjectile);
        if (!p.beamDefinition || gDatabase->getEntryType(p.beamDefinition) != DbTypeProjectile) {
            p.beamDefinition = nullptr;
            logError(formatString("Unknown beam - %s!", p.beamName.c_str()));
        }
    }

    // Binds each key of the entry to its member. The table is static and therefore shared by all
    // projectiles, so its rows hold member pointers and functions, not anything of one projectile.
    // Keys that need a lookup go through the custom rows above; this struct is a friend because
    // the members are private.
    static void read(Projectile& p, DatabaseEntry* entry)
    {
        using P = Projectile;
        static const EntryField<Projectile> fields[] = {
            field::real<P>("Speed", &P::speed),
            field::real<P>("Life", &P::life),
            field::real<P>("ArmTime", &P::armTime),
            field::flag<P>("RemoveIfNoEnemy", &P::removeIfNoEnemy),
            field::real<P>("ChainTime", &P::chainTime),
            field::text<P>("Explosion", &P::explosion),
            field::text<P>("ConstantDamageExplosion", &P::constantDamageExplosion),
            field::custom<P>("ProjectileType", &typeRow),
            field::integer<P>("MaxChains", &P::maxChains, 0, chainRange),
            field::real<P>("ChainDistance", &P::chainDistance),
            field::real<P>("ConeDegrees", &P::coneDegrees),
            field::real<P>("RandomForwardMinDistance", &P::randomForwardMinDistance),
            field::real<P>("RandomForwardMaxDistance", &P::randomForwardMaxDistance),
            field::real<P>("StartDistance", &P::ringRadius),
            field::flag<P>("ConstantDamage", &P::constantDamage),
            field::real<P>("DamageTime", &P::damageTime),
            field::flag<P>("DamagePause", &P::damagePause),
            field::flag<P>("StartsAtTarget", &P::startsAtTarget),
            field::flag<P>("BeamAttack", &P::beamAttack),
            field::custom<P>("Beam", &beamRow),
            field::real<P>("LightIntensity", &P::lightIntensity),
            field::text<P>("LightColor", &P::lightColorName),
            field::text<P>("SourceTag", &P::sourceTag),
            field::text<P>("DestTag", &P::destTag),
            field::flag<P>("HitsEverything", &P::hitsEverything),
            field::flag<P>("CanHitTorches", &P::canHitTorches),
            field::real<P>("LobSpeed", &P::lobSpeed),
            field::real<P>("LobVerticalAccel", &P::lobVerticalAccel),
            field::text<P>("ExplosionProjectile", &P::explosionProjectile),
            field::integer<P>("NumExplosionProjectiles", &P::numExplosionProjectiles, 0, childCountRange),
            field::text<P>("ExplosionSpawn", &P::explosionSpawn),
            field::real<P>("ExplosionSpawnTime", &P::explosionSpawnTime),
            field::flag<P>("UseOriginalPositions", &P::useOriginalPositions),
            field::flag<P>("UsePreviousProjectilePosition", &P::usePreviousProjectilePosition),
            field::real<P>("DirectionChangeChance", &P::directionChangeChance),
            field::flag<P>("RandomEnemyTarget", &P::randomEnemyTarget),
            field::flag<P>("RandomStartDirection", &P::randomStartDirection),
            field::real<P>("TurnSpeed", &P::turnSpeed),
            field::flag<P>("NoDamage", &P::noDamage),
            field::flag<P>("AlwaysHit", &P::alwaysHit),
            field::real<P>("TouchDistance", &P::touchDistance),
            field::text<P>("HazardObject", &P::hazardObject),
            field::text<P>("HazardExplosionObject", &P::hazardExplosionObject),
            field::real<P>("HazardChance", &P::hazardChance),
            field::real<P>("HazardLifeTime", &P::hazardLifeTime),
            field::real<P>("Earthquake", &P::earthquake),
            field::flag<P>("UseDirectionToTarget", &P::useDirectionToTarget),
            field::flag<P>("UseParentDirection", &P::useParentDirection),
            field::real<P>("CompensateForVelocity", &P::compensateForVelocity),
            field::flag<P>("DontExpireInView", &P::dontExpireInView),
            field::flag<P>("FadeOut", &P::fadeOut),
            field::flag<P>("DontFindVictims", &P::dontFindVictims),
            field::integer<P>("MaxStack", &P::maxStack),
            field::flag<P>("ExplodeAtEndOfLife", &P::explodeAtEndOfLife),
            field::text<P>("SteppedOnEffect", &P::steppedOnEffect),
            field::flag<P>("TeleportDestroys", &P::teleportDestroys),
            field::flag<P>("UseSelfAsAttacker", &P::useSelfAsAttacker),
            field::text<P>("OnDeathSpawnProj", &P::onDeathSpawnProj),
            field::integer<P>("OnDeathSpawnMinCount", &P::onDeathSpawnMinCount, 0, childCountRange),
            field::integer<P>("OnDeathSpawnMaxCount", &P::onDeathSpawnMaxCount, 0, childCountRange),
            field::flag<P>("ContinueIfVictimDestroyed", &P::continueIfVictimDestroyed),
            field::flag<P>("DestroyIfVictimNotDestroyed", &P::destroyIfVictimNotDestroyed),
            field::real<P>("ItemChance", &P::itemChance),
            field::custom<P>("StatusEffect", &statusRow),
            field::real<P>("FullDamageRange", &P::fullDamageRange),
            field::real<P>("MaxRangeDamageMult", &P::maxRangeDamageMult),
            field::flag<P>("RequiredLevelObject", &P::requiredLevelObject),
        };
        readEntryFields(entry, p, fields);
    }
};

// Level 1 is the base level, at which the per-level keys add nothing. The list receives the
// addresses of the timer members, so a timer added to the class has to be added here as well.
Projectile::Projectile()
{
    level = 1;
    for (Timer* timer : {&lifeTimer, &damageTimer, &chainTimer, &armTimer})
        timers.add(timer);
}

Projectile::~Projectile() = default;

// Fills the members from the entry before anything uses them. Timers are started only for values
// above 0, so a key left at zero leaves its timer unstarted. The set-up methods depend on the
// type, tags and flags read here, so this has to run before them.
void Projectile::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (!entry)
        return;
    ProjectileDefinitionReader::read(*this, entry);
    if (life > 0.0f)
        lifeTimer.start(life);
    if (armTime > 0.0f)
        armTimer.start(armTime);
    if (chainTime > 0.0f)
        chainTimer.start(chainTime);
    if (lightIntensity > 0.0f)
        setLight(getColorByName(lightColorName), lightIntensity);
    playAnimation(String("idle"), 2, AnimationEndLoop, false, false);
}

// Has to be set before launch(), which derives the health and the projectile's own damage from it.
void Projectile::setLevel(int value)
{
    level = value;
}

// ---- Set-up ----

int Projectile::tagIndexOr(Entity* entity, const String& tag) const
{
    // An empty tag skips the lookup, and a tag the entity lacks gives -1; both fall back to the
    // "origin" tag.
    int index = tag.empty() ? -1 : entity->getTagIndex(tag);
    return index != -1 ? index : entity->getTagIndex("origin");
}

// The definition must have been read already, since the type, the source tag and hitsEverything
// decide what happens here. The projectile joins the attacker's covenant unless it hits
// everything. Null only clears the attacker; the tag and the covenant keep their values.
void Projectile::setAttacker(Entity* entity)
{
    attacker = entity;
    if (!entity)
        return;
    if (type == ProjectileBeam)
        attackerTag = tagIndexOr(entity, sourceTag);
    if (!hitsEverything)
        setCovenantIndex(entity->getCovenantIndex());
}

// A beam records its target as hit straight away. The list only grows here: giving a beam a second
// target, as launch() does for a random enemy, keeps the first one in it.
void Projectile::setTarget(Entity* entity)
{
    target = entity;
    if (entity && type == ProjectileBeam) {
        targetTag = tagIndexOr(entity, destTag);
        hitList.push_back(SafePtr<Entity>(entity));
    }
}

// Call it after setAttacker(), because the comparison with the attacker picks the tag. A beam
// leaving the attacker starts at the source tag; one leaving another entity, such as an earlier
// victim, starts at the tag where beams arrive.
void Projectile::setBeamSource(Entity* entity)
{
    beamSource = entity;
    if (entity && type == ProjectileBeam)
        beamSourceTag = tagIndexOr(entity, entity == attacker.get() ? sourceTag : destTag);
}

// Replaces the effect read from the definition, even when entry is null.
void Projectile::setStatusEffect(DatabaseEntry* entry, int effectLevel)
{
    statusEffect = entry;
    statusEffectLevel = effectLevel;
}

void Projectile::setAreaDamage(float radius, const Damage& value)
{
    areaRadius = radius;
    areaDamage = value;
}

void Projectile::setDamageFlags(bool weaponAttackFlag, bool weaponDamageFlag, bool attackRollFlag)
{
    weaponAttack = weaponAttackFlag;
    weaponDamage = weaponDamageFlag;
    attackRoll = attackRollFlag;
}

void Projectile::setSkill(const SkillDefinition* value, Entity* owner)
{
    skill = value;
    skillOwner = owner;
}

// Without the definition's flag, or without a parent, the position stays as it is.
void Projectile::placeAtParent(Projectile* parent)
{
    if (parent && usePreviousProjectilePosition)
        setPosition(parent->getPosition());
}

// ---- Launch ----

void Projectile::readLaunchKeys(DatabaseEntry* entry)
{
    if (!entry)
        return;
    // Counts the levels above the first: level 5 gives 4, while level 1 and anything below it give
    // 0.
    const float above = level > 1 ? static_cast<float>(level - 1) : 0.0f;
    // With a base of 10 and 2.5 per level, a level 4 projectile gets 10 + 3 * 2.5 = 17.5, rounded
    // up to 18. When the sum is not positive or does not convert to an int, the health stays
    // unchanged.
    float h = entry->getFloat("HealthBase", 0.0f) + above * entry->getFloat("HealthPerLevel", 0.0f);
    int healthValue = 0;
    if (h > 0.0f && floatToIntChecked(std::ceil(h), healthValue)) {
        setMaxHealth(healthValue);
        health = maxHealth;
    }
    if (!entry->getBool("DamageFromSelf"))
        return;
    float low = entry->getFloat("MinDamageBase", 0.0f) + above * entry->getFloat("MinDamagePerLevel", 0.0f);
    float high = entry->getFloat("MaxDamageBase", 0.0f) + above * entry->getFloat("MaxDamagePerLevel", 0.0f);
    // With neither bound above zero, the damage supplied by the firing code stays. The negated
    // form also returns here when both sums are NaN.
    if (!(low > 0.0f || high > 0.0f))
        return;
    String typeName = entry->getString("DamageType");
    DamageType damageType =
        typeName.empty() ? DamageTypePhysical : static_cast<DamageType>(damageTypeNameToNum(typeName));
    // From here on the projectile's own damage replaces what setDamage() supplied.
    damage = Damage(randomRound(low), randomRound(high), damageType);
}

// Gives the first facing according to the type and, for the lobbed types, prepares the arc.
// applyDirectionOptions() runs afterwards and may turn the projectile again. Normal shots and
// beams get no facing here.
void Projectile::faceByType()
{
    Entity* from = attacker.get();
    switch (type) {
    // A ring that does not move takes the attacker's direction, unless it is told to face its
    // target. A moving ring, or one without an attacker, turns to its aim point.
    case ProjectileRing:
    case ProjectileMovingRing:
        if (useDirectionToTarget)
            faceTowards(getAimPoint(), false);
        else if (speed == 0.0f && from)
            setDirection(from->getDirection(), false);
        else
            faceTowards(getAimPoint(), false);
        break;
    case ProjectileLob:
    case ProjectileStraightLob:
        halfDistance = 0.5f * position.getDistanceTo(getAimPoint());
        // A straight lob flies to a fixed point: either a random distance ahead of the
        // projectile's start, along the attacker's facing, or the place where the target stands
        // now. With neither, the target position already set is kept.
        if (type == ProjectileStraightLob) {
            if (randomForwardMinDistance > 0.0f || randomForwardMaxDistance > 0.0f) {
                float d = randomRange(randomForwardMinDistance, randomForwardMaxDistance, 0);
                Vector2 ahead = from ? from->getFacingVector() : getFacingVector();
                targetPosition = position + ahead * d;
            } else if (Entity* aimed = target.get()) {
                targetPosition = aimed->getPosition();
            }
        }
        // Time to cover half the distance at lobSpeed, multiplied by the vertical acceleration.
        // For a target 200 away, a lobSpeed of 100 and an acceleration of 50, that is 100 / 100 *
        // 50 = 50. The test also keeps a zero lobSpeed out of the division.
        if (lobSpeed > 0.0f)
            verticalSpeed = halfDistance / lobSpeed * lobVerticalAccel;
        break;
    case ProjectileStraight:
        if (from)
            setDirection(from->getDirection(), false);
        break;
    default:
        break;
    }
}

// The attacker's direction has priority; facing the target is tried only when that option is off
// or there is no attacker.
void Projectile::applyDirectionOptions()
{
    if (useParentDirection && attacker.get()) {
        setDirection(attacker->getDirection(), false);
    } else if (useDirectionToTarget) {
        Entity* aimed = target.get();
        Position point = getAimPoint();
        if (compensateForVelocity > 0.0f && aimed) {
            // Leads a moving target by the flight time. With a target 300 away moving at 20, a
            // projectile speed of 100 and a compensation of 1, t is 3 and the point shifts 60
            // along the target's facing. A speed of 0 gives t = 0, so no lead.
            Vector2 lead = aimed->getFacingVector() * aimed->getVelocity().length() * compensateForVelocity;
            float t = speed > 0.0f ? getDistanceTo(aimed, false) / speed : 0.0f;
            point = point + lead * t;
            // Only the straight lob keeps the shifted point as its destination; for the other
            // types it affects just the facing.
            if (type == ProjectileStraightLob)
                targetPosition = point;
        }
        faceTowards(point, false);
    }
    // Without a target, getAimPoint() returns the fixed targetPosition, so the shell does not
    // follow a victim that walks away. This comes last because the lead above still needs the
    // target.
    if (type == ProjectileStraightLob)
        target = nullptr;
}

// Call it once, after the definition and all set-up calls. The steps build on each other: the
// projectile's own damage must be known before a beam deals it, the target before anything aims,
// and the facing before the projectile is moved to its target.
void Projectile::launch()
{
    readLaunchKeys(getDatabaseEntry());
    // Picked before the beam damage below, so that a beam strikes the enemy chosen here. The
    // stored position serves as the aim point should the target pointer become null later.
    if (randomEnemyTarget) {
        if (Entity* enemy = findRandomEnemy()) {
            setTarget(enemy);
            targetPosition = enemy->getPosition();
        }
    }
    // A beam deals its damage at launch, without any flight. The total is kept in the projectile
    // and credited to the attacker.
    if (type == ProjectileBeam && damage.hasDamage() && gCombatSystem) {
        totalDamage += gCombatSystem->applyDamageList(attacker.get(), target.get(), damage, false, false,
                                                      nullptr, false);
        if (Entity* from = attacker.get())
            from->addDamageDealt(totalDamage);
    }
    faceByType();
    applyDirectionOptions();
    // Moved only after facing, so that the direction still runs from the firing place to the
    // target.
    if (startsAtTarget)
        setPosition(getAimPoint());
    // Records both ends as they are at launch. With startsAtTarget the original position is
    // therefore the target's place, not the firing place.
    if (useOriginalPositions || type == ProjectileBeam) {
        if (Entity* aimed = target.get())
            targetPosition = aimed->getPosition();
        originalPosition = position;
    }
    // Turns the damage of the whole life into a rate per unit of time: 40 damage over a life of 4
    // is scaled by 0.25 to 10. The timer's total is used, so a setLifeTime() made before launch()
    // counts.
    if (constantDamage && lifeTimer.getTotalTime() > 0.0f)
        damage.scale(1.0f / lifeTimer.getTotalTime());
    // Overrides every facing chosen above.
    if (randomStartDirection)
        setDirection(randomUnitVector2(0).getAngle(), false);
    // Done after the damage credit and the facing, which need the real attacker.
    if (useSelfAsAttacker)
        attacker = this;
    // A ring shakes the screen around itself, a beam around the point it strikes; the other types
    // cause no shake here.
    if (earthquake != 0.0f && gEntityWorld) {
        if (type == ProjectileRing)
            gEntityWorld->shakeScreen(position, earthquake);
        else if (type == ProjectileBeam)
            gEntityWorld->shakeScreen(getAimPoint(), earthquake);
    }
}

// ---- Operations ----

void Projectile::hack()
{
    // Both ends are fetched before either setter runs, because setTarget() overwrites the old
    // target. Through setAttacker() the projectile also changes to the old target's covenant,
    // unless it hits everything. If either end is gone, nothing happens.
    Entity* oldAttacker = attacker.get();
    Entity* oldTarget = target.get();
    if (!oldAttacker || !oldTarget)
        return;
    setTarget(oldAttacker);
    setAttacker(oldTarget);
    addTemporaryAttachment("Models/Effects/hackedMissile.mdl", "origin", hackedMarkLifetime);
}

bool Projectile::hasDeleteQueued() const
{
    return gEventSystem && hasQueuedEvent(gEventSystem->findEvent("delete"));
}

// A projectile already waiting for deletion does not react again. The world is told of the step
// even when no effect is defined, but only one with an effect is used up by it. The removal comes
// last, after the position has been used for the effect.
void Projectile::steppedOn(Entity* player)
{
    if (hasDeleteQueued() || !gEntityWorld)
        return;
    gEntityWorld->onProjectileEvent(this, player);
    if (steppedOnEffect.empty())
        return;
    gEntityWorld->spawnEffect(steppedOnEffect, position, steppedOnEffectLifetime);
    gEntityWorld->removeEntity(this, false);
}

// Restarts the life timer and leaves the definition's life value alone. After launch() it no
// longer alters the constant damage rate.
void Projectile::setLifeTime(float seconds)
{
    lifeTimer.start(seconds);
}

void Projectile::setSpeedMultiplier(float factor, bool force)
{
    // With a multiplier of 0.5 in force, 0.8 is ignored and 0.3 is taken; a forced 1 restores full
    // speed.
    if (force || !(factor > speedMultiplier))
        speedMultiplier = factor;
}

// Returns the target's current position while there is a target, otherwise the stored point. It is
// not a plain getter: the cone case below writes targetPosition.
Position Projectile::getAimPoint()
{
    Entity* aimed = target.get();
    // A standing ring with a cone aims 32 units ahead of its own facing, so the cone turns with
    // the projectile. Only with useDirectionToTarget does it point at the target instead.
    if (type == ProjectileRing && speed == 0.0f && coneDegrees != 0.0f) {
        if (useDirectionToTarget && aimed)
            return aimed->getPosition();
        targetPosition = position + getFacingVector() * 32.0f;
        return targetPosition;
    }
    return aimed ? aimed->getPosition() : targetPosition;
}

bool Projectile::isInCone(const Entity* entity)
{
    // Without a cone angle, every direction counts as inside.
    if (coneDegrees <= 0.0f)
        return true;
    Vector2 a = getAimPoint() - position;
    Vector2 b = entity->getPosition() - position;
    a.normalize();
    b.normalize();
    // Half the cone in radians: 90 degrees gives 45, about 0.785, with a cosine of about 0.707.
    // Both vectors are normalized, so their dot product is the cosine of the angle between them,
    // and a larger value means closer to the axis.
    const float halfAngle = coneDegrees / 2.0f * 2.0f * 3.1415927f / 360.0f;
    return a.dot(b) > std::cos(halfAngle);
}

void Projectile::removeAimedAtTeleporter(Entity& sentient)
{
    if (!gEntityWorld)
        return;
    // The matches are gathered into a separate array first, so removing projectiles does not
    // disturb the search.
    Array<Entity*> near;
    gEntityWorld->findEntities(&sentient, teleportReach, EntitySearchFlags::SearchProjectiles, sentient.getPosition(), false,
                        near);
    for (Entity* entity : near) {
        auto* projectile = dynamic_cast<Projectile*>(entity);
        if (projectile && projectile->teleportDestroys && projectile->target.get() == &sentient)
            gEntityWorld->removeEntity(projectile, true);
    }
}

// ---- What the clients see ----

void Projectile::writeUpdateData(PackedData& data, Entity*)
{
    const bool beam = type == ProjectileBeam;
    // The beam source takes precedence over the attacker, and the tag must come from the same one:
    // a chained beam is drawn from the entity it jumped from.
    Entity* start = beamSource.get() ? beamSource.get() : attacker.get();
    const int startTag = beamSource.get() ? beamSourceTag : attackerTag;
    data.writeBool(beam);
    data.writeInt(beam && start ? start->getEntityNumber() : -1, entityNumberBits);
    data.writeInt(beam ? startTag : -1, 32);
    data.writeInt(beam && target.get() ? target->getEntityNumber() : -1, entityNumberBits);
    data.writeInt(beam ? targetTag : -1, 32);
    writePosition(data, getAimPoint(), true, true);
    data.writeFloat(height);
}

bool Projectile::isRelevantTo(Entity* player)
{
    if (type != ProjectileBeam || !gEntityWorld || !player)
        return Entity::isRelevantTo(player);
    // A beam may be its own attacker, or chain back to itself through
    // another beam: an entity already being asked answers no.
    if (askingRelevance)
        return false;
    // Must be cleared again before leaving, so no return may be placed between here and the reset;
    // otherwise the beam would answer no to every later question.
    askingRelevance = true;
    bool relevant = false;
    for (Entity* end : {target.get(), attacker.get()})
        if (!relevant && end)
            relevant = gEntityWorld->isEntityVisible(*end, *player);
    askingRelevance = false;
    // When neither end is visible, the beam's own relevance still decides.
    return relevant || Entity::isRelevantTo(player);
}

// The snapshot names a beam's ends by entity number, so both are sent along when its relevance
// changes. The beam can be its own attacker (useSelfAsAttacker), and then it is skipped.
void Projectile::onRelevanceChanged(Entity*)
{
    if (type != ProjectileBeam || !gEntityWorld)
        return;
    for (Entity* end : {target.get(), attacker.get()})
        if (end && end != this)
            gEntityWorld->sendEntityNow(*end);
}
