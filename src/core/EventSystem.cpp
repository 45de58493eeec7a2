/*
 * Registers named event types and recycles the events made from them. A type record lends its id
 * and name to an event taken from the pool; the sender fills it, and releaseEvent puts it back for
 * a later createEvent. Object arguments travel as indexes into a list kept beside the packed data,
 * so the two are cleared together.
 */
#include "core/EventSystem.h"

#include "core/LogSystem.h"
#include "core/SystemPointer.h"

void Event::clear()
{
    PackedData::clear();
    objects.clear();
    cancelled = false;
}

void Event::setType(Event* type)
{
    if (type == nullptr)
        return;
    id = type->id;
    name = type->name;
    // An event marked as a type record would be ignored by releaseEvent and never return to the
    // pool.
    typeRecord = false;
}

bool Event::isType(Event* a, Event* b)
{
    return a != nullptr && b != nullptr && a->id == b->id;
}

void Event::writeObject(SafeClass* object)
{
    // The size before the push is the new object's index, so the first object writes 0. An object
    // written twice is listed twice.
    writeInt(static_cast<int>(objects.size()), 32);
    objects.push_back(SafePtr<SafeClass>(object));
}

SafeClass* Event::readObject()
{
    int index = readInt(32);
    // A failed read answers 0, which would name the first object.
    if (hasFailed() || index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    return objects[index].get();
}

EventSystem::~EventSystem()
{
    types.deleteMembers();
    pool.deleteMembers();
}

Event* EventSystem::registerEvent(const String& name)
{
    for (Event* known : types)
        if (known->name.compareNoCase(name) == 0)
            return known;
    Event* type = new Event();
    // Taken before the push, so id and index agree: with three types known, the next gets 3.
    type->id = static_cast<int>(types.size());
    type->name = name;
    type->typeRecord = true;
    types.push_back(type);
    return type;
}

Event* EventSystem::findEvent(const String& name)
{
    for (Event* type : types)
        if (type->name.compareNoCase(name) == 0)
            return type;
    logError(formatString("Couldn't find event %s\n", name.c_str()));
    return nullptr;
}

Event* EventSystem::createEvent(Event* type)
{
    Event* event;
    if (pool.empty()) {
        event = new Event();
    } else {
        event = pool.front();
        pool.pop_front();
    }
    event->clear();
    event->setType(type);
    event->inUse = true;
    return event;
}

Event* EventSystem::createEventByName(const String& name)
{
    // An unknown name logs an error in findEvent, yet the caller still receives an event, not
    // null.
    return createEvent(findEvent(name));
}

void EventSystem::releaseEvent(Event* event)
{
    if (event == nullptr || event->typeRecord)
        return;
    // Pooling an event twice would hand the same object to two senders.
    if (!event->inUse && pool.inList(event)) {
        logDeveloper(formatString("Event %s released twice\n", event->name.c_str()));
        return;
    }
    event->inUse = false;
    pool.push_back(event);
}

void EventSystem::preloadPool()
{
    // Each call adds another preloadCount events, whatever the pool already holds.
    for (int i = 0; i < preloadCount; ++i)
        pool.push_back(new Event());
}

void createEventSystem()
{
    if (gEventSystem == nullptr)
        gEventSystem = new EventSystem();
}

void destroyEventSystem()
{
    destroySystem(gEventSystem);
}
