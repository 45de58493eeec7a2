#pragma once
// BehaviorPray: a creature short of power uses its prayer skill once, then
// waits out prayTimer before it may pray again.
#include "server/creatures/BehaviorBase.h"

class BehaviorPray : public BehaviorBase {
  public:
    BehaviorPray();

    // Copying the range also starts prayTimer.
    void copyFrom(const BehaviorBase* prototype) override;
    // Reading the range also starts prayTimer.
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorPray; }
    bool shouldRun() override;
    bool shouldContinue() override;
    void start() override;
    void end() override;
    void think(float) override {}

    Timer prayTimer;
};
