#pragma once
// BehaviorSpawner: while an enemy is near, the owner spawns one monster of
// "SpawnEntity" on a free tile next to itself every "SpawnTime" seconds. A
// spawner with no free tile around it spawns nothing but still waits.
#include "server/creatures/BehaviorBase.h"

class BehaviorSpawner : public BehaviorBase {
  public:
    BehaviorSpawner();
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorSpawner; }
    bool shouldRun() override;
    bool shouldContinue() override { return false; }
    void start() override;
    void think(float) override {}

    // What the behaviour data sets; a clone copies it whole.
    struct Settings {
        float maxRange = 0.0f;
        // Kept only when it is an Actor entry.
        DatabaseEntry* spawnEntity = nullptr;
    };
    Settings settings;
    Timer spawnTimer;
};
