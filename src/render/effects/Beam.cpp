/*
 * Runs a beam from start to fade-out: update places its two ends, renews the jitter seed and
 * lowers its life, and draw hands the result to the render queue. setDefinition comes before
 * start, which does nothing until the definition can be fetched. Stopping lets go of the owner,
 * after which update no longer moves the ends and the strip fades where it last was. isFinished
 * tells when the beam has nothing left to show.
 */
#include "render/effects/Beam.h"

#include <cmath>
#include <limits>

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/Matrix3x3.h"
#include "core/RandomGenerator.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/BeamDefinition.h"
#include "render/effects/EffectHooks.h"
#include "render/effects/EffectSystem.h"

namespace {

Position3 tagPosition(const EntityClient& entity, int tag, Matrix3x3* orientation = nullptr)
{
    Position3 position(-1, Vector3());
    Matrix3x3 m;
    entity.getTagTransform(tag, position, m);
    if (orientation)
        *orientation = m;
    return position;
}

} // namespace

Beam::Beam(EffectSystem& system) : system(system)
{
    reset();
}

void Beam::reset()
{
    owner = nullptr;
    life = 1.0f;
    tagIndex = -1;
    active = false;
    color = Color(1.0f, 1.0f, 1.0f);
    changeTimer = 0.0f;
    // A new seed keeps a reused beam from repeating its last jitter, and clearing the flag lets
    // the segment warning appear once per use.
    seed = randomNext(0);
    boundLogged = false;
}

void Beam::setDefinition(const String& beam)
{
    beamName = beam;
    if (!gResourceSystem)
        return;
    const String file = FileSystem::prependDirectory("Effects", FileSystem::ensureExtension("bem", beam));
    gResourceSystem->requestResource(file, definition);
}

BeamDefinition* Beam::getDefinition() const
{
    if (definition.isEmpty() || !gResourceSystem)
        return nullptr;
    // The cast also gives null for a resource of another type, so callers treat that like a
    // missing one.
    return dynamic_cast<BeamDefinition*>(gResourceSystem->getResource(definition));
}

void Beam::start()
{
    const BeamDefinition* d = getDefinition();
    if (!d)
        return;
    active = true;
    // Picked once per start, not per update, so the end keeps a steady offset while the tag moves.
    if (d->randomEndPoint > 0.0f)
        randomOffset = randomUnitVector3(0) * d->randomEndPoint;
}

void Beam::stop()
{
    active = false;
    owner = nullptr;
}

void Beam::update(float dt)
{
    EntityClient* entity = owner.get();
    // An owner that has gone away acts like a stop: the ends stay put, but ageing below still
    // runs.
    if (!entity)
        active = false;
    const BeamDefinition* d = getDefinition();
    if (!d)
        return;
    if (entity) {
        if (d->endPointsFromEntity) {
            EffectHooks& hooks = system.getHooks();
            int sourceIndex = -1;
            int sourceTag = -1;
            entity->getBeamSource(sourceIndex, sourceTag);
            const EntityClient* source = hooks.getClientEntity(sourceIndex);
            // Without its source the beam stays as it was this update.
            if (!source)
                return;
            startPoint = tagPosition(*source, sourceTag);
            int targetIndex = -1;
            int targetTag = -1;
            Position fallback;
            entity->getBeamTarget(targetIndex, targetTag, fallback);
            if (const EntityClient* target = hooks.getClientEntity(targetIndex))
                endPoint = tagPosition(*target, targetTag);
            else
                endPoint = Position3(fallback);
        } else if (d->randomEndPoint > 0.0f) {
            startPoint = tagPosition(*entity, tagIndex);
            endPoint = startPoint + randomOffset;
        } else {
            Matrix3x3 orientation;
            startPoint = tagPosition(*entity, tagIndex, &orientation);
            Vector3 forward;
            orientation.getVectors(&forward, nullptr, nullptr);
            endPoint = startPoint + forward * d->length;
        }
        changeTimer += dt;
        // Subtracting keeps the remainder, so the average pace holds: with a changeTime of 0.1, a
        // timer at 0.13 restarts from 0.03.
        if (changeTimer >= d->changeTime) {
            seed = randomNext(0);
            changeTimer -= d->changeTime;
        }
    }
    // With a maxAge of 2, an update of 0.5 takes life from 1 to 0.75. Without a maxAge, life holds
    // while the beam is active and drops to 0 once it is not.
    if (d->maxAge > 0.0f)
        life -= dt / d->maxAge;
    else if (!active)
        life = 0.0f;
    // Taken afresh from the definition, since scaling the previous result would compound the fade
    // on every update.
    color = d->color;
    if (d->additive)
        color = color * life;
}

int Beam::getSegmentCount(const BeamDefinition& d) const
{
    if (d.numSegments > 0)
        return d.numSegments;
    if (d.segmentLength > 0.0f) {
        // Rounds to the nearest count: a length of 10 with segments of 4 gives 2.5, hence 3.
        const double segments = std::floor(double((endPoint - startPoint).length()) / double(d.segmentLength) + 0.5);
        // Ends that are no number still draw one segment.
        if (!(segments >= 1.0))
            return 1;
        // Compared as a double first, because converting a value beyond the range of int is
        // undefined.
        return segments < double(std::numeric_limits<int>::max()) ? static_cast<int>(segments)
                                                                   : std::numeric_limits<int>::max();
    }
    return 1;
}

void Beam::draw()
{
    const EntityClient* entity = owner.get();
    // A beam without an owner passes this test, so a stopped one is still drawn while it fades.
    if (entity && !system.isEntityShown(entity))
        return;
    const BeamDefinition* d = getDefinition();
    // A missing tag matters only when the ends hang on the owner's own tag; otherwise the tags
    // come from the entity's beam source and target.
    if (!d || (tagIndex == -1 && !d->endPointsFromEntity))
        return;
    int segments = getSegmentCount(*d);
    if (segments > maxSegments) {
        if (!boundLogged)
            logWarning(formatString("Beam %s asks for %d segments; drawn with %d\n", beamName.c_str(), segments,
                                    maxSegments));
        boundLogged = true;
        segments = maxSegments;
    }
    RenderQueueSeam* queue = system.getHooks().getRenderQueue();
    if (!queue)
        return;
    // The seed stays the same between changes, so the jitter holds still until update picks
    // another.
    queue->addBeamRenderSurface(startPoint, endPoint, segments, d->size, d->minOffset, d->maxOffset, d->startSize,
                                d->endSize, d->shader, color, life, static_cast<int>(seed));
}

bool Beam::isFinished() const
{
    if (!active && life <= 0.0f)
        return true;
    // A beam whose file never loaded cannot fade: it ends with its owner or its stop.
    return !active && !owner && !getDefinition();
}
