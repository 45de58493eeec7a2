#pragma once
// TimedEvents: the world's queue of timed events. Entities queue an event
// with a delay; the world's update counts it down and hands it to its
// target once due. The Game owns the one queue of its world and empties it
// when a world ends; code that only queues or looks up events includes this
// header and reaches the queue through timedEvents().
#include "core/Containers.h"

class Event;
class Listener;

class TimedEvents {
  public:
    TimedEvents() = default;
    TimedEvents(const TimedEvents&) = delete;
    TimedEvents& operator=(const TimedEvents&) = delete;

    // The event waits delay seconds for the listener; the update that
    // queued it does not count it down.
    void queueEvent(Event* event, Listener* listener, float delay);
    // Once per update before anything else: drops the cancelled, then
    // counts down and delivers what is due; events queued during the pass
    // wait for the next update.
    void updateEvents(float seconds);
    void cancelEventsFor(const Listener* listener);
    void clearNewlyQueuedFlags();
    // Cancels the listener's pending events of that type; true when there
    // was one.
    bool cancelMatchingEvents(Listener* listener, Event* type);
    // Rewound and left in the list; null when none.
    Event* findPendingEvent(Event* type, Listener* target);
    bool hasPendingEvent(Event* type, Listener* target) { return findPendingEvent(type, target) != nullptr; }
    Event* findQueuedEvent(Listener* listener, Event* type) { return findPendingEvent(type, listener); }
    // Every listener in order, then the event goes back to the pool.
    void deliverEventToAll(Event* event, const Array<Listener*>& listeners);
    void releaseAllEvents();
    void releaseCancelledEvents();

    // Queued events, cancelled ones included until the next update.
    const LinkedList<Event*>& queued() const { return events; }

  private:
    LinkedList<Event*> events;
};

// The running world's queue; null while no world runs.
TimedEvents* timedEvents();
