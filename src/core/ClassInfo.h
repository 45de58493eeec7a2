#pragma once
// The class registry of listener classes. Each ClassInfo names its class and
// its base, holds the class's event handlers by event type id, and two
// initialisation callbacks: pass 1 registers the class's event types, pass 2
// adds its handlers (which need the types of every class to exist).
#include <functional>
#include <type_traits>

#include "core/Containers.h"
#include "core/Listener.h"
#include "core/String.h"
#include "core/Systems.h"

// A member function of a listener class (or of one of its bases), called on
// the listener with the event. Handlers of derived classes are stored as
// handlers of T and only ever called on objects of the class that registered
// them (or classes derived from it), which the class-chain lookup guarantees.
template <class T> class EventHandler {
  public:
    using Function = void (T::*)(Event*);

    EventHandler() = default;
    template <class D> EventHandler(void (D::*handler)(Event*)) : function(static_cast<Function>(handler))
    {
        static_assert(std::is_base_of<T, D>::value, "a handler must be a member of a listener class");
    }

    bool hasFunction() const { return function != nullptr; }
    void call(T* object, Event* event) const
    {
        if (object != nullptr && function != nullptr)
            (object->*function)(event);
    }

  private:
    Function function = nullptr;
};

class ClassInfo {
  public:
    using Pass = std::function<void()>;

    ClassInfo(const String& name, ClassInfo* base, Pass pass1, Pass pass2);

    // Adds handler under the type's id unless that id has one already (the
    // first stays). False for a null type or a taken id.
    bool addEventHandler(Event* type, const EventHandler<Listener>& handler);
    // The handler for the event's id here, else in the base chain; null when
    // none or for a null event.
    const EventHandler<Listener>* findEventHandler(Event* event) const;

    const String& getName() const { return name; }
    ClassInfo* getBase() const { return base; }

    Pass pass1;
    Pass pass2;

  private:
    String name;
    ClassInfo* base = nullptr;
    AssociativeUniqueMap<int, EventHandler<Listener>> handlers;
};

// The registry (gClassRegistry): every ClassInfo in registration order.
// Created by the system factory before any class registers; destroying it
// deletes every record.
void createClassRegistry();
void destroyClassRegistry();

// Returns the record of that name when there is one already (unchanged);
// otherwise creates it, with the registered record of baseName as base (none
// when baseName is empty or not registered yet). Names compare exactly.
// Null, with an error line, when there is no registry.
ClassInfo* registerClassInfo(const String& name, const String& baseName, ClassInfo::Pass pass1 = nullptr,
                             ClassInfo::Pass pass2 = nullptr);
ClassInfo* findClassInfo(const String& name);
// A class keeps its record in a static pointer; the registry sets every
// pointer handed here back to null when it deletes its records, so no class
// of any layer keeps a deleted record.
void clearWithRegistry(ClassInfo** slot);
// Every pass 1 in registration order, then every pass 2.
void runClassInfoPasses();

// The registration a listener class T repeats, once per registry: Base's
// record first, then T's named name under it, kept in T::classInfo and
// cleared with the registry. A class with events of its own passes its two
// functions: they become its passes and also run at once, so that an object
// made after the registry's passes (or where they never run) still hears its
// events. Null without a registry.
template <class T, class Base>
ClassInfo* registerClassRecord(const char* name, void (*eventTypes)() = nullptr, void (*handlers)() = nullptr)
{
    if (!T::classInfo && gClassRegistry) {
        Base::registerClass();
        T::classInfo = registerClassInfo(name, Base::classInfo ? Base::classInfo->getName() : String(),
                                         eventTypes ? ClassInfo::Pass(eventTypes) : ClassInfo::Pass(),
                                         handlers ? ClassInfo::Pass(handlers) : ClassInfo::Pass());
        clearWithRegistry(&T::classInfo);
        if (eventTypes)
            eventTypes();
        if (handlers)
            handlers();
    }
    return T::classInfo;
}
