/*
 * Finds an event's handler through the object's ClassInfo and calls it on that object.
 */
#include "core/Listener.h"

#include "core/ClassInfo.h"
#include "core/EventSystem.h"

ClassInfo* Listener::registerClass()
{
    classInfo = registerClassInfo("Listener", "");
    return classInfo;
}

const EventHandler<Listener>* Listener::findEventHandler(Event* event) const
{
    // The virtual getClassInfo starts the search at the object's own class; a class without a
    // record gives null, which processEvent treats as having no handler.
    ClassInfo* info = getClassInfo();
    return info != nullptr ? info->findEventHandler(event) : nullptr;
}

void Listener::processEvent(Event* event, bool release)
{
    if (event == nullptr)
        return;
    const EventHandler<Listener>* handler = findEventHandler(event);
    if (handler != nullptr && handler->hasFunction()) {
        event->resetPosition();
        handler->call(this, event);
    }
    if (release && gEventSystem != nullptr)
        gEventSystem->releaseEvent(event);
}
