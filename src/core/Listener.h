#pragma once
// Listener: a SafeClass that receives named events. Each listener class has a
// ClassInfo registered under its class name with its base class's name; the
// handler for an event is looked up from the object's class towards its
// bases, so a derived class's handler hides its base's.
//
// A registered subclass keeps its ClassInfo in a static, set by its own
// registration function (calling registerClassInfo), and overrides
// getClassInfo to return it.
#include "core/SafeClass.h"
#include "core/Systems.h"

class ClassInfo;
class Event;
template <class T> class EventHandler;

class Listener : public SafeClass {
  public:
    Listener() = default;
    ~Listener() override = default;

    virtual ClassInfo* getClassInfo() const { return classInfo; }
    // The handler for event in this object's class chain, null when none.
    virtual const EventHandler<Listener>* findEventHandler(Event* event) const;

    // Runs the handler of the object's class chain on the event (its
    // arguments rewound first); with release, hands the event back to the
    // pool afterwards whether or not a handler ran. To send one event to
    // several listeners, call with release false for each, then release once.
    void processEvent(Event* event, bool release);

    // Registers "Listener", the root of the chain; later calls return the
    // same record.
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotListener];
};
