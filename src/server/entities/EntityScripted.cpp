// The entity's scripted events and the timed changes they drive: fades,
// scaling, moves, spreading, removal and triggering. A change that takes
// time queues its event every 0.05 seconds with the same arguments until its
// target is reached; the world drops the events of a deleted entity.
#include <algorithm>
#include <cmath>

#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "core/MathUtil.h"
#include "rules/GameRules.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Hazard.h"

namespace {

// Both the delay between steps and the divisor of a change into steps; the two must stay equal for
// a change to last its requested time.
const float scriptTickSeconds = 0.05f;
// Rings of open-spot search around a spreading entity's candidate spot.
const int spreadSearchRings = 4;

// The order is tied to the handlers array in addEventHandlers, which pairs name and handler by
// index.
const char* const entityEventNames[] = {"delete", "fadeRemove", "fadeTo", "scaleTo", "moveTo", "spread", "trigger"};

Event* eventType(const char* name) { return gEventSystem ? gEventSystem->findEvent(name) : nullptr; }

Event* makeEvent(const char* name)
{
    Event* type = eventType(name);
    return type ? gEventSystem->createEvent(type) : nullptr;
}

// One step of a repeating change: target and step per tick.
void queueStep(Entity& entity, const char* name, float target, float step)
{
    Event* event = makeEvent(name);
    if (!event)
        return;
    // The handlers read the values back in this order: target first, then step. fadeTo also relies
    // on the target being first.
    event->writeFloat(target);
    event->writeFloat(step);
    entity.queueEvent(event, scriptTickSeconds);
}

void queueMoveStep(Entity& entity, const Position& target, float speed)
{
    Event* event = makeEvent("moveTo");
    if (!event)
        return;
    // onMoveToEvent must read the same order and the same 32-bit width for the level.
    event->writeInt(target.level, 32);
    event->writeFloat(target.x);
    event->writeFloat(target.y);
    event->writeFloat(speed);
    entity.queueEvent(event, scriptTickSeconds);
}

// A step of 0 (or one that is not a number) could never arrive: it ends
// the change at once rather than repeating for ever.
bool reachedTarget(float step, float target, float next)
{
    if (!(step != 0.0f) || !std::isfinite(step))
        return true;
    // The sign of the step tells the direction. Rising by 0.25 to target 1, a next of 0.75 goes on
    // and 1.0 arrives; falling, a next at or below the target arrives.
    return step < 0.0f ? target >= next : target <= next;
}

} // namespace

// ---- Registration ----

void Entity::registerEventTypes()
{
    // Registering a known name returns its type, so a second run adds nothing.
    if (!classInfo || !gEventSystem)
        return;
    for (const char* name : entityEventNames)
        gEventSystem->registerEvent(name);
}

void Entity::addEventHandlers()
{
    if (!classInfo || !gEventSystem)
        return;
    // A handler already there for a type stays, so a second run adds nothing.
    const EventHandler<Listener> handlers[] = {
        EventHandler<Listener>(&Entity::onDeleteEvent),  EventHandler<Listener>(&Entity::onFadeRemoveEvent),
        EventHandler<Listener>(&Entity::onFadeToEvent),  EventHandler<Listener>(&Entity::onScaleToEvent),
        EventHandler<Listener>(&Entity::onMoveToEvent),  EventHandler<Listener>(&Entity::onSpreadEvent),
        EventHandler<Listener>(&Entity::onTriggerEvent),
    };
    // The types are looked up by name, so registerEventTypes has to run first.
    for (size_t i = 0; i < sizeof(handlers) / sizeof(handlers[0]); ++i)
        classInfo->addEventHandler(eventType(entityEventNames[i]), handlers[i]);
}

// ---- Handlers ----

void Entity::onDeleteEvent(Event*)
{
    // Hazards are told while their owner still exists; the removal comes last because the entity
    // may be gone once it returns.
    for (Hazard* hazard : hazards)
        hazard->onOwnerDeleted();
    if (gEntityWorld)
        gEntityWorld->removeEntity(this, true);
}

void Entity::onFadeRemoveEvent(Event*) { fadeRemove(1.0f); }

void Entity::onFadeToEvent(Event* event)
{
    const float target = event->readFloat();
    const float step = event->readFloat();
    const float next = alpha + step;
    if (reachedTarget(step, target, next)) {
        // The last step lands exactly on the target, so rounding or an overshoot leaves no
        // remainder.
        alpha = target;
        return;
    }
    queueStep(*this, "fadeTo", target, step);
    alpha = std::min(std::max(next, 0.0f), 1.0f);
}

void Entity::onScaleToEvent(Event* event)
{
    const float target = event->readFloat();
    const float step = event->readFloat();
    const float next = scale + step;
    if (reachedTarget(step, target, next)) {
        scale = target;
        return;
    }
    queueStep(*this, "scaleTo", target, step);
    // Unlike alpha, a scale between steps is not clamped to 0..1.
    scale = next;
}

void Entity::onMoveToEvent(Event* event)
{
    const int targetLevel = event->readInt(32);
    const float x = event->readFloat();
    const float y = event->readFloat();
    const float speed = event->readFloat();
    const Position target(targetLevel, Vector2(x, y));
    Position next = target;
    // speed is the distance per tick. With 1.0 to go and speed 0.4, two steps leave 0.2, which is
    // less than a step, so the third sets the target itself. A speed of 0 or less also goes
    // straight there. The direction is worked out anew each tick, so an entity pushed aside still
    // heads for the target.
    if (speed > 0.0f && speed < position.getDistanceTo(target)) {
        Vector2 direction = target - position;
        direction.normalize();
        next = position + direction * speed;
        queueMoveStep(*this, target, speed);
    }
    setPosition(next);
}

void Entity::onSpreadEvent(Event* event)
{
    const float fadeInTime = event->readFloat();
    const float growTime = event->readFloat();
    const float moveTime = event->readFloat();
    spread(fadeInTime, growTime, moveTime);
}

void Entity::onTriggerEvent(Event*)
{
    // The search is not limited to living players, and the activator is null when there is no
    // world.
    Entity* nearest = gEntityWorld ? gEntityWorld->getNearestPlayer(position, false) : nullptr;
    trigger(nearest, "TriggeredByEvent");
}

// ---- Timed changes ----

void Entity::fadeTo(float targetAlpha, float time)
{
    Event* type = eventType("fadeTo");
    if (Event* running = findQueuedEvent(type)) {
        // Rewound so that readFloat gives the target. A running fade to the same target keeps its
        // old pace and the new time is ignored; any other is cancelled, or two fades would change
        // alpha together.
        running->resetPosition();
        if (running->readFloat() == targetAlpha && time > 0.0f)
            return;
        cancelQueuedEvents(type);
    }
    if (time <= 0.0f) {
        alpha = targetAlpha;
        return;
    }
    // Fading from 1 to 0 in 2 seconds gives 0.05 * -1 / 2 = -0.025 a tick, so 40 ticks.
    if (targetAlpha - alpha != 0.0f)
        queueStep(*this, "fadeTo", targetAlpha, scriptTickSeconds * (targetAlpha - alpha) / time);
}

void Entity::fadeIn(float time)
{
    if (time <= 0.0f)
        return;
    alpha = 0.0f;
    fadeTo(1.0f, time);
}

void Entity::fadeRemove(float time)
{
    if (isBeingRemoved())
        return;
    fadeTo(0.0f, time);
    // fadeTo queues nothing when time is 0 or alpha is already 0; the delete event then gets no
    // delay instead of waiting for a fade that is not there.
    const bool fading = hasQueuedEvent(eventType("fadeTo"));
    if (Event* removal = makeEvent("delete"))
        queueEvent(removal, fading ? time : 0.0f);
    setSolid(false);
}

void Entity::scaleTo(float targetScale, float time)
{
    // A running scaling is always replaced, even one to the same target, so the new time counts.
    cancelQueuedEvents(eventType("scaleTo"));
    if (time <= 0.0f) {
        scale = targetScale;
        return;
    }
    if (targetScale - scale != 0.0f)
        queueStep(*this, "scaleTo", targetScale, scriptTickSeconds * (targetScale - scale) / time);
}

void Entity::growIn(float time)
{
    if (time <= 0.0f)
        return;
    // Read before the scale is zeroed, since the current scale is what it grows back to.
    const float fullScale = scale;
    scale = 0.0f;
    scaleTo(fullScale, time);
}

void Entity::moveTo(const Position& target, float time)
{
    // Cancelled even when the entity is already at the target, or an older move would carry it
    // away again.
    cancelQueuedEvents(eventType("moveTo"));
    if (time <= 0.0f) {
        setPosition(target);
        return;
    }
    const float distance = position.getDistanceTo(target);
    if (distance == 0.0f)
        return;
    // A distance of 10 in 2 seconds gives 0.05 * 10 / 2 = 0.25 a tick.
    queueMoveStep(*this, target, scriptTickSeconds * distance / time);
}

void Entity::spread(float fadeInTime, float growTime, float moveTime)
{
    if (!gGameRules || !gEntityWorld)
        return;
    // One grid cell away in a random direction, then snapped. The search around it has no
    // fallback, so without a free spot nothing spreads.
    Position candidate = position + randomUnitVector2(0) * gGameRules->gridSize;
    candidate.snapToGrid();
    Position spot;
    if (!gEntityWorld->findOpenPosition(candidate, spreadSearchRings, spot, this, false, CollisionMaskLiquid))
        return;
    DatabaseEntry* entry = getDatabaseEntry();
    // The copy is spawned from the database entry by name, so an entity without an entry does not
    // spread.
    Entity* copy = entry && gEntityWorld ? gEntityWorld->spawnObjectByName(entry->getName(), spot, false) : nullptr;
    if (!copy)
        return;
    copy->setDirection(direction, false);
    if (fadeInTime > 0.0f)
        copy->fadeIn(fadeInTime);
    if (growTime > 0.0f)
        copy->growIn(growTime);
    if (moveTime > 0.0f) {
        // The copy was spawned at the free spot; it is put back on this entity so that it is seen
        // to slide out to that spot.
        copy->setPosition(position);
        copy->moveTo(spot, moveTime);
    }
}
