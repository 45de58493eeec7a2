#pragma once
// The players' running kill statistics: kills, deaths and planets
// destroyed, counted from the kill event. One system, made with the server
// world and deleted with it, reached through gStatSystem (null while no
// world exists). It keeps no state of its own. Main thread only.
#include "server/Systems.h"
#include "server/entities/GameEventRegistry.h"

class StatSystem final : public GameSystem {
  public:
    // Makes the one system unless it exists; it registers for kills.
    static void create();
    // Deletes the system, if any.
    static void destroy();
    ~StatSystem() = default;

    void handleGameEvent(Sentient* killer, Sentient* victim, int kind) override;

  private:
    StatSystem();
};
