#pragma once
// Trigger: a point in the world that fires once, when a player comes within
// its range or when it is used. Firing sets off every ground trap that
// bears its name (Game::fireTrigger), tells the quests, and may count as a
// super secret, grant an unlock, open the gate of a deeper level and fade
// the trigger away. A trigger without a name may link itself to a random
// nearby trap, or spawn one, under the name "random<its entity number>".
#include "server/entities/Entity.h"

class Trigger : public Entity {
  public:
    void processDatabaseEntry(DatabaseEntry* entry) override;
    void think(float dt) override;
    // Using the trigger fires it.
    void activate(Entity* user) override;
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    bool readState(PackedData& data, int version) override;

    // Nothing once it has fired.
    void fire(Entity* activator);
    void linkRandomTarget();

    bool isTriggered() const { return triggered; }
    const String& getTriggerName() const { return triggerName; }
    bool canMonsterUseIt() const { return canMonsterUse; }
    bool isBeacon() const { return beacon; }

  private:
    friend struct TriggerReader;

    void spawnLinkedObject();
    void openDeeperGate(Entity* activator);

    bool triggered = false;
    String triggerName;
    float triggerDistance = 0.0f;
    float randomTriggerDistance = 0.0f;
    bool superSecret = false;
    String unlockName;
    float fadeTime = 0.0f;
    String spawnObjectName;
    float spawnObjectDistance = 0.0f;
    bool canMonsterUse = false;
    int unlockGateMinOffset = 0;
    int unlockGateMaxOffset = 0;
    bool beacon = false;
};
