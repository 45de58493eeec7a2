// The world's timed events: entities queue an event with a delay, the update
// counts it down and hands it to its target once due. An event queued by a
// handler during a pass waits for the next update, so a handler that queues
// its own follow-up cannot spin within one frame.
#include "server/game/TimedEvents.h"

#include "core/EventSystem.h"

namespace {

void releaseToPool(Event* event)
{
    if (gEventSystem)
        gEventSystem->releaseEvent(event);
}

bool isPending(const Event* event, Listener* target, Event* type)
{
    return event->target.get() == target && !event->cancelled && Event::isType(const_cast<Event*>(event), type);
}

} // namespace

void TimedEvents::queueEvent(Event* event, Listener* listener, float delay)
{
    if (!event)
        return;
    event->target = listener;
    event->delay = delay;
    event->justQueued = true;
    events.push_back(event);
}

void TimedEvents::updateEvents(float seconds)
{
    releaseCancelledEvents();
    clearNewlyQueuedFlags();
    // Handlers may append while the pass runs; a list iterator stays valid
    // across appends, and the new events carry the newly-queued flag.
    for (auto it = events.begin(); it != events.end();) {
        Event* event = *it;
        if (event->justQueued) {
            ++it;
            continue;
        }
        event->delay -= seconds;
        if (event->delay > 0.0f || event->cancelled) {
            ++it;
            continue;
        }
        it = events.erase(it);
        // An event whose target is gone (its entity deleted) is dropped.
        if (Listener* target = event->target.get())
            target->processEvent(event, true);
        else
            releaseToPool(event);
    }
}

void TimedEvents::cancelEventsFor(const Listener* listener)
{
    for (Event* event : events)
        if (event->target.get() == listener)
            event->cancelled = true;
}

void TimedEvents::clearNewlyQueuedFlags()
{
    for (Event* event : events)
        event->justQueued = false;
}

bool TimedEvents::cancelMatchingEvents(Listener* listener, Event* type)
{
    bool any = false;
    for (Event* event : events) {
        if (isPending(event, listener, type)) {
            event->cancelled = true;
            any = true;
        }
    }
    return any;
}

Event* TimedEvents::findPendingEvent(Event* type, Listener* target)
{
    for (Event* event : events) {
        if (isPending(event, target, type)) {
            event->resetPosition();
            return event;
        }
    }
    return nullptr;
}

void TimedEvents::deliverEventToAll(Event* event, const Array<Listener*>& listeners)
{
    if (!event)
        return;
    for (Listener* listener : listeners)
        if (listener)
            listener->processEvent(event, false);
    releaseToPool(event);
}

void TimedEvents::releaseAllEvents()
{
    LinkedList<Event*> taken;
    taken.swap(events);
    for (Event* event : taken)
        releaseToPool(event);
}

void TimedEvents::releaseCancelledEvents()
{
    for (auto it = events.begin(); it != events.end();) {
        if ((*it)->cancelled) {
            releaseToPool(*it);
            it = events.erase(it);
        } else {
            ++it;
        }
    }
}
