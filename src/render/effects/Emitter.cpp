/*
 * Spawns, moves, fades and queues the particles of one effect that sits on a tag of an owner
 * entity. setDefinition requests the effect's data, and setUp then draws the values its particles
 * share. An update reads the tag's transform first, spawns from a backlog of time, advances the
 * particles and releases the expired ones; spawnBurst adds a batch outside that rhythm. Both go
 * through spawnParticle, which takes from the pool of EffectSystem. The definition may still be
 * loading, so it is looked up again at each use and can be null.
 */
#include "render/effects/Emitter.h"

#include <cmath>

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/Angles.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/EffectHooks.h"
#include "render/effects/EffectSystem.h"

namespace {

Vector3 evaluate(const RandomValue (&values)[3])
{
    // Three statements: the draws happen x, y, z in that order.
    Vector3 v;
    v.x = values[0].evaluate();
    v.y = values[1].evaluate();
    v.z = values[2].evaluate();
    return v;
}

// Brings an angle into 0 to 360: 725 loses two turns and gives 5, while -450 loses one, leaving
// -90, and gives 270.
float wrapDegrees(float a)
{
    a -= std::trunc(a / 360.0f) * 360.0f;
    return a < 0.0f ? a + 360.0f : a;
}

bool samePlace(const Position3& a, const Position3& b)
{
    return a.level == b.level && a.x == b.x && a.y == b.y && a.z == b.z;
}

// Exact comparison on purpose of trackOwner: the smallest turn counts as movement, and only a tag
// that is truly still skips the carrying of linked particles.
bool sameMatrix(const Matrix3x3& a, const Matrix3x3& b)
{
    for (int row = 0; row < 3; ++row)
        if (a[row] != b[row])
            return false;
    return true;
}

} // namespace

// Position and colour are left as they were: spawnParticle sets the first and updateParticle the
// second. Width and height stay zero until the first updateParticle works them out.
void Particle::reset()
{
    justSpawned = false;
    age = 0.0f;
    scale = 1.0f;
    width = height = 0.0f;
    alpha = 1.0f;
    velocity = Vector3();
    orbitRates = Vector3();
    rotation = yaw = pitch = roll = 0.0f;
    bounces = 0;
}

// Hands the remaining particles back to the system's pool, so the system must still be usable
// here.
Emitter::~Emitter()
{
    reset();
}

void Emitter::reset()
{
    owner = nullptr;
    tagIndex = -1;
    spawnTime = 0.0f;
    spawning = false;
    lineTagIndex = -1;
    while (!particles.empty())
        releaseParticle(particles.begin());
    moved = false;
    hidden = false;
    sizeScale = 1.0f;
    capLogged = false;
}

void Emitter::setDefinition(const String& effect)
{
    effectName = effect;
    if (!gResourceSystem)
        return;
    // A name without the extension would find no file processor, and a
    // model file may name anything: the effect kind is made explicit.
    const String file = FileSystem::prependDirectory("Effects", FileSystem::ensureExtension("eff", effect));
    gResourceSystem->requestResource(file, definition);
}

// Null while nothing is requested or loaded, and also when the resource turns out to be of another
// kind.
EffectDefinition* Emitter::getDefinition() const
{
    if (definition.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<EffectDefinition*>(gResourceSystem->getResource(definition));
}

// Needs the owner, and a definition that has loaded. The true passed below forces a fresh draw;
// without it the getters would return the very members being filled.
void Emitter::setUp()
{
    EffectDefinition* d = getDefinition();
    EntityClient* entity = owner.get();
    if (!d || !entity)
        return;
    EffectHooks& hooks = system.getHooks();
    if (d->colorFromItemType)
        color = hooks.getItemRarityColor(entity->itemRarity);
    else if (d->colorFromCovenant)
        color = hooks.getCovenantColor(entity->getCovenantIndex());
    // Resolved before the offset is drawn, because getSpawnOffset reads the index for effects
    // spread along a line.
    if (d->useLine)
        lineTagIndex = entity->getTagIndex(d->lineTag);
    if (d->velocityFromEmitter)
        emitterVelocity = getSpawnVelocity(*d, true);
    if (d->offsetFromEmitter)
        emitterOffset = getSpawnOffset(*d, true);
    if (d->randomInitialRotationFromEmitter)
        emitterRotation = randomFloat(360.0f, 0);
}

// Keeps the last transform beside the new one, so that updateParticle can carry linked particles
// along. Without an owner the emitter stays at its last place and its particles live on there.
void Emitter::trackOwner()
{
    moved = false;
    const EntityClient* entity = owner.get();
    if (!entity)
        return;
    previousPosition = position;
    previousOrientation = orientation;
    entity->getTagTransform(tagIndex, position, orientation);
    moved = !samePlace(position, previousPosition) || !sameMatrix(orientation, previousOrientation);
}

void Emitter::update(float dt)
{
    if (!owner)
        spawning = false;
    trackOwner();
    if (spawning)
        spawnTime += dt;
    const EffectDefinition* d = getDefinition();
    // Without a definition the particles stand still until one loads.
    if (!d)
        return;
    // Spawning comes before the advance, and justSpawned lets a new particle sit out this step: it
    // did not exist during dt, so it must not age or move by it.
    spawnByRate(*d);
    const EntityClient* parent = owner ? owner->getAttachedParent() : nullptr;
    for (Particle* p : particles) {
        if (p->justSpawned)
            p->justSpawned = false;
        else
            updateParticle(*d, *p, dt, parent);
    }
    // A separate pass, as releasing takes the node out of the list; the next iterator is therefore
    // fetched first. The swipe is stopped before the release, while the particle still identifies
    // it.
    for (auto it = particles.begin(); it != particles.end();) {
        auto next = std::next(it);
        if ((*it)->age >= d->maxAge) {
            if (!d->swipe.empty())
                system.stopParticleSwipe(owner.get(), d->swipe, **it);
            releaseParticle(it);
        }
        it = next;
    }
}

void Emitter::spawnByRate(const EffectDefinition& d)
{
    if (!spawning || !system.isEntityShown(owner.get()) || !(d.spawnInterval > 0.0f))
        return;
    // Time spent unable to spawn is worth at most one lifetime. With maxAge 2 and an interval of
    // 0.5, ten idle seconds shrink to 2 and yield three particles, leaving 0.5 in the backlog.
    if (spawnTime > d.maxAge)
        spawnTime = d.maxAge;
    const EntityClient* parent = owner->getAttachedParent();
    // This return and the next keep the backlog, whereas a hidden parent clears it and so gets no
    // catch-up particles when shown again.
    if (d.hideWhenParentDead && parent && parent->isDead())
        return;
    if (d.onlyOnImportantItems && (!parent || !parent->isImportantItem()))
        return;
    if (d.hideWhenParentHidden && parent && parent->isFlagSet(EntityClient::flagHidden)) {
        spawnTime = 0.0f;
        return;
    }
    EffectHooks& hooks = system.getHooks();
    const float seconds = hooks.getFrameSeconds();
    if (hidden) {
        // A rate per second becomes a chance for this call: 0.5 per second over a frame of 0.02
        // seconds is 0.01. Hiding below works the same way and stops only new particles; living
        // ones carry on.
        const float chance = seconds * d.chanceToUnhidePerSec;
        if (d.chanceToUnhidePerSec > 0.0f && chance > 0.0f && chance > randomFloat(1.0f, 0)) {
            hidden = false;
            // The shared values are drawn anew here, so the effect can reappear in another spot or
            // heading in another direction.
            if (d.changeVelocityOnUnhide)
                emitterVelocity = getSpawnVelocity(d, true);
            if (d.changeOffsetOnUnhide)
                emitterOffset = getSpawnOffset(d, true);
        }
    } else {
        const float chance = seconds * d.chanceToHidePerSec;
        if (d.chanceToHidePerSec > 0.0f && chance > 0.0f && chance > randomFloat(1.0f, 0))
            hidden = true;
    }
    if (hidden) {
        spawnTime = 0.0f;
        return;
    }
    float interval = d.spawnInterval;
    const float detail = hooks.getEffectsDetail();
    // Detail 0.5 turns an interval of 0.1 into 0.2, halving the rate. Zero or less leaves the
    // interval as defined.
    if (detail > 0.0f)
        interval /= detail;
    // Intensity divides the interval, so 0.5 halves the rate. The wrong temperature or no weather
    // clears the backlog, which keeps a burst from appearing once the weather sets in. A NaN
    // intensity makes the interval NaN, and the loop below then spawns nothing.
    if (d.spawnRateMultWeather) {
        float weather = hooks.getWeatherIntensity();
        if (d.onlyInNonFreezingWeather && hooks.isFreezing())
            weather = 0.0f;
        if (d.onlyInFreezingWeather && !hooks.isFreezing()) {
            spawnTime = 0.0f;
            return;
        }
        if (weather > 0.0f || std::isnan(weather)) {
            interval /= weather;
        } else {
            spawnTime = 0.0f;
            return;
        }
    }
    // At most a cap's worth of attempts: a tiny interval against a long
    // backlog would otherwise loop for ever, even where subtracting it no
    // longer changes the backlog.
    for (int attempts = 0; spawnTime > interval; ++attempts) {
        if (attempts >= maxParticles || !spawnParticle(d)) {
            spawnTime = 0.0f;
            return;
        }
        // The remainder carries over to the next step, which keeps the rate independent of the
        // step length.
        spawnTime -= interval;
    }
}

void Emitter::spawnBurst()
{
    // The burst may come before the first update, and the spawn positions need the tag's current
    // transform.
    trackOwner();
    const EffectDefinition* d = getDefinition();
    if (!d)
        return;
    EffectHooks& hooks = system.getHooks();
    if (d->spawnChancePerSec > 0.0f) {
        const float chance = hooks.getFrameSeconds() * d->spawnChancePerSec;
        if (!(chance > 0.0f && chance > randomFloat(1.0f, 0)))
            return;
    }
    // Counted in double and bounded: the count and the setting are both
    // outside data.
    double count =
        std::ceil(static_cast<double>(d->spawnCount) * static_cast<double>(hooks.getEffectsDetail()));
    // Written as a negation so that NaN is refused along with zero. Rounding up means that 3
    // particles at detail 0.5 give 2, and that a small positive detail still gives one.
    if (!(count > 0.0))
        return;
    if (count > maxParticles)
        count = maxParticles;
    for (int i = 0; i < static_cast<int>(count); ++i)
        if (!spawnParticle(*d))
            return;
}

// With emitterLevel false, an effect that shares its offset gets the stored one; true always
// draws. The line case measures from position, so trackOwner must have run.
Vector3 Emitter::getSpawnOffset(const EffectDefinition& d, bool emitterLevel)
{
    if (!emitterLevel && d.offsetFromEmitter)
        return emitterOffset;
    Vector3 base;
    // Normalising a random point gives a direction, which is then stretched to the radius; sphere
    // wins when both are set. Unless surface is set, a random fraction of the radius fills the
    // inside, denser towards the middle.
    if (d.sphere > 0.0f || d.circle > 0.0f) {
        const bool onSphere = d.sphere > 0.0f;
        base.x = randomRange(-1.0f, 1.0f, 0);
        base.y = randomRange(-1.0f, 1.0f, 0);
        base.z = onSphere ? randomRange(-1.0f, 1.0f, 0) : 0.0f;
        base.normalize();
        base *= onSphere ? d.sphere : d.circle;
        if (!d.surface)
            base *= randomFloat(1.0f, 0);
    } else if (d.useLine && owner) {
        Position3 end(-1, Vector3());
        Matrix3x3 unused;
        owner->getTagTransform(lineTagIndex, end, unused);
        Vector3 along = end - position;
        const float length = along.normalize();
        base = along * randomFloat(length, 0);
    }
    return (base + evaluate(d.offset)) * sizeScale;
}

Vector3 Emitter::getSpawnVelocity(const EffectDefinition& d, bool emitterLevel)
{
    if (!emitterLevel && d.velocityFromEmitter)
        return emitterVelocity;
    Vector3 v;
    if (d.useDirection) {
        Vector3 direction = emitterLevel && d.directionFromOffset ? emitterOffset : evaluate(d.direction);
        direction.normalize();
        v = direction * d.speed.evaluate();
    } else {
        v = evaluate(d.velocity);
    }
    // Linked particles keep their velocity in the tag's axes, because updateParticle turns it by
    // the current orientation at every step. Turning it here too would apply the rotation twice.
    if (d.tagOriented && !d.linked)
        v = orientation.multiplyVectorTransposed(v);
    return v * sizeScale;
}

// The warning appears once per use of the emitter, since reset clears capLogged.
bool Emitter::atCap()
{
    if (static_cast<int>(particles.size()) < maxParticles)
        return false;
    if (!capLogged) {
        capLogged = true;
        logWarning(formatString("Effect %s reached %d particles; no more are spawned\n", effectName.c_str(),
                                maxParticles));
    }
    return true;
}

// Returns false only at the cap, which tells callers to give up on the rest of their batch.
bool Emitter::spawnParticle(const EffectDefinition& d)
{
    if (atCap())
        return false;
    EffectHooks& hooks = system.getHooks();
    Particle& p = system.takeParticle(particles);
    p.justSpawned = true;

    Vector3 offset = getSpawnOffset(d, false);
    // Drawn for each particle even when the offset is shared, so particles of one emitter need not
    // start at a single point. It is added after sizeScale and is not scaled by it.
    if (d.offsetJitter > 0.0f) {
        offset.x += randomRange(-d.offsetJitter, d.offsetJitter, 0);
        offset.y += randomRange(-d.offsetJitter, d.offsetJitter, 0);
        offset.z += randomRange(-d.offsetJitter, d.offsetJitter, 0);
    }
    if (d.useWeaponLength && owner) {
        // The blade's tag is looked up without an equipment location, so it
        // is never found: the length runs to the carrier's own position.
        const EntityClient* carrier = owner->getAttachedParent();
        if (!carrier)
            carrier = owner.get();
        Position3 at(-1, Vector3());
        Matrix3x3 unused;
        carrier->getTagTransform(-1, at, unused);
        // Done before the turn below, so for a tagOriented effect the shift runs along the tag's
        // own x axis.
        offset.x -= randomFloat((at - position).length(), 0);
    }
    if (d.tagOriented)
        offset = orientation.multiplyVectorTransposed(offset);
    p.position = position + offset;

    p.velocity = getSpawnVelocity(d, false);
    if (d.velocityAddWind > 0.0f) {
        const Vector2 wind = hooks.getWind();
        p.velocity.x += d.velocityAddWind * wind.x;
        p.velocity.y += d.velocityAddWind * wind.y;
    }
    p.orbitRates = evaluate(d.avelocity);
    p.scale = d.scale.evaluate() * sizeScale;
    p.alpha = d.alpha;

    const bool modelEffect = d.isModelEffect();
    if (d.matchRotationToInitialVelocity) {
        // Projects the start and the point one second further on; their difference is the heading
        // as seen on screen. Position and velocity must be final by now. An angle of 90 gives
        // rotation 0.
        const Vector2 a = hooks.worldToScreen3D(p.position);
        const Vector2 b = hooks.worldToScreen3D(p.position + p.velocity);
        const Vector2 along = b - a;
        if (modelEffect) {
            const Angles angles = vectorToAngles(Vector3(along.x, along.y, 0.0f));
            p.yaw = angles.yaw;
            p.pitch = angles.pitch;
        } else {
            p.rotation = along.getAngle() - 90.0f;
        }
    } else if (d.randomInitialRotationFromEmitter) {
        p.rotation = emitterRotation;
    } else if (d.randomInitialRotation) {
        if (modelEffect) {
            p.yaw = randomFloat(360.0f, 0);
            p.pitch = randomFloat(360.0f, 0);
            p.roll = randomFloat(360.0f, 0);
        } else {
            p.rotation = randomFloat(360.0f, 0);
        }
    }

    if (modelEffect) {
        EntityClient* fake = hooks.takeFakeEntity();
        if (!fake) {
            delete particles.back();
            particles.pop_back();
            String model = gResourceSystem ? gResourceSystem->getResourceName(d.model) : d.modelName;
            logError(formatString("No fake entities left for client side models - %s\n", model.c_str()));
            // True although nothing was added: false would be taken for the cap and end the batch.
            return true;
        }
        p.fakeEntity = fake->getEntityNumber();
        fake->setModelHandle(d.model);
        placeFakeEntity(p, *fake);
        if (hooks.isGamePaused())
            fake->think(0.05f);
    }
    if (!d.swipe.empty())
        system.startParticleSwipe(owner.get(), d.swipe, p);
    return true;
}

void Emitter::placeFakeEntity(const Particle& p, EntityClient& fake)
{
    fake.setPosition(Position(p.position));
    fake.setHeight(p.position.z);
    fake.setScale(p.scale);
    fake.setParticleAlpha(p.alpha);
    Matrix3x3 turn;
    turn.setFromAngles(p.yaw, p.pitch, p.roll);
    fake.setOrientationMatrix(turn);
}

// Moves the particle first, then derives size, alpha, colour and spin, and updates the fake entity
// last, so that it receives the finished values. Setting age to maxAge marks the particle for
// release at the end of the same update.
void Emitter::updateParticle(const EffectDefinition& d, Particle& p, float dt, const EntityClient* parent)
{
    p.age += dt;
    p.velocity += d.accel * dt;
    if (d.velocityChangeChance > 0.0f && d.velocityChangeChance > randomFloat(1.0f, 0) && p.bounces == 0)
        p.velocity += evaluate(d.velocityChange);

    const Vector3 motion =
        d.linked && d.tagOriented ? orientation.multiplyVectorTransposed(p.velocity) : p.velocity;
    p.position += motion * dt;

    // Keeps the particle's offset from the tag: if the tag goes from x 10 to 13, a particle at 12
    // goes to 15. For tagOriented effects the offset is first brought into the old tag's axes and
    // then turned out by the new orientation.
    if (d.linked && moved) {
        Vector3 away = p.position - previousPosition;
        if (d.tagOriented) {
            Matrix3x3 back = previousOrientation;
            back.transpose();
            away = orientation.multiplyVectorTransposed(back.multiplyVectorTransposed(away));
        }
        p.position = position + away;
    }

    // Turns the particle around the emitter. The distance is measured beforehand and put back
    // afterwards, so orbiting does not change the radius.
    if (p.orbitRates.x != 0.0f || p.orbitRates.y != 0.0f || p.orbitRates.z != 0.0f) {
        const Vector3 away = p.position - position;
        const float length = away.length();
        Angles angles = vectorToAngles(away);
        angles.yaw += p.orbitRates.z * dt;
        angles.pitch += p.orbitRates.x * dt;
        Vector3 direction = anglesToVector(angles);
        direction.normalize();
        p.position = position + direction * length;
    }

    // Without a direction, speed pushes straight away from the emitter: a fixed 100 over 0.1
    // seconds takes a distance of 20 to 30. With useDirection the speed is already part of the
    // velocity.
    if (d.speed.evaluate() != 0.0f && !d.useDirection) {
        Vector3 away = p.position - position;
        const float length = away.normalize();
        p.position = position + away * (d.speed.evaluate() * dt + length);
    }

    if (d.dieTouch && p.position.z < 0.0f && p.velocity.z < 0.0f)
        p.age = d.maxAge;

    if (d.bounce && p.position.z < d.bounceHeight) {
        const float h = d.bounceHeight;
        // Mirrors the overshoot above the bounce height and damps it: with height 0 and factor
        // 0.5, z -4 becomes 2 and a fall of -100 becomes a rise of 50. The sideways speed is
        // damped as well.
        p.position.z = h - (p.position.z - h) * d.bounceFactor;
        p.velocity.z = -p.velocity.z;
        p.velocity *= d.bounceFactor;
        ++p.bounces;
        // With maxBounces 2 the third bounce ends the particle, silently; zero sets no limit.
        if (d.maxBounces > 0 && p.bounces > d.maxBounces)
            p.age = d.maxAge;
        else if (!d.bounceSound.isEmpty())
            system.getHooks().playBounceSound(d.bounceSound, p.position);
    }

    if (d.scaleRate != 0.0f)
        p.scale *= 1.0f + d.scaleRate * dt;
    p.width = d.sizeX * p.scale;
    p.height = d.sizeY * p.scale;

    // Starts again from the defined alpha at each step, so fade, flicker and the parent's alpha do
    // not pile up over time.
    p.alpha = d.alpha;
    if (d.fadeIn || d.fadeOut) {
        // Without a fadeTime each fade lasts half the lifetime. With maxAge 2, fadeTime 0.5 and
        // alpha 1, ages 0.25 and 1.75 both give 0.5. An age past maxAge would go negative, hence
        // the floor at zero.
        const float fade = d.fadeTime > 0.0f ? d.fadeTime : 0.5f * d.maxAge;
        if (d.fadeIn && fade > 0.0f && p.age < fade)
            p.alpha = p.age / fade * d.alpha;
        else if (d.fadeOut && fade > 0.0f && p.age > d.maxAge - fade)
            p.alpha = std::max(0.0f, (1.0f - (p.age - (d.maxAge - fade)) / fade) * d.alpha);
    }
    if (d.flicker)
        p.alpha *= randomFloat(1.0f, 0);
    if (parent)
        p.alpha *= parent->getAlpha();

    p.color = d.colorFromItemType || d.colorFromCovenant ? color : d.color;
    // Must follow every change to alpha, as the colour takes in the final value.
    if (d.additive)
        p.color *= p.alpha;

    if (d.isModelEffect()) {
        p.yaw = wrapDegrees(p.yaw + d.spinYaw * dt);
        p.pitch = wrapDegrees(p.pitch + d.spinPitch * dt);
        p.roll = wrapDegrees(p.roll + d.spinRoll * dt);
    } else {
        p.rotation = wrapDegrees(p.rotation + d.spin * dt);
    }

    // The entity is held by number and looked up each time, so one that is gone is simply skipped.
    if (p.fakeEntity != -1)
        if (EntityClient* fake = system.getHooks().getEntity(p.fakeEntity))
            placeFakeEntity(p, *fake);
}

void Emitter::releaseParticle(LinkedList<Particle*>::iterator at)
{
    system.releaseParticle(particles, at);
}

void Emitter::draw()
{
    const EffectDefinition* d = getDefinition();
    if (!d || d->isModelEffect())
        return;
    RenderQueueSeam* queue = system.getHooks().getRenderQueue();
    if (!queue)
        return;
    for (const Particle* p : particles)
        queue->addParticleRenderSurface(p->position, p->rotation, p->width, p->height, p->color, p->alpha,
                                        d->shader, p->age, d->decalMode, &orientation);
}

// An idle emitter is kept as long as its owner is set, even with no particles left. Once the owner
// is gone, update ends the spawning and the last particles still live out their time.
bool Emitter::isFinished() const
{
    return !spawning && !owner && particles.empty();
}
