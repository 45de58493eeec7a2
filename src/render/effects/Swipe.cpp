/*
 * Records pairs of end points over time and keeps them as a fading strip. update() reads the two
 * ends through readEnds(), puts a line taken from the effect system at the front of the segments,
 * then lowers the alpha of all of them and gives the faded ones back. draw() queues the list as it
 * stands. After stop() nothing new is recorded, but update() must go on running until the rest has
 * faded and isFinished() turns true.
 */
#include "render/effects/Swipe.h"

#include <limits>

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/Matrix3x3.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/EffectHooks.h"
#include "render/effects/EffectSystem.h"
#include "render/effects/Emitter.h"
#include "render/effects/SwipeDefinition.h"

Swipe::Swipe(EffectSystem& system) : system(system)
{
    reset();
}

Swipe::~Swipe()
{
    reset();
}

void Swipe::reset()
{
    owner = nullptr;
    particle = nullptr;
    active = false;
    timer = 0.0f;
    location = noLocation;
    tag1Index = tag2Index = attachmentIndex = -1;
    // The lines belong to the effect system's pool, so they are released, not deleted.
    for (Line3d* line : segments)
        system.releaseLine(line);
    segments.clear();
}

void Swipe::setDefinition(const String& swipe)
{
    swipeName = swipe;
    if (!gResourceSystem)
        return;
    // "slash" asks for slash.swp in the Effects directory.
    const String file = FileSystem::prependDirectory("Effects", FileSystem::ensureExtension("swp", swipe));
    gResourceSystem->requestResource(file, definition);
}

SwipeDefinition* Swipe::getDefinition() const
{
    if (definition.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<SwipeDefinition*>(gResourceSystem->getResource(definition));
}

void Swipe::stop()
{
    active = false;
    owner = nullptr;
}

bool Swipe::readEnds(Position3& a, Position3& b)
{
    Matrix3x3 ignored;
    // The sources are tried in a fixed order: particle, attached entity, equipment location, then
    // the owner's own model. A particle of width 2 at x = 10 gives ends at x = 8 and x = 12.
    if (particle) {
        a = particle->position + Vector3(-particle->width, 0.0f, 0.0f);
        b = particle->position + Vector3(particle->width, 0.0f, 0.0f);
        return true;
    }
    // Not null here: update() clears active when the owner is gone and calls this only while
    // active.
    EntityClient* entity = owner.get();
    if (attachmentIndex != -1) {
        const EntityClient* attached = system.getHooks().findAttachedEntity(entity, attachmentIndex);
        if (!attached)
            return false;
        attached->getTagTransform(tag1Index, a, ignored);
        attached->getTagTransform(tag2Index, b, ignored);
    } else if (location != noLocation) {
        entity->getVisibleItemTagTransform(location, tag1Index, a, ignored);
        entity->getVisibleItemTagTransform(location, tag2Index, b, ignored);
    } else {
        entity->getTagTransform(tag1Index, a, ignored);
        entity->getTagTransform(tag2Index, b, ignored);
    }
    return true;
}

void Swipe::update(float dt)
{
    if (!owner)
        active = false;
    const SwipeDefinition* d = getDefinition();
    if (!d)
        return;
    timer += dt;
    // At most one segment is recorded per update, and the time left over stays in the timer. With
    // updateTime 0.05 and dt 0.07, 0.02 carries over to the next update.
    if (active && timer >= d->updateTime) {
        Position3 a(-1, Vector3());
        Position3 b(-1, Vector3());
        // While the attached entity is away the trail waits as it is.
        if (!readEnds(a, b))
            return;
        Line3d* line = system.takeLine();
        line->first = a;
        line->second = b;
        line->alpha = d->alpha;
        segments.insert(segments.begin(), line);
        timer -= d->updateTime;
    }
    // A file's maxAge of 0 or less fades a segment at once: one that never
    // faded would keep every segment recorded while the swipe is active.
    const float fade = d->maxAge > 0.0f ? dt / d->maxAge : std::numeric_limits<float>::infinity();
    // The new segment fades in the same update too. With maxAge 2 and dt 0.1 each segment loses
    // 0.05, so one that starts at alpha 1 lasts about two seconds and one at 0.5 about one.
    for (Line3d* line : segments)
        line->alpha -= fade;
    // Compacts in place and keeps the order: kept never passes the segment being read, so no
    // unread entry is overwritten.
    size_t kept = 0;
    for (Line3d* line : segments) {
        // Not a number counts as faded.
        if (!(line->alpha >= 0.0f))
            system.releaseLine(line);
        else
            segments[kept++] = line;
    }
    segments.resize(kept);
}

void Swipe::draw()
{
    const SwipeDefinition* d = getDefinition();
    if (!d)
        return;
    // A stopped swipe has no owner, so its remaining trail is drawn without the visibility test.
    const EntityClient* entity = owner.get();
    if (entity && !system.isEntityShown(entity))
        return;
    // A particle swipe takes its ends from the particle and needs no tags.
    if (!particle && (tag1Index == -1 || tag2Index == -1))
        return;
    if (RenderQueueSeam* queue = system.getHooks().getRenderQueue())
        queue->addSwipeRenderSurface(d->shader, &segments, d->color);
}

bool Swipe::isFinished() const
{
    return !active && segments.empty();
}
