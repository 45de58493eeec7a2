#pragma once
// Named events. An Event is a small byte-mode argument stream plus its type's
// id and name and the objects its arguments refer to. Event types are
// registered by name in the EventSystem (the index is the id), which also
// keeps a pool of spare events so that sending one allocates nothing.
//
// Lifecycle: createEvent hands an event out of the pool, the sender fills it,
// one or more listeners process it (or the server's delayed queue holds it),
// and releaseEvent returns it. Type records are never pooled or released.
// Main thread only.
#include "core/Containers.h"
#include "core/Listener.h"
#include "core/PackedData.h"
#include "core/SafeClass.h"
#include "core/String.h"
#include "core/Systems.h"

class Event : public PackedData {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Empties the arguments (byte mode again) and the object list, clears
    // cancelled.
    void clear();
    // Takes id and name from a type record; nothing for null.
    void setType(Event* type);
    // Both exist and have the same id.
    static bool isType(Event* a, Event* b);

    // Writes the object's index in the list into the arguments and lists it.
    void writeObject(SafeClass* object);
    // The listed object at the index read from the arguments; null for a bad
    // index, a failed read, or an object destroyed since it was written.
    SafeClass* readObject();

    int getId() const { return id; }
    const String& getName() const { return name; }
    bool isTypeRecord() const { return typeRecord; }
    bool isInUse() const { return inUse; }
    const Array<SafePtr<SafeClass>>& getObjects() const { return objects; }

    // The server's delayed-event queue owns these four.
    float delay = 0.0f; // due when 0 or less
    SafePtr<Listener> target;
    bool cancelled = false;
    bool justQueued = false; // not counted down or delivered before the next update

  private:
    friend class EventSystem;

    int id = -1;
    String name;
    bool typeRecord = false;
    bool inUse = false;
    Array<SafePtr<SafeClass>> objects;
};

class EventSystem {
  public:
    static constexpr int preloadCount = 100;

    EventSystem() = default;
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // A new type record with the next id. A name already registered (case
    // ignored) answers its type, so a handler bound to what a second
    // registration returned still hears the events made by that name.
    Event* registerEvent(const String& name);
    // The first type of that name ignoring case; null and an error line when
    // none.
    Event* findEvent(const String& name);
    int getNumEvents() const { return static_cast<int>(types.size()); }

    // A cleared event of the type from the pool (a new one when the pool is
    // empty), marked in use. A null type gives a cleared event with id -1.
    Event* createEvent(Event* type);
    Event* createEventByName(const String& name);
    // Back to the end of the pool; ignores null, type records and an event
    // that is in the pool already. Contents stay until the next createEvent.
    void releaseEvent(Event* event);
    void preloadPool();
    int getPoolSize() const { return static_cast<int>(pool.size()); }

  private:
    Array<Event*> types;     // owned; index is the id
    LinkedList<Event*> pool; // owned; taken from the front, returned to the back
};

// Creates the system once; later calls do nothing.
void createEventSystem();
// Deletes every type record and pooled event, then the system.
void destroyEventSystem();
