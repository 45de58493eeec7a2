#pragma once
// A stand-in for the server world as entities see it: it records the lines
// and sounds entities send, keeps queued events in a plain list and answers
// the level questions from its own fields, so entity tests see exactly what
// an entity asks of its world without generating one (the shared server test
// world in tests/support runs a real Game).
#include <utility>
#include <vector>

#include "core/EventSystem.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"

class EntityWorldDouble : public EntityWorld {
  public:
    EntityWorldDouble() { setEntityWorld(this); }
    ~EntityWorldDouble() override
    {
        setEntityWorld(nullptr);
        for (Event* event : events)
            if (gEventSystem)
                gEventSystem->releaseEvent(event);
    }

    void updateEntityPosition(Entity&, const Position&, const Position&) override {}
    void queueEvent(Event* event, Listener* listener, float delay) override
    {
        event->target = listener;
        event->delay = delay;
        events.push_back(event);
    }
    Event* findQueuedEvent(Listener* listener, Event* type) override
    {
        for (Event* event : events)
            if (event->target.get() == listener && Event::isType(event, type) && !event->cancelled)
                return event;
        return nullptr;
    }
    bool cancelMatchingEvents(Listener* listener, Event* type) override
    {
        bool any = false;
        for (Event* event : events)
            if (event->target.get() == listener && Event::isType(event, type) && !event->cancelled)
                event->cancelled = any = true;
        return any;
    }
    void sendToPlayersNear(const String& line, const Position&, float, Entity*) override
    {
        lines.push_back(line);
    }
    void playSoundAt(const String& name, int, const Position&, float, int) override
    {
        sounds.push_back(name);
    }
    bool findOpenPosition(const Position& position, int, Position& out, Entity*, bool, int) override
    {
        out = position;
        return true;
    }
    bool isLineBlocked(const Position&, const Position&, int, Entity*, Entity*, Entity**) override
    {
        return lineBlocked;
    }
    void spawnDeathEffect(Entity&, bool) override { ++deathEffects; }
    Covenant* getCovenant(int) override { return nullptr; }
    void stopUsersOf(Entity&) override {}
    int getNumLevels() const override { return numLevels; }
    int getMonsterLevel(int) const override { return monsterLevel; }
    bool hasStarLanes() const override { return true; }
    bool isEntityVisible(Entity&, Entity&) override { return false; }
    Entity* getEntity(int) override { return nullptr; }
    int addEntity(Entity* entity, bool, bool) override
    {
        added.push_back(entity);
        return static_cast<int>(added.size()) - 1;
    }
    void detachEntity(Entity&) override { ++detached; }

    std::vector<Event*> events;
    // Entities handed to the world; the test owns them.
    std::vector<Entity*> added;
    std::vector<String> lines;
    std::vector<String> sounds;
    int deathEffects = 0;
    int detached = 0;
    bool lineBlocked = false;
    int numLevels = 4;
    int monsterLevel = 3;
};
