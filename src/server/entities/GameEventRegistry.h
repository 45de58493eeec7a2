#pragma once
// Game-event registry: rule systems that want to hear of game events
// register for an event kind; the code raising the event dispatches it to
// them without knowing who listens. The registry never owns its systems:
// they register in their constructors, never unregister, and are destroyed
// before the registry. Main thread only.
#include "core/Containers.h"
#include "server/Systems.h"

class Sentient;

enum GameEventKind : int { GameEventKill = 0, GameEventKindCount };

// Base of every system that listens to game events. Not deleted through
// this base.
class GameSystem {
  public:
    // killer: the sentient credited (null when the credit went to something
    // else, e.g. a trap); victim: the killed entity as a sentient, or null.
    virtual void handleGameEvent(Sentient* killer, Sentient* victim, int kind);

  protected:
    GameSystem() = default;
    ~GameSystem() = default;
};

// The listeners of one event kind, in registration order.
struct GameEventData {
    Array<GameSystem*> systems;
};

struct GameEventRegistry {
    GameEventData kinds[GameEventKindCount];
};

// Makes the registry unless one exists (a second call keeps the first and
// its registrations).
void createGameEventRegistry();
// Forgets every registration and the registry.
void destroyGameEventRegistry();
// Appends system to kind's list (twice registered: told twice). A null
// registry or system, or a kind outside the known ones, is refused with a
// log line.
void registerGameSystem(GameEventRegistry* registry, GameSystem* system, int kind);
// Tells every system of kind's list, in order.
void dispatchGameEvent(GameEventRegistry* registry, Sentient* killer, Sentient* victim, int kind);
